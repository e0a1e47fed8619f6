/*
 * Builds the combat button window from the skin table in a large or small form: radio groups for
 * attack, chase and PvP mode, a secure-mode check button and a Stop button. Clicks reach
 * handleEvent, which writes the shared AttackMode, ChaseMode, SecureMode and PvPMode and sends
 * them with SendSetTactics, refusing PvP modes the player may not pick. updateModes and draw copy
 * those values back into the buttons, so changes made elsewhere show. Lens help gives the PvP row
 * its own text and the rest of the window another.
 */
#include "sidewindows/CombatButtons.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "net/Communication.h"
#include "screen/GuiEvents.h"
#include "state/Bubbles.h"
#include "state/Market.h"
#include "world/Creatures.h"
#include "sidewindows/LensHelpRegion.h"

namespace
{
// Lens help ids: the PvP row gets 12, any other point 11.
constexpr int LENSHELP_COMBAT_BUTTONS = 11;
constexpr int LENSHELP_PVP_BUTTONS = 12;
// Compared with the player's PKFlag; red fist is refused at this value.
constexpr int SKULL_EXCESSIVE_KILLER = 5;

// Contiguous runs let handleEvent derive modes by subtraction: 100..102 give AttackMode 1..3,
// 103/104 give ChaseMode 0/1, 113..116 give PvPMode 0..3.
enum : int
{
    EVENT_OFFENSIVE = 100,
    EVENT_BALANCED = 101,
    EVENT_DEFENSIVE = 102,
    EVENT_STAND = 103,
    EVENT_CHASE = 104,
    EVENT_SECURE = 105,
    EVENT_DOVE = 113,
    EVENT_WHITE_HAND = 114,
    EVENT_YELLOW_HAND = 115,
    EVENT_RED_FIST = 116,
};

// Places in the look table's button lists.
enum : int
{
    // Indexes into P.Buttons[Form], the per-form button positions of the look table.
    PLACE_OFFENSIVE,
    PLACE_BALANCED,
    PLACE_DEFENSIVE,
    PLACE_STAND,
    PLACE_CHASE,
    PLACE_SECURE,
    PLACE_DOVE,
    PLACE_WHITE_HAND,
    PLACE_YELLOW_HAND,
    PLACE_RED_FIST,
    PLACE_STOP,
};

// Up and Down are the button's skin pair, Event the code sent to this window, Place the index of
// its position.
struct TGroupButton
{
    int Up;
    int Down;
    const char* Tooltip;
    int Event;
    int Place;
};

constexpr TGroupButton ATTACK_BUTTONS[3] = {
    {115, 116, "Offensive fighting", EVENT_OFFENSIVE, PLACE_OFFENSIVE},
    {117, 118, "Balanced fighting", EVENT_BALANCED, PLACE_BALANCED},
    {119, 120, "Defensive fighting", EVENT_DEFENSIVE, PLACE_DEFENSIVE},
};
// Order must match PvPMode 0..3, since getPvPButton and handleEvent index this table by mode.
constexpr TGroupButton PVP_BUTTONS[4] = {
    {126, 127, "Dove mode pvp fighting", EVENT_DOVE, PLACE_DOVE},
    {128, 129, "White hand mode pvp fighting", EVENT_WHITE_HAND, PLACE_WHITE_HAND},
    {130, 131, "Yellow hand mode pvp fighting", EVENT_YELLOW_HAND, PLACE_YELLOW_HAND},
    {132, 133, "Red fist mode pvp fighting", EVENT_RED_FIST, PLACE_RED_FIST},
};
constexpr TGroupButton CHASE_BUTTONS[2] = {
    {121, 122, "Stand while fighting", EVENT_STAND, PLACE_STAND},
    {123, 124, "Chase opponent", EVENT_CHASE, PLACE_CHASE},
};
} // namespace

CCombatButtonWindow::CCombatButtonWindow(bool _islarge, CGUIComponent* Main)
    : islarge(_islarge), AttackGroup(std::make_unique<CGUIRadioButtonGroup>()),
      ChaseGroup(std::make_unique<CGUIRadioButtonGroup>()), PvPGroup(std::make_unique<CGUIRadioButtonGroup>())
{
    const auto& P = SkinProperties.CombatButtonWindow;
    // Form 0 is the large layout, 1 the small one.
    const int Form = islarge ? 0 : 1;
    setSize(P.Size[Form].x, P.Size[Form].y);
    // Each group button sends its event to this window, is placed at its table position and joins
    // its radio group.
    auto Make = [&](const TGroupButton& B, CGUIRadioButtonGroup& Group) {
        const TGUIPoint& At = P.Buttons[Form][B.Place];
        auto* Button = new CGUIButton(B.Up, B.Down, B.Tooltip, false, At.x, At.y, this, B.Event);
        addChild(Button);
        placeChild(Button, At.x, At.y);
        Group.addButton(Button);
        return Button;
    };
    for (int i = 0; i < 3; ++i)
        AttackButtons[i] = Make(ATTACK_BUTTONS[i], *AttackGroup);
    for (int i = 0; i < 4; ++i)
        PvPButtons[i] = Make(PVP_BUTTONS[i], *PvPGroup);
    StandButton = Make(CHASE_BUTTONS[0], *ChaseGroup);
    ChaseButton = Make(CHASE_BUTTONS[1], *ChaseGroup);
    const TGUIPoint& SecureAt = P.Buttons[Form][PLACE_SECURE];
    // Checked means secure mode is off: the code stores SecureMode as !Checked both here and in
    // updateModes.
    SecureButton = new CGUICheckButton(SecureAt.x, SecureAt.y, 125, 134, this, EVENT_SECURE,
                                       "You cannot attack unmarked characters", "You can attack any character");
    addChild(SecureButton);
    placeChild(SecureButton, SecureAt.x, SecureAt.y);
    const TGUIPoint& StopAt = P.Buttons[Form][PLACE_STOP];
    // Stop sends GUI_EVENT_STOP to Main, so handleEvent here never sees it.
    auto* Stop = new CGUITextButton(17, "Stop", 18, "Stop current action (ESC)", StopAt.x, StopAt.y, Main,
                                    GUI_EVENT_STOP);
    addChild(Stop);
    placeChild(Stop, StopAt.x, StopAt.y);

    // Starts from the shared mode values; a value out of range leaves that group's current button
    // unset.
    showPvPMode(PvPMode);
    if (AttackMode >= 1 && AttackMode <= 3)
        AttackGroup->Current = AttackButtons[AttackMode - 1];
    if (ChaseMode == 0 || ChaseMode == 1)
        ChaseGroup->Current = ChaseMode == 0 ? StandButton : ChaseButton;
    SecureButton->Checked = !SecureMode;
    update();

    // PvPArea is the box spanning the dove and red fist buttons, used by lensHelpHitTest.
    const CGUIButton* Dove = PvPButtons[0];
    const CGUIButton* RedFist = PvPButtons[3];
    PvPArea = TRect{Dove->getOffsetX(), Dove->getOffsetY(), Dove->getWidth(), Dove->getHeight()};
    UniteRect(PvPArea, TRect{RedFist->getOffsetX(), RedFist->getOffsetY(), RedFist->getWidth(), RedFist->getHeight()});
}

