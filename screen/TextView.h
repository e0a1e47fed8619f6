// The read-only view of a chat text buffer: it breaks the buffer's lines into
// display lines that fit its width, draws those above a chosen bottom line,
// and lets the player select and copy text. The console's text area places it
// and drives it through the line numbers.
#pragma once

#include "gui/GUI.h"
#include "state/TextBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

// Events the console sends to the view (the edit field's ids).
constexpr int TEXTVIEW_EVENT_COPY = 16;
constexpr int TEXTVIEW_EVENT_SELECT_ALL = 20;

// One display line: a piece of a buffer line's display text.
struct TTextWindowLine
{
    TTextWindowLine() = default;
    TTextWindowLine(TTextLine* _TextLine, const char* _LineText, int _LineLength, int _OriginalOffset, int _Indent,
                    int _FontNumber, int _R, int _G, int _B, bool _Markup, bool _EndOfLine);

    // Points into the source line's text; not terminated at LineLength.
    const char* LineText = nullptr;
    int LineLength = 0;
    int OriginalOffset = 0;
    int Indent = 0;
    int R = 224;
    int G = 224;
    int B = 224;
    bool Markup = false;
    int FontNumber = 4;
    TTextLine* TextLine = nullptr;
    // Ends at a line feed or at the end of its source text, not at a wrap.
    bool EndOfLine = true;
};

class CGUITextWindow : public CGUIElement, private CTextBufferView
{
public:
    CGUITextWindow();
    ~CGUITextWindow() override;
    CGUITextWindow(const CGUITextWindow&) = delete;
    CGUITextWindow& operator=(const CGUITextWindow&) = delete;

    int getMinimumHeight() override { return 0; }
    int getMinimumWidth() override { return 0; }
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    void handleEvent(int Event) override;
    void releaseCapture(CGUIComponent* Child) override;
    void cancelCapture() override;

    virtual void rebuildLines();
    // The display line and character offset under a point of the view.
    virtual bool positionAt(int x, int y, int& Line, int& Offset, int& LineLength);

    void setTextBuffer(CTextBuffer* Buffer);
    // Builds the display lines again when the buffer dropped lines (or went
    // away) since they were built; the text area around the view does it, so
    // that its scroll bar follows.
    void checkLayout();
    CTextBuffer* getTextBuffer() const { return TextBuffer; }
    int getFirstLineNumber() const { return 0; }
    int getLastLineNumber() const { return LastLineNumber; }
    int getCurrentLineNumber() const { return CurrentLineNumber; }
    int getInvisibleLines() const { return InvisibleLines; }
    bool isFollowingEnd() const { return FollowEnd; }
    void setCurrentLineNumber(int _CurrentLineNumber);
    bool hasContent() const;
    const TTextWindowLine* getDisplayLine(int LineNumber) const;
    TTextLine* getTextLine(int LineNumber) const;

    bool hasSelection() const;
    void clearSelection();
    bool getSelectionStart(int& Offset, int& Line);
    bool getSelectionEnd(int& Offset, int& Line);
    bool selectAll();
    // The selected text, owned by the view; none without a selection.
    const char* getSelectionText();

private:
    // The earlier (Later false) or later selection bound; drops a selection
    // that no longer fits the display lines.
    bool getSelectionBound(bool Later, int& Offset, int& Line);
    void addLine(const TTextWindowLine& Line, int& Count);
    void textBufferLinesRemoved(CTextBuffer* Buffer) override;
    void textBufferDeleted(CTextBuffer* Buffer) override;

    // A display line as it was drawn, for the watcher of shown texts.
    struct TDrawnLine
    {
        uint64_t Serial = 0;
        int Offset = 0;
        std::string Text;
        bool operator==(const TDrawnLine&) const = default;
    };
    // Tells the lines of Now (bottom first) that were not drawn the last
    // time, top first, and keeps Now as the lines drawn.
    void tellDrawn(std::vector<TDrawnLine>& Now);

    CTextBuffer* TextBuffer = nullptr;
    // Never shrinks; entries above LastLineNumber hold default lines.
    std::vector<TTextWindowLine> Lines;
    int CurrentLineNumber = 0;
    int InvisibleLines = 0;
    int LastLineNumber = -1;
    int AnchorLine = -1;
    int AnchorOffset = -1;
    int EndLine = -1;
    int EndOffset = -1;
    bool Selecting = false;
    std::string RenderSelection;
    bool FollowEnd = true;
    // The display lines may point at lines the buffer has freed.
    bool LayoutStale = false;
    // What the last drawing showed while somebody watched shown texts: a
    // line is told as it comes into view, not again while it stays there.
    std::vector<TDrawnLine> Drawn;
};
