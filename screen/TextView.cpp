/*
 * Breaks the lines of a text buffer into display lines wrapped to the view's width, draws them
 * upward from the current bottom line, and turns mouse input into a selection that can be copied.
 * The buffer tells the view when lines are removed or the buffer is deleted. The view then only
 * marks its layout stale, and checkLayout rebuilds it before anything reads the lines again. Lines
 * is reused between rebuilds: slots past LastLineNumber hold default entries. CurrentLineNumber is
 * the bottom line drawn, and FollowEnd records whether it was the last line so that a rebuild
 * keeps the view at the end.
 */
#include "screen/TextView.h"

#include "app/ConsoleMenuTarget.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/GUIHooks.h"
#include "gui/SkinProperties.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "state/TextShown.h"

#include <algorithm>
#include <cstring>

namespace
{
// TEXT_FONT is the font every display line is measured and drawn with. CONTINUATION_INDENT is the
// pixel indent of the wrapped continuation lines of non-server text. NO_CLIP is a clip extent
// large enough never to clip.
constexpr int TEXT_FONT = 4;
constexpr int CONTINUATION_INDENT = 10;
constexpr int LINES_GROWTH = 100;
constexpr int NO_CLIP = 0x1FFFFFFF;

// This depends on the TalkMode order: the modes from admin message to info message count as server
// text, whose continuation lines get no indent.
bool IsServerText(TalkMode Mode)
{
    return Mode >= TALK_ADMIN_MESSAGE && Mode <= TALK_INFO_MESSAGE;
}

// The height a line takes: the bottom line its font's height, every other its line height.
int BandHeight(const TTextWindowLine& Line, bool Bottom)
{
    return Bottom ? GetFontHeight(Line.FontNumber) : GetLineHeight(Line.FontNumber);
}
} // namespace

// rebuildLines adds only non-empty pieces, which the length assertion requires. OriginalOffset is
// the piece's start in the source line's text.
TTextWindowLine::TTextWindowLine(TTextLine* _TextLine, const char* _LineText, int _LineLength, int _OriginalOffset,
                                 int _Indent, int _FontNumber, int _R, int _G, int _B, bool _Markup,
                                 bool _EndOfLine)
{
    ASSERT(_TextLine!=NULL);
    ASSERT(_LineText!=NULL);
    ASSERT1(_LineLength>0, _LineLength);
    ASSERT1(_Indent>=0, _Indent);
    ASSERT1(_OriginalOffset>=0, _OriginalOffset);
    TextLine = _TextLine;
    LineText = _LineText;
    LineLength = _LineLength;
    OriginalOffset = _OriginalOffset;
    Indent = _Indent;
    FontNumber = _FontNumber;
    R = _R;
    G = _G;
    B = _B;
    Markup = _Markup;
    EndOfLine = _EndOfLine;
}

CGUITextWindow::CGUITextWindow()
{
    // The vector starts with room for one line; addLine later grows the capacity LINES_GROWTH
    // lines at a time.
    Lines.reserve(1);
}

CGUITextWindow::~CGUITextWindow()
{
    // Detaching keeps the buffer from notifying a view that no longer exists.
    if (TextBuffer != nullptr)
        TextBuffer->detachView(this);
}

void CGUITextWindow::setTextBuffer(CTextBuffer* Buffer)
{
    // Only a different buffer is detached and attached. The update after it runs in every case: it
    // rebuilds the lines and resets the current line to -1.
    if (Buffer != TextBuffer)
    {
        if (TextBuffer != nullptr)
            TextBuffer->detachView(this);
        TextBuffer = Buffer;
        if (TextBuffer != nullptr)
            TextBuffer->attachView(this);
    }
    update();
}

void CGUITextWindow::textBufferLinesRemoved(CTextBuffer*)
{
    // A full buffer drops its oldest line with every new one: the lines are
    // built again once, when something next reads them.
    LayoutStale = true;
}

