/*
 * Builds the row of seven command buttons from a table; each button sends its event to Main, and a
 * separator line sits after the quest log button. Each draw asks the watched column which of the
 * skills, battle and VIP windows are open and swaps those buttons' skins so they look pressed.
 * Lens help covers the whole window with one text.
 */
#include "sidewindows/ButtonWindow.h"

#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/Frames.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "screen/GuiEvents.h"

namespace
{
// The lens-help text of the command buttons.
constexpr int LENS_HELP_COMMAND_BUTTONS = 13;

// Up and Down are the skin pair given to the button; ShowOpen swaps their order. Event goes to the
// Main component on a click.
struct TCommandButton
{
    int Up;
    int Down;
    const char* Tooltip;
    int Event;
};

// In the order of the look table's button places.
constexpr TCommandButton COMMAND_BUTTONS[7] = {
    {143, 144, "Open skills window (Ctrl+S)", GUI_EVENT_SKILLS_WINDOW},
    {135, 136, "Open battle window (Ctrl+B)", GUI_EVENT_BATTLE_WINDOW},
    {139, 140, "Open VIP window (Ctrl+P)", GUI_EVENT_VIP_WINDOW},
    {137, 138, "Open quest log", GUI_EVENT_QUEST_LOG},
    {145, 146, "Open options", GUI_EVENT_OPTIONS},
    {147, 148, "Open help menu", GUI_EVENT_HELP_MENU},
    {141, 142, "Leave the game (Ctrl+Q or Ctrl+L)", GUI_EVENT_LEAVE_GAME},
};
// Index of the quest log entry in COMMAND_BUTTONS; the separator is added right after this button,
// so it follows the fourth button in child order.
constexpr int QUEST_LOG_BUTTON = 3;

// Pressed while Identifier's window is open.
void ShowOpen(CGUIButton* Button, const TCommandButton& Look, bool Open)
{
    // An open window passes the pair to setSkins in swapped order; a closed one passes the table's
    // order.
    if (Open)
        Button->setSkins(Look.Down, Look.Up);
    else
        Button->setSkins(Look.Up, Look.Down);
}
} // namespace

CButtonWindow::CButtonWindow(CGUIComponent* Main, CSidePanelColumn* _CheckObject)
    : CSimpleContentWindow(BUTTONS_WINDOW, true), CheckObject(_CheckObject)
{
    // draw dereferences CheckObject on every frame, so a missing column is refused here.
    if (_CheckObject == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "_CheckObject!=NULL");
    const auto& Look = SkinProperties.ButtonWindow;
    CGUIComponent::setSize(SkinProperties.DialogWindow.Width, Look.Height);
    CGUIButton* Buttons[7] = {};
    for (int i = 0; i < 7; ++i)
    {
        const TCommandButton& Entry = COMMAND_BUTTONS[i];
        // Each button takes its x from its own place in Look.ButtonX, and all share Look.ButtonY.
        Buttons[i] = new CGUIButton(Entry.Up, Entry.Down, Entry.Tooltip, false, Look.ButtonX[i], Look.ButtonY, Main,
                                    Entry.Event);
        addChild(Buttons[i]);
        if (i == QUEST_LOG_BUTTON)
        {
            // Between the window buttons and the others.
            auto* Line = new CGUIDecorateLine(false);
            addChild(Line);
            Line->setOffset(Look.Separator.x, Look.Separator.y);
            Line->setSize(Look.Separator.Width, Look.Separator.Height);
        }
    }
    // Only the first four buttons are kept by name; options, help and leave are reached only as
    // children.
    SkillsButton = Buttons[0];
    BattleButton = Buttons[1];
    VIPButton = Buttons[2];
    QuestLogButton = Buttons[QUEST_LOG_BUTTON];
}

void CButtonWindow::draw(int Surface, int x, int y)
{
    // Checked on every draw, so the buttons follow the column without any notification when a
    // window opens or closes.
    ShowOpen(SkillsButton, COMMAND_BUTTONS[0], CheckObject->hasContentWindow(SKILLS_WINDOW) != nullptr);
    ShowOpen(BattleButton, COMMAND_BUTTONS[1], CheckObject->hasContentWindow(BATTLE_WINDOW) != nullptr);
    ShowOpen(VIPButton, COMMAND_BUTTONS[2], CheckObject->hasContentWindow(VIP_WINDOW) != nullptr);
    CSimpleContentWindow::draw(Surface, x, y);
}

bool CButtonWindow::lensHelpHitTest(int, int)
{
    SetLensHelpID(LENS_HELP_COMMAND_BUTTONS);
    // The help area is the whole window, whatever point is asked.
    LensHelpX = 0;
    LensHelpY = 0;
    LensHelpWidth = Width;
    LensHelpHeight = Height;
    return true;
}
