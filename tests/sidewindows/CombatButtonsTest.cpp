// The fight-setting buttons: what they show, the refusals of PvP and secure
// changes, one CSETTACTICS per accepted click, the chase buttons following
// the option, and the lens help over the PvP buttons.
#include "StatusGroupTestSupport.h"

#include "foundation/Options.h"
#include "gui/Shortcuts.h"
#include "render/Surface.h"
#include "sidewindows/CombatButtons.h"
#include "state/Bubbles.h"
#include "state/Market.h"
#include "world/Creatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace StatusGroupTest;

namespace
{
class CombatButtons : public CStatusGroupTest
{
protected:
    // Presses and releases at the same point, two pixels inside the button's top-left corner in
    // window coordinates, so both events land on that button and count as one click.
    void click(CCombatButtonWindow& Window, CGUIButton* Button)
    {
        const int x = Button->getOffsetX() + 2, y = Button->getOffsetY() + 2;
        Window.leftButtonDown(x, y, 0);
        Window.leftButtonUp(x, y, 0);
    }

    GuiTest::CEventSink Sink;
};

// A built window shows the global modes at once. Note that SecureMode false shows the secure
// button pressed.
TEST_F(CombatButtons, ShowTheOptionsWhenBuilt)
{
    AttackMode = 3;
    ChaseMode = 1;
    SecureMode = false;
    PvPMode = 2;
    CCombatButtonWindow Window(true, &Sink);
    EXPECT_EQ(Window.getAttackGroup().Current, Window.getAttackButton(3));
    EXPECT_EQ(Window.getChaseGroup().Current, Window.getChaseButton());
    EXPECT_EQ(Window.getPvPGroup().Current, Window.getPvPButton(2));
    EXPECT_TRUE(Window.getSecureButton()->isPressed());
    EXPECT_EQ(Window.getWidth(), 43);
    EXPECT_EQ(Window.getHeight(), 190);

    // Mode values with no matching button leave their group with no current button rather than
    // failing; the small layout also uses a different size and places the chase button at (20,
    // 22).
    AttackMode = 7;
    PvPMode = 9;
    CCombatButtonWindow Small(false, &Sink);
    EXPECT_EQ(Small.getAttackGroup().Current, nullptr);
    EXPECT_EQ(Small.getPvPGroup().Current, nullptr);
    EXPECT_EQ(Small.getWidth(), 111);
    EXPECT_EQ(Small.getHeight(), 62);
    EXPECT_EQ(Small.getChaseButton()->getOffsetX(), 20);
    EXPECT_EQ(Small.getChaseButton()->getOffsetY(), 22);
}

TEST_F(CombatButtons, ClicksTable)
{
    struct TCase
    {
        const char* Name;
        int Vocation;
        int Skull;
        int PvPBefore;
        bool SecureBefore;
        // Clicked: attack 1..3 as 101..103, stand/chase 0/1 as 200/201, pvp 0..3 as 300..303, secure 400.
        int Button;
        std::string Sent;
        int PressedPvP;
        bool SecurePressed;
        const char* Status;
    };
    // Sent reads attack, chase, secure, PvP. In "chase", for example, that is 2 (the untouched
    // attack mode), 1, 1 (secure on, button not pressed), 0. A refused click sends nothing, keeps
    // the earlier PvP button and sets the status message instead.
    const TCase Cases[] = {
        {"offensive", 1, 0, 0, true, 101, "tactics 1,0,1,0", 0, false, ""},
        {"defensive", 1, 0, 0, true, 103, "tactics 3,0,1,0", 0, false, ""},
        {"chase", 1, 0, 0, true, 201, "tactics 2,1,1,0", 0, false, ""},
        {"white hand", 1, 0, 0, true, 301, "tactics 2,0,1,1", 1, false, ""},
        {"no vocation", 0, 0, 0, true, 302, "", 0, false, "Sorry, only dove mode allowed without a vocation."},
        {"no vocation red fist", 0, 5, 0, true, 303, "", 0, false,
         "Sorry, only dove mode allowed without a vocation."},
        {"excessive killer", 2, 5, 2, true, 303, "", 2, false, "Sorry, not possible due to excessive player killing."},
        {"red fist", 2, 3, 1, true, 303, "tactics 2,0,1,3", 3, false, ""},
        {"dove", 0, 0, 3, false, 300, "tactics 2,0,0,0", 0, true, ""},
        {"secure off", 1, 0, 0, true, 400, "tactics 2,0,0,0", 0, true, ""},
        {"secure on", 1, 0, 1, false, 400, "tactics 2,0,1,1", 1, false, ""},
        {"secure on in red fist", 1, 0, 3, false, 400, "", 3, true,
         "Turn off red fist mode to enable secure mode again !"},
    };
    // Each case resets every global the window reads and builds a fresh window, so no case depends
    // on the one before; attack 2 and chase 0 are the baseline that shows in each sent string.
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        PlayerVocation = Case.Vocation;
        player()->PKFlag = Case.Skull;
        PvPMode = Case.PvPBefore;
        SecureMode = Case.SecureBefore;
        AttackMode = 2;
        ChaseMode = 0;
        clearStatus();
        CCombatButtonWindow Window(true, &Sink);
        CGUIButton* Button = nullptr;
        if (Case.Button / 100 == 1)
            Button = Window.getAttackButton(Case.Button % 100);
        else if (Case.Button / 100 == 2)
            Button = Case.Button % 100 == 0 ? Window.getStandButton() : Window.getChaseButton();
        else if (Case.Button / 100 == 3)
            Button = Window.getPvPButton(Case.Button % 100);
        else
            Button = Window.getSecureButton();
        click(Window, Button);
        EXPECT_EQ(takeSent(), Case.Sent);
        EXPECT_EQ(Window.getPvPGroup().Current, Window.getPvPButton(Case.PressedPvP));
        EXPECT_EQ(Window.getSecureButton()->isPressed(), Case.SecurePressed);
        EXPECT_STREQ(StatusMessage, Case.Status);
    }
}

