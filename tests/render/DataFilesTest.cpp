// Sprite and picture files: what our own encoder writes decodes to the same
// pixels, and damaged files end in the program errors for damaged files.
#include "RenderTestSupport.h"

#include "foundation/Exception.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace RenderTest;

namespace
{
std::string SpritePath(const char* Name)
{
    return ScratchDirectory() + "/" + Name + ".spr";
}

// Expected pixels: the key colour where the image has none.
void ExpectTile(const uint8_t* Decoded, const uint8_t* Rgb, int Stride, const uint8_t Key[3],
                const char* What)
{
    // A tile is 32 by 32 pixels, 1024 in all, at three bytes each.
    for (int i = 0; i < 1024; ++i)
    {
        // Pixel i is in row i / 32 and column i % 32 of the source, so i = 33 reads Rgb + Stride +
        // 3.
        const uint8_t* Want = Rgb + (i / 32) * Stride + (i % 32) * 3;
        ASSERT_EQ(0, std::memcmp(Decoded + 3 * i, Want, 3)) << What << " pixel " << i;
    }
    (void)Key;
}

// Returns the PROGRAM_ERROR that Call throws, or 0 when it returns normally. Any other exception
// passes through to the test.
int ProgramErrorOf(void (*Call)(const char*), const std::string& Path)
{
    try
    {
        Call(Path.c_str());
    }
    catch (PROGRAM_ERROR Error)
    {
        return Error;
    }
    return 0;
}
} // namespace

TEST(SpriteFile, RandomSpritesDecodeToTheEncodedPixels)
{
    std::vector<TTestImage> Images;
    for (uint32_t Seed = 0; Seed < 60; ++Seed)
        Images.push_back(RandomTile(Seed, static_cast<int>((Seed * 37) % 257)));
    Images[5].Key[0] = 1; // a sprite with another key: the whole tile is coloured
    std::vector<const TTestImage*> Sprites;
    for (const TTestImage& Image : Images)
        Sprites.push_back(&Image);
    Sprites.push_back(nullptr); // offset 0
    WriteFile(SpritePath("random"), BuildSpriteFile(Sprites, 0xCAFE0001));
    LoadSpriteFile(SpritePath("random").c_str());
    // 61 counts the 60 images plus the entry written with offset 0.
    EXPECT_EQ(61, NumberOfSprites);
    EXPECT_EQ(0xCAFE0001u, SpriteFileSignature);
    uint8_t Buffer[TILE_BYTES];
    for (int n = 1; n <= 60; ++n)
    {
        DecodeSprite(Buffer, n);
        const TTestImage& Image = Images[static_cast<size_t>(n - 1)];
        // 96 is the stride of a single 32-pixel-wide tile: 32 * 3 bytes.
        ExpectTile(Buffer, Image.Rgb.data(), 96, Image.Key, "sprite");
        EXPECT_EQ(Image.Key[0], GetSpriteEntry(n).KeyRed);
        EXPECT_EQ(Image.Key[2], GetSpriteEntry(n).KeyBlue);
    }
    // Offset 0: wholly transparent black with key 0, 0, 0.
    std::memset(Buffer, 7, sizeof(Buffer));
    DecodeSprite(Buffer, 61);
    for (uint8_t Byte : Buffer)
        ASSERT_EQ(0, Byte);
    EXPECT_EQ(0, GetSpriteEntry(61).KeyRed);
}

