/*
 * Reads a small mark-up language and lays the text out as child components. update deletes the old
 * children, then walks Text one item at a time: a stretch of plain text ending at a recognised
 * tag, a line feed or a wrapping point becomes a text rectangle, and each tag either changes the
 * layout state (colour, font, indent, pen) or places a skin or tutorial picture at the pen. Lines
 * wrap at the component's width unless the width is automatic, and automatic sides finally take
 * the extent of the children. RunBuffer is reused by every item.
 */
#include "gui/FormatTextRectangle.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "gui/Displays.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "gui/TutorialImageLayout.h"
#include "render/Graphics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
// Keywords in the order they are tried; the first whose beginning the name
// spells wins.
const char* const SWITCH_NAMES[] = {"b", "n", "h"};
// Because the first keyword matching the name's leading characters wins, "<b=2>" is read as br,
// not blue.
const char* const VALUE_NAMES[] = {"font", "hspace", "indent", "br",   "color",
                                   "skin", "red",    "green",  "blue", "tutorialhintimage"};

constexpr TRGBColor BOLD_COLOR{255, 128, 128};
constexpr TRGBColor NORMAL_COLOR{224, 224, 224};
constexpr TRGBColor HIGHLIGHT_COLOR{224, 224, 0};
constexpr int MAX_COLOR_COMPONENT = 255;
constexpr int MAX_HSPACE = 200;
constexpr int MAX_INDENT = 200;
constexpr int MAX_BR = 50;

