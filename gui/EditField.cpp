/*
 * Implements the single-line edit field and its password variant. The text lives in a buffer of
 * MaxLength + 1 bytes ending in a zero; it is sized once and zeroed on clear and on destruction.
 * Insertions and deletions go through insertText and deleteText, which clamp the cursor, clear the
 * selection and call update. keyPress turns keys into caret moves, selection changes and the copy,
 * cut, paste, delete and select-all events that handleEvent carries out; the mouse handlers map
 * points to positions through positionAt and drag a selection while capture is held. The password
 * field draws asterisks by swapping a mask buffer in during draw.
 */
#include "gui/EditField.h"

#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EdgeFrame.h"
#include "gui/FocusGroup.h"
#include "gui/GUIHooks.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/PasswordFields.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The pasted text as the field may hold it: line feeds stay (a single-line
// field got blanks for them already), every other control character goes.
std::string CleanPastedText(const char* Pasted)
{
    std::string Clean;
    for (const char* c = Pasted; *c != 0; c++)
    {
        unsigned char Character = static_cast<unsigned char>(*c);
        // Bytes of 32 and above (high bytes included, as the test is unsigned) and line feeds
        // stay; tabs and carriage returns go.
        if (Character >= 32 || Character == '\n')
            Clean.push_back(static_cast<char>(Character));
    }
    return Clean;
}
} // namespace

// ---- Construction and text ----

CGUIEdit::CGUIEdit(int _MaxLength, int x, int y, int Width, int Height)
{
    // This constructor makes an editable field with no assertion on the length; init raises a
    // negative MaxLength to 0.
    init(_MaxLength, false);
    setOffset(x, y);
    setSize(Width, Height);
}

CGUIEdit::CGUIEdit(int _MaxLength, bool _ReadOnly)
{
    ASSERT1(_MaxLength>=0, _MaxLength);
    init(_MaxLength, _ReadOnly);
}

void CGUIEdit::init(int _MaxLength, bool _ReadOnly)
{
    MaxLength = std::max(_MaxLength, 0);
    ReadOnly = _ReadOnly;
    // Read-only fields take their own text style from the skin.
    TextStyle = ReadOnly ? SkinProperties.Edit.ReadOnlyTextStyle : SkinProperties.Edit.TextStyle;
    // MaxLength + 1 zeros leave room for the terminator and start the text empty; for example,
    // MaxLength 30 gives 31 bytes.
    Text.assign(static_cast<size_t>(MaxLength) + 1, 0);
    // The four entries of the edge frame that updateFrame fills.
    setDrawingListLength(4);
}

CGUIEdit::~CGUIEdit()
{
    wipeText();
}

void CGUIEdit::wipeText()
{
    // Through a volatile pointer, so the compiler keeps the stores to memory
    // that is freed right after.
    volatile char* Secret = Text.data();
    for (size_t i = 0; i < Text.size(); ++i)
        Secret[i] = 0;
}

int CGUIEdit::getTextLength() const
{
    // The length counts up to the first zero, not the buffer size.
    return static_cast<int>(strlen(Text.data()));
}

void CGUIEdit::setText(const char* _Text)
{
    ASSERT(_Text!=NULL);
    // The copy is bounded by the buffer size. The caret then goes to the end, and the horizontal
    // scroll goes back to the start.
    CopyText(Text.data(), _Text, Text.size());
    Cursor = getTextLength();
    ScrollStart = 0;
    clearSelection();
    update();
}

void CGUIEdit::clearText()
{
    // The whole buffer: a line typed by mistake (a password, say) must not
    // linger behind the terminating NUL.
    wipeText();
    Cursor = 0;
    ScrollStart = 0;
    clearSelection();
    update();
}

void CGUIEdit::deleteText(int Start, int Length)
{
    int TextLength = getTextLength();
    Start = std::clamp(Start, 0, TextLength);
    Length = std::min(Length, TextLength - Start);
    if (Length <= 0)
        return;
    // Start is clamped into the text and Length is cut at its end; a length of zero or below does
    // nothing. The move includes the terminator. For example, in "hello", Start 1 and Length 3
    // move "o" and the zero to index 1, leaving "ho".
    memmove(&Text[Start], &Text[Start + Length], static_cast<size_t>(TextLength - Start - Length) + 1);
    clampCursor();
    clearSelection();
    update();
}

void CGUIEdit::deleteChar(int Position)
{
    deleteText(Position, 1);
}

