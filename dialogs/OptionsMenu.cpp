/*
 * Builds the options menu and the general and console options dialogs, together with the factory
 * methods that frame them. Each menu row posts the message of its options dialog and then
 * MESSAGE_OPTIONS, so the menu is queued to follow that dialog; Ok and Escape on the menu save the
 * options. The two options dialogs copy the option globals into check boxes when built and write
 * them back only on Ok. Their Help button opens a manual page through the URL hook they were
 * given. Shared helpers lay the boxes out in a column and turn a box into 0 or 1.
 */
#include "dialogs/OptionsMenu.h"

#include "app/Control.h"
#include "app/ControlState.h"
#include "dialogs/DialogFactory.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "gui/CheckBox.h"
#include "gui/Frames.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "state/Premium.h"
#include "state/Talk.h"

namespace
{
// Events of the options menu's rows.
constexpr int EVENT_GRAPHICS = 401;
constexpr int EVENT_CONSOLE = 402;
constexpr int EVENT_HOTKEYS = 403;
constexpr int EVENT_GENERAL = 404;
constexpr int EVENT_MOTD = 406;
constexpr int EVENT_EXPORT = 409;
constexpr int EVENT_GET_PREMIUM = 45;
// The console options' status-messages box.
constexpr int EVENT_STATUS_MESSAGES = 1000;
// Passed to openPremiumWebPage as the source of the request.
constexpr int PREMIUM_SOURCE_DIALOG = 1;

constexpr const char* OPTIONS_MANUAL_PAGE = "/gameguides/?subtopic=manual&section=options_standalone";
constexpr const char* CONSOLE_MANUAL_PAGE =
    "/gameguides/?subtopic=manual&section=options_standalone#consoleoptions";

// The rows in display order; the constructor draws index 6, the premium row, with its own skin.
constexpr TMenuRow OPTIONS_ROWS[7] = {
    {"General", EVENT_GENERAL, "Change general\ngame options"},
    {"Graphics", EVENT_GRAPHICS, "Change graphics and\nperformance settings"},
    {"Console", EVENT_CONSOLE, "Customise the console"},
    {"Hotkeys", EVENT_HOTKEYS, "Edit your hotkey texts"},
    {"Motd", EVENT_MOTD, "Show the most recent\nMessage of the Day"},
    {"Export", EVENT_EXPORT, "Export your VIP list and Automap\nto the Nemra Migration Tool."},
    {"Get VIP", EVENT_GET_PREMIUM, "Gain access to all Premium features"},
};

// The message each row opens; the menu follows it in the queue.
int RowMessage(int Event)
{
    // Only the six rows that open another dialog have a message. Any other event, the premium row
    // included, gives 0, and handleEvent only calls this for those six.
    switch (Event)
    {
    case EVENT_GRAPHICS:
        return MESSAGE_GRAPHICS_OPTIONS;
    case EVENT_CONSOLE:
        return MESSAGE_CONSOLE_OPTIONS;
    case EVENT_HOTKEYS:
        return MESSAGE_HOTKEY_OPTIONS;
    case EVENT_GENERAL:
        return MESSAGE_GENERAL_OPTIONS;
    case EVENT_MOTD:
        return MESSAGE_MESSAGE_OF_THE_DAY;
    case EVENT_EXPORT:
        return MESSAGE_CONFIRM_EXPORT;
    default:
        return 0;
    }
}

// A check box of a column of boxes: row Row, ticked from Ticked.
CGUICheckbox* AddOptionBox(CGUIComposite* Body, int Row, int RowStep, int Height, const char* Caption,
                           bool Ticked, CGUIComponent* Target = NO_TARGET, int Event = 0)
{
    // The box is placed at y = Row * RowStep, so with a step of 20 row 3 sits at 60. It is ticked
    // only after being added to the body.
    auto* Box = new CGUICheckbox(Caption, Target, Event);
    Body->addChild(Box);
    Body->placeChildSized(Box, 0, Row * RowStep, 0, Height);
    Box->setChecked(Ticked);
    return Box;
}

uint8_t Flag(const CGUICheckbox* Box)
{
    // isChecked is reached through const_cast because the box arrives as const; the result is
    // always 0 or 1.
    return const_cast<CGUICheckbox*>(Box)->isChecked() ? 1 : 0;
}
} // namespace

