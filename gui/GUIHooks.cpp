#include "gui/GUIHooks.h"

#include "foundation/Exception.h"

#include <utility>

namespace
{
TGUIHooks InstalledHooks;
} // namespace

const TGUIHooks& GUIHooks = InstalledHooks;

void InstallGUIHooks(TGUIHooks Hooks)
{
    InstalledHooks = std::move(Hooks);
}

void TGUIHooks::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(HOOK_COUNT<TGUIHooks> == 1, "every entry is named below");
    THookList(Missing, "GUIHooks").check("CopyToClipboard", CopyToClipboard);
}

void CopyWidgetText(int Length, const char* Text)
{
    ASSERT(Text!=NULL);
    // Text that has not passed the shell's link filter never reaches the clipboard.
    if (Length <= 0 || !GUIHooks.CopyToClipboard)
        return;
    GUIHooks.CopyToClipboard(Length, Text);
}