CGUIButton* CCombatButtonWindow::getPvPButton(int Mode) const
{
    // Modes outside 0..3 give null, which showPvPMode ignores.
    return Mode >= 0 && Mode <= 3 ? PvPButtons[Mode] : nullptr;
}

CGUIButton* CCombatButtonWindow::getAttackButton(int Mode) const
{
    // Attack modes are 1-based: mode 2 (balanced) is AttackButtons[1].
    return Mode >= 1 && Mode <= 3 ? AttackButtons[Mode - 1] : nullptr;
}

void CCombatButtonWindow::showPvPMode(int Mode)
{
    if (CGUIButton* Button = getPvPButton(Mode))
        PvPGroup->Current = Button;
}

// Refreshes PvP and secure buttons from the shared values; chase is refreshed in draw.
void CCombatButtonWindow::updateModes()
{
    showPvPMode(PvPMode);
    SecureButton->Checked = !SecureMode;
}

void CCombatButtonWindow::handleEvent(int Event)
{
    switch (Event)
    {
    case EVENT_OFFENSIVE:
    case EVENT_BALANCED:
    case EVENT_DEFENSIVE:
        // For example EVENT_BALANCED (101) gives 101 - 100 + 1 = 2.
        AttackMode = Event - EVENT_OFFENSIVE + 1;
        SendSetTactics();
        break;
    case EVENT_STAND:
    case EVENT_CHASE:
        // EVENT_CHASE (104) gives 104 - 103 = 1, EVENT_STAND gives 0.
        ChaseMode = Event - EVENT_STAND;
        SendSetTactics();
        break;
    case EVENT_SECURE:
        // Red fist keeps secure mode off until the player leaves it.
        if (PvPMode == 3 && !SecureButton->Checked)
        {
            SecureButton->Checked = true;
            SetStatusMessage("Turn off red fist mode to enable secure mode again !");
            break;
        }
        SecureMode = !SecureButton->Checked;
        SendSetTactics();
        break;
    case EVENT_DOVE:
        PvPMode = 0;
        SendSetTactics();
        break;
    case EVENT_WHITE_HAND:
    case EVENT_YELLOW_HAND:
    case EVENT_RED_FIST:
        // Without a vocation the group snaps back to dove, and PvPMode and the server stay
        // unchanged.
        if (PlayerVocation == 0)
        {
            SetStatusMessage("Sorry, only dove mode allowed without a vocation.");
            PvPGroup->Current = PvPButtons[0];
            break;
        }
        if (Event == EVENT_RED_FIST)
        {
            const TCreature* Player = (GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr);
            if (Player != nullptr && Player->PKFlag == SKULL_EXCESSIVE_KILLER)
            {
                SetStatusMessage("Sorry, not possible due to excessive player killing.");
                // The group is put back on the button of the mode still in force.
                if (PvPMode >= 0 && PvPMode <= 2)
                    PvPGroup->Current = PvPButtons[PvPMode];
                break;
            }
        }
        // For example EVENT_YELLOW_HAND (115) gives 115 - 113 = 2.
        PvPMode = Event - EVENT_DOVE;
        SendSetTactics();
        break;
    default:
        break;
    }
}

void CCombatButtonWindow::draw(int Surface, int x, int y)
{
    // The chase buttons follow the option whoever changed it.
    if (ChaseMode == 0 || ChaseMode == 1)
        ChaseGroup->Current = ChaseMode == 0 ? StandButton : ChaseButton;
    CGUIComposite::draw(Surface, x, y);
}

bool CCombatButtonWindow::lensHelpHitTest(int x, int y)
{
    // Edges are included, so a point on the area's right or bottom border still counts as PvP.
    const bool InPvPArea = x >= PvPArea.x && x <= PvPArea.x + PvPArea.width && y >= PvPArea.y &&
                           y <= PvPArea.y + PvPArea.height;
    return ParentLensHelp(*this, InPvPArea ? LENSHELP_PVP_BUTTONS : LENSHELP_COMBAT_BUTTONS);
}
