/*
 * Builds and runs the chat console window. The constructor creates the input line, tab row, text
 * area and buttons, and registers the Ctrl shortcuts; setSize lays the children out from the skin
 * properties, shifted down by the cooldown bar's height, and update rebuilds the nine-part frame
 * below that bar. Every tab change ends in handleEvent(CONSOLE_EVENT_SELECT_TAB), which runs
 * refresh: it points the text view at the current tab's buffer, rebuilds the set of tab-specific
 * buttons through updateButtons and lays everything out again. Buttons that do not apply to the
 * current tab are taken out of the children but kept, so the destructor frees whichever are
 * detached. Each frame, draw adds or removes the cooldown bar to match its option, shows a buffer
 * again if the text area lost its buffer, and relights the buttons; keyPress routes Tab
 * navigation, clipboard keys and the talk path.
 */
#include "screen/ConsoleWindow.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/Paths.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/NinePartFrame.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/ClientMessages.h"
#include "net/TalkHandlers.h"
#include "screen/ConsoleTabs.h"
#include "screen/ConsoleTextWindow.h"
#include "screen/CooldownBar.h"
#include "screen/TextView.h"
#include "state/Channels.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int INPUT_LENGTH = 255;
// One drawing-list entry per frame part; update fills all nine and scrolls entry 8 by the height
// of the Center skin.
constexpr int CONSOLE_FRAME_ENTRIES = 9;
// Tabs opened in the first five seconds keep the focus where it is.
constexpr int TAB_FOCUS_TICKS = 50;
// Lens-help ID that lensHelpHitTest sets when no child claims the point.
constexpr int LENSHELP_CONSOLE = 20;
// saveCurrentTab's report buffer; snprintf cuts longer reports to 511 characters plus the
// terminator.
constexpr int REPORT_SIZE = 512;

constexpr TNinePartSkins CONSOLE_FRAME = {212, 218, 213, 216, 217, 214, 219, 215, 220};

// A key code and the console event it raises; the constructor registers and the destructor
// unregisters this same table, so the two stay matched.
struct TShortcutKey
{
    int Key;
    int Event;
};
constexpr TShortcutKey SHORTCUTS[] = {
    {KEYFLAG_CTRL | 'E', CONSOLE_EVENT_CLOSE_TAB},      {KEYFLAG_CTRL | 'I', CONSOLE_EVENT_IGNORE_LIST},
    {KEYFLAG_CTRL | 'O', CONSOLE_EVENT_NEW_CHANNEL},    {KEYFLAG_CTRL | 'M', CONSOLE_EVENT_TOGGLE_SERVER_MESSAGES},
    {KEYFLAG_CTRL | 'K', CONSOLE_EVENT_HOTKEY_OPTIONS}, {KEYFLAG_CTRL | 'D', CONSOLE_EVENT_DEFAULT_TAB},
};

// keyPress calls sendInput after the edit field has already handled this key.
constexpr int KEY_ENTER = 13;

void SetButtonSkins(CGUIButton* Button, int Up, int Down)
{
    Button->setSkins(Up, Down);
}

// A move button's skins: plain (up, down), lit for new text, lit while it flashes.
struct TMoveButtonSkins
{
    int Up;
    int Down;
    int NewText;
    int Flashing;
};

// Flashing wins over new text; a lit button uses one skin for up and down, so it looks the same
// while pressed.
void LightMoveButton(CGUIButton* Button, bool NewText, bool Flashing, const TMoveButtonSkins& Skins)
{
    if (Flashing)
        SetButtonSkins(Button, Skins.Flashing, Skins.Flashing);
    else if (NewText)
        SetButtonSkins(Button, Skins.NewText, Skins.NewText);
    else
        SetButtonSkins(Button, Skins.Up, Skins.Down);
}

// Passes the buffer through so calls can be chained, and throws an assertion with the caller's
// file and line, supplied by the macro, when it is null.
CTextBuffer* Required(CTextBuffer* Buffer, const char* Reason, const char* File, int Line)
{
    if (Buffer == nullptr)
        ThrowAssertion(File, Line, Reason);
    return Buffer;
}
#define REQUIRE_BUFFER(Buffer, Reason) Required(Buffer, Reason, __FILE__, __LINE__)

