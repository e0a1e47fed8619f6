/*
 * Builds the bodies of three help dialogs, which chain through the message queue. The help menu
 * has six rows; each row posts a message, joins a channel or opens a web page, and every handled
 * event closes the menu. The hint menu lists the tutorial hints the player already knows and maps
 * list lines back to hint numbers; choosing one queues that hint and then the menu again, with
 * that hint selected. The hint dialog, when closed, copies the hint's text as one plain line into
 * the server log and starts the hint's highlight.
 */
#include "dialogs/HelpMenu.h"

#include "app/ControlState.h"
#include "dialogs/DialogFactory.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/FormatTextRectangle.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/TutorialHints.h"
#include "net/Communication.h"
#include "state/Talk.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int EVENT_CLIENT_HELP = 702;
constexpr int EVENT_TUTORIAL_HINTS = 703;
constexpr int EVENT_TUTOR_HELP = 704;
constexpr int EVENT_RULE_VIOLATIONS = 705;
constexpr int EVENT_MANUAL = 706;
constexpr int EVENT_FAQ = 707;

constexpr int HELP_CHANNEL = 7;

constexpr const char* MANUAL_PAGE = "/gameguides/?subtopic=manual";
constexpr const char* FAQ_PAGE = "/faq";
constexpr const char* RULE_VIOLATIONS_TEXT =
    "To report violations against the Nemra Rules click\non a character or a statement in the chat console.\n"
    "Select the appropriate \"Report\" option in the menu,\nthen follow the instructions to specify your report.";

// Row order is screen order: row i is placed at y = i * RowStep.
constexpr TMenuRow HELP_ROWS[6] = {
    {"Client Help", EVENT_CLIENT_HELP, "Click here to get\ninfo on the client"},
    {"Tutorial Hints", EVENT_TUTORIAL_HINTS, "Show previous\ntutorial hints"},
    {"Tutor Help", EVENT_TUTOR_HELP, "Ask a tutor for help"},
    {"Rule Violations", EVENT_RULE_VIOLATIONS, "Find out how to report\nrule violations"},
    {"Manual", EVENT_MANUAL, "Read the manual on\nthe website"},
    {"FAQ", EVENT_FAQ, "Read the FAQ on\nthe website"},
};

bool IsHintKnown(int Hint)
{
    return KnownTutorialHints.at(Hint);
}
} // namespace

CHelpMenu::CHelpMenu(TOpenURLHook _OpenURL) : OpenURL(std::move(_OpenURL))
{
    const auto& Look = SkinProperties.HelpMenu;
    setSize(Look.Width, Look.Height);
    for (int i = 0; i < 6; ++i)
        AddMenuRow(this, i * Look.RowStep, Look.TextX, HELP_ROWS[i], DIALOG_WIDE_BUTTON_SKIN, DIALOG_WIDE_BUTTON_SKIN_PRESSED);
    update();
}

void CHelpMenu::keyPress(int Key)
{
    // Both keys only close the menu, since Ok and Cancel fall through to CloseDialog.
    if (Key == KEY_RETURN)
        handleEvent(DIALOG_EVENT_OK);
    else if (Key == KEY_ESCAPE)
        handleEvent(DIALOG_EVENT_CANCEL);
}

void CHelpMenu::handleEvent(int Event)
{
    switch (Event)
    {
    case DIALOG_EVENT_OK:
    case DIALOG_EVENT_CANCEL:
        break;
    case EVENT_CLIENT_HELP:
        MessageQueue.postMessage(MESSAGE_LENS_HELP, 0, 0);
        break;
    case EVENT_TUTORIAL_HINTS:
        // The hint menu opens next, and this menu again after it.
        MessageQueue.postMessage(MESSAGE_TUTORIAL_HINTS, -1, 0);
        MessageQueue.postMessage(MESSAGE_HELP, 0, 0);
        break;
    case EVENT_TUTOR_HELP:
        SendJoinChannel(HELP_CHANNEL);
        break;
    case EVENT_RULE_VIOLATIONS:
        // The message carries its title and text as pointers packed into the two integer
        // parameters.
        MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Reporting Rule Violations"),
                                 reinterpret_cast<intptr_t>(NewMessageText(RULE_VIOLATIONS_TEXT)));
        break;
    case EVENT_MANUAL:
        OpenWebPage(OpenURL, MANUAL_PAGE);
        break;
    case EVENT_FAQ:
        OpenWebPage(OpenURL, FAQ_PAGE);
        break;
    default:
        // An unknown event throws, so CloseDialog below is not reached.
        ThrowUnknownEvent(__FILE__, __LINE__, Event);
    }
    // Every handled event closes the menu, the ones that queue other dialogs included.
    CloseDialog();
}

