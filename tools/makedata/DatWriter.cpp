/*
 * Builds the content of the generated object-type file and encodes it as little-endian bytes.
 * BuildDatContent gathers fixed lists of items, outfits, effects and missiles. It gives every
 * sprite slot of each type a number that points into one shared list of sprite uses. For the
 * full-size file it then pads items and outfits with copies of the small set. EncodeDat checks the
 * counts, writes a header and passes each type to EncodeType, which writes the attributes closed
 * by A_END, then the geometry bytes, then one 32-bit sprite number per slot. The TTypeSpec setters
 * return the same spec, so calls chain.
 */
#include "DatWriter.h"

#include <cstdio>

namespace
{
// Attribute numbers of the object-type file.
enum : int
{
    // Each number is written as the attribute's one-byte code. A_END closes a type's attribute
    // list, and EncodeType rejects any number at or above it.
    A_BANK = 0,
    A_PRIORITY1 = 1,
    A_PRIORITY2 = 2,
    A_PRIORITY3 = 3,
    A_CONTAINER = 4,
    A_CUMULATIVE = 5,
    A_USEFIRST = 6,
    A_USEWITH = 7,
    A_WRITE = 8,
    A_WRITEONCE = 9,
    A_LIQUIDCONTAINER = 10,
    A_LIQUIDPOOL = 11,
    A_UNPASS = 12,
    A_UNMOVABLE = 13,
    A_IGNOREROOF = 14,
    A_BLOCKPATH = 15,
    A_AVOID = 16,
    A_TAKE = 17,
    A_HANG = 18,
    A_HOOK1 = 19,
    A_HOOK2 = 20,
    A_ROTATE = 21,
    A_LIGHT = 22,
    A_NOROOF = 23,
    A_LIGHTTHROUGH = 24,
    A_SHIFT = 25,
    A_HEIGHT = 26,
    A_REDRAW = 27,
    A_TIMEANIMATED = 28,
    A_AUTOMAP = 29,
    A_LENSHELP = 30,
    A_HIDESBELOW = 31,
    A_LOOKTHROUGH = 32,
    A_BODYPOSITION = 33,
    A_MARKET = 34,
    A_DISCARDED = 35,
    A_END = 255,
};

// How many 16-bit values follow an attribute number (the market's are special).
int ValueCount(int Number)
{
    // Numbers not listed here, including ones outside this enum, are flags that carry no values.
    // The market's five values are only its numbers; its name is kept in TAttribute::Name and
    // written between them.
    switch (Number)
    {
    case A_BANK:
    case A_WRITE:
    case A_WRITEONCE:
    case A_HEIGHT:
    case A_AUTOMAP:
    case A_LENSHELP:
    case A_BODYPOSITION:
    case A_DISCARDED:
        return 1;
    case A_LIGHT:
    case A_SHIFT:
        return 2;
    case A_MARKET:
        return 5;
    default:
        return 0;
    }
}

// Longest market name, in bytes, that EncodeType accepts. CopyOf sizes its name buffer from this,
// so the names it builds always fit.
constexpr int MAX_MARKET_NAME = 29;
constexpr int MAX_SPRITES = 16384;

// Used only to label the type in makedata error messages. "?" covers a value outside the four
// kinds.
const char* KindName(TSpriteKind Kind)
{
    switch (Kind)
    {
    case TSpriteKind::ITEM:
        return "item";
    case TSpriteKind::OUTFIT:
        return "outfit";
    case TSpriteKind::EFFECT:
        return "effect";
    case TSpriteKind::MISSILE:
        return "missile";
    }
    return "?";
}

// Gives every sprite slot of the type a number, X fastest and phase slowest.
void AssignSprites(TTypeSpec& Type, TSpriteKind Kind, int Number, std::vector<TSpriteUse>& Uses)
{
    // Sprites is rebuilt from scratch, so assigning a type twice does not duplicate its slots.
    Type.Sprites.clear();
    // Slots in one phase. For grass with patterns(2, 2) this is 1*1*1*2*2*1 = 4, so each of its
    // phases holds four numbers.
    int PerPhase =
        Type.Width * Type.Height * Type.Layers * Type.PatternWidth * Type.PatternHeight * Type.PatternDepth;
    // With X innermost and Phase outermost, grass's single phase is stored as PX1/PY1, PX2/PY1,
    // PX1/PY2, PX2/PY2.
    for (int Phase = 1; Phase <= Type.Phases; ++Phase)
        for (int PZ = 1; PZ <= Type.PatternDepth; ++PZ)
            for (int PY = 1; PY <= Type.PatternHeight; ++PY)
                for (int PX = 1; PX <= Type.PatternWidth; ++PX)
                    for (int Layer = 1; Layer <= Type.Layers; ++Layer)
                        for (int Y = 1; Y <= Type.Height; ++Y)
                            for (int X = 1; X <= Type.Width; ++X)
                            {
                                // Phases past the loop reuse the number stored LoopPhases phases
                                // earlier instead of making a new use. Effect 56, phases(4, 2),
                                // one slot per phase: phases 1 and 2 store new numbers a and b.
                                // Phase 3 sees size 2 and copies index 0 (a), and phase 4 sees
                                // size 3 and copies index 1 (b), giving a, b, a, b.
                                if (Type.LoopPhases > 0 && Phase > Type.LoopPhases)
                                {
                                    size_t Earlier =
                                        Type.Sprites.size() - static_cast<size_t>(PerPhase) * Type.LoopPhases;
                                    Type.Sprites.push_back(Type.Sprites[Earlier]);
                                    continue;
                                }
                                // For a type flagged with EmptyAddOnMasks, second-layer slots
                                // below the first pattern row get 0 and no use. Real uses are
                                // numbered from 1, so 0 never names one.
                                if (Type.EmptyAddOnMasks && Layer == 2 && PY > 1)
                                {
                                    Type.Sprites.push_back(0);
                                    continue;
                                }
                                TSpriteUse Use;
                                Use.Kind = Kind;
                                Use.Number = Number;
                                // An outfit's second layer is labelled "mask" instead of the
                                // type's look. Items, effects and missiles keep their look on
                                // every layer.
                                Use.Look = Layer == 2 && Kind == TSpriteKind::OUTFIT ? "mask" : Type.Look;
                                Use.X = X;
                                Use.Y = Y;
                                Use.Layer = Layer;
                                Use.PatternX = PX;
                                Use.PatternY = PY;
                                Use.PatternZ = PZ;
                                Use.Phase = Phase;
                                Uses.push_back(Use);
                                // The number is the use's 1-based position in Uses. Numbers
                                // therefore rise across all types in the order BuildDatContent
                                // assigns them.
                                Type.Sprites.push_back(static_cast<uint32_t>(Uses.size()));
                            }
}

// Gives a spec with only its look set and no attributes. Size, patterns, layers and phases then
// overwrite these starting values.
TTypeSpec Type(const char* Look)
{
    return TTypeSpec{Look, {}, 1, 1, 32, 1, 1, 1, 1, 1, 0, false, {}};
}

// Ground types carry Waypoints as their A_BANK value, AutomapColor as their A_AUTOMAP value, and
// the flag A_HIDESBELOW.
TTypeSpec Ground(const char* Look, uint32_t Waypoints, uint32_t AutomapColor)
{
    return Type(Look).with(A_BANK, {Waypoints}).with(A_AUTOMAP, {AutomapColor}).with(A_HIDESBELOW);
}

// Hook 1 gives A_HOOK1, and any other value gives A_HOOK2.
TTypeSpec Wall(const char* Look, int Hook)
{
    return Type(Look)
        .with(A_PRIORITY2)
        .with(A_UNPASS)
        .with(A_UNMOVABLE)
        .with(A_BLOCKPATH)
        .with(Hook == 1 ? A_HOOK1 : A_HOOK2)
        .with(A_AUTOMAP, {129});
}

// The item types of the small set, type 100 first. Tests and the test server
// rely on these numbers; append new types at the end.
std::vector<TTypeSpec> SmallItems()
{
    // BuildDatContent and EncodeDat number item i as 100 + i, so a type's position in this list is
    // its number in the trailing comments.
    std::vector<TTypeSpec> Items;
    Items.push_back(Ground("grass", 150, 24).patterns(2, 2));                                  // 100
    Items.push_back(Ground("stone floor", 100, 86));                                           // 101
    Items.push_back(Ground("water", 200, 40).with(A_UNPASS).with(A_BLOCKPATH).phases(3));      // 102
    Items.push_back(Ground("swamp", 300, 150).with(A_AVOID));                                  // 103
    Items.push_back(Ground("lava", 120, 192).with(A_AVOID).with(A_LIGHT, {4, 198}).phases(4)); // 104
    Items.push_back(Type("grass border").with(A_PRIORITY1));                                   // 105
    Items.push_back(Wall("wall", 1));                                                          // 106
    Items.push_back(Wall("wall", 2));                                                          // 107
    Items.push_back(Type("roof window")
                        .with(A_BANK, {100})
                        .with(A_NOROOF)
                        .with(A_LIGHTTHROUGH)
                        .with(A_AUTOMAP, {86}));                             // 108
    Items.push_back(Type("door frame").with(A_PRIORITY3).with(A_UNMOVABLE)); // 109
    Items.push_back(
        Type("door").with(A_PRIORITY2).with(A_UNPASS).with(A_UNMOVABLE).with(A_AUTOMAP, {144})); // 110
    Items.push_back(
        Type("ladder").with(A_IGNOREROOF).with(A_USEFIRST).with(A_UNMOVABLE).with(A_AUTOMAP, {210})); // 111
    Items.push_back(Type("stairs").with(A_PRIORITY1).with(A_IGNOREROOF).with(A_AUTOMAP, {210}));      // 112
    Items.push_back(Type("table").with(A_UNPASS).with(A_HEIGHT, {8}));                                // 113
    Items.push_back(Type("crate").with(A_CONTAINER).with(A_HEIGHT, {8}));                             // 114
    Items.push_back(Type("backpack")                                                                  // 115
                        .with(A_CONTAINER)
                        .with(A_TAKE)
                        .with(A_BODYPOSITION, {3})
                        .market(1, 115, 0, "backpack", 0, 0));
    Items.push_back(Type("gold coin").with(A_CUMULATIVE).with(A_TAKE).patterns(4, 2));   // 116
    Items.push_back(Type("silver coin").with(A_CUMULATIVE).with(A_TAKE).patterns(4, 2)); // 117
    Items.push_back(Type("bottle")
                        .with(A_LIQUIDCONTAINER)
                        .with(A_TAKE)
                        .patterns(4, 2)
                        .market(2, 118, 0, "bottle", 0, 0));                   // 118
    Items.push_back(Type("splash").with(A_LIQUIDPOOL).patterns(4, 2));         // 119
    Items.push_back(Type("picture").with(A_HANG).with(A_TAKE).patterns(3, 1)); // 120
    Items.push_back(
        Type("torch").with(A_TAKE).with(A_LIGHT, {7, 206}).with(A_BODYPOSITION, {6}).phases(3)); // 121
    Items.push_back(Type("lamp post")                                                            // 122
                        .with(A_LIGHT, {8, 215})
                        .with(A_UNPASS)
                        .with(A_UNMOVABLE)
                        .with(A_REDRAW)
                        .size(1, 2, 64));
    Items.push_back(Type("big tree") // 123
                        .with(A_UNPASS)
                        .with(A_BLOCKPATH)
                        .with(A_UNMOVABLE)
                        .with(A_REDRAW)
                        .with(A_AUTOMAP, {12})
                        .size(2, 2, 64));
    Items.push_back(Type("wide bench").with(A_HEIGHT, {6}).with(A_UNMOVABLE).size(2, 1, 64)); // 124
    Items.push_back(Type("letter").with(A_WRITE, {512}).with(A_TAKE));                        // 125
    Items.push_back(
        Type("book").with(A_WRITEONCE, {1024}).with(A_TAKE).market(6, 126, 0, "book", 0, 0)); // 126
    Items.push_back(
        Type("sword").with(A_TAKE).with(A_BODYPOSITION, {6}).market(17, 127, 0, "sword", 6, 20)); // 127
    Items.push_back(
        Type("shield").with(A_TAKE).with(A_BODYPOSITION, {5}).market(18, 128, 0, "shield", 0, 0)); // 128
    Items.push_back(Type("helmet")                                                                 // 129
                        .with(A_TAKE)
                        .with(A_BODYPOSITION, {1})
                        .market(19, 129, 0, "helmet of the northern guards", 30, 100));
    Items.push_back(Type("ring") // 130
                        .with(A_TAKE)
                        .with(A_BODYPOSITION, {9})
                        .with(A_LIGHT, {2, 35})
                        .with(A_LENSHELP, {1101}));
    Items.push_back(Type("dust").with(A_LOOKTHROUGH).with(A_UNMOVABLE)); // 131
    Items.push_back(Type("rope").with(A_USEWITH).with(A_TAKE));          // 132
    Items.push_back(
        Type("energy field").with(A_AVOID).with(A_LIGHT, {3, 35}).with(A_UNMOVABLE).phases(4)); // 133
    // 40, 200 and 254 are bare attribute codes outside the enum. ValueCount gives them no values,
    // and they are below A_END, so EncodeType writes each as a single byte.
    Items.push_back(Type("curious stone")                                                       // 134
                        .with(A_DISCARDED, {7})
                        .with(40)
                        .with(200)
                        .with(254)
                        .with(A_TAKE));
    Items.push_back(Type("chair").with(A_ROTATE).patterns(4, 1));                              // 135
    Items.push_back(Type("worn sword").with(A_TAKE).market(17, 127, 127, "worn sword", 6, 0)); // 136
    Items.push_back(
        Type("apple").with(A_TAKE).with(A_CUMULATIVE).patterns(4, 2).market(5, 137, 0, "Apple", 0, 0)); // 137
    Items.push_back(Type("apple").with(A_TAKE).market(5, 138, 0, "apple", 0, 0));                       // 138
    Items.push_back(Type("tapestry").with(A_HANG).patterns(3, 1, 2));                                   // 139
    Items.push_back(Type("sign").with(A_SHIFT, {8, 16}).with(A_UNMOVABLE));                             // 140
    Items.push_back(Type("pedestal").with(A_HEIGHT, {16}).with(A_UNMOVABLE));                           // 141
    Items.push_back(Type("plant pot").with(A_HEIGHT, {8}).with(A_TAKE));                                // 142
    Items.push_back(Type("statue").with(A_UNPASS).with(A_UNMOVABLE));                                   // 143
    Items.push_back(Ground("roof tile", 100, 121));                                                     // 144
    return Items;
}

std::vector<TTypeSpec> SmallOutfits()
{
    std::vector<TTypeSpec> Outfits;
    // Per phase the human has 1*1*2*4*3*1 = 24 slots. The second-layer slots of pattern rows 2 and
    // 3 (8 of them) get 0, so its 3 phases store 24 zeros among 72 numbers.
    TTypeSpec Human = Type("human").layers(2).patterns(4, 3).phases(3); // 1: two add-ons
    Human.EmptyAddOnMasks = true;
    Outfits.push_back(Human);
    Outfits.push_back(Type("wolf").patterns(4, 1).phases(3));                           // 2
    Outfits.push_back(Type("bat").with(A_TIMEANIMATED).patterns(4, 1).phases(4));       // 3
    Outfits.push_back(Type("giant").layers(2).patterns(4, 1).phases(3).size(2, 2, 64)); // 4
    Outfits.push_back(
        Type("ghost").with(A_TIMEANIMATED).with(A_LIGHT, {5, 215}).patterns(4, 1).phases(2)); // 5
    Outfits.push_back(Type("horse").layers(2).patterns(4, 1).phases(3));                      // 6
    Outfits.push_back(Type("knight").layers(2).patterns(4, 4).phases(3));            // 7: three add-ons
    Outfits.push_back(Type("slime").with(A_SHIFT, {4, 4}).patterns(4, 1).phases(2)); // 8
    Outfits.push_back(Type("statue").patterns(4, 1));                                // 9
    Outfits.push_back(Type("scholar").layers(2).patterns(4, 2).phases(3));           // 10: one add-on
    return Outfits;
}

std::vector<TTypeSpec> SmallEffects()
{
    std::vector<TTypeSpec> Effects;
    for (int Number = 1; Number <= 60; ++Number)
    {
        // Phases run 2 to 7 by Number % 6; effect 6 gets 2 and effect 5 gets 7. Every fifth effect
        // gets light: effect 10 gets {2 + 10 % 4, 30} = {4, 30}. The later phases() calls replace
        // the count for effects 34, 56 and 57.
        TTypeSpec Effect = Type("effect").phases(2 + Number % 6);
        if (Number % 5 == 0)
            Effect.with(A_LIGHT,
                        {static_cast<uint32_t>(2 + Number % 4), static_cast<uint32_t>(Number * 3 % 216)});
        if (Number == 10)
            Effect.patterns(2, 2);
        if (Number == 20)
            Effect.size(2, 2, 64);
        if (Number == 34)
            Effect.phases(3);
        if (Number == 56)
            Effect.phases(4, 2); // a loop of two phases, stored twice
        if (Number == 57)
            Effect.phases(3);
        Effects.push_back(Effect);
    }
    return Effects;
}

std::vector<TTypeSpec> SmallMissiles()
{
    std::vector<TTypeSpec> Missiles;
    for (int Number = 1; Number <= 12; ++Number)
    {
        // Each missile has nine pattern slots, and every third missile also carries light.
        TTypeSpec Missile = Type("missile").patterns(3, 3);
        if (Number % 3 == 0)
            Missile.with(A_LIGHT, {3, 180});
        Missiles.push_back(Missile);
    }
    return Missiles;
}

// A copy of a template that draws with the template's sprites.
TTypeSpec CopyOf(const TTypeSpec& Template, uint32_t Number)
{
    // The copy keeps the template's geometry and sprite numbers, so no new uses are added. Only
    // market attributes change: the copy is traded as its own number, ShowAs becomes 0, and the
    // number is appended to the name.
    TTypeSpec Copy = Template;
    for (TAttribute& Attribute : Copy.Attributes)
    {
        if (Attribute.Number != A_MARKET)
            continue;
        Attribute.Values[1] = Number; // traded as itself
        Attribute.Values[2] = 0;
        char Name[MAX_MARKET_NAME + 1];
        // The name is cut to 20 characters before the number is appended. Copying the helmet as
        // type 174 gives "helmet of the northe 174", 24 characters. Five-digit numbers keep the
        // name within 26 characters.
        std::snprintf(Name, sizeof(Name), "%.20s %u", Attribute.Name.c_str(), Number);
        Attribute.Name = Name;
    }
    return Copy;
}
} // namespace

