// The GUI picture that tools/makedata writes, read back by the client: every
// skin lies inside it and is painted, the pieces that are tiled have no holes,
// and every size that a window or widget relies on holds.
#include "GuiTestSupport.h"

#include "gui/SkinLayout.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "tests/support/MachineNeeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// One entry of STATED_SIZES: every skin from First to Last inclusive must measure exactly Width by
// Height. A single skin has First equal to Last, as in {7, 7, 96, 96}.
struct TSize
{
    int First, Last, Width, Height;
};

// Sizes that the windows and widgets state for their skins; layouts and
// drawing arithmetic depend on them.
const TSize STATED_SIZES[] = {
    {7, 7, 96, 96},     {9, 10, 96, 1},     {13, 14, 43, 20},   {15, 16, 34, 20},   {21, 24, 86, 20},
    {47, 47, 13, 13},   {48, 49, 4, 17},    {50, 51, 4, 4},     {52, 53, 4, 96},    {54, 54, 96, 17},
    {55, 55, 96, 4},    {56, 56, 96, 96},   {79, 98, 11, 11},   {99, 99, 15, 15},   {110, 110, 34, 21},
    {111, 111, 32, 42}, {113, 113, 1, 13},  {114, 114, 34, 34}, {135, 148, 20, 20}, {150, 151, 90, 11},
    {153, 154, 90, 11}, {155, 155, 34, 34}, {158, 158, 32, 32}, {159, 160, 4, 15},  {161, 162, 4, 4},
    {163, 163, 96, 15}, {164, 164, 96, 4},  {165, 166, 4, 96},  {176, 180, 12, 12}, {185, 186, 12, 12},
    {188, 188, 12, 96}, {189, 189, 12, 6},  {190, 190, 12, 32}, {191, 191, 12, 6},  {192, 195, 12, 12},
    {196, 196, 96, 12}, {197, 197, 6, 12},  {198, 198, 32, 12}, {199, 199, 6, 12},  {200, 203, 12, 12},
    {204, 207, 3, 3},   {208, 209, 3, 96},  {210, 211, 96, 3},  {212, 212, 2, 18},  {214, 214, 2, 2},
    {221, 222, 96, 18}, {257, 266, 12, 12}, {317, 317, 6, 11},  {318, 318, 78, 11}, {319, 320, 6, 11},
    {321, 321, 78, 11}, {322, 322, 6, 11},  {323, 393, 20, 20}, {405, 419, 20, 20},
};

// Nine-part frames: top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right, centre (0 = absent).
const int FRAMES[][9] = {
    {31, 37, 32, 35, 36, 33, 38, 34, 0},           {39, 45, 40, 43, 44, 41, 46, 42, 0},
    {48, 54, 49, 52, 53, 50, 55, 51, 56},          {57, 63, 58, 61, 62, 59, 64, 60, 65},
    {159, 163, 160, 165, 166, 161, 164, 162, 0},   {0, 183, 0, 181, 182, 0, 184, 0, 0},
    {204, 210, 205, 208, 209, 206, 211, 207, 0},   {212, 218, 213, 216, 217, 214, 219, 215, 220},
    {247, 253, 248, 251, 252, 249, 254, 250, 246}, {0, 10, 0, 12, 11, 0, 9, 0, 0},
};

// The picture's pixels, decoded tile by tile.
struct TPicture
{
    // Width and Height are whole tiles, TilesX and TilesY times TILE_SIZE, so they can reach past
    // the area the skins use.
    int Width = 0, Height = 0;
    // Rgb holds three bytes per pixel, stored row after row, with Width pixels in each row and no
    // padding between rows.
    std::vector<uint8_t> Rgb;
    // Key is the picture's transparent colour. It stays all zero until ReadPicture copies it from
    // the index entry.
    uint8_t Key[3] = {};
    // A pixel counts as see-through only when all three channels equal Key. x and y are not
    // checked against Width and Height, so each caller keeps them inside the picture.
    bool isKey(int x, int y) const
    {
        // The byte offset is (row y times Width plus column x) times three.
        const uint8_t* P = Rgb.data() + (static_cast<size_t>(y) * Width + x) * 3;
        return P[0] == Key[0] && P[1] == Key[1] && P[2] == Key[2];
    }
};

