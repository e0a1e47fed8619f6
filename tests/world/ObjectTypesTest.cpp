/*
 * Tests the object-type loader and the queries built on it. The SmallTypes fixture supplies a
 * generated type file and checks that attributes, market data, geometry, sprite numbering and
 * animation loops reach the queries, and that queries throw on bad numbers or missing attributes.
 * ObjectTypeFiles points ProgramDirectory at a fresh temporary directory, so InitObjects reads a
 * Nemra.dat written by the test. That file is either copied from the generated one or built byte
 * by byte with TDatBytes, to test load errors and layout corners. BuildAnimationLoop is also
 * tested directly on hand-made entries.
 */
#include "WorldTypesFixture.h"

#include "foundation/Paths.h"
#include "tests/support/TestFiles.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Builds object-type files byte by byte, for the cases the generator never writes.
struct TDatBytes
{
    // The file under construction; multi-byte values are appended low byte first.
    std::vector<uint8_t> Bytes;
    void byte(int v) { Bytes.push_back(static_cast<uint8_t>(v)); }
    // A 16-bit value as two bytes, low first: 0x1234 becomes 0x34, 0x12.
    void word(int v)
    {
        byte(v & 0xFF);
        byte((v >> 8) & 0xFF);
    }
    // A 32-bit value as two words, low word first, giving four little-endian bytes.
    void quad(uint32_t v)
    {
        word(static_cast<int>(v & 0xFFFF));
        word(static_cast<int>(v >> 16));
    }
    // The fixed leading value, then the item, outfit, effect and missile counts as words; the item
    // count is the highest type number, so 100 means one entry, type 100.
    void header(int Items, int Outfits, int Effects, int Missiles)
    {
        quad(0x01020304);
        word(Items);
        word(Outfits);
        word(Effects);
        word(Missiles);
    }
    // An entry without attributes; the sprites are numbered from First on.
    void plain(int Width, int Height, int Layers, int PW, int PH, int PD, int Phases, uint32_t First = 1)
    {
        // 255 ends the attribute list, here an empty one, and the geometry follows it.
        byte(255);
        geometry(Width, Height, Layers, PW, PH, PD, Phases, First);
    }
    // Writes the geometry of one entry, then its sprite numbers First, First + 1, and so on.
    void geometry(int Width, int Height, int Layers, int PW, int PH, int PD, int Phases, uint32_t First = 1)
    {
        byte(Width);
        byte(Height);
        // The size byte is present only when an entry covers more than one field: 32 per field of
        // the longer side, so 2 x 1 stores 64.
        if (Width > 1 || Height > 1)
            byte(32 * (Width > Height ? Width : Height));
        byte(Layers);
        byte(PW);
        byte(PH);
        byte(PD);
        byte(Phases);
        // Any count of 0 makes the product 0, so no sprite numbers follow; case 102 below relies
        // on this.
        int Count = Width * Height * Layers * PW * PH * PD * Phases;
        for (int i = 0; i < Count; ++i)
            quad(First + static_cast<uint32_t>(i));
    }
    // A loadable file but for the phases of one effect.
    void effectPhases(int Effect, int Phases)
    {
        // One item, one outfit, 57 effects and one missile, the smallest layout the tests treat as
        // loadable.
        header(100, 1, 57, 1);
        plain(1, 1, 1, 1, 1, 1, 1);
        // The outfit entry has a pattern width of 4.
        plain(1, 1, 1, 4, 1, 1, 1);
        // Effect number Effect gets the phase count under test; every other effect gets 2.
        for (int i = 1; i <= 57; ++i)
            plain(1, 1, 1, 1, 1, 1, i == Effect ? Phases : 2);
        // The missile entry uses a 3 x 3 pattern.
        plain(1, 1, 1, 3, 3, 1, 1);
    }
    // Outfits, effects (57 with two phases each) and missiles that make a file loadable.
    void rest(int Outfits = 1, int Effects = 57, int Missiles = 1)
    {
        // Each count writes that many entries of the same shape as in effectPhases.
        for (int i = 0; i < Outfits; ++i)
            plain(1, 1, 1, 4, 1, 1, 1);
        for (int i = 0; i < Effects; ++i)
            plain(1, 1, 1, 1, 1, 1, 2);
        for (int i = 0; i < Missiles; ++i)
            plain(1, 1, 1, 3, 3, 1, 1);
    }
};

