/*
 * Builds the map-view test world: item, effect, missile and outfit type tables with numbered
 * sprite grids, a picture file, random scenes on a cleared map, and a way to read the rendered
 * view back as RGBA bytes. CMapViewTest::SetUp loads skins and graphics, switches to the reference
 * surface, builds the item types, swaps the millisecond clock for the settable FakeNow and places
 * the player creature at HOME_X, HOME_Y on floor 7. TearDown clears the map and creatures, frees
 * the type tables and releases the surface. Scenes come from a seeded std::mt19937, so the same
 * seed gives the same map.
 */
#include "MapViewFixture.h"

#include "../render/GraphicsFixture.h"
#include "../render/RenderTestSupport.h"

#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "state/Bubbles.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Player.h"
#include "world/WorldHooks.h"

#include <functional>
#include <random>

namespace MapTest
{
namespace
{
using TSpriteOf = std::function<uint32_t(int X, int Y, int Layer, int PX, int PY, int PZ, int Phase)>;

// Fills one type's shape and its sprite table, asking Sprite for each cell with 1-based
// coordinates. The type takes ownership of the new array, and FreeViewTypes releases it with the
// tables.
void Define(TObjectType& T, int Width, int Height, int Layers, int PW, int PH, int PD, int Phases,
            const TSpriteOf& Sprite)
{
    T.Width = Width;
    T.Height = Height;
    // Pixel size is taken from the width alone, at 32 per field.
    T.ExactSize = 32 * Width;
    T.Layers = Layers;
    T.PatternWidth = PW;
    T.PatternHeight = PH;
    T.PatternDepth = PD;
    T.Phases = Phases;
    T.Sprites = new uint32_t[static_cast<size_t>(Width * Height * Layers * PW * PH * PD * Phases)];
    for (int Phase = 1; Phase <= Phases; ++Phase)
        for (int PZ = 1; PZ <= PD; ++PZ)
            for (int PY = 1; PY <= PH; ++PY)
                for (int PX = 1; PX <= PW; ++PX)
                    for (int L = 1; L <= Layers; ++L)
                        for (int Y = 1; Y <= Height; ++Y)
                            for (int X = 1; X <= Width; ++X)
                            {
                                // Row-major index with X varying fastest and Phase slowest.
                                // Example: PATTERN_GROUND (width, height, layers 1; PW 2, PH 2) at
                                // PX 2, PY 2 gives ((1 * 2) + 1) = 3. Its lambda returns 1 + 2 + 2
                                // = 5 there.
                                int Index =
                                    ((((((Phase - 1) * PD + (PZ - 1)) * PH + (PY - 1)) * PW + (PX - 1)) *
                                          Layers +
                                      (L - 1)) *
                                         Height +
                                     (Y - 1)) *
                                        Width +
                                    (X - 1);
                                T.Sprites[Index] = Sprite(X, Y, L, PX, PY, PZ, Phase);
                            }
}

void Plain(int Type, uint32_t Sprite, std::initializer_list<int> Flags)
{
    TObjectType& T = ObjectProperties->at(Type);
    Define(T, 1, 1, 1, 1, 1, 1, 1, [Sprite](int, int, int, int, int, int, int) { return Sprite; });
    for (int Flag : Flags)
        T.Flags.set(static_cast<size_t>(Flag));
}
} // namespace

// Starting clock value. SetUp sets it again so a case that advances it does not carry the change
// into the next.
int CMapViewTest::FakeNow = 10000;

// Freeing first lets this run more than once without keeping old tables. The object table is built
// with bounds 100 and LAST_TYPE, the first and last values of the item enum.
void MakeViewTypes()
{
    FreeViewTypes();
    ObjectProperties = new TCheckedVector<TObjectType>(100, LAST_TYPE);
    Plain(GROUND, 1, {BANK});
    Define(ObjectProperties->at(PATTERN_GROUND), 1, 1, 1, 2, 2, 1, 1,
           [](int, int, int, int PX, int PY, int, int)
           { return static_cast<uint32_t>(1 + PX + 2 * (PY - 1)); });
    ObjectProperties->at(PATTERN_GROUND).Flags.set(BANK);
    Plain(FULL_GROUND, 6, {BANK, HIDESBELOW});
    Plain(WALL, 24, {STACKPRIORITY2});
    Plain(RAISER8, 7, {HEIGHT});
    ObjectProperties->at(RAISER8).Elevation = 8;
    Plain(RAISER16, 24, {HEIGHT});
    ObjectProperties->at(RAISER16).Elevation = 16;
    // BIG's four fields get sprites 7 + X + 2 * (Y - 1): 8, 9 for the top row and 10, 11 for the
    // bottom.
    Define(ObjectProperties->at(BIG), 2, 2, 1, 1, 1, 1, 1,
           [](int X, int Y, int, int, int, int, int) { return static_cast<uint32_t>(7 + X + 2 * (Y - 1)); });
    Plain(TOP, 24, {STACKPRIORITY3});
    // Two phases with sprites 12 and 13.
    Define(ObjectProperties->at(ANIMATED), 1, 1, 1, 1, 1, 1, 2,
           [](int, int, int, int, int, int, int Phase) { return static_cast<uint32_t>(11 + Phase); });
    Plain(LAMP, 14, {LIGHT});
    ObjectProperties->at(LAMP).LightBrightness = 5;
    ObjectProperties->at(LAMP).LightColor = 215;
    Plain(ROOF, 15, {BANK});
    Plain(OPEN_ROOF, 16, {BANK, NOROOF});
    Plain(SIDE_WALL, 17, {STACKPRIORITY2, IGNOREROOF});
    Plain(HOLE, 24, {LIGHTTHROUGH});
    Plain(SHIFTED, 18, {SHIFT});
    ObjectProperties->at(SHIFTED).ShiftX = 8;
    ObjectProperties->at(SHIFTED).ShiftY = 8;
    Plain(REDRAW, 19, {REDRAWNEIGHBOURS});
    Plain(GLASS, 20, {BANK, LOOKTHROUGH});
    Plain(BOX, 21, {CONTAINER});
    Plain(SIGN, 22, {LENSHELP});
    ObjectProperties->at(SIGN).LensHelp = 1101;
    Plain(FRAMED_ITEM, 24, {});

    // The effect and missile tables are built with bounds 1 and 1, so only SPARK and ARROW (both
    // 1) exist.
    EffectProperties = new TCheckedVector<TObjectType>(1, 1);
    // Three phases with sprites 25, 26 and 27.
    Define(EffectProperties->at(SPARK), 1, 1, 1, 1, 1, 1, 3,
           [](int, int, int, int, int, int, int Phase) { return static_cast<uint32_t>(24 + Phase); });
    EffectProperties->at(SPARK).Flags.set(LIGHT);
    EffectProperties->at(SPARK).LightBrightness = 3;
    EffectProperties->at(SPARK).LightColor = 210;
    MissileProperties = new TCheckedVector<TObjectType>(1, 1);
    // A 3 x 3 pattern grid in which only the centre pattern (PX 2, PY 2) gets sprite 0 and every
    // other cell gets 28.
    Define(MissileProperties->at(ARROW), 1, 1, 1, 3, 3, 1, 1,
           [](int, int, int, int PX, int PY, int, int)
           { return static_cast<uint32_t>(PX == 2 && PY == 2 ? 0 : 28); });
}

namespace
{
// Like Define for a single field and phase, with the layer varying fastest in the sprite table.
void DefineOutfit(TObjectType& T, int Layers, int PW, int PH, int PD, uint32_t (*Sprite)(int L, int PX, int PY, int PZ))
{
    T.Width = T.Height = 1;
    T.ExactSize = 32;
    T.Layers = Layers;
    T.PatternWidth = PW;
    T.PatternHeight = PH;
    T.PatternDepth = PD;
    T.Phases = 1;
    T.Sprites = new uint32_t[static_cast<size_t>(Layers * PW * PH * PD)];
    for (int PZ = 1; PZ <= PD; ++PZ)
        for (int PY = 1; PY <= PH; ++PY)
            for (int PX = 1; PX <= PW; ++PX)
                for (int L = 1; L <= Layers; ++L)
                    T.Sprites[(((PZ - 1) * PH + (PY - 1)) * PW + (PX - 1)) * Layers + (L - 1)] = Sprite(L, PX, PY, PZ);
}

// Layer 2 is always sprite 35. Other layers count patterns from 1. Example: PX 3, PY 2, PZ 2 gives
// 3 + 4 + 12 = 19.
uint32_t HumanSprite(int L, int PX, int PY, int PZ)
{
    return L == 2 ? 35u : static_cast<uint32_t>(PX + 4 * (PY - 1) + 12 * (PZ - 1));
}
} // namespace

void MakeOutfitTypes()
{
    delete OutfitProperties;
    // Built with bounds 1 and BROKEN, covering HUMAN through BROKEN.
    OutfitProperties = new TCheckedVector<TObjectType>(1, BROKEN);
    DefineOutfit(OutfitProperties->at(HUMAN), 2, 4, 3, 2, HumanSprite);
    OutfitProperties->at(HUMAN).Flags.set(SHIFT);
    OutfitProperties->at(HUMAN).ShiftX = OutfitProperties->at(HUMAN).ShiftY = 4;
    DefineOutfit(OutfitProperties->at(HORSE), 1, 4, 1, 1,
                 [](int, int PX, int, int) { return static_cast<uint32_t>(35 + PX); });
    OutfitProperties->at(HORSE).Flags.set(SHIFT);
    OutfitProperties->at(HORSE).ShiftX = OutfitProperties->at(HORSE).ShiftY = 8;
    DefineOutfit(OutfitProperties->at(FIGURE), 2, 4, 1, 1,
                 [](int L, int, int, int) { return L == 2 ? 35u : 30u; });
    DefineOutfit(OutfitProperties->at(BROKEN), 1, 1, 1, 1, [](int, int, int, int) { return 5u; });
}

void FreeViewTypes()
{
    delete OutfitProperties;
    OutfitProperties = nullptr;
    delete ObjectProperties;
    ObjectProperties = nullptr;
    delete EffectProperties;
    EffectProperties = nullptr;
    delete MissileProperties;
    MissileProperties = nullptr;
}

// The picture file is written once per process, the first time this runs. Later calls load the
// same file again and then reset the memory cache and fonts.
void LoadViewGraphics()
{
    RenderTest::LoadTestGraphics();
    static bool Written = false;
    std::string Path = RenderTest::ScratchDirectory() + "/view.pic";
    if (!Written)
    {
        std::vector<RenderTest::TTestImage> Pictures = RenderTest::StandardPictures();
        // An opaque empty-field square, as the client's own picture file has.
        const uint8_t Key[3] = {255, 0, 255};
        // Slot 7 of the standard pictures is replaced by an 8 x 8 tile built with the given key
        // colour.
        Pictures[7] = RenderTest::SolidTile(8, 8, 8, Key);
        RenderTest::WriteFile(Path, RenderTest::BuildPictureFile(Pictures));
        Written = true;
    }
    LoadPictureFile(Path.c_str());
    ResetMemoryCache();
    InitFonts();
}

// InitObject takes Data before Type, which is the reverse of this helper's order.
TObject Item(int Type, int Data)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}