// updateModes shows the PvP and secure settings again but leaves the attack group as it was built.
// A PvP value with no button (8) keeps the button already chosen.
TEST_F(CombatButtons, ServerSettingsAndChaseOptionShowAgain)
{
    CCombatButtonWindow Window(false, &Sink);
    PvPMode = 3;
    SecureMode = false;
    AttackMode = 1;
    Window.updateModes();
    EXPECT_EQ(Window.getPvPGroup().Current, Window.getPvPButton(3));
    EXPECT_TRUE(Window.getSecureButton()->isPressed());
    // Attack mode is not shown again here.
    EXPECT_EQ(Window.getAttackGroup().Current, Window.getAttackButton(2));
    PvPMode = 8;
    Window.updateModes();
    EXPECT_EQ(Window.getPvPGroup().Current, Window.getPvPButton(3));

    // The changed chase option reaches the chase group only through the resize and draw that
    // follow, not through updateModes.
    ChaseMode = 1;
    Window.setSize(Window.getWidth(), Window.getHeight());
    Window.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(Window.getChaseGroup().Current, Window.getChaseButton());
}

// In the tall layout the point (5, 135) lands on the stop button, which sends no tactics and
// passes event 32 to the sink instead.
TEST_F(CombatButtons, StopGoesToTheMainWindow)
{
    CCombatButtonWindow Window(true, &Sink);
    Window.leftButtonDown(5, 135, 0);
    Window.leftButtonUp(5, 135, 0);
    EXPECT_EQ(Sink.Events, std::vector<int>{32});
    EXPECT_EQ(takeSent(), "");
}

TEST_F(CombatButtons, LensHelpOverThePvPButtonsAndTheirGap)
{
    // The window sits at (124, 19) inside a 176 by 167 parent, so each hit is shifted by that
    // placement before it reaches the parent's hit test.
    CGUIComposite Parent;
    Parent.setSize(176, 167);
    auto* Window = new CCombatButtonWindow(true, &Sink);
    Parent.addChild(Window);
    Parent.placeChild(Window, 124, 19);
    struct THit
    {
        int x, y, Id;
    };
    // Dove (0, 72) to red fist (23, 94), 20 x 20 each: the area ends at 43, 114.
    const THit Hits[] = {{0, 72, 12}, {21, 85, 12}, {42, 113, 12}, {10, 60, 11}, {10, 120, 11}, {5, 5, 11}};
    // Points inside the PvP area, its gaps included, give help 12, and the rest of the window
    // gives 11; every hit reports the parent's whole area as the help rectangle, not the button's.
    for (const THit& Hit : Hits)
    {
        ASSERT_TRUE(Parent.lensHelpHitTest(124 + Hit.x, 19 + Hit.y));
        EXPECT_EQ(LensHelpID, Hit.Id) << Hit.x << "," << Hit.y;
        EXPECT_EQ((std::vector<int>{LensHelpX, LensHelpY, LensHelpWidth, LensHelpHeight}),
                  (std::vector<int>{0, 0, 176, 167}));
    }
    // A window never added to a parent has nowhere to report its help area, so its hit test fails
    // the "Parent" check.
    CCombatButtonWindow Orphan(true, &Sink);
    GuiTest::ExpectFailure([&] { Orphan.lensHelpHitTest(1, 1); }, "Parent");
}
} // namespace