int CGUIEdit::insertText(int Position, const char* Insert, int insertlength)
{
    int TextLength = getTextLength();
    // A position past the text throws; a negative one is raised to 0 after the check.
    if (!(Position <= TextLength))
        ThrowAssertion(__FILE__, __LINE__, "Position <= (int)strlen(Text)", "Position", Position,
                       "strlen(Text)", TextLength);
    Position = std::max(Position, 0);
    // The count is cut to Insert's real length, so a zero inside it shortens the insertion.
    insertlength = std::clamp(
        insertlength, 0, static_cast<int>(strnlen(Insert, static_cast<size_t>(std::max(insertlength, 0)))));
    int appendlength = TextLength - Position;
    if (insertlength + TextLength > MaxLength)
    {
        // The inserted text wins; the end of the old text is dropped.
        insertlength = std::min(insertlength, MaxLength - Position);
        // The insertion is kept and the old tail is cut. For example, MaxLength 10, text
        // "abcdefgh" and "xyz" at 2 give insertlength 3 and appendlength 5, so the result is
        // "abxyzcdefg" and "h" is dropped.
        appendlength = std::min(appendlength, MaxLength - Position - insertlength);
    }
    int Total = Position + insertlength + appendlength;
    if (!(Total <= MaxLength))
        ThrowAssertion(__FILE__, __LINE__, "Cursor+insertlength+appendlength<=MaxLength",
                       "Cursor+insertlength+appendlength", Total);
    // The tail moves first to open the gap; memmove handles the overlapping ranges.
    memmove(&Text[Position + insertlength], &Text[Position], static_cast<size_t>(appendlength));
    memcpy(&Text[Position], Insert, static_cast<size_t>(insertlength));
    // An explicit terminator, because a cut tail leaves old bytes after Total.
    Text[Total] = 0;
    clampCursor();
    clearSelection();
    update();
    // The count actually inserted; paste adds it to Cursor.
    return insertlength;
}

void CGUIEdit::insertChar(int Position, unsigned char Character)
{
    int TextLength = getTextLength();
    if (!(Position <= TextLength))
        ThrowAssertion(__FILE__, __LINE__, "Position<=(int)strlen(Text)", "Position", Position);
    char Insert[2] = {static_cast<char>(Character), 0};
    // A zero Character makes an empty string, so nothing is inserted.
    insertText(Position, Insert, 1);
    update();
}

void CGUIEdit::setTextStyle(int FontNumber, int R, int G, int B, int Alignment)
{
    TextStyle.FontNumber = FontNumber;
    TextStyle.R = R;
    TextStyle.G = G;
    TextStyle.B = B;
    TextStyle.Alignment = Alignment;
}

// ---- Caret, selection and focus ----

void CGUIEdit::setActive(bool Flag)
{
    // CaretShown turns the blinking caret in draw on or off; switching a field off also drops its
    // selection.
    CaretShown = Flag;
    if (!Flag)
        clearSelection();
}

void CGUIEdit::setFocusGroup(CGUIFocusGroup* _FocusGroup)
{
    ASSERT(_FocusGroup!=NULL);
    FocusGroup = _FocusGroup;
    // Registers the field with the group, which Tab and clicks then use to move activity.
    FocusGroup->addMember(this);
}

void CGUIEdit::setCursor(int Position)
{
    Cursor = std::clamp(Position, 0, getTextLength());
}

void CGUIEdit::clampCursor()
{
    Cursor = std::clamp(Cursor, 0, getTextLength());
}

void CGUIEdit::setSelectionAnchor(int Position)
{
    // SelectionStart is the anchor; SelectionLength is signed and goes negative when the selection
    // extends left of it.
    SelectionStart = std::clamp(Position, 0, getTextLength());
    SelectionLength = 0;
}

void CGUIEdit::extendSelection(int Position)
{
    SelectionLength = std::clamp(Position, 0, getTextLength()) - SelectionStart;
}

int CGUIEdit::getSelectionLow() const
{
    // Turns the signed pair into a range; for example, anchor 5 extended to 2 gives length -3, low
    // end 2 and count 3.
    return std::min(SelectionStart, SelectionStart + SelectionLength);
}

int CGUIEdit::getSelectionCount() const
{
    return std::abs(SelectionLength);
}

// ---- Commands ----

void CGUIEdit::copySelection()
{
    // The bytes are passed with their count, so the selection need not end in a zero.
    CopyWidgetText(getSelectionCount(), &Text[getSelectionLow()]);
}

void CGUIEdit::removeSelection()
{
    int Low = getSelectionLow();
    int Count = getSelectionCount();
    // Moving the cursor to the low end first keeps it in place once the deletion clamps it.
    Cursor = Low;
    deleteText(Low, Count);
    clearSelection();
}