void Put(int x, int y, int z, int Type, int Data)
{
    AddObject(x, y, z, Item(Type, Data));
}

namespace
{
// The pool FillField draws floor-0 items from, uniformly by Random() modulo its size.
const int ITEMS[] = {WALL, RAISER8, RAISER16, BIG, TOP,  ANIMATED,
                     LAMP, SHIFTED, REDRAW,   BOX, SIGN, FRAMED_ITEM};

// Each Chance call takes one number from Random, and the choices are chained. Reordering the
// checks or adding a draw therefore changes every scene a seed produces. When Dense is false,
// Chance(15) is skipped by short-circuit, so that draw does not happen.
void FillField(std::mt19937& Random, int x, int y, bool Dense)
{
    auto Chance = [&](int Percent) { return static_cast<int>(Random() % 100) < Percent; };
    if (Chance(92))
        Put(x, y, 0, Chance(50) ? GROUND : PATTERN_GROUND);
    // Either 9 items (dense fields, 15 percent) or 0 to 3. The loop stops early once floor 0 holds
    // OBJECTS_PER_POINT objects.
    int Items = Dense && Chance(15) ? 9 : static_cast<int>(Random() % 4);
    for (int i = 0; i < Items && GetMapPoint(x, y, 0).getObjectCount() < OBJECTS_PER_POINT; ++i)
    {
        TObject Object = Item(ITEMS[Random() % std::size(ITEMS)]);
        // Only FRAMED_ITEM objects are marked. The mark colour is still set on each object.
        Object.Marked = Object.Type == FRAMED_ITEM;
        Object.MarkColor = TRGBColor(250, 250, 40);
        Object.PhaseStart = static_cast<int>(Random() % 10);
        AddObject(x, y, 0, Object);
    }
    // Upper floors: some ground, now and then one that covers what lies below.
    for (int z = 1; z <= 2; ++z)
        if (Chance(12))
            Put(x, y, z, Chance(30) ? FULL_GROUND : GROUND);
        else if (Chance(8))
            Put(x, y, z, WALL);
    // About 4 percent of fields get a spark effect and about 3 percent a text effect.
    if (Chance(4))
        AddGraphicalEffect(x, y, 0, SPARK);
    if (Chance(3))
        AddTextEffect(x, y, 0, 180, "12");
}
} // namespace

