#include "net/ObjectDescriptions.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "net/Network.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"

#include <algorithm>
#include <string>

int FieldSkipCount = 0;

namespace
{
// The things of the field being read, and the place of those beyond ten.
TObject FieldBatch[OBJECTS_PER_POINT];
TObject FieldOverflow;
} // namespace

namespace
{
// A creature description as it travels, held until it is known to be whole.
// Only the fields of its kind are read and used.
struct TCreatureDescription
{
    uint32_t OldCreatureID = 0;
    uint32_t CreatureID = 0;
    char Name[30];
    int Health = 0;
    int Direction = 0;
    int OutfitType = 0;
    int Look[5] = {};
    int MountOutfitType = 0;
    int LightLevel = 0;
    int LightColor = 0;
    int Speed = 0;
    int Skull = 0;
    int Party = 0;
    int GuildWar = 0;
    int CreatureType = 0;
    int SpeechFlag = 0;
    int Mark = 0;
    int PvPHelpers = 0;
    bool Unpassable = true;
};

// The tail of an object of a known type: its mark colour, its count or liquid
// and its animation phase, as the type's flags say.
[[gnu::always_inline]] inline void ReadObjectTail(TByteBufferReader& Reader, TObject& Object,
                                                  const TObjectType& Entry)
{
    int Color = GetByte(Reader);
    if (IsColorCubeIndex(Color))
    {
        Object.MarkColor = TRGBColor(Color);
        Object.Marked = true;
    }
    else
        Object.Marked = false;
    if (Entry.Flags[LIQUIDCONTAINER] || Entry.Flags[LIQUIDPOOL] || Entry.Flags[CUMULATIVE])
        Object.Data = GetByte(Reader);
    if (Entry.Phases > 1)
        SetObjectPhase(Object, GetByte(Reader));
}

// The type record of a loaded item type, or null.
[[gnu::always_inline]] inline const TObjectType* KnownType(int Type)
{
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    if (Table == nullptr)
        return nullptr;
    int64_t Offset = static_cast<int64_t>(Type) - Table->min;
    return Offset >= 0 && Offset < Table->d ? &Table->data[Offset] : nullptr;
}

bool IsCreatureKind(int Word)
{
    return Word == UNKNOWNCREATURE || Word == OUTDATEDCREATURE || Word == CREATURE;
}

void ReadDescription(TByteBufferReader& Reader, int Kind, TCreatureDescription& D)
{
    if (Kind == UNKNOWNCREATURE)
    {
        D.OldCreatureID = GetQuad(Reader);
        D.CreatureID = GetQuad(Reader);
        GetByte(Reader);
        GetString(Reader, D.Name, sizeof(D.Name));
    }
    else
        D.CreatureID = GetQuad(Reader);
    if (Kind != CREATURE)
    {
        D.Health = GetByte(Reader);
        D.Direction = GetByte(Reader);
        D.OutfitType = GetWord(Reader);
        if (D.OutfitType != 0)
        {
            for (int& Value : D.Look)
                Value = GetByte(Reader);
        }
        else
            D.Look[0] = GetWord(Reader);
        D.MountOutfitType = GetWord(Reader);
        D.LightLevel = GetByte(Reader);
        D.LightColor = GetByte(Reader);
        D.Speed = GetWord(Reader);
        D.Skull = GetByte(Reader);
        D.Party = GetByte(Reader);
        if (Kind == UNKNOWNCREATURE)
            D.GuildWar = GetByte(Reader);
        D.CreatureType = GetByte(Reader);
        D.SpeechFlag = GetByte(Reader);
        D.Mark = GetByte(Reader);
        D.PvPHelpers = GetWord(Reader);
    }
    else
        D.Direction = GetByte(Reader);
    D.Unpassable = GetByte(Reader) != 0;
}

// An icon value the screens can show, else 0 (no icon) and a diagnostic.
int KeptIcon(int Value, int Highest, const char* Diagnostic, const char* Name)
{
    if (Value <= Highest)
        return Value;
    ReportServerValue(Diagnostic, Name, Value);
    return 0;
}

// Values the screens cannot show are not stored: a bad look or direction
// keeps the old one, an unknown icon value shows no icon.
void ApplyDescription(int Kind, const TCreatureDescription& D, TCreature& Creature)
{
    if (Kind == UNKNOWNCREATURE)
    {
        CopyText(Creature.Name, D.Name, sizeof(Creature.Name));
        if (D.CreatureID >= FIRST_NONPLAYER_ID)
            CapitalizeText(Creature.Name);
    }
    if (D.Direction <= DIRECTION_WEST)
        Creature.LookDirection = D.Direction;
    else
        ReportServerValue("looking direction the client does not know", "Direction", D.Direction);
    if (Kind != CREATURE)
    {
        Creature.Health = std::min(D.Health, 100);
        ApplyCreatureLook(Creature, D.OutfitType, D.Look, D.MountOutfitType);
        if (IsColorCubeIndex(D.LightColor))
        {
            Creature.LightLevel = D.LightLevel;
            Creature.LightColor = D.LightColor;
        }
        else
        {
            ReportServerValue("light colour outside the colour cube", "LightColor", D.LightColor);
            Creature.LightLevel = 0;
            Creature.LightColor = 0;
        }
        Creature.Speed = D.Speed;
        Creature.PKFlag = KeptIcon(D.Skull, MAX_SKULL, "skull the screens do not know", "Skull");
        Creature.PARTYFlag = KeptIcon(D.Party, MAX_PARTY, "party mark the screens do not know", "Party");
        if (Kind == UNKNOWNCREATURE)
            Creature.GUILDFlag =
                KeptIcon(D.GuildWar, MAX_GUILD, "guild war mark the screens do not know", "GuildWar");
        Creature.CreatureType = D.CreatureType;
        Creature.SpeechFlag = KeptIcon(D.SpeechFlag, MAX_SPEECH_FLAG, "Invalid speech flag", "SpeechFlag");
        Creature.PermanentMark = IsColorCubeIndex(D.Mark);
        Creature.PermanentMarkColor = TRGBColor(Creature.PermanentMark ? D.Mark : NO_COLOR);
        Creature.PvPHelpers = D.PvPHelpers;
    }
    Creature.Unpassable = D.Unpassable;
}

uint32_t ReadCreature(TByteBufferReader& Reader, int Kind, bool Place, int rx, int ry, int rz)
{
    uint32_t CreatureID = 0;
    int Type = Kind;
    try
    {
        if (!IsCreatureKind(Kind))
            return 0;
        TCreatureDescription D;
        if (Kind == CREATURE)
        {
            // A creature the client knows, as most of a map's creatures are:
            // only its id, direction and passability travel.
            D.CreatureID = GetQuad(Reader);
            D.Direction = GetByte(Reader);
            D.Unpassable = GetByte(Reader) != 0;
        }
        else
            ReadDescription(Reader, Kind, D);
        CreatureID = D.CreatureID;
        // Id 0 names no creature; the description was read, nothing is kept.
        if (CreatureID == 0)
            return 0;
        TCreature* Creature = nullptr;
        if (Kind == UNKNOWNCREATURE)
        {
            Creature = NewCreature(D.OldCreatureID, CreatureID);
            // clang-format off
            ASSERT1(Creature!=NULL, CreatureID);
            // clang-format on
        }
        else
        {
            Creature = GetCreature(CreatureID);
            if (Creature == nullptr)
                return CreatureID;
        }
        ApplyDescription(Kind, D, *Creature);
        if (Place)
        {
            int x = rx, y = ry, z = rz;
            RelativeToAbsolute(x, y, z);
            SetCreaturePosition(Creature, x, y, z);
            Creature->OnMap = true;
        }
        return CreatureID;
    }
    CATCH_WRAP2(CreatureID, Type);
}
} // namespace

