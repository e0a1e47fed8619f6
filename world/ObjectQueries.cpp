/*
 * Read-only queries over the four appearance tables that Objects.cpp loads: item types, outfits,
 * effects and missiles. The record-level GetEntry... functions read one TObjectType and assert
 * that the flag a value belongs to is set. The type-level wrappers made by ITEM_QUERY and
 * NUMBER_QUERY look up the record by number and pass any failure through CATCH_WRAP with that
 * number. Sprite lookups turn 1-based geometry, pattern and phase coordinates into an index into
 * the record's flat sprite array.
 */
#include "foundation/Exception.h"
#include "world/Objects.h"

namespace
{
// Throws while the table pointer is null, that is before a load or after DeleteObjectTypes. Range
// handling of Number is left to at().
const TObjectType& Lookup(const TCheckedVector<TObjectType>* Table, int Number)
{
    if (Table == nullptr)
        ThrowMessage(__FILE__, __LINE__, "object types not loaded");
    return Table->at(Number);
}
} // namespace

// ---- Record level ----

bool GetEntryFlag(const TObjectType& Entry, int Flag)
{
    // Only flag numbers 0..255 are accepted.
    ASSERT1(In(Flag,0,255), Flag);
    return Entry.Flags.test(static_cast<size_t>(Flag));
}

int GetEntryWaypoints(const TObjectType& Entry)
{
    // ReadObjectType reads an optional value only when its attribute byte, and so its flag, is
    // present. Asking for a value whose flag is unset therefore fails the assertion.
    ASSERT(GetEntryFlag(Entry,BANK));
    return Entry.Waypoints;
}

int GetEntryLightBrightness(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,LIGHT));
    return Entry.LightBrightness;
}

int GetEntryLightColor(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,LIGHT));
    return Entry.LightColor;
}

int GetEntryShiftX(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,SHIFT));
    return Entry.ShiftX;
}

int GetEntryShiftY(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,SHIFT));
    return Entry.ShiftY;
}

int GetEntryElevation(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,HEIGHT));
    return Entry.Elevation;
}

int GetEntryAutomapColor(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,AUTOMAP));
    return Entry.AutomapColor;
}

int GetEntryLensHelp(const TObjectType& Entry)
{
    ASSERT(GetEntryFlag(Entry,LENSHELP));
    return Entry.LensHelp;
}

// Body position and the market values are returned without a flag check, so a record without them
// gives its default values.
int GetEntryBodyPosition(const TObjectType& Entry)
{
    return Entry.BodyPosition;
}
int GetEntryMarketCategory(const TObjectType& Entry)
{
    return Entry.MarketCategory;
}
int GetEntryMarketTradeAs(const TObjectType& Entry)
{
    return Entry.MarketTradeAs;
}
int GetEntryMarketShowAs(const TObjectType& Entry)
{
    return Entry.MarketShowAs;
}
int GetEntryMarketProfessions(const TObjectType& Entry)
{
    return Entry.MarketProfessions;
}
int GetEntryMarketMinLevel(const TObjectType& Entry)
{
    return Entry.MarketMinLevel;
}

uint32_t GetEntrySprite(const TObjectType& Entry, int X, int Y, int Layer, int PatternX, int PatternY,
                        int PatternZ, int Phase)
{
    // Every coordinate is 1-based and must lie within the record's own counts.
    ASSERT2(In(X,1,Entry.Width), X, Entry.Width);
    ASSERT2(In(Y,1,Entry.Height), Y, Entry.Height);
    ASSERT2(In(Layer,1,Entry.Layers), Layer, Entry.Layers);
    ASSERT2(In(PatternX,1,Entry.PatternWidth), PatternX, Entry.PatternWidth);
    ASSERT2(In(PatternY,1,Entry.PatternHeight), PatternY, Entry.PatternHeight);
    ASSERT2(In(PatternZ,1,Entry.PatternDepth), PatternZ, Entry.PatternDepth);
    ASSERT2(In(Phase,1,Entry.Phases), Phase, Entry.Phases);
    // X varies fastest, then Y, layer, pattern X, pattern Y, pattern Z, and phase slowest.
    // Example: Width 2, PatternWidth 4, all other counts 1, X 2, PatternX 3, phase 1 gives
    // ((2*1+0)*1+0)*2+1 = 5.
    int Index =
        ((((((Phase - 1) * Entry.PatternDepth + (PatternZ - 1)) * Entry.PatternHeight + (PatternY - 1)) *
               Entry.PatternWidth +
           (PatternX - 1)) *
              Entry.Layers +
          (Layer - 1)) *
             Entry.Height +
         (Y - 1)) *
            Entry.Width +
        (X - 1);
    return Entry.Sprites[Index];
}

