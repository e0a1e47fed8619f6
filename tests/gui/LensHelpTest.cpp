/*
 * Checks the lens-help texts and the pop-up window that shows them. FormatLensHelpText gives the
 * formatted text for an id, or null, and GetLensHelpText does the same for the id held in
 * LensHelpID. CLenshelpWindow sizes itself to its text on a grid with limits, then place puts it
 * beside the element described by LensHelpX, LensHelpY, LensHelpWidth and LensHelpHeight, or in a
 * corner chosen from MouseX. The text tests need no graphics. The window tests use the drawing
 * fixture, so text widths follow the block fonts.
 */
#include "GuiTestSupport.h"

#include "gui/InputState.h"
#include "gui/LensHelp.h"
#include "gui/Shortcuts.h"

#include <regex>
#include <string>
#include <vector>

namespace
{
using GuiTest::CGuiDrawingTest;
using GuiTest::CGuiTest;

// The numbers of every <SKIN=n> tag in a text, in the order they appear, so a test can compare
// which button pictures a help text names.
std::vector<int> HelpSkins(const std::string& Text)
{
    std::vector<int> Result;
    const std::regex Skin("<SKIN=([0-9]+)>");
    // Group 1 of each match is the run of digits alone.
    for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Skin); It != std::sregex_iterator(); ++It)
        Result.push_back(std::stoi((*It)[1]));
    return Result;
}

using LensHelpTextTest = CGuiTest;

TEST_F(LensHelpTextTest, EveryClaimedIdHasItsSubjectAndSkins)
{
    // Ids that name skin pictures, with those pictures in text order; every other id checked must
    // name none.
    const std::vector<std::pair<int, std::vector<int>>> Skins = {
        {0, {66, 71, 73, 67, 69}},
        {2, {170}},
        {3, {172}},
        {7, {172}},
        {9, {172}},
        {11, {115, 117, 119, 121, 123, 125, 134}},
        {12, {126, 127, 128, 129, 130, 131, 132, 133}},
        {13, {143, 135, 139, 137, 145, 147, 141}},
        {17, {156}},
        {20, {232, 234, 236}},
        {21, {230, 227, 223, 225}},
    };
    // The claimed ids are 0 to 22, 1000 to 1002 and 1100 to 1112, 39 in all.
    std::vector<int> Ids;
    for (int Id = 0; Id <= 22; Id++)
        Ids.push_back(Id);
    for (int Id : {1000, 1001, 1002})
        Ids.push_back(Id);
    for (int Id = 1100; Id <= 1112; Id++)
        Ids.push_back(Id);
    for (int Id : Ids)
    {
        SCOPED_TRACE(Id);
        const char* Formatted = FormatLensHelpText(Id);
        ASSERT_NE(Formatted, nullptr);
        const std::string Text = Formatted;
        // The formatted text must stay strictly below LENSHELP_TEXT_SIZE characters.
        EXPECT_LT(Text.size(), size_t{LENSHELP_TEXT_SIZE});
        // Every text opens with a bold title that holds no tag, then a line break and <br=5>, as
        // the quoted texts show.
        EXPECT_TRUE(std::regex_search(Text, std::regex("^<B>[^<]+<N>\n<br=5>")));
        // No '%' may remain in a formatted text.
        EXPECT_EQ(Text.find('%'), std::string::npos);
        std::vector<int> Expected;
        for (const auto& [SkinId, List] : Skins)
            if (SkinId == Id)
                Expected = List;
        EXPECT_EQ(HelpSkins(Text), Expected);
    }
}