void CGUITextWindow::textBufferDeleted(CTextBuffer*)
{
    // The buffer is already going, so the view does not detach from it. Lines keeps its size with
    // default entries, and no selection survives.
    TextBuffer = nullptr;
    std::fill(Lines.begin(), Lines.end(), TTextWindowLine());
    LastLineNumber = -1;
    CurrentLineNumber = -1;
    InvisibleLines = 0;
    clearSelection();
    LayoutStale = true;
}

void CGUITextWindow::checkLayout()
{
    if (!LayoutStale)
        return;
    // The bottom line and follow state are saved first because update resets CurrentLineNumber to
    // -1.
    const int Bottom = CurrentLineNumber;
    const bool Follow = FollowEnd;
    // The parent's update may rebuild this view, which clears LayoutStale; the second check then
    // avoids a second rebuild.
    if (Parent != nullptr)
        Parent->update();
    if (!LayoutStale)
        return;
    // A view on its own keeps its bottom line as far as the lines reach.
    update();
    // A view that followed the end stays on the new last line. Otherwise it keeps its old bottom
    // line, clamped: a bottom of 40 with a new last line of 35 becomes 35.
    if (Bottom != -1 && LastLineNumber != -1)
        setCurrentLineNumber(Follow ? LastLineNumber : std::min(Bottom, LastLineNumber));
}

void CGUITextWindow::update()
{
    InvisibleLines = 0;
    LastLineNumber = -1;
    // Passing -1 leaves FollowEnd as it was.
    setCurrentLineNumber(-1);
    rebuildLines();
    int Remaining = Height;
    // This counts the lines above the view: each line whose band pushes Remaining below zero is
    // invisible. Example: Height 30, a bottom band of 12 and others of 14 give 18, then 4, then
    // -10, so every line from the third from the bottom upward counts.
    for (int n = LastLineNumber; n >= 0; --n)
    {
        Remaining -= BandHeight(Lines[n], n == LastLineNumber);
        if (Remaining < 0)
            ++InvisibleLines;
    }
}

void CGUITextWindow::addLine(const TTextWindowLine& Line, int& Count)
{
    // Count indexes the next slot. Existing slots are overwritten, and a new one is appended only
    // past the end, with capacity growing in steps of LINES_GROWTH.
    if (Count >= static_cast<int>(Lines.size()))
    {
        if (Lines.size() == Lines.capacity())
            Lines.reserve(Lines.capacity() + LINES_GROWTH);
        Lines.emplace_back();
    }
    Lines[Count++] = Line;
}

