// A headless game screen for the tests: recording fakes of the side-panel
// columns, the content windows and their bodies, the frame window's hooks,
// and the main window built on them.
#pragma once

#include "../gui/GuiTestSupport.h"
#include "screen/MainWindow.h"
#include "screen/SideWindows.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ScreenTest
{
// Every fake writes what happens to it here.
extern std::vector<std::string> Log;
std::vector<std::string> TakeLog();

constexpr int TITLE_BAR_HEIGHT = 19;
// The height each kind of fake window opens with.
int FakeWindowHeight(int Identifier);

class CFakeBody : public CGUIComposite
{
public:
    explicit CFakeBody(int _Identifier) : Identifier(_Identifier) {}
    int getMinimumHeight() override { return MinimumHeight; }
    void handleEvent(int Event) override;

    int Identifier;
    int MinimumHeight = 40;
};

class CFakeContentWindow : public CSideContentWindow
{
public:
    explicit CFakeContentWindow(int _Identifier);
    ~CFakeContentWindow() override;

    int getIdentifier() const override { return Identifier; }
    CGUIComponent* getBody() override { return Body; }
    int getTitleBarHeight() override { return TITLE_BAR_HEIGHT; }
    bool isMinimized() const override { return Minimized; }
    int getMinimumHeight() override { return TITLE_BAR_HEIGHT; }
    void setSize(int _Width, int _Height) override;

    int Identifier;
    CFakeBody* Body = nullptr;
    bool Minimized = false;
    // The inventory windows' combat buttons and the command window's quest-log button.
    CGUIComposite* CombatButtons = nullptr;
    CGUIButton* Button = nullptr;
};

class CFakeColumn : public CSidePanelColumn
{
public:
    // The sum of the windows' heights.
    int getMinimumHeight() override;
    void arrange(int Strategy, CGUIComponent* Work) override;
};

// The identifiers of a column's windows, top to bottom.
std::vector<int> Identifiers(CSidePanelColumn* Column);

// CGuiDrawingTest (the console needs the fonts) with the fakes installed, every queue and state of the control
// layer reset, and the main window created at 1024 x 768 on the title screen.
class CScreenTest : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window on the game screen, built from this saved list.
    void enterGame(const std::vector<int>& Saved = {});
    // The type byte of the client message written since the last call, -1
    // when none was.
    static int takeSent();
    // The queued internal messages as (type, Data1), emptied.
    static std::vector<std::pair<int, intptr_t>> takePosted();
    static std::vector<int> saved();

    CMainWindow* main() const { return MainWindow; }
    CSidePanelColumn* fixedColumn() const { return MainWindow->getFixedDialogWindow(); }
    CSidePanelColumn* column() const { return MainWindow->getDialogWindow(); }
    CFakeContentWindow* window(CSidePanelColumn* Column, int Identifier) const;

    // The kinds the fake factory does not build.
    static std::set<int> NotBuilt;
};
} // namespace ScreenTest