// The visible tab before Tab, or none.
CGUIComponent* PreviousOf(CGUIComponent* Row, CGUIComponent* Tab)
{
    // Only getNext is used, so the predecessor is found by a scan from the first child; a Tab that
    // is first, or not among Row's children, gives nullptr.
    for (CGUIComponent* C = Row->getFirstChild(); C != nullptr; C = C->getNext())
        if (C->getNext() == Tab)
            return C;
    return nullptr;
}
} // namespace

CGameConsole* CreateConsoleWindow()
{
    // The caller receives the console through its CGameConsole base.
    return new CConsoleWindow;
}

CConsoleWindow::CConsoleWindow()
{
    // Sized before any update, which writes this many frame entries.
    setDrawingListLength(CONSOLE_FRAME_ENTRIES);
    TalkVolume = TALK_SAY;
    // The bar exists only when CooldownBar is set now; draw adds or removes it later when the flag
    // changes.
    if (CooldownBar)
    {
        CooldownBarWindow = new CCooldownBarWindow;
        addChild(CooldownBarWindow);
    }
    HistoryIndex = -1;
    // Owned here and deleted in the destructor.
    History = new CTextBuffer(TALK_NONE);
    Input = new CGUIEdit(INPUT_LENGTH, 0, 0, 1, 16);
    addChild(Input);
    TabWindow = new CConsoleTabWindow;
    addChild(TabWindow);
    CurrentConsole = new CConsoleTextWindow;
    addChild(CurrentConsole);

    const TRotateButtonState Volume[ROTATE_BUTTON_STATES] = {
        {232, 233, this, CONSOLE_EVENT_VOLUME_YELL},
        {236, 237, this, CONSOLE_EVENT_VOLUME_WHISPER},
        {234, 235, this, CONSOLE_EVENT_VOLUME_SAY},
    };
    VolumeButton = new CGUIRotateButton(0, 0, Volume);
    VolumeButton->Tooltip = "Adjust volume";
    addChild(VolumeButton);
    // CloseButton and ServerMessagesButton are not added as children here; updateButtons inserts
    // them only for tabs that are neither the default nor the server-messages tab.
    CloseButton = new CGUIButton(223, 224, "Close this Channel (Ctrl+E)", false, 0, 0, this, CONSOLE_EVENT_CLOSE_TAB);
    ServerMessagesButton = new CGUICheckButton(0, 0, 225, 226, this, CONSOLE_EVENT_SERVER_MESSAGES,
                                               "Show server messages in this channel (Ctrl+M)",
                                               "Hide server messages in this channel (Ctrl+M)");
    IgnoreButton = new CGUIButton(227, 229, "Ignore and unignore other players (Ctrl+I)", false, 0, 0, this,
                                  CONSOLE_EVENT_IGNORE_LIST);
    addChild(IgnoreButton);
    NewChannelButton =
        new CGUIButton(230, 231, "Open new channel (Ctrl+O)", false, 0, 0, this, CONSOLE_EVENT_NEW_CHANNEL);
    addChild(NewChannelButton);
    MoveRightButton = new CGUIButton(238, 239, "Move channels to the right", false, 0, 0, TabWindow,
                                     TABS_EVENT_MOVE_RIGHT);
    addChild(MoveRightButton);
    MoveLeftButton = new CGUIButton(242, 243, "Move channels to the left", false, 0, 0, TabWindow,
                                    TABS_EVENT_MOVE_LEFT);
    addChild(MoveLeftButton);

    for (const TShortcutKey& Shortcut : SHORTCUTS)
        RegisterShortcut(Shortcut.Key, this, Shortcut.Event);
    // addTab selects a new tab only once TickCounter reaches this value.
    TabFocusTime = TickCounter + TAB_FOCUS_TICKS;
}

CConsoleWindow::~CConsoleWindow()
{
    // The exception is swallowed so it cannot leave the destructor.
    try
    {
        TabWindow->saveOpenChannels();
    }
    catch (...)
    {
        // The list of channels to rejoin stays as it was.
    }
    delete History;
    // Children are left to the composite; the buttons that updateButtons took out are deleted
    // here, so each is freed once. IgnoreButton and NewChannelButton always stay children.
    for (CGUIComponent* Button : {static_cast<CGUIComponent*>(VolumeButton), static_cast<CGUIComponent*>(CloseButton),
                                  static_cast<CGUIComponent*>(ServerMessagesButton),
                                  static_cast<CGUIComponent*>(MoveRightButton),
                                  static_cast<CGUIComponent*>(MoveLeftButton)})
        if (!CGUIComposite::isChild(Button))
            delete Button;
    for (const TShortcutKey& Shortcut : SHORTCUTS)
        UnregisterShortcut(Shortcut.Key);
}