// ---- Type level: one lookup, one record query, the catch convention ----

#define ITEM_QUERY(Name, Result, Expression)                                                                 \
    Result Name(int Type)                                                                                    \
    {                                                                                                        \
        try                                                                                                  \
        {                                                                                                    \
            const TObjectType& Entry = Lookup(ObjectProperties, Type);                                       \
            return Expression;                                                                               \
        }                                                                                                    \
        CATCH_WRAP1(Type);                                                                                   \
    }

// Like ITEM_QUERY, which always searches ObjectProperties, but the table to search is passed in.
// It serves the outfit, effect and missile tables.
#define NUMBER_QUERY(Name, Table, Result, Expression)                                                        \
    Result Name(int Number)                                                                                  \
    {                                                                                                        \
        try                                                                                                  \
        {                                                                                                    \
            const TObjectType& Entry = Lookup(Table, Number);                                                \
            return Expression;                                                                               \
        }                                                                                                    \
        CATCH_WRAP1(Number);                                                                                 \
    }

// Points into the loaded table and stays valid only until the tables are freed or reloaded.
ITEM_QUERY(GetObjectType, const TObjectType*, &Entry)

bool GetTypeFlag(int Type, int Flag)
{
    // The map and the readers ask this for every object they touch: a valid
    // question is answered straight from the record, anything else takes the
    // checked path below with its failure texts.
    const TCheckedVector<TObjectType>* Table = ObjectProperties;
    // CREATURE is sent to the checked path, which answers it. The unsigned cast makes negative
    // flags fail the range test as well.
    if (Type != CREATURE && Table != nullptr && static_cast<unsigned>(Flag) <= 255u)
    {
        // The offset is computed in 64 bits so that a Type far from min cannot wrap. Item types
        // start at the table's min.
        int64_t Offset = static_cast<int64_t>(Type) - Table->min;
        if (Offset >= 0 && Offset < Table->d) [[likely]]
            return Table->data[Offset].Flags.test(static_cast<size_t>(Flag));
    }
    try
    {
        // The CREATURE number has no record; BLOCKPATH is the only flag it reports as set.
        if (Type == CREATURE)
            return Flag == BLOCKPATH;
        if (ObjectProperties == nullptr)
            ThrowMessage(__FILE__, __LINE__, "object types not loaded");
        int Low = ObjectProperties->min;
        int High = ObjectProperties->min + ObjectProperties->d - 1;
        // An out-of-range type throws an assertion that names Type and the table's high bound.
        if (!In(Type, Low, High))
            ThrowAssertion(__FILE__, __LINE__, "In(Type,ObjectProperties->low(),ObjectProperties->high())",
                           "Type", Type, "ObjectProperties->high()", High);
        return GetEntryFlag(ObjectProperties->at(Type), Flag);
    }
    CATCH_WRAP2(Type, Flag);
}