TTypeSpec& TTypeSpec::with(int Number, std::vector<uint32_t> Values)
{
    // Appends to the list, so a number given twice is kept twice and written twice, in the order
    // of the calls.
    Attributes.push_back(TAttribute{Number, std::move(Values), {}});
    return *this;
}

TTypeSpec& TTypeSpec::market(uint32_t Category, uint32_t TradeAs, uint32_t ShowAs, const std::string& Name,
                             uint32_t Professions, uint32_t MinLevel)
{
    // Values are kept in the order Category, TradeAs, ShowAs, Professions, MinLevel. EncodeType
    // writes the first three, then the name, then the last two.
    Attributes.push_back(TAttribute{A_MARKET, {Category, TradeAs, ShowAs, Professions, MinLevel}, Name});
    return *this;
}

TTypeSpec& TTypeSpec::size(int NewWidth, int NewHeight, int NewExactSize)
{
    Width = NewWidth;
    Height = NewHeight;
    ExactSize = NewExactSize;
    return *this;
}

TTypeSpec& TTypeSpec::patterns(int NewWidth, int NewHeight, int NewDepth)
{
    PatternWidth = NewWidth;
    PatternHeight = NewHeight;
    PatternDepth = NewDepth;
    return *this;
}

TTypeSpec& TTypeSpec::layers(int Count)
{
    Layers = Count;
    return *this;
}

