/*
 * CMainWindow is the root component and holds either the title window or the game screen. The game
 * screen has the map frame, the separator bar and the console on the left, and on the right a
 * strip one side width wide with the fixed frame, which wraps the fixed column, and the movable
 * column beneath it. switchScreen deletes every child, after saving the open-window list and the
 * console height if the game screen was shown, then builds the requested screen and lays it out
 * again; setSize and layout share the height between map and console. The game screen's hot keys
 * are registered in buildGameScreen and unregistered on the title screen and in the destructor.
 * keepConsoleInput and restoreConsoleInput carry the typed line across a switch. The global
 * MainWindow is replaced by CreateMainWindow and cleared by DeleteMainWindow.
 */
#include "screen/MainWindow.h"

#include "app/ControlState.h"
#include "app/ServiceCall.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/Options.h"
#include "gui/DeferredDelete.h"
#include "gui/EditField.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "net/ClientMessages.h"
#include "net/ConnectionState.h"
#include "screen/GameScreenParts.h"
#include "screen/GuiEvents.h"
#include "screen/SideWindows.h"
#include "screen/TitleWindow.h"
#include "state/Talk.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

// Null before CreateMainWindow and after DeleteMainWindow; the service functions check it before
// use.
CMainWindow* MainWindow = nullptr;

namespace
{
// Filled by InstallMainWindowHooks; MainWindowHooks is a read-only reference to it.
TMainWindowHooks InstalledHooks;

// The hot keys of the game screen, registered exactly while it is shown.
struct TGameKey
{
    int Key;
    int Event;
};
// Each key fires its event at the main window. Ctrl+L and Ctrl+Q both log out.
constexpr TGameKey GAME_SCREEN_KEYS[] = {
    {KEYFLAG_CTRL | 'L', GUI_EVENT_LOGOUT},
    {KEYFLAG_CTRL | 'Q', GUI_EVENT_LOGOUT},
    {KEYFLAG_CTRL | 'G', GUI_EVENT_CHARACTER_LIST},
    {KEYFLAG_CTRL | 'S', GUI_EVENT_SKILLS_WINDOW},
    {KEYFLAG_CTRL | 'B', GUI_EVENT_BATTLE_WINDOW},
    {KEYFLAG_CTRL | 'P', GUI_EVENT_VIP_WINDOW},
    {KEYFLAG_CTRL | 'Z', GUI_EVENT_BUGREPORT},
    {KEYFLAG_CTRL | 'R', GUI_EVENT_TOGGLE_MOUNT},
    {KEYFLAG_CTRL | 'H', GUI_EVENT_LENS_HELP},
    {KEYFLAG_CTRL | 'T', GUI_EVENT_HELP_CHANNEL},
    {KEY_ESCAPE, GUI_EVENT_STOP},
};
// Registered in the constructor and unregistered in the destructor, so they work on both screens.
constexpr int FULLSCREEN_KEYS[] = {KEYFLAG_CTRL | 'F', KEYFLAG_ALT | KEY_RETURN};

// The windows of the fixed column, in the order their defaults are added at
// the front when the saved list lacks them.
bool IsFixedWindow(int Identifier)
{
    // Every identifier in the numeric range BIGINVENTORY_WINDOW..BUTTONS_WINDOW counts as fixed.
    return Identifier >= BIGINVENTORY_WINDOW && Identifier <= BUTTONS_WINDOW;
}

int SideWidth()
{
    return SkinProperties.DialogWindow.Width;
}

CSideContentWindow* CreateSideWindow(int Identifier, CMainWindow* Main, CSidePanelColumn* DialogWindow)
{
    return SERVICE(SideWindowServices, CreateContentWindow)(Identifier, Main, DialogWindow);
}

void UnregisterGameScreenKeys()
{
    for (const TGameKey& Entry : GAME_SCREEN_KEYS)
        UnregisterShortcut(Entry.Key);
}
} // namespace

const TMainWindowHooks& MainWindowHooks = InstalledHooks;
const char* const ACCOUNT_PAGE = "/account/";

