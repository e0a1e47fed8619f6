/*
 * Builds each side window from its identifier: the two inventory windows from parts returned by
 * creation helpers, five titled windows through one shared frame procedure, container windows with
 * an up button aimed at their body, and the rest directly. createWindow dispatches and gives null
 * for an identifier it does not know; the titled and container builders keep the window in a
 * unique_ptr until it is complete and then hand it to the caller. A static list collects the names
 * passed to TSideWindowStandIn. SideWindowFactoryServices bundles these builders with update
 * callbacks, several of which use dynamic_cast to reach a concrete window type and do nothing on a
 * mismatch.
 */
#include "sidewindows/ContentWindowFactory.h"

#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/Displays.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "screen/GuiEvents.h"
#include "screen/MainWindow.h"
#include "sidewindows/BuddylistWindow.h"
#include "sidewindows/ButtonWindow.h"
#include "sidewindows/DialogWindow.h"
#include "sidewindows/PremiumWindows.h"
#include "state/ContainerViews.h"

#include <memory>
#include <string>

namespace
{
constexpr int SKIN_UP = 156;
constexpr int SKIN_UP_DOWN = 157;
constexpr int SKIN_SKILLS_ICON = 176;
constexpr int SKIN_VIP_ICON = 177;
constexpr int SKIN_BATTLE_ICON = 178;
constexpr int SKIN_TRADE_ICON = 179;
// The container body's event for "Show higher container".
constexpr int CONTAINER_EVENT_UP = 3;
// Container identifiers take this many consecutive values from CONTAINER_WINDOW.
constexpr int CONTAINER_VIEWS = 16;

int SideWidth()
{
    return SkinProperties.DialogWindow.Width;
}

CGUIComponent* Caption(const char* Text)
{
    return new CGUITextRectangle(Text, SkinProperties.ContentWindow.CaptionStyle, false, 0, 0, 0, 0);
}

// The frame around Body with its close and minimise buttons, sized to the
// body's initial height; icon and caption are set by the caller's order.
std::unique_ptr<CContentWindow> TitledFrame(int Identifier, CGUIContentBody* Body)
{
    auto Window = std::make_unique<CContentWindow>(Identifier, Body, true, false);
    // The frame's height is the body's initial height plus the title bar.
    Window->setSize(SideWidth(), Body->getInitialHeight() + Window->getTitleBarHeight());
    Window->setCloseButton(new CGUIButton(SKIN_CLOSE, SKIN_CLOSE_DOWN, "Close this window", false, 0, 0,
                                          Window.get(), CContentWindow::EVENT_CLOSE));
    Window->setMinimizeButton(new CGUIButton(SKIN_MINIMIZE, SKIN_MINIMIZE_DOWN, "Maximise or minimise window",
                                             false, 0, 0, Window.get(), CContentWindow::EVENT_MINIMIZE));
    return Window;
}

// The five titled windows share one procedure; none when the body is not built.
CContentWindow* TitledWindow(int Identifier, CGUIContentBody* Body, const char* Text, int IconSkin)
{
    // A body builder that fails gives no window rather than an empty frame.
    if (Body == nullptr)
        return nullptr;
    std::unique_ptr<CContentWindow> Window = TitledFrame(Identifier, Body);
    Window->setIcon(new CGUISkinDisplay(IconSkin));
    Window->setCaption(Caption(Text));
    Window->update();
    // Ownership passes to the caller only after the icon, caption and update have been applied.
    return Window.release();
}
} // namespace