// Clears the map first, then fills every field column by column. The visiting order is part of
// what a given Seed produces.
void FillRandomScene(uint32_t Seed, bool Dense)
{
    ClearMap();
    std::mt19937 Random(Seed);
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
            FillField(Random, x, y, Dense);
    // Three missiles on floor 0, from (5, 4), (6, 4), (7, 4) to (12, 9), (11, 9), (10, 9).
    for (int i = 0; i < 3; ++i)
        AddMissileEffect(5 + i, 4, 0, 12 - i, 9, 0, ARROW);
}

// Leaves the map as it is and fills only fields whose floor 0 holds no object, with a fresh
// generator from Seed. Non-empty fields take no draws.
void FillEmptyFields(uint32_t Seed)
{
    std::mt19937 Random(Seed);
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
            if (GetMapPoint(x, y, 0).getObjectCount() == 0)
                FillField(Random, x, y, false);
}

// Returns an empty vector when the current surface is not a CReferenceSurface, or when its
// rectangle or storage is smaller than the view.
std::vector<uint8_t> ReadView(int Surface)
{
    auto* Reference = dynamic_cast<CReferenceSurface*>(GetSurface());
    TRect Rect;
    GetSurface()->getSurfaceRect(Surface, &Rect);
    // The game view is the top-left 480 x 352 of the surface.
    std::vector<uint8_t> View;
    if (Reference == nullptr || Rect.width < VIEW_WIDTH || Rect.height < VIEW_HEIGHT ||
        Reference->storageWidth(Surface) < VIEW_WIDTH || Reference->storageHeight(Surface) < VIEW_HEIGHT)
        return View;
    View.resize(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT * 4);
    const uint8_t* Pixels = Reference->pixels(Surface);
    // Rows are read with the storage width as stride, since storage can be wider than the view.
    const size_t Stride = static_cast<size_t>(Reference->storageWidth(Surface)) * 4;
    for (int y = 0; y < VIEW_HEIGHT; ++y)
        std::copy_n(Pixels + y * Stride, VIEW_WIDTH * 4, View.data() + static_cast<size_t>(y) * VIEW_WIDTH * 4);
    // Every alpha byte is forced to 255, so saved images and comparisons ignore the surface's
    // alpha.
    for (size_t i = 3; i < View.size(); i += 4)
        View[i] = 255;
    return View;
}

