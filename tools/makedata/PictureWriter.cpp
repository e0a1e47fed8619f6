// The picture file: the title screen's background and logo, tutorial images,
// a placeholder sheet of GUI skins, the stand-in tile for sprite 0 and the four
// glyph sheets, rasterized from the DejaVu fonts (free licence).
#include "FontRaster.h"
#include "ImageWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const TColour MAGENTA{255, 0, 255};
const char* FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";

struct TSheet
{
    const char* FontFile;
    double PixelSize;
    int CharWidth, CharHeight;
    int Baseline; // row of the baseline inside a cell
    int LeftColumn;
};

// Draws one glyph's coverage into an image at a pen position on the baseline;
// light ink, faint coverage left to the key so the measured widths stay tight.
void DrawGlyph(TImage& Image, const TGlyphBitmap& Glyph, int PenX, int BaselineY, int ClipX, int ClipY,
               int ClipW, int ClipH, TColour Ink, bool Shaded)
{
    for (int y = 0; y < Glyph.Height; ++y)
        for (int x = 0; x < Glyph.Width; ++x)
        {
            int C = Glyph.Coverage[static_cast<size_t>(y) * Glyph.Width + x];
            if (C < 80)
                continue;
            int PX = PenX + x, PY = BaselineY + Glyph.Top + y;
            if (PX < ClipX || PY < ClipY || PX >= ClipX + ClipW || PY >= ClipY + ClipH)
                continue;
            TColour Out = Shaded ? TColour{Ink.R * C / 255, Ink.G * C / 255, Ink.B * C / 255} : Ink;
            Image.set(PX, PY, Out);
        }
}

bool BuildSheet(const TSheet& Sheet, TImage& Image)
{
    TTrueTypeFont Font;
    if (!Font.load(std::string(FONT_DIRECTORY) + Sheet.FontFile))
        return false;
    for (int G = 0; G < 224; ++G)
    {
        int CellX = Sheet.CharWidth * (G % 32), CellY = Sheet.CharHeight * (G / 32);
        int Byte = G + 32;
        if (Byte == 127)
        {
            // The sign of characters that cannot be shown: an open box.
            int W = Sheet.CharWidth - 2, H = Sheet.CharHeight * 3 / 4;
            int Top = CellY + std::max(0, Sheet.Baseline - H);
            for (int x = 0; x < W; ++x)
            {
                Image.set(CellX + 1 + x, Top, TColour{200, 200, 200});
                Image.set(CellX + 1 + x, Top + H - 1, TColour{200, 200, 200});
            }
            for (int y = 0; y < H; ++y)
            {
                Image.set(CellX + 1, Top + y, TColour{200, 200, 200});
                Image.set(CellX + W, Top + y, TColour{200, 200, 200});
            }
            continue;
        }
        if (Byte < 160 && Byte > 127)
            continue;
        TGlyphBitmap Glyph = Font.render(static_cast<uint32_t>(Byte), Sheet.PixelSize);
        if (Glyph.Width == 0)
            continue;
        // The ink starts at the same column in every cell; the font's advance
        // does not matter, the client measures each glyph.
        int PenX = CellX + Sheet.LeftColumn;
        DrawGlyph(Image, Glyph, PenX, CellY + Sheet.Baseline, CellX, CellY, Sheet.CharWidth, Sheet.CharHeight,
                  TColour{255, 255, 255}, true);
    }
    return true;
}

TImage TitleBackground()
{
    TImage Image(512, 384, MAGENTA);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x)
        {
            double Hill = 250 + 30 * std::sin(x / 60.0) + 15 * std::sin(x / 23.0 + 1);
            double Far = 210 + 20 * std::sin(x / 90.0 + 2);
            TColour C;
            if (y > Hill)
                C = TColour{30 + static_cast<int>(Noise(x, y, 1) % 12), 70 + static_cast<int>((y - Hill) / 3),
                            35};
            else if (y > Far)
                C = TColour{50, 60, 90};
            else
                C = TColour{20 + y / 6, 30 + y / 5, 80 + y / 3};
            if (y < 180 && Noise(x, y, 3) % 700 == 0)
                C = TColour{240, 240, 255};
            Image.set(x, y, C);
        }
    // A keep on the hill.
    Image.fillRect(360, 150, 60, 110, TColour{40, 40, 55});
    for (int i = 0; i < 5; ++i)
        Image.fillRect(360 + i * 12, 140, 7, 10, TColour{40, 40, 55});
    Image.fillRect(385, 180, 8, 14, TColour{230, 190, 90});
    Image.fillCircle(90, 70, 22, TColour{235, 235, 210});
    return Image;
}

TImage Logo()
{
    TImage Image(256, 96, MAGENTA);
    TTrueTypeFont Font;
    if (!Font.load(std::string(FONT_DIRECTORY) + "DejaVuSerif-Bold.ttf"))
        return Image;
    int Pen = 16;
    for (char Letter : std::string("Nemra"))
    {
        TGlyphBitmap Glyph = Font.render(static_cast<uint32_t>(Letter), 64);
        for (int d = 0; d < 3; ++d)
            DrawGlyph(Image, Glyph, Pen + d, 72 + d, 0, 0, 256, 96, TColour{60, 30, 10}, false);
        DrawGlyph(Image, Glyph, Pen, 72, 0, 0, 256, 96, TColour{240, 200, 80}, false);
        Pen += Glyph.Width + 2;
    }
    return Image;
}