namespace ContentWindowFactory
{
CSideContentWindow* createBigInventoryWindow(CMainWindow* Main)
{
    const auto& Look = SkinProperties.BigInventoryWindow;
    // Both parts are held in unique_ptrs, so if either is missing the other is freed and no window
    // is built.
    std::unique_ptr<CGUIComponent> Inventory(CreateInventory(Main));
    std::unique_ptr<CGUIComponent> CombatButtons(CreateCombatButtons(1, Main));
    if (Inventory == nullptr || CombatButtons == nullptr)
        return nullptr;
    auto Window = std::make_unique<CBigInventoryWindow>();
    Window->setSize(SideWidth(), Look.Height);
    // Each part is released into the window's field only after both exist, and then added and
    // placed.
    Window->InventoryWindow = Inventory.release();
    Window->addChild(Window->InventoryWindow);
    Window->placeChild(Window->InventoryWindow, Look.Inventory.x, Look.Inventory.y);
    Window->CombatButtonWindow = CombatButtons.release();
    Window->addChild(Window->CombatButtonWindow);
    Window->placeChild(Window->CombatButtonWindow, Look.CombatButtons.x, Look.CombatButtons.y);
    Window->update();
    return Window.release();
}

CSideContentWindow* createSmallInventoryWindow(CMainWindow* Main)
{
    const auto& Look = SkinProperties.SmallInventoryWindow;
    std::unique_ptr<CSimpleContentWindow> Window(CreateSmallInventoryFrame());
    if (Window == nullptr)
        return nullptr;
    Window->setSize(SideWidth(), Look.Height);
    // A small inventory without combat buttons is still built; only the buttons and their
    // registration are left out.
    if (CGUIComponent* CombatButtons = CreateCombatButtons(0, Main))
    {
        Window->addChild(CombatButtons);
        Window->placeChild(CombatButtons, Look.CombatButtons.x, Look.CombatButtons.y);
        SetSmallInventoryCombatButtons(Window.get(), CombatButtons);
    }
    // The maximise button reports to Main, not to this window.
    Window->addChild(new CGUIButton(SKIN_MAXIMIZE, SKIN_MAXIMIZE_DOWN, "Maximise inventory", false,
                                    Look.MaximizeButton.x, Look.MaximizeButton.y, Main,
                                    GUI_EVENT_MAXIMISE_INVENTORY));
    // Each part is paired with its place in the skin; a part whose builder gave null is skipped.
    const std::pair<CGUIComponent*, const TGUIRectangle*> Parts[] = {
        {CreateCapacity(0), &Look.Capacity},
        {CreateSoulpoints(0), &Look.Soulpoints},
        {CreatePlayerStates(0), &Look.PlayerStates},
    };
    for (const auto& [Part, Place] : Parts)
        if (Part != nullptr)
        {
            Window->addChild(Part);
            Window->placeChildSized(Part, Place->x, Place->y, Place->Width, Place->Height);
        }
    Window->update();
    return Window.release();
}

CContentWindow* createSkillsWindow()
{
    return TitledWindow(SKILLS_WINDOW, CreateSkillsBody(), "Skills", SKIN_SKILLS_ICON);
}

CContentWindow* createBattleWindow()
{
    return TitledWindow(BATTLE_WINDOW, CreateBattleBody(), "Battle", SKIN_BATTLE_ICON);
}

CContentWindow* createTradeWindow()
{
    CContentWindow* Window = TitledWindow(TRADE_WINDOW, CreateTradeBody(), "Trade", SKIN_TRADE_ICON);
    // The trade body is connected only after its frame exists.
    if (Window != nullptr)
        ConnectTradeBody(Window->getContentBody(), Window);
    return Window;
}

CContentWindow* createNPCTradeWindow()
{
    return TitledWindow(NPCTRADE_WINDOW, CreateNPCTradeBody(), "NPC Trade", SKIN_TRADE_ICON);
}

CContentWindow* createVIPWindow()
{
    // The VIP body is created directly, so this window never fails for lack of a body.
    return TitledWindow(VIP_WINDOW, new CBuddylistWindow, "VIP", SKIN_VIP_ICON);
}

CContentWindow* createContainerWindow(int Index)
{
    const TContainerView* ContainerView = TContainerViewManager::getInstance().getContainerView(Index);
    // A container window for an index with no view is an assertion failure, raised before any
    // window is built.
    if (ContainerView == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "ContainerView != NULL", "Index", Index);
    CGUIContentBody* Body = CreateContainerBody(Index);
    if (Body == nullptr)
        return nullptr;
    std::unique_ptr<CContentWindow> Window = TitledFrame(CONTAINER_WINDOW + Index, Body);
    Window->setUpButton(
        new CGUIButton(SKIN_UP, SKIN_UP_DOWN, "Show higher container", false, 0, 0, Body, CONTAINER_EVENT_UP));
    Window->setIcon(new CGUISpriteResizer(SkinProperties.ContentWindow.ContainerIconColor, ContainerView->getIcon()));
    // The name is copied into a local string, so the pointer given to Caption stays valid while
    // the caption is built.
    const std::string Name = ContainerView->getName();
    Window->setCaption(Caption(Name.c_str()));
    Window->update();
    return Window.release();
}

CSideContentWindow* createWindow(int Identifier, CMainWindow* Main, CSidePanelColumn* DialogWindow)
{
    switch (Identifier)
    {
    case BIGINVENTORY_WINDOW:
        return createBigInventoryWindow(Main);
    case SMALLINVENTORY_WINDOW:
        return createSmallInventoryWindow(Main);
    case AUTOMAP_WINDOW:
        return CreateAutomapWindow();
    case STATUS_WINDOW:
        return CreateStatusWindow();
    case BUTTONS_WINDOW:
        return new CButtonWindow(Main, DialogWindow);
    case SKILLS_WINDOW:
        return createSkillsWindow();
    case BATTLE_WINDOW:
        return createBattleWindow();
    case TRADE_WINDOW:
        return createTradeWindow();
    case VIP_WINDOW:
        return createVIPWindow();
    case NPCTRADE_WINDOW:
        return createNPCTradeWindow();
    case PREMIUMBUTTON_WINDOW:
        return new CPremiumButtonWindow;
    case PREMIUM_WINDOW:
        return new CPremiumWindow;
    default:
        // The container window's identifier minus CONTAINER_WINDOW is the view index:
        // CONTAINER_WINDOW + 3 opens view 3.
        if (Identifier >= CONTAINER_WINDOW && Identifier < CONTAINER_WINDOW + CONTAINER_VIEWS)
            return createContainerWindow(Identifier - CONTAINER_WINDOW);
        // An identifier from an old or damaged configuration opens nothing.
        return nullptr;
    }
}
} // namespace ContentWindowFactory