// A program directory of its own, so that InitObjects finds the file under test.
class ObjectTypeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so Pattern then names the new directory.
        char Pattern[] = "/tmp/nemra-types-XXXXXX";
        // On failure, ASSERT returns from SetUp before ProgramDirectory is changed, so TearDown
        // restores an unchanged value.
        ASSERT_NE(mkdtemp(Pattern), nullptr);
        Root = Pattern;
        // The old directory is saved first, so TearDown can put it back for later tests.
        std::strcpy(SavedProgramDirectory, ProgramDirectory);
        std::strcpy(ProgramDirectory, Root.c_str());
    }
    void TearDown() override
    {
        // Loaded types are dropped before the directory goes, so no state leaks into the next
        // test.
        DeleteObjectTypes();
        std::strcpy(ProgramDirectory, SavedProgramDirectory);
        fs::remove_all(Root);
    }
    void writeDat(const std::vector<uint8_t>& Bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before InitObjects runs. Each call truncates the file and writes it anew.
        std::ofstream(Root / "Nemra.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }
    // The program error InitObjects ends with, 0 when it loads.
    int initError()
    {
        try
        {
            // Only a thrown PROGRAM_ERROR is turned into its code; any other exception reaches the
            // test.
            InitObjects();
        }
        catch (PROGRAM_ERROR Code)
        {
            return Code;
        }
        return 0;
    }

    fs::path Root;
    char SavedProgramDirectory[PATH_LENGTH] = {};
};
} // namespace

using ObjectTypesSmall = SmallTypes;