void InstallMainWindowHooks(TMainWindowHooks Hooks)
{
    InstalledHooks = std::move(Hooks);
}

void TMainWindowHooks::listMissing(std::vector<std::string>& Missing) const
{
    // The size check ties this list to the struct: a sixth std::function member breaks the build
    // until it is named here.
    static_assert(sizeof(TMainWindowHooks) == 5 * sizeof(std::function<void()>),
                  "every entry is named below");
    const std::pair<const char*, bool> Entries[] = {
        {"Exit", static_cast<bool>(Exit)},
        {"SetViewMode", static_cast<bool>(SetViewMode)},
        {"OpenURL", static_cast<bool>(OpenURL)},
        {"SetCaption", static_cast<bool>(SetCaption)},
        {"CopyTaintedClipboardText", static_cast<bool>(CopyTaintedClipboardText)},
    };
    // Appends one name for each unset hook; for example, an empty OpenURL adds
    // "MainWindowHooks.OpenURL".
    for (const auto& [Name, Set] : Entries)
        if (!Set)
            Missing.push_back(std::string("MainWindowHooks.") + Name);
}

CMainWindow::CMainWindow(int _Width, int _Height)
{
    try
    {
        // The base size is set first, because switchScreen ends with setSize(Width, Height), which
        // sizes the title window.
        CGUIComponent::setSize(_Width, _Height);
        switchScreen(false);
        for (int Key : FULLSCREEN_KEYS)
            RegisterShortcut(Key, this, GUI_EVENT_TOGGLE_FULLSCREEN);
    }
    CATCH_WRAP2(_Width, _Height);
}

CMainWindow::~CMainWindow()
{
    try
    {
        // Saving only makes sense while a game screen is built. A failure is swallowed here,
        // because a destructor must not throw.
        if (InGame && getFirstChild() != nullptr)
            saveGameScreen();
    }
    catch (...)
    {
        // The saved list stays as it was; the windows go anyway.
    }
    // Wipes any kept console text before the window goes.
    forgetConsoleInput();
    // No hot key may name a window that is gone.
    UnregisterGameScreenKeys();
    for (int Key : FULLSCREEN_KEYS)
        UnregisterShortcut(Key);
}

void CMainWindow::saveGameScreen()
{
    ::ConsoleHeight = ConsoleOwnHeight;
    // The count is reset, then the fixed column and after it the movable column save, in that
    // order.
    OpenDialogCount = 0;
    if (FixedDialogWindow != nullptr)
        FixedDialogWindow->saveOpenWindows(InventoryMinimisedAutomatically);
    if (DialogWindow != nullptr)
        DialogWindow->saveOpenWindows(InventoryMinimisedAutomatically);
}

void CMainWindow::switchScreen(bool _InGame)
{
    try
    {
        // Must come before the children are deleted, since the saved state is read from them.
        if (InGame && getFirstChild() != nullptr)
            saveGameScreen();
        while (getFirstChild() != nullptr)
            deleteChild(getFirstChild());
        // None of these members may keep naming a child that was just deleted.
        MapFrame = nullptr;
        FixedFrameWindow = nullptr;
        DialogWindow = nullptr;
        FixedDialogWindow = nullptr;
        ConsoleWindow = nullptr;
        SeparatorBar = nullptr;
        TitleWindow = nullptr;
        InGame = _InGame;
        if (!InGame)
        {
            TitleWindow = new CTitleWindow;
            addChild(TitleWindow);
            // The game's keys must not fire on the title screen.
            UnregisterGameScreenKeys();
        }
        else
        {
            buildGameScreen();
        }
        // Sizes and lays out the children that were just built.
        setSize(Width, Height);
        // With a modal window open the console line stays inactive; on the title screen there is
        // no console and nothing happens.
        activateConsoleInput(GetModalWindow() == nullptr);
        if (InGame)
            restoreConsoleInput();
    }
    CATCH_WRAP1(_InGame);
}