CTutorialHintMenuDialog::CTutorialHintMenuDialog(int SelectedHint)
{
    const auto& Look = SkinProperties.TutorialHintMenuDialog;
    setSize(Look.Width, Look.Height);
    AddDialogText(this, "Previous tutorial hints:", Look.Text);
    // The list's second target reports DIALOG_EVENT_OK to this dialog, so choosing a line there
    // acts like Ok.
    HintList = new CGUIListbox(NO_TARGET, 0, this, DIALOG_EVENT_OK);
    addChild(HintList);
    placeChildSized(HintList, Look.List.x, Look.List.y, Look.List.Width, Look.List.Height);

    int Selected = -1;
    for (int Hint = 1; Hint <= NUMBER_OF_TUTORIAL_HINTS; ++Hint)
    {
        const char* Title = GetTutorialHintTitle(Hint);
        // Hints without a title or not yet known get no line, so a line index differs from a hint
        // number; LineHints maps one to the other.
        if (Title == nullptr || !IsHintKnown(Hint))
            continue;
        if (Hint == SelectedHint)
            Selected = static_cast<int>(LineHints.size());
        HintList->addLine(Title, SkinProperties.ModalDialog.ListTextStyle);
        LineHints.push_back(Hint);
    }
    if (Selected == -1)
        Selected = static_cast<int>(LineHints.size()) - 1;
    if (Selected != -1)
        HintList->selectLine(Selected);
    update();
}

void CTutorialHintMenuDialog::keyPress(int Key)
{
    if (Key == KEY_RETURN)
        handleEvent(DIALOG_EVENT_OK);
    else if (Key == KEY_ESCAPE)
        handleEvent(DIALOG_EVENT_CANCEL);
    else
        HintList->keyPress(Key);
}

void CTutorialHintMenuDialog::handleEvent(int Event)
{
    const int Line = HintList->getSelectedLine();
    // Cancel, or Ok with no line selected, only closes the menu.
    if (Event == DIALOG_EVENT_OK && In(Line, 0, static_cast<int>(LineHints.size()) - 1))
    {
        const int Hint = LineHints[static_cast<size_t>(Line)];
        // The hint opens next; this menu comes back after it with the hint selected.
        MessageQueue.postMessageFirst(MESSAGE_TUTORIAL_HINTS, Hint, 0);
        MessageQueue.postMessageFirst(MESSAGE_TUTORIAL_HINT, Hint, 0);
    }
    CloseDialog();
}

CTutorialHintDialog::CTutorialHintDialog(int _Hint) : Hint(_Hint)
{
    const auto& Look = SkinProperties.TutorialHintDialog;
    setSize(Look.Width, Look.Height);
    const char* HintText = GetTutorialHintText(Hint);
    // A hint without text opens as an empty box.
    auto* Text = new CGUIFormatTextRectangle(HintText != nullptr ? HintText : "");
    addChild(Text);
    Text->setSize(Look.Width, Look.Height);
    // The text is sized to its own content without margins and moved to the top-left corner; the
    // dialog then takes the larger of that size and its own minimum.
    Text->fitToChildrenWithMargins(0, 0, 0, 0, true);
    Text->setOffset(0, 0);
    setSize(std::max(Text->getWidth(), getMinimumWidth()), std::max(Text->getHeight(), getMinimumHeight()));
    update();
}

void CTutorialHintDialog::keyPress(int Key)
{
    // Return and Escape both close the hint through the Cancel path, which logs it.
    if (Key == KEY_RETURN || Key == KEY_ESCAPE)
        handleEvent(DIALOG_EVENT_CANCEL);
}

void CTutorialHintDialog::handleEvent(int Event)
{
    // Only Cancel acts; any other event leaves the hint open.
    if (Event != DIALOG_EVENT_CANCEL)
        return;
    const char* HintText = GetTutorialHintText(Hint);
    CTextBuffer* ServerLog = GetServerMessagesTextBuffer();
    if (HintText != nullptr && ServerLog != nullptr)
    {
        std::string Line = HintText;
        // The copy is edited in place, so the log gets one line without markup while the hint's
        // own text stays as it was.
        RemoveMarkup(Line.data());
        ReplaceNewlines(Line.data());
        AppendTextLine(Line.c_str(), 0, ServerLog, 0, TALK_SYSTEM_MESSAGE, nullptr);
        ConsoleChanged = true;
        MessageQueue.postMessage(MESSAGE_SHOW_SERVER_LOG, 0, 0);
    }
    // The highlight starts even when there is no text or no server log to copy into.
    StartTutorialHintHighlight(Hint);
    CloseDialog();
}

CGUIModalDialog* DialogFactory::createHelpMenu()
{
    // The frame's own "Ok" closes it; so does Escape without a Cancel button.
    auto* Frame = new CGUIModalDialog("Help", new CHelpMenu(FrameHooks.OpenURL));
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    return Frame;
}

CGUIModalDialog* DialogFactory::createTutorialHintMenuDialog(int Hints)
{
    auto* Body = new CTutorialHintMenuDialog(Hints);
    auto* Frame = new CGUIModalDialog("Tutorial Hints", Body);
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_OK);
    return Frame;
}

CGUIModalDialog* DialogFactory::createTutorialHintDialog(int HintId)
{
    auto* Body = new CTutorialHintDialog(HintId);
    auto* Frame = new CGUIModalDialog("Tutorial Hint", Body);
    // The frame's Ok has no caption and no target, leaving Close as the only way out, and Close
    // goes through the body's Cancel path.
    Frame->setOkButton(nullptr, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, NO_TARGET, 0);
    Frame->setCancelButton("Close", Body, DIALOG_EVENT_CANCEL);
    return Frame;
}