// Each of these checks the matching flag inside its GetEntry call, so a type without that flag
// throws, wrapped with the type number.
ITEM_QUERY(GetTypeWaypoints, int, GetEntryWaypoints(Entry))
ITEM_QUERY(GetTypeLightBrightness, int, GetEntryLightBrightness(Entry))
ITEM_QUERY(GetTypeLightColor, int, GetEntryLightColor(Entry))
ITEM_QUERY(GetTypeShiftX, int, GetEntryShiftX(Entry))
ITEM_QUERY(GetTypeShiftY, int, GetEntryShiftY(Entry))
ITEM_QUERY(GetTypeElevation, int, GetEntryElevation(Entry))
ITEM_QUERY(GetTypeAutomapColor, int, GetEntryAutomapColor(Entry))
ITEM_QUERY(GetTypeLensHelp, int, GetEntryLensHelp(Entry))
ITEM_QUERY(GetTypeBodyPosition, int, GetEntryBodyPosition(Entry))
ITEM_QUERY(GetTypeMarketCategory, int, GetEntryMarketCategory(Entry))
ITEM_QUERY(GetTypeMarketTradeAs, int, GetEntryMarketTradeAs(Entry))
ITEM_QUERY(GetTypeMarketShowAs, int, GetEntryMarketShowAs(Entry))
ITEM_QUERY(GetTypeMarketProfessions, int, GetEntryMarketProfessions(Entry))
ITEM_QUERY(GetTypeMarketMinLevel, int, GetEntryMarketMinLevel(Entry))
ITEM_QUERY(GetTypeWidth, int, Entry.Width)
ITEM_QUERY(GetTypeHeight, int, Entry.Height)
ITEM_QUERY(GetTypeExactSize, int, Entry.ExactSize)
ITEM_QUERY(GetTypeLayers, int, Entry.Layers)
ITEM_QUERY(GetTypePatternWidth, int, Entry.PatternWidth)
ITEM_QUERY(GetTypePatternHeight, int, Entry.PatternHeight)
ITEM_QUERY(GetTypePatternDepth, int, Entry.PatternDepth)
ITEM_QUERY(GetTypePhases, int, Entry.Phases)

uint32_t GetTypeSprite(int Type, int X, int Y, int Layer, int PatternX, int PatternY, int PatternZ, int Phase)
{
    try
    {
        return GetEntrySprite(Lookup(ObjectProperties, Type), X, Y, Layer, PatternX, PatternY, PatternZ,
                              Phase);
    }
    CATCH_WRAP1(Type);
}

bool GetOutfitFlag(int Number, int Flag)
{
    try
    {
        return GetEntryFlag(Lookup(OutfitProperties, Number), Flag);
    }
    CATCH_WRAP2(Number, Flag);
}

// The numbers in these tables start at 1, as the loader fills them.
NUMBER_QUERY(GetOutfitLightBrightness, OutfitProperties, int, GetEntryLightBrightness(Entry))
NUMBER_QUERY(GetOutfitLightColor, OutfitProperties, int, GetEntryLightColor(Entry))
NUMBER_QUERY(GetOutfitShiftX, OutfitProperties, int, GetEntryShiftX(Entry))
NUMBER_QUERY(GetOutfitShiftY, OutfitProperties, int, GetEntryShiftY(Entry))
NUMBER_QUERY(GetOutfitWidth, OutfitProperties, int, Entry.Width)
NUMBER_QUERY(GetOutfitHeight, OutfitProperties, int, Entry.Height)
NUMBER_QUERY(GetOutfitExactSize, OutfitProperties, int, Entry.ExactSize)
NUMBER_QUERY(GetOutfitLayers, OutfitProperties, int, Entry.Layers)
NUMBER_QUERY(GetOutfitPhases, OutfitProperties, int, Entry.Phases)
NUMBER_QUERY(GetOutfitPatternWidth, OutfitProperties, int, Entry.PatternWidth)
NUMBER_QUERY(GetOutfitPatternHeight, OutfitProperties, int, Entry.PatternHeight)
NUMBER_QUERY(GetOutfitPatternDepth, OutfitProperties, int, Entry.PatternDepth)