COptionsMenu::COptionsMenu()
{
    const auto& Look = SkinProperties.OptionsMenu;
    setSize(Look.Width, Look.Height);
    // The loop count matches the seven entries of OPTIONS_ROWS; index 6 gets skin numbers 23 and
    // 24 in place of the wide button skins.
    for (int i = 0; i < 7; ++i)
    {
        const bool Last = i == 6;
        // The premium row is gold.
        AddMenuRow(this, Look.RowY[i], Look.TextX, OPTIONS_ROWS[i], Last ? 23 : DIALOG_WIDE_BUTTON_SKIN,
                   Last ? 24 : DIALOG_WIDE_BUTTON_SKIN_PRESSED);
    }
    auto* Line = new CGUIDecorateLine(true);
    addChild(Line);
    placeChildSized(Line, Look.Line.x, Look.Line.y, Look.Line.Width, Look.Line.Height);
    update();
}

void COptionsMenu::keyPress(int Key)
{
    if (Key == KEY_RETURN)
        handleEvent(1);
    else if (Key == KEY_ESCAPE)
        handleEvent(2);
}

void COptionsMenu::handleEvent(int Event)
{
    switch (Event)
    {
    // Ok and Escape both save the options before the close below; the menu has no branch that
    // discards changes.
    case 1:
    case 2:
        SaveOptions();
        break;
    case EVENT_GET_PREMIUM:
        TPremiumManager::getInstance().openPremiumWebPage(PREMIUM_SOURCE_DIALOG);
        break;
    case EVENT_GRAPHICS:
    case EVENT_CONSOLE:
    case EVENT_HOTKEYS:
    case EVENT_GENERAL:
    case EVENT_MOTD:
    case EVENT_EXPORT:
        // The dialog's message is posted before MESSAGE_OPTIONS, so the chosen dialog comes first
        // and the menu follows it.
        MessageQueue.postMessage(RowMessage(Event), 0, 0);
        MessageQueue.postMessage(MESSAGE_OPTIONS, 0, 0);
        break;
    default:
        // An unknown event throws here, so the close below is not reached for it.
        ThrowUnknownEvent(__FILE__, __LINE__, Event);
    }
    // Every handled event closes the menu, opening the premium page included.
    CloseDialog();
}

CGeneralOptionsDialog::CGeneralOptionsDialog(TOpenURLHook _OpenURL) : OpenURL(std::move(_OpenURL))
{
    const auto& Look = SkinProperties.GeneralOptionsDialog;
    setSize(Look.Width, Look.Height);
    const int Step = Look.RowStep;
    const int Height = Look.BoxHeight;
    ClassicControlBox = AddOptionBox(this, 0, Step, Height, "Nemra Classic Control", ClassicControl);
    AutoChaseOffBox = AddOptionBox(this, 1, Step, Height, "Auto Chase Off", AutoChaseOff);
    // Any nonzero CreatureInfo ticks the box, while Ok writes back 2 or 0. A stored 1 therefore
    // becomes 2 after Ok with the box still ticked.
    CreatureInfoBox = AddOptionBox(this, 2, Step, Height, "Show Names of Creatures", CreatureInfo != 0);
    CreatureMarksBox = AddOptionBox(this, 3, Step, Height, "Show Marks on Creatures", CreatureMarks != 0);
    CreatureIconsBox = AddOptionBox(this, 4, Step, Height, "Show Icons on NPCs", CreatureIcons != 0);
    TextualEffectsBox = AddOptionBox(this, 5, Step, Height, "Show Textual Effects", TextualEffects);
    CooldownBarBox = AddOptionBox(this, 6, Step, Height, "Show Cooldown Bar", CooldownBar);
    update();
}

void CGeneralOptionsDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case 1:
        ClassicControl = Flag(ClassicControlBox);
        AutoChaseOff = Flag(AutoChaseOffBox);
        CreatureInfo = Flag(CreatureInfoBox) ? 2 : 0;
        CreatureMarks = Flag(CreatureMarksBox);
        CreatureIcons = Flag(CreatureIconsBox);
        TextualEffects = Flag(TextualEffectsBox);
        CooldownBar = Flag(CooldownBarBox);
        // Ok writes all seven flags and closes; Cancel (2) closes without writing, so the globals
        // keep their old values.
        CloseDialog();
        break;
    case 2:
        CloseDialog();
        break;
    case DIALOG_EVENT_HELP:
        // Help opens the manual page and leaves the dialog open.
        OpenWebPage(OpenURL, OPTIONS_MANUAL_PAGE);
        break;
    default:
        // Any event other than Ok, Cancel or Help throws.
        ThrowUnknownEvent(__FILE__, __LINE__, Event);
    }
}