void CGUITextWindow::rebuildLines()
{
    int Count = 0;
    if (TextBuffer != nullptr)
    {
        // The walk moves the buffer's own Cursor, resetting it to First, so any other user of that
        // cursor finds it moved.
        TextBuffer->Cursor = TextBuffer->First;
        for (TTextLine* Source = TextBuffer->Cursor; Source != nullptr; Source = TextBuffer->advanceCursor())
        {
            const TRGBColor Colour = GetTalkColor(Source->Mode);
            const int Continuation = IsServerText(Source->Mode) ? 0 : CONTINUATION_INDENT;
            const bool Markup = Source->Mode == TALK_FROM_NPC;
            const char* Text = Source->getText();
            int p = 0;
            int Indent = 0;
            bool EndOfLine = false;
            while (Text[p] != '\0')
            {
                // At least one character per display line, even in a view
                // too narrow for one glyph, so that the text always advances.
                const int n = std::max(1, GetTextFitLength(TEXT_FONT, Text + p, Width - Indent, Markup));
                // s ends up as the last whitespace within the n characters that fit; a newline
                // stops the scan at once.
                int s = -1;
                int i = p;
                for (; i < p + n && Text[i] != '\0'; ++i)
                {
                    if (IsSpace(static_cast<unsigned char>(Text[i])))
                    {
                        s = i;
                        if (Text[i] == '\n')
                            break;
                    }
                }
                int End;
                int Next;
                // Three cases follow. If the text ended within the fit, the rest becomes one piece
                // that ends the source line. If no whitespace was found, the piece is cut hard
                // after n characters. Otherwise the piece is cut at s and the whitespace is
                // skipped. Example: "ab cd ef" with a fit of 5 gives "ab", then "cd ef".
                if (Text[i] == '\0')
                {
                    End = i;
                    Next = i;
                    EndOfLine = true;
                }
                else if (s == -1)
                {
                    End = i;
                    Next = i;
                }
                else
                {
                    End = s;
                    Next = s + 1;
                    EndOfLine = Text[s] == '\n';
                }
                // An empty piece, for example after two newlines in a row, adds no display line.
                if (End > p)
                    addLine(TTextWindowLine(Source, Text + p, End - p, p, Indent, TEXT_FONT, Colour.Red,
                                            Colour.Green, Colour.Blue, Markup, EndOfLine),
                            Count);
                Indent = Continuation;
                EndOfLine = false;
                p = Next;
            }
        }
    }
    LastLineNumber = Count - 1;
    // Clears the slots left over from a longer earlier layout, so that no stale pointer can be
    // read from them.
    std::fill(Lines.begin() + Count, Lines.end(), TTextWindowLine());
    LayoutStale = false;
    if (TextBuffer != nullptr)
        TextBuffer->ViewLayoutValid = true;
}

void CGUITextWindow::setCurrentLineNumber(int _CurrentLineNumber)
{
    // Only -1 or a line within the current layout is accepted.
    ASSERT2((_CurrentLineNumber >= getFirstLineNumber() && _CurrentLineNumber <= getLastLineNumber()) ||
                _CurrentLineNumber == -1,
            _CurrentLineNumber, getLastLineNumber());
    CurrentLineNumber = _CurrentLineNumber;
    // FollowEnd changes only for a real line, so the reset in update keeps the follow state.
    if (CurrentLineNumber != -1)
        FollowEnd = CurrentLineNumber == LastLineNumber;
}

bool CGUITextWindow::hasContent() const
{
    // A stale layout counts as no content, so readers call checkLayout first.
    return TextBuffer != nullptr && TextBuffer->First != nullptr && !LayoutStale;
}

const TTextWindowLine* CGUITextWindow::getDisplayLine(int LineNumber) const
{
    // The bound is Lines.size(), so slots past LastLineNumber return default entries; getTextLine
    // checks LastLineNumber itself.
    if (!hasContent() || LineNumber < 0 || LineNumber >= static_cast<int>(Lines.size()))
        return nullptr;
    return &Lines[LineNumber];
}

TTextLine* CGUITextWindow::getTextLine(int LineNumber) const
{
    if (LineNumber > LastLineNumber)
        return nullptr;
    const TTextWindowLine* Line = getDisplayLine(LineNumber);
    return Line != nullptr ? Line->TextLine : nullptr;
}

namespace
{
// The characters of a display line that the font draws: markup braces only
// switch the colour.
std::string DrawnText(const TTextWindowLine& Line)
{
    std::string Text(Line.LineText, static_cast<size_t>(Line.LineLength));
    if (Line.Markup)
        std::erase_if(Text, [](char Character) { return Character == '{' || Character == '}'; });
    return Text;
}
} // namespace

void CGUITextWindow::tellDrawn(std::vector<TDrawnLine>& Now)
{
    // Now was filled bottom up; reversing it reports the lines top down.
    std::reverse(Now.begin(), Now.end());
    for (const TDrawnLine& Line : Now)
        if (std::find(Drawn.begin(), Drawn.end(), Line) == Drawn.end())
            TellTextShown(TShownText::CONSOLE, ShownTabName(TextBuffer).c_str(), Line.Text.c_str());
    Drawn.swap(Now);
}

