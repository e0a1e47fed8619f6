// The body of the VIP side window: one row a character of the VIP list, an
// icon and the name coloured by the online state, with a scroll bar.
#pragma once

#include "sidewindows/ContentWindows.h"

#include <memory>

class CGUIButtonScrollbar;

class CBuddylistWindow : public CGUIContentBody
{
public:
    static constexpr int ROW_HEIGHT = 16;

    CBuddylistWindow();

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;
    // The stored height of the VIP window, else the default height.
    int getInitialHeight() override;
    // A row per shown entry and a little room below.
    int getDefaultHeight() override;

    // The shown entry under the point, or -1.
    int getEntryAt(int x, int y);
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }

private:
    int scrollPosition() const;

    CGUIButtonScrollbar* Scrollbar = nullptr;
    int ShownCount = -1;
    // The whole name of the last shortened entry hovered.
    std::unique_ptr<char[]> HoverName;
};