TEST_F(LensHelpTextTest, QuotedTextsAreExact)
{
    // Quoted[0] is id 8, and the last check below reuses it as the start of id 9.
    const std::pair<int, const char*> Quoted[] = {
        {8,
         "<B>Capacity<N>\n<br=5>Here you see your capacity (Cap). Your character cannot pick up items whose "
         "weight exceeds his capacity."},
        {1103,
         "<B>Levers<N>\n<br=5>Levers typically trigger some event close to your character. To pull a lever "
         "right-click on it and select 'Use' from the context menu."},
        {1104,
         "<B>Doors<N>\n<br=5>To open or close a door right-click on it and select 'Use' from the context "
         "menu. Keep in mind that you need a key to open locked doors."},
        {1106, "<B>Stairs<N>\n<br=5>To climb stairs just move your character onto them."},
        {1109,
         "<B>Dustbins<N>\n<br=5>Dustbins can absorb unlimited amounts of waste. Be careful, though, because "
         "any item you move into a dustbin is lost forever."},
        {1111,
         "<B>Signs<N>\n<br=5>To read a sign right-click on it and select 'Look' from the context menu."},
        {1112,
         "<B>Books and Scrolls<N>\n<br=5>To read or edit a book right-click on it and select 'Use' from the "
         "context menu."},
    };
    for (const auto& [Id, Text] : Quoted)
        EXPECT_STREQ(FormatLensHelpText(Id), Text) << Id;

    const std::string Paragraph =
        "\n<br=5>Even though you cannot see your character's equipment as long as the inventory is "
        "minimised, you "
        "can still pick up items by dragging them onto this window. They will be placed in a suitable slot "
        "automatically.\n<br=5>To see your inventory, click on the <SKIN=172> button.";
    // Ids 7 and 9 are ids 6 and 8 with the same paragraph about the minimised inventory added to
    // the end.
    const std::string Soul = FormatLensHelpText(6);
    EXPECT_EQ(FormatLensHelpText(7), Soul + Paragraph);
    EXPECT_EQ(FormatLensHelpText(9), std::string(Quoted[0].second) + Paragraph);
}

TEST_F(LensHelpTextTest, AnIdWithoutTextGivesNoPopup)
{
    // Negative ids, ids just past each claimed range and far-off ids all give null.
    for (int Id : {-1, 23, 999, 1003, 1099, 1113, 2000})
        EXPECT_EQ(FormatLensHelpText(Id), nullptr) << Id;
    // GetLensHelpText follows whatever id LensHelpID holds, giving null for an unclaimed one.
    LensHelpID = 1106;
    EXPECT_STREQ(GetLensHelpText(), FormatLensHelpText(1106));
    LensHelpID = 1113;
    EXPECT_EQ(GetLensHelpText(), nullptr);
}

using LensHelpWindowTest = CGuiDrawingTest;

TEST_F(LensHelpWindowTest, SizesLieOnTheGridWithinTheLimits)
{
    // A two-letter text needs far less than the least size, so the pop-up takes the least size, 43
    // by 43.
    CLenshelpWindow Window("<B>Hi<N>");
    EXPECT_EQ(Window.getWidth(), 43);
    EXPECT_EQ(Window.getHeight(), 43);
    // Each row is the asked width and height, then the expected width and height. Sizes rise to
    // the next value that leaves 3 when divided by 4, within 43 to 322 wide and 43 to 447 high: 50
    // becomes 51, 104 becomes 107, 400 falls to 322, 500 falls to 447 and 0 rises to 43.
    const int Cases[][4] = {
        {50, 48, 51, 51}, {400, 20, 322, 43}, {100, 104, 103, 107}, {103, 500, 103, 447}, {0, 0, 43, 43},
    };
    for (const auto& Case : Cases)
    {
        Window.setSize(Case[0], Case[1]);
        EXPECT_EQ(Window.getWidth(), Case[2]) << Case[0];
        EXPECT_EQ(Window.getHeight(), Case[3]) << Case[1];
        // The text fills the pop-up less its margins.
        CGUIComponent* Text = Window.getFirstChild();
        // The margins are 4 on each side, so the text sits at 4 and is 8 narrower and 8 lower than
        // the pop-up.
        EXPECT_EQ(Text->getOffsetX(), 4);
        EXPECT_EQ(Text->getWidth(), Case[2] - 8);
        EXPECT_EQ(Text->getHeight(), Case[3] - 8);
    }
}