void ReportExtraObject(int Type, int rx, int ry, int rz)
{
    std::string Text = "creature expected but got " + std::to_string(Type) + " at (" + std::to_string(rx) +
                       "," + std::to_string(ry) + "," + std::to_string(rz) + ")";
    ReportServerValue(Text.c_str());
}

bool IsKnownObjectType(int Type)
{
    return ObjectProperties != nullptr && Type >= ObjectProperties->min &&
           static_cast<int64_t>(Type) - ObjectProperties->min < ObjectProperties->d;
}

bool IsColorCubeIndex(int Index)
{
    return Index >= 0 && Index < COLOR_CUBE_ENTRIES;
}

bool IsUsableOutfit(int OutfitType)
{
    if (OutfitProperties == nullptr || OutfitType < OutfitProperties->min ||
        static_cast<int64_t>(OutfitType) - OutfitProperties->min >= OutfitProperties->d)
        return false;
    return OutfitProperties->at(OutfitType).PatternWidth == 4;
}

void ReportUnusableOutfit(int OutfitType)
{
    int Width = 0;
    if (OutfitProperties != nullptr && OutfitType >= OutfitProperties->min &&
        static_cast<int64_t>(OutfitType) - OutfitProperties->min < OutfitProperties->d)
        Width = OutfitProperties->at(OutfitType).PatternWidth;
    ReportServerValue("outfit has not all four directions", "Creature->OutfitType", OutfitType,
                      "GetOutfitPatternWidth(Creature->OutfitType)", Width);
}