CConsoleOptionsDialog::CConsoleOptionsDialog(TOpenURLHook _OpenURL) : OpenURL(std::move(_OpenURL))
{
    const auto& Look = SkinProperties.ConsoleOptionsDialog;
    setSize(Look.Width, Look.Height);
    const int Step = Look.RowStep;
    const int Height = Look.BoxHeight;
    InfoMessagesBox = AddOptionBox(this, 0, Step, Height, "Show Info Messages in Console", InfoMessages);
    EventMessagesBox = AddOptionBox(this, 1, Step, Height, "Show Event Messages in Console", EventMessages);
    // This box targets the dialog itself with EVENT_STATUS_MESSAGES, so ticking it turns the box
    // below on or off at once.
    StatusMessagesBox = AddOptionBox(this, 2, Step, Height, "Show Status Messages in Console", StatusMessages,
                                     this, EVENT_STATUS_MESSAGES);
    StatusMsgOfOthersBox =
        AddOptionBox(this, 3, Step, Height, "Show Status Messages of Others in Console", StatusMsgOfOthers);
    // The box below starts enabled only if status messages are on now.
    StatusMsgOfOthersBox->setEnabled(StatusMessages);
    TimeStampsBox = AddOptionBox(this, 4, Step, Height, "Show Timestamps in Console", TimeStamps);
    LevelsBox = AddOptionBox(this, 5, Step, Height, "Show Levels in Console", Levels);
    PrivateMessagesBox =
        AddOptionBox(this, 6, Step, Height, "Show Private Messages in Game Window", PrivateMessages);
    update();
}

void CConsoleOptionsDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case 1:
        InfoMessages = Flag(InfoMessagesBox);
        EventMessages = Flag(EventMessagesBox);
        StatusMessages = Flag(StatusMessagesBox);
        // This box is read even while it is disabled, so its tick is kept when status messages are
        // off.
        StatusMsgOfOthers = Flag(StatusMsgOfOthersBox);
        TimeStamps = Flag(TimeStampsBox);
        Levels = Flag(LevelsBox);
        PrivateMessages = Flag(PrivateMessagesBox);
        // Set only on Ok, so a Cancel leaves ConsoleChanged as it was.
        ConsoleChanged = true;
        CloseDialog();
        break;
    case EVENT_STATUS_MESSAGES:
        // The box's current tick is read, not the stored option, which changes only on Ok.
        StatusMsgOfOthersBox->setEnabled(StatusMessagesBox->isChecked());
        break;
    case DIALOG_EVENT_HELP:
        OpenWebPage(OpenURL, CONSOLE_MANUAL_PAGE);
        break;
    // Unlike the general dialog, any other event, Cancel included, closes without saving instead
    // of throwing.
    default:
        CloseDialog();
        break;
    }
}

CGUIModalDialog* DialogFactory::createOptionsMenu()
{
    auto* Body = new COptionsMenu();
    auto* Frame = new CGUIModalDialog("Options", Body);
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    // The menu has no Cancel button. Its Escape is sent to the body as event 1, so Escape saves
    // just as Ok does.
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    Frame->EscapeTarget = TGUIEvent(Body, 1);
    return Frame;
}

CGUIModalDialog* DialogFactory::createGeneralOptionsDialog()
{
    // The URL hook is copied from FrameHooks; the dialog opens its Help page through that copy.
    auto* Body = new CGeneralOptionsDialog(FrameHooks.OpenURL);
    auto* Frame = new CGUIModalDialog("General Options", Body);
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    // Help is sent as DIALOG_EVENT_HELP, which handleEvent answers without closing the dialog.
    Frame->setThirdButton("Help", Body, DIALOG_EVENT_HELP, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
    return Frame;
}

CGUIModalDialog* DialogFactory::createConsoleOptionsDialog()
{
    auto* Body = new CConsoleOptionsDialog(FrameHooks.OpenURL);
    auto* Frame = new CGUIModalDialog("Console Options", Body);
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    Frame->setThirdButton("Help", Body, DIALOG_EVENT_HELP, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
    return Frame;
}
