// The message, question and wait boxes, the info box and their factories.
#include "dialogs/Boxes.h"

#include "app/ControlState.h"
#include "dialogs/DialogFactory.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/FormatTextRectangle.h"
#include "gui/Buttons.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/Links.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/SkinProperties.h"
#include "screen/GuiEvents.h"
#include "foundation/Worlds.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// The words in quotes match the buttons that createExitDialog puts under this text.
constexpr const char* EXIT_TEXT =
    "If you shut down the program, your character might stay in the game.\n"
    "Click on \"Logout\" to ensure that your character leaves the game properly.\n"
    "Click on \"Exit\" if you want to exit the program without logging out your character.";

// The death text is joined as this start, an optional reduction line, and DEATH_TEXT_END; each
// part ends in a blank line that sets it apart from the next.
constexpr const char* DEATH_TEXT_START =
    "Alas! Brave adventurer, you have met a sad fate.\nBut do not despair, for the gods will bring you back\n"
    "into the world in exchange for a small sacrifice.\n\n";
constexpr const char* DEATH_TEXT_END = "Simply click on 'Ok' to resume your journeys in Nemra!";

// The formatted-text body's size before it fits its content.
constexpr int FORMATTED_TEXT_WIDTH = 400;
constexpr int FORMATTED_TEXT_HEIGHT = 340;
// Space between the info box's line frame and its contents.
constexpr int INFO_FRAME_MARGIN = 8;

// Every text box in this file uses this one style from the modal dialog skin.
const TTextStyle& DialogTextStyle()
{
    return SkinProperties.ModalDialog.TextStyle;
}

// The game screen's root window, the target of the boxes' "main" events.
CGUIComponent* MainTarget()
{
    return GetMainWindow();
}

// The web site's domain as the info box's link button shows it: the host
// without scheme and "www.".
std::string WebDomain()
{
    std::string Host = GetWebHost();
    const size_t Scheme = Host.find("://");
    if (Scheme != std::string::npos)
        Host.erase(0, Scheme + 3);
    if (Host.rfind("www.", 0) == 0)
        Host.erase(0, 4);
    return Host;
}
} // namespace

// ---- CYesNoDialog ----

CYesNoDialog::CYesNoDialog(const TTextStyle& Style, const char* Text, CGUIComponent* YesComponent, int YesEvent,
                           CGUIComponent* NoComponent, int NoEvent)
    : CGUITextRectangle(Style, Text), YesTarget(YesComponent, YesEvent), NoTarget(NoComponent, NoEvent)
{
}

// Other keys are ignored. The box never closes itself here; what follows depends on the event it
// fires.
void CYesNoDialog::keyPress(int Key)
{
    if (Key == KEY_RETURN || Key == 'y' || Key == 'Y')
        YesTarget.fire();
    else if (Key == KEY_ESCAPE || Key == 'n' || Key == 'N')
        NoTarget.fire();
}

// ---- CExitDialog ----

CExitDialog::CExitDialog(const TTextStyle& Style, CGUIComponent* LogoutComponent, int LogoutEvent,
                         CGUIComponent* ExitComponent, int ExitEvent)
    : CGUITextRectangle(Style, EXIT_TEXT), LogoutTarget(LogoutComponent, LogoutEvent),
      ExitTarget(ExitComponent, ExitEvent)
{
}

void CExitDialog::keyPress(int Key)
{
    // Logout fires its event and then resets the action state, which closes the box; "e" fires the
    // exit without resetting it.
    if (Key == KEY_RETURN || Key == 'l' || Key == 'L')
    {
        LogoutTarget.fire();
        SetActionState(ACTIONSTATE_NONE);
    }
    else if (Key == 'e' || Key == 'E')
        ExitTarget.fire();
    else if (Key == KEY_ESCAPE || Key == 'c' || Key == 'C')
        SetActionState(ACTIONSTATE_NONE);
}

// ---- CWaitDialog ----

CWaitDialog::CWaitDialog(const char* Text, bool _CloseOnMessage, bool _ClearQueueOnAbort)
    : CGUITextRectangle(DialogTextStyle(), Text), CloseOnMessage(_CloseOnMessage),
      ClearQueueOnAbort(_ClearQueueOnAbort)
{
}

CWaitDialog::~CWaitDialog() = default;

void CWaitDialog::draw(int Surface, int x, int y)
{
    // The text is drawn before the check, so the frame that closes the box still shows it.
    CGUITextRectangle::draw(Surface, x, y);
    // The control layer runs no message while a dialog is open: a connecting
    // box gives way to whatever the server's answer queued.
    if (CloseOnMessage && !MessageQueue.isEmpty())
        handleEvent(GUI_EVENT_ABORT);
}