void ApplyCreatureLook(TCreature& Creature, int OutfitType, const int Look[5], int MountOutfitType)
{
    if (OutfitType != 0 && IsUsableOutfit(OutfitType))
    {
        Creature.OutfitType = OutfitType;
        std::copy(Look, Look + 5, Creature.OutfitData);
    }
    else if (OutfitType == 0 && (Look[0] == 0 || IsKnownObjectType(Look[0])))
    {
        // An object look of type 0 is the invisible creature.
        Creature.OutfitType = 0;
        std::fill(std::begin(Creature.OutfitData), std::end(Creature.OutfitData), 0);
        Creature.OutfitData[0] = Look[0];
    }
    else if (OutfitType != 0)
        ReportUnusableOutfit(OutfitType);
    else
        ReportServerValue("object look outside the item types", "Type", Look[0]);
    if (MountOutfitType == 0 || IsUsableOutfit(MountOutfitType))
        Creature.MountOutfitType = MountOutfitType;
    else
        ReportUnusableOutfit(MountOutfitType);
}

void ReadObjectData(TByteBufferReader& Reader, TObject& Object)
{
    int Type = Object.Type;
    try
    {
        // The length of the tail depends on the type's flags.
        ASSERT1(IsKnownObjectType(Type), Type);
        ReadObjectTail(Reader, Object, ObjectProperties->data[Type - ObjectProperties->min]);
    }
    CATCH_WRAP1(Type);
}

uint32_t ReadCreatureData(TByteBufferReader& Reader, int Kind, int rx, int ry, int rz)
{
    return ReadCreature(Reader, Kind, true, rx, ry, rz);
}

uint32_t ReadCreatureDataInPlace(TByteBufferReader& Reader, int Kind)
{
    return ReadCreature(Reader, Kind, false, 0, 0, 0);
}

