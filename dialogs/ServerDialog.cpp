/*
 * Builds the dialog that the server describes and sends back its answer. The factory takes the
 * record from the caller, cuts the title and the button names to what the frame holds, and wraps a
 * TGUIServerModalDialog body in a CGUIModalDialog frame. The frame's buttons, Enter and Escape all
 * send their events to the body. The body lays out the text and the optional choice list and keeps
 * the selected choice's id. Every event other than a selection becomes a button id and one
 * SendAnswerModalDialog call.
 */
#include "dialogs/ServerDialog.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/ModalDialogData.h"
#include "foundation/Exception.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"

#include <algorithm>
#include <string>

namespace
{
// The longest button name a frame button holds.
constexpr size_t BUTTON_NAME_LENGTH = 49;
} // namespace

TGUIServerModalDialog::TGUIServerModalDialog(TModalDialogData* _Data) : Data(_Data)
{
    ASSERT(_Data!=NULL);
    const auto& Look = SkinProperties.ServerModalDialog;
    setSize(Look.Width, Look.Height);
    auto* Text = new CGUIWrappingTextRectangle(Data->Text.c_str(), SkinProperties.ModalDialog.TextStyle);
    addChild(Text);
    // A long text is cut so that the choices and the frame's buttons stay
    // inside the window: the server waits for an answer.
    const int Largest = GetLargestDialogBodyHeight();
    Text->limitHeight(Largest);
    if (!Data->Choices.empty())
    {
        // The list reports a changed selection as DIALOG_EVENT_SELECT and its second event as
        // DIALOG_EVENT_OK, which the body answers like Enter.
        ChoiceList = new CGUIListbox(this, DIALOG_EVENT_SELECT, this, DIALOG_EVENT_OK);
        addChild(ChoiceList);
        // The line count follows the number of choices within the skin's bounds: with bounds of 3
        // and 8, two choices would show 3 lines and twelve would show 8, with the rest scrolling.
        int Lines = std::clamp(static_cast<int>(Data->Choices.size()), Look.MinimumVisibleLines,
                               Look.MaximumVisibleLines);
        ChoiceList->setVisibleLines(Lines);
        // In a very low window the list shows fewer lines before the text goes.
        while (Lines > 1 && ChoiceList->getHeight() > Largest / 2)
            ChoiceList->setVisibleLines(--Lines);
        // The text gives up the list's height, so text and list together stay within Largest.
        Text->limitHeight(Largest - ChoiceList->getHeight());
        placeChildSized(ChoiceList, Text->getOffsetX(), Text->getOffsetY() + Text->getHeight(),
                        std::max(Text->getWidth(), Look.ListMinimumWidth), Look.ListHeight);
        // placeChildSized gave the list Look.ListHeight as its height; the line count is set again
        // after it.
        ChoiceList->setVisibleLines(Lines);
        for (const TModalDialogChoice& Choice : Data->Choices)
            ChoiceList->addLine(Choice.Name.c_str(), Look.ChoiceStyle);
        // Selecting the first line and passing the event through handleEvent gives SelectedChoice
        // the first choice's id, so Enter answers with it even when the player never touches the
        // list.
        ChoiceList->selectLine(0);
        handleEvent(DIALOG_EVENT_SELECT);
    }
    // An empty text without choices keeps the body's first size.
    if (ChoiceList != nullptr || (Text->getWidth() > 0 && Text->getHeight() > 0))
        fitToChildren(true);
    CGUIComposite::update();
}

TGUIServerModalDialog::~TGUIServerModalDialog() = default;

void TGUIServerModalDialog::keyPress(int Key)
{
    // The arrow keys reach the list only when there is one; other keys are ignored.
    if (Key == KEY_ESCAPE)
        handleEvent(DIALOG_EVENT_CANCEL);
    else if (Key == KEY_RETURN)
        handleEvent(DIALOG_EVENT_OK);
    else if ((Key == KEY_UP || Key == KEY_DOWN) && ChoiceList != nullptr)
        ChoiceList->keyPress(Key);
}

void TGUIServerModalDialog::handleEvent(int Event)
{
    if (Event == DIALOG_EVENT_SELECT)
    {
        // A line outside the record's choices leaves SelectedChoice as it was.
        const int Line = ChoiceList != nullptr ? ChoiceList->getSelectedLine() : -1;
        if (Line >= 0 && Line < static_cast<int>(Data->Choices.size()))
            SelectedChoice = Data->Choices[static_cast<size_t>(Line)].ID;
        return;
    }
    int Button = SERVER_DIALOG_NO_CHOICE;
    if (Event == DIALOG_EVENT_CANCEL)
        Button = Data->EscapeButton;
    else if (Event == DIALOG_EVENT_OK)
        Button = Data->EnterButton;
    else if (Event % SERVER_DIALOG_EVENT_FIRST_BUTTON == 0)
    {
        const int Index = Event / SERVER_DIALOG_EVENT_FIRST_BUTTON - 1;
        if (Index >= 0 && Index < SERVER_DIALOG_BUTTONS && Index < static_cast<int>(Data->Buttons.size()))
            Button = Data->Buttons[static_cast<size_t>(Index)].ID;
    }
    SetActionState(ACTIONSTATE_NONE);
    SendAnswerModalDialog(Data->DialogID, Button, SelectedChoice);
}

CGUIModalDialog* DialogFactory::createServerModalDialog(TModalDialogData*& Data)
{
    // With no record nothing is built, so there is no body to answer.
    if (Data == nullptr)
        return nullptr;
    // A server's title or button name longer than the frame holds is cut: the
    // server waits for an answer, so the dialog is shown in any case.
    const std::string Title = Data->Title.substr(0, MODAL_DIALOG_CAPTION_LENGTH);
    std::vector<std::string> Names;
    for (const TModalDialogChoice& Button : Data->Buttons)
        if (Names.size() < SERVER_DIALOG_BUTTONS)
            Names.push_back(Button.Name.substr(0, BUTTON_NAME_LENGTH));
    // The caller's pointer is cleared so that only the body's unique_ptr owns the record from here
    // on.
    TModalDialogData* Record = Data;
    Data = nullptr;
    auto* Body = new TGUIServerModalDialog(Record);
    auto* Frame = new CGUIModalDialog(Title.c_str(), Body);
    // Both frame buttons start with no name and no target; the loop below sets them only for the
    // record's first two buttons.
    Frame->setOkButton(nullptr, 0, 0, NO_TARGET, 0);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    for (size_t i = 0; i < Names.size(); ++i)
    {
        // The first button sends 1000 and the fourth 4000, which handleEvent turns back into
        // indexes 0 to 3.
        const int Event = SERVER_DIALOG_EVENT_FIRST_BUTTON * static_cast<int>(i + 1);
        const char* Name = Names[i].c_str();
        if (i == 0)
            Frame->setOkButton(Name, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, Event);
        else if (i == 1)
            Frame->setCancelButton(Name, Body, Event);
        else if (i == 2)
            Frame->setThirdButton(Name, Body, Event, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
        else
            Frame->setFourthButton(Name, Body, Event, DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED);
    }
    // Enter and Escape go to the body, which answers with the record's EnterButton and
    // EscapeButton ids.
    Frame->EnterTarget = TGUIEvent(Body, DIALOG_EVENT_OK);
    Frame->EscapeTarget = TGUIEvent(Body, DIALOG_EVENT_CANCEL);
    return Frame;
}