void CGUIEdit::handleEvent(int Event)
{
    switch (Event)
    {
    case EDIT_EVENT_COPY:
        if (hasSelection())
            copySelection();
        break;
    case EDIT_EVENT_CUT:
        if (!ReadOnly && hasSelection())
        {
            copySelection();
            removeSelection();
        }
        break;
    case EDIT_EVENT_PASTE:
        if (!ReadOnly && ClipboardHoldsText())
        {
            const char* Pasted = GetClipboardText(SingleLinePaste);
            if (Pasted != nullptr)
            {
                std::string Clean = CleanPastedText(Pasted);
                if (hasSelection())
                    removeSelection();
                // The cursor moves on by the count actually inserted, which MaxLength may cut.
                Cursor += insertText(Cursor, Clean.c_str(), static_cast<int>(Clean.size()));
            }
        }
        break;
    case EDIT_EVENT_DELETE:
        if (!ReadOnly && hasSelection())
            removeSelection();
        break;
    case EDIT_EVENT_SELECT_ALL:
        // Anchors at 0 and puts the caret at the end of the text.
        SelectionStart = 0;
        SelectionLength = getTextLength();
        Cursor = SelectionLength;
        break;
    default:
        // Any other event throws.
        throw TMyException(__FILE__, __LINE__, "unknown event", "Event", Event, "", 0, "");
    }
}

// ---- Keys ----

void CGUIEdit::keyPress(int Key)
{
    // Tab and Shift+Tab move through the focus group before the Inactive check, so a switched-off
    // field still passes focus on.
    if (FocusGroup != nullptr)
    {
        if (Key == KEY_TAB)
            FocusGroup->activateNext();
        else if (Key == (KEYFLAG_SHIFT | KEY_TAB))
            FocusGroup->activatePrevious();
    }
    if (Inactive)
        return;

    int Code = KeyValue(Key);
    int TextLength = getTextLength();
    int OldCursor = Cursor;
    bool Moved = true;
    if (Code == KEY_LEFT && Cursor > 0)
        Cursor--;
    else if (Code == KEY_RIGHT && Cursor < TextLength)
        Cursor++;
    else if (Code == KEY_HOME)
        Cursor = 0;
    else if (Code == KEY_END)
        Cursor = TextLength;
    else
        Moved = false;
    if (Moved)
    {
        // With a selecting modifier, the old caret becomes the anchor unless a selection already
        // exists, and the selection follows the caret; a plain move drops the selection.
        if ((Key & SelectKeyMask) != 0)
        {
            if (!hasSelection())
                setSelectionAnchor(OldCursor);
            extendSelection(Cursor);
        }
        else
        {
            clearSelection();
        }
    }

    if (Key == (KEYFLAG_CTRL | KEY_INSERT) || Key == (KEYFLAG_CTRL | 'c'))
        handleEvent(EDIT_EVENT_COPY);
    else if (Key == (KEYFLAG_CTRL | 'a'))
        handleEvent(EDIT_EVENT_SELECT_ALL);

    // A read-only field stops here, after moves, copy and select all.
    if (ReadOnly)
        return;

    if (Key == (KEYFLAG_SHIFT | KEY_INSERT) || Key == (KEYFLAG_CTRL | 'v'))
        handleEvent(EDIT_EVENT_PASTE);
    else if (Key == (KEYFLAG_SHIFT | KEY_DELETE) || Key == (KEYFLAG_CTRL | 'x'))
        handleEvent(EDIT_EVENT_CUT);
    else if (Key == (KEYFLAG_CTRL | KEY_DELETE))
        handleEvent(EDIT_EVENT_DELETE);

    if (Code == KEY_BACKSPACE)
    {
        // A field that keeps its selection from the commands (the password)
        // deletes the character before the caret instead.
        if (hasSelection() && allowsSelectionCommands())
        {
            Cursor = std::max(Cursor - 1, 0);
            handleEvent(EDIT_EVENT_DELETE);
        }
        else if (Cursor > 0)
        {
            Cursor--;
            deleteChar(Cursor);
        }
    }

    if (Key == KEY_DELETE && Cursor <= getTextLength())
    {
        // At the end of the text deleteChar removes nothing, since deleteText cuts Length to 0.
        if (hasSelection())
            handleEvent(EDIT_EVENT_DELETE);
        else
            deleteChar(Cursor);
    }

    if (!TypesCharacter(Key))
        return;
    // A character typed at full length is dropped, even when a selection would make room.
    if (getTextLength() < MaxLength)
    {
        if (hasSelection())
            handleEvent(EDIT_EVENT_DELETE);
        insertChar(Cursor, static_cast<unsigned char>(Code));
        Cursor++;
    }
}

