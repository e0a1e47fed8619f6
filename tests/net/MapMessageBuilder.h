// Server messages of the kept map as byte sequences, for the tests, the
// benchmark and the fuzz seeds: objects, creatures, fields with run-length
// empty fields, and whole floors.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace MapBytes
{
class TBytes
{
public:
    TBytes& u8(int v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    TBytes& u16(int v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    TBytes& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    TBytes& str(const std::string& s)
    {
        u16(int(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    TBytes& pos(int x, int y, int z) { return u16(x).u16(y).u8(z); }
    TBytes& add(const std::vector<uint8_t>& More)
    {
        b.insert(b.end(), More.begin(), More.end());
        return *this;
    }
    std::vector<uint8_t> b;
};

// An object of the small type file: colour 255 unless given; Extra holds the
// count or liquid byte and the phase byte where the type has them.
inline std::vector<uint8_t> Object(int Type, std::vector<uint8_t> Extra = {}, int Color = 255)
{
    TBytes t;
    t.u16(Type).u8(Color).add(Extra);
    return t.b;
}

// The values of a full creature description.
struct TCreatureLook
{
    int Health = 100;
    int Direction = 2;
    int Outfit = 2;
    std::vector<int> Look = {10, 20, 30, 40, 0};
    int Mount = 0;
    int LightLevel = 0;
    int LightColor = 0;
    int Speed = 220;
    int Skull = 0;
    int Party = 0;
    int Guild = 0;
    int Type = 1;
    int Speech = 0;
    int Mark = 255;
    int PvPHelpers = 0;
    int Unpassable = 1;
};

inline void AddLook(TBytes& t, const TCreatureLook& L, bool WithGuild)
{
    t.u8(L.Health).u8(L.Direction).u16(L.Outfit);
    if (L.Outfit != 0)
        for (int i = 0; i < 5; ++i)
            t.u8(i < int(L.Look.size()) ? L.Look[size_t(i)] : 0);
    else
        t.u16(L.Look.empty() ? 0 : L.Look[0]);
    t.u16(L.Mount).u8(L.LightLevel).u8(L.LightColor).u16(L.Speed).u8(L.Skull).u8(L.Party);
    if (WithGuild)
        t.u8(L.Guild);
    t.u8(L.Type).u8(L.Speech).u8(L.Mark).u16(L.PvPHelpers).u8(L.Unpassable);
}

inline std::vector<uint8_t> NewCreature(uint32_t Id, const std::string& Name, const TCreatureLook& L = {},
                                        uint32_t OldId = 0)
{
    TBytes t;
    t.u16(97).u32(OldId).u32(Id).u8(0).str(Name);
    AddLook(t, L, true);
    return t.b;
}

inline std::vector<uint8_t> OutdatedCreature(uint32_t Id, const TCreatureLook& L = {})
{
    TBytes t;
    t.u16(98).u32(Id);
    AddLook(t, L, false);
    return t.b;
}

inline std::vector<uint8_t> KnownCreature(uint32_t Id, int Direction = 2, int Unpassable = 1)
{
    TBytes t;
    t.u16(99).u32(Id).u8(Direction).u8(Unpassable);
    return t.b;
}

using TField = std::vector<std::vector<uint8_t>>; // the things of one field, empty = empty field
using TFieldSource = std::function<TField(int rx, int ry, int rz)>;

// Encodes fields in order with the run-length count of empty fields.
inline void AddFields(TBytes& t, const std::vector<TField>& Fields)
{
    size_t i = 0;
    while (i < Fields.size())
    {
        if (!Fields[i].empty())
        {
            t.u16(0); // the word every field description begins with
            for (const std::vector<uint8_t>& Thing : Fields[i])
                t.add(Thing);
        }
        size_t Skip = 0;
        while (Skip < 255 && i + 1 + Skip < Fields.size() && Fields[i + 1 + Skip].empty())
            ++Skip;
        t.u16(0xFF00 + int(Skip));
        i += 1 + Skip;
    }
}

// The floor indices a map area covers at floor z, in message order.
inline std::vector<int> AreaFloors(int z)
{
    std::vector<int> Floors;
    if (z <= 7)
        for (int rz = 0; rz <= 7; ++rz)
            Floors.push_back(rz);
    else
        for (int rz = 4; rz >= (z - 14 > -1 ? z - 14 : -1) + 1; --rz)
            Floors.push_back(rz);
    return Floors;
}

inline void AddArea(TBytes& t, const std::vector<int>& Floors, int xmin, int ymin, int xmax, int ymax,
                    const TFieldSource& Source)
{
    std::vector<TField> Fields;
    for (int rz : Floors)
        for (int rx = xmin; rx <= xmax; ++rx)
            for (int ry = ymin; ry <= ymax; ++ry)
                Fields.push_back(Source(rx, ry, rz));
    AddFields(t, Fields);
}

inline std::vector<uint8_t> FullMap(int x, int y, int z, const TFieldSource& Source)
{
    TBytes t;
    t.u8(100).pos(x, y, z);
    AddArea(t, AreaFloors(z), 0, 0, 17, 13, Source);
    return t.b;
}

// The messages one after the other, as one packet body carries them.
inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> Parts)
{
    std::vector<uint8_t> All;
    for (const auto& Part : Parts)
        All.insert(All.end(), Part.begin(), Part.end());
    return All;
}

} // namespace MapBytes
