/*
 * Provides the shared fixtures for GUI tests. CGuiTest resets the GUI's global state: clock,
 * clipboard, input, cursor, tooltip, shortcuts and lens help. CGuiDrawingTest also writes a sprite
 * file and a picture file once per build tree and process, loads them, sets up fonts and the
 * memory cache, and draws onto a reference surface. Each generated picture colours its pixels with
 * their own coordinates, so skinPointAt can trace a screen pixel back through PicturePoint to the
 * skin and point it was drawn from. The font sheets are instead grids of solid white glyph blocks.
 */
#include "GuiTestSupport.h"

#include "../render/GraphicsFixture.h"

#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/SkinLayout.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

using namespace RenderTest;

namespace GuiTest
{
namespace
{
// Cell sizes per font, indexed 1 to 4. Index 0 is unused.
constexpr int CELL_WIDTH[5] = {0, 8, 16, 8, 8};
constexpr int CELL_HEIGHT[5] = {0, 16, 16, 8, 16};

// Picture numbers of the font sheets in the client's font definitions.
constexpr int FONT_PICTURE[5] = {0, 4, 6, 7, 9};

// Both sides are rounded up to a multiple of 32: 576 stays 576, while 70 becomes 96. Every pixel,
// including the padding, takes its colour from PicturePixel.
TTestImage CoordinatePicture(int Picture, int Width, int Height)
{
    TTestImage Image;
    Image.Width = (Width + 31) / 32 * 32;
    Image.Height = (Height + 31) / 32 * 32;
    Image.Rgb.resize(static_cast<size_t>(Image.Width) * Image.Height * 3);
    for (int y = 0; y < Image.Height; ++y)
        for (int x = 0; x < Image.Width; ++x)
        {
            TPixel P = PicturePixel(Picture, x, y);
            uint8_t* Out = Image.Rgb.data() + (static_cast<size_t>(y) * Image.Width + x) * 3;
            Out[0] = static_cast<uint8_t>(P.R);
            Out[1] = static_cast<uint8_t>(P.G);
            Out[2] = static_cast<uint8_t>(P.B);
        }
    return Image;
}

// The sheet has 32 cells per row and 7 rows, 224 glyphs in all. For font 1 the height is 16 * 7 =
// 112, rounded up to 128.
TTestImage BlockFontSheet(int Font)
{
    TTestImage Image;
    Image.Width = CELL_WIDTH[Font] * 32;
    Image.Height = (CELL_HEIGHT[Font] * 7 + 31) / 32 * 32;
    Image.Rgb.resize(static_cast<size_t>(Image.Width) * Image.Height * 3);
    // Every pixel starts as the key colour, so only the glyph blocks are opaque.
    for (size_t i = 0; i < Image.Rgb.size(); i += 3)
        std::copy_n(Image.Key, 3, Image.Rgb.begin() + static_cast<long>(i));
    for (int Glyph = 0; Glyph < 224; ++Glyph)
    {
        // Each glyph is a solid white GLYPH_WIDTH by GLYPH_HEIGHT block at the top-left of its
        // cell. Glyph 33 of font 1, for example, starts at (8, 16).
        int X0 = CELL_WIDTH[Font] * (Glyph % 32);
        int Y0 = CELL_HEIGHT[Font] * (Glyph / 32);
        for (int y = 0; y < GLYPH_HEIGHT[Font]; ++y)
            for (int x = 0; x < GLYPH_WIDTH[Font]; ++x)
                std::fill_n(Image.Rgb.begin() + static_cast<long>(((Y0 + y) * Image.Width + X0 + x) * 3), 3,
                            uint8_t{255});
    }
    return Image;
}

// The width is the largest right edge (x + width) among the layout entries. SkinPictureHeight does
// the same with bottom edges.
int SkinPictureWidth()
{
    int Width = 0;
    for (const TSkinLayoutEntry& E : SKIN_LAYOUT)
        Width = std::max(Width, E.x + E.width);
    return Width;
}

int SkinPictureHeight()
{
    int Height = 0;
    for (const TSkinLayoutEntry& E : SKIN_LAYOUT)
        Height = std::max(Height, E.y + E.height);
    return Height;
}

// A name that changes with everything the files are made from, so that a
// changed skin layout never meets files made for the old one.
std::string TestFileStem()
{
    constexpr int FORMAT = 1;
    // These are the FNV-1a 32-bit offset basis and prime, applied to one whole int per step rather
    // than per byte.
    uint32_t Hash = 2166136261u;
    auto Mix = [&Hash](int Value)
    {
        Hash = (Hash ^ static_cast<uint32_t>(Value)) * 16777619u;
    };
    // FORMAT is mixed in first, so changing it changes every file name.
    Mix(FORMAT);
    for (const TSkinLayoutEntry& E : SKIN_LAYOUT)
    {
        Mix(E.Skin);
        Mix(E.x);
        Mix(E.y);
        Mix(E.width);
        Mix(E.height);
    }
    return "gui-" + std::to_string(Hash);
}

// Written once per build tree and shared by the test processes: each writes
// under a name of its own and renames, so a reader never sees half a file.
void WriteShared(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    // An existing file is taken as complete, because files only appear under their final name
    // through the rename.
    if (std::filesystem::exists(Path))
        return;
    // The random suffix keeps test processes that write at the same time from sharing a temporary
    // file.
    std::string Temporary = Path + "." + std::to_string(std::random_device{}());
    WriteFile(Temporary, Bytes);
    std::filesystem::rename(Temporary, Path);
}

std::string WriteTestFiles()
{
    // Stem is cached for the whole process, so the files are checked and written at most once per
    // process.
    static std::string Stem;
    if (!Stem.empty())
        return Stem;
    std::string Directory = std::string(NEMRA_BINARY_DIR) + "/test-gui";
    std::filesystem::create_directories(Directory);
    Stem = Directory + "/" + TestFileStem();
    // Both files must exist. If only one does, both are built again, and WriteShared then skips
    // the one already present.
    if (std::filesystem::exists(Stem + ".spr") && std::filesystem::exists(Stem + ".pic"))
        return Stem;
    std::vector<TTestImage> Pictures;
    for (int P = 1; P <= 9; ++P)
    {
        // These are the FONT_PICTURE entries. The search turns the picture number into its font
        // index, so picture 6 gives font 2.
        if (P == 4 || P == 6 || P == 7 || P == 9)
        {
            int Font = static_cast<int>(std::find(FONT_PICTURE, FONT_PICTURE + 5, P) - FONT_PICTURE);
            Pictures.push_back(BlockFontSheet(Font));
        }
        else if (P == PICTURE_GUI_SKINS)
            Pictures.push_back(CoordinatePicture(P, SkinPictureWidth(), SkinPictureHeight()));
        else if (P == 1 || P == 3)
            Pictures.push_back(CoordinatePicture(P, 576, 448));
        else
            Pictures.push_back(CoordinatePicture(P, 64, 32));
    }
    std::vector<TTestImage> Sprites = TestSprites();
    // The pointers refer into Sprites, which stays alive until BuildSpriteFile has returned.
    std::vector<const TTestImage*> Pointers;
    for (const TTestImage& S : Sprites)
        Pointers.push_back(&S);
    WriteShared(Stem + ".spr", BuildSpriteFile(Pointers));
    WriteShared(Stem + ".pic", BuildPictureFile(Pictures));
    return Stem;
}
} // namespace

// Red and green carry the low 8 bits of x and y. Blue carries 16 * Picture plus the bits above
// them. For picture 2, x 300 and y 10, the pixel is (44, 10, 33).
TPixel PicturePixel(int Picture, int x, int y)
{
    // Blue never reaches 255, so no pixel is the key colour.
    return TPixel{x & 255, y & 255, 16 * Picture + (x >> 8) % 4 + 4 * ((y >> 8) % 4)};
}

bool PicturePoint(int Picture, const TPixel& Pixel, int& x, int& y)
{
    // Continuing that example, blue 33 minus 32 gives High 1, so x = 256 + 44 = 300 and y = 0 + 10
    // = 10. A blue value outside this picture's band of 16 rejects the pixel.
    int High = Pixel.B - 16 * Picture;
    if (!In(High, 0, 15))
        return false;
    x = (High % 4) * 256 + Pixel.R;
    y = (High / 4) * 256 + Pixel.G;
    return true;
}

// The check passes only when Action throws a TMyException whose text contains Text. No throw at
// all records a failure.
void ExpectFailure(const std::function<void()>& Action, const char* Text)
{
    try
    {
        Action();
        ADD_FAILURE() << "no exception, expected " << Text;
    }
    catch (const TMyException& E)
    {
        EXPECT_NE(E.text().find(Text), std::string::npos) << E.text();
    }
}

void ExpectOwnInactiveFace(const CGUIButton* Button)
{
    // The ASSERT returns before the null button is dereferenced.
    ASSERT_NE(Button, nullptr);
    const int Up = Button->ButtonUp;
    const int Inactive = Button->InactiveSkin;
    EXPECT_NE(Inactive, 0) << "up skin " << Up << " has no inactive skin";
    EXPECT_NE(Inactive, Up);
    EXPECT_EQ(Skins[Inactive].width, Skins[Up].width) << "inactive skin " << Inactive;
    EXPECT_EQ(Skins[Inactive].height, Skins[Up].height) << "inactive skin " << Inactive;
}

// The GUI clock is held at 0 and the tick counter cleared, so time-dependent drawing repeats the
// same way in every test.
void CGuiTest::SetUp()
{
    InitSkins();
    InitSkinProperties();
    HoldGUIClock(0);
    TickCounter = 0;
    UseMemoryClipboard(true);
    ActionState = ACTIONSTATE_NONE;
    MouseX = 0;
    MouseY = 0;
    CursorKind = CURSOR_ARROW;
    SetTooltipText(nullptr);
    ShortcutCount = 0;
    LensHelpID = 0;
    LensHelpChanged = false;
    LensHelpX = LensHelpY = LensHelpWidth = LensHelpHeight = 0;
}

// TearDown undoes the clock hold and the memory clipboard that SetUp turned on.
void CGuiTest::TearDown()
{
    SetTooltipText(nullptr);
    UseMemoryClipboard(false);
    ReleaseGUIClock();
    TickCounter = 0;
    ShortcutCount = 0;
}

void CGuiDrawingTest::SetUp()
{
    CGuiTest::SetUp();
    std::string Stem = WriteTestFiles();
    LoadSpriteFile((Stem + ".spr").c_str());
    LoadPictureFile((Stem + ".pic").c_str());
    // MemoryCacheSize stays nonzero after the first initialisation, so later tests only reset the
    // cache.
    if (MemoryCacheSize == 0)
        InitMemoryCache();
    else
        ResetMemoryCache();
    InitFonts();
    // Antialiasing is saved and turned off for the test, then restored in TearDown.
    SavedAntialiasing = Antialiasing;
    Antialiasing = false;
    ASSERT_TRUE(UseSurface(NewReference, nullptr));
    Surface = dynamic_cast<CReferenceSurface*>(GetSurface());
    ASSERT_NE(Surface, nullptr);
    // The screen starts cleared to black with full alpha.
    Surface->clear(SCREEN_SURFACE, 0, 0, 0, 255);
}

void CGuiDrawingTest::TearDown()
{
    Antialiasing = SavedAntialiasing;
    ReleaseSurface();
    Surface = nullptr;
    CGuiTest::TearDown();
}

TPixel CGuiDrawingTest::pixel(int x, int y) const
{
    // The screen surface stores 4 bytes per pixel, with storageWidth pixels per row. Only the
    // first three bytes are returned.
    const uint8_t* P =
        Surface->pixels(SCREEN_SURFACE) + (static_cast<size_t>(y) * Surface->storageWidth(SCREEN_SURFACE) + x) * 4;
    return TPixel{P[0], P[1], P[2]};
}

// If the screen pixel decodes to picture point (104, 25) and the skin sits at (100, 20), the
// result is skin point (4, 5). This is true only when that point lies inside the skin.
bool CGuiDrawingTest::skinPointAt(int x, int y, int Skin, int& SkinX, int& SkinY) const
{
    int PictureX = 0;
    int PictureY = 0;
    if (!PicturePoint(PICTURE_GUI_SKINS, pixel(x, y), PictureX, PictureY))
        return false;
    const TSkin& S = Skins[Skin];
    SkinX = PictureX - S.x;
    SkinY = PictureY - S.y;
    return In(SkinX, 0, S.width - 1) && In(SkinY, 0, S.height - 1);
}

bool CGuiDrawingTest::writeScreen(const std::string& Path) const
{
    // The PNG always covers the fixed 640 by 480 screen area.
    return WritePng(Path, 640, 480, Surface->readSurface(SCREEN_SURFACE));
}
} // namespace GuiTest
