/*
 * Implements a scrolling list of styled text lines with one selected line and an optional in-place
 * edit. LineList holds the lines and Lines mirrors its size. update derives TextWidth and
 * VisibleLines and sets the scrollbar's range, whose value is the first visible line. The mouse
 * and key handlers change Selected and fire SelectEvent or DoubleClickEvent. beginEdit and endEdit
 * attach and detach the shared LineEdit, and endEdit writes a changed text back through setLine.
 */
#include "gui/ListBox.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "gui/EdgeFrame.h"
#include "gui/EditField.h"
#include "gui/Keys.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstring>

namespace
{
// The in-place edit holds this many characters and is this high.
constexpr int LINE_EDIT_LENGTH = 30;
constexpr int LINE_EDIT_HEIGHT = 16;

// Hit-testing, tooltips and the line height use this skin font, while each line is drawn in its
// own style's font.
int ListFont()
{
    return SkinProperties.Listbox.TextStyle.FontNumber;
}

int LineHeight()
{
    return GetLineHeight(ListFont());
}
} // namespace

CGUIListbox::CGUIListbox(int x, int y, int _Width, int _Height, CGUIComponent* SelectTarget,
                         int SelectEventId, CGUIComponent* DoubleClickTarget, int DoubleClickEventId)
{
    init(SelectTarget, SelectEventId, DoubleClickTarget, DoubleClickEventId);
    setOffset(x, y);
    // A box without a positive size waits for the owner's setSize before its first layout.
    if (_Width >= 1 && _Height >= 1)
        setSize(_Width, _Height);
}

CGUIListbox::CGUIListbox(CGUIComponent* SelectTarget, int SelectEventId, CGUIComponent* DoubleClickTarget,
                         int DoubleClickEventId)
{
    init(SelectTarget, SelectEventId, DoubleClickTarget, DoubleClickEventId);
}

void CGUIListbox::init(CGUIComponent* SelectTarget, int SelectEventId, CGUIComponent* DoubleClickTarget,
                       int DoubleClickEventId)
{
    SelectEvent = TGUIEvent(SelectTarget, SelectEventId);
    DoubleClickEvent = TGUIEvent(DoubleClickTarget, DoubleClickEventId);
    setDrawingListLength(4);
    ScrollBar = new CGUIButtonScrollbar(0, 0, SkinProperties.Scrollbar.Width,
                                        SkinProperties.Scrollbar.ButtonMinimumHeight, 1);
    addChild(ScrollBar);
    // Created once and not added as a child here; beginEdit attaches it, endEdit detaches it, and
    // the destructor frees it while it is detached.
    LineEdit = new CGUIEdit(LINE_EDIT_LENGTH, 0, 0, 0, LINE_EDIT_HEIGHT);
}

CGUIListbox::~CGUIListbox()
{
    // While editing the edit is a child, and the composite deletes it.
    if (!Editing)
        delete LineEdit;
}

void CGUIListbox::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    update();
}

int CGUIListbox::getFirstVisibleLine() const
{
    return ScrollBar->getScrollbar()->getValue();
}

void CGUIListbox::update()
{
    const int Margin = SkinProperties.Listbox.Margin;
    // Example: Width 200, Margin 3 and a 12-wide scrollbar give TextWidth 182.
    TextWidth = Width - 2 * Margin - ScrollBar->getWidth();
    // Example: Height 100, Margin 3 and line height 14 give 94 / 14 = 6 whole lines; a partial
    // line is not counted.
    VisibleLines = (Height - 2 * Margin) / LineHeight();
    // Lines may be added before the owner has sized the box.
    if (Width > 0 && Height > 0)
        placeChildSized(ScrollBar, -(ScrollBar->getWidth() + Skins[11].width), Skins[10].height,
                        ScrollBar->getWidth(), Height - Skins[12].width - Skins[11].width);
    CGUIScrollbar* Bar = ScrollBar->getScrollbar();
    // Example: 10 lines with 6 visible give the range 0..4 and keep the current value; a list that
    // fits gets 0..0 with value 0, so it shows from the top.
    if (VisibleLines < Lines)
        Bar->setRange(0, Lines - VisibleLines, Bar->getValue(), VisibleLines);
    else
        Bar->setRange(0, 0, 0, VisibleLines);
    SetEdgeFrame(DrawingList, Width, Height, 10, 12, 11, 9);
}

