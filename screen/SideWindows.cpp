/*
 * Keeps the one installed set of side-window services and checks that it is complete. Readers use
 * the const reference SideWindowServices, which is bound to the installed copy, so a later
 * InstallSideWindowServices changes what every reader sees. The column methods walk the column's
 * children in order, skip children that are not content windows, and stack the windows from the
 * top. PlaceholderSideWindowServices fills every entry with a function that returns nothing or
 * false, and names all of them as missing.
 */
#include "screen/SideWindows.h"

#include "foundation/HotKeys.h"

#include <utility>

namespace
{
TSideWindowServices Installed;

// Adds "SideWindowServices." plus the entry's name to Missing when the std::function is empty; a
// filled entry adds nothing.
template <typename Signature>
void Check(std::vector<std::string>& Missing, const char* Name, const std::function<Signature>& Entry)
{
    if (!Entry)
        Missing.push_back(std::string("SideWindowServices.") + Name);
}
} // namespace

const TSideWindowServices& SideWindowServices = Installed;

void InstallSideWindowServices(TSideWindowServices Services)
{
    // Moving the services in replaces every entry at once, including any that Services left empty.
    Installed = std::move(Services);
}

void TSideWindowServices::listMissing(std::vector<std::string>& Missing) const
{
    // This stops the build when an entry is added or removed without updating the list below. It
    // relies on every entry being a std::function of the same size.
    static_assert(sizeof(TSideWindowServices) == 13 * sizeof(std::function<void()>),
                  "every entry is named below");
    Check(Missing, "CreateColumn", CreateColumn);
    Check(Missing, "CreateContentWindow", CreateContentWindow);
    Check(Missing, "GetInitialHeight", GetInitialHeight);
    Check(Missing, "RefreshContainer", RefreshContainer);
    Check(Missing, "SetWares", SetWares);
    Check(Missing, "SetPlayerGoods", SetPlayerGoods);
    Check(Missing, "UpdateWares", UpdateWares);
    Check(Missing, "UpdatePremiumFeatures", UpdatePremiumFeatures);
    Check(Missing, "HighlightPremiumWindow", HighlightPremiumWindow);
    Check(Missing, "GetCombatButtonWindow", GetCombatButtonWindow);
    Check(Missing, "GetChaseButton", GetChaseButton);
    Check(Missing, "UpdateCombatModes", UpdateCombatModes);
    Check(Missing, "GetQuestLogButton", GetQuestLogButton);
}

// Returns the first match in child order, so a duplicate identifier further down is never found.
CSideContentWindow* CSidePanelColumn::hasContentWindow(int Identifier)
{
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        auto* Window = dynamic_cast<CSideContentWindow*>(Child);
        if (Window != nullptr && Window->getIdentifier() == Identifier)
            return Window;
    }
    return nullptr;
}

void CSidePanelColumn::saveOpenWindows(bool SmallAsBig)
{
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        auto* Window = dynamic_cast<CSideContentWindow*>(Child);
        // Containers (CONTAINER_WINDOW and above) and children that are not content windows are
        // not saved.
        if (Window == nullptr || Window->getIdentifier() >= CONTAINER_WINDOW)
            continue;
        int Identifier = Window->getIdentifier();
        if (SmallAsBig && Identifier == SMALLINVENTORY_WINDOW)
            Identifier = BIGINVENTORY_WINDOW;
        AddOpenDialog(Identifier);
    }
}

// A plain column stacks its windows from the top at their own heights.
void CSidePanelColumn::arrange(int, CGUIComponent* Work)
{
    // Work is appended only when it is not already a child. The Strategy argument is not read:
    // every call simply restacks the children.
    if (Work != nullptr && !isChild(Work))
        appendChild(Work);
    int y = 0;
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        // With heights 100 and 50, the children get offsets 0 and 100.
        Child->setOffset(0, y);
        y += Child->getHeight();
    }
}

int CSidePanelColumn::getFreeHeight()
{
    // Example: a column 300 high holding windows of 200 and 150 gives -50.
    int Free = getHeight();
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
        Free -= Child->getHeight();
    return Free;
}

void CSidePanelColumn::deleteChild(CGUIComponent* Child)
{
    CGUIComposite::deleteChild(Child);
    // Re-arranging afterwards moves the windows below the deleted one up to close the gap.
    arrange(STRATEGY_REMOVED, nullptr);
}

TSideWindowServices PlaceholderSideWindowServices(std::vector<std::string>& NotBuilt)
{
    TSideWindowServices Services;
    Services.CreateColumn = [] { return new CSidePanelColumn; };
    Services.CreateContentWindow = [](int, CMainWindow*, CSidePanelColumn*) -> CSideContentWindow*
    { return nullptr; };
    Services.GetInitialHeight = [](CGUIComponent*) { return 0; };
    Services.RefreshContainer = [](CGUIComponent*) { return false; };
    Services.SetWares = [](CGUIComponent*, TNPCWare*&, int) { return false; };
    Services.SetPlayerGoods = [](CGUIComponent*, TPlayerGood*&, int64_t, int) { return false; };
    Services.UpdateWares = [](CGUIComponent*) { return false; };
    Services.UpdatePremiumFeatures = [](CSideContentWindow*, const std::vector<const TPremiumTriggerText*>&) {
    };
    Services.HighlightPremiumWindow = [](CSideContentWindow*, bool) {};
    Services.GetCombatButtonWindow = [](CSideContentWindow*) -> CGUIComponent* { return nullptr; };
    Services.GetChaseButton = [](CGUIComponent*) -> CGUIButton* { return nullptr; };
    Services.UpdateCombatModes = [](CGUIComponent*) {};
    Services.GetQuestLogButton = [](CSideContentWindow*) -> CGUIButton* { return nullptr; };
    // Every entry is a stand-in.
    TSideWindowServices().listMissing(NotBuilt);
    return Services;
}