TImage TutorialImages()
{
    // Three panels side by side: walking, using things, talking.
    TImage Image(480, 96, MAGENTA);
    for (int Panel = 0; Panel < 3; ++Panel)
    {
        int X = Panel * 160;
        Image.fillRect(X + 2, 2, 156, 92, TColour{60, 55, 50});
        Image.fillRect(X + 4, 4, 152, 88, TColour{110, 100, 85});
        Image.fillCircle(X + 50, 40, 8, TColour{210, 190, 160});
        Image.fillRect(X + 42, 48, 16, 22, TColour{90, 70, 150});
        if (Panel == 0)
            for (int i = 0; i < 40; ++i)
                Image.fillRect(X + 70 + i * 2, 58 - (i % 8 < 4 ? 0 : 0), 2, 3, TColour{240, 220, 100});
        else if (Panel == 1)
            Image.fillRect(X + 90, 45, 24, 24, TColour{170, 130, 70});
        else
        {
            Image.fillRect(X + 70, 14, 70, 26, TColour{240, 240, 240});
            Image.fillRect(X + 66, 30, 6, 6, TColour{240, 240, 240});
        }
    }
    return Image;
}

TImage SkinSheet()
{
    // Placeholder until the GUI lays out its skins: bevelled panels and buttons.
    TImage Image(256, 256, MAGENTA);
    for (int Row = 0; Row < 8; ++Row)
        for (int Column = 0; Column < 8; ++Column)
        {
            int X = Column * 32, Y = Row * 32;
            int Base = 70 + Row * 12;
            Image.fillRect(X, Y, 32, 32, TColour{Base, Base - 6, Base - 14});
            Image.fillRect(X, Y, 32, 1, TColour{Base + 50, Base + 45, Base + 35});
            Image.fillRect(X, Y, 1, 32, TColour{Base + 50, Base + 45, Base + 35});
            Image.fillRect(X, Y + 31, 32, 1, TColour{Base - 40, Base - 44, Base - 50});
            Image.fillRect(X + 31, Y, 1, 32, TColour{Base - 40, Base - 44, Base - 50});
        }
    return Image;
}

TImage EmptyFieldTile()
{
    TImage Image(32, 32, MAGENTA);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            Image.set(x, y, ((x / 8 + y / 8) % 2) != 0 ? TColour{24, 24, 24} : TColour{40, 40, 40});
    return Image;
}

int TilesOf(int Pixels)
{
    return (Pixels + 31) / 32;
}
} // namespace

bool WritePictureFile(const std::string& Path)
{
    const TSheet Sheets[4] = {
        {"DejaVuSansMono-Bold.ttf", 11, 8, 16, 11, 1}, // 4: normal
        {"DejaVuSans-Bold.ttf", 13, 16, 16, 12, 1},    // 6: big
        {"DejaVuSansMono.ttf", 8.5, 8, 8, 6, 1},       // 7: small
        {"DejaVuSansMono.ttf", 12, 8, 16, 12, 1},      // 9: default
    };
    std::vector<TImage> Pictures;
    Pictures.push_back(TitleBackground());
    Pictures.push_back(Logo());
    Pictures.push_back(TutorialImages());
    std::vector<TImage> Fonts;
    for (const TSheet& Sheet : Sheets)
    {
        TImage Image(Sheet.CharWidth * 32, Sheet.CharHeight * 7, MAGENTA);
        if (!BuildSheet(Sheet, Image))
            return false;
        Fonts.push_back(Image);
    }
    // Pictures 4..9 in order: font, skins, font, font, sprite 0, font.
    Pictures.push_back(Fonts[0]);
    Pictures.push_back(SkinSheet());
    Pictures.push_back(Fonts[1]);
    Pictures.push_back(Fonts[2]);
    Pictures.push_back(EmptyFieldTile());
    Pictures.push_back(Fonts[3]);

    TByteWriter Out;
    Out.quad(PICTURE_FILE_SIGNATURE);
    Out.word(static_cast<uint32_t>(Pictures.size()));
    size_t Header = Out.size();
    for (const TImage& Image : Pictures)
        Header += 5 + 4 * static_cast<size_t>(TilesOf(Image.Width) * TilesOf(Image.Height));
    std::vector<uint8_t> Records;
    for (const TImage& Image : Pictures)
    {
        int TilesX = TilesOf(Image.Width), TilesY = TilesOf(Image.Height);
        // Tiles are cut from an image padded with the key to whole tiles.
        TImage Padded(TilesX * 32, TilesY * 32, Image.Key);
        for (int y = 0; y < Image.Height; ++y)
            for (int x = 0; x < Image.Width; ++x)
                Padded.set(x, y, Image.get(x, y));
        Out.byte(static_cast<uint32_t>(TilesX));
        Out.byte(static_cast<uint32_t>(TilesY));
        Out.byte(static_cast<uint32_t>(Image.Key.R));
        Out.byte(static_cast<uint32_t>(Image.Key.G));
        Out.byte(static_cast<uint32_t>(Image.Key.B));
        for (int TY = 0; TY < TilesY; ++TY)
            for (int TX = 0; TX < TilesX; ++TX)
            {
                std::vector<uint8_t> Runs = EncodeTile(Padded, TX * 32, TY * 32);
                Out.quad(static_cast<uint32_t>(Header + Records.size()));
                Records.push_back(static_cast<uint8_t>(Runs.size() & 0xFF));
                Records.push_back(static_cast<uint8_t>(Runs.size() >> 8));
                Records.insert(Records.end(), Runs.begin(), Runs.end());
            }
    }
    Out.Bytes.insert(Out.Bytes.end(), Records.begin(), Records.end());
    if (!Out.save(Path))
        return false;
    std::printf("makedata: %s: %zu pictures\n", Path.c_str(), Pictures.size());
    return true;
}