TEST_F(ObjectTypesSmall, ValuedAttributesReachTheirFields)
{
    // The item range starts at 100 and holds 45 entries, matching the types 100 to 144 scanned
    // below.
    EXPECT_EQ(ObjectTypesSignature, 0x4E4D4453u);
    EXPECT_EQ(ObjectProperties->min, 100);
    EXPECT_EQ(ObjectProperties->d, 45);
    EXPECT_EQ(OutfitProperties->d, 10);
    EXPECT_EQ(EffectProperties->d, 60);
    EXPECT_EQ(MissileProperties->d, 12);

    EXPECT_EQ(GetTypeWaypoints(GRASS), 150);
    EXPECT_EQ(GetTypeAutomapColor(GRASS), 24);
    EXPECT_TRUE(GetTypeFlag(GRASS, HIDESBELOW));
    EXPECT_EQ(GetTypeWaypoints(SWAMP), 300);
    EXPECT_TRUE(GetTypeFlag(SWAMP, AVOID));
    EXPECT_EQ(GetTypeLightBrightness(LAVA), 4);
    EXPECT_EQ(GetTypeLightColor(LAVA), 198);
    EXPECT_EQ(GetTypePhases(LAVA), 4);
    EXPECT_EQ(GetTypeShiftX(SIGN), 8);
    EXPECT_EQ(GetTypeShiftY(SIGN), 16);
    EXPECT_EQ(GetTypeElevation(PEDESTAL), 16);
    EXPECT_EQ(GetTypeLensHelp(RING), 1101);
    EXPECT_EQ(GetTypeBodyPosition(RING), 9);
    EXPECT_EQ(GetObjectType(LETTER)->TextLength, 512);
    EXPECT_TRUE(GetTypeFlag(LETTER, WRITE));
    EXPECT_EQ(GetObjectType(BOOK)->TextLength, 1024);
    EXPECT_TRUE(GetTypeFlag(BOOK, WRITEONCE));
    EXPECT_TRUE(GetTypeFlag(ROOF_WINDOW, NOROOF));
    EXPECT_TRUE(GetTypeFlag(ROOF_WINDOW, LIGHTTHROUGH));
    EXPECT_TRUE(GetTypeFlag(LADDER, IGNOREROOF));
    EXPECT_TRUE(GetTypeFlag(LADDER, USEFIRST));
    EXPECT_TRUE(GetTypeFlag(WALL_HOOK1, HANGHOOK1));
    EXPECT_TRUE(GetTypeFlag(WALL_HOOK2, HANGHOOK2));
    EXPECT_TRUE(GetTypeFlag(BIG_TREE, REDRAWNEIGHBOURS));
    EXPECT_TRUE(GetTypeFlag(ROPE, USEWITH));
    EXPECT_TRUE(GetTypeFlag(CHAIR, ROTATE));
    EXPECT_TRUE(GetTypeFlag(DUST, LOOKTHROUGH));
    EXPECT_TRUE(GetOutfitFlag(3, TIMEANIMATED));
    EXPECT_EQ(GetOutfitShiftX(8), 4);
    EXPECT_EQ(GetOutfitLightBrightness(5), 5);
    EXPECT_EQ(GetOutfitLightColor(5), 215);
    EXPECT_TRUE(EffectHasLight(5));
    EXPECT_FALSE(EffectHasLight(6));
    EXPECT_TRUE(MissileHasLight(3));
    EXPECT_EQ(GetMissileLightColor(3), 180);

    // The discarded value is read and dropped; numbers without a value only set their bit.
    const TObjectType* Stone = GetObjectType(CURIOUS_STONE);
    // Attributes 35, 40, 200, 254 and 17 are set, while 36 is not.
    for (int Flag : {35, 40, 200, 254, 17})
        EXPECT_TRUE(GetEntryFlag(*Stone, Flag)) << Flag;
    EXPECT_FALSE(GetEntryFlag(*Stone, 36));
    EXPECT_STREQ(Stone->Name, "unknown");
    EXPECT_EQ(GetTypeMarketCategory(CURIOUS_STONE), 21);
    EXPECT_EQ(GetTypeBodyPosition(CURIOUS_STONE), 0);
}

TEST_F(ObjectTypesSmall, EveryAttributeOccurs)
{
    // Every flag from BANK to DISCARDED must be set on at least one type from 100 to 144 or one
    // outfit from 1 to 10. Each inner loop stops at the first hit.
    for (int Flag = BANK; Flag <= DISCARDED; ++Flag)
    {
        bool Found = false;
        for (int Type = 100; Type <= 144 && !Found; ++Type)
            Found = GetTypeFlag(Type, Flag);
        for (int Number = 1; Number <= 10 && !Found; ++Number)
            Found = GetOutfitFlag(Number, Flag);
        EXPECT_TRUE(Found) << Flag;
    }
}

TEST_F(ObjectTypesSmall, MarketValuesAndList)
{
    EXPECT_STREQ(GetObjectType(HELMET)->Name, "helmet of the northern guards");
    // 29 characters is accepted; DamagedFilesAreProgramError4 shows that a length of 30 fails to
    // load.
    EXPECT_EQ(std::strlen(GetObjectType(HELMET)->Name), 29u);
    EXPECT_EQ(GetTypeMarketCategory(HELMET), 19);
    EXPECT_EQ(GetTypeMarketTradeAs(HELMET), HELMET);
    EXPECT_EQ(GetTypeMarketProfessions(HELMET), 30);
    EXPECT_EQ(GetTypeMarketMinLevel(HELMET), 100);
    EXPECT_EQ(GetTypeMarketTradeAs(WORN_SWORD), SWORD);
    EXPECT_EQ(GetTypeMarketShowAs(WORN_SWORD), SWORD);

    // By name, equal names (ignoring case) by number; a type traded as another is left out.
    std::vector<int32_t> Expected = {APPLE_UPPER, APPLE_LOWER, BACKPACK, BOOK, BOTTLE, HELMET, SHIELD, SWORD};
    EXPECT_EQ(GetMarketObjectTypes(), Expected);
}

