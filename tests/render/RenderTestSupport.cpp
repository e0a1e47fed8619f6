/*
 * Makes the test images and encodes them into the sprite and picture file layouts: random and
 * solid 32 x 32 tiles, synthetic font sheets and the nine standard pictures. Both file builders
 * store little-endian numbers. They reserve a zeroed offset table first and patch each entry with
 * Set32 once the data it points to has been appended. Every 32 x 32 tile is run-length coded by
 * EncodeRuns. FontSheet draws glyphs whose sizes come from GlyphWidth and GlyphHeight. Files go to
 * a per-process scratch directory, and previews can be written as PNG.
 */
#include "RenderTestSupport.h"

#include "tools/makedata/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace RenderTest
{
namespace
{
// Writes the low 16 bits of V, low byte first.
void Put16(std::vector<uint8_t>& Out, uint32_t V)
{
    Out.push_back(static_cast<uint8_t>(V & 0xFF));
    Out.push_back(static_cast<uint8_t>((V >> 8) & 0xFF));
}

// Writes the low half first, so 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::vector<uint8_t>& Out, uint32_t V)
{
    Put16(Out, V & 0xFFFF);
    Put16(Out, V >> 16);
}

// Overwrites four bytes at At in the same byte order; At + 3 must already lie inside Out.
void Set32(std::vector<uint8_t>& Out, size_t At, uint32_t V)
{
    for (int i = 0; i < 4; ++i)
        Out[At + static_cast<size_t>(i)] = static_cast<uint8_t>(V >> (8 * i));
}

// These are the glyph cell sizes by font number 1..4; entry 0 is unused.
const int CellWidth[5] = {0, 8, 16, 8, 8};
const int CellHeight[5] = {0, 16, 16, 8, 16};
} // namespace

// Each of the 1024 pixels is coloured when a draw modulo 256 is below Fill. So Fill 0 leaves the
// whole tile as key, and 256 colours every pixel. Coloured channels are 0..249, and the same Seed
// always gives the same tile.
TTestImage RandomTile(uint32_t Seed, int Fill)
{
    std::mt19937 Random(Seed);
    TTestImage Image;
    Image.Rgb.resize(32 * 32 * 3);
    for (int i = 0; i < 1024; ++i)
    {
        bool Coloured = static_cast<int>(Random() % 256) < Fill;
        for (int c = 0; c < 3; ++c)
            Image.Rgb[static_cast<size_t>(3 * i + c)] =
                Coloured ? static_cast<uint8_t>(Random() % 250) : Image.Key[c];
    }
    return Image;
}

TTestImage SolidTile(uint8_t R, uint8_t G, uint8_t B, const uint8_t Key[3])
{
    TTestImage Image;
    // Unlike RandomTile, this takes its key from the caller.
    std::copy_n(Key, 3, Image.Key);
    Image.Rgb.resize(32 * 32 * 3);
    for (int i = 0; i < 1024; ++i)
    {
        Image.Rgb[static_cast<size_t>(3 * i)] = R;
        Image.Rgb[static_cast<size_t>(3 * i + 1)] = G;
        Image.Rgb[static_cast<size_t>(3 * i + 2)] = B;
    }
    return Image;
}

// Codes one 32 x 32 tile, read from Rgb at Stride bytes per row, in row-major order across row
// ends. Each run is a 16-bit count of key pixels, a 16-bit count of the coloured pixels after
// them, then those pixels' RGB bytes. Trailing key pixels produce no run, so an all-key tile
// yields nothing. Sprite 24, coloured on its left half, gives 32 runs of (0 or 16, 16), each with
// 48 colour bytes; the last row's 16 key pixels are dropped.
std::vector<uint8_t> EncodeRuns(const uint8_t* Rgb, int Stride, const uint8_t Key[3])
{
    auto IsKey = [&](int P)
    {
        // Pixel P lies at row P / 32, column P % 32 of the tile.
        const uint8_t* Pixel = Rgb + (P / 32) * Stride + (P % 32) * 3;
        return Pixel[0] == Key[0] && Pixel[1] == Key[1] && Pixel[2] == Key[2];
    };
    std::vector<uint8_t> Runs;
    int P = 0;
    while (true)
    {
        int Start = P;
        while (P < 1024 && IsKey(P))
            ++P;
        if (P == 1024)
            break;
        int Transparent = P - Start;
        int First = P;
        while (P < 1024 && !IsKey(P))
            ++P;
        Put16(Runs, static_cast<uint32_t>(Transparent));
        Put16(Runs, static_cast<uint32_t>(P - First));
        for (int Q = First; Q < P; ++Q)
        {
            const uint8_t* Pixel = Rgb + (Q / 32) * Stride + (Q % 32) * 3;
            Runs.insert(Runs.end(), Pixel, Pixel + 3);
        }
    }
    return Runs;
}

// The file is the signature, the sprite count, and one 32-bit absolute file offset per sprite.
// Then each sprite has its three key bytes, the 16-bit byte length of its runs, and the runs. A
// null entry keeps offset 0 and gets no data.
std::vector<uint8_t> BuildSpriteFile(const std::vector<const TTestImage*>& Sprites, uint32_t Signature)
{
    std::vector<uint8_t> Out;
    Put32(Out, Signature);
    Put32(Out, static_cast<uint32_t>(Sprites.size()));
    size_t Table = Out.size();
    Out.resize(Out.size() + 4 * Sprites.size(), 0);
    for (size_t i = 0; i < Sprites.size(); ++i)
    {
        if (Sprites[i] == nullptr)
            continue;
        Set32(Out, Table + 4 * i, static_cast<uint32_t>(Out.size()));
        const TTestImage& S = *Sprites[i];
        Out.insert(Out.end(), S.Key, S.Key + 3);
        // This reads 1024 pixels at 96 bytes, one 32-pixel RGB row, per row.
        std::vector<uint8_t> Runs = EncodeRuns(S.Rgb.data(), 96, S.Key);
        Put16(Out, static_cast<uint32_t>(Runs.size()));
        Out.insert(Out.end(), Runs.begin(), Runs.end());
    }
    return Out;
}

// The file is the signature, a 16-bit picture count, then for each picture its tile counts across
// and down (one byte each), its key and a zeroed offset table. The tiles follow only after all the
// headers; each is a 16-bit length and its runs. Width and Height are divided by 32, so any
// remainder is left out.
std::vector<uint8_t> BuildPictureFile(const std::vector<TTestImage>& Pictures, uint32_t Signature)
{
    std::vector<uint8_t> Out;
    Put32(Out, Signature);
    Put16(Out, static_cast<uint32_t>(Pictures.size()));
    std::vector<size_t> TableAt;
    for (const TTestImage& P : Pictures)
    {
        Out.push_back(static_cast<uint8_t>(P.Width / 32));
        Out.push_back(static_cast<uint8_t>(P.Height / 32));
        Out.insert(Out.end(), P.Key, P.Key + 3);
        TableAt.push_back(Out.size());
        Out.resize(Out.size() + 4 * static_cast<size_t>(P.Width / 32) * static_cast<size_t>(P.Height / 32),
                   0);
    }
    for (size_t p = 0; p < Pictures.size(); ++p)
    {
        const TTestImage& P = Pictures[p];
        int TilesX = P.Width / 32;
        for (int TY = 0; TY < P.Height / 32; ++TY)
            for (int TX = 0; TX < TilesX; ++TX)
            {
                // Tile (TX, TY) goes to table slot TX + TY * TilesX. For Plain(4, 3), tile (1, 2)
                // takes slot 9 and is read from pixel row 64, column 32.
                Set32(Out, TableAt[p] + 4 * static_cast<size_t>(TX + TY * TilesX),
                      static_cast<uint32_t>(Out.size()));
                std::vector<uint8_t> Runs =
                    EncodeRuns(P.Rgb.data() + (static_cast<size_t>(TY) * 32 * P.Width + TX * 32) * 3,
                               P.Width * 3, P.Key);
                Put16(Out, static_cast<uint32_t>(Runs.size()));
                Out.insert(Out.end(), Runs.begin(), Runs.end());
            }
    }
    return Out;
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

std::string ScratchDirectory()
{
    // The path is NEMRA_BINARY_DIR/test-render/<process id>. It is built on the first call and
    // cached, so separate test processes never share a directory.
    static std::string Directory;
    if (Directory.empty())
    {
        Directory = std::string(NEMRA_BINARY_DIR) + "/test-render/" + std::to_string(getpid());
        std::filesystem::create_directories(Directory);
    }
    return Directory;
}

bool WritePng(const std::string& Path, int Width, int Height, const std::vector<uint8_t>& Rgba)
{
    // Empty encoder output counts as failure, and nothing is written.
    const std::vector<uint8_t> Png = EncodePng(Width, Height, Rgba, TPngPacking::QUICKEST);
    if (Png.empty())
        return false;
    WriteFile(Path, Png);
    return true;
}

// The width falls in 2..CW. For example, font 1, glyph 33 gives 2 + (231 + 1) % 7 = 3.
int GlyphWidth(int FontNumber, int Glyph)
{
    return 2 + (Glyph * 7 + FontNumber) % (CellWidth[FontNumber] - 1);
}

int GlyphHeight(int FontNumber, int Glyph)
{
    // The height likewise falls in 2..CH; font 3, with 8-high cells, ranges 2..8.
    return 2 + (Glyph * 5 + FontNumber) % (CellHeight[FontNumber] - 1);
}

// Cells sit 32 to a row, and the 224 glyphs fill 7 rows. The height is rounded up to whole
// 32-pixel tiles, so font 1 (8 x 16 cells) gives a 256 x 128 sheet and font 3 (8 x 8) gives 256 x
// 64.
TTestImage FontSheet(int FontNumber)
{
    int CW = CellWidth[FontNumber], CH = CellHeight[FontNumber];
    TTestImage Image;
    Image.Width = CW * 32;
    Image.Height = ((CH * 7 + 31) / 32) * 32;
    Image.Rgb.resize(static_cast<size_t>(Image.Width) * Image.Height * 3);
    // The whole sheet starts as key, so only inked pixels are opaque.
    for (size_t i = 0; i < Image.Rgb.size(); i += 3)
        std::copy_n(Image.Key, 3, Image.Rgb.begin() + static_cast<long>(i));
    for (int G = 0; G < 224; ++G)
    {
        int X0 = CW * (G % 32), Y0 = CH * (G / 32);
        int W = GlyphWidth(FontNumber, G), H = GlyphHeight(FontNumber, G);
        // A diagonal-free L: the last column and the last row carry ink.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (x == W - 1 || y == H - 1 || (x + y) % 3 == 0)
                {
                    uint8_t* P = Image.Rgb.data() + (static_cast<size_t>(Y0 + y) * Image.Width + X0 + x) * 3;
                    P[0] = P[1] = P[2] = static_cast<uint8_t>(160 + (x * 13 + y * 7) % 96);
                }
    }
    return Image;
}

std::vector<TTestImage> StandardPictures()
{
    std::vector<TTestImage> Pictures;
    // Gradients with holes of (255, 0, 255) in diagonal bands of 5 x 7 blocks. Red is at most 254
    // outside the holes, so no other pixel takes the hole colour.
    auto Plain = [](int TilesX, int TilesY, uint32_t Seed)
    {
        TTestImage Image;
        Image.Width = 32 * TilesX;
        Image.Height = 32 * TilesY;
        std::mt19937 Random(Seed);
        Image.Rgb.resize(static_cast<size_t>(Image.Width) * Image.Height * 3);
        for (int y = 0; y < Image.Height; ++y)
            for (int x = 0; x < Image.Width; ++x)
            {
                uint8_t* P = Image.Rgb.data() + (static_cast<size_t>(y) * Image.Width + x) * 3;
                bool Hole = ((x / 5) + (y / 7)) % 6 == 0;
                P[0] = Hole ? 255 : static_cast<uint8_t>((x * 255) / Image.Width);
                P[1] = Hole ? 0 : static_cast<uint8_t>((y * 255) / Image.Height);
                P[2] = Hole ? 255 : static_cast<uint8_t>(Random() % 200);
            }
        return Image;
    };
    // Font sheets 1..4 sit at indices 3, 5, 6 and 8, between plain pictures of 4 x 3, 3 x 2, 3 x
    // 1, 2 x 2 and 1 x 1 tiles.
    Pictures.push_back(Plain(4, 3, 1));
    Pictures.push_back(Plain(3, 2, 2));
    Pictures.push_back(Plain(3, 1, 3));
    Pictures.push_back(FontSheet(1));
    Pictures.push_back(Plain(2, 2, 5));
    Pictures.push_back(FontSheet(2));
    Pictures.push_back(FontSheet(3));
    Pictures.push_back(Plain(1, 1, 8));
    Pictures.push_back(FontSheet(4));
    return Pictures;
}
} // namespace RenderTest