namespace
{
// The room the usual things of a field take at most, their head word
// included: a known creature (id, direction, passability) takes 8 bytes, an
// item at most 5. With this much left they are read without further checks.
constexpr int QUICK_ROOM = 8;

// One field being read: where its things go, how many were read, and their
// stack codes.
struct TFieldReading
{
    int rx, ry, rz;
    TObject* Things;
    int Count = 0;
    uint64_t Codes = 0;
};

[[gnu::always_inline]] inline void InitCreatureObject(TObject& Object, uint32_t CreatureID, int32_t Tick)
{
    Object.HookSide = 0;
    Object.Data = static_cast<int>(CreatureID);
    Object.Type = CREATURE;
    Object.MarkColor = TRGBColor(0, 0, 0);
    Object.Marked = false;
    Object.Phase = 1;
    Object.PhaseStart = Tick;
}

// An item of a known type whose word was read: InitObject, then the tail.
[[gnu::always_inline]] inline void InitItemObject(TObject& Object, int Type, int32_t Tick)
{
    Object.HookSide = 0;
    Object.Data = 0;
    Object.Type = Type;
    Object.MarkColor = TRGBColor(0, 0, 0);
    Object.Phase = 1;
    Object.PhaseStart = Tick;
}

// One thing of the field with checked reads: whatever the quick path leaves,
// the unusual kinds, the last bytes of a message and every failure. False at
// the end of the field.
bool ReadThing(TByteBufferReader& Reader, TFieldReading& Field, bool& First, int& OldType, int& Type)
{
    OldType = Type;
    Type = GetWord(Reader);
    if (Type >= FIELD_END)
    {
        FieldSkipCount = Type - FIELD_END;
        return false;
    }
    // The first word of a field carries nothing the client uses.
    if (First)
    {
        First = false;
        return true;
    }
    if (Type == 0)
    {
        std::string Message = "client recieved field with type 0 (" + std::to_string(Field.rx) + "," +
                              std::to_string(Field.ry) + "," + std::to_string(Field.rz) + ")";
        throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, "");
    }
    const int Count = Field.Count;
    TObject& Object = Count < OBJECTS_PER_POINT ? Field.Things[Count] : FieldOverflow;
    if (IsCreatureKind(Type))
    {
        uint32_t CreatureID = ReadCreatureData(Reader, Type, Field.rx, Field.ry, Field.rz);
        if (CreatureID == 0)
            return true;
        InitCreatureObject(Object, CreatureID, TickCounter);
    }
    else if (const TObjectType* Entry = KnownType(Type)) [[likely]]
    {
        InitItemObject(Object, Type, TickCounter);
        ReadObjectTail(Reader, Object, *Entry);
        if (Count < OBJECTS_PER_POINT)
            Field.Codes |= static_cast<uint64_t>(StackCode(Entry->Flags)) << (STACK_CODE_BITS * Count);
    }
    else
    {
        InitObject(Object, 0, Type);
        ReadObjectData(Reader, Object);
    }
    // A field holds ten things; what the server sends beyond them is read
    // and not kept.
    if (Count >= OBJECTS_PER_POINT && Object.Type != CREATURE)
        ReportExtraObject(Object.Type, Field.rx, Field.ry, Field.rz);
    Field.Count = Count + 1;
    return true;
}