TEST_F(ObjectTypesSmall, GeometryAndSpriteIndex)
{
    // A one-field entry stores no size byte, yet still reports 32.
    EXPECT_EQ(GetTypeExactSize(GRASS), 32);
    EXPECT_EQ(GetTypeWidth(BIG_TREE), 2);
    EXPECT_EQ(GetTypeHeight(BIG_TREE), 2);
    EXPECT_EQ(GetTypeExactSize(BIG_TREE), 64);
    EXPECT_EQ(GetTypeExactSize(LAMP_POST), 64);
    EXPECT_EQ(GetTypeExactSize(WIDE_BENCH), 64);
    EXPECT_EQ(GetTypePatternDepth(TAPESTRY), 2);

    // The generator numbers sprites in file order: X fastest, phase slowest.
    uint32_t First = GetTypeSprite(GRASS, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(First, 1u);
    // With a pattern width of 2, PatternX moves one sprite and PatternY moves two.
    EXPECT_EQ(GetTypeSprite(GRASS, 1, 1, 1, 2, 1, 1, 1), First + 1);
    EXPECT_EQ(GetTypeSprite(GRASS, 1, 1, 1, 1, 2, 1, 1), First + 2);
    uint32_t Tree = GetTypeSprite(BIG_TREE, 1, 1, 1, 1, 1, 1, 1);
    // BIG_TREE is 2 x 2, so X moves one sprite and Y moves two.
    EXPECT_EQ(GetTypeSprite(BIG_TREE, 2, 1, 1, 1, 1, 1, 1), Tree + 1);
    EXPECT_EQ(GetTypeSprite(BIG_TREE, 1, 2, 1, 1, 1, 1, 1), Tree + 2);

    // Outfit 1: four directions, a colour mask, two add-ons whose masks are empty.
    EXPECT_EQ(GetOutfitLayers(1), 2);
    EXPECT_EQ(GetOutfitAddOns(1), 3);
    EXPECT_EQ(GetOutfitAddOns(7), 7);
    EXPECT_EQ(GetOutfitAddOns(10), 1);
    EXPECT_EQ(GetOutfitAddOns(2), 0);
    EXPECT_NE(GetOutfitSprite(1, 1, 1, 2, 3, 1, 1, 1), 0u);
    EXPECT_EQ(GetOutfitSprite(1, 1, 1, 2, 3, 2, 1, 1), 0u);
    // One field and two layers put the layer before the pattern, so each step in PatternX moves
    // two sprites.
    EXPECT_EQ(GetOutfitSprite(1, 1, 1, 1, 3, 1, 1, 1), GetOutfitSprite(1, 1, 1, 1, 2, 1, 1, 1) + 2);
    EXPECT_NE(
        ThrownText([] { GetOutfitSprite(1, 1, 1, 1, 4, 1, 1, 1); }).find("In(PatternX,1,Entry.PatternWidth)"),
        std::string::npos);

    // Missile directions on the 3 x 3 compass.
    uint32_t Base = GetMissileSprite(1, 7, 1, 1, 1);
    EXPECT_EQ(GetMissileSprite(1, 0, 1, 1, 1), Base + 1);
    EXPECT_EQ(GetMissileSprite(1, 2, 1, 1, 1), Base + 5);
    EXPECT_EQ(GetMissileSprite(1, 5, 1, 1, 1), Base + 6);
    EXPECT_EQ(GetMissileSprite(1, 3, 1, 1, 1), Base + 8);
    // Direction 8 lies outside 0 to 7.
    EXPECT_NE(ThrownText([] { GetMissileSprite(1, 8, 1, 1, 1); }).find("In(Direction,0,7)"),
              std::string::npos);
}

TEST_F(ObjectTypesSmall, StretchedEffectsRepeatTheirLoop)
{
    // Effect 56 is stored as A B A B, effect 57 as A B C.
    ASSERT_EQ(GetEffectPhases(56), 8);
    // Each stretched phase must show the stored phase at (Phase - 1) modulo the stored loop
    // length. For effect 56, phase 5 shows phase 1.
    for (int Phase = 1; Phase <= 8; ++Phase)
        EXPECT_EQ(GetEffectSprite(56, 1, 1, 1, 1, 1, Phase),
                  GetEffectSprite(56, 1, 1, 1, 1, 1, (Phase - 1) % 2 + 1));
    EXPECT_NE(GetEffectSprite(56, 1, 1, 1, 1, 1, 1), GetEffectSprite(56, 1, 1, 1, 1, 1, 2));
    ASSERT_EQ(GetEffectPhases(57), 6);
    for (int Phase = 1; Phase <= 6; ++Phase)
        EXPECT_EQ(GetEffectSprite(57, 1, 1, 1, 1, 1, Phase),
                  GetEffectSprite(57, 1, 1, 1, 1, 1, (Phase - 1) % 3 + 1));
}

TEST_F(ObjectTypesSmall, QueriesRefuseBadNumbersAndMissingAttributes)
{
    struct Case
    {
        std::function<void()> Query;
        const char* Expected;
    };
    // Each message is searched for the failing check's text, or for the offending value, such as
    // Type = 98.
    const Case Cases[] = {
        {[] { GetTypeFlag(0, BANK); }, "In(Type,ObjectProperties->low(),ObjectProperties->high())"},
        {[] { GetTypeFlag(98, BANK); }, "(Type = 98)"},
        {[] { GetTypeFlag(145, BANK); }, "(ObjectProperties->high() = 144)"},
        {[] { GetTypeFlag(GRASS, 256); }, "In(Flag,0,255)"},
        {[] { GetTypeFlag(GRASS, -1); }, "(Flag = -1)"},
        {[] { GetTypeWaypoints(SWORD); }, "GetEntryFlag(Entry,BANK)"},
        {[] { GetTypeLightColor(SWORD); }, "GetEntryFlag(Entry,LIGHT)"},
        {[] { GetTypeShiftX(SWORD); }, "GetEntryFlag(Entry,SHIFT)"},
        {[] { GetTypeElevation(SWORD); }, "GetEntryFlag(Entry,HEIGHT)"},
        {[] { GetTypeAutomapColor(SWORD); }, "GetEntryFlag(Entry,AUTOMAP)"},
        {[] { GetTypeLensHelp(SWORD); }, "GetEntryFlag(Entry,LENSHELP)"},
        {[] { GetTypePhases(CREATURE); }, "index out of range"},
        {[] { GetOutfitPhases(11); }, "(Number = 11)"},
        {[] { GetEffectPhases(0); }, "index out of range"},
        {[] { GetMissileLayers(13); }, "(Number = 13)"},
        {[] { GetTypeSprite(GRASS, 1, 1, 1, 3, 1, 1, 1); }, "In(PatternX,1,Entry.PatternWidth)"},
        {[] { GetTypeSprite(GRASS, 1, 1, 1, 1, 1, 1, 2); }, "In(Phase,1,Entry.Phases)"},
        {[] { GetTypeSprite(GRASS, 2, 1, 1, 1, 1, 1, 1); }, "In(X,1,Entry.Width)"},
    };
    // The query runs a second time so that a failure prints its full message.
    for (const Case& c : Cases)
        EXPECT_NE(ThrownText(c.Query).find(c.Expected), std::string::npos) << c.Expected << "\n"
                                                                           << ThrownText(c.Query);
    // CREATURE is answered without a table entry, and ObjectTypesUnloaded shows this works even
    // with nothing loaded.
    EXPECT_TRUE(GetTypeFlag(CREATURE, BLOCKPATH));
    EXPECT_FALSE(GetTypeFlag(CREATURE, UNPASS));
}

TEST(ObjectTypesUnloaded, QueriesSayTheTypesAreNotLoaded)
{
    // With no table, only the built-in answers for CREATURE remain. Every other query throws, and
    // the market list comes back empty.
    DeleteObjectTypes();
    EXPECT_TRUE(GetTypeFlag(CREATURE, BLOCKPATH));
    EXPECT_FALSE(GetTypeFlag(CREATURE, BANK));
    EXPECT_NE(ThrownText([] { GetTypeFlag(GRASS, BANK); }).find("object types not loaded"),
              std::string::npos);
    EXPECT_NE(ThrownText([] { GetTypeWaypoints(GRASS); }).find("object types not loaded"), std::string::npos);
    EXPECT_NE(ThrownText([] { GetOutfitPhases(1); }).find("object types not loaded"), std::string::npos);
    EXPECT_NE(ThrownText([] { GetMissileSprite(1, 0, 1, 1, 1); }).find("object types not loaded"),
              std::string::npos);
    EXPECT_TRUE(GetMarketObjectTypes().empty());
}

TEST(ObjectTypesFull, LoadsTheFullSizeFile)
{
    LoadObjectTypes(FullTypeFile().c_str());
    EXPECT_EQ(ObjectProperties->d, 30000);
    EXPECT_EQ(OutfitProperties->d, 1000);
    // The extra types repeat the small set's; every market copy trades as itself.
    EXPECT_EQ(GetTypeWaypoints(100 + 45), 150);
    // The copy of LAVA in the block that starts 45 × 600 types after 100.
    EXPECT_EQ(GetTypeLightColor(100 + 45 * 600 + (LAVA - 100)), 198);
    std::vector<int32_t> Market = GetMarketObjectTypes();
    EXPECT_GT(Market.size(), 5000u);
    // CompareTypeNames acts as "sorts before", so no entry may sort before the one ahead of it.
    for (size_t i = 1; i < Market.size(); ++i)
        ASSERT_FALSE(CompareTypeNames(Market[i], Market[i - 1])) << i;
    for (int32_t Type : Market)
        ASSERT_EQ(GetTypeMarketTradeAs(Type), Type);
    EXPECT_EQ(GetEffectPhases(56), 8);
    // The vector returned before the reload must still equal the list of the full file after the
    // small file is loaded.
    std::vector<int32_t> Copy = GetMarketObjectTypes();
    LoadObjectTypes(SmallTypeFile().c_str());
    EXPECT_EQ(Copy, Market);
    DeleteObjectTypes();
}

TEST_F(ObjectTypeFiles, GeneratedFileLoadsThroughInit)
{
    writeDat(ReadFileBytes(SmallTypeFile()));
    EXPECT_EQ(initError(), 0);
    EXPECT_EQ(GetTypeWaypoints(GRASS), 150);
    // A reload of the same file keeps the same values, and ExitObjects leaves the table unloaded.
    ReloadObjects();
    EXPECT_EQ(GetTypeWaypoints(GRASS), 150);
    ExitObjects();
    EXPECT_EQ(ObjectProperties, nullptr);
}

TEST_F(ObjectTypeFiles, MissingFileIsProgramError1)
{
    // No Nemra.dat was written, which gives a different error from an unreadable file.
    EXPECT_EQ(initError(), CANNOT_FIND_DAT_FILE);
}

TEST_F(ObjectTypeFiles, EveryTruncationIsProgramError4)
{
    std::vector<uint8_t> Whole = ReadFileBytes(SmallTypeFile());
    ASSERT_GT(Whole.size(), 1000u);
    // Steps of 1 while Length is below 7, then about one seventh: 0 to 7, 9, 11, 13, 15, 18, 21,
    // 24, 28 and so on. Length 0 leaves an empty file that exists, so it reports 4, not 1.
    for (size_t Length = 0; Length < Whole.size(); Length += 1 + Length / 7)
    {
        writeDat(std::vector<uint8_t>(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Length)));
        ASSERT_EQ(initError(), CANNOT_OPEN_DAT_FILE) << Length;
        // Nothing half-read is left behind.
        ASSERT_EQ(ObjectProperties, nullptr);
    }
}

