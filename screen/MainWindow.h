// The root of the component tree: the title screen while the player is not in
// the game world, the game screen (map frame, separator bar, console, and the
// two side-panel columns at the right edge) while he is. It walks the
// character with the arrow keys, hands every other key to the console and
// executes the application-level events of buttons, hot keys and boxes.
#pragma once

#include "gui/GUI.h"

#include <functional>
#include <string>
#include <vector>

class CGameConsole;
class CGUIFrameWindow;
class CSeparatorBar;
class CSideContentWindow;
class CSidePanelColumn;
class CTitleWindow;

class CMainWindow : public CGUIComposite
{
public:
    CMainWindow(int _Width, int _Height);
    // Saves the side windows of a game screen first.
    ~CMainWindow() override;

    void setSize(int _Width, int _Height) override;
    void layout() override;
    void draw(int Surface, int x, int y) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    // Rebuilds the children for the game screen (true) or the title screen.
    void switchScreen(bool _InGame);
    bool isInGame() const { return InGame; }

    // The console height the player sets, at least its minimum; the caller
    // lays out.
    void setConsoleHeight(int Height);
    // The height the console has on the screen.
    int getConsoleHeight() const;

    // One step from the predicted position.
    void move(int dx, int dy, bool Diagonal);

    // Skills, battle, trade, VIP and NPC-trade windows at the bottom of DialogWindow.
    void openWindow(int Identifier);
    void closeWindow(int Identifier);
    void activateConsoleInput(bool Active);
    // Keeps the console's typed line with its caret and selection for the
    // next game screen, whose console gets them back: the connection went
    // while the player was typing. Nothing without a console.
    void keepConsoleInput();

    void minimiseInventory(bool Automatic);
    void maximiseInventory(bool OnlyIfAutomatic);
    // Brings back a big inventory only when it was minimised automatically.
    void restoreInventory();
    bool isBigInventoryShown();

    // The combat buttons of the inventory window; none without a fixed column.
    CGUIComponent* getCombatButtonWindow();
    // The same without the check: none wherever they are missing.
    CGUIComponent* findCombatButtonWindow();
    CSideContentWindow* getCommandButtonWindow();

    CGUIComponent* getMapFrame() const { return MapFrame; }
    CGameConsole* getConsole() const { return ConsoleWindow; }
    CSeparatorBar* getSeparatorBar() const { return SeparatorBar; }
    CGUIFrameWindow* getFixedFrameWindow() const { return FixedFrameWindow; }
    CSidePanelColumn* getFixedDialogWindow() const { return FixedDialogWindow; }
    CSidePanelColumn* getDialogWindow() const { return DialogWindow; }
    CTitleWindow* getTitleWindow() const { return TitleWindow; }
    bool wasInventoryMinimisedAutomatically() const { return InventoryMinimisedAutomatically; }

    // Sizes the fixed column's frame to the column and lays the screen out
    // again, after a window of the fixed column came or went.
    void refitFixedColumn();

private:
    // Keeps the console height the player set, empties the saved list of
    // windows and lets both columns append theirs.
    void saveGameScreen();
    void buildGameScreen();
    // Swaps the inventory window for one of the other size in the fixed column.
    void replaceInventory(CSideContentWindow* Old, int NewIdentifier);
    void fitFixedFrame();
    void relayout();
    void restoreConsoleInput();
    void forgetConsoleInput();

    bool InventoryMinimisedAutomatically = false;
    // The console height the layout keeps while the window's height changes:
    // what the player set, or what a window too low for it left. The console
    // may show more, where the map frame is narrow and keeps the view's shape
    // lower than it was given; that is not kept, or the next window height
    // would go to the console instead of the map.
    int ConsoleOwnHeight = 0;
    CGUIComponent* MapFrame = nullptr;
    CGUIFrameWindow* FixedFrameWindow = nullptr;
    CSidePanelColumn* DialogWindow = nullptr;
    CSidePanelColumn* FixedDialogWindow = nullptr;
    CGameConsole* ConsoleWindow = nullptr;
    CSeparatorBar* SeparatorBar = nullptr;
    CTitleWindow* TitleWindow = nullptr;
    bool InGame = false;
    // The typed line kept by keepConsoleInput; empty when none is kept.
    std::vector<char> KeptInput;
    int KeptCursor = 0;
    int KeptSelectionStart = -1;
    int KeptSelectionLength = 0;
};

// The root window; none before CreateMainWindow and after DeleteMainWindow.
extern CMainWindow* MainWindow;
// The size last given to the main window.
extern int ViewWidth;
extern int ViewHeight;

// Builds the main window on the title screen at the client size.
void CreateMainWindow(int Width, int Height);
void DeleteMainWindow();

// What the main window needs of the frame window and the shell; the program's
// wiring installs them. An entry that is not installed fails with a clear
// error when it is called.
struct TMainWindowHooks
{
    // Ends the program as the frame window's close does.
    std::function<void()> Exit;
    // WINDOWED_MODE or FULLSCREEN_MODE.
    std::function<void(int ViewMode)> SetViewMode;
    std::function<void(const char* Address)> OpenURL;
    // The frame window's caption: the service's name, and " - " and Text when
    // Text is not empty.
    std::function<void(const char* Text)> SetCaption;
    // Puts the text held back by the link-copy warning on the clipboard.
    std::function<void()> CopyTaintedClipboardText;

    void listMissing(std::vector<std::string>& Missing) const;
};

extern const TMainWindowHooks& MainWindowHooks;
void InstallMainWindowHooks(TMainWindowHooks Hooks);

// The account pages' path on the web site.
extern const char* const ACCOUNT_PAGE;
