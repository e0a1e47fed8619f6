// The console's text area: a frame around the text view and its vertical
// scroll bar, keeping the bar's range in step with the wrapped display lines
// and following the newest line until the player scrolls away.
#pragma once

#include "gui/GUI.h"

class CGUITextWindow;
class CGUIButtonScrollbar;
class CTextBuffer;

class CConsoleTextWindow : public CGUIComposite
{
public:
    CConsoleTextWindow();

    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool mouseWheel(int x, int y, int Code) override;

    CTextBuffer* getTextBuffer() const;
    CGUITextWindow* getTextView() const { return TextView; }
    CGUIButtonScrollbar* getScrollBar() const { return ScrollBar; }

    // The next update moves to the newest line (the console shows another tab).
    bool ScrollToEnd = false;

private:
    CGUITextWindow* TextView = nullptr;
    CGUIButtonScrollbar* ScrollBar = nullptr;
};
