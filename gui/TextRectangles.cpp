#include "gui/TextRectangles.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The largest block a message box shows.
constexpr int WRAPPING_TEXT_MAX_WIDTH = 510;
constexpr int WRAPPING_TEXT_MAX_HEIGHT = 354;

// Where a word too long for its line may go on: after a part of a web address
// or a path, or a hyphen.
bool IsWordBreakMark(char c)
{
    return c == '/' || c == '#' || c == '?' || c == '&' || c == '-';
}
} // namespace

// ---- Text rectangle ----

CGUITextRectangle::CGUITextRectangle(const char* _Text, const TTextStyle& _TextStyle, bool ShortenLines,
                                     int x, int y, int _Width, int _Height)
    : CGUITransparentElement(false), TextStyle(_TextStyle)
{
    ASSERT(_Text!=NULL);
    setOffset(x, y);
    CGUIComponent::setSize(_Width, _Height);
    CGUITextRectangle::setText(_Text, ShortenLines);
}

CGUITextRectangle::CGUITextRectangle(const TTextStyle& _TextStyle, const char* _Text, int x, int y)
    : CGUITransparentElement(false), TextStyle(_TextStyle)
{
    ASSERT(_Text!=NULL);
    CGUITextRectangle::setText(_Text, false);
    int Widest = 0;
    for (int i = 0; i < getLineCount(); ++i)
        Widest = std::max(Widest, GetTextWidth(getLine(i), TextStyle.FontNumber, WHOLE_TEXT, false));
    setOffset(x, y);
    CGUIComponent::setSize(Widest, GetLineHeight(TextStyle.FontNumber) * getLineCount());
}

CGUITextRectangle::CGUITextRectangle(const TTextStyle& _TextStyle, const char* _Text)
    : CGUITextRectangle(_TextStyle, _Text, 0, 0)
{
}

void CGUITextRectangle::setText(const char* _Text, bool ShortenLines)
{
    ASSERT(_Text!=NULL);
    size_t Length = strlen(_Text);
    FullText.assign(_Text, Length);
    Text.assign(Length + 2, 0);
    memcpy(Text.data(), _Text, Length);
    Lines.assign(1, 0);
    Truncated = false;
    for (size_t i = 0; i < Length; ++i)
    {
        if (Text[i] == '\n')
        {
            Text[i] = 0;
            Lines.push_back(static_cast<int>(i + 1));
        }
    }
    if (!ShortenLines)
        return;
    for (int Start : Lines)
    {
        char* Line = Text.data() + Start;
        int Fit = GetTextFitLength(TextStyle.FontNumber, Line, getWidth(), false);
        if (AbbreviateText(Fit, Line))
            Truncated = true;
    }
}

void CGUITextRectangle::draw(int Surface, int x, int y)
{
    int OriginX = 0;
    int OriginY = 0;
    GetTextOrigin(TextStyle, OriginX, OriginY, x, y, getWidth(), getHeight());
    // Several lines start at the top; a single one is centred.
    if (getLineCount() > 1)
        OriginY = y;
    int LineHeight = GetLineHeight(TextStyle.FontNumber);
    for (int i = 0; i < getLineCount(); ++i)
        PrintTextClipped(getLine(i), Surface, OriginX, OriginY + i * LineHeight, TextStyle.FontNumber,
                         TextStyle.R, TextStyle.G, TextStyle.B, TextStyle.Alignment, x, y, getWidth(),
                         getHeight());
}

void CGUITextRectangle::mouseHover(int, int)
{
    if (Truncated)
        SetTooltipText(FullText.c_str());
}

// ---- Wrapping text rectangle ----

CGUIWrappingTextRectangle::CGUIWrappingTextRectangle(const char* Text, const TTextStyle& _TextStyle)
    : TextStyle(_TextStyle)
{
    ASSERT(Text != NULL);
    for (const char* Start = Text; *Start != 0;)
    {
        const char* End = strchr(Start, '\n');
        if (End == nullptr)
        {
            Lines.emplace_back(Start);
            break;
        }
        Lines.emplace_back(Start, End);
        Start = End + 1;
    }
    WrapTextLines(Lines, TextStyle, false, WRAPPING_TEXT_MAX_WIDTH);
    int Widest = 0;
    for (const std::string& Line : Lines)
        Widest = std::max(Widest, GetTextWidth(Line.c_str(), TextStyle.FontNumber, WHOLE_TEXT, false));
    int64_t Height = int64_t{GetLineHeight(TextStyle.FontNumber)} * static_cast<int64_t>(Lines.size());
    CGUIComponent::setSize(std::min(Widest, WRAPPING_TEXT_MAX_WIDTH),
                           static_cast<int>(std::min<int64_t>(Height, WRAPPING_TEXT_MAX_HEIGHT)));
}

void CGUIWrappingTextRectangle::limitHeight(int Height)
{
    const int LineHeight = std::max(1, GetLineHeight(TextStyle.FontNumber));
    if (getHeight() > Height)
        CGUIComponent::setSize(getWidth(), std::max(0, Height) / LineHeight * LineHeight);
}

void CGUIWrappingTextRectangle::draw(int Surface, int x, int y)
{
    int LineHeight = GetLineHeight(TextStyle.FontNumber);
    int OriginX = x + GetAlignmentOffset(TextStyle, getWidth());
    for (size_t i = 0; i < Lines.size() && static_cast<int64_t>(i) * LineHeight < getHeight(); ++i)
        PrintTextClipped(Lines[i].c_str(), Surface, OriginX, y + static_cast<int>(i) * LineHeight,
                         TextStyle.FontNumber, TextStyle.R, TextStyle.G, TextStyle.B, TextStyle.Alignment, x,
                         y, getWidth(), getHeight());
}

// ---- Line breaking ----

void WrapTextLines(std::vector<std::string>& Lines, const TTextStyle& Style, bool Markup, int Width)
{
    std::vector<std::string> Wrapped;
    Wrapped.reserve(Lines.size());
    for (std::string& Line : Lines)
    {
        for (;;)
        {
            int Fit = GetTextFitLength(Style.FontNumber, Line.c_str(), Width - 1, Markup);
            if (Fit < 1 || Fit >= static_cast<int>(Line.size()))
                break;
            // After the last blank that fits; a word wider than the line (a
            // web address, a path) after the last mark that fits where a
            // reader expects such a word to go on, else where it overflows.
            // Every pass takes at least one character.
            int Break = Fit;
            int Mark = 0;
            for (int k = Fit - 1; k >= 1; --k)
            {
                if (IsSpace(static_cast<unsigned char>(Line[k])))
                {
                    Break = k;
                    Mark = 0;
                    break;
                }
                if (Mark == 0 && IsWordBreakMark(Line[k]))
                    Mark = k + 1;
            }
            if (Mark != 0)
                Break = Mark;
            Wrapped.emplace_back(Line, 0, Break);
            size_t Rest = Break;
            while (Rest < Line.size() && IsSpace(static_cast<unsigned char>(Line[Rest])))
                ++Rest;
            Line.erase(0, Rest);
        }
        Wrapped.push_back(std::move(Line));
    }
    Lines = std::move(Wrapped);
}