void CWaitDialog::handleEvent(int Event)
{
    // A timer event is ignored while the timer is still running. Once it has finished, or if there
    // is no timer, the event falls through and closes the box.
    if (Event == DIALOG_EVENT_TIMER)
    {
        if (Timer != nullptr && !Timer->isFinished())
            return;
    }
    else if (Event == GUI_EVENT_ABORT && ClearQueueOnAbort)
    {
        // Of the factories here, only createCharacterListWaitDialog sets this flag, so only its
        // abort throws away what is queued.
        MessageQueue.clearMessages();
    }
    // Every event that reaches this line resets the action state, which closes the box.
    SetActionState(ACTIONSTATE_NONE);
}

void CWaitDialog::setTimer(int Tenths, CGUIComponent* Target, int Event)
{
    // The old timer is destroyed before the new one is built.
    Timer.reset();
    Timer = std::make_unique<CObjectTimer>(Tenths, Target, Event);
}

// ---- Factories ----

CGUIModalDialog* DialogFactory::createMessageDialog(const char* Caption, const char* Text)
{
    // The unique_ptr owns the body until the frame takes it, so the body is freed if a step before
    // that throws.
    auto Body = std::make_unique<CGUIWrappingTextRectangle>(Text, DialogTextStyle());
    // Keeps a long text from growing past the tallest body a dialog may have.
    Body->limitHeight(GetLargestDialogBodyHeight());
    auto* Frame = new CGUIModalDialog(Caption, Body.release());
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Frame, DIALOG_EVENT_OK);
    // The Cancel slot gets no caption and no target, so Ok is the only button.
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    return Frame;
}

CGUIModalDialog* DialogFactory::createFormattedMessageDialog(const char* Text, const char* Caption)
{
    auto Body = std::make_unique<CGUIFormatTextRectangle>(Text);
    // Starts at 400 by 340; fitToChildren then resizes the body to its content.
    Body->setSize(FORMATTED_TEXT_WIDTH, FORMATTED_TEXT_HEIGHT);
    Body->fitToChildren(true);
    auto* Frame = new CGUIModalDialog(Caption, Body.release());
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Frame, DIALOG_EVENT_OK);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    return Frame;
}

CGUIModalDialog* DialogFactory::createWaitDialog(const char* Text, const char* Caption)
{
    auto* Frame = new CGUIModalDialog(Caption, new CWaitDialog(Text, true, false));
    // Abort and Escape go to the main window and not to the box, so the screen that started the
    // wait decides what aborting means.
    Frame->setOkButton("Abort", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, MainTarget(), GUI_EVENT_ABORT);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    Frame->EscapeTarget = TGUIEvent(MainTarget(), GUI_EVENT_ABORT);
    return Frame;
}

CGUIModalDialog* DialogFactory::createCharacterListWaitDialog(int Timeout)
{
    // Does not close on a queued message, because it waits for the list; an abort clears the queue
    // instead.
    auto* Body = new CWaitDialog("Please wait for your character list.", false, true);
    auto* Frame = new CGUIModalDialog("Please wait", Body);
    // A timer is set only for a positive timeout; otherwise the box stays until the player aborts.
    // The timer sends DIALOG_EVENT_TIMER to the body, and handleEvent ignores that event until the
    // timer has finished.
    if (Timeout > 0)
        Body->setTimer(Timeout, Body, DIALOG_EVENT_TIMER);
    Frame->setOkButton("Abort", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, GUI_EVENT_ABORT);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    // Abort and Escape go to the body itself, whose handleEvent clears the queue and closes the
    // box.
    Frame->EscapeTarget = TGUIEvent(Body, GUI_EVENT_ABORT);
    return Frame;
}

CGUIModalDialog* DialogFactory::createYesNoDialog(int YesEvent, const char* Text, const char* Caption)
{
    CGUIComponent* Main = MainTarget();
    auto* Frame =
        new CGUIModalDialog(Caption, new CYesNoDialog(DialogTextStyle(), Text, Main, YesEvent, Main, GUI_EVENT_CANCEL));
    Frame->setOkButton("Yes", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Main, YesEvent);
    Frame->setCancelButton("No", Main, GUI_EVENT_CANCEL);
    return Frame;
}