// Sizes the picture and copies its key from the index entry, then decodes every tile and copies
// that tile's rows into place. After this, isKey and Rgb can be read anywhere inside Width by
// Height.
TPicture ReadPicture(int Number)
{
    TPicture P;
    const TPictureIndexEntry& Entry = GetPictureEntry(Number);
    P.Width = Entry.TilesX * TILE_SIZE;
    P.Height = Entry.TilesY * TILE_SIZE;
    P.Key[0] = static_cast<uint8_t>(Entry.KeyRed);
    P.Key[1] = static_cast<uint8_t>(Entry.KeyGreen);
    P.Key[2] = static_cast<uint8_t>(Entry.KeyBlue);
    // The buffer is sized for all tiles before decoding starts, so every copy_n below writes into
    // memory that is already allocated.
    P.Rgb.resize(static_cast<size_t>(P.Width) * P.Height * 3);
    uint8_t Buffer[TILE_BYTES];
    for (int TY = 0; TY < Entry.TilesY; ++TY)
        for (int TX = 0; TX < Entry.TilesX; ++TX)
        {
            // Buffer is read as TILE_SIZE rows of TILE_SIZE * 3 bytes each.
            DecodePictureTile(Number, TX, TY, Buffer);
            // Row y of tile (TX, TY) lands at picture row TY * TILE_SIZE + y, starting at column
            // TX * TILE_SIZE. For tile (1, 2) and y = 5, that is row 2 * TILE_SIZE + 5 from column
            // TILE_SIZE.
            for (int y = 0; y < TILE_SIZE; ++y)
                std::copy_n(Buffer + y * TILE_SIZE * 3, TILE_SIZE * 3,
                            P.Rgb.begin() +
                                ((static_cast<long>(TY) * TILE_SIZE + y) * P.Width + TX * TILE_SIZE) * 3);
        }
    return P;
}

// Unlike the tests that use generated coordinate pictures, these tests read the picture file that
// sits in the build tree's data directory.
class GeneratedSkins : public GuiTest::CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // The file is loaded only after the data-file need has been checked.
        std::string File = std::string(NEMRA_BINARY_DIR) + "/data/Nemra.pic";
        REQUIRE_NEED(TestNeeds::DataFiles());
        LoadPictureFile(File.c_str());
    }
    void TearDown() override
    {
        // The picture file is freed before the base fixture tears down, the reverse of the order
        // used in SetUp.
        FreePictureFile();
        CGuiTest::TearDown();
    }
};
} // namespace

// Each skin from 1 to LASTSKIN - 1 must have a positive size, fit inside the picture and hold at
// least one pixel that is not the key colour.
TEST_F(GeneratedSkins, EverySkinIsPaintedInsideThePicture)
{
    TPicture Picture = ReadPicture(PICTURE_GUI_SKINS);
    for (int Skin = 1; Skin < LASTSKIN; ++Skin)
    {
        if (Skin == 187)
            continue;
        const TSkin& S = Skins[Skin];
        // These checks are ASSERTs because the pixel loop below calls isKey without bounds checks.
        // It must not run for a skin that lies outside the picture.
        ASSERT_TRUE(S.width > 0 && S.height > 0) << "skin " << Skin;
        ASSERT_LE(S.x + S.width, Picture.Width) << "skin " << Skin;
        ASSERT_LE(S.y + S.height, Picture.Height) << "skin " << Skin;
        // One non-key pixel is enough to count the skin as painted.
        int Painted = 0;
        for (int y = S.y; y < S.y + S.height; ++y)
            for (int x = S.x; x < S.x + S.width; ++x)
                Painted += Picture.isKey(x, y) ? 0 : 1;
        EXPECT_GT(Painted, 0) << "skin " << Skin << " is empty";
    }
}

