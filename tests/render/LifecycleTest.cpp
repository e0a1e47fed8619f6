// Start-up, reload and shut-down of the graphics data: a reload takes the new
// file only when it is good, and everything is measured and decoded anew.
#include "GraphicsFixture.h"

#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace RenderTest;

namespace
{
// Each test runs with ProgramDirectory pointed at a scratch directory holding freshly written
// Nemra.spr and Nemra.pic. The previous directory is restored afterwards.
class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::strcpy(SavedDirectory, ProgramDirectory);
        Directory = ScratchDirectory() + "/program";
        std::filesystem::create_directories(Directory);
        std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Directory.c_str());
        // The sprites are kept in the fixture so that a test can change them and rewrite the file.
        Sprites = TestSprites();
        writeSprites(Sprites);
        WriteFile(Directory + "/Nemra.pic", BuildPictureFile(StandardPictures()));
    }
    void TearDown() override
    {
        // TearDown runs after every test, including ones that already called ExitGraphics. It
        // releases the surface before ExitGraphics.
        ReleaseSurface();
        ExitGraphics();
        std::strcpy(ProgramDirectory, SavedDirectory);
    }
    void writeSprites(const std::vector<TTestImage>& Images)
    {
        std::vector<const TTestImage*> Pointers;
        for (const TTestImage& S : Images)
            Pointers.push_back(&S);
        WriteFile(Directory + "/Nemra.spr", BuildSpriteFile(Pointers, 1));
    }
    // Returns the PROGRAM_ERROR that Call throws, as an int, or 0 if Call returns normally.
    // Exceptions of other types pass through to the test.
    int errorOf(void (*Call)())
    {
        try
        {
            Call();
        }
        catch (PROGRAM_ERROR Error)
        {
            return Error;
        }
        return 0;
    }

    char SavedDirectory[PATH_LENGTH] = {};
    std::string Directory;
    std::vector<TTestImage> Sprites;
};
} // namespace

TEST_F(LifecycleTest, StartReloadAndStop)
{
    InitGraphics();
    ASSERT_TRUE(UseSurface(NewReference, nullptr));
    // The program directory holds 40 sprites from TestSprites and the 9 standard pictures.
    EXPECT_EQ(SPRITE_COUNT, NumberOfSprites);
    EXPECT_EQ(9, NumberOfPictures);
    ASSERT_NE(nullptr, Fonts);
    // Decoding sprite 3 reads its key from the file; at this point the key is (255, 0, 255).
    GetCachedSprite(3);
    EXPECT_EQ(255, GetSpriteEntry(3).KeyRed);

    // New sprites with another key: decoded again, the key read anew.
    for (TTestImage& Image : Sprites)
        Image.Key[0] = 254;
    writeSprites(Sprites);
    ReloadSpriteFile();
    // The reload clears the decoded entry, so KeyRed reads 0 until sprite 3 is decoded again.
    EXPECT_EQ(0, GetSpriteEntry(3).KeyRed) << "not decoded yet";
    GetCachedSprite(3);
    EXPECT_EQ(254, GetSpriteEntry(3).KeyRed);

    // New glyph widths: the fonts are measured from the new sheets.
    std::vector<TTestImage> Pictures = StandardPictures();
    // Index 3 is FontSheet(1), whose 8 x 16 cells sit 32 to a row. So glyph 33 starts at x 8, y
    // 16.
    TTestImage& Sheet = Pictures[3];
    // First the whole cell of glyph 33 is cleared to the sheet's key.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            std::copy_n(Sheet.Key, 3,
                        Sheet.Rgb.data() + (static_cast<size_t>(16 + y) * Sheet.Width + 8 * 1 + x) * 3);
    // Then a block 7 columns wide (x 8..14) and 4 rows high is inked.
    for (int y = 16; y < 20; ++y)
        for (int x = 8; x < 15; ++x)
            std::fill_n(Sheet.Rgb.data() + (static_cast<size_t>(y) * Sheet.Width + x) * 3, 3, 200);
    WriteFile(Directory + "/Nemra.pic", BuildPictureFile(Pictures));
    const uint32_t Generation = GetPictureFileGeneration();
    ReloadPictureFile();
    // Fonts[0] is font 1, the sheet changed above.
    EXPECT_EQ(7, Fonts[0].Width[33]) << "glyph 33 ('A') drawn seven columns wide";
    EXPECT_NE(Generation, GetPictureFileGeneration()) << "what was drawn from the old pictures is told apart";

    ExitGraphics();
    EXPECT_EQ(nullptr, Fonts);
    EXPECT_EQ(0, NumberOfSprites);
    EXPECT_EQ(0, NumberOfPictures);
    EXPECT_EQ(0, VideoCacheSize);
}

TEST_F(LifecycleTest, FailedReloadKeepsWhatWasLoaded)
{
    InitGraphics();
    ASSERT_TRUE(UseSurface(NewReference, nullptr));
    int WidthBefore = Fonts[0].Width[33];
    GetCachedSprite(3);

    WriteFile(Directory + "/Nemra.spr", {1, 2, 3});
    EXPECT_EQ(CANNOT_OPEN_SPR_FILE, errorOf(ReloadSpriteFile));
    // The failed reload leaves the old index and sprite count in place.
    EXPECT_EQ(SPRITE_COUNT, NumberOfSprites);
    EXPECT_NO_THROW(GetCachedSprite(3)) << "cached images stay usable";
    // The index describes a file that is gone: decoding fails as for a damaged file.
    try
    {
        // Sprite 40 has not been decoded yet, so decoding it reads the three-byte file.
        GetCachedSprite(SPRITE_COUNT);
    }
    catch (PROGRAM_ERROR Error)
    {
        EXPECT_EQ(CANNOT_OPEN_SPR_FILE, Error);
    }

    // A picture file without the font sheets: the old pictures and fonts stay.
    std::vector<TTestImage> Pictures = StandardPictures();
    // Keeping only pictures 0..2 drops all four font sheets, which sit at indices 3, 5, 6 and 8.
    Pictures.resize(3);
    WriteFile(Directory + "/Nemra.pic", BuildPictureFile(Pictures));
    EXPECT_EQ(CANNOT_OPEN_PIC_FILE, errorOf(ReloadPictureFile));
    EXPECT_EQ(9, NumberOfPictures);
    EXPECT_EQ(WidthBefore, Fonts[0].Width[33]);
    EXPECT_GT(GetTextWidth("still measured", FONT_NORMAL, WHOLE_TEXT, false), 0);

    std::filesystem::remove(Directory + "/Nemra.pic");
    const uint32_t Generation = GetPictureFileGeneration();
    EXPECT_EQ(CANNOT_FIND_PIC_FILE, errorOf(ReloadPictureFile));
    EXPECT_EQ(9, NumberOfPictures);
    EXPECT_EQ(Generation, GetPictureFileGeneration()) << "nothing was put in place";
}

TEST_F(LifecycleTest, StartWithoutFontPicturesIsAProgramError)
{
    std::vector<TTestImage> Pictures = StandardPictures();
    // Dropping only index 8, the sheet of font 4, is enough for InitGraphics to fail.
    Pictures.resize(8);
    WriteFile(Directory + "/Nemra.pic", BuildPictureFile(Pictures));
    EXPECT_EQ(CANNOT_OPEN_PIC_FILE, errorOf(InitGraphics));
    // With both files bad, the missing sprite file is the error reported.
    std::filesystem::remove(Directory + "/Nemra.spr");
    EXPECT_EQ(CANNOT_FIND_SPR_FILE, errorOf(InitGraphics));
}