TTypeSpec& TTypeSpec::phases(int Count, int Loop)
{
    // A Loop above 0 makes AssignSprites repeat the numbers of the first Loop phases in the later
    // phases.
    Phases = Count;
    LoopPhases = Loop;
    return *this;
}

TDatContent BuildDatContent(bool FullSize)
{
    TDatContent Content;
    // The full-size content gets a different signature from the small content.
    Content.Signature = FullSize ? 0x4E4D4446u : 0x4E4D4453u;
    Content.Items = SmallItems();
    Content.Outfits = SmallOutfits();
    Content.Effects = SmallEffects();
    Content.Missiles = SmallMissiles();

    // Numbers are assigned here, before the full-size padding, in the order items, outfits,
    // effects, missiles. The copies added below take their numbers from their templates.
    for (size_t i = 0; i < Content.Items.size(); ++i)
        AssignSprites(Content.Items[i], TSpriteKind::ITEM, static_cast<int>(100 + i), Content.Sprites);
    for (size_t i = 0; i < Content.Outfits.size(); ++i)
        AssignSprites(Content.Outfits[i], TSpriteKind::OUTFIT, static_cast<int>(1 + i), Content.Sprites);
    for (size_t i = 0; i < Content.Effects.size(); ++i)
        AssignSprites(Content.Effects[i], TSpriteKind::EFFECT, static_cast<int>(1 + i), Content.Sprites);
    for (size_t i = 0; i < Content.Missiles.size(); ++i)
        AssignSprites(Content.Missiles[i], TSpriteKind::MISSILE, static_cast<int>(1 + i), Content.Sprites);

    if (FullSize)
    {
        // About as many types as a live world has; the extra ones repeat the
        // small set's looks, so the sprite file stays the same.
        const size_t ItemTypes = 30000;
        const size_t OutfitTypes = 1000;
        const size_t SmallItemCount = Content.Items.size();
        const size_t SmallOutfitCount = Content.Outfits.size();
        // Item index i copies template i modulo the small count. With 45 small items, index 45
        // (type 145) copies type 100, and index 74 (type 174) copies the helmet, type 129.
        for (size_t i = SmallItemCount; i < ItemTypes; ++i)
            Content.Items.push_back(
                CopyOf(Content.Items[i % SmallItemCount], static_cast<uint32_t>(100 + i)));
        // Outfits are copied unchanged, with no market renaming. Outfit 11 repeats outfit 1,
        // outfit 12 repeats outfit 2, and so on.
        for (size_t i = SmallOutfitCount; i < OutfitTypes; ++i)
            Content.Outfits.push_back(Content.Outfits[i % SmallOutfitCount]);
    }
    return Content;
}