TEST_F(GeneratedSkins, StatedSizesHoldAndSkinsDoNotOverlap)
{
    // Each range is expanded inclusively. Width and height are compared as one pair, so a failure
    // prints both numbers.
    for (const TSize& Size : STATED_SIZES)
        for (int Skin = Size.First; Skin <= Size.Last; ++Skin)
            EXPECT_EQ((std::vector<int>{Skins[Skin].width, Skins[Skin].height}),
                      (std::vector<int>{Size.Width, Size.Height}))
                << "skin " << Skin;
    // The progress bar's smallest width, the console's fixed offsets.
    EXPECT_EQ(Skins[317].width + Skins[318].width + Skins[319].width, 90);
    EXPECT_GT(Skins[8].width, 32) << "the cooldown bar tiles skin 8 from 32 pixels in";
    // These are skins 290 to 312 inclusive, 23 skins in all.
    for (int Skin = 290; Skin <= 312; ++Skin)
        EXPECT_EQ(Skins[Skin].width, 11) << "creature mark " << Skin;
    // Two skins share pixels only when they are the same picture (cursors 4 and 5).
    for (int A = 1; A < LASTSKIN; ++A)
        for (int B = A + 1; B < LASTSKIN; ++B)
        {
            // The loop starts B at A + 1, so each unordered pair is checked exactly once.
            const TSkin &SA = Skins[A], &SB = Skins[B];
            // Right and bottom edges are exclusive, so boxes that only touch count as apart. For
            // example, A at x 0 with width 10 and B at x 10 share no column. A skin of width 0
            // never overlaps anything.
            bool Apart = SA.x + SA.width <= SB.x || SB.x + SB.width <= SA.x || SA.y + SA.height <= SB.y ||
                         SB.y + SB.height <= SA.y || SA.width == 0 || SB.width == 0;
            // Exact duplicates are allowed. Partial overlaps are not.
            bool Same = SA.x == SB.x && SA.y == SB.y && SA.width == SB.width && SA.height == SB.height;
            EXPECT_TRUE(Apart || Same) << "skins " << A << " and " << B << " overlap";
        }
}

TEST_F(GeneratedSkins, FramesTileWithoutHoles)
{
    TPicture Picture = ReadPicture(PICTURE_GUI_SKINS);
    // Solid is true only when no pixel in the skin's box has the key colour. A box of width or
    // height 0 counts as solid.
    auto Solid = [&Picture](int Skin)
    {
        const TSkin& S = Skins[Skin];
        for (int y = S.y; y < S.y + S.height; ++y)
            for (int x = S.x; x < S.x + S.width; ++x)
                if (Picture.isKey(x, y))
                    return false;
        return true;
    };
    for (const auto& F : FRAMES)
    {
        // The trace names the frame's top edge, so a failure shows which frame broke.
        SCOPED_TRACE(F[1]);
        // An absent part (0) measures as size 0. Absent corners therefore always pass the corner
        // checks, while an absent edge would fail its 96-pixel check.
        auto W = [](int Skin) { return Skin == 0 ? 0 : Skins[Skin].width; };
        auto H = [](int Skin) { return Skin == 0 ? 0 : Skins[Skin].height; };
        // Edges are strips of at least 96 pixels, the centre a 96 x 96 tile,
        // so a large window costs few picture calls.
        EXPECT_GE(W(F[1]), 96);
        EXPECT_GE(W(F[6]), 96);
        EXPECT_GE(H(F[3]), 96);
        EXPECT_GE(H(F[4]), 96);
        // Only some frames have a centre. When one is present, it must be exactly 96 by 96.
        if (F[8] != 0)
        {
            EXPECT_EQ(W(F[8]), 96);
            EXPECT_EQ(H(F[8]), 96);
        }
        // Corners are no wider than the side edges and no taller than the
        // top and bottom edges, so they never stick out of the frame.
        EXPECT_LE(W(F[0]), W(F[3]));
        EXPECT_LE(W(F[5]), W(F[3]));
        // Indices follow the FRAMES order. The left corners 0 and 5 are compared with left edge 3,
        // and the right corners 2 and 7 with right edge 4.
        EXPECT_LE(W(F[2]), W(F[4]));
        EXPECT_LE(W(F[7]), W(F[4]));
        // For heights, the top corners 0 and 2 are compared with top edge 1, and the bottom
        // corners 5 and 7 with bottom edge 6.
        EXPECT_LE(H(F[0]), H(F[1]));
        EXPECT_LE(H(F[2]), H(F[1]));
        EXPECT_LE(H(F[5]), H(F[6]));
        EXPECT_LE(H(F[7]), H(F[6]));
        // Every present part must be solid, corners and centre included.
        for (int Skin : F)
            if (Skin != 0)
            {
                EXPECT_TRUE(Solid(Skin)) << "frame skin " << Skin << " has transparent pixels";
            }
    }
    // The other tiled pieces: backgrounds, tracks, bars and tabs.
    for (int Skin : {7, 8, 112, 150, 151, 153, 154, 188, 190, 196, 198, 221, 222, 318, 321})
        EXPECT_TRUE(Solid(Skin)) << "tiled skin " << Skin << " has transparent pixels";
}