void CGUITextWindow::draw(int Surface, int x, int y)
{
    try
    {
        checkLayout();
        if (!hasContent())
        {
            // With no content, a rebuild is tried only when the buffer has flagged a change, and
            // then only once per draw.
            if (TextBuffer != nullptr && TextBuffer->ViewChanged)
            {
                TextBuffer->ViewChanged = false;
                update();
            }
            if (!hasContent())
            {
                Drawn.clear();
                return;
            }
        }
        const bool Watched = TextShownWatched();
        std::vector<TDrawnLine> Now;
        int StartOffset = 0, StartLine = 0, EndOff = 0, EndLn = 0;
        const bool Selected =
            hasSelection() && getSelectionEnd(EndOff, EndLn) && getSelectionStart(StartOffset, StartLine);
        const TRGBColor& Fill = SkinProperties.ConsoleWindow.SelectionColor;
        int Remaining = Height;
        // Drawing goes upward from the bottom line. Top is the space left above the band, and the
        // first line that no longer fits ends the loop.
        for (int n = CurrentLineNumber; n >= getFirstLineNumber(); --n)
        {
            const TTextWindowLine* Format = getDisplayLine(n);
            ASSERT2(Format!=NULL, n, getFirstLineNumber());
            ASSERT(Format->LineText!=NULL);
            Remaining -= BandHeight(*Format, n == CurrentLineNumber);
            if (Remaining < 0)
                break;
            const int Top = y + Remaining;
            const int Left = x + Format->Indent;
            if (Selected && n >= StartLine && n <= EndLn)
            {
                // The selection covers the whole line except on its first and last lines, where
                // the offsets apply. Widths are measured with markup, so braces take no space.
                const int From = n == StartLine ? StartOffset : 0;
                const int To = n == EndLn ? EndOff : Format->LineLength;
                const int X0 = GetTextWidth(Format->LineText, Format->FontNumber, From, Format->Markup);
                const int X1 = GetTextWidth(Format->LineText, Format->FontNumber, To, Format->Markup);
                const int BandH = n == EndLn ? GetFontHeight(Format->FontNumber) : GetLineHeight(Format->FontNumber);
                if (X1 > X0)
                    GetSurface()->fillRect(Surface, Left + X0, Top, X1 - X0, BandH, Fill.Red, Fill.Green, Fill.Blue,
                                           255);
            }
            PrintTextCore(Format->FontNumber, 0, Surface, Left, Top, Format->R, Format->G, Format->B, Format->Markup,
                          Format->LineText, Format->LineLength, 0, 0, NO_CLIP, NO_CLIP);
            // Lines are gathered only while shown text is watched; otherwise Now stays empty and
            // tellDrawn forgets the previous lines.
            if (Watched)
                Now.push_back({Format->TextLine != nullptr ? Format->TextLine->Serial : 0, Format->OriginalOffset,
                               DrawnText(*Format)});
        }
        tellDrawn(Now);
    }
    CATCH_WRAP1(Surface);
}

bool CGUITextWindow::positionAt(int x, int y, int& Line, int& Offset, int& LineLength)
{
    checkLayout();
    if (!hasContent())
        return false;
    // Points outside the view are clamped to its edge, so a drag beyond it still selects.
    x = std::clamp(x, 0, Width);
    y = std::clamp(y, 0, Height);
    const TTextWindowLine* Hit = nullptr;
    int HitNumber = -1;
    int Remaining = Height;
    bool Bottom = true;
    for (int n = CurrentLineNumber; n >= getFirstLineNumber() && Remaining >= 0; --n)
    {
        const TTextWindowLine* Format = getDisplayLine(n);
        if (Format == nullptr || Format->LineText == nullptr)
            continue;
        const int H = BandHeight(*Format, Bottom);
        Bottom = false;
        // The band test mirrors draw's layout: the bottom band uses the font height and each band
        // above it the line height.
        if (y >= Remaining - H && y <= Remaining)
        {
            Hit = Format;
            HitNumber = n;
            break;
        }
        Remaining -= H;
    }
    // A point above every drawn line maps to offset 0 of the first display line.
    if (Hit == nullptr)
    {
        // Above the first line: the start of the very first display line.
        HitNumber = getFirstLineNumber();
        Hit = getDisplayLine(HitNumber);
        if (Hit == nullptr || Hit->LineText == nullptr)
            return false;
        x = 0;
    }
    const int Inside = x < Hit->Indent ? 0 : x - Hit->Indent;
    // Markup follows the buffer's mode, not the line's flag.
    const bool Markup = TextBuffer->getMode() == TALK_FROM_NPC;
    // The offset is the number of characters that fit left of x, capped at the line's length.
    Offset = std::min(Hit->LineLength, GetTextFitLength(Hit->FontNumber, Hit->LineText, Inside, Markup));
    Line = HitNumber;
    LineLength = Hit->LineLength;
    return true;
}