TEST_F(ObjectTypeFiles, DamagedFilesAreProgramError4)
{
    struct Case
    {
        const char* What;
        std::function<void(TDatBytes&)> Build;
    };
    const Case Cases[] = {
        {"item count 99", [](TDatBytes& d) { d.header(99, 1, 57, 1), d.rest(); }},
        {"no outfits",
         [](TDatBytes& d)
         {
             d.header(100, 0, 57, 1);
             d.plain(1, 1, 1, 1, 1, 1, 1);
             d.rest(0);
         }},
        {"56 effects",
         [](TDatBytes& d)
         {
             d.header(100, 1, 56, 1);
             d.plain(1, 1, 1, 1, 1, 1, 1);
             d.rest(1, 56);
         }},
        {"market name of 30",
         [](TDatBytes& d)
         {
             d.header(100, 1, 57, 1);
             // Attribute 34 carries words, a name and two more words. The fourth word is the name
             // length, here 30, one more than the 29 accepted in LayoutCornersLoad.
             d.byte(34), d.word(1), d.word(100), d.word(0), d.word(30);
             for (int i = 0; i < 30; ++i)
                 d.byte('a');
             d.word(0), d.word(0), d.byte(255);
             d.geometry(1, 1, 1, 1, 1, 1, 1);
             d.rest();
         }},
        {"too many sprites",
         [](TDatBytes& d)
         {
             d.header(100, 1, 57, 1);
             d.byte(255);
             // Declares 1 × 1 × 128 × 128 × 1 × 1 × 2 = 32768 sprites, with none written after the
             // counts.
             d.byte(1), d.byte(1), d.byte(128), d.byte(128), d.byte(1), d.byte(1), d.byte(2);
             d.rest();
         }},
        {"effect 56 without animation", [](TDatBytes& d) { d.effectPhases(56, 1); }},
        {"effect 57 with no phases", [](TDatBytes& d) { d.effectPhases(57, 0); }},
    };
    for (const Case& c : Cases)
    {
        TDatBytes d;
        c.Build(d);
        writeDat(d.Bytes);
        EXPECT_EQ(initError(), CANNOT_OPEN_DAT_FILE) << c.What;
    }
}

