/*
 * Holds the dialog, context-menu and screen service tables in file-local storage and publishes
 * them as const references that readers use. Each Install function replaces its whole table at
 * once. listMissing walks a table through its forEachEntry and appends a "Group.Name" line for
 * every entry that is empty.
 */
#include "app/ContextMenuServices.h"
#include "app/DialogServices.h"
#include "app/ScreenServices.h"
#include "foundation/Hooks.h"

#include <utility>

namespace
{
TDialogServices InstalledDialogs;
TContextMenuServices InstalledMenus;
TScreenServices InstalledScreen;

} // namespace

// Readers keep these references, so a later install is seen through them without rebinding.
const TDialogServices& DialogServices = InstalledDialogs;
const TContextMenuServices& ContextMenuServices = InstalledMenus;
const TScreenServices& ScreenServices = InstalledScreen;

void InstallDialogServices(TDialogServices Services)
{
    // The whole table is replaced, so an entry left empty in Services becomes empty here.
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

namespace
{
template <typename TServices>
void ListEmptyEntries(const TServices& Services, const char* Boundary, std::vector<std::string>& Missing)
{
    // Missing is only appended to, so one vector can gather the gaps of all three groups, e.g.
    // "ScreenServices.SwitchScreen".
    TServices::forEachEntry(Services,
                            [&](const char* Name, const auto& Entry)
                            {
                                if (!Entry)
                                    Missing.push_back(std::string(Boundary) + "." + Name);
                            });
}
} // namespace

void TDialogServices::listMissing(std::vector<std::string>& Missing) const
{
    // The build fails when the entry count changes, so this number must be changed along with the
    // table.
    static_assert(HOOK_COUNT<TDialogServices> == 43, "every entry is visited");
    ListEmptyEntries(*this, "DialogServices", Missing);
}

void TContextMenuServices::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(HOOK_COUNT<TContextMenuServices> == 9, "every entry is visited");
    ListEmptyEntries(*this, "ContextMenuServices", Missing);
}

void TScreenServices::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(HOOK_COUNT<TScreenServices> == 27, "every entry is visited");
    ListEmptyEntries(*this, "ScreenServices", Missing);
}