CGUIModalDialog* DialogFactory::createDeathDialog(int Penalty)
{
    std::string Text = DEATH_TEXT_START;
    // A penalty below 100 adds a reduction line. For example, Penalty 70 gives "reduced by 30%". A
    // penalty of 100 or more adds nothing.
    if (Penalty < 100)
    {
        // FormatText is given the buffer's size, so the formatted line stays within these 96
        // bytes.
        char Reduction[96];
        FormatText(Reduction, sizeof(Reduction),
                   "This death penalty has been reduced by %d%%\nbecause it was an unfair fight.\n\n", 100 - Penalty);
        Text += Reduction;
    }
    Text += DEATH_TEXT_END;
    CGUIComponent* Main = MainTarget();
    auto* Frame = new CGUIModalDialog("You are dead", new CYesNoDialog(DialogTextStyle(), Text.c_str(), Main,
                                                                       GUI_EVENT_ENTER_WORLD, Main, GUI_EVENT_LOGOUT));
    // Ok, Enter and "y" enter the world again; Cancel, Escape and "n" log out.
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Main, GUI_EVENT_ENTER_WORLD);
    Frame->setCancelButton("Cancel", Main, GUI_EVENT_LOGOUT);
    return Frame;
}

CGUIModalDialog* DialogFactory::createNotRespondingDialog()
{
    CGUIComponent* Main = MainTarget();
    auto* Frame = new CGUIModalDialog("Warning", new CYesNoDialog(DialogTextStyle(),
                                                                  "Game Server not responding. Please wait.",
                                                                  NO_TARGET, 0, Main, GUI_EVENT_ABORT));
    Frame->setOkButton(nullptr, 0, 0, NO_TARGET, 0);
    Frame->setCancelButton("Abort", Main, GUI_EVENT_ABORT);
    return Frame;
}

CGUIModalDialog* DialogFactory::createExitDialog()
{
    CGUIComponent* Main = MainTarget();
    auto* Frame = new CGUIModalDialog(
        "Warning", new CExitDialog(DialogTextStyle(), Main, GUI_EVENT_LOGOUT, Main, GUI_EVENT_EXIT));
    Frame->setOkButton("Logout", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Main, GUI_EVENT_LOGOUT);
    Frame->setCancelButton("Cancel", Main, GUI_EVENT_CANCEL);
    // The third button and the "e" key both send GUI_EVENT_EXIT.
    Frame->setThirdButton("Exit", Main, GUI_EVENT_EXIT, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
    return Frame;
}

CGUIModalDialog* DialogFactory::createExitSaveDialog(const char* Text)
{
    // "Retry" asks for the exit again, which saves again; Escape ends as
    // "Exit" does, the exit being what the player asked for.
    CGUIComponent* Main = MainTarget();
    auto Body = std::make_unique<CGUIWrappingTextRectangle>(Text, DialogTextStyle());
    Body->limitHeight(GetLargestDialogBodyHeight());
    auto* Frame = new CGUIModalDialog("Saving failed", Body.release());
    Frame->setOkButton("Retry", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Main, GUI_EVENT_EXIT);
    // Leaving through here sends GUI_EVENT_EXIT_UNSAVED, which is a different event from Retry's.
    Frame->setCancelButton("Exit", Main, GUI_EVENT_EXIT_UNSAVED);
    return Frame;
}

CGUIModalDialog* DialogFactory::createInfoDialog()
{
    const auto& Look = SkinProperties.InfoDialog;
    auto Content = std::make_unique<CGUIComposite>();
    auto* Text = new CGUITextRectangle(Look.TextStyle, VersionText);
    auto* Line = new CGUIDecorateLine(true);
    const std::string Domain = WebDomain();
    // The link shows the short domain and opens the full web host through OpenURL. The width below
    // is the larger of the skin width and the link's caption, button and margin. For example, with
    // a skin width of 300, a caption of 200 and a button of 120, the width is 328.
    auto* Link = new CGUILink(Domain.c_str(), "Official Website", GetWebHost().c_str(), OpenURL, Look.LinkStyle);
    // The link's text and button stand side by side, whatever the web host.
    Content->setSize(std::max(Look.Width, Link->getCaption()->getWidth() + Link->getButton()->getWidth() +
                                              INFO_FRAME_MARGIN),
                     Look.Height);
    Content->addChild(Text);
    Content->addChild(Line);
    Content->addChild(Link);
    Content->placeChildSized(Text, Look.Text.x, Look.Text.y, Look.Text.Width, Look.Text.Height);
    Content->placeChildSized(Line, Look.Line.x, Look.Line.y, Look.Line.Width, Look.Line.Height);
    Content->placeChildSized(Link, Look.Link.x, Look.Link.y, Look.Link.Width, Look.Link.Height);
    // The frame adds INFO_FRAME_MARGIN around the content, and fitToWindow sizes the frame to hold
    // it.
    auto Framed = std::make_unique<CGUIFrameWindow>(Content.release(), FRAME_LINE, INFO_FRAME_MARGIN);
    Framed->fitToWindow();
    auto* Frame = new CGUIModalDialog("Info", Framed.release());
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Frame, DIALOG_EVENT_OK);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    return Frame;
}
