// The frame around every in-game dialog: a composite holding one body with
// its caption, a separator line and a right-aligned row of up to four text
// buttons. Enter and Escape go to configurable event targets, every other key
// to the body; the title band drags the frame. The control layer keeps the
// open frame as the modal window, centres it and deletes it once the action
// state is back to none; the dialogs build its caption, body and buttons.
#pragma once

#include "gui/GUI.h"

class CGUIDecorateLine;
class CGUITextButton;
class CGUITextRectangle;

// The longest caption a frame shows (the dialogs cut longer server titles).
constexpr int MODAL_DIALOG_CAPTION_LENGTH = 99;

// The frame's own event ids; any event fired on the frame closes it.
constexpr int DIALOG_EVENT_OK = 1;
constexpr int DIALOG_EVENT_CANCEL = 2;
constexpr int DIALOG_EVENT_SELECT = 11;
constexpr int DIALOG_EVENT_TIMER = 31;
constexpr int DIALOG_EVENT_HELP = 701;

// The dialog button skins: the small button and the wide one.
constexpr int DIALOG_BUTTON_SKIN = 13;
constexpr int DIALOG_BUTTON_SKIN_PRESSED = 14;
constexpr int DIALOG_WIDE_BUTTON_SKIN = 21;
constexpr int DIALOG_WIDE_BUTTON_SKIN_PRESSED = 22;

// The largest body a frame holds with its caption and buttons inside the main
// window's client area; a view of unknown size limits nothing. Bodies that
// show server text keep within these, so the buttons can always be reached.
int GetLargestDialogBodyWidth();
int GetLargestDialogBodyHeight();

class CGUIModalDialog : public CGUIComposite
{
public:
    // Caption: fewer than 100 characters. The frame owns _Dialog from here on,
    // also when it refuses the caption (it then deletes it before throwing).
    // Starts with "Ok" (frame 1) and "Cancel" (frame 2).
    CGUIModalDialog(const char* _Caption, CGUIComponent* _Dialog);

    // Each setter replaces its button; Text null removes it (it must exist).
    // An Ok button makes Enter fire (Target, Event), or the frame's 1 when
    // Target is none; without an Ok button Enter goes to the body. A Cancel
    // button makes Escape fire (Target, Event) or the frame's 2; without one
    // Escape fires the frame's 2.
    void setOkButton(const char* Text, int Skin, int SkinPressed, CGUIComponent* Target, int Event);
    void setCancelButton(const char* Text, CGUIComponent* Target, int Event);
    // The third and fourth buttons leave Enter and Escape alone.
    void setThirdButton(const char* Text, CGUIComponent* Target, int Event, int Skin, int SkinPressed);
    void setFourthButton(const char* Text, CGUIComponent* Target, int Event, int Skin, int SkinPressed);

    // Whether Event names that component and event id; TGUIEvent(NO_TARGET, 0)
    // is the empty target.
    static bool isTarget(const TGUIEvent& Event, CGUIComponent* Component, int Id);

    // Fits the frame around the body again after the body changed its size,
    // keeping the frame's centre where it was, within the view.
    void fitAroundDialog();

    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // Lays out body, title, line and buttons in the present size and rebuilds
    // the nine-part frame; the body is resized but not updated.
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    void keyPress(int Key) override;
    // Closes the frame, whatever the event.
    void handleEvent(int Event) override;

    CGUIComponent* getDialog() const { return Dialog; }
    CGUITextButton* getOkButton() const { return OkButton; }
    CGUITextButton* getCancelButton() const { return CancelButton; }
    CGUITextButton* getThirdButton() const { return ThirdButton; }
    CGUITextButton* getFourthButton() const { return FourthButton; }
    const char* getCaption() const { return Caption; }
    bool isDragging() const { return Dragging; }

    // Factories overwrite these after the button setters where a dialog needs
    // other keys; TGUIEvent(NO_TARGET, 0) sends Enter on to the body.
    TGUIEvent EnterTarget;
    TGUIEvent EscapeTarget;

protected:
    // A bare frame without caption, body, line or buttons: for windows that
    // stand in for a dialog where no fonts or skins are loaded.
    CGUIModalDialog() = default;

private:
    // The size around the body's, at least the least frame.
    void resizeAroundDialog();
    // Replaces Button (or, Text null, deletes it: Missing names the assertion).
    void replaceButton(CGUITextButton*& Button, const char* Text, int Skin, int SkinPressed, CGUIComponent* Target,
                       int Event, const char* Missing);

    CGUIComponent* Dialog = nullptr;
    CGUITextButton* OkButton = nullptr;
    CGUITextButton* CancelButton = nullptr;
    CGUITextButton* ThirdButton = nullptr;
    CGUITextButton* FourthButton = nullptr;
    CGUITextRectangle* Title = nullptr;
    CGUIDecorateLine* Line = nullptr;
    bool Dragging = false;
    int GrabX = 0;
    int GrabY = 0;
    char Caption[MODAL_DIALOG_CAPTION_LENGTH + 1] = {};
};
