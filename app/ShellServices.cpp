#include "app/ContextMenuServices.h"
#include "app/DialogServices.h"
#include "app/ScreenServices.h"

#include <utility>

namespace
{
TDialogServices InstalledDialogs;
TContextMenuServices InstalledMenus;
TScreenServices InstalledScreen;

// Names each empty entry as "Boundary.Entry".
class TMissingList
{
public:
    TMissingList(std::vector<std::string>& Missing, const char* Boundary) : Missing(Missing), Boundary(Boundary) {}

    template <typename Signature> TMissingList& check(const char* Name, const std::function<Signature>& Entry)
    {
        if (!Entry)
            Missing.push_back(Boundary + "." + Name);
        return *this;
    }

private:
    std::vector<std::string>& Missing;
    std::string Boundary;
};

template <typename TServices> constexpr std::size_t ENTRY_COUNT = sizeof(TServices) / sizeof(std::function<void()>);
} // namespace

const TDialogServices& DialogServices = InstalledDialogs;
const TContextMenuServices& ContextMenuServices = InstalledMenus;
const TScreenServices& ScreenServices = InstalledScreen;

void InstallDialogServices(TDialogServices Services)
{
    InstalledDialogs = std::move(Services);
}

void InstallContextMenuServices(TContextMenuServices Services)
{
    InstalledMenus = std::move(Services);
}

void InstallScreenServices(TScreenServices Services)
{
    InstalledScreen = std::move(Services);
}

#define CHECK(Entry) check(#Entry, Entry)

void TDialogServices::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(ENTRY_COUNT<TDialogServices> == 42, "every entry is named below");
    TMissingList(Missing, "DialogServices")
        .CHECK(CreateMessageDialog)
        .CHECK(CreateFormattedMessageDialog)
        .CHECK(CreateWaitDialog)
        .CHECK(CreateCharacterListWaitDialog)
        .CHECK(CreateLoginQueueDialog)
        .CHECK(CreateYesNoDialog)
        .CHECK(CreateDeathDialog)
        .CHECK(CreateNotRespondingDialog)
        .CHECK(CreateExitDialog)
        .CHECK(CreateInfoDialog)
        .CHECK(CreateExportSuccessfulDialog)
        .CHECK(CreateMoveObjectsDialog)
        .CHECK(CreateEnterGameDialog)
        .CHECK(CreateSelectCharacterDialog)
        .CHECK(CreateEditTextDialog)
        .CHECK(CreateEditListDialog)
        .CHECK(CreateSelectOutfitDialog)
        .CHECK(CreateBugreportDialog)
        .CHECK(CreateChannelDialog)
        .CHECK(CreateChannelInvitationDialog)
        .CHECK(CreateChannelExclusionDialog)
        .CHECK(CreateIgnoreListDialog)
        .CHECK(CreateAddBuddyDialog)
        .CHECK(CreateEditBuddyDialog)
        .CHECK(CreateQuestLogDialog)
        .CHECK(CreateQuestLineDialog)
        .CHECK(CreateDownloadDialog)
        .CHECK(CreateHelpMenu)
        .CHECK(CreateTutorialHintMenuDialog)
        .CHECK(CreateEditAutomapFlagDialog)
        .CHECK(CreateOptionsMenu)
        .CHECK(CreateGeneralOptionsDialog)
        .CHECK(CreateGraphicsOptionsDialog)
        .CHECK(CreateAdvancedGraphicsOptionsDialog)
        .CHECK(CreateConsoleOptionsDialog)
        .CHECK(CreateHotkeyOptionsDialog)
        .CHECK(CreateErrorFileEntryDialog)
        .CHECK(CreateTutorialHintDialog)
        .CHECK(CreateReportDialog)
        .CHECK(CreateMarketBrowseOffersDialog)
        .CHECK(CreateMarketOwnOffersDialog)
        .CHECK(CreateServerModalDialog);
}

void TContextMenuServices::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(ENTRY_COUNT<TContextMenuServices> == 9, "every entry is named below");
    TMissingList(Missing, "ContextMenuServices")
        .CHECK(CreateObjectMenu)
        .CHECK(CreateAttackMenu)
        .CHECK(CreateBuddyMenu)
        .CHECK(CreateConsoleMenu)
        .CHECK(CreateConsoleTabMenu)
        .CHECK(CreateEditMenu)
        .CHECK(CreateAutomapMenu)
        .CHECK(CreateSkillsMenu)
        .CHECK(CreateWaresMenu);
}

void TScreenServices::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(ENTRY_COUNT<TScreenServices> == 26, "every entry is named below");
    TMissingList(Missing, "ScreenServices")
        .CHECK(CreateMainWindow)
        .CHECK(GetMainWindow)
        .CHECK(DeleteMainWindow)
        .CHECK(SwitchScreen)
        .CHECK(IsGameScreenShown)
        .CHECK(ActivateConsoleInput)
        .CHECK(CloseWindow)
        .CHECK(RestoreInventory)
        .CHECK(FindSkillsWindow)
        .CHECK(OpenChannel)
        .CHECK(OpenChannelFromData)
        .CHECK(AddTab)
        .CHECK(SelectNPCsTab)
        .CHECK(SelectDefaultTab)
        .CHECK(SelectServerLogTab)
        .CHECK(GetConsole)
        .CHECK(GetConsoleTextView)
        .CHECK(OpenNPCTradeWindow)
        .CHECK(SetNPCTradeGoods)
        .CHECK(UpdateNPCTradeWindow)
        .CHECK(CloseNPCTradeWindow)
        .CHECK(HighlightPremiumWindows)
        .CHECK(UnhighlightPremiumWindows)
        .CHECK(OpenBattleWindow)
        .CHECK(FlashCommandButton)
        .CHECK(FlashCombatButton);
}
