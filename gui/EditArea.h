// The multi-line text field with line wrapping and its own scroll bar.
#pragma once

#include "gui/EditField.h"

#include <vector>

class CGUIButtonScrollbar;

class CGUIEditArea : public CGUIEdit
{
public:
    CGUIEditArea(int _MaxLength, bool ReadOnly);
    ~CGUIEditArea() override = default;

    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool mouseWheel(int x, int y, int Code) override;
    void keyPress(int Key) override;
    int positionAt(int x, int y) override;

    // A read-only area never shows a caret.
    void setActive(bool Flag);
    // Replaces the text; without KeepPosition the end of the text is shown.
    void setTextScrolled(const char* _Text, bool KeepPosition);

    int getLineCount() const { return LineCount; }
    int getLineStart(int Line) const { return LineStart[static_cast<size_t>(Line)]; }
    int getVisibleLines() const { return VisibleLines; }
    int getFirstVisibleLine() const;
    CGUIButtonScrollbar* getScrollBar() const { return ScrollBar; }

private:
    void breakLines();
    // The last line whose start is not above Position.
    int lineOf(int Position) const;
    // The caret to the place in line Target under its place in line Line.
    void moveCaretToLine(int Line, int Target);
    void setFirstVisibleLine(int Line);
    // Start of a line, or of the last line for one beyond the end.
    int lineStartOrLast(int Line) const;

    // Where each line begins; entry LineCount is the end of the text.
    std::vector<int> LineStart;
    CGUIButtonScrollbar* ScrollBar = nullptr;
    int LineCount = 0;
    int FieldWidth = 0;
    int FieldHeight = 0;
    int VisibleLines = 0;
};