// Reads the things of a field into Field.Things. The usual things (items of
// known types, creatures the client knows, while ten are not reached) are
// read straight from the bytes once the room for the longest of them is
// there; anything else goes through ReadThing. Kept out of the caller and
// its handler, the loop keeps more of its values in registers.
[[gnu::noinline]] void ReadFieldThings(TByteBufferReader& Reader, TFieldReading& Field, int& OldType, int& Type)
{
    const uint8_t* const Data = Reader.Data;
    const int Size = Reader.Size;
    // What stays the same while one field is read, at hand.
    const TCheckedVector<TObjectType>* const Table = ObjectProperties;
    const int64_t TypeMin = Table != nullptr ? Table->min : 0;
    const int64_t TypeCount = Table != nullptr ? Table->d : 0;
    const TObjectType* const Types = Table != nullptr ? Table->data : nullptr;
    const int32_t Tick = TickCounter;
    TObject* const Things = Field.Things;
    int Count = Field.Count;
    uint64_t Codes = Field.Codes;
    // The field's absolute position, worked out at its first creature.
    bool Placed = false;
    int x = 0, y = 0, z = 0;
    int p = Reader.Position;
    bool First = true;
    for (;;)
    {
        if (p >= 0 && Size - p >= QUICK_ROOM) [[likely]]
        {
            const uint8_t* b = Data + p;
            const int Word = b[0] | b[1] << 8;
            if (Word >= FIELD_END)
            {
                OldType = Type;
                Type = Word;
                FieldSkipCount = Word - FIELD_END;
                Reader.Position = p + 2;
                Field.Count = Count;
                Field.Codes = Codes;
                return;
            }
            if (First)
            {
                OldType = Type;
                Type = Word;
                First = false;
                p += 2;
                continue;
            }
            if (Word == CREATURE)
            {
                const uint32_t CreatureID = static_cast<uint32_t>(b[2]) | static_cast<uint32_t>(b[3]) << 8 |
                                            static_cast<uint32_t>(b[4]) << 16 |
                                            static_cast<uint32_t>(b[5]) << 24;
                const int Direction = b[6];
                // Id 0 and directions the screens do not know take the checked way.
                if (CreatureID != 0 && Direction <= DIRECTION_WEST && Count < OBJECTS_PER_POINT) [[likely]]
                {
                    OldType = Type;
                    Type = Word;
                    p += 8;
                    if (TCreature* Creature = LookUpCreature(CreatureID))
                    {
                        Creature->LookDirection = Direction;
                        Creature->Unpassable = b[7] != 0;
                        if (!Placed)
                        {
                            x = Field.rx;
                            y = Field.ry;
                            z = Field.rz;
                            RelativeToAbsolute(x, y, z);
                            Placed = true;
                        }
                        PlaceCreatureRecord(*Creature, x, y, z);
                        Creature->OnMap = true;
                    }
                    InitCreatureObject(Things[Count], CreatureID, Tick);
                    ++Count;
                    continue;
                }
            }
            else if (const int64_t Offset = Word - TypeMin;
                     Word != 0 && !IsCreatureKind(Word) && Count < OBJECTS_PER_POINT && Offset >= 0 &&
                     Offset < TypeCount) [[likely]]
            {
                const TObjectType& Entry = Types[Offset];
                OldType = Type;
                Type = Word;
                TObject& Object = Things[Count];
                InitItemObject(Object, Word, Tick);
                const int Color = b[2];
                if (IsColorCubeIndex(Color))
                {
                    Object.MarkColor = TRGBColor(Color);
                    Object.Marked = true;
                }
                else
                    Object.Marked = false;
                p += 3;
                if (Entry.Flags[LIQUIDCONTAINER] || Entry.Flags[LIQUIDPOOL] || Entry.Flags[CUMULATIVE])
                    Object.Data = Data[p++];
                if (Entry.Phases > 1)
                {
                    // 255 is the phase an object starts with.
                    const unsigned Phase = Data[p++];
                    if (Phase != 255)
                        SetObjectPhase(Object, Phase);
                }
                Codes |= static_cast<uint64_t>(StackCode(Entry.Flags)) << (STACK_CODE_BITS * Count);
                ++Count;
                continue;
            }
        }
        Reader.Position = p;
        Field.Count = Count;
        Field.Codes = Codes;
        if (!ReadThing(Reader, Field, First, OldType, Type))
            return;
        p = Reader.Position;
        Count = Field.Count;
        Codes = Field.Codes;
    }
}
// Stores what was read of a field: in place on its empty point, else as
// appended thing by thing.
[[gnu::always_inline]] inline void StoreFieldThings(TMapPoint* Point, const TFieldReading& Field)
{
    const int Kept = std::min(Field.Count, OBJECTS_PER_POINT);
    if (Point != nullptr) [[likely]]
        SetCodedPointObjects(*Point, Kept, Field.Codes);
    else
        StoreFieldObjects(Field.rx, Field.ry, Field.rz, FieldBatch, Kept);
}
} // namespace

void ReadFieldData(TByteBufferReader& Reader, int rx, int ry, int rz)
{
    int OldType = 0;
    int Type = 0;
    try
    {
        if (FieldSkipCount > 0)
            --FieldSkipCount;
        else
        {
            // The field's things are gathered and stored at once, in place when
            // the field is empty; what was read before a failure is stored as
            // well, as if stored thing by thing.
            TMapPoint* Point = EmptyFieldPoint(rx, ry, rz);
            TFieldReading Field{rx, ry, rz, Point != nullptr ? Point->m_Objects : FieldBatch};
            try
            {
                ReadFieldThings(Reader, Field, OldType, Type);
            }
            catch (...)
            {
                StoreFieldThings(Point, Field);
                throw;
            }
            StoreFieldThings(Point, Field);
        }
        if (rz == GetPlayerFloorIndex())
            UpdateAutomapField(rx, ry);
    }
    CATCH_WRAP2(OldType, Type);
}
