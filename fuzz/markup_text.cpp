// Lays arbitrary mark-up text out at arbitrary sizes. The first two bytes
// give the width, the next two the height (little endian, signed); the rest
// is the text. Every layout must end, and after it every child lies inside a
// rectangle of fixed size. Plain text rectangles and line breaking get the
// same text and width.
#include "gui/FormatTextRectangle.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "render/Graphics.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Metrics of four fonts without a picture file: glyphs 1 to 9 pixels wide
// with the client's spacings, so some glyphs advance by nothing at all.
void MakeFonts()
{
    const int Spacing[4] = {1, -1, 0, 1};
    const int LineHeight[4] = {12, 15, 10, 14};
    Fonts = new TFont[4];
    NumberOfFonts = 4;
    for (int f = 0; f < 4; ++f)
    {
        TFont& Font = Fonts[f];
        Font.CharWidth = 16;
        Font.CharHeight = 16;
        Font.Spacing = Spacing[f];
        Font.LineHeight = LineHeight[f];
        Font.MaxHeight = LineHeight[f] - 2;
        for (int g = 0; g < NUMBER_OF_GLYPHS; ++g)
        {
            Font.Width[g] = 1 + (g * 7 + f) % 9;
            Font.Height[g] = Font.MaxHeight;
        }
    }
}

int Int16(const uint8_t* Data)
{
    return static_cast<int16_t>(Data[0] | Data[1] << 8);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitSkins();
    MakeFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 4 || Size > 8192)
        return 0;
    int Width = Int16(Data);
    int Height = Int16(Data + 2);
    // The text ends at the first NUL, as every text of the client does.
    std::string Text(reinterpret_cast<const char*>(Data + 4), Size - 4);
    Text.resize(Text.find('\0') == std::string::npos ? Text.size() : Text.find('\0'));

    for (size_t i = 0; i < Text.size(); ++i)
    {
        TFormatToken Token;
        int Length = Token.parse(Text.c_str() + i);
        if (Length < 0 || static_cast<size_t>(Length) > Text.size() - i)
            std::abort();
    }

    CGUIFormatTextRectangle Box(Text.c_str());
    Box.setSize(Width, Height);
    bool Fixed = Width > 0 && Height > 0;
    for (CGUIComponent* Child = Box.getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (Child->getOffsetX() < 0 || Child->getOffsetY() < 0)
            std::abort();
        if (Fixed && (Child->getOffsetX() + Child->getWidth() > Width ||
                      Child->getOffsetY() + Child->getHeight() > Height))
            std::abort();
    }

    // Shortening writes inside each line only (the sanitizer watches).
    int Limit = Width < 0 ? -Width : Width;
    TTextStyle Style{1 + Limit % 4, 224, 224, 224, LEFT_ALIGN};
    CGUITextRectangle Label(Text.c_str(), Style, true, 0, 0, Limit, 14);

    std::vector<std::string> Lines{Text};
    WrapTextLines(Lines, Style, (Limit & 1) != 0, Limit);
    size_t Kept = 0;
    for (const std::string& Line : Lines)
        Kept += Line.size();
    if (Kept > Text.size())
        std::abort();
    return 0;
}
