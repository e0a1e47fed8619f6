// The player-state icons (order, combined flags, skulls, the ten places of
// the large form), their tooltips and the capacity and soul texts.
#include "StatusGroupTestSupport.h"

#include "gui/GUI.h"
#include "gui/Shortcuts.h"
#include "render/Surface.h"
#include "sidewindows/StatusElements.h"
#include "world/Creatures.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StatusGroupTest;

namespace
{
// skins lists the skin of each icon in order; tooltipAt clears the tooltip first, so an empty
// result means none was set.
class StatusElements : public CStatusGroupTest
{
protected:
    static std::vector<int> skins(const CPlayerStates& States)
    {
        std::vector<int> Result;
        for (int i = 0; i < States.getNumberOfIcons(); ++i)
            Result.push_back(States.getIconSkin(i));
        return Result;
    }
    static std::string tooltipAt(CPlayerStates& States, int x, int y)
    {
        SetTooltipText(nullptr);
        States.mouseHover(x, y);
        return TooltipText != nullptr ? TooltipText : "";
    }
};

TEST_F(StatusElements, IconsFollowTheRowOrderNotTheBitOrder)
{
    struct TCase
    {
        int Flags;
        int Skull;
        int GuildWar;
        std::vector<int> Skins;
    };
    // Each case sets the flags, the skull and the guild war on the player, then compares the whole
    // list of skins in order.
    const TCase Cases[] = {
        {0, 0, 0, {}},
        {0x0001 | 0x0002, 0, 0, {267, 268}},
        {0x8000 | 0x0008 | 0x0100, 0, 0, {273, 274, 275}},
        {0x0080, 0, 0, {280}},
        {0x0080 | 0x2000, 0, 0, {281}},
        {0x4000 | 0x1000, 2, 1, {279, 282, 284, 289}},
        {0, 6, 0, {288}},
        // A skull the row has no picture for keeps its place, empty.
        {0x0004, 7, 0, {269, 0}},
        // Guild war flag 4 is no war.
        {0, 0, 4, {}},
    };
    // One States object serves every case, so each call to skins reads the current flags and
    // player record afresh.
    CPlayerStates States(true);
    for (const TCase& Case : Cases)
    {
        PlayerStateFlags = Case.Flags;
        player()->PKFlag = Case.Skull;
        player()->GUILDFlag = Case.GuildWar;
        EXPECT_EQ(skins(States), Case.Skins) << "flags " << Case.Flags << " skull " << Case.Skull;
    }
}

TEST_F(StatusElements, LargeFormShowsTenIconsSmallFormNine)
{
    PlayerStateFlags = 0xFFFF;
    player()->PKFlag = 1;
    player()->GUILDFlag = 1;
    CPlayerStates Large(true), Small(false);
    // With every flag set, the large form has ten icons and the small form nine. Asking the small
    // form for index 9 fails with "Position".
    EXPECT_EQ(Large.getNumberOfIcons(), 10);
    EXPECT_EQ(Large.getIconSkin(9), 276);
    EXPECT_EQ(Small.getNumberOfIcons(), 9);
    EXPECT_EQ(Small.getIconSkin(8), 275);
    GuiTest::ExpectFailure([&] { Small.getIconSkin(9); }, "Position");
    // Drawing all ten places touches no assertion.
    Large.setSize(108, 13);
    Large.draw(SCREEN_SURFACE, 0, 0);
    int x, y;
    // In a 108 by 13 element, the tenth place is at (92, 2).
    Large.getIconPosition(9, x, y);
    EXPECT_EQ(x, 92);
    EXPECT_EQ(y, 2);
}

TEST_F(StatusElements, TooltipsOfIconsAndTheirSharedEdge)
{
    PlayerStateFlags = 0x0002 | 0x0001;
    player()->PKFlag = 2;
    CPlayerStates States(true);
    EXPECT_EQ(tooltipAt(States, 2, 2), "You are burning");
    // x 12 is the right edge of the first box and the left edge of the second.
    EXPECT_EQ(tooltipAt(States, 12, 5), "You are burning");
    EXPECT_EQ(tooltipAt(States, 13, 5), "You are poisoned");
    // (25, 12) is inside the third box, while x 40 and y 13 fall outside every box.
    EXPECT_EQ(tooltipAt(States, 25, 12), "You are a member of a party");
    EXPECT_EQ(tooltipAt(States, 40, 5), "");
    EXPECT_EQ(tooltipAt(States, 5, 13), "");
    // A skull value of 9 gives the third place no text.
    player()->PKFlag = 9;
    EXPECT_EQ(tooltipAt(States, 25, 5), "");
}

TEST_F(StatusElements, NoPlayerRecordMeansNoSkullAndNoWar)
{
    PlayerStateFlags = 0x0010;
    // With PlayerID 0 no player record is read, so neither a skull nor a war icon is added.
    PlayerID = 0;
    CPlayerStates States(false);
    EXPECT_EQ(skins(States), std::vector<int>{276});
}

TEST_F(StatusElements, EveryStateSkinHasItsText)
{
    // Skins 267 to 289 each have a text, and the skins just outside that range have none.
    for (int Skin = 267; Skin <= 289; ++Skin)
        EXPECT_NE(CPlayerStates::getTooltip(Skin), nullptr) << Skin;
    EXPECT_EQ(CPlayerStates::getTooltip(266), nullptr);
    EXPECT_EQ(CPlayerStates::getTooltip(290), nullptr);
}

TEST_F(StatusElements, CapacityInOuncesAndSoulPointsDrawnCentred)
{
    // A capacity of 1999 is drawn as "19", which is 1999 / 100 rounded down.
    PlayerCapacity = 1999;
    PlayerSoulPoints = 100;
    CCapacity Capacity(true);
    Capacity.setSize(34, 21);
    Capacity.draw(SCREEN_SURFACE, 100, 100);
    // "19" in font 4 (7 + 1 pixels a glyph) centred on x 117, at y 111.
    const int Width = GuiTest::TextWidth(4, 2);
    // The first column of the text is lit, while the columns two pixels past either end are empty.
    EXPECT_NE(pixel(117 - Width / 2, 111), GuiTest::TPixel{});
    EXPECT_EQ(pixel(117 - Width / 2 - 2, 111), GuiTest::TPixel{});
    EXPECT_EQ(pixel(117 + Width - Width / 2 + 1, 111), GuiTest::TPixel{});
    // "Cap:" in font 3 at y 2.
    EXPECT_NE(pixel(117, 102), GuiTest::TPixel{});
    // The capacity is set back to 0 for later tests.
    PlayerCapacity = 0;
}

TEST_F(StatusElements, LensHelpIdsByElementAndForm)
{
    struct TCase
    {
        CGUIComponent* Element;
        int Id;
    };
    CGUIComposite Parent;
    auto* LargeCap = new CCapacity(true);
    auto* SmallCap = new CCapacity(false);
    auto* LargeSoul = new CSoulpoints(true);
    auto* SmallSoul = new CSoulpoints(false);
    auto* States = new CPlayerStates(true);
    auto* Purse = new CPurseButton(nullptr, 0);
    auto* Premium = new CMiniPremiumButton(nullptr, 0);
    // Each element is placed at (30, 40), sized 20 by 10 and hit at (1, 1). The help box must then
    // have x -30, y 0 and width 20, whatever the element or form.
    const TCase Cases[] = {{LargeCap, 8}, {SmallCap, 9}, {LargeSoul, 6}, {SmallSoul, 7},
                           {States, 10},  {Purse, 4},    {Premium, 5}};
    for (const TCase& Case : Cases)
    {
        Parent.addChild(Case.Element);
        Case.Element->setOffset(30, 40);
        Case.Element->setSize(20, 10);
        ASSERT_TRUE(Case.Element->lensHelpHitTest(1, 1));
        EXPECT_EQ(LensHelpID, Case.Id);
        EXPECT_EQ(LensHelpX, -30);
        EXPECT_EQ(LensHelpY, 0);
        EXPECT_EQ(LensHelpWidth, 20);
    }
}
} // namespace