int CConsoleWindow::cooldownHeight() const
{
    // Zero without a bar, so every placement that adds d is unchanged.
    return CooldownBarWindow != nullptr ? SkinProperties.CooldownBar.Height : 0;
}

int CConsoleWindow::getMinimumHeight()
{
    return SkinProperties.ConsoleWindow.MinimumHeight;
}

// Negative coordinates count from the right or bottom edge; only non-negative y is pushed below
// the cooldown bar. Example: Width 500, Place.x -40 gives x 460; Place.y 5 with a 20-pixel bar
// gives y 25.
void CConsoleWindow::placeButton(CGUIComponent* Button, const TGUIPoint& Place)
{
    const int d = cooldownHeight();
    const int x = Place.x < 0 ? Width + Place.x : Place.x;
    const int y = Place.y < 0 ? Height + Place.y : Place.y + d;
    Button->setOffset(x, y);
}

void CConsoleWindow::insertButton(CGUIComponent* Button, const TGUIPoint& Place)
{
    // Adding only when absent keeps a button from being added twice; it is placed again each time.
    if (!CGUIComposite::isChild(Button))
        addChild(Button);
    placeButton(Button, Place);
}

void CConsoleWindow::removeButton(CGUIComponent* Button)
{
    if (CGUIComposite::isChild(Button))
        removeChild(Button);
}

void CConsoleWindow::setSize(int _Width, int _Height)
{
    // The base sets Width and Height first, and every placement below reads them.
    CGUIComposite::setSize(_Width, _Height);
    const auto& Look = SkinProperties.ConsoleWindow;
    const int d = cooldownHeight();
    if (CooldownBarWindow != nullptr)
    {
        CooldownBarWindow->setOffset(0, 0);
        CooldownBarWindow->setSize(Width, SkinProperties.CooldownBar.Height);
    }
    placeChildSized(TabWindow, Look.TabRow.x, Look.TabRow.y + d, Look.TabRow.Width, Look.TabRow.Height);
    placeChildSized(Input, Look.Input.x, Look.Input.y, Look.Input.Width, Look.Input.Height);
    placeChildSized(CurrentConsole, Look.Text.x, Look.Text.y + d, Look.Text.Width, Look.Text.Height);
    // Only the buttons that are children now are placed; the others get their place when
    // updateButtons inserts them.
    if (CGUIComposite::isChild(VolumeButton))
        placeButton(VolumeButton, Look.VolumeButton);
    placeButton(IgnoreButton, Look.IgnoreButton);
    placeButton(NewChannelButton, Look.NewChannelButton);
    for (auto [Button, Place] : {std::pair{static_cast<CGUIComponent*>(CloseButton), Look.CloseButton},
                                 std::pair{static_cast<CGUIComponent*>(ServerMessagesButton), Look.ServerMessagesButton},
                                 std::pair{static_cast<CGUIComponent*>(MoveRightButton), Look.MoveRightButton},
                                 std::pair{static_cast<CGUIComponent*>(MoveLeftButton), Look.MoveLeftButton}})
        if (CGUIComposite::isChild(Button))
            placeButton(Button, Place);
    // The frame is rebuilt for the new size.
    update();
}

void CConsoleWindow::update()
{
    CGUIComposite::update();
    const int d = cooldownHeight();
    std::vector<TDrawingListEntry> Frame(CONSOLE_FRAME_ENTRIES);
    // The frame covers only the area below the cooldown bar: it is d pixels shorter, and every
    // entry moves d pixels down.
    SetNinePartFrame(Frame, Width, Height - d, CONSOLE_FRAME);
    for (TDrawingListEntry& Entry : Frame)
        Entry.y += d;
    const int Tile = Skins[CONSOLE_FRAME.Center].height;
    // Wraps OffsetY into [0, Tile) so the centre tile lines up with the scroll position. Example:
    // OffsetY -5, Tile 32: -5 % 32 is -5, plus 32 gives 27, and 27 % 32 stays 27. A zero tile
    // height skips the division.
    Frame[8].srcy = Tile > 0 ? ((OffsetY % Tile) + Tile) % Tile : 0;
    DrawingList = Frame;
}