// ---- Mouse ----

int CGUIEdit::positionAt(int x, int y)
{
    int Margin = SkinProperties.Edit.Margin;
    int TextLength = getTextLength();
    // ScrollStart may lie past a shortened text, hence the min.
    int Start = std::min(ScrollStart, TextLength);
    x -= Margin;
    y -= Margin;
    if (x < 0 || y < 0)
        return Start;
    if (x > getWidth() - 2 * Margin || y > getHeight() - 2 * Margin)
        return TextLength;
    // The characters that fit in x pixels from the first one shown, capped at the end of the text.
    return std::min(Start + GetTextFitLength(TextStyle.FontNumber, &Text[Start], x, false), TextLength);
}

bool CGUIEdit::mouseMove(int x, int y)
{
    CGUIComposite::mouseMove(x, y);
    if (Selecting)
    {
        int Position = positionAt(x, y);
        extendSelection(Position);
        setCursor(Position);
    }
    return true;
}

bool CGUIEdit::leftButtonDown(int x, int y, int Flags)
{
    // Children get the click first; a switched-off field takes it and does nothing.
    if (CGUIComposite::leftButtonDown(x, y, Flags) || Inactive)
        return true;
    if (FocusGroup != nullptr)
        FocusGroup->setActive(this);
    else
        setActive(true);
    int Position = positionAt(x, y);
    setSelectionAnchor(Position);
    setCursor(Position);
    // Capture is taken only at the start of a drag. Selecting then sends each mouseMove into
    // extendSelection until releaseCapture or cancelCapture clears it.
    if (!Selecting)
        setCapture(nullptr);
    Selecting = true;
    return true;
}

bool CGUIEdit::leftButtonUp(int x, int y, int Flags)
{
    CGUIComposite::leftButtonUp(x, y, Flags);
    if (Selecting)
        releaseCapture(nullptr);
    return true;
}

bool CGUIEdit::leftDoubleClick(int x, int y, int Flags)
{
    if (CGUIComposite::leftDoubleClick(x, y, Flags) || Inactive)
        return true;
    int TextLength = getTextLength();
    int Start = positionAt(x, y);
    // A double click selects the run of non-space characters around the point; for example, a
    // click inside "cd" in "ab cd" selects 3 to 5.
    while (Start > 0 && !IsSpace(static_cast<unsigned char>(Text[Start - 1])))
        Start--;
    int End = Start;
    while (End < TextLength && !IsSpace(static_cast<unsigned char>(Text[End])))
        End++;
    setSelectionAnchor(Start);
    extendSelection(End);
    setCursor(End);
    return true;
}

bool CGUIEdit::rightClick(int x, int y, int Flags)
{
    if (CGUIComposite::leftButtonUp(x, y, Flags) || Inactive)
        return true;
    // Fields inside a dialog or a menu get no menu of their own.
    int State = GetActionState();
    // In any other state, a MESSAGE_EDIT_MENU carrying this field's pointer is queued, not opened
    // here.
    if (State != ACTIONSTATE_DIALOG && State != ACTIONSTATE_CONTEXT_MENU)
        MessageQueue.postMessage(MESSAGE_EDIT_MENU, reinterpret_cast<intptr_t>(this), 0);
    return true;
}

void CGUIEdit::releaseCapture(CGUIComponent* Child)
{
    // Both a release and a cancel end the drag selection.
    Selecting = false;
    CGUIComposite::releaseCapture(Child);
}

void CGUIEdit::cancelCapture()
{
    Selecting = false;
    CGUIComposite::cancelCapture();
}

// ---- Geometry and drawing ----

void CGUIEdit::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    update();
}

void CGUIEdit::update()
{
    updateFrame();
}

void CGUIEdit::updateFrame()
{
    // Top 10, left 12, right 11, bottom 9, given in SetEdgeFrame's parameter order.
    SetEdgeFrame(DrawingList, getWidth(), getHeight(), 10, 12, 11, 9);
}

bool CGUIEdit::drawField(int Surface, int x, int y, bool InactiveColour)
{
    const TRGBColor& Colour =
        InactiveColour ? SkinProperties.Edit.InactiveBackgroundColor : SkinProperties.Edit.BackgroundColor;
    GetSurface()->fillRect(Surface, x, y, getWidth(), getHeight(), Colour.Red, Colour.Green, Colour.Blue,
                           255);
    CGUIComposite::draw(Surface, x, y);
    // The background and children are drawn even when the field is switched off; the result tells
    // the caller whether to draw the text.
    return !Inactive;
}

