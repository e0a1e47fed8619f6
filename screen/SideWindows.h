// The side windows as the game screen sees them. The side-panel columns and
// the content windows sit above the screen: they derive from the two classes
// below, and the program's wiring installs the factories and the few body
// operations the screen calls. Until the side windows are built, the columns
// are plain empty columns and no content window is made.
//
// Data handed over: a parameter passed as a reference to a pointer is taken
// over by setting it to none; whatever is still set stays the caller's.
#pragma once

#include "gui/GUI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGUIButton;
class CMainWindow;
struct TNPCWare;
struct TPlayerGood;
struct TPremiumTriggerText;

// The kinds of side window; a container's window is CONTAINER_WINDOW + its index.
enum : int
{
    BIGINVENTORY_WINDOW = 1,
    SMALLINVENTORY_WINDOW = 2,
    AUTOMAP_WINDOW = 3,
    STATUS_WINDOW = 4,
    BUTTONS_WINDOW = 5,
    SKILLS_WINDOW = 6,
    BATTLE_WINDOW = 7,
    TRADE_WINDOW = 8,
    VIP_WINDOW = 9,
    NPCTRADE_WINDOW = 10,
    PREMIUMBUTTON_WINDOW = 11,
    PREMIUM_WINDOW = 12,
    CONTAINER_WINDOW = 64,
};

// How a column re-arranges its windows after a change; one at a time.
enum : int
{
    // A window is being dragged (Work), or the drag ended (none).
    STRATEGY_MOVE = 1,
    // Work became taller.
    STRATEGY_GROWN = 2,
    // Work became shorter.
    STRATEGY_SHRUNK = 4,
    // The column's height changed, or a check after any size change.
    STRATEGY_FIT = 8,
    // Work is appended at the bottom.
    STRATEGY_INSERT = 16,
    // A window went, or a size change left the height as it was.
    STRATEGY_REMOVED = 32,
};

// A content window: a title bar over a body.
class CSideContentWindow : public CGUIComposite
{
public:
    virtual int getIdentifier() const = 0;
    virtual CGUIComponent* getBody() = 0;
    virtual int getTitleBarHeight() = 0;
    virtual bool isMinimized() const = 0;
};

// A side-panel column of content windows, top to bottom.
class CSidePanelColumn : public CGUIComposite
{
public:
    // The child content window with this identifier, or none.
    virtual CSideContentWindow* hasContentWindow(int Identifier);
    // Appends the identifier of every child below CONTAINER_WINDOW to the
    // saved list, in child order; with SmallAsBig a small inventory is saved
    // as the big one.
    virtual void saveOpenWindows(bool SmallAsBig);
    // Work: the window that changed (inserted at the bottom for STRATEGY_INSERT).
    virtual void arrange(int Strategy, CGUIComponent* Work);
    // The column's height less its windows' heights; may be negative.
    virtual int getFreeHeight();
    // Deletes a window and re-arranges the rest.
    void deleteChild(CGUIComponent* Child) override;
};

struct TSideWindowServices
{
    // A new empty column.
    std::function<CSidePanelColumn*()> CreateColumn;
    // A new content window of a kind (1 to 12, or a container's), or none when
    // that kind is not built. The inventory and command-button windows send
    // their events to Main; the command buttons act on DialogWindow.
    std::function<CSideContentWindow*(int Identifier, CMainWindow* Main, CSidePanelColumn* DialogWindow)>
        CreateContentWindow;
    // The body's height when its window opens.
    std::function<int(CGUIComponent* Body)> GetInitialHeight;
    // Rebuilds a container body from its container view; false when Body is
    // not a container's.
    std::function<bool(CGUIComponent* Body)> RefreshContainer;
    // The NPC-trade body; false when Body is not one.
    std::function<bool(CGUIComponent* Body, TNPCWare*& Wares, int Count)> SetWares;
    std::function<bool(CGUIComponent* Body, TPlayerGood*& Goods, int64_t Money, int Count)> SetPlayerGoods;
    std::function<bool(CGUIComponent* Body)> UpdateWares;
    // The premium features window.
    std::function<void(CSideContentWindow* Window, const std::vector<const TPremiumTriggerText*>& Triggers)>
        UpdatePremiumFeatures;
    // The premium button window or the premium features window switched to
    // (or back from) its highlighted skins.
    std::function<void(CSideContentWindow* Window, bool Highlighted)> HighlightPremiumWindow;
    // The combat buttons of an inventory window, or none.
    std::function<CGUIComponent*(CSideContentWindow* InventoryWindow)> GetCombatButtonWindow;
    std::function<CGUIButton*(CGUIComponent* CombatButtonWindow)> GetChaseButton;
    // Shows the current fight modes on the combat buttons.
    std::function<void(CGUIComponent* CombatButtonWindow)> UpdateCombatModes;
    // The "Open quest log" button of the command-button window.
    std::function<CGUIButton*(CSideContentWindow* ButtonWindow)> GetQuestLogButton;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The services in use; they change only through InstallSideWindowServices.
extern const TSideWindowServices& SideWindowServices;
void InstallSideWindowServices(TSideWindowServices Services);

// Stand-ins until the side windows are built: empty columns, no content
// windows, and body operations that find nothing to act on. Names every
// entry in NotBuilt.
TSideWindowServices PlaceholderSideWindowServices(std::vector<std::string>& NotBuilt);