namespace
{
// Stops at the first problem and reports it with the kind and number. Bytes already written for
// this type stay in Out, and EncodeDat stops on that false.
bool EncodeType(const TTypeSpec& Type, const char* Kind, size_t Number, TByteWriter& Out)
{
    auto Fail = [&](const char* Why)
    {
        std::fprintf(stderr, "makedata: %s %zu: %s\n", Kind, Number, Why);
        return false;
    };
    for (const TAttribute& Attribute : Type.Attributes)
    {
        // Attribute codes must fit the range 0 to 254 so they can never be read as A_END.
        if (Attribute.Number < 0 || Attribute.Number >= A_END)
            return Fail("attribute number out of range");
        if (static_cast<int>(Attribute.Values.size()) != ValueCount(Attribute.Number))
            return Fail("wrong number of attribute values");
        Out.byte(static_cast<uint32_t>(Attribute.Number));
        // The market layout is the code byte, then words for category, trade-as and show-as, then
        // a word for the name length, the name's bytes, and words for professions and minimum
        // level.
        if (Attribute.Number == A_MARKET)
        {
            if (Attribute.Name.size() > MAX_MARKET_NAME)
                return Fail("market name too long");
            Out.word(Attribute.Values[0]);
            Out.word(Attribute.Values[1]);
            Out.word(Attribute.Values[2]);
            Out.word(static_cast<uint32_t>(Attribute.Name.size()));
            Out.text(Attribute.Name);
            Out.word(Attribute.Values[3]);
            Out.word(Attribute.Values[4]);
            continue;
        }
        for (uint32_t Value : Attribute.Values)
        {
            // word keeps only the low 16 bits, so larger values are rejected rather than written
            // cut short.
            if (Value > 0xFFFF)
                return Fail("attribute value above 16 bits");
            Out.word(Value);
        }
    }
    Out.byte(A_END);

    const int Counts[] = {Type.Width,        Type.Height,        Type.ExactSize,    Type.Layers,
                          Type.PatternWidth, Type.PatternHeight, Type.PatternDepth, Type.Phases};
    // All eight counts are checked before any geometry byte is written, since each is stored in
    // one byte.
    for (int Count : Counts)
        if (Count < 0 || Count > 255)
            return Fail("geometry count outside one byte");
    Out.byte(static_cast<uint32_t>(Type.Width));
    Out.byte(static_cast<uint32_t>(Type.Height));
    // ExactSize is written only for types wider or taller than one tile. The 1x2 lamp post writes
    // 64, and a 1x1 type writes nothing here.
    if (Type.Width > 1 || Type.Height > 1)
        Out.byte(static_cast<uint32_t>(Type.ExactSize));
    Out.byte(static_cast<uint32_t>(Type.Layers));
    Out.byte(static_cast<uint32_t>(Type.PatternWidth));
    Out.byte(static_cast<uint32_t>(Type.PatternHeight));
    Out.byte(static_cast<uint32_t>(Type.PatternDepth));
    Out.byte(static_cast<uint32_t>(Type.Phases));
    if (Type.spriteCount() > MAX_SPRITES)
        return Fail("too many sprites");
    // Sprites must hold exactly spriteCount numbers, one per slot, before any of them are written.
    if (static_cast<int>(Type.Sprites.size()) != Type.spriteCount())
        return Fail("sprite numbers do not match the geometry");
    for (uint32_t Sprite : Type.Sprites)
        Out.quad(Sprite);
    return true;
}
} // namespace