TEST_F(ObjectTypeFiles, LayoutCornersLoad)
{
    TDatBytes d;
    d.header(103, 1, 57, 1);
    // 100: attribute 36 and 254 carry no value; a 2 x 1 entry stores its size.
    d.byte(36), d.byte(254), d.byte(0), d.word(7), d.byte(255);
    // 2 x 1 stores the size byte 64 and the sprite numbers 500 and 501.
    d.geometry(2, 1, 1, 1, 1, 1, 1, 500);
    // 101: 2 x 2, one layer, two phases.
    d.plain(2, 2, 1, 1, 1, 1, 2, 10);
    // 102: an attribute given twice keeps its later value; geometry counts of 0 are accepted.
    d.byte(26), d.word(4), d.byte(26), d.word(9), d.byte(5), d.byte(255);
    // A pattern width and height of 0 give a sprite count of 0, so no sprite numbers are written.
    d.geometry(1, 1, 1, 0, 0, 1, 1);
    // 103: market name of 29 characters.
    d.byte(34), d.word(3), d.word(103), d.word(0), d.word(29);
    for (int i = 0; i < 29; ++i)
        d.byte('z');
    d.word(1), d.word(2), d.byte(255);
    d.geometry(1, 1, 1, 1, 1, 1, 1);
    d.rest();
    writeDat(d.Bytes);
    ASSERT_EQ(initError(), 0);

    EXPECT_TRUE(GetTypeFlag(100, 36));
    EXPECT_TRUE(GetTypeFlag(100, 254));
    EXPECT_EQ(GetTypeWaypoints(100), 7);
    EXPECT_EQ(GetTypeExactSize(100), 64);
    EXPECT_EQ(GetTypeSprite(100, 2, 1, 1, 1, 1, 1, 1), 501u);
    // (X - 1) + 2 × (Y - 1) + 4 × (Phase - 1) = 1 + 0 + 4 = 5, and 10 + 5 = 15.
    EXPECT_EQ(GetTypeSprite(101, 2, 1, 1, 1, 1, 1, 2), 15u); // index 5
    EXPECT_EQ(GetTypeElevation(102), 9);
    EXPECT_EQ(GetTypePatternWidth(102), 0);
    EXPECT_EQ(std::strlen(GetObjectType(103)->Name), 29u);
    EXPECT_EQ(GetTypeMarketMinLevel(103), 2);

    // A stackable type without patterns still yields a drawable pattern.
    TObject Coins;
    // Type 102 declares a pattern of 0 x 0, but GetCumulativePattern must still give (1, 1).
    InitObject(Coins, 7, 102);
    int PX = 0, PY = 0;
    GetCumulativePattern(Coins, PX, PY);
    EXPECT_EQ(PX, 1);
    EXPECT_EQ(PY, 1);
}

