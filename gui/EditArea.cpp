/*
 * Builds a multi-line field on top of CGUIEdit. update works out the text area, wraps the text
 * into LineStart and sets the range of the child scroll bar, whose value is the first visible
 * line. draw, positionAt and the caret keys all read LineStart, so update has to run after every
 * change to the text or the size. keyPress calls it at the end and then scrolls so the caret's
 * line is in view. A read-only area only copies, selects all and scrolls.
 */
#include "gui/EditArea.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstring>

namespace
{
// Letters, digits and the apostrophe hold a word together; a line breaks
// after any other character.
bool IsWordCharacter(unsigned char Character)
{
    return IsLetter(Character) || (Character >= '0' && Character <= '9') || Character == '\'';
}
} // namespace

// ---- CGUIEditArea ----

CGUIEditArea::CGUIEditArea(int _MaxLength, bool _ReadOnly) : CGUIEdit(_MaxLength, _ReadOnly)
{
    // Pastes keep their line feeds; with this flag set, GetClipboardText turns them into blanks,
    // as the single-line field needs.
    SingleLinePaste = false;
    ScrollBar = new CGUIButtonScrollbar(0, 0, SkinProperties.Scrollbar.Width,
                                        SkinProperties.Scrollbar.ButtonMinimumHeight, 1);
    addChild(ScrollBar);
}

int CGUIEditArea::getMinimumWidth()
{
    // The area is never smaller than its scroll bar needs.
    return ScrollBar->getMinimumWidth();
}

int CGUIEditArea::getMinimumHeight()
{
    return ScrollBar->getMinimumHeight();
}

int CGUIEditArea::getFirstVisibleLine() const
{
    return ScrollBar->getScrollbar()->getValue();
}

void CGUIEditArea::setFirstVisibleLine(int Line)
{
    ScrollBar->getScrollbar()->setValue(Line);
}

void CGUIEditArea::setActive(bool Flag)
{
    // For a read-only area this is always false, which hides the caret and clears the selection.
    CGUIEdit::setActive(ReadOnly ? false : Flag);
}

void CGUIEditArea::setTextScrolled(const char* _Text, bool KeepPosition)
{
    ASSERT(_Text!=NULL);
    setText(_Text);
    clearSelection();
    // update wraps the new text first, so the scroll bar's maximum is current before it is read.
    update();
    if (!KeepPosition)
        setFirstVisibleLine(ScrollBar->getScrollbar()->getMax());
}

void CGUIEditArea::breakLines()
{
    int Font = TextStyle.FontNumber;
    int TextLength = getTextLength();
    const char* Chars = Text.data();
    LineStart.clear();
    int Position = 0;
    // The <= gives an empty text, or one that ends in a line feed, a last empty line for the
    // caret. For example, "ab\n" gets starts 0 and 3.
    while (Position <= TextLength)
    {
        LineStart.push_back(Position);
        int Fit = GetTextFitLength(Font, Chars + Position, FieldWidth, false);
        int i = 0;
        // The offset of the last character in the fitting part that is not a word character; a
        // soft break goes right after it.
        int LastBreak = -1;
        while (Position + i < TextLength && Chars[Position + i] != '\n' && i < Fit)
        {
            if (!IsWordCharacter(static_cast<unsigned char>(Chars[Position + i])))
                LastBreak = i;
            i++;
        }
        // At the end of the text or at a line feed, the next line starts past it. Otherwise the
        // line breaks after the last break character, or hard at Fit. For example, "ab cd" with
        // Fit 4 gives LastBreak 2, so the lines are "ab " and "cd".
        if (Position + i == TextLength || Chars[Position + i] == '\n')
            Position += i + 1;
        else if (LastBreak >= 0)
            Position += LastBreak + 1;
        else if (Fit > 0)
            Position += Fit;
        else
        {
            // A glyph wider than the field still gets a line of its own, so
            // the breaking always moves on; the last one ends the text.
            Position++;
            if (Position == TextLength)
                Position++;
        }
    }
    // LineCount leaves out the entry pushed next, which holds the end of the text, so
    // LineStart[Line + 1] exists for every real line.
    LineCount = static_cast<int>(LineStart.size());
    LineStart.push_back(TextLength);
}

