/*
 * Builds the shared setup for the render tests. Forty coloured 32 x 32 sprites and the standard
 * pictures are encoded into files in the scratch directory and loaded, a chosen surface factory is
 * put in the OpenGL engine slot, and small object and outfit type tables are filled in.
 * LoadTestGraphics writes the files only on its first call in a process, but loads them on every
 * call. Each UseSurface first releases the current surface, and ReleaseSurface puts the default
 * OpenGL factory back. MakeTestWorld and FreeTestWorld create and delete the global
 * ObjectProperties and OutfitProperties tables.
 */
#include "GraphicsFixture.h"

#include "foundation/Options.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "world/Objects.h"

#include <string>

namespace RenderTest
{
namespace
{
// This is the colour key for the test sprites. SpriteColour keeps each channel in 30..229, so no
// unpainted pixel ever matches it.
const uint8_t MAGENTA[3] = {255, 0, 255};

// Paints a W x H rectangle at (X, Y) in one colour. The row stride is fixed at 32 pixels, so the
// rectangle must lie inside a 32 x 32 tile.
void Fill(TTestImage& Image, int X, int Y, int W, int H, uint8_t R, uint8_t G, uint8_t B)
{
    for (int y = Y; y < Y + H; ++y)
        for (int x = X; x < X + W; ++x)
        {
            uint8_t* P = Image.Rgb.data() + (y * 32 + x) * 3;
            P[0] = R;
            P[1] = G;
            P[2] = B;
        }
}

// Sets the sprite numbers of a type through the world model's own layout.
void Define(TObjectType& T, int Width, int Height, int ExactSize, int Layers, int PW, int PH, int Phases,
            uint32_t (*Sprite)(int X, int Y, int Layer, int PX, int PY, int Phase))
{
    T.Width = Width;
    T.Height = Height;
    T.ExactSize = ExactSize;
    T.Layers = Layers;
    T.PatternWidth = PW;
    T.PatternHeight = PH;
    T.PatternDepth = 1;
    T.Phases = Phases;
    // PatternDepth is fixed at 1, so it drops out of the count. Type 101 (2 x 2, one layer, one
    // pattern, one phase) gets 4 entries, and type 105, with zero phases, gets an empty array and
    // no sprite numbers.
    int Count = Width * Height * Layers * PW * PH * Phases;
    T.Sprites = new uint32_t[static_cast<size_t>(Count)];
    for (int Phase = 1; Phase <= Phases; ++Phase)
        for (int PY = 1; PY <= PH; ++PY)
            for (int PX = 1; PX <= PW; ++PX)
                for (int L = 1; L <= Layers; ++L)
                    for (int Y = 1; Y <= Height; ++Y)
                        for (int X = 1; X <= Width; ++X)
                        {
                            // X varies fastest, then Y, layer, pattern X, pattern Y and phase,
                            // each counted from 1. For type 103, layer 2 of phase 2 gives ((1 * 1
                            // + 0) * 1 + 0) * 2 + 1 = 3, the last of its 4 entries.
                            int Index =
                                (((((Phase - 1) * PH + (PY - 1)) * PW + (PX - 1)) * Layers + (L - 1)) *
                                     Height +
                                 (Y - 1)) *
                                    Width +
                                (X - 1);
                            T.Sprites[Index] = Sprite(X, Y, L, PX, PY, Phase);
                        }
}
} // namespace

void SpriteColour(int Number, uint8_t Rgb[3])
{
    // Each channel is n times a factor, modulo 200, plus 30. Sprite 3 gives (189, 121, 123).
    Rgb[0] = static_cast<uint8_t>((Number * 53) % 200 + 30);
    Rgb[1] = static_cast<uint8_t>((Number * 97) % 200 + 30);
    Rgb[2] = static_cast<uint8_t>((Number * 31) % 200 + 30);
}

std::vector<TTestImage> TestSprites()
{
    std::vector<TTestImage> Sprites;
    for (int n = 1; n <= SPRITE_COUNT; ++n)
    {
        uint8_t C[3];
        SpriteColour(n, C);
        TTestImage Image = SolidTile(C[0], C[1], C[2], MAGENTA);
        if (n == 24)
            Fill(Image, 16, 0, 16, 32, 255, 0, 255);
        if (n == 30)
        {
            // Sprite 30 is cleared to the key, then gets a grey column 16 wide from x 8 with a
            // lighter patch near its top. These are the same middle columns that the quarters of
            // mask sprite 35 cover.
            Fill(Image, 0, 0, 32, 32, 255, 0, 255);
            Fill(Image, 8, 0, 16, 32, 180, 180, 180);
            Fill(Image, 12, 4, 8, 4, 240, 240, 240);
        }
        if (n == 35)
        {
            Fill(Image, 0, 0, 32, 32, 255, 0, 255);
            Fill(Image, 8, 0, 16, 8, 255, 255, 0);
            Fill(Image, 8, 8, 16, 8, 255, 0, 0);
            Fill(Image, 8, 16, 16, 8, 0, 255, 0);
            Fill(Image, 8, 24, 16, 8, 0, 0, 255);
        }
        if (n == 31 || n == 32)
        {
            // Add-on rows: a bar each, the rest transparent.
            Fill(Image, 0, 0, 32, 32, 255, 0, 255);
            // Sprite 31 keeps its colour only in rows 0..3, and sprite 32 only in rows 28..31.
            Fill(Image, 0, n == 31 ? 0 : 28, 32, 4, C[0], C[1], C[2]);
        }
        Sprites.push_back(Image);
    }
    return Sprites;
}

void LoadTestGraphics()
{
    // The files are written once per process; later calls reload the same unchanged files.
    static bool Written = false;
    std::string SpritePath = ScratchDirectory() + "/graphics.spr";
    std::string PicturePath = ScratchDirectory() + "/graphics.pic";
    if (!Written)
    {
        std::vector<TTestImage> Sprites = TestSprites();
        std::vector<const TTestImage*> Pointers;
        // The pointers refer into Sprites, which outlives BuildSpriteFile's use of them.
        for (const TTestImage& S : Sprites)
            Pointers.push_back(&S);
        WriteFile(SpritePath, BuildSpriteFile(Pointers));
        WriteFile(PicturePath, BuildPictureFile(StandardPictures()));
        Written = true;
    }
    LoadSpriteFile(SpritePath.c_str());
    LoadPictureFile(PicturePath.c_str());
    // A zero MemoryCacheSize means no cache has been built yet. Otherwise the existing cache is
    // reset instead of being built a second time.
    if (MemoryCacheSize == 0)
        InitMemoryCache();
    else
        ResetMemoryCache();
    // Fonts are set up last, after the picture file holding the font sheets has been loaded.
    InitFonts();
}

bool UseSurface(CSurface* (*Factory)(), TWindowHandle Window, int Width, int Height)
{
    // Any current surface and video cache are torn down first, so swapping the factory never
    // leaves the old surface in use.
    ReleaseSurface();
    SurfaceFactories[ENGINE_OPENGL] = Factory;
    CurrentEngine = ENGINE_OPENGL;
    CSurface* Surface = GetSurface();
    Surface->init();
    TDisplayMode Mode{Width, Height, 32, 60};
    // If the mode change fails, the new surface stays current without a video cache; a later
    // ReleaseSurface deletes it.
    if (!Surface->changeMode(Window, WINDOWED_MODE, &Mode, false))
        return false;
    ResetVideoCache();
    return true;
}

void ReleaseSurface()
{
    ExitVideoCache();
    // Any exception from fetching or exiting the surface is swallowed, so that DeleteSurface and
    // the factory reset still run.
    try
    {
        CurrentEngine = ENGINE_OPENGL;
        CSurface* Surface = GetSurface();
        Surface->exit();
    }
    catch (...)
    {
    }
    DeleteSurface();
    // The OpenGL slot gets CreateSurfaceGL back, so code after the test gets the normal surface
    // again.
    SurfaceFactories[ENGINE_OPENGL] = CreateSurfaceGL;
}

CSurface* NewReference()
{
    // This matches UseSurface's default size.
    return new CReferenceSurface(640, 480);
}

void MakeTestWorld()
{
    // Tables left from an earlier call are freed before new ones are made.
    FreeTestWorld();
    // 100: one sprite. 101: 2 x 2 fields of 64 pixels, sprites 2..5.
    // 102: stackable, patterns 4 x 2, sprites 10..17. 103: two phases, two layers
    // (21/22 under 24). 104: liquid container, patterns 4 x 2, sprites 10..17.
    ObjectProperties = new TCheckedVector<TObjectType>(100, 105);
    Define(ObjectProperties->at(100), 1, 1, 32, 1, 1, 1, 1,
           [](int, int, int, int, int, int) -> uint32_t { return 1; });
    // The sprite is 1 + X + 2(Y - 1), so fields (1,1), (2,1), (1,2) and (2,2) get 2, 3, 4 and 5.
    Define(ObjectProperties->at(101), 2, 2, 64, 1, 1, 1, 1,
           [](int X, int Y, int, int, int, int) -> uint32_t
           { return static_cast<uint32_t>(1 + X + 2 * (Y - 1)); });
    // Pattern (PX, PY) gets 10 + (PX - 1) + 4(PY - 1): (1,1) is 10, (4,1) is 13, (3,2) is 16 and
    // (4,2) is 17.
    Define(ObjectProperties->at(102), 1, 1, 32, 1, 4, 2, 1,
           [](int, int, int, int PX, int PY, int) -> uint32_t
           { return static_cast<uint32_t>(10 + (PX - 1) + 4 * (PY - 1)); });
    ObjectProperties->at(102).Flags.set(CUMULATIVE);
    // Layer 1 is 21 in phase 1 and 22 in phase 2. Layer 2 is sprite 24, half transparent, in both
    // phases.
    Define(ObjectProperties->at(103), 1, 1, 32, 2, 1, 1, 2,
           [](int, int, int L, int, int, int Phase) -> uint32_t
           { return L == 1 ? static_cast<uint32_t>(20 + Phase) : 24; });
    Define(ObjectProperties->at(104), 1, 1, 32, 1, 4, 2, 1,
           [](int, int, int, int PX, int PY, int) -> uint32_t
           { return static_cast<uint32_t>(10 + (PX - 1) + 4 * (PY - 1)); });
    ObjectProperties->at(104).Flags.set(LIQUIDCONTAINER);
    // 105: a damaged type without phases.
    Define(ObjectProperties->at(105), 1, 1, 32, 1, 1, 1, 0,
           [](int, int, int, int, int, int) -> uint32_t { return 1; });
    // Outfit 1: grey figure 30 with mask 35, add-on rows 31 and 32 without masks.
    // Outfit 2: only two directions.
    OutfitProperties = new TCheckedVector<TObjectType>(1, 2);
    // Pattern row 1 gives figure 30 and mask 35. Rows 2 and 3 give add-ons 31 and 32 on layer 1,
    // and 0 on layer 2, where they have no mask.
    Define(OutfitProperties->at(1), 1, 1, 32, 2, 4, 3, 1,
           [](int, int, int L, int, int PY, int) -> uint32_t
           { return PY == 1 ? (L == 1 ? 30u : 35u) : (L == 1 ? static_cast<uint32_t>(29 + PY) : 0u); });
    // This outfit has only two pattern columns, and every entry is sprite 1.
    Define(OutfitProperties->at(2), 1, 1, 32, 1, 2, 1, 1,
           [](int, int, int, int, int, int) -> uint32_t { return 1; });
}

void FreeTestWorld()
{
    // The pointers are nulled so that a second call, from MakeTestWorld or a teardown, deletes
    // nothing twice.
    delete ObjectProperties;
    ObjectProperties = nullptr;
    delete OutfitProperties;
    OutfitProperties = nullptr;
}
} // namespace RenderTest