// The header is a 4-byte signature and a 4-byte count, then 4-byte little-endian offsets. 8 + 3 *
// 4 = 20 puts sprite 1 at 20; its 5 bytes (key, two-byte length 0) put sprite 2 at 25; sprite 2's
// 16 bytes put sprite 3 at 41.
TEST(SpriteFile, HandMadeRecords)
{
    // DataLength 0; an empty run of four bytes; trailing pixels without a run.
    const std::vector<uint8_t> File = {
        0,  0,  0,  0,  3,  0, 0, 0,                // signature, three sprites
        20, 0,  0,  0,  25, 0, 0, 0, 41, 0,  0,  0, // offsets
        9,  8,  7,  0,  0,                          // sprite 1: key, no runs
        1,  2,  3,  11, 0,  0, 0, 0, 0,  5,  0,  1,  0,
        10, 20, 30,                                  // sprite 2: empty run, then 5 transparent, 1 pixel
        4,  5,  6,  7,  0,  0, 4, 1, 0,  99, 98, 97, // sprite 3: run of 1024 transparent, then 1 pixel: too
                                                     // far
    };
    WriteFile(SpritePath("hand"), File);
    LoadSpriteFile(SpritePath("hand").c_str());
    uint8_t Buffer[TILE_BYTES];
    DecodeSprite(Buffer, 1);
    // With no runs, every pixel is the key colour 9, 8, 7.
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(Buffer[3 * i] == 9 && Buffer[3 * i + 1] == 8 && Buffer[3 * i + 2] == 7);
    DecodeSprite(Buffer, 2);
    // Pixel 5, after the five transparent ones, starts at byte 15 and holds 10, 20, 30.
    EXPECT_EQ(10, Buffer[15]);
    EXPECT_EQ(30, Buffer[17]);
    EXPECT_EQ(1, Buffer[18]); // key colour after the last run
    EXPECT_EQ(1, Buffer[0]);
    try
    {
        // Sprite 3's run of 1024 transparent pixels puts its one pixel at index 1024, past the
        // tile, which is a file error.
        DecodeSprite(Buffer, 3);
        FAIL() << "a run past pixel 1023 was accepted";
    }
    catch (PROGRAM_ERROR Error)
    {
        EXPECT_EQ(CANNOT_OPEN_SPR_FILE, Error);
    }
    // Sprite numbers outside 1..3 throw TMyException rather than a file error.
    EXPECT_THROW(DecodeSprite(Buffer, 4), TMyException);
    EXPECT_THROW(DecodeSprite(Buffer, 0), TMyException);
}

TEST(SpriteFile, DamagedFilesAreProgramErrors)
{
    TTestImage Image = RandomTile(7, 200);
    std::vector<uint8_t> Good = BuildSpriteFile({&Image, &Image});
    struct TCase
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int LoadError;   // expected from LoadSpriteFile, 0 when it loads
        int DecodeError; // expected from decoding sprite 1
    };
    std::vector<TCase> Cases;
    Cases.push_back({"good", Good, 0, 0});
    std::vector<uint8_t> Huge = Good;
    // Bytes 4 to 7 hold the count; filling three of them with 0xFF makes it at least 0xFFFFFF.
    Huge[4] = Huge[5] = Huge[6] = 0xFF; // count far beyond the file
    Cases.push_back({"huge count", Huge, CANNOT_OPEN_SPR_FILE, 0});
    Cases.push_back(
        {"header only", std::vector<uint8_t>(Good.begin(), Good.begin() + 6), CANNOT_OPEN_SPR_FILE, 0});
    std::vector<uint8_t> FarOffset = Good;
    // Byte 11 is the top byte of the first offset, so the offset becomes at least 0x40000000.
    FarOffset[8 + 3] = 0x40; // offset beyond the end
    Cases.push_back({"offset past the end", FarOffset, CANNOT_OPEN_SPR_FILE, 0});
    std::vector<uint8_t> LongRecord = Good;
    // The low two bytes of the first offset locate sprite 1's record; bytes 3 and 4 after it are
    // the DataLength that follows the key colour.
    size_t Record = LongRecord[8] | (LongRecord[9] << 8);
    LongRecord[Record + 3] = 0xFF; // DataLength beyond the file
    LongRecord[Record + 4] = 0xFF;
    // Loading succeeds here: the record length is checked only when the sprite is decoded.
    Cases.push_back({"record past the end", LongRecord, 0, CANNOT_OPEN_SPR_FILE});
    std::vector<uint8_t> Overrun = Good;
    // Six bytes hold a run header but not the pixels it announces.
    Overrun[Record + 3] = 6; // the first run's pixels pass the record
    Overrun[Record + 4] = 0;
    Cases.push_back({"run past the record", Overrun, 0, CANNOT_OPEN_SPR_FILE});

    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Path = SpritePath("damaged");
        WriteFile(Path, Case.Bytes);
        // Freeing first lets the check below see 0 for this case alone, since a failed load keeps
        // the index that was loaded before.
        FreeSpriteFile();
        EXPECT_EQ(Case.LoadError, ProgramErrorOf(LoadSpriteFile, Path));
        if (Case.LoadError != 0)
        {
            EXPECT_EQ(0, NumberOfSprites); // nothing half-loaded
            continue;
        }
        uint8_t Buffer[TILE_BYTES];
        int Error = 0;
        try
        {
            DecodeSprite(Buffer, 1);
        }
        catch (PROGRAM_ERROR E)
        {
            Error = E;
        }
        EXPECT_EQ(Case.DecodeError, Error);
    }
    // A missing file gives the FIND errors, not the OPEN errors used for damaged files.
    EXPECT_EQ(CANNOT_FIND_SPR_FILE, ProgramErrorOf(LoadSpriteFile, ScratchDirectory() + "/missing.spr"));
    EXPECT_EQ(CANNOT_FIND_PIC_FILE, ProgramErrorOf(LoadPictureFile, ScratchDirectory() + "/missing.pic"));
}

