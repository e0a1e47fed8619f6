// The skills window's body: seventeen lines of the player's values (level,
// hit points, stamina, skills ...) with optional progress bars and their
// tooltips. Nothing is kept: every draw and hover reads the values anew.
#pragma once

#include "sidewindows/ContentWindows.h"

#include <cstddef>
#include <cstdint>

class CGUIButtonScrollbar;

constexpr int SKILLSWINDOW_LINES = 17;
constexpr int SKILLSWINDOW_SEPARATOR_LINE = 10;

// Line NumberOfLine (1..17): its label into Text (Count bytes), its value and
// its bar's percent (-1 for no bar). False for the separator line. Values
// below 0 are shown as 0 and percents are kept within -1..100, so a bad value
// never stops the window from drawing.
bool GetSkillsWindowLine(char* Text, size_t Count, int64_t& Value, int NumberOfLine, int& Progress);

// The open skills context menu's side of its link with the window.
class CSkillsMenuLink
{
public:
    virtual ~CSkillsMenuLink() = default;
    // The window is going; the menu must forget it.
    virtual void forgetSkillsWindow() = 0;
};

class CSkillsWindow : public CGUIContentBody
{
public:
    CSkillsWindow();
    ~CSkillsWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;
    int getInitialHeight() override;
    int getMaximumHeight() override;
    int getDefaultHeight() override;

    // Set and cleared by the skills context menu while it is open.
    CSkillsMenuLink* ContextMenu = nullptr;
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }

private:
    int textWidth() const;
    int scrollPosition() const;
    // Calls Visit(Line, Top, Height, ClippedTop, ClippedHeight) for the lines
    // inside the body, tops relative to the body.
    template <typename TVisit> void forEachVisibleLine(TVisit&& Visit);

    CGUIButtonScrollbar* Scrollbar = nullptr;
};