bool CGUITextWindow::mouseMove(int x, int y)
{
    int Line, Offset, Length;
    // The end of the selection follows the mouse only while a left-button drag is in progress.
    if (Selecting && positionAt(x, y, Line, Offset, Length))
    {
        EndLine = Line;
        EndOffset = std::min(Offset, Length);
    }
    return true;
}

bool CGUITextWindow::leftButtonDown(int x, int y, int)
{
    Selecting = true;
    setCapture(this);
    int Line, Offset, Length;
    if (positionAt(x, y, Line, Offset, Length))
    {
        // A press sets both ends at the same point, which hasSelection does not count as a
        // selection until the mouse moves.
        AnchorLine = EndLine = Line;
        AnchorOffset = EndOffset = Offset;
    }
    return true;
}

bool CGUITextWindow::leftButtonUp(int, int, int)
{
    if (Selecting)
        releaseCapture(this);
    return true;
}

void CGUITextWindow::releaseCapture(CGUIComponent* Child)
{
    // Both release paths clear Selecting, so no later mouse move extends the selection.
    Selecting = false;
    CGUIElement::releaseCapture(Child);
}

void CGUITextWindow::cancelCapture()
{
    Selecting = false;
    CGUIElement::cancelCapture();
}

bool CGUITextWindow::leftDoubleClick(int x, int y, int)
{
    int Line, Offset, Length;
    if (!positionAt(x, y, Line, Offset, Length))
        return true;
    const TTextWindowLine* Format = getDisplayLine(Line);
    if (Format == nullptr || Format->LineText == nullptr)
        return true;
    const auto Space = [Format](int i) { return IsSpace(static_cast<unsigned char>(Format->LineText[i])); };
    // The selection grows from the click in both directions to the nearest whitespace. It never
    // leaves the one display line.
    int Start = Offset;
    while (Start > 0 && !Space(Start - 1))
        --Start;
    int End = Start;
    while (End < Format->LineLength && !Space(End))
        ++End;
    AnchorLine = EndLine = Line;
    AnchorOffset = Start;
    EndOffset = End;
    return true;
}

bool CGUITextWindow::rightClick(int x, int y, int)
{
    int Line, Offset, Length;
    if (positionAt(x, y, Line, Offset, Length))
    {
        // The menu gets the line's identity, which it checks again when it opens.
        TTextLine* Source = getTextLine(Line);
        if (Source != nullptr)
            MessageQueue.postMessage(MESSAGE_CONSOLE_MENU, NewConsoleMenuTarget(TextBuffer, Source), 0);
    }
    return true;
}

void CGUITextWindow::handleEvent(int Event)
{
    switch (Event)
    {
    case TEXTVIEW_EVENT_COPY:
        if (const char* Text = getSelectionText())
            CopyWidgetText(static_cast<int>(std::strlen(Text)), Text);
        break;
    case TEXTVIEW_EVENT_SELECT_ALL:
        selectAll();
        break;
    // Events 17, 18 and 19 are accepted and ignored; any other unknown event throws an assertion.
    case 17:
    case 18:
    case 19:
        break;
    default:
        ThrowAssertion(__FILE__, __LINE__, "unknown event", "Event", Event);
    }
}