void CGUIEdit::fillSelection(int Surface, int x, int y, int Width, int Height)
{
    const TRGBColor& Colour = SkinProperties.Edit.SelectionColor;
    GetSurface()->fillRect(Surface, x, y, Width, Height, Colour.Red, Colour.Green, Colour.Blue, 255);
}

void CGUIEdit::drawCaret(int Surface, int x, int y)
{
    const TRGBColor& Colour = SkinProperties.Edit.CursorColor;
    GetSurface()->drawVerticalLine(Surface, x, y, GetFontHeight(TextStyle.FontNumber), Colour.Red,
                                   Colour.Green, Colour.Blue);
}

void CGUIEdit::draw(int Surface, int x, int y)
{
    if (!drawField(Surface, x, y, Inactive))
        return;

    int Margin = SkinProperties.Edit.Margin;
    int Font = TextStyle.FontNumber;
    int FieldWidth = getWidth() - 2 * Margin;
    // The horizontal scroll follows the caret: back to it when it lies left of the view, or
    // forward one character at a time until it is within what fits in FieldWidth.
    if (Cursor < ScrollStart)
        ScrollStart = Cursor;
    while (ScrollStart + GetTextFitLength(Font, &Text[ScrollStart], FieldWidth, false) < Cursor)
        ScrollStart++;
    const char* Shown = &Text[ScrollStart];
    int Visible = GetTextFitLength(Font, Shown, FieldWidth, false);
    int TextX = x + Margin;
    int TextY = y + Margin;

    if (hasSelection())
    {
        int Low = std::max(getSelectionLow(), ScrollStart);
        // The selection band is cut to the characters shown.
        int High = std::min(getSelectionLow() + getSelectionCount(), ScrollStart + Visible);
        if (Low < High)
            fillSelection(Surface, TextX + GetTextWidth(Shown, Font, Low - ScrollStart, false), TextY,
                          GetTextWidth(&Text[Low], Font, High - Low, false), GetFontHeight(Font));
    }

    PrintTextPrefix(Shown, Surface, TextX, TextY, Font, TextStyle.R, TextStyle.G, TextStyle.B,
                    TextStyle.Alignment, Visible);

    if (CaretShown && (TickCounter / 5) % 2 == 0)
        drawCaret(Surface, TextX + GetTextWidth(Shown, Font, Cursor - ScrollStart, false), TextY);
}

// ---- CGUIPasswordEdit ----

#ifdef NEMRA_TEST_HOOKS
namespace
{
// A live count of password fields, built only with NEMRA_TEST_HOOKS.
int PasswordFields = 0;
}

int CountPasswordFields()
{
    return PasswordFields;
}
#endif

CGUIPasswordEdit::CGUIPasswordEdit(int _MaxLength) : CGUIEdit(_MaxLength, false)
{
    // A mask buffer the same size as Text, so the two can be swapped.
    MaskText.assign(Text.size(), 0);
#ifdef NEMRA_TEST_HOOKS
    PasswordFields += 1;
#endif
}

CGUIPasswordEdit::~CGUIPasswordEdit()
{
#ifdef NEMRA_TEST_HOOKS
    PasswordFields -= 1;
#endif
}

void CGUIPasswordEdit::draw(int Surface, int x, int y)
{
    int TextLength = getTextLength();
    // Writes one asterisk per character and swaps the mask in for the base draw. The swap back
    // also runs when the draw throws, so the real text is back in place either way, while caret
    // and selection offsets still match the asterisks.
    std::fill_n(MaskText.begin(), TextLength, '*');
    MaskText[static_cast<size_t>(TextLength)] = 0;
    Text.swap(MaskText);
    try
    {
        CGUIEdit::draw(Surface, x, y);
    }
    catch (...)
    {
        Text.swap(MaskText);
        throw;
    }
    Text.swap(MaskText);
}

bool CGUIPasswordEdit::mouseMove(int x, int y)
{
    // Skips CGUIEdit::mouseMove, so dragging extends no selection.
    return CGUIComposite::mouseMove(x, y);
}

bool CGUIPasswordEdit::rightClick(int x, int y, int Flags)
{
    // Skips CGUIEdit::rightClick, so no edit menu is queued for a password field.
    return CGUIComposite::leftButtonUp(x, y, Flags);
}

void CGUIPasswordEdit::handleEvent(int Event)
{
    // Only paste is carried out; copy, cut, delete and select all are ignored.
    if (Event == EDIT_EVENT_PASTE)
        CGUIEdit::handleEvent(Event);
}