TEST(ObjectTypesLoop, BuildAnimationLoopRepeatsTheLoop)
{
    struct Case
    {
        // Each stored phase holds two sprites, first and first + 100, because the pattern width is
        // 2.
        std::vector<uint32_t> Firsts; // first sprite of each stored phase
        int NewPhases;
        std::vector<uint32_t> Expected;
    };
    // The rows cover a doubled loop, a three-phase loop stretched to 6 and cut to 2, and a loop
    // whose phases share one sprite.
    const Case Cases[] = {
        {{7, 8, 7, 8}, 8, {7, 8, 7, 8, 7, 8, 7, 8}},
        {{1, 2, 3}, 6, {1, 2, 3, 1, 2, 3}},
        {{1, 2, 3}, 2, {1, 2}},
        {{5, 5}, 3, {5, 5, 5}},
    };
    for (const Case& c : Cases)
    {
        TObjectType Entry;
        Entry.Width = Entry.Height = Entry.Layers = Entry.PatternHeight = Entry.PatternDepth = 1;
        Entry.PatternWidth = 2;
        Entry.Phases = static_cast<int>(c.Firsts.size());
        // The array holds two sprites per stored phase, so a loop to NewPhases must provide room
        // for 2 × NewPhases.
        Entry.Sprites = new uint32_t[c.Firsts.size() * 2];
        for (size_t p = 0; p < c.Firsts.size(); ++p)
        {
            Entry.Sprites[2 * p] = c.Firsts[p];
            Entry.Sprites[2 * p + 1] = c.Firsts[p] + 100;
        }
        BuildAnimationLoop(Entry, c.NewPhases);
        ASSERT_EQ(Entry.Phases, c.NewPhases);
        for (int p = 0; p < c.NewPhases; ++p)
        {
            // The sprite at offset +100 must follow its phase, so whole phases are copied, not
            // single sprites.
            EXPECT_EQ(Entry.Sprites[2 * p], c.Expected[static_cast<size_t>(p)]);
            EXPECT_EQ(Entry.Sprites[2 * p + 1], c.Expected[static_cast<size_t>(p)] + 100);
        }
    }

    TObjectType Still;
    // Phases is 1, so there is no loop to repeat.
    Still.Phases = 1;
    EXPECT_NE(ThrownText([&] { BuildAnimationLoop(Still, 4); }).find("Appearance type has no animation"),
              std::string::npos);
    TObjectType Empty; // a declared size of 0: no sprites at all
    Empty.Phases = 2;
    Empty.Sprites = new uint32_t[0];
    // A count of 0 is refused even when no sprites are stored, while 4 is accepted and only the
    // phase count changes.
    EXPECT_NE(ThrownText([&] { BuildAnimationLoop(Empty, 0); }).find("(NewPhases = 0)"), std::string::npos);
    BuildAnimationLoop(Empty, 4);
    EXPECT_EQ(Empty.Phases, 4);
}