// Pattern row 1 is the plain outfit, row k + 2 add-on k.
NUMBER_QUERY(GetOutfitAddOns, OutfitProperties, int,
             Entry.PatternHeight == 2   ? 1
             : Entry.PatternHeight == 3 ? 3
             : Entry.PatternHeight == 4 ? 7
                                        : 0)

uint32_t GetOutfitSprite(int Number, int X, int Y, int Layer, int Direction, int PatternY, int PatternZ,
                         int Phase)
{
    try
    {
        // Direction is 0-based and becomes the 1-based pattern column, so each direction needs its
        // own column in the outfit's patterns.
        return GetEntrySprite(Lookup(OutfitProperties, Number), X, Y, Layer, Direction + 1, PatternY,
                              PatternZ, Phase);
    }
    CATCH_WRAP1(Number);
}

bool EffectHasLight(int Number)
{
    try
    {
        return GetEntryFlag(Lookup(EffectProperties, Number), LIGHT);
    }
    CATCH_WRAP1(Number);
}

NUMBER_QUERY(GetEffectLightBrightness, EffectProperties, int, GetEntryLightBrightness(Entry))
NUMBER_QUERY(GetEffectLightColor, EffectProperties, int, GetEntryLightColor(Entry))
NUMBER_QUERY(GetEffectWidth, EffectProperties, int, Entry.Width)
NUMBER_QUERY(GetEffectHeight, EffectProperties, int, Entry.Height)
NUMBER_QUERY(GetEffectLayers, EffectProperties, int, Entry.Layers)
NUMBER_QUERY(GetEffectPatternWidth, EffectProperties, int, Entry.PatternWidth)
NUMBER_QUERY(GetEffectPatternHeight, EffectProperties, int, Entry.PatternHeight)
NUMBER_QUERY(GetEffectPhases, EffectProperties, int, Entry.Phases)

uint32_t GetEffectSprite(int Number, int X, int Y, int Layer, int PatternX, int PatternY, int Phase)
{
    try
    {
        // Effects are always read at pattern depth 1.
        return GetEntrySprite(Lookup(EffectProperties, Number), X, Y, Layer, PatternX, PatternY, 1, Phase);
    }
    CATCH_WRAP1(Number);
}

bool MissileHasLight(int Number)
{
    try
    {
        return GetEntryFlag(Lookup(MissileProperties, Number), LIGHT);
    }
    CATCH_WRAP1(Number);
}

NUMBER_QUERY(GetMissileLightBrightness, MissileProperties, int, GetEntryLightBrightness(Entry))
NUMBER_QUERY(GetMissileLightColor, MissileProperties, int, GetEntryLightColor(Entry))
NUMBER_QUERY(GetMissileWidth, MissileProperties, int, Entry.Width)
NUMBER_QUERY(GetMissileHeight, MissileProperties, int, Entry.Height)
NUMBER_QUERY(GetMissileLayers, MissileProperties, int, Entry.Layers)

uint32_t GetMissileSprite(int Number, int Direction, int X, int Y, int Layer)
{
    try
    {
        ASSERT1(In(Direction,0,7), Direction);
        // The nine patterns form a 3 x 3 compass, west to east and north to south.
        static const int PatternX[8] = {2, 3, 3, 3, 2, 1, 1, 1};
        // Direction 0 maps to (2,1), the top middle. Each later direction moves clockwise round
        // the ring and ends at (1,1) for 7. The centre (2,2) is never used.
        static const int PatternY[8] = {1, 1, 2, 3, 3, 3, 2, 1};
        // Missiles use only pattern depth 1 and phase 1.
        return GetEntrySprite(Lookup(MissileProperties, Number), X, Y, Layer, PatternX[Direction],
                              PatternY[Direction], 1, 1);
    }
    CATCH_WRAP2(Number, Direction);
}

std::vector<int32_t> GetMarketObjectTypes()
{
    // Returned by value, so the caller gets its own copy.
    return MarketObjectTypes;
}