bool EncodeDat(const TDatContent& Content, TByteWriter& Out)
{
    // Items start at 100, so the highest item number is 99 plus their count. The 45 small items
    // give 144.
    size_t HighestItem = 99 + Content.Items.size();
    // Each count must fit the header's 16-bit words. The effect list must also hold at least 57
    // entries; SmallEffects builds 60.
    if (Content.Items.empty() || HighestItem > 0xFFFF || Content.Outfits.empty() ||
        Content.Outfits.size() > 0xFFFF || Content.Effects.size() < 57 || Content.Effects.size() > 0xFFFF ||
        Content.Missiles.empty() || Content.Missiles.size() > 0xFFFF)
    {
        std::fprintf(stderr, "makedata: type counts do not fit the object-type file\n");
        return false;
    }
    // The header is the 32-bit signature and four 16-bit counts. Items, outfits, effects and
    // missiles then follow in that same order.
    Out.quad(Content.Signature);
    Out.word(static_cast<uint32_t>(HighestItem));
    Out.word(static_cast<uint32_t>(Content.Outfits.size()));
    Out.word(static_cast<uint32_t>(Content.Effects.size()));
    Out.word(static_cast<uint32_t>(Content.Missiles.size()));
    for (size_t i = 0; i < Content.Items.size(); ++i)
        if (!EncodeType(Content.Items[i], KindName(TSpriteKind::ITEM), 100 + i, Out))
            return false;
    for (size_t i = 0; i < Content.Outfits.size(); ++i)
        if (!EncodeType(Content.Outfits[i], KindName(TSpriteKind::OUTFIT), 1 + i, Out))
            return false;
    for (size_t i = 0; i < Content.Effects.size(); ++i)
        if (!EncodeType(Content.Effects[i], KindName(TSpriteKind::EFFECT), 1 + i, Out))
            return false;
    for (size_t i = 0; i < Content.Missiles.size(); ++i)
        if (!EncodeType(Content.Missiles[i], KindName(TSpriteKind::MISSILE), 1 + i, Out))
            return false;
    return true;
}