void CMainWindow::keepConsoleInput()
{
    CGUIEdit* Input = ConsoleWindow != nullptr ? ConsoleWindow->getInputLine() : nullptr;
    // An empty or absent line returns early and leaves any earlier copy in place.
    if (Input == nullptr || Input->getTextLength() == 0)
        return;
    // Zeroes the older copy before it is replaced.
    forgetConsoleInput();
    // The copy includes the terminating zero, so "hi" is kept as 3 bytes.
    KeptInput.assign(Input->getText(), Input->getText() + Input->getTextLength() + 1);
    KeptCursor = Input->getCursor();
    KeptSelectionStart = Input->SelectionStart;
    KeptSelectionLength = Input->SelectionLength;
}

void CMainWindow::restoreConsoleInput()
{
    CGUIEdit* Input = ConsoleWindow != nullptr ? ConsoleWindow->getInputLine() : nullptr;
    if (Input == nullptr || KeptInput.empty())
        return;
    Input->setText(KeptInput.data());
    Input->setCursor(KeptCursor);
    // An inactive line shows no selection, and the next activation starts without one.
    if (Input->isActive() && Input->getTextLength() == static_cast<int>(KeptInput.size()) - 1)
    {
        // The selection is restored only if the line is active and setText took the whole text;
        // for example, a kept "hello" has size 6 and needs a length of 5.
        Input->SelectionStart = KeptSelectionStart;
        Input->SelectionLength = KeptSelectionLength;
    }
    // Once used, the copy is wiped, so a second restore does nothing.
    forgetConsoleInput();
}

void CMainWindow::forgetConsoleInput()
{
    // The line may hold what the player did not mean to keep (a password he
    // was warned about): no copy lingers in freed memory.
    volatile char* Kept = KeptInput.data();
    // The stores go through a volatile pointer, so the compiler cannot drop them as dead before
    // clear.
    for (size_t i = 0; i < KeptInput.size(); ++i)
        Kept[i] = 0;
    KeptInput.clear();
    KeptCursor = 0;
    // A start of -1 stands for no selection.
    KeptSelectionStart = -1;
    KeptSelectionLength = 0;
}

