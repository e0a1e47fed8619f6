// The dialogs on the way into the game: the account and password entry, the
// countdown while a game server keeps the player in its waiting queue, and
// the choice of a character from the account's list.
#pragma once

#include "gui/GUI.h"
#include "gui/Links.h"

#include <memory>
#include <string>
#include <vector>

class CGUIFocusGroup;
class CGUIListbox;
class CGUIPasswordEdit;
class CGUIProgressbar;
class CGUITextRectangle;
class CObjectTimer;

// Enters the game world with the active character: in the game the client
// first logs out and reconnects; otherwise it connects and shows the wait box.
void ConnectToGameWorld();

// Account name and password for the world named at its top, with the
// world's note to the player below it. With more than one world, or none
// chosen yet, a list of the worlds below that name changes the world with a
// click, or with the arrow keys while the list has the keys (after a click on
// it, or Tab from the fields; at the start while no world is chosen). A
// character typed while the list has the keys goes to the account field,
// which takes the keys, only while both fields are empty; otherwise it goes
// nowhere and the notice says where to type. No key brings the keys into the
// account field where what follows may be the password (Tab round to it once
// a field holds a text, Shift+Tab back to it empty from a typed password), so
// that a password typed after a Tab too many never lands there. The arrow
// keys pass a world that cannot be played, which stays selected with its
// reason below. The arrow keys in the fields never change the world, and a
// change of world clears a typed password, so that a password only ever goes
// to the world it was typed for. The body is as wide as the longest world
// name needs and the list shows no more lines than the window holds; it
// scrolls by its bar, the wheel and the keys. Ok stores both texts in the
// account and connects to a login server of the world; without a world it
// asks for one, without an account it puts the cursor in its field, and
// stays open. Both fields are masked, neither text is ever copied out of the
// dialog except into the account.
class CEnterGameDialog : public CGUIComposite
{
public:
    // OpenURL opens the registration page of the link.
    explicit CEnterGameDialog(TLinkCallback OpenURL);
    ~CEnterGameDialog() override;

    void draw(int Surface, int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    void keyPress(int Key) override;
    // 11 changes to the world selected in the list; 12 gives the world in
    // play a new folder; 1 stores the texts and connects, with a world
    // chosen (one whose folder holds a world of another key is then played
    // there); every other event closes the dialog.
    void handleEvent(int Event) override;
    // Fits the frame around the body, with a "New Folder" button while the
    // world in play asks about its key (see WorldKeyQuestion).
    void fitFrame() { layOut(); }

    CGUIPasswordEdit* getAccountEdit() const { return AccountEdit; }
    CGUIPasswordEdit* getPasswordEdit() const { return PasswordEdit; }
    CGUIFocusGroup* getFocusGroup() const { return FocusGroup.get(); }
    // Null with a single world chosen.
    CGUIListbox* getWorldList() const { return WorldList; }
    // Whether the keys go to the world list rather than to a field.
    bool isWorldListFocused() const;
    CGUITextRectangle* getWorldLabel() const { return WorldLabel; }
    CGUITextRectangle* getNoteLabel() const { return NoteLabel; }
    // What went wrong with the last choice, or empty.
    const std::string& getNotice() const { return NoticeText; }
    // The question about the key of the world in play, shown below the
    // notice, or empty.
    const std::string& getKeyQuestion() const { return KeyQuestion; }
    CGUILink* getLink() const { return Link; }

private:
    // Places every part, the world's above the account's, and refits the
    // frame around the body.
    void layOut();
    // The label, the note, the list's selection and the link after the
    // current world.
    void showWorld();
    void setNotice(const std::string& Text);
    void changeToSelectedWorld();
    void focusWorldList();
    // Whether both fields are empty.
    bool isNothingTyped() const;
    // Whether Shift+Tab from the password may go to the account field: not
    // while the password holds a text and the account none.
    bool mayGoBackToAccount() const;
    // Says where a character that went nowhere is typed.
    void tellWhereToType();
    // The list's line of the world in play, -1 for none.
    int lineOfWorldInPlay() const;
    // A key of the list's own (the arrows, the pages, Home, End).
    void moveInWorldList(int Key);

    // The ids of the list's worlds, line by line.
    std::vector<std::string> WorldIds;
    // The line of the last choice in the list, -1 for none.
    int ChosenLine = -1;
    // The line the keys left selected on a world that could not be played.
    int RefusedLine = -1;
    // The label's whole text before it is wrapped to the body.
    std::string WorldLabelText;
    CGUITextRectangle* WorldLabel = nullptr;
    CGUIListbox* WorldList = nullptr;
    CGUITextRectangle* NoteLabel = nullptr;
    CGUITextRectangle* Notice = nullptr;
    std::string NoticeText;
    std::string KeyQuestion;
    CGUIPasswordEdit* AccountEdit = nullptr;
    CGUIPasswordEdit* PasswordEdit = nullptr;
    CGUITextRectangle* AccountLabel = nullptr;
    CGUITextRectangle* PasswordLabel = nullptr;
    CGUILink* Link = nullptr;
    std::unique_ptr<CGUIFocusGroup> FocusGroup;
};

// The game server's waiting queue: its explanation, a progress bar and the
// time until the client tries the game world again.
class CLoginQueueWaitDialog : public CGUIComposite
{
public:
    // Seconds 0 tries again at once.
    CLoginQueueWaitDialog(const char* Text, int Seconds);
    ~CLoginQueueWaitDialog() override;

    // Gives way as soon as any internal message is queued.
    void draw(int Surface, int x, int y) override;
    // 31 a tick of the countdown (the last one connects), 29 back to the
    // character list; every other event closes the dialog.
    void handleEvent(int Event) override;

    const char* getCountdownText() const { return CountdownText; }
    CGUIProgressbar* getProgressbar() const { return Progressbar; }
    CGUITextRectangle* getCountdownLabel() const { return CountdownLabel; }
    CObjectTimer* getTimer() const { return Timer.get(); }

private:
    // The countdown line for Tenths tenths of a second left.
    void formatCountdown(int Tenths);

    int TotalTime = 0;
    char CountdownText[512] = {};
    std::unique_ptr<CObjectTimer> Timer;
    CGUIProgressbar* Progressbar = nullptr;
    CGUITextRectangle* CountdownLabel = nullptr;
};

// The account's characters with their worlds and the account status; Ok (or
// a double click) makes the selected character active and enters its world.
// Closes itself after the idle time-out, if one is set.
class CSelectCharacterDialog : public CGUIComposite
{
public:
    CSelectCharacterDialog();
    ~CSelectCharacterDialog() override;

    bool leftButtonDown(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void keyPress(int Key) override;
    // 1 confirms the selected character, 31 a tick of the idle time-out;
    // every event closes the dialog (31 only when the time is up).
    void handleEvent(int Event) override;
    void parentMoved() override;
    // Starts the idle time-out anew with Timeout tenths of a second (0: none).
    virtual void setTimeout(int _Timeout);

    CGUIListbox* getCharacterList() const { return CharacterList; }
    const char* getAccountStatus() const { return AccountStatus; }
    int getTimeout() const { return Timeout; }
    CObjectTimer* getTimer() const { return Timer.get(); }

private:
    void restartTimeout();

    CGUIListbox* CharacterList = nullptr;
    std::unique_ptr<CObjectTimer> Timer;
    int Timeout = 0;
    char AccountStatus[200] = {};
};