void CGUIListbox::setVisibleLines(int n)
{
    // A count below 1 is treated as 1. Example: 5 lines of height 14 with Margin 3 give a height
    // of 76.
    setSize(Width, std::max(n, 1) * LineHeight() + 2 * SkinProperties.Listbox.Margin);
}

void CGUIListbox::addLine(const char* Text, int FontNumber, int R, int G, int B, int Alignment)
{
    ASSERT(Text!=NULL);
    // Adding neither moves the selection nor scrolls; update only widens the scrollbar's range.
    LineList.push_back(TListboxLine{Text, TTextStyle{FontNumber, R, G, B, Alignment}});
    Lines = static_cast<int>(LineList.size());
    update();
}

void CGUIListbox::addLine(const char* Text, const TTextStyle& Style)
{
    addLine(Text, Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
}

void CGUIListbox::setLine(int Number, const char* Text, int FontNumber, int R, int G, int B, int Alignment)
{
    ASSERT2(In(Number,0,Lines-1), Number, Lines);
    ASSERT(Text!=NULL);
    // Replaces text and style; the selection and the scroll position stay as they are.
    LineList[Number] = TListboxLine{Text, TTextStyle{FontNumber, R, G, B, Alignment}};
    update();
}

void CGUIListbox::setLine(int Number, const char* Text, const TTextStyle& Style)
{
    setLine(Number, Text, Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
}

const char* CGUIListbox::getLine(int Number, TTextStyle& Style)
{
    ASSERT2(In(Number,0,Lines-1), Number, Lines);
    Style = LineList[Number].Style;
    return LineList[Number].Text.c_str();
}

const char* CGUIListbox::getLineText(int Number)
{
    ASSERT2(In(Number,0,Lines-1), Number, Lines);
    return LineList[Number].Text.c_str();
}

int CGUIListbox::getSelectedLine() const
{
    // Selected can point past the end, because clear does not reset it; after clear a Selected of
    // 3 is reported as -1.
    return In(Selected, 0, Lines - 1) ? Selected : -1;
}

void CGUIListbox::selectLine(int Number)
{
    // Ends the edit first, so a changed text is written back to the old selected line before
    // Selected moves.
    endEdit();
    // Empty list or -1 clears the selection without the range assertion.
    if (Lines == 0 || Number == -1)
    {
        Selected = -1;
        return;
    }
    ASSERT2(In(Number,0,Lines-1), Number, Lines);
    Selected = Number;
    scrollIntoView(Selected);
}

void CGUIListbox::clear()
{
    endEdit();
    LineList.clear();
    Lines = 0;
    update();
}

int CGUIListbox::lineAt(int y) const
{
    const int LH = LineHeight();
    // Lines start half the gap between line height and font height above the margin. Example:
    // Margin 3, line height 14, font height 12 give Top 2; y 30 then hits First + 28 / 14 = First
    // + 2.
    const int Top = SkinProperties.Listbox.Margin - (LH - GetFontHeight(ListFont())) / 2;
    if (y < Top)
        return -1;
    const int First = getFirstVisibleLine();
    const int Line = First + (y - Top) / LH;
    // Below the last line or past the visible rows there is no line, which the callers take as -1.
    return Line < Lines && Line < First + VisibleLines ? Line : -1;
}

void CGUIListbox::scrollIntoView(int Line)
{
    const int First = getFirstVisibleLine();
    if (Line < First)
        ScrollBar->getScrollbar()->setValue(Line);
    else if (Line > First + VisibleLines - 1)
        ScrollBar->getScrollbar()->setValue(Line - VisibleLines + 1);
}

void CGUIListbox::draw(int Surface, int x, int y)
{
    // Scrolling moves the edited line away from under the edit.
    if (Editing && getFirstVisibleLine() != EditFirstLine)
        endEdit();

    const auto& Look = SkinProperties.Listbox;
    const TRGBColor& Background = Look.BackgroundColor;
    // The background is filled before the children draw, and the lines are printed after them.
    GetSurface()->fillRect(Surface, x, y, Width, Height, Background.Red, Background.Green, Background.Blue,
                           255);
    CGUIComposite::draw(Surface, x, y);

    const int LH = LineHeight();
    const int First = getFirstVisibleLine();
    for (int Row = 0; Row < VisibleLines && First + Row < Lines; Row++)
    {
        const int Line = First + Row;
        const TListboxLine& Entry = LineList[Line];
        const int TextX = x + Look.Margin;
        const int TextY = y + Look.Margin + Row * LH;
        if (Line == Selected)
        {
            // The edited line is left out so that only the edit shows in its row.
            if (Editing)
                continue;
            const TRGBColor& Colour = Look.SelectionColor;
            const int Border = Look.SelectionBorder;
            // The highlight's height follows the line's own font, not the skin font.
            GetSurface()->fillRect(Surface, TextX - Border, TextY - Border, TextWidth + 2 * Border,
                                   GetFontHeight(Entry.Style.FontNumber) + 2 * Border, Colour.Red,
                                   Colour.Green, Colour.Blue, 255);
        }
        // Text that does not fit TextWidth is cut here; mouseHover offers the whole text as a
        // tooltip in that case.
        const int Fit = GetTextFitLength(Entry.Style.FontNumber, Entry.Text.c_str(), TextWidth, false);
        PrintTextPrefix(Entry.Text.c_str(), Surface, TextX, TextY, Entry.Style.FontNumber, Entry.Style.R,
                        Entry.Style.G, Entry.Style.B, Entry.Style.Alignment, Fit);
    }
}

bool CGUIListbox::leftButtonDown(int x, int y, int Flags)
{
    // Children such as the scrollbar and the edit get the click first; the list takes every other
    // click.
    if (CGUIComposite::leftButtonDown(x, y, Flags))
        return true;
    const int Line = lineAt(y);
    if (Editing && Line != Selected)
        endEdit();
    // A click below the last line keeps the old selection but still fires SelectEvent.
    if (Line != -1)
        Selected = Line;
    SelectEvent.fire();
    return true;
}

bool CGUIListbox::leftDoubleClick(int x, int y, int Flags)
{
    if (CGUIComposite::leftDoubleClick(x, y, Flags))
        return true;
    const int Line = lineAt(y);
    if (Editing && Line != Selected)
        endEdit();
    // Double-click opens the edit only when Editable is set; DoubleClickEvent fires either way.
    if (Line != -1 && Editable)
    {
        Selected = Line;
        beginEdit();
    }
    DoubleClickEvent.fire();
    return true;
}

bool CGUIListbox::mouseWheel(int x, int y, int Code)
{
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    // Only wheel codes 1 and 2 reach the scrollbar; the others are swallowed.
    if (Code == 1 || Code == 2)
        ScrollBar->getScrollbar()->mouseWheel(0, 0, Code);
    return true;
}

void CGUIListbox::mouseHover(int, int y)
{
    const int Line = lineAt(y);
    if (Line == -1)
        return;
    const char* Text = LineList[Line].Text.c_str();
    // The tooltip appears only for text cut at TextWidth, measured in the skin font.
    if (GetTextFitLength(ListFont(), Text, TextWidth, false) < static_cast<int>(strlen(Text)))
        SetTooltipText(Text);
}

void CGUIListbox::keyPress(int Key)
{
    const int Code = KeyValue(Key);
    // Up and Down end an edit too, then move the selection; the clamp below keeps it in range.
    if (Code == KEY_UP || Code == KEY_DOWN)
    {
        endEdit();
        Selected += Code == KEY_UP ? -1 : 1;
    }
    else if (Editing)
    {
        // Return ends the edit, writing back a changed text; other keys go to the edit.
        if (Code == KEY_RETURN)
            endEdit();
        else
            LineEdit->keyPress(Key);
    }
    else if (Code == KEY_PAGEUP || Code == KEY_PAGEDOWN)
    {
        const int Page = std::max(VisibleLines - 1, 1);
        Selected = std::max(Selected, 0) + (Code == KEY_PAGEUP ? -Page : Page);
    }
    else if (Code == KEY_HOME || Code == KEY_END)
    {
        // End on an empty list gives -1.
        Selected = Code == KEY_HOME ? 0 : Lines - 1;
    }
    else if ((Code >= 'A' && Code <= 'Z') || (Code >= 'a' && Code <= 'z'))
    {
        // Signed 8-bit comparison: lines that begin with a character above
        // 127 never match.
        const auto Letter = static_cast<signed char>(ToLowerChar(static_cast<unsigned char>(Code)));
        // Picks the first line whose first letter is not below the typed one, so it assumes sorted
        // lines; typing 'm' over "apple", "kiwi", "orange" selects "orange". Empty lines begin
        // with 0 and never match; with no match the selection stays.
        for (int Line = 0; Line < Lines; Line++)
        {
            const auto First = static_cast<signed char>(
                ToLowerChar(static_cast<unsigned char>(LineList[Line].Text.c_str()[0])));
            if (First >= Letter)
            {
                Selected = Line;
                break;
            }
        }
    }
    // Example: with 10 lines a Selected of 12 becomes 9; with no lines the result is -1 or 0, and
    // getSelectedLine reports -1 for both.
    Selected = Lines > 0 ? std::clamp(Selected, 0, Lines - 1) : std::clamp(Selected, -1, 0);
    scrollIntoView(Selected);
    // Fires for every key press, including those that changed nothing.
    SelectEvent.fire();
}

void CGUIListbox::beginEdit()
{
    if (Editing || getSelectedLine() == -1)
        return;
    LineEdit->setText(LineList[Selected].Text.c_str());
    // Read back after setText so that endEdit compares against what the edit actually holds.
    EditStartText = LineEdit->getText();
    appendChild(LineEdit);
    // Placed over the selected row as seen from the first visible line; EditFirstLine records that
    // line so draw can end the edit once the list scrolls.
    placeChildSized(LineEdit, 0, (Selected - getFirstVisibleLine()) * LineHeight(),
                    Width - ScrollBar->getWidth(), LINE_EDIT_HEIGHT);
    LineEdit->setActive(true);
    const int Length = LineEdit->getTextLength();
    // Selects the whole text and puts the cursor at its end, so typing replaces the line.
    LineEdit->setSelectionAnchor(0);
    LineEdit->extendSelection(Length);
    LineEdit->setCursor(Length);
    EditFirstLine = getFirstVisibleLine();
    Editing = true;
}

void CGUIListbox::endEdit()
{
    if (!Editing)
        return;
    // Cleared before the child is removed, so the destructor frees the detached edit and draw
    // shows the line again.
    Editing = false;
    removeChild(LineEdit);
    // Only a changed text is written back, so a line longer than the edit
    // holds is not cut by merely looking at it.
    if (getSelectedLine() != -1 && EditStartText != LineEdit->getText())
    {
        // The style is copied so that setLine keeps the line's font, colour and alignment.
        const TTextStyle Style = LineList[Selected].Style;
        setLine(Selected, LineEdit->getText(), Style);
    }
}