void SavePng(const std::string& Name, int Width, int Height, const std::vector<uint8_t>& Rgba)
{
    // Writes nothing when the size does not match Width x Height x 4, for example for the empty
    // vector ReadView gives on failure.
    if (Rgba.size() == static_cast<size_t>(Width) * Height * 4)
        RenderTest::WritePng(std::string(NEMRA_BINARY_DIR) + "/screen-" + Name + ".png", Width, Height, Rgba);
}

void CMapViewTest::SetUp()
{
    InitSkins();
    InitSkinProperties();
    ShortcutCount = 0;
    LoadViewGraphics();
    // Graphics are loaded before the surface is switched, and useSurface resets the memory cache
    // afterwards.
    useSurface(RenderTest::NewReference);
    MakeViewTypes();
    FakeNow = 10000;
    // From here on the millisecond clock returns FakeNow, so time only moves when a case changes
    // it.
    MillisecondClock = FakeClock;
    TickCounter = 0;
    InitMap();
    PlayerX = HOME_X;
    PlayerY = HOME_Y;
    PlayerZ = 7;
    ClearCreatures();
    // The player creature is placed at the same position as PlayerX, PlayerY and PlayerZ.
    TCreature* Player = NewCreature(0, PLAYER_ID);
    PlayerID = PLAYER_ID;
    SetCreaturePosition(Player, HOME_X, HOME_Y, 7);
    Player->OnMap = true;
    LightEffects = true;
    BasicBrightness = 32;
    NoStretching = 0;
    CreatureInfo = 2;
    AmbienteActualBrightness = 255;
    AmbienteActualColor = TRGBColor(255, 255, 255);
    TalkboxRedrawFlag = false;
}

void CMapViewTest::TearDown()
{
    ClearMap();
    ClearCreatures();
    PlayerID = 0;
    FreeViewTypes();
    RenderTest::ReleaseSurface();
    // Also puts back the clocks that SetUp replaced.
    ResetWorldClocks();
    TickCounter = 0;
    ShortcutCount = 0;
    ExitSkins();
}

void CMapViewTest::useSurface(CSurface* (*Factory)())
{
    // When the surface cannot be used, the assertion fails the case and returns, and the cache is
    // not reset.
    ASSERT_TRUE(RenderTest::UseSurface(Factory, nullptr));
    ResetMemoryCache();
}
} // namespace MapTest