// Compares only the name's Length characters against each keyword; the index of the first match or
// -1, which makes the callers reject the tag.
template <size_t Count> int MatchName(const char* Name, int Length, const char* const (&Keywords)[Count])
{
    for (size_t i = 0; i < Count; ++i)
    {
        if (CompareTextNoCase(Name, Keywords[i], Length) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Keeps a colour component within 0..255.
int ColorComponent(int Value)
{
    return std::clamp(Value, 0, MAX_COLOR_COMPONENT);
}

// The pen and the style of the text that follows.
struct TLayoutState
{
    // Indent is the x at which each new line starts and the least x at which the pen is kept.
    int Font = FONT_BIG;
    TRGBColor Color = NORMAL_COLOR;
    int Indent = 0;
    int PenX = 0;
    int PenY = 0;
};
} // namespace

int TFormatToken::parse(const char* Text)
{
    TokenType = 0;
    TokenData = 0;
    if (Text == nullptr || Text[0] != '<')
        return 0;
    // The letters make the name, and the character after them decides the kind: ">" ends a switch,
    // "=" starts a value, and anything else, including the end of the text, leaves the "<" to be
    // shown as text.
    int i = 1;
    while (IsLetter(static_cast<unsigned char>(Text[i])))
        ++i;
    const char* Name = Text + 1;
    int NameLength = i - 1;
    if (Text[i] == '>')
    {
        int Match = MatchName(Name, NameLength, SWITCH_NAMES);
        if (Match < 0)
            return 0;
        // Relies on the switch types following SWITCH_NAMES' order: index 1, "n", gives
        // FORMAT_NORMAL.
        TokenType = FORMAT_BOLD + Match;
        return i + 1;
    }
    if (Text[i] != '=')
        return 0;
    int Match = MatchName(Name, NameLength, VALUE_NAMES);
    if (Match < 0)
        return 0;
    int Number = 0;
    // Digits saturate at FORMAT_NUMBER_LIMIT, so "<br=99999999>" gives 1000000 instead of
    // overflowing; "<br=>" has no digits and gives 0.
    for (++i; IsDigit(Text[i]); ++i)
        Number = std::min(Number * 10 + (Text[i] - '0'), FORMAT_NUMBER_LIMIT);
    if (Text[i] != '>')
        return 0;
    // Same order rule as the switches: the last keyword, index 9, gives FORMAT_TUTORIALHINTIMAGE
    // (19).
    TokenType = FORMAT_FONT + Match;
    TokenData = Number;
    return i + 1;
}

CGUIFormatTextRectangle::CGUIFormatTextRectangle(const char* _Text)
{
    CGUIFormatTextRectangle::setText(_Text, false);
}

void CGUIFormatTextRectangle::setText(const char* _Text, bool Update)
{
    ASSERT(_Text!=NULL);
    Text = _Text;
    RunBuffer.clear();
    RunBuffer.reserve(Text.size() + 1);
    if (Update)
        update();
}

void CGUIFormatTextRectangle::setSize(int _Width, int _Height)
{
    // A side of 0 or less is automatic; it is stored as 0 until update measures the text.
    AutoWidth = _Width <= 0;
    AutoHeight = _Height <= 0;
    CGUIComponent::setSize(std::max(_Width, 0), std::max(_Height, 0));
    update();
}

void CGUIFormatTextRectangle::update()
{
    // The layout is rebuilt from nothing, so every earlier child goes first.
    while (getFirstChild() != nullptr)
        deleteChild(getFirstChild());

    TLayoutState State;
    const bool Wrap = !AutoWidth;
    const int64_t WrapWidth = getWidth();
    const char* Source = Text.c_str();
    const size_t Length = Text.size();
    size_t Position = 0;
    for (;;)
    {
        // The next item: a run of text up to a tag, a line feed, a line break
        // or the end, or one tag.
        size_t RunLength = 0;
        // Index in the run of its last white space, -1 when none.
        int64_t LastBlank = -1;
        size_t Consumed = 0;
        bool LineBreak = false;
        bool AtEnd = false;
        int TagLength = 0;
        TFormatToken Token;
        RunBuffer.clear();
        for (;;)
        {
            size_t At = Position + RunLength;
            if (At >= Length)
            {
                AtEnd = true;
                break;
            }
            char c = Source[At];
            if (c == '<')
            {
                // A recognised tag ends the current run. It becomes its own item only when the run
                // is still empty; otherwise the run is placed first and the tag is read again on
                // the next pass. A "<" that is no tag falls through and is kept as text.
                int Tag = Token.parse(Source + At);
                if (Tag > 0)
                {
                    if (RunLength == 0)
                        TagLength = Tag;
                    break;
                }
            }
            // The line feed is skipped through Consumed and is never drawn.
            if (c == '\n')
            {
                LineBreak = true;
                Consumed = 1;
                break;
            }
            if (IsSpace(static_cast<unsigned char>(c)))
                LastBlank = static_cast<int64_t>(RunLength);
            RunBuffer.push_back(c);
            // The whole run is measured with the new character added, starting from the pen,
            // against the component's width.
            if (Wrap &&
                State.PenX + GetTextWidth(RunBuffer.c_str(), State.Font, WHOLE_TEXT, false) > WrapWidth)
            {
                // At the start of a line a break would not make room, so the
                // character stays: every line takes at least one.
                bool LineStart = RunLength == 0 && State.PenX <= State.Indent;
                if (!LineStart)
                {
                    RunBuffer.pop_back();
                    LineBreak = true;
                    // Break at the last blank and drop it; without one the
                    // character that did not fit starts the next line.
                    if (LastBlank >= 0)
                    {
                        // Example: the run "ab cd" overflows at "d", the blank was at 2, the run
                        // is cut to "ab", and Consumed skips the blank, so the next line starts at
                        // "c".
                        RunLength = static_cast<size_t>(LastBlank);
                        RunBuffer.resize(RunLength);
                        Consumed = 1;
                    }
                    break;
                }
            }
            ++RunLength;
        }

        // Place the item at the pen.
        CGUIComponent* Child = nullptr;
        if (TagLength > 0)
        {
            int N = Token.TokenData;
            switch (Token.TokenType)
            {
            case FORMAT_BOLD:
                State.Color = BOLD_COLOR;
                break;
            case FORMAT_NORMAL:
                State.Color = NORMAL_COLOR;
                break;
            case FORMAT_HIGHLIGHT:
                State.Color = HIGHLIGHT_COLOR;
                break;
            case FORMAT_FONT:
                // Only the client's four fonts can measure and print.
                if (In(N, FONT_NORMAL, FONT_DEFAULT))
                    State.Font = N;
                break;
            case FORMAT_HSPACE:
                // Moves the pen right by 1 to 200 pixels without drawing anything; other values
                // are ignored.
                if (In(N, 1, MAX_HSPACE))
                    State.PenX += N;
                break;
            case FORMAT_INDENT:
                if (In(N, 0, MAX_INDENT))
                    State.Indent = N;
                break;
            case FORMAT_BR:
                // Moves the pen down by 1 to 50 pixels while keeping its x.
                if (In(N, 1, MAX_BR))
                    State.PenY += N;
                break;
            case FORMAT_COLOR:
            {
                // TRGBColor's own constructor splits the single number, and each component is then
                // clamped to 0..255.
                TRGBColor Cube(N);
                State.Color = {ColorComponent(Cube.Red), ColorComponent(Cube.Green),
                               ColorComponent(Cube.Blue)};
                break;
            }
            case FORMAT_SKIN:
                // An index outside the skin table drops the tag, so no picture is placed.
                if (In(N, 0, NumberOfSkins - 1))
                    Child = new CGUISkinDisplay(N);
                break;
            case FORMAT_RED:
                State.Color.Red = ColorComponent(N);
                break;
            case FORMAT_GREEN:
                State.Color.Green = ColorComponent(N);
                break;
            case FORMAT_BLUE:
                State.Color.Blue = ColorComponent(N);
                break;
            case FORMAT_TUTORIALHINTIMAGE:
                if (In(N, 0, TUTORIALHINTIMAGE_BEYONDLAST - 1))
                    Child = new CGUITutorialHintImageDisplay(N);
                break;
            default:
                // parse only yields the types handled above, so this is reached only if the
                // keyword tables and TFormatTokenType stop matching.
                throw TMyException(__FILE__, __LINE__, "unknown token type", "TokenType", Token.TokenType, "",
                                   0, "");
            }
            // A tag item moves on by the tag's length; the pen moves only if the tag itself moved
            // it or placed a picture.
            Position += static_cast<size_t>(TagLength);
        }
        else
        {
            TTextStyle Style{State.Font, State.Color.Red, State.Color.Green, State.Color.Blue, LEFT_ALIGN};
            Child = new CGUITextRectangle(Style, RunBuffer.c_str());
            // Moves past the run and, for a line feed or a break at a blank, past that one
            // character as well.
            Position += RunLength + Consumed;
        }
        int Advance = 0;
        if (Child != nullptr)
        {
            addChild(Child);
            Child->setOffset(State.PenX, State.PenY);
            // The next item starts right after this child, at the child's own width.
            Advance = Child->getWidth();
        }

        if (LineBreak)
        {
            // A line is as tall as the current font, whatever the pictures on it.
            State.PenY += GetLineHeight(State.Font);
            State.PenX = State.Indent;
        }
        else
            State.PenX = std::max(State.PenX + Advance, State.Indent);
        // The last item is placed before the loop ends, so text with no final line feed still
        // appears.
        if (AtEnd)
            break;
    }

    // An automatic side becomes the extent of the text.
    if (AutoWidth || AutoHeight)
    {
        int Right = 0;
        int Bottom = 0;
        for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
        {
            // The extent is the furthest right and bottom edge of any child, measured from the
            // origin, so a leading indent or br counts towards it.
            Right = std::max(Right, Child->getOffsetX() + Child->getWidth());
            Bottom = std::max(Bottom, Child->getOffsetY() + Child->getHeight());
        }
        CGUIComponent::setSize(AutoWidth ? Right : getWidth(), AutoHeight ? Bottom : getHeight());
    }
    clipChildren(false);
}