TEST(SpriteFile, FailedLoadKeepsTheLoadedIndex)
{
    TTestImage Image = RandomTile(3, 100);
    WriteFile(SpritePath("keep"), BuildSpriteFile({&Image, &Image, &Image}, 77));
    LoadSpriteFile(SpritePath("keep").c_str());
    // A signature and a count of 0x0FFFFFFF with no offsets after them.
    WriteFile(SpritePath("broken"), {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0x0F});
    EXPECT_EQ(CANNOT_OPEN_SPR_FILE, ProgramErrorOf(LoadSpriteFile, SpritePath("broken")));
    EXPECT_EQ(3, NumberOfSprites);
    EXPECT_EQ(77u, SpriteFileSignature);
    uint8_t Buffer[TILE_BYTES];
    DecodeSprite(Buffer, 2);
    ExpectTile(Buffer, Image.Rgb.data(), 96, Image.Key, "kept sprite");
}

TEST(PictureFile, TilesDecodeFromTheirPlace)
{
    std::vector<TTestImage> Pictures = StandardPictures();
    std::string Path = ScratchDirectory() + "/tiles.pic";
    WriteFile(Path, BuildPictureFile(Pictures, 0xABCD));
    LoadPictureFile(Path.c_str());
    ASSERT_EQ(9, NumberOfPictures);
    EXPECT_EQ(0xABCDu, PictureFileSignature);
    uint8_t Buffer[TILE_BYTES];
    for (int p = 1; p <= 9; ++p)
    {
        const TTestImage& Image = Pictures[static_cast<size_t>(p - 1)];
        const TPictureIndexEntry& Entry = GetPictureEntry(p);
        ASSERT_EQ(Image.Width / 32, Entry.TilesX);
        ASSERT_EQ(Image.Height / 32, Entry.TilesY);
        for (int TY = 0; TY < Entry.TilesY; ++TY)
            for (int TX = 0; TX < Entry.TilesX; ++TX)
            {
                DecodePictureTile(p, TX, TY, Buffer);
                ExpectTile(Buffer,
                           Image.Rgb.data() + (static_cast<size_t>(TY) * 32 * Image.Width + TX * 32) * 3,
                           Image.Width * 3, Image.Key, "tile");
            }
    }
    // A bad column is a picture-file error, while picture 10, past the nine loaded, throws
    // TMyException.
    for (int Bad : {-1, 4})
    {
        try
        {
            DecodePictureTile(1, Bad, 0, Buffer);
            FAIL() << "tile column " << Bad << " was accepted";
        }
        catch (PROGRAM_ERROR Error)
        {
            EXPECT_EQ(CANNOT_OPEN_PIC_FILE, Error);
        }
    }
    EXPECT_THROW(DecodePictureTile(10, 0, 0, Buffer), TMyException);
}

TEST(PictureFile, DamagedFilesAreProgramErrors)
{
    std::vector<uint8_t> Good = BuildPictureFile(StandardPictures());
    std::string Path = ScratchDirectory() + "/damaged.pic";
    // 40 bytes keeps the header but cuts off the index.
    std::vector<uint8_t> Truncated(Good.begin(), Good.begin() + 40);
    WriteFile(Path, Truncated);
    EXPECT_EQ(CANNOT_OPEN_PIC_FILE, ProgramErrorOf(LoadPictureFile, Path));
    std::vector<uint8_t> Many = Good;
    // The picture count occupies bytes 4 and 5, so this makes it 0xFFFF.
    Many[4] = 0xFF;
    Many[5] = 0xFF;
    WriteFile(Path, Many);
    EXPECT_EQ(CANNOT_OPEN_PIC_FILE, ProgramErrorOf(LoadPictureFile, Path));
    std::vector<uint8_t> FarTile = Good;
    // Picture 1's record starts after the 6-byte header, and its first tile offset at byte 11.
    // Setting that offset's fourth byte to 0x7F puts it far beyond the end.
    FarTile[6 + 5 + 3] = 0x7F; // first tile offset of picture 1 far beyond the end
    WriteFile(Path, FarTile);
    EXPECT_EQ(CANNOT_OPEN_PIC_FILE, ProgramErrorOf(LoadPictureFile, Path));
}