bool CGUITextWindow::hasSelection() const
{
    // All four ends must be set, and an empty range is not a selection.
    return TextBuffer != nullptr && AnchorLine != -1 && AnchorOffset != -1 && EndLine != -1 && EndOffset != -1 &&
           (AnchorLine != EndLine || AnchorOffset != EndOffset);
}

void CGUITextWindow::clearSelection()
{
    AnchorLine = AnchorOffset = EndLine = EndOffset = -1;
}

bool CGUITextWindow::getSelectionBound(bool Later, int& Offset, int& Line)
{
    checkLayout();
    if (!hasSelection())
        return false;
    // Later picks the end that comes later in the text. If the anchor comes first and Later is
    // true, the end point is taken.
    const bool AnchorFirst = AnchorLine < EndLine || (AnchorLine == EndLine && AnchorOffset <= EndOffset);
    const bool TakeAnchor = AnchorFirst != Later;
    Line = TakeAnchor ? AnchorLine : EndLine;
    Offset = TakeAnchor ? AnchorOffset : EndOffset;
    const TTextWindowLine* Format = getDisplayLine(Line);
    // After a relayout, an offset past its line's length invalidates the whole selection.
    if (Format == nullptr || Format->LineLength < Offset)
    {
        clearSelection();
        return false;
    }
    return true;
}

bool CGUITextWindow::getSelectionStart(int& Offset, int& Line)
{
    return getSelectionBound(false, Offset, Line);
}

bool CGUITextWindow::getSelectionEnd(int& Offset, int& Line)
{
    return getSelectionBound(true, Offset, Line);
}

bool CGUITextWindow::selectAll()
{
    checkLayout();
    if (TextBuffer == nullptr)
        return false;
    AnchorLine = AnchorOffset = 0;
    EndLine = LastLineNumber;
    const TTextWindowLine* Last = getDisplayLine(LastLineNumber);
    EndOffset = Last != nullptr ? Last->LineLength : 0;
    return true;
}

const char* CGUITextWindow::getSelectionText()
{
    checkLayout();
    if (!hasSelection())
        return nullptr;
    // The text is built in the member RenderSelection, so the pointer returned stays valid only
    // until the next call.
    RenderSelection.clear();
    int StartOffset, StartLine, EndOff, EndLn;
    if (!getSelectionStart(StartOffset, StartLine) || !getSelectionEnd(EndOff, EndLn))
        return nullptr;
    if (StartLine == EndLn)
    {
        const TTextWindowLine* Format = getDisplayLine(StartLine);
        if (Format->LineText != nullptr)
            RenderSelection.assign(Format->LineText + StartOffset, EndOff - StartOffset);
    }
    else
    {
        for (int n = StartLine; n <= EndLn; ++n)
        {
            const TTextWindowLine* Format = getDisplayLine(n);
            if (Format == nullptr || Format->LineText == nullptr)
                continue;
            // A display line that ended its source line or a newline is joined with a newline, and
            // any other with a space.
            const char Separator = Format->EndOfLine ? '\n' : ' ';
            if (n == StartLine)
                RenderSelection.append(Format->LineText + StartOffset, Format->LineLength - StartOffset) += Separator;
            else if (n == EndLn)
                RenderSelection.append(Format->LineText, EndOff);
            else
                RenderSelection.append(Format->LineText, Format->LineLength) += Separator;
        }
    }
    if (RenderSelection.empty())
        return nullptr;
    if (TextBuffer->getMode() == TALK_FROM_NPC)
        RemoveBraces(RenderSelection.data());
    // The string is resized to its C-string length so that its size matches the text RemoveBraces
    // left.
    RenderSelection.resize(std::strlen(RenderSelection.c_str()));
    return RenderSelection.c_str();
}