void CMainWindow::buildGameScreen()
{
    // Each part is held by a unique_ptr until it is handed to addChild, so a throw during the
    // build frees what was made.
    std::unique_ptr<CGUIComponent> NewMapFrame(CreateMapFrame());
    auto NewSeparatorBar = std::make_unique<CSeparatorBar>();
    std::unique_ptr<CGameConsole> NewConsole(CreateConsoleWindow());
    std::unique_ptr<CSidePanelColumn> NewFixedColumn(SERVICE(SideWindowServices, CreateColumn)());
    std::unique_ptr<CSidePanelColumn> NewColumn(SERVICE(SideWindowServices, CreateColumn)());
    ASSERT(NewMapFrame != nullptr && NewConsole != nullptr);
    ASSERT(NewFixedColumn != nullptr && NewColumn != nullptr);

    // Copies the first OpenDialogCount saved identifiers; at throws if the count exceeds the list.
    std::vector<int> Saved;
    for (int i = 0; i < OpenDialogCount; ++i)
        Saved.push_back(OpenDialogList.at(i));

    // Walking backwards and inserting at the front leaves the column in list order.
    auto AddFixed = [&](int Identifier)
    {
        // Fixed windows are built with the movable column as their dialog window, but are added to
        // the fixed column.
        if (CSideContentWindow* Window = CreateSideWindow(Identifier, this, NewColumn.get()))
            NewFixedColumn->addChild(Window);
    };
    for (auto Entry = Saved.rbegin(); Entry != Saved.rend(); ++Entry)
        if (IsFixedWindow(*Entry))
            AddFixed(*Entry);
    // Missing defaults are then added, each at the front, so an empty saved list gives Automap,
    // Status, BigInventory, Buttons from the top.
    auto Lacks = [&](int Identifier)
    { return std::find(Saved.begin(), Saved.end(), Identifier) == Saved.end(); };
    if (Lacks(BUTTONS_WINDOW))
        AddFixed(BUTTONS_WINDOW);
    // Either inventory size counts as present, so a saved small inventory is not joined by a big
    // one.
    if (Lacks(BIGINVENTORY_WINDOW) && Lacks(SMALLINVENTORY_WINDOW))
        AddFixed(BIGINVENTORY_WINDOW);
    if (Lacks(STATUS_WINDOW))
        AddFixed(STATUS_WINDOW);
    if (Lacks(AUTOMAP_WINDOW))
        AddFixed(AUTOMAP_WINDOW);

    // The frame is made while the column is still owned, so a throw here frees both.
    auto NewFrame = std::make_unique<CGUIFrameWindow>(NewFixedColumn.get());
    FixedDialogWindow = NewFixedColumn.release();

    // The children are added in this order: map, separator, console, fixed frame, movable column.
    MapFrame = NewMapFrame.release();
    addChild(MapFrame);
    SeparatorBar = NewSeparatorBar.release();
    addChild(SeparatorBar);
    ConsoleWindow = NewConsole.release();
    addChild(ConsoleWindow);
    FixedFrameWindow = NewFrame.release();
    addChild(FixedFrameWindow);
    DialogWindow = NewColumn.release();
    addChild(DialogWindow);

    // The console gets its saved height, at least its minimum, and the map takes the rest above
    // the separator. If the map would fall below its minimum, the console drops to its own
    // minimum. For example, with H 400, B 4, a saved 300 and a console minimum of 80, the map
    // would be 96, which is below 186, so C becomes 80 and M becomes 316.
    const int W = Width;
    const int H = Height;
    const int S = SideWidth();
    const int B = SkinProperties.MainWindow.SeparatorHeight;
    const int ConsoleMinimum = ConsoleWindow->getMinimumHeight();
    int C = std::max(::ConsoleHeight, ConsoleMinimum);
    int M = H - C - B;
    if (M < MapFrame->getMinimumHeight())
    {
        C = ConsoleMinimum;
        M = H - C - B;
    }
    // Remembers the chosen height for later calls to layout and for saving.
    ConsoleOwnHeight = C;
    MapFrame->setOffset(0, 0);
    MapFrame->setSize(std::max(W - S, 0), std::max(M, 0));
    SeparatorBar->setSize(std::max(W - S, 0), B);
    SeparatorBar->setOffset(0, M);
    SeparatorBar->update();
    ConsoleWindow->setSize(std::max(W - S, 0), C);
    ConsoleWindow->setOffset(0, M + B);

    ConsoleWindow->addServerLogTab(GetServerMessagesTextBuffer());
    ConsoleWindow->addDefaultTab(GetDefaultTextBuffer());
    ConsoleWindow->update();

    FixedFrameWindow->setOffset(W - S, 0);
    // The fixed frame is fitted first, because the movable column takes the height below it.
    fitFixedFrame();
    const int FixedHeight = FixedFrameWindow->getHeight();
    DialogWindow->setSize(S, std::max(H - FixedHeight, 0));
    DialogWindow->setOffset(W - S, FixedHeight);

    // Only saved skills, battle and VIP windows are reopened here.
    for (int Identifier : Saved)
        if (Identifier == SKILLS_WINDOW || Identifier == BATTLE_WINDOW || Identifier == VIP_WINDOW)
            openWindow(Identifier);

    // Registered last, once the screen is complete.
    for (const TGameKey& Entry : GAME_SCREEN_KEYS)
        RegisterShortcut(Entry.Key, this, Entry.Event);
}

void CMainWindow::fitFixedFrame()
{
    // The frame's height is its own minimum plus the fixed column's minimum height.
    FixedFrameWindow->setSize(SideWidth(),
                              FixedFrameWindow->getMinimumHeight() + FixedDialogWindow->getMinimumHeight());
}

