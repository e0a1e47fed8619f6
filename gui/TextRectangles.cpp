/*
 * Two text widgets and the line breaker one of them uses. CGUITextRectangle keeps its text in one
 * buffer with each line feed turned into a terminator, so lines are read in place by start offset.
 * Lines may be shortened to the width, and then hovering shows the full text as a tooltip.
 * CGUIWrappingTextRectangle keeps wrapped copies of its lines and sizes itself to them within a
 * fixed maximum. Once they are too tall it adds a scroll bar child whose value is the first line
 * drawn.
 */
#include "gui/TextRectangles.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The largest block a message box shows.
constexpr int WRAPPING_TEXT_MAX_WIDTH = 510;
constexpr int WRAPPING_TEXT_MAX_HEIGHT = 354;
// Between a scrolled text and its bar.
constexpr int SCROLLBAR_GAP = 8;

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
    // The size is set before setText because shortening measures each line against getWidth().
    setOffset(x, y);
    CGUIComponent::setSize(_Width, _Height);
    CGUITextRectangle::setText(_Text, ShortenLines);
}

CGUITextRectangle::CGUITextRectangle(const TTextStyle& _TextStyle, const char* _Text, int x, int y)
    : CGUITransparentElement(false), TextStyle(_TextStyle)
{
    ASSERT(_Text!=NULL);
    // Lines are split unshortened, then measured: 3 lines of line height 12 give a height of 36,
    // at the widest line's width.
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
    // Every byte starts at zero, so the byte at Length ends the last line, and a text ending in a
    // line feed gets an empty last line there. E.g. "ab", line feed, "cd" becomes a, b, 0, c, d,
    // 0, 0 with line starts 0 and 3.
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
    // Each line is cut in place within its own terminated span; any line that AbbreviateText
    // reports as changed marks the whole text truncated.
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

CGUIWrappingTextRectangle::CGUIWrappingTextRectangle(const char* _Text, const TTextStyle& _TextStyle)
    : Text(_Text != nullptr ? _Text : ""), TextStyle(_TextStyle)
{
    ASSERT(_Text != NULL);
    // Wraps at the largest width first; the height is multiplied in 64 bits before it is capped.
    wrap(WRAPPING_TEXT_MAX_WIDTH);
    const int64_t Height = int64_t{GetLineHeight(TextStyle.FontNumber)} * static_cast<int64_t>(Lines.size());
    CGUIComponent::setSize(std::min(widestLine(), WRAPPING_TEXT_MAX_WIDTH),
                           static_cast<int>(std::min<int64_t>(Height, WRAPPING_TEXT_MAX_HEIGHT)));
    limitHeight(WRAPPING_TEXT_MAX_HEIGHT);
}

void CGUIWrappingTextRectangle::wrap(int Width)
{
    Lines.clear();
    // A line feed at the very end yields no empty last line, and an empty text yields no lines:
    // "a", two line feeds, "b" and a final line feed give "a", "" and "b".
    for (const char* Start = Text.c_str(); *Start != 0;)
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
    WrapTextLines(Lines, TextStyle, false, Width);
}

int CGUIWrappingTextRectangle::widestLine() const
{
    int Widest = 0;
    for (const std::string& Line : Lines)
        Widest = std::max(Widest, GetTextWidth(Line.c_str(), TextStyle.FontNumber, WHOLE_TEXT, false));
    return Widest;
}

void CGUIWrappingTextRectangle::limitHeight(int Height)
{
    const int LineHeight = std::max(1, GetLineHeight(TextStyle.FontNumber));
    const int64_t Whole = int64_t{LineHeight} * static_cast<int64_t>(Lines.size());
    // With no bar yet and everything fitting, this only shrinks the box to Height. Once a bar
    // exists it is kept, and its size and range are updated even if the text would now fit.
    if (Whole <= Height && ScrollBar == nullptr)
    {
        if (getHeight() > Height)
            CGUIComponent::setSize(getWidth(), std::max(0, Height));
        return;
    }
    // Height rounded down to whole lines: 354 with line height 16 gives 352, or 22 lines.
    const int Shown = std::max(0, Height) / LineHeight * LineHeight;
    // The first time, the bar is created and the text wrapped again at the narrower width left
    // beside it, so the line count may grow.
    if (ScrollBar == nullptr)
    {
        // The bar takes its width from the text's, which wraps again.
        const int BarWidth = SkinProperties.Scrollbar.Width;
        ScrollBar = new CGUIButtonScrollbar(0, 0, BarWidth, SkinProperties.Scrollbar.ButtonMinimumHeight, 1);
        addChild(ScrollBar);
        wrap(WRAPPING_TEXT_MAX_WIDTH - BarWidth - SCROLLBAR_GAP);
    }
    const int BarWidth = ScrollBar->getWidth();
    const int TextWidth = std::min(widestLine(), WRAPPING_TEXT_MAX_WIDTH - BarWidth - SCROLLBAR_GAP);
    CGUIComponent::setSize(TextWidth + SCROLLBAR_GAP + BarWidth, Shown);
    placeChildSized(ScrollBar, TextWidth + SCROLLBAR_GAP, 0, BarWidth, std::max(Shown, 1));
    CGUIScrollbar* Bar = ScrollBar->getScrollbar();
    const int Visible = getVisibleLines();
    // The value is the first visible line, so it runs from 0 to the hidden count: 30 lines with 22
    // visible give 0 to 8, keeping the current value.
    Bar->setRange(0, std::max(0, static_cast<int>(Lines.size()) - Visible), Bar->getValue(), Visible);
}

int CGUIWrappingTextRectangle::getVisibleLines() const
{
    return getHeight() / std::max(1, GetLineHeight(TextStyle.FontNumber));
}

int CGUIWrappingTextRectangle::getFirstVisibleLine() const
{
    return ScrollBar != nullptr ? ScrollBar->getScrollbar()->getValue() : 0;
}

void CGUIWrappingTextRectangle::draw(int Surface, int x, int y)
{
    CGUIComposite::draw(Surface, x, y);
    const int LineHeight = GetLineHeight(TextStyle.FontNumber);
    const int TextWidth = ScrollBar != nullptr ? ScrollBar->getOffsetX() - SCROLLBAR_GAP : getWidth();
    const int OriginX = x + GetAlignmentOffset(TextStyle, TextWidth);
    const size_t First = static_cast<size_t>(getFirstVisibleLine());
    for (size_t i = First; i < Lines.size() && static_cast<int64_t>(i - First) * LineHeight < getHeight();
         ++i)
        PrintTextClipped(Lines[i].c_str(), Surface, OriginX, y + static_cast<int>(i - First) * LineHeight,
                         TextStyle.FontNumber, TextStyle.R, TextStyle.G, TextStyle.B, TextStyle.Alignment, x,
                         y, TextWidth, getHeight());
}

bool CGUIWrappingTextRectangle::mouseWheel(int x, int y, int Code)
{
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    if (ScrollBar != nullptr && (Code == 1 || Code == 2))
        ScrollBar->getScrollbar()->mouseWheel(0, 0, Code);
    // Always reports the wheel as handled, even without a bar, so it never reaches what lies
    // behind the text; only codes 1 and 2 move the bar.
    return true;
}

void CGUIWrappingTextRectangle::keyPress(int Key)
{
    if (ScrollBar == nullptr)
        return;
    CGUIScrollbar* Bar = ScrollBar->getScrollbar();
    // A page keeps one line of the old view in sight: 22 visible lines scroll by 21, and never by
    // less than 1.
    const int Page = std::max(getVisibleLines() - 1, 1);
    switch (KeyValue(Key))
    {
    case KEY_UP:
        Bar->setValue(Bar->getValue() - 1);
        break;
    case KEY_DOWN:
        Bar->setValue(Bar->getValue() + 1);
        break;
    case KEY_PAGEUP:
        Bar->setValue(Bar->getValue() - Page);
        break;
    case KEY_PAGEDOWN:
        Bar->setValue(Bar->getValue() + Page);
        break;
    case KEY_HOME:
        Bar->setValue(Bar->getMin());
        break;
    case KEY_END:
        Bar->setValue(Bar->getMax());
        break;
    default:
        break;
    }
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
            // A Fit below 1 keeps the rest as one line, since nothing could be taken from it; a
            // Fit at or past the end means the rest fits.
            int Fit = GetTextFitLength(Style.FontNumber, Line.c_str(), Width - 1, Markup);
            if (Fit < 1 || Fit >= static_cast<int>(Line.size()))
                break;
            // After the last blank that fits; a word wider than the line (a
            // web address, a path) after the last mark that fits where a
            // reader expects such a word to go on, else where it overflows.
            // Every pass takes at least one character.
            int Break = Fit;
            int Mark = 0;
            // Stops at 1 so no break leaves an empty first part. A blank anywhere before Fit wins
            // over marks, and Mark keeps the rightmost mark. E.g. with Fit 12, "go to
            // /usr/share/x" breaks at the blank into "go to" and "/usr/share/x"; with Fit 8 there
            // it breaks after the second '/' into "/usr/" and "share/x".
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
            // Blanks after the break, including the one broken at, are dropped so the next line
            // does not start with them.
            while (Rest < Line.size() && IsSpace(static_cast<unsigned char>(Line[Rest])))
                ++Rest;
            Line.erase(0, Rest);
        }
        Wrapped.push_back(std::move(Line));
    }
    Lines = std::move(Wrapped);
}