void CGUIEditArea::update()
{
    int Margin = SkinProperties.Edit.Margin;
    int BarWidth = ScrollBar->getWidth();
    // Skins 10 and 11 are the top and right frame edges (see updateFrame), so the bar sits inside
    // the frame below the top edge.
    placeChildSized(ScrollBar, -(BarWidth + Skins[11].width), Skins[10].height, BarWidth,
                    getHeight() - Skins[12].width - Skins[11].width);

    // Lines wrap to this width, which leaves out both margins and the scroll bar.
    FieldWidth = getWidth() - 2 * Margin - BarWidth;
    FieldHeight = getHeight() - 2 * Margin;
    // Integer division, so a partly visible bottom line does not count; for example, 100 pixels at
    // 14 per line gives 7.
    VisibleLines = FieldHeight / GetLineHeight(TextStyle.FontNumber);
    ASSERT1(FieldWidth>0, FieldWidth);
    breakLines();

    CGUIScrollbar* Bar = ScrollBar->getScrollbar();
    if (VisibleLines <= LineCount)
        Bar->setRange(0, LineCount - VisibleLines, Bar->getValue(), VisibleLines);
    else
        Bar->setRange(0, 0, 0, 0);
    updateFrame();
}

int CGUIEditArea::lineStartOrLast(int Line) const
{
    // A line past LineCount gives the start of the last line; LineCount itself gives the end of
    // the text.
    return Line > LineCount ? LineStart[static_cast<size_t>(LineCount - 1)]
                            : LineStart[static_cast<size_t>(Line)];
}

int CGUIEditArea::lineOf(int Position) const
{
    auto Begin = LineStart.begin();
    auto End = Begin + LineCount;
    int Line = static_cast<int>(std::upper_bound(Begin, End, Position) - Begin) - 1;
    return std::max(Line, 0);
}

void CGUIEditArea::draw(int Surface, int x, int y)
{
    // An area has no switched-off background.
    if (!drawField(Surface, x, y, false))
        return;

    int Margin = SkinProperties.Edit.Margin;
    int Font = TextStyle.FontNumber;
    int LineHeight = GetLineHeight(Font);
    int FontHeight = GetFontHeight(Font);
    int TextLength = getTextLength();
    int TextX = x + Margin;
    int TextY = y + Margin;
    int First = getFirstVisibleLine();
    int Low = getSelectionLow();
    int High = Low + getSelectionCount();
    // The caret blinks: on for five ticks, off for five.
    bool CaretOn = CaretShown && !ReadOnly && (TickCounter / 5) % 2 == 0;
    for (int Row = 0; Row < VisibleLines && First + Row < LineCount; Row++)
    {
        int Start = LineStart[static_cast<size_t>(First + Row)];
        int End = LineStart[static_cast<size_t>(First + Row + 1)];
        const char* Line = &Text[Start];
        int Top = TextY + Row * LineHeight;

        if (hasSelection())
        {
            int From = std::max(Low, Start);
            int To = std::min(High, End);
            // The selection band is cut to this line. It is a full line high when the selection
            // runs on past the line's end, and only the font height otherwise.
            if (From < To)
                fillSelection(Surface, TextX + GetTextWidth(Line, Font, From - Start, false), Top,
                              GetTextWidth(&Text[From], Font, To - From, false),
                              High >= End ? LineHeight : FontHeight);
        }

        PrintTextPrefix(Line, Surface, TextX, Top, Font, TextStyle.R, TextStyle.G, TextStyle.B,
                        TextStyle.Alignment, End - Start);

        bool LastLine = First + Row == LineCount - 1;
        // A position equal to End belongs to the next line, so the caret shows here from Start to
        // End - 1. The only exception is the end of the text on the last line.
        if (CaretOn && ((Start <= Cursor && Cursor <= End - 1) || (LastLine && Cursor == TextLength)))
            drawCaret(Surface, TextX + GetTextWidth(Line, Font, Cursor - Start, false), Top);
    }
}

int CGUIEditArea::positionAt(int x, int y)
{
    int Margin = SkinProperties.Edit.Margin;
    int TextLength = getTextLength();
    int First = getFirstVisibleLine();
    x -= Margin;
    y -= Margin;
    if (x < 0 || y < 0)
        return lineStartOrLast(First);
    if (x > getWidth() - 2 * Margin || y > getHeight() - 2 * Margin)
    {
        // Below or right of the text maps to the end of the text when the last line is in view,
        // and otherwise to the start of the first line below the view.
        if (First + VisibleLines == LineCount)
            return TextLength;
        return lineStartOrLast(First + VisibleLines);
    }
    // Capped at LineCount, where LineStart holds the end of the text, so Length is 0 there.
    int Line = std::min(y / GetLineHeight(TextStyle.FontNumber) + First, LineCount);
    int Start = LineStart[static_cast<size_t>(Line)];
    int Length = (Line == LineCount ? TextLength : LineStart[static_cast<size_t>(Line + 1)]) - Start;
    int Position = Start + std::min(Length, GetTextFitLength(TextStyle.FontNumber, &Text[Start], x, false));
    return std::clamp(Position, 0, TextLength);
}

bool CGUIEditArea::mouseWheel(int x, int y, int Code)
{
    // Children, such as the scroll bar itself, get the wheel first. After that, only codes 1 and 2
    // go to the bar, with the point made relative to it.
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    if (Code != 1 && Code != 2)
        return false;
    return ScrollBar->mouseWheel(x - ScrollBar->getOffsetX(), y - ScrollBar->getOffsetY(), Code);
}