TEST_F(LensHelpWindowTest, PopupFitsItsText)
{
    // Font 1 glyphs are 6 + 1 wide: 45 fill the 314-pixel column exactly.
    const std::string Word = "<FONT=1>" + std::string(100, 'x');
    // The 100 glyphs wrap as 45, 45 and 10; TextWidth(1, 45) is 314, and adding the 8 of margins
    // gives the largest width, 322.
    CLenshelpWindow Wide(Word.c_str());
    EXPECT_EQ(Wide.getWidth(), 322);
    EXPECT_EQ(Wide.getHeight(), 47); // three lines of 12, the margins, up to the grid

    // 2000 glyphs make far more lines than can show, so the height stops at 447.
    const std::string Endless = "<FONT=1>" + std::string(2000, 'x');
    CLenshelpWindow Tall(Endless.c_str());
    EXPECT_EQ(Tall.getHeight(), 447);

    // Twenty characters of font 2 in one line: 20 x 9 + 1 wide, one line high.
    CLenshelpWindow Short("abcdefghijklmnopqrst");
    // With no font tag the text is in font 2. TextWidth(2, 20) is 181, plus 8 gives 189, which
    // rises to 191 on the grid. One line of 12 plus 8 gives 20, which rises to the least height,
    // 43.
    EXPECT_EQ(Short.getWidth(), 191);
    EXPECT_EQ(Short.getHeight(), 43);

    // Real help texts that contain skin pictures keep to the same grid, the same limits and the
    // same margins.
    for (int Id : {0, 11, 13, 21})
    {
        CLenshelpWindow Help(FormatLensHelpText(Id));
        EXPECT_EQ(Help.getWidth() % 4, 3) << Id;
        EXPECT_EQ(Help.getHeight() % 4, 3) << Id;
        EXPECT_LE(Help.getWidth(), 322) << Id;
        EXPECT_LE(Help.getHeight(), 447) << Id;
        EXPECT_EQ(Help.getFirstChild()->getWidth(), Help.getWidth() - 8) << Id;
    }
}

TEST_F(LensHelpWindowTest, PlacementTriesTheEightPlacesThenACorner)
{
    // EX, EY, EW and EH are the element's box, Mouse is the pointer's x, and x and y are the
    // expected corner of the pop-up.
    struct TCase
    {
        int EX, EY, EW, EH, Mouse, x, y;
    };
    // Pop-up 103 x 51 in an 800 x 600 main window, distance 3.
    const TCase Cases[] = {
        {300, 200, 50, 50, 0, 194, 200}, // left, tops level
        {0, 200, 50, 50, 0, 53, 200},    // right, tops level
        {300, 560, 50, 30, 0, 194, 539}, // left, bottoms level
        {0, 560, 50, 30, 0, 53, 539},    // right, bottoms level
        {300, 2, 50, 598, 0, 194, 546},  // left, pushed into the window
        {0, 2, 50, 598, 0, 53, 546},     // right, pushed into the window
        {0, 100, 800, 50, 0, 3, 153},    // below; x 0 becomes 3
        {3, 500, 794, 60, 0, 3, 446},    // above
        {0, 0, 800, 600, 100, 694, 3},   // nothing fits: corner away from the pointer
        {0, 0, 800, 600, 400, 3, 3},
    };
    CLenshelpWindow Window("x");
    // Traced cases: left of an element at x 300 is 300 - 3 - 103 = 194, and right of one at 0 that
    // is 50 wide is 53. Below one at y 100 that is 50 high is 153, and above one at y 500 is 500 -
    // 3 - 51 = 446. Bottoms level gives 560 + 30 - 51 = 539, and pushed inside gives 600 - 51 - 3
    // = 546. When nothing fits, a pointer at 100 sends the pop-up to x 800 - 103 - 3 = 694, and
    // one at 400 sends it to x 3.
    for (const TCase& Case : Cases)
    {
        // The size is set again before each case, so every case places the same 103 by 51 pop-up.
        Window.setSize(103, 51);
        // place reads the element's box from these globals and the pointer from MouseX.
        LensHelpX = Case.EX;
        LensHelpY = Case.EY;
        LensHelpWidth = Case.EW;
        LensHelpHeight = Case.EH;
        MouseX = Case.Mouse;
        Window.place(800, 600);
        EXPECT_EQ(Window.getOffsetX(), Case.x) << Case.EX << "," << Case.EY;
        EXPECT_EQ(Window.getOffsetY(), Case.y) << Case.EX << "," << Case.EY;
        // Placing moves the pop-up but leaves its size alone.
        EXPECT_EQ(Window.getWidth(), 103);
        EXPECT_EQ(Window.getHeight(), 51);
    }
}
} // namespace
