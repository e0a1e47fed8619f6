#include "app/Control.h"
#include "foundation/Clipboard.h"

#include <gtest/gtest.h>

TEST(Control, StartUpOwnsTheClipboardBuffer)
{
    ControlInit();
    ASSERT_NE(ClipboardText, nullptr);
    EXPECT_EQ(ClipboardTextSize, 1024u);
    EXPECT_STREQ(ClipboardText, "");
    ControlExit();
    EXPECT_EQ(ClipboardText, nullptr);
}