void CMainWindow::setSize(int _Width, int _Height)
{
    try
    {
        CGUIComponent::setSize(_Width, _Height);
        // ViewWidth and ViewHeight follow the window's size on both screens.
        ViewWidth = _Width;
        ViewHeight = _Height;
        if (InGame)
        {
            layout();
        }
        else if (TitleWindow != nullptr)
        {
            TitleWindow->setSize(_Width, _Height);
            TitleWindow->setOffset(0, 0);
        }
        update();
    }
    CATCH_WRAP2(_Width, _Height);
}

// The map gets min(Keeping, Largest): Largest leaves the console its minimum, Keeping keeps the
// console's own height, and both are at least the map's minimum. For example, with H 600, T 4, a
// console minimum of 80, an own height of 200 and a map minimum of 186, the map gets 396. At H 300
// the map gets 186 and the console 110.
void CMainWindow::layout()
{
    try
    {
        if (ConsoleWindow == nullptr || MapFrame == nullptr)
            return;
        const int W = Width;
        const int H = Height;
        const int S = SideWidth();
        const int B = SkinProperties.MainWindow.SeparatorHeight;
        const int T = SeparatorBar->getHeight();
        const int MapMinimum = MapFrame->getMinimumHeight();
        const int Largest = std::max(H - T - ConsoleWindow->getMinimumHeight(), MapMinimum);
        const int Keeping = std::max(H - T - ConsoleOwnHeight, MapMinimum);
        const int MapHeight = std::min(Keeping, Largest);
        // Recomputed from the result, so a squeeze is remembered: after the 300 case the own
        // height is 110, and growing back to 600 keeps the console at 110.
        ConsoleOwnHeight = std::max(H - T - MapHeight, 0);
        MapFrame->setOffset(0, 0);
        MapFrame->setSize(std::max(W - S, 0), MapHeight);
        // Read back, because the map frame may settle on a height other than the one it was given.
        const int M = MapFrame->getHeight();
        SeparatorBar->setSize(std::max(W - S, 0), B);
        SeparatorBar->setOffset(0, M);
        SeparatorBar->update();
        // The console takes all the height below the separator.
        ConsoleWindow->setSize(std::max(W - S, 0), std::max(H - B - M, 0));
        ConsoleWindow->setOffset(0, M + SeparatorBar->getHeight());
        ConsoleWindow->update();
        FixedFrameWindow->setOffset(W - S, 0);
        DialogWindow->setSize(S, std::max(H - FixedFrameWindow->getHeight(), 0));
        DialogWindow->setOffset(W - S, FixedFrameWindow->getHeight());
    }
    CATCH_WRAP();
}

void CMainWindow::draw(int Surface, int x, int y)
{
    if (!InGame)
    {
        // The title screen cannot be shown without a working video surface.
        try
        {
            CGUIComposite::draw(Surface, x, y);
        }
        catch (...)
        {
            // On the title screen any drawing failure is thrown as SURFACE_ERROR_13.
            throw SURFACE_ERROR_13;
        }
        return;
    }
    try
    {
        // Drawn in this fixed order, so the map and the separator bar are painted last.
        CGUIComponent* const Order[] = {ConsoleWindow, FixedFrameWindow, DialogWindow, MapFrame,
                                        SeparatorBar};
        for (CGUIComponent* Child : Order)
            if (Child != nullptr)
                Child->draw(Surface, x + Child->getOffsetX(), y + Child->getOffsetY());
    }
    CATCH_WRAP1(Surface);
}