void CConsoleWindow::draw(int Surface, int x, int y)
{
    try
    {
        // The option and the bar differ: the bar is added or removed, and setSize lays out again
        // because d has changed.
        if ((CooldownBarWindow != nullptr) != CooldownBar)
        {
            if (CooldownBarWindow != nullptr)
            {
                deleteChild(CooldownBarWindow);
                CooldownBarWindow = nullptr;
            }
            else
            {
                CooldownBarWindow = new CCooldownBarWindow;
                addChild(CooldownBarWindow);
            }
            setSize(Width, Height);
        }
        // A tab deleted past the console took the shown buffer with it: the
        // current tab, or the default one, is shown again.
        if (CurrentConsole->getTextBuffer() == nullptr && DefaultTab != nullptr)
        {
            // refresh asserts a current tab, so the default tab is selected first when there is
            // none.
            if (TabWindow->getCurrentTab() == nullptr)
                TabWindow->selectTab(DefaultTab);
            refresh();
        }
        if (ConsoleChanged)
        {
            // Cleared before the work, so each change is handled once.
            ConsoleChanged = false;
            TabWindow->update();
            ASSERT(CurrentConsole!=NULL);
            CurrentConsole->update();
            setInputActive(true);
        }
        // The ignore button lights while a message was just ignored.
        const bool Lit = IgnoreIndicatorTime != 0 && GetMillisecondsSinceStart() < IgnoreIndicatorTime;
        // Zero means the indicator is off; once its time has passed, it is reset to zero.
        if (IgnoreIndicatorTime != 0 && !Lit)
            IgnoreIndicatorTime = 0;
        SetButtonSkins(IgnoreButton, Lit ? 228 : 227, 229);
        // OpenChanged is computed before the ||, so checkOpenChanged and takeChanged are both
        // called every frame instead of one being skipped.
        const bool OpenChanged = CurrentConsole->getTextBuffer() != nullptr &&
                                 CurrentConsole->getTextBuffer()->checkOpenChanged();
        if (TabWindow->takeChanged() || OpenChanged)
            updateButtons();
        bool NewText = false, Flashing = false;
        // MoveRightButton exists only while tabs are hidden on the left (see updateButtons), so it
        // is lit by new text in those tabs; MoveLeftButton works the same way for the right.
        if (CGUIComposite::isChild(MoveRightButton))
        {
            TabWindow->hasNewTextLeft(NewText, Flashing);
            LightMoveButton(MoveRightButton, NewText, Flashing, {238, 239, 240, 241});
        }
        if (CGUIComposite::isChild(MoveLeftButton))
        {
            TabWindow->hasNewTextRight(NewText, Flashing);
            LightMoveButton(MoveLeftButton, NewText, Flashing, {242, 243, 244, 245});
        }
        CGUIComposite::draw(Surface, x, y);
    }
    CATCH_WRAP1(Surface);
}

