// The object-type file "Nemra.dat": the catalogue of types the generator
// writes, the sprite numbers they use, and the encoding of the file.
#pragma once

#include "ByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TSpriteKind
{
    ITEM,
    OUTFIT,
    EFFECT,
    MISSILE,
};

// What one sprite number shows, so that a picture can be drawn for it.
struct TSpriteUse
{
    TSpriteKind Kind = TSpriteKind::ITEM;
    int Number = 0;   // type number of the entry that first uses the sprite
    std::string Look; // a word for the picture: "grass", "wall", "mask", ...
    int X = 1, Y = 1, Layer = 1, PatternX = 1, PatternY = 1, PatternZ = 1, Phase = 1;
};

struct TAttribute
{
    int Number = 0;
    std::vector<uint32_t> Values; // 16-bit values in file order
    std::string Name;             // only for the market attribute
};

struct TTypeSpec
{
    std::string Look;
    std::vector<TAttribute> Attributes;
    int Width = 1, Height = 1, ExactSize = 32;
    int Layers = 1, PatternWidth = 1, PatternHeight = 1, PatternDepth = 1, Phases = 1;
    // Phases repeat after this many (0: no repetition); lets a file hold a loop.
    int LoopPhases = 0;
    // The colour-mask layer of outfit add-on rows is left empty (sprite 0).
    bool EmptyAddOnMasks = false;
    std::vector<uint32_t> Sprites;

    TTypeSpec& with(int Number, std::vector<uint32_t> Values = {});
    TTypeSpec& market(uint32_t Category, uint32_t TradeAs, uint32_t ShowAs, const std::string& Name,
                      uint32_t Professions, uint32_t MinLevel);
    TTypeSpec& size(int NewWidth, int NewHeight, int NewExactSize);
    TTypeSpec& patterns(int NewWidth, int NewHeight, int NewDepth = 1);
    TTypeSpec& layers(int Count);
    TTypeSpec& phases(int Count, int Loop = 0);
    int spriteCount() const
    {
        return Width * Height * Layers * PatternWidth * PatternHeight * PatternDepth * Phases;
    }
};

struct TDatContent
{
    uint32_t Signature = 0;
    std::vector<TTypeSpec> Items; // item type 100 + index
    std::vector<TTypeSpec> Outfits;
    std::vector<TTypeSpec> Effects;
    std::vector<TTypeSpec> Missiles;
    // Sprite number n is described by Sprites[n - 1].
    std::vector<TSpriteUse> Sprites;
};

// The small set (tests, run command) or the full-size set (benchmarks). Both
// hold the same types at the numbers of the small set.
TDatContent BuildDatContent(bool FullSize);

// Encodes the content in the layout of the object-type file; false with a
// message on standard error when the content does not fit that layout.
bool EncodeDat(const TDatContent& Content, TByteWriter& Out);
