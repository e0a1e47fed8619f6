// The chat console at the bottom of the game screen: the tab row over the
// chat buffers, the text area of the current tab, the input line with its
// hotkeys and history, the buttons of the current tab, the cooldown bar, and
// saving a tab's text to its chat-log file.
#pragma once

#include "screen/GameScreenParts.h"

#include <string>

class CConsoleTab;
class CConsoleTabWindow;
class CConsoleTextWindow;
class CCooldownBarWindow;
class CGUIButton;
class CGUICheckButton;
class CGUIEdit;
class CGUIRotateButton;

enum : int
{
    CONSOLE_EVENT_SELECT_TAB = 201,
    CONSOLE_EVENT_CLOSE_TAB = 202,
    CONSOLE_EVENT_SERVER_MESSAGES = 203,
    CONSOLE_EVENT_IGNORE_LIST = 204,
    CONSOLE_EVENT_NEW_CHANNEL = 205,
    CONSOLE_EVENT_VOLUME_SAY = 206,
    CONSOLE_EVENT_VOLUME_WHISPER = 207,
    CONSOLE_EVENT_VOLUME_YELL = 208,
    CONSOLE_EVENT_TOGGLE_SERVER_MESSAGES = 210,
    CONSOLE_EVENT_DEFAULT_TAB = 211,
    CONSOLE_EVENT_NEXT_TAB = 212,
    CONSOLE_EVENT_PREVIOUS_TAB = 213,
    CONSOLE_EVENT_HOTKEY_OPTIONS = 403,
};

// A typed line read by the chat input syntax.
struct TParsedInput
{
    // What to send; empty sends nothing.
    std::string Text;
    std::string Addressee;
    int SendMode = 0;
    // The letter after "#", or the "*" or "@" of an addressee; 0 = none.
    char Prefix = 0;
    // The line held the account password: nothing may be sent.
    bool PasswordFound = false;
};

// Reads Line (prefix word, addressee, text) with the tab's send mode;
// Password is the account password (empty = no test).
TParsedInput ParseInput(const char* Line, int SendMode, const std::string& Password);

class CConsoleWindow : public CGameConsole
{
public:
    CConsoleWindow();
    ~CConsoleWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool lensHelpHitTest(int x, int y) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    void setInputActive(bool Active) override;
    void addServerLogTab(CTextBuffer* Buffer) override;
    void addDefaultTab(CTextBuffer* Buffer) override;
    CTextBuffer* openChannel(int ChannelID, const char* Caption, int FilterMode, int SendMode,
                             const char* Name) override;
    CTextBuffer* openChannelFromData(TOpenedChannel* Channel) override;
    void addTab(CTextBuffer*& Buffer, const char* Caption) override;
    void selectNPCsTab() override;
    void selectDefaultTab() override;
    void selectServerLogTab() override;
    CGUIComponent* getTextView() override;
    CGUIEdit* getInputLine() override { return Input; }

    void closeCurrentTab();
    bool isServerMessagesShown();
    void showServerMessages(bool Show);
    CTextBuffer* getCurrentTextBuffer();
    // Appends the current tab to its chat-log file; false when it cannot be opened.
    bool saveCurrentTab();

    // The talk path: Enter, the hotkeys on F1..F12, Up and Down.
    void sendInput();
    void addToHistory();
    void runHotkey(int Key);
    void browseHistory(int Key);

    CConsoleTabWindow* getTabWindow() const { return TabWindow; }
    CConsoleTextWindow* getTextArea() const { return CurrentConsole; }
    CGUIEdit* getInput() const { return Input; }
    CCooldownBarWindow* getCooldownBar() const { return CooldownBarWindow; }
    CGUIRotateButton* getVolumeButton() const { return VolumeButton; }
    CGUICheckButton* getServerMessagesButton() const { return ServerMessagesButton; }
    CGUIButton* getMoveRightButton() const { return MoveRightButton; }
    CGUIButton* getMoveLeftButton() const { return MoveLeftButton; }
    CGUIButton* getCloseButton() const { return CloseButton; }
    CTextBuffer* getHistory() const { return History; }
    int getTalkVolume() const { return TalkVolume; }

private:
    void addFixedTab(CConsoleTab*& Tab, const char* Caption, CTextBuffer* Buffer);
    void selectTabOf(CTextBuffer* Buffer);
    void refresh();
    void updateButtons();
    void navigate(bool Forward);
    void placeButton(CGUIComponent* Button, const struct TGUIPoint& Place);
    void insertButton(CGUIComponent* Button, const struct TGUIPoint& Place);
    void removeButton(CGUIComponent* Button);
    int cooldownHeight() const;
    void checkServerMessagesTab();
    void resetVolume();

    CCooldownBarWindow* CooldownBarWindow = nullptr;
    CConsoleTabWindow* TabWindow = nullptr;
    CConsoleTextWindow* CurrentConsole = nullptr;
    CConsoleTab* DefaultTab = nullptr;
    CConsoleTab* ServerLogTab = nullptr;
    CGUIEdit* Input = nullptr;
    int TabFocusTime = 0;
    int HistoryIndex = -1;
    CTextBuffer* History = nullptr;
    CGUIRotateButton* VolumeButton = nullptr;
    CGUIButton* CloseButton = nullptr;
    CGUICheckButton* ServerMessagesButton = nullptr;
    CGUIButton* IgnoreButton = nullptr;
    CGUIButton* NewChannelButton = nullptr;
    CGUIButton* MoveRightButton = nullptr;
    CGUIButton* MoveLeftButton = nullptr;
    int TalkVolume = 1;
};
