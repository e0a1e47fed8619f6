#include "sidewindows/DialogWindow.h"

#include <gtest/gtest.h>

TEST(Column, StartsEmpty)
{
    CDialogWindow Column;
    EXPECT_EQ(Column.getFreeHeight(), 0);
}