void CConsoleWindow::updateButtons()
{
    // Starts from a bare set: the tab-specific buttons are removed, then only those that fit the
    // current buffer are inserted again.
    CTextBuffer* Buffer = REQUIRE_BUFFER(CurrentConsole->getTextBuffer(), "TextBuffer!=NULL");
    const auto& Look = SkinProperties.ConsoleWindow;
    removeButton(VolumeButton);
    removeButton(CloseButton);
    removeButton(ServerMessagesButton);
    if (TabWindow->hasHiddenLeft())
        insertButton(MoveRightButton, Look.MoveRightButton);
    else
        removeButton(MoveRightButton);
    if (TabWindow->hasHiddenRight())
        insertButton(MoveLeftButton, Look.MoveLeftButton);
    else
        removeButton(MoveLeftButton);
    // The default and server-messages tabs cannot be closed and have no server-messages toggle.
    if (!Buffer->isDefault() && !Buffer->isServerMessages())
    {
        insertButton(CloseButton, Look.CloseButton);
        insertButton(ServerMessagesButton, Look.ServerMessagesButton);
        // The checkbox shows this buffer's setting, so switching tabs shows each tab's own value.
        ServerMessagesButton->Checked = Buffer->ShowServerMessages;
    }
    // Only general buffers get the volume button; the input line also takes the edit style here,
    // and the channel style for every other buffer.
    if (Buffer->isGeneral())
    {
        insertButton(VolumeButton, Look.VolumeButton);
        const TTextStyle& Style = SkinProperties.Edit.TextStyle;
        Input->setTextStyle(Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
    }
    else
    {
        const TTextStyle& Style = Look.ChannelInputStyle;
        Input->setTextStyle(Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
    }
}

// The order matters: the view gets the new buffer, is told to jump to its newest line, then the
// buttons and layout are rebuilt; the text area is updated once more after the new layout.
void CConsoleWindow::refresh()
{
    CConsoleTab* Current = TabWindow->getCurrentTab();
    ASSERT(Current!=NULL);
    CurrentConsole->getTextView()->setTextBuffer(Current->getTextBuffer());
    CurrentConsole->ScrollToEnd = true;
    CurrentConsole->update();
    updateButtons();
    setSize(Width, Height);
    CurrentConsole->update();
}

// Forward moves to the next tab. If the current tab is hidden or has no neighbour that way, the
// row is moved one step first; if there is still no neighbour, as on the last tab, the row shows
// its first (or last) tabs and that end is taken, so navigation wraps around.
void CConsoleWindow::navigate(bool Forward)
{
    CConsoleTab* Current = TabWindow->getCurrentTab();
    if (Current == nullptr)
        return;
    auto Neighbour = [&] { return Forward ? Current->getNext() : PreviousOf(TabWindow, Current); };
    // Hidden tabs are not children of the row, so isChild tests whether Current is visible.
    const bool Visible = TabWindow->CGUIComposite::isChild(Current);
    if (!Visible || Neighbour() == nullptr)
        TabWindow->handleEvent(Forward ? TABS_EVENT_MOVE_LEFT : TABS_EVENT_MOVE_RIGHT);
    // Found again because moving the row can change which tabs are its children.
    CGUIComponent* Next = TabWindow->CGUIComposite::isChild(Current) ? Neighbour() : nullptr;
    if (Next == nullptr)
    {
        TabWindow->handleEvent(Forward ? TABS_EVENT_SHOW_FIRST : TABS_EVENT_SHOW_LAST);
        Next = Forward ? TabWindow->getFirstChild() : TabWindow->getLastChild();
    }
    if (Next != nullptr)
        TabWindow->selectTab(static_cast<CConsoleTab*>(Next));
    refresh();
}

void CConsoleWindow::handleEvent(int Event)
{
    switch (Event)
    {
    case CONSOLE_EVENT_SELECT_TAB:
        refresh();
        break;
    // refresh also runs when closeCurrentTab declines to close the default or server-log tab.
    case CONSOLE_EVENT_CLOSE_TAB:
        closeCurrentTab();
        refresh();
        break;
    case CONSOLE_EVENT_SERVER_MESSAGES:
        // Copies the checkbox into the buffer; without a buffer, nothing changes.
        if (CTextBuffer* Buffer = CurrentConsole->getTextBuffer())
            Buffer->ShowServerMessages = ServerMessagesButton->Checked;
        break;
    case CONSOLE_EVENT_IGNORE_LIST:
        MessageQueue.postMessage(MESSAGE_IGNORE_LIST, 0, 0);
        break;
    case CONSOLE_EVENT_NEW_CHANNEL:
        SendGetChannels();
        break;
    case CONSOLE_EVENT_VOLUME_SAY:
        TalkVolume = TALK_SAY;
        break;
    case CONSOLE_EVENT_VOLUME_WHISPER:
        TalkVolume = TALK_WHISPER;
        break;
    case CONSOLE_EVENT_VOLUME_YELL:
        TalkVolume = TALK_YELL;
        break;
    case CONSOLE_EVENT_TOGGLE_SERVER_MESSAGES:
        // Flips the checkbox, then reuses the handler above to copy it into the buffer.
        ServerMessagesButton->Checked = !ServerMessagesButton->Checked;
        handleEvent(CONSOLE_EVENT_SERVER_MESSAGES);
        break;
    case CONSOLE_EVENT_DEFAULT_TAB:
        if (DefaultTab != nullptr)
        {
            TabWindow->selectTab(DefaultTab);
            refresh();
        }
        break;
    case CONSOLE_EVENT_NEXT_TAB:
        navigate(true);
        break;
    case CONSOLE_EVENT_PREVIOUS_TAB:
        navigate(false);
        break;
    case CONSOLE_EVENT_HOTKEY_OPTIONS:
        MessageQueue.postMessage(MESSAGE_HOTKEY_OPTIONS, 0, 0);
        break;
    default:
        // Any new console event needs a case here, or it throws.
        ThrowAssertion(__FILE__, __LINE__, "unknown event", "Event", Event);
    }
}

// Stores the new tab through Tab into DefaultTab or ServerLogTab and selects it at once;
// TabFocusTime is not checked here as it is in addTab.
void CConsoleWindow::addFixedTab(CConsoleTab*& Tab, const char* Caption, CTextBuffer* Buffer)
{
    REQUIRE_BUFFER(Buffer, "TextBuffer!=NULL");
    Tab = new CConsoleTab(Caption, Buffer, this, CONSOLE_EVENT_SELECT_TAB);
    TabWindow->addChild(Tab);
    TabWindow->selectTab(Tab);
    handleEvent(CONSOLE_EVENT_SELECT_TAB);
}

void CConsoleWindow::addDefaultTab(CTextBuffer* Buffer)
{
    addFixedTab(DefaultTab, "Local Chat", Buffer);
}

void CConsoleWindow::addServerLogTab(CTextBuffer* Buffer)
{
    addFixedTab(ServerLogTab, "Server Log", Buffer);
}

CTextBuffer* CConsoleWindow::openChannel(int ChannelID, const char* Caption, int FilterMode, int SendMode,
                                         const char* Name)
{
    // When no buffer is created, the existing one for this name, filter mode and channel is looked
    // up.
    CTextBuffer* TextBuffer = CreateTextBuffer(FilterMode, Name, SendMode, ChannelID);
    if (TextBuffer == nullptr)
        TextBuffer = GetTextBuffer(Name, FilterMode, ChannelID);
    ASSERT(TextBuffer!=NULL);
    // addTab clears the pointer it is given, so it gets a copy and the original is returned.
    CTextBuffer* Taken = TextBuffer;
    addTab(Taken, Caption);
    return TextBuffer;
}

CTextBuffer* CConsoleWindow::openChannelFromData(TOpenedChannel* pChannelData)
{
    ASSERT(pChannelData != NULL);
    CTextBuffer* Buffer = pChannelData->TextBuffer;
    CTextBuffer* Taken = Buffer;
    addTab(Taken, pChannelData->ChannelName);
    if (pChannelData->m_NumberOfParticipants > 0)
    {
        std::string Text = "Channel participants: ";
        // Joins the names with commas; a null name adds nothing. Example: two participants X and Y
        // give "Channel participants: X, Y.".
        for (int i = 0; i < pChannelData->m_NumberOfParticipants; ++i)
        {
            if (i > 0)
                Text += ", ";
            const char* Participant = pChannelData->getParticipant(i);
            Text += Participant != nullptr ? Participant : "";
        }
        Text += ".";
        AppendTextLine(Text.c_str(), 0, Buffer, 0, TALK_CHANNEL_MESSAGE, nullptr);
    }
    return Buffer;
}

void CConsoleWindow::addTab(CTextBuffer*& TextBuffer, const char* Caption)
{
    ASSERT(TextBuffer!=NULL);
    ASSERT(TabWindow!=NULL);
    // The caller's pointer is cleared; callers that still need the buffer pass a copy.
    CTextBuffer* Buffer = TextBuffer;
    TextBuffer = nullptr;
    // A buffer that already has a tab only gets the new caption, so no second tab appears for it.
    CConsoleTab* Tab = TabWindow->findTab(Buffer);
    if (Tab != nullptr)
        Tab->setCaption(Caption);
    else
    {
        Tab = new CConsoleTab(Caption != nullptr ? Caption : "", Buffer, this, CONSOLE_EVENT_SELECT_TAB);
        TabWindow->appendChild(Tab);
    }
    Buffer->setOpen(true);
    // After the startup window the tab is selected and shown. Before it, the tab stays unselected
    // and is only marked inactive when another tab is current.
    if (TickCounter >= TabFocusTime)
    {
        TabWindow->selectTab(Tab);
        handleEvent(CONSOLE_EVENT_SELECT_TAB);
    }
    else if (TabWindow->getCurrentTab() != nullptr && TabWindow->getCurrentTab() != Tab)
        Tab->setActive(false);
}

void CConsoleWindow::selectTabOf(CTextBuffer* Buffer)
{
    if (Buffer == nullptr)
        return;
    // A null buffer, or one without a tab, changes nothing.
    if (CConsoleTab* Tab = TabWindow->findTab(Buffer))
    {
        TabWindow->selectTab(Tab);
        handleEvent(CONSOLE_EVENT_SELECT_TAB);
    }
}

void CConsoleWindow::selectNPCsTab()
{
    selectTabOf(GetTextBuffer(nullptr, TALK_FROM_NPC, NPC_CHANNEL_ID));
}

void CConsoleWindow::selectDefaultTab()
{
    selectTabOf(GetDefaultTextBuffer());
}

void CConsoleWindow::selectServerLogTab()
{
    selectTabOf(GetServerMessagesTextBuffer());
}

CGUIComponent* CConsoleWindow::getTextView()
{
    return CurrentConsole->getTextView();
}

void CConsoleWindow::closeCurrentTab()
{
    ASSERT(TabWindow!=NULL);
    CConsoleTab* Current = TabWindow->getCurrentTab();
    // The default and server-log tabs are never closed.
    if (Current == nullptr || Current == DefaultTab || Current == ServerLogTab)
        return;
    ASSERT(DefaultTab!=NULL);
    // The neighbour is chosen before removal: the next tab, then the previous one, and when
    // neither exists the first child left in the row.
    CGUIComponent* Neighbour = Current->getNext();
    if (Neighbour == nullptr)
        Neighbour = PreviousOf(TabWindow, Current);
    Current->getTextBuffer()->setLeaveOnClose(true);
    TabWindow->removeChild(Current);
    CGUIComponent* NewTab = Neighbour != nullptr ? Neighbour : TabWindow->getFirstChild();
    ASSERT(NewTab!=NULL);
    TabWindow->selectTab(static_cast<CConsoleTab*>(NewTab));
    // Current is deleted only after it is out of the row and another tab is selected.
    delete Current;
    // The text area shows the neighbour's buffer, whichever path closed the tab.
    handleEvent(CONSOLE_EVENT_SELECT_TAB);
}

// Precondition of the two server-message accessors: there must be a buffer, and it must be neither
// the default nor the server-messages buffer, the only ones without the checkbox.
void CConsoleWindow::checkServerMessagesTab()
{
    CTextBuffer* Buffer =
        REQUIRE_BUFFER(CurrentConsole->getTextBuffer(), "CurrentConsole->getTextBuffer()!=NULL");
    if (Buffer->isDefault())
        ThrowAssertion(__FILE__, __LINE__, "CurrentConsole->getTextBuffer()->isDefault()==false");
    if (Buffer->isServerMessages())
        ThrowAssertion(__FILE__, __LINE__, "CurrentConsole->getTextBuffer()->isServerMessages()==false");
}

bool CConsoleWindow::isServerMessagesShown()
{
    checkServerMessagesTab();
    return ServerMessagesButton->Checked;
}

void CConsoleWindow::showServerMessages(bool Show)
{
    checkServerMessagesTab();
    ServerMessagesButton->Checked = Show;
    handleEvent(CONSOLE_EVENT_SERVER_MESSAGES);
}

CTextBuffer* CConsoleWindow::getCurrentTextBuffer()
{
    return REQUIRE_BUFFER(CurrentConsole->getTextBuffer(), "CurrentConsole->getTextBuffer()!=NULL");
}

bool CConsoleWindow::saveCurrentTab()
{
    CConsoleTab* CurrentTab = TabWindow->getCurrentTab();
    ASSERT(CurrentTab!=NULL);
    const char* Caption = CurrentTab->getCaption();
    if (Caption == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "CurrentTab->getCaption()!=NULL");
    CTextBuffer* Buffer = CurrentConsole->getTextBuffer();
    if (Buffer == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "TextBuffer!=NULL");
    // Success and failure alike are told where the player looks for them.
    char Report[REPORT_SIZE];
    std::string Path;
    std::string Failure;
    try
    {
        // A caption that makes the log name too long is reported the same way as a failed write.
        Path = GetChatLogFileName(Caption);
    }
    catch (const TMyException&)
    {
        Failure = "the name of its log is too long";
    }
    // The player's own plain file only, never reached through a planted link;
    // a log that cannot be written keeps what it held.
    if (Failure.empty() && AppendChatLog(Path.c_str(), Caption, Buffer, Failure))
        std::snprintf(Report, sizeof(Report), "Channel %s appended to '%s'.", Caption, Path.c_str());
    else
        std::snprintf(Report, sizeof(Report), "Channel %s could not be saved: %s.", Caption, Failure.c_str());
    // The report goes to the console as a system message.
    AddText(nullptr, 0, Report, TALK_SYSTEM_MESSAGE, 0, 0, false);
    // True when no failure text was recorded.
    return Failure.empty();
}

void CConsoleWindow::setInputActive(bool Active)
{
    REQUIRE_BUFFER(CurrentConsole->getTextBuffer(), "TextBuffer!=NULL");
    ASSERT(Input!=NULL);
    // A request to deactivate is ignored while the context menu is open; activation always goes
    // through.
    if (!Active && GetActionState() == ACTIONSTATE_CONTEXT_MENU)
        return;
    Input->setActive(Active);
}

bool CConsoleWindow::leftButtonDown(int x, int y, int Flags)
{
    // Both selections are cleared before the children see the click, so a new selection does not
    // start beside an old one.
    CurrentConsole->getTextView()->clearSelection();
    Input->clearSelection();
    return CGUIComposite::leftButtonDown(x, y, Flags);
}

bool CConsoleWindow::lensHelpHitTest(int x, int y)
{
    // Children are tested first; anything else in the console gets the console's lens help for its
    // whole area.
    if (CGUIComposite::lensHelpHitTest(x, y))
        return true;
    SetLensHelpID(LENSHELP_CONSOLE);
    LensHelpX = 0;
    LensHelpY = 0;
    LensHelpWidth = Width;
    LensHelpHeight = Height;
    return true;
}

void CConsoleWindow::keyPress(int Key)
{
    // Tab and Shift+Tab switch tabs and then carry on, so the key still reaches the input line
    // below.
    if (Key == KEY_TAB)
        handleEvent(CONSOLE_EVENT_NEXT_TAB);
    else if (Key == (KEYFLAG_SHIFT | KEY_TAB))
        handleEvent(CONSOLE_EVENT_PREVIOUS_TAB);
    CGUITextWindow* View = CurrentConsole->getTextView();
    // A selection in the text view is used before one in the input line.
    CGUIComponent* Holder = View->hasSelection() ? static_cast<CGUIComponent*>(View)
                            : Input->hasSelection() ? static_cast<CGUIComponent*>(Input)
                                                    : nullptr;
    if (Key == (KEYFLAG_CTRL | 'a'))
    {
        View->clearSelection();
        Input->clearSelection();
        // Ctrl+A selects the input text when there is any, and otherwise the whole text view.
        if (Input->getTextLength() > 0)
            Input->handleEvent(EDIT_EVENT_SELECT_ALL);
        else
            View->handleEvent(EDIT_EVENT_SELECT_ALL);
        return;
    }
    // Clipboard keys act only on a selection; with no selection they reach the input line like any
    // other key.
    if (Holder != nullptr)
    {
        int Command = 0;
        if (Key == (KEYFLAG_CTRL | KEY_INSERT) || Key == (KEYFLAG_CTRL | 'c'))
            Command = EDIT_EVENT_COPY;
        else if (Key == (KEYFLAG_SHIFT | KEY_DELETE) || Key == (KEYFLAG_CTRL | 'x'))
            Command = EDIT_EVENT_CUT;
        else if (Key == (KEYFLAG_CTRL | KEY_DELETE))
            Command = EDIT_EVENT_DELETE;
        if (Command != 0)
        {
            Holder->handleEvent(Command);
            return;
        }
    }
    REQUIRE_BUFFER(CurrentConsole->getTextBuffer(), "TextBuffer!=NULL");
    Input->keyPress(Key);
    if (Key == KEY_ENTER)
        sendInput();
    // Keeps the low nine bits, so a key with higher bits set still falls in the F-key and arrow
    // ranges.
    const int Plain = Key & 0x1FF;
    if (Plain >= KEY_F1 && Plain <= KEY_F12)
        runHotkey(Key);
    else if (Plain == KEY_UP || Plain == KEY_DOWN)
        browseHistory(Plain);
}