void CMainWindow::keyPress(int Key)
{
    try
    {
        // Keys are ignored unless the game is running.
        if (ConnectionState != GAME_RUNNING)
            return;
        // Arrows walk one field, the numpad corners walk diagonally, Ctrl with an arrow turns
        // without walking, and every other key goes to the console.
        switch (Key)
        {
        case KEY_UP:
            move(0, -1, false);
            break;
        case KEY_LEFT:
            move(-1, 0, false);
            break;
        case KEY_RIGHT:
            move(1, 0, false);
            break;
        case KEY_DOWN:
            move(0, 1, false);
            break;
        case KEY_NUMPAD_END:
            move(-1, 1, true);
            break;
        case KEY_NUMPAD_PAGEDOWN:
            move(1, 1, true);
            break;
        case KEY_NUMPAD_HOME:
            move(-1, -1, true);
            break;
        case KEY_NUMPAD_PAGEUP:
            move(1, -1, true);
            break;
        case KEYFLAG_CTRL | KEY_UP:
            SendTurnNorth();
            break;
        case KEYFLAG_CTRL | KEY_LEFT:
            SendTurnWest();
            break;
        case KEYFLAG_CTRL | KEY_RIGHT:
            SendTurnEast();
            break;
        case KEYFLAG_CTRL | KEY_DOWN:
            SendTurnSouth();
            break;
        default:
            if (ConsoleWindow != nullptr)
                ConsoleWindow->keyPress(Key);
            break;
        }
    }
    CATCH_WRAP1(Key);
}

void CMainWindow::move(int dx, int dy, bool Diagonal)
{
    try
    {
        int x = 0;
        int y = 0;
        int z = 0;
        // The target is the predicted position plus the step; for example, pressing left at
        // (100,200,7) aims at (99,200,7).
        GetPredictedPlayerPosition(x, y, z);
        // StartAutoWalk's answer chooses the message: 1 sends the path, 2 sends a stop, and any
        // other value sends nothing.
        switch (StartAutoWalk(x + dx, y + dy, z, true, Diagonal))
        {
        case 1:
            SendGoPath();
            break;
        case 2:
            SendStop();
            break;
        default:
            break;
        }
    }
    CATCH_WRAP2(dx, dy);
}

void CMainWindow::setConsoleHeight(int Height)
{
    try
    {
        ASSERT(ConsoleWindow != NULL);
        // Clamped to the console's minimum. Only the console is resized here; the map follows on
        // the next layout.
        ConsoleOwnHeight = std::max(Height, ConsoleWindow->getMinimumHeight());
        ConsoleWindow->setSize(ConsoleWindow->getWidth(), ConsoleOwnHeight);
    }
    CATCH_WRAP1(Height);
}

int CMainWindow::getConsoleHeight() const
{
    // 0 on the title screen.
    return ConsoleWindow != nullptr ? ConsoleWindow->getHeight() : 0;
}

void CMainWindow::openWindow(int Identifier)
{
    try
    {
        // Only these five kinds may open in the movable column; any other identifier throws, and
        // CATCH_WRAP1 wraps that.
        if (Identifier != SKILLS_WINDOW && Identifier != BATTLE_WINDOW && Identifier != TRADE_WINDOW &&
            Identifier != VIP_WINDOW && Identifier != NPCTRADE_WINDOW)
            throw TMyException(__FILE__, __LINE__, "unknown identifier", "Identifier", Identifier, "", 0, "");
        // With no movable column (the title screen), or with the window already open, nothing
        // happens.
        if (DialogWindow == nullptr || DialogWindow->hasContentWindow(Identifier) != nullptr)
            return;
        if (CSideContentWindow* Window = CreateSideWindow(Identifier, this, DialogWindow))
            DialogWindow->arrange(STRATEGY_INSERT, Window);
    }
    CATCH_WRAP1(Identifier);
}

void CMainWindow::closeWindow(int Identifier)
{
    try
    {
        if (DialogWindow == nullptr)
            return;
        if (CSideContentWindow* Window = DialogWindow->hasContentWindow(Identifier))
            DialogWindow->deleteChild(Window);
    }
    CATCH_WRAP1(Identifier);
}

void CMainWindow::activateConsoleInput(bool Active)
{
    try
    {
        if (ConsoleWindow != nullptr)
            ConsoleWindow->setInputActive(Active);
    }
    CATCH_WRAP1(Active);
}

void CMainWindow::replaceInventory(CSideContentWindow* Old, int NewIdentifier)
{
    // If the new kind is not built, the old inventory stays as it is.
    CSideContentWindow* New = CreateSideWindow(NewIdentifier, this, DialogWindow);
    if (New == nullptr)
        return;
    // The new window is inserted after the old one and the old one deleted, so it takes the same
    // place. The fixed frame is refitted because the two inventories differ in height.
    FixedDialogWindow->insertChildAfter(Old, New);
    FixedDialogWindow->deleteChild(Old);
    FixedDialogWindow->arrange(STRATEGY_REMOVED, nullptr);
    refitFixedColumn();
}