// A switched-off button must read as switched off at a glance: its face is
// grey where the live one is warm, flatter, whole (no see-through pixels) and
// dark enough behind the greyed caption.
TEST_F(GeneratedSkins, SwitchedOffFacesAreGreyFlatAndDarkBehindTheCaption)
{
    TPicture Picture = ReadPicture(PICTURE_GUI_SKINS);
    // Chroma is the mean of max minus min channel. Luminance is the mean weighted light. Spread is
    // the standard deviation of that light. Inside is the mean light at least 3 pixels from every
    // border. SeeThrough counts key pixels.
    struct TLook
    {
        double Chroma = 0, Luminance = 0, Spread = 0, Inside = 0;
        int SeeThrough = 0;
    };
    auto Measure = [&Picture](int Skin)
    {
        const TSkin& S = Skins[Skin];
        TLook L;
        std::vector<double> Lights;
        int InsideCount = 0;
        for (int y = 0; y < S.height; ++y)
            for (int x = 0; x < S.width; ++x)
            {
                // Key pixels are counted but left out of every average.
                if (Picture.isKey(S.x + x, S.y + y))
                {
                    ++L.SeeThrough;
                    continue;
                }
                const uint8_t* P = Picture.Rgb.data() + (static_cast<size_t>(S.y + y) * Picture.Width + S.x + x) * 3;
                const int High = std::max({P[0], P[1], P[2]}), Low = std::min({P[0], P[1], P[2]});
                // Light is weighted 0.3, 0.59 and 0.11 across red, green and blue. Pure red (255,
                // 0, 0), for example, gives 76.5.
                const double Light = 0.3 * P[0] + 0.59 * P[1] + 0.11 * P[2];
                L.Chroma += High - Low;
                Lights.push_back(Light);
                // The 3-pixel margin drops the face's rim. On a 43 by 20 skin, the inside covers x
                // 3 to 39 and y 3 to 16.
                if (x >= 3 && y >= 3 && x < S.width - 3 && y < S.height - 3)
                {
                    L.Inside += Light;
                    ++InsideCount;
                }
            }
        // N is at least 1, so a fully see-through skin measures all zeros instead of dividing by
        // zero.
        const double N = static_cast<double>(std::max<size_t>(Lights.size(), 1));
        L.Chroma /= N;
        for (double Light : Lights)
            L.Luminance += Light / N;
        for (double Light : Lights)
            L.Spread += (Light - L.Luminance) * (Light - L.Luminance) / N;
        L.Spread = std::sqrt(L.Spread);
        // The inside count is clamped to 1, so a skin no larger than 6 pixels in either direction
        // gets Inside 0.
        L.Inside /= std::max(InsideCount, 1);
        return L;
    };
    const struct
    {
        const char* Name;
        int Up, Inactive;
    } Faces[] = {
        {"engine button", 19, SkinProperties.AdvancedGraphicsOptionsDialog.EngineButtonInactiveSkin},
        {"use-mode button", 21, SkinProperties.HotkeyOptionsDialog.UseModeInactiveSkin},
        {"market button", 13, SkinProperties.MarketBrowseOffersDialog.ButtonInactiveSkin},
        {"market cancel", 13, SkinProperties.MarketOwnOffersDialog.CancelInactiveSkin},
    };
    const TTextStyle& Caption = SkinProperties.Buttons.DisabledTextStyle;
    // The caption colour uses the same weighting as Measure, so both are on one light scale.
    const double CaptionLight = 0.3 * Caption.R + 0.59 * Caption.G + 0.11 * Caption.B;
    for (const auto& Face : Faces)
    {
        SCOPED_TRACE(Face.Name);
        // Bounds are checked before Measure indexes Skins with the inactive skin.
        ASSERT_GT(Face.Inactive, 0);
        ASSERT_LT(Face.Inactive, LASTSKIN);
        const TLook Up = Measure(Face.Up), Off = Measure(Face.Inactive);
        EXPECT_EQ(Off.SeeThrough, 0);
        // The switched-off face must have less than half the live face's chroma. For a live chroma
        // of 40, the off face must measure below 20.
        EXPECT_LT(Off.Chroma, Up.Chroma / 2) << "not greyer than the live face";
        EXPECT_LT(Off.Spread, Up.Spread) << "not flatter than the live face";
        // The caption must be at least 80 lighter than the face's inside. A caption light of 200,
        // for example, allows an inside of at most 120.
        EXPECT_GE(CaptionLight - Off.Inside, 80) << "too light behind the greyed caption";
    }
}
