// The dialog that the game server designs: its text, an optional list of
// choices and up to four buttons. Every way of closing it sends the server
// exactly one answer: the dialog id, the button and the selected choice.
#pragma once

#include "gui/GUI.h"

#include <cstdint>
#include <memory>

class CGUIListbox;
class TModalDialogData;

// Body events: 1 Enter (and a double click on a choice), 2 Escape, 11 a
// choice was selected, 1000 to 4000 the first to fourth record button.
constexpr int SERVER_DIALOG_EVENT_FIRST_BUTTON = 1000;
// The choice id answered when nothing is selected.
constexpr uint8_t SERVER_DIALOG_NO_CHOICE = 255;
// The most buttons the frame shows; further ones are dropped.
constexpr int SERVER_DIALOG_BUTTONS = 4;

class TGUIServerModalDialog : public CGUIComposite
{
public:
    // Takes Data over.
    explicit TGUIServerModalDialog(TModalDialogData* _Data);
    ~TGUIServerModalDialog() override;

    // Escape and Enter answer; the arrow keys move through the choices.
    void keyPress(int Key) override;
    // 11 follows the list's selection; any other event answers and closes.
    void handleEvent(int Event) override;

    const TModalDialogData& getData() const { return *Data; }
    CGUIListbox* getChoiceList() const { return ChoiceList; }
    uint8_t getSelectedChoice() const { return SelectedChoice; }

private:
    std::unique_ptr<TModalDialogData> Data;
    CGUIListbox* ChoiceList = nullptr;
    uint8_t SelectedChoice = SERVER_DIALOG_NO_CHOICE;
};