void CMainWindow::refitFixedColumn()
{
    fitFixedFrame();
    setSize(Width, Height);
}

void CMainWindow::minimiseInventory(bool Automatic)
{
    try
    {
        ASSERT(FixedDialogWindow != NULL);
        if (CSideContentWindow* Big = FixedDialogWindow->hasContentWindow(BIGINVENTORY_WINDOW))
        {
            // Records whether the swap was automatic, so that maximiseInventory(true) undoes only
            // automatic swaps.
            InventoryMinimisedAutomatically = Automatic;
            replaceInventory(Big, SMALLINVENTORY_WINDOW);
        }
    }
    CATCH_WRAP1(Automatic);
}

void CMainWindow::maximiseInventory(bool OnlyIfAutomatic)
{
    try
    {
        ASSERT(FixedDialogWindow != NULL);
        // A minimise the player chose is kept when only an automatic one is to be undone.
        if (OnlyIfAutomatic && !InventoryMinimisedAutomatically)
            return;
        if (CSideContentWindow* Small = FixedDialogWindow->hasContentWindow(SMALLINVENTORY_WINDOW))
        {
            InventoryMinimisedAutomatically = false;
            replaceInventory(Small, BIGINVENTORY_WINDOW);
        }
    }
    CATCH_WRAP1(OnlyIfAutomatic);
}

void CMainWindow::restoreInventory()
{
    // The movable column is null on the title screen, where there is no inventory to restore.
    if (DialogWindow != nullptr)
        maximiseInventory(true);
}

bool CMainWindow::isBigInventoryShown()
{
    ASSERT(FixedDialogWindow != NULL);
    return FixedDialogWindow->hasContentWindow(BIGINVENTORY_WINDOW) != nullptr;
}

CGUIComponent* CMainWindow::findCombatButtonWindow()
{
    if (FixedDialogWindow == nullptr)
        return nullptr;
    // Whichever inventory size is shown carries the combat buttons; null when neither is present.
    CSideContentWindow* Inventory = FixedDialogWindow->hasContentWindow(BIGINVENTORY_WINDOW);
    if (Inventory == nullptr)
        Inventory = FixedDialogWindow->hasContentWindow(SMALLINVENTORY_WINDOW);
    return Inventory != nullptr ? SERVICE(SideWindowServices, GetCombatButtonWindow)(Inventory) : nullptr;
}

CGUIComponent* CMainWindow::getCombatButtonWindow()
{
    if (FixedDialogWindow == nullptr)
        return nullptr;
    CGUIComponent* CombatButtonWindow = findCombatButtonWindow();
    ASSERT(CombatButtonWindow != NULL);
    return CombatButtonWindow;
}

CSideContentWindow* CMainWindow::getCommandButtonWindow()
{
    ASSERT(FixedDialogWindow!=NULL);
    CSideContentWindow* CommandButtonWindow = FixedDialogWindow->hasContentWindow(BUTTONS_WINDOW);
    ASSERT(CommandButtonWindow != NULL);
    return CommandButtonWindow;
}

void CreateMainWindow(int Width, int Height)
{
    try
    {
        // Requires that no action is under way. The old window is deleted first, and modal windows
        // are closed after the new one exists.
        ASSERT1(GetActionState()==ACTIONSTATE_NONE, GetActionState());
        delete MainWindow;
        MainWindow = nullptr;
        MainWindow = new CMainWindow(Width, Height);
        CloseAllModalWindows();
    }
    CATCH_WRAP2(Width, Height);
}

void DeleteMainWindow()
{
    delete MainWindow;
    MainWindow = nullptr;
    // Components whose deletion was deferred are freed after the main window.
    DeleteDeferredComponents();
}