void CGUIEditArea::moveCaretToLine(int Line, int Target)
{
    int Font = TextStyle.FontNumber;
    int LineBegin = LineStart[static_cast<size_t>(Line)];
    int Pixels = GetTextWidth(&Text[LineBegin], Font, Cursor - LineBegin, false);
    int TargetBegin = LineStart[static_cast<size_t>(Target)];
    int Limit = std::max(TargetBegin, LineStart[static_cast<size_t>(Target + 1)] - 1);
    // Keeps the caret's pixel column: measures it on the old line, then takes as many characters
    // of the target line as fit in it. Limit keeps the caret before the next line's start, so
    // lineOf still reports Target.
    Cursor = std::min(TargetBegin + GetTextFitLength(Font, &Text[TargetBegin], Pixels, false), Limit);
}

void CGUIEditArea::keyPress(int Key)
{
    int Code = KeyValue(Key);
    // A read-only area handles copy, select all and four scroll keys, then returns before any
    // editing; its caret does not move.
    if (ReadOnly)
    {
        // A read-only area only copies and scrolls.
        if (Key == (KEYFLAG_CTRL | KEY_INSERT) || Key == (KEYFLAG_CTRL | 'c'))
        {
            handleEvent(EDIT_EVENT_COPY);
            return;
        }
        if (Key == (KEYFLAG_CTRL | 'a'))
        {
            handleEvent(EDIT_EVENT_SELECT_ALL);
            return;
        }
        int First = getFirstVisibleLine();
        if (Code == KEY_UP)
            First--;
        else if (Code == KEY_DOWN)
            First++;
        else if (Code == KEY_PAGEUP)
            First -= VisibleLines;
        else if (Code == KEY_PAGEDOWN)
            First += VisibleLines;
        else
            return;
        setFirstVisibleLine(std::clamp(First, 0, std::max(LineCount - VisibleLines, 0)));
        return;
    }
    // A switched-off area hears only Tab, like the single-line field.
    if (Inactive)
    {
        CGUIEdit::keyPress(Key);
        return;
    }

    // Return puts a line feed in place of any selection when there is room. It never reaches
    // CGUIEdit::keyPress (see the else branch below).
    if (Key == KEY_RETURN && getTextLength() < MaxLength)
    {
        if (hasSelection())
            handleEvent(EDIT_EVENT_DELETE);
        insertChar(Cursor, '\n');
        Cursor++;
    }

    bool Navigation = Code == KEY_HOME || Code == KEY_END || Code == KEY_UP || Code == KEY_DOWN ||
                      Code == KEY_PAGEUP || Code == KEY_PAGEDOWN;
    // Only when Key carries nothing beyond its code. Otherwise the key goes to CGUIEdit::keyPress,
    // where Home and End reach the ends of the whole text.
    if (Navigation && Key == Code)
    {
        int Line = lineOf(Cursor);
        int LastLine = LineCount - 1;
        clearSelection();
        switch (Code)
        {
        case KEY_HOME:
            Cursor = LineStart[static_cast<size_t>(Line)];
            break;
        case KEY_END:
            if (Line == LastLine)
                Cursor = getTextLength();
            else
                Cursor = std::max(LineStart[static_cast<size_t>(Line)],
                                  LineStart[static_cast<size_t>(Line + 1)] - 1);
            break;
        case KEY_UP:
            if (Line > 0)
                moveCaretToLine(Line, Line - 1);
            break;
        case KEY_DOWN:
            if (Line < LastLine)
                moveCaretToLine(Line, Line + 1);
            break;
        case KEY_PAGEUP:
            if (Line - VisibleLines < 0)
                Cursor = 0;
            else
                moveCaretToLine(Line, Line - VisibleLines);
            break;
        case KEY_PAGEDOWN:
            // Paging down past the last line puts the caret at that line's start, not at the end
            // of the text.
            if (Line + VisibleLines > LastLine)
                Cursor = LineStart[static_cast<size_t>(LastLine)];
            else
                moveCaretToLine(Line, Line + VisibleLines);
            break;
        }
    }
    else if (Key != KEY_RETURN)
    {
        CGUIEdit::keyPress(Key);
    }

    // Wraps the edited text before lineOf reads it, then scrolls just far enough that the caret's
    // line is the top or bottom visible one.
    update();
    int CaretLine = lineOf(Cursor);
    int First = getFirstVisibleLine();
    if (CaretLine < First)
        setFirstVisibleLine(CaretLine);
    else if (CaretLine > First + VisibleLines - 1)
        setFirstVisibleLine(CaretLine - VisibleLines + 1);
}