namespace
{
std::vector<std::string>& StandIns()
{
    // A function-local static is built on first use, so TSideWindowStandIn constructors run during
    // static initialisation in other files find the list ready.
    static std::vector<std::string> List;
    return List;
}
} // namespace

TSideWindowStandIn::TSideWindowStandIn(const char* Name)
{
    // Names are appended in construction order, and duplicates are kept.
    StandIns().emplace_back(Name);
}

const std::vector<std::string>& ListSideWindowStandIns()
{
    return StandIns();
}

TSideWindowServices SideWindowFactoryServices()
{
    TSideWindowServices S;
    S.CreateColumn = []() -> CSidePanelColumn* { return new CDialogWindow; };
    S.CreateContentWindow = ContentWindowFactory::createWindow;
    // A body that is not a content body reports an initial height of 0.
    S.GetInitialHeight = [](CGUIComponent* Body)
    {
        auto* ContentBody = dynamic_cast<CGUIContentBody*>(Body);
        return ContentBody != nullptr ? ContentBody->getInitialHeight() : 0;
    };
    S.RefreshContainer = RefreshContainer;
    S.SetWares = SetWares;
    S.SetPlayerGoods = SetPlayerGoods;
    S.UpdateWares = UpdateWares;
    S.UpdatePremiumFeatures = [](CSideContentWindow* Window, const std::vector<const TPremiumTriggerText*>& Triggers)
    {
        if (auto* Features = dynamic_cast<CPremiumWindow*>(Window))
            Features->updateFeatures(Triggers);
    };
    S.HighlightPremiumWindow = [](CSideContentWindow* Window, bool Highlighted)
    {
        // Highlighting applies to either premium window type; any other window is ignored.
        if (auto* Features = dynamic_cast<CPremiumWindow*>(Window))
            Highlighted ? Features->highlight() : Features->unhighlight();
        else if (auto* Button = dynamic_cast<CPremiumButtonWindow*>(Window))
            Highlighted ? Button->highlight() : Button->unhighlight();
    };
    S.GetCombatButtonWindow = [](CSideContentWindow* InventoryWindow) -> CGUIComponent*
    {
        // The big inventory keeps its combat buttons in a field; any other window is left to
        // GetCombatButtonWindow.
        if (auto* Big = dynamic_cast<CBigInventoryWindow*>(InventoryWindow))
            return Big->CombatButtonWindow;
        return GetCombatButtonWindow(InventoryWindow);
    };
    S.GetChaseButton = GetChaseButton;
    S.UpdateCombatModes = UpdateCombatModes;
    S.GetQuestLogButton = [](CSideContentWindow* ButtonWindow) -> CGUIButton*
    {
        // Gives null for any window that is not the button window.
        auto* Commands = dynamic_cast<CButtonWindow*>(ButtonWindow);
        return Commands != nullptr ? Commands->getQuestLogButton() : nullptr;
    };
    return S;
}
