// The client's own message box: the text in the client's font, one line
// under the other, on a box that grows with it.
#include "render/Graphics.h"
#include "render/OwnMessageBox.h"
#include "tests/support/MachineNeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Pixels of the text colour's brightest shade or near it.
int InkPixels(const TBoxPicture& Box)
{
    return static_cast<int>(std::count_if(Box.Pixels.begin(), Box.Pixels.end(),
                                          [](uint32_t Pixel) { return (Pixel & 0xff) > 0xa0 && Pixel != 0x909090; }));
}
} // namespace

TEST(OwnMessageBox, TextInTheClientsFontGrowsTheBox)
{
    const std::string Pictures = std::string(NEMRA_BINARY_DIR) + "/data/Nemra.pic";
    REQUIRE_NEED(TestNeeds::DataFiles());
    LoadPictureFile(Pictures.c_str());
    InitMemoryCache();
    InitFonts();

    const TBoxPicture One = DrawOwnMessageBox("Nemra is already running. (Error Code 29)");
    ASSERT_FALSE(One.Pixels.empty());
    EXPECT_EQ(One.Pixels.size(), static_cast<size_t>(One.Width * One.Height));
    EXPECT_GT(One.Width, GetTextWidth("Nemra is already running. (Error Code 29)", FONT_DEFAULT, WHOLE_TEXT, false));
    EXPECT_GT(InkPixels(One), 100);

    // The line ends of the other system's boxes break lines here too.
    const TBoxPicture Two = DrawOwnMessageBox("Nemra is already running. (Error Code 29)\r\n\r\nOnly one may run.");
    EXPECT_EQ(Two.Width, One.Width);
    EXPECT_EQ(Two.Height, One.Height + 2 * GetLineHeight(FONT_DEFAULT));
    EXPECT_GT(InkPixels(Two), InkPixels(One));

    const TBoxPicture Empty = DrawOwnMessageBox(nullptr);
    EXPECT_TRUE(Empty.Pixels.empty());

    ExitFonts();
    ExitMemoryCache();
    FreePictureFile();
}
