/*
 * Checks that each shell service table reports its empty entries by name, appended in the order
 * the tables are asked, and that an installed entry leaves the list.
 */
#include "app/ContextMenuServices.h"
#include "app/DialogServices.h"
#include "app/ScreenServices.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShellServices, NamesEveryEmptyEntry)
{
    std::vector<std::string> Missing;
    TDialogServices().listMissing(Missing);
    TContextMenuServices().listMissing(Missing);
    TScreenServices().listMissing(Missing);
    ASSERT_EQ(Missing.size(), 43u + 9u + 27u);
    EXPECT_EQ(Missing.front(), "DialogServices.CreateMessageDialog");
    // listMissing appends, so index 43 is the first context-menu entry, right after the 43 dialog
    // entries.
    EXPECT_EQ(Missing[43], "ContextMenuServices.CreateObjectMenu");
    EXPECT_EQ(Missing.back(), "ScreenServices.FlashCombatButton");
}

TEST(ShellServices, InstalledEntriesAreNotMissing)
{
    TContextMenuServices Menus;
    Menus.CreateWaresMenu = [](int, int, int, int, bool) -> CGUIComponent* { return nullptr; };
    InstallContextMenuServices(Menus);
    std::vector<std::string> Missing;
    ContextMenuServices.listMissing(Missing);
    // Nine context-menu entries less the one just set.
    EXPECT_EQ(Missing.size(), 8u);
    EXPECT_TRUE(ContextMenuServices.CreateWaresMenu);
    // Puts back an empty table so later tests see nothing installed.
    InstallContextMenuServices(TContextMenuServices());
}
} // namespace
