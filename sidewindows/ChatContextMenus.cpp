// The menus on the VIP list, on console lines and tabs and on edit fields.
#include "sidewindows/ContextMenus.h"

#include "app/ControlState.h"
#include "app/ScreenServices.h"
#include "foundation/Clipboard.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EditField.h"
#include "screen/ConsoleWindow.h"
#include "screen/TextView.h"
#include "sidewindows/ContextMenuParts.h"
#include "state/Bubbles.h"
#include "state/Buddies.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Creatures.h"

#include <cstring>
#include <new>
#include <string>

namespace
{
// Event codes of the menu entries. Some values repeat: 10100, 10203 and 10206 each appear twice.
// They don't clash, because each handleEvent below only switches over the entries its own
// constructor added.
enum : int
{
    CHAT_EVENT_ADD_TO_VIP = 10018,
    CHAT_EVENT_INVITE_TO_CHAT = 10019,
    CHAT_EVENT_EXCLUDE_FROM_CHAT = 10020,
    CHAT_EVENT_REPORT_NAME = 10027,
    CHAT_EVENT_REPORT_STATEMENT = 10028,
    CHAT_EVENT_MESSAGE_TO = 10100,
    CHAT_EVENT_IGNORE = 10101,
    CHAT_EVENT_COPY = 10203,
    CHAT_EVENT_COPY_NAME = 10204,
    CHAT_EVENT_COPY_MESSAGE = 10205,
    CHAT_EVENT_SELECT_ALL = 10206,
    CHAT_EVENT_THANK_YOU = 10207,

    CHAT_EVENT_ADD_VIP = 10300,
    CHAT_EVENT_REMOVE_VIP = 10301,
    CHAT_EVENT_EDIT_VIP = 10302,
    CHAT_EVENT_MESSAGE_TO_VIP = 10303,
    CHAT_EVENT_SORT_BY_NAME = 10304,
    CHAT_EVENT_SORT_BY_TYPE = 10305,
    CHAT_EVENT_SORT_BY_STATUS = 10306,
    CHAT_EVENT_OFFLINE_VIPS = 10307,

    CHAT_EVENT_TAB_SHOW_SERVER_MESSAGES = 10100,
    CHAT_EVENT_TAB_SAVE = 10102,
    CHAT_EVENT_TAB_CLOSE = 10103,
    CHAT_EVENT_TAB_CLEAR = 10105,

    CHAT_EVENT_EDIT_PASTE = 10200,
    CHAT_EVENT_EDIT_CUT = 10201,
    CHAT_EVENT_EDIT_DELETE = 10202,
    CHAT_EVENT_EDIT_COPY = 10203,
    CHAT_EVENT_EDIT_SELECT_ALL = 10206,
};

// The edit field's commands.
enum : int
{
    // Commands given to CGUIEdit::handleEvent; CEditContextMenu turns its menu events into these.
    EDIT_COPY = 16,
    EDIT_CUT = 17,
    EDIT_PASTE = 18,
    EDIT_DELETE = 19,
    EDIT_SELECT_ALL = 20,
};

// Only lines on this channel with a statement id get the "Thank You!" entry.
constexpr int HELP_CHANNEL = 7;
// Passed to GetTalkModeFromChatMessageMode to pick how the thank-you confirmation is shown.
constexpr int THANKS_MESSAGE_MODE = 40;

// The VIP entry of the id, or none.
TBuddyData* FindBuddy(uint32_t CharacterID)
{
    // hasBuddy fills Buddy only on a hit. Callers look the entry up again by id at each use
    // instead of keeping a pointer, so an entry removed in between yields null.
    TBuddyData* Buddy = nullptr;
    return TBuddyManager::getInstance().hasBuddy(CharacterID, &Buddy) ? Buddy : nullptr;
}

// The console of the game screen, or none.
CConsoleWindow* CurrentConsole()
{
    // GetConsole is a hook that may be unset; then there is no console rather than a call through
    // an empty function.
    if (!ScreenServices.GetConsole)
        return nullptr;
    return dynamic_cast<CConsoleWindow*>(ScreenServices.GetConsole());
}

// The console's text view while it still shows Buffer, else none.
CGUITextWindow* TextViewOf(const CTextBuffer* Buffer)
{
    if (!ScreenServices.GetConsoleTextView)
        return nullptr;
    // Returns null once the console shows another buffer, so Copy and Select all never act on a
    // different tab's text.
    auto* View = dynamic_cast<CGUITextWindow*>(ScreenServices.GetConsoleTextView());
    return View != nullptr && View->getTextBuffer() == Buffer ? View : nullptr;
}

// Depth-first search of the component tree under Root for the exact pointer Wanted.
bool IsInTree(CGUIComponent* Root, const CGUIComponent* Wanted)
{
    if (Root == nullptr)
        return false;
    if (Root == Wanted)
        return true;
    // Only composites have children; asking an element for them is an error.
    if (dynamic_cast<CGUIComposite*>(Root) == nullptr)
        return false;
    for (CGUIComponent* Child = Root->getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (IsInTree(Child, Wanted))
            return true;
    }
    return false;
}

bool HasSpeaker(const TTextLine* Line)
{
    // A line counts as spoken only when its Speaker text is non-empty.
    return Line != nullptr && Line->Speaker[0] != 0;
}
} // namespace

// Entries about one VIP appear only while the id is still on the list; the list-wide entries (add,
// sort, offline switch) are always offered.
CBuddylistContextMenu::CBuddylistContextMenu(uint32_t _CharacterID, int x, int y, int MaxX, int MaxY)
    : CharacterID(_CharacterID)
{
    try
    {
        TBuddyManager& Manager = TBuddyManager::getInstance();
        const TBuddyData* Buddy = FindBuddy(CharacterID);
        // FormatText is given sizeof(Text), so long names are bounded by the 50-byte buffer.
        char Text[50];
        if (Buddy != nullptr)
        {
            FormatText(Text, sizeof(Text), "Edit %s", Buddy->getName());
            addEntry(nullptr, CHAT_EVENT_EDIT_VIP, Text);
            FormatText(Text, sizeof(Text), "Remove %s", Buddy->getName());
            addEntry(nullptr, CHAT_EVENT_REMOVE_VIP, Text);
            // Messaging is offered only to an online VIP who is not the player.
            if (CharacterID != GetPlayerID() && Buddy->BuddyState == BUDDYSTATE_ONLINE)
            {
                FormatText(Text, sizeof(Text), "Message to %s", Buddy->getName());
                addEntry(nullptr, CHAT_EVENT_MESSAGE_TO_VIP, Text);
            }
            if (HasOwnPrivateChatChannel())
                addEntry(nullptr, CHAT_EVENT_INVITE_TO_CHAT, "Invite to private chat");
            addSeparator();
        }
        addEntry(nullptr, CHAT_EVENT_ADD_VIP, "Add new VIP");
        addEntry(nullptr, CHAT_EVENT_SORT_BY_NAME, "Sort by name");
        addEntry(nullptr, CHAT_EVENT_SORT_BY_TYPE, "Sort by type");
        // Sorting by status is left out while offline VIPs are hidden.
        if (!Manager.HideOffline)
            addEntry(nullptr, CHAT_EVENT_SORT_BY_STATUS, "Sort by status");
        // The label names the opposite of the current state, matching the toggle in handleEvent.
        addEntry(nullptr, CHAT_EVENT_OFFLINE_VIPS, Manager.HideOffline ? "Show offline VIPs" : "Hide offline VIPs");
        if (Buddy != nullptr)
        {
            addSeparator();
            addEntry(nullptr, CHAT_EVENT_REPORT_NAME, "Report Name");
            addSeparator();
            addEntry(nullptr, CHAT_EVENT_COPY_NAME, "Copy Name");
        }
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP1(_CharacterID);
}

void CBuddylistContextMenu::handleEvent(int Event)
{
    try
    {
        TBuddyManager& Manager = TBuddyManager::getInstance();
        // Looked up again at click time, so entries about a VIP removed meanwhile do nothing.
        const TBuddyData* Buddy = FindBuddy(CharacterID);
        switch (Event)
        {
        case CHAT_EVENT_INVITE_TO_CHAT:
            if (Buddy != nullptr)
                ContextMenuSends.InviteToChannel(Buddy->getName());
            break;
        case CHAT_EVENT_REPORT_NAME:
            if (Buddy != nullptr)
                PostReport(Buddy->getName(), false);
            break;
        case CHAT_EVENT_COPY_NAME:
            if (Buddy != nullptr)
                CopyPlainText(Buddy->getName());
            break;
        case CHAT_EVENT_ADD_VIP:
            MessageQueue.postMessage(MESSAGE_ADD_BUDDY, 0, 0);
            break;
        // remove_if drops every entry with the id, and the server is sent RemoveBuddy even when no
        // entry matched.
        case CHAT_EVENT_REMOVE_VIP:
            // Gone from the list at once; the server is told in any case.
            Manager.Buddies.remove_if([this](const TBuddyData& Entry) { return Entry.ID == CharacterID; });
            ContextMenuSends.RemoveBuddy(CharacterID);
            break;
        case CHAT_EVENT_EDIT_VIP:
            MessageQueue.postMessage(MESSAGE_EDIT_BUDDY, CharacterID, 0);
            break;
        case CHAT_EVENT_MESSAGE_TO_VIP:
            if (Buddy != nullptr)
                ContextMenuSends.PrivateChannel(Buddy->getName());
            break;
        case CHAT_EVENT_SORT_BY_NAME:
            Manager.setSortMethod(BUDDYSORT_NAME);
            break;
        case CHAT_EVENT_SORT_BY_TYPE:
            Manager.setSortMethod(BUDDYSORT_ICON);
            break;
        case CHAT_EVENT_SORT_BY_STATUS:
            Manager.setSortMethod(BUDDYSORT_STATE);
            break;
        case CHAT_EVENT_OFFLINE_VIPS:
            // Re-sorting after the toggle updates the shown list at once.
            Manager.HideOffline = !Manager.HideOffline;
            Manager.sort();
            break;
        default:
            // Any other code throws, and CATCH_WRAP1 reports it with the event value.
            ThrowUnknownEvent(Event);
        }
    }
    CATCH_WRAP1(Event);
}

CConsoleContextMenu::CConsoleContextMenu(const TConsoleMenuTarget& _Target, int x, int y, int MaxX, int MaxY)
    : Target(_Target)
{
    int _LineNumber = 0;
    try
    {
        const CTextBuffer* Buffer = Target.Buffer;
        // The target may no longer resolve to a line; every use of Line below is guarded by a null
        // check or by Speaker, which is false for a null line.
        TTextLine* Line = ResolveConsoleMenuTarget(Target);
        CGUITextWindow* View = TextViewOf(Buffer);
        // Without the own record no line counts as the player's own.
        const TCreature* Player = FindCreature(GetPlayerID());
        const bool Speaker = HasSpeaker(Line);
        // Own compares the speaker's name with the player's creature name.
        const bool Own = Speaker && Player != nullptr && strcmp(Line->Speaker, Player->Name) == 0;
        const bool OwnChannel = Buffer != nullptr && Buffer->isChannelOwner() && Buffer->isPrivateChatChannel();
        char Text[100];
        // Player actions need a speaker other than the player, plus a non-zero level and statement
        // id on the line.
        if (Speaker && !Own && Line->SpeakerLevel != 0 && Line->StatementID != 0)
        {
            FormatText(Text, sizeof(Text), "Message to %s", Line->Speaker);
            addEntry(nullptr, CHAT_EVENT_MESSAGE_TO, Text);
            // Inside an own private channel the entry excludes the speaker; otherwise it invites
            // them.
            if (HasOwnPrivateChatChannel())
            {
                if (OwnChannel)
                    addEntry(nullptr, CHAT_EVENT_EXCLUDE_FROM_CHAT, "Exclude from private chat");
                else
                    addEntry(nullptr, CHAT_EVENT_INVITE_TO_CHAT, "Invite to private chat");
            }
            if (!TBuddyManager::getInstance().hasBuddyNamed(Line->Speaker))
                addEntry(nullptr, CHAT_EVENT_ADD_TO_VIP, "Add to VIP list");
            // One entry toggles: its label depends on whether the name is already ignored.
            FormatText(Text, sizeof(Text), HasIgnoreEntry(Line->Speaker) ? "Unignore %s" : "Ignore %s",
                       Line->Speaker);
            addEntry(nullptr, CHAT_EVENT_IGNORE, Text);
            addSeparator();
        }
        addEntry(nullptr, CHAT_EVENT_SELECT_ALL, "Select all");
        // Copy is offered only while the console's view still shows this buffer and has a
        // selection.
        if (View != nullptr && View->hasSelection())
            addEntry(nullptr, CHAT_EVENT_COPY, "Copy");
        if (Line != nullptr)
            addEntry(nullptr, CHAT_EVENT_COPY_MESSAGE, "Copy Message");
        if (Speaker)
        {
            addSeparator();
            // Type 1 allows reporting the statement, type 0 the name; handleEvent checks the same
            // types again.
            if (Line->hasType(1))
                addEntry(nullptr, CHAT_EVENT_REPORT_STATEMENT, "Report Statement");
            if (Line->hasType(0))
            {
                addEntry(nullptr, CHAT_EVENT_REPORT_NAME, "Report Name");
                addSeparator();
            }
        }
        if (Buffer != nullptr && Line != nullptr && Buffer->getChannelID() == HELP_CHANNEL && Line->StatementID != 0)
        {
            addEntry(nullptr, CHAT_EVENT_THANK_YOU, "Thank You!");
            addSeparator();
        }
        if (Speaker)
            addEntry(nullptr, CHAT_EVENT_COPY_NAME, "Copy Name");
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP1(_LineNumber);
}

void CConsoleContextMenu::handleEvent(int Event)
{
    try
    {
        // View and line are found again at click time rather than kept from the constructor.
        CGUITextWindow* View = TextViewOf(Target.Buffer);
        if (Event == CHAT_EVENT_COPY)
        {
            const char* Selection = View != nullptr ? View->getSelectionText() : nullptr;
            if (Selection != nullptr)
                CopyPlainText(Selection);
            return;
        }
        if (Event == CHAT_EVENT_SELECT_ALL)
        {
            if (View != nullptr)
                View->selectAll();
            return;
        }
        // Copy and select all work without a line; every other entry is dropped silently when the
        // line is gone, and unknown codes fall to the default that ignores them.
        TTextLine* Line = ResolveConsoleMenuTarget(Target);
        if (Line == nullptr)
            return;
        const char* Speaker = Line->Speaker;
        switch (Event)
        {
        case CHAT_EVENT_ADD_TO_VIP:
            ContextMenuSends.AddBuddy(Speaker);
            break;
        case CHAT_EVENT_INVITE_TO_CHAT:
            ContextMenuSends.InviteToChannel(Speaker);
            break;
        case CHAT_EVENT_EXCLUDE_FROM_CHAT:
            ContextMenuSends.ExcludeFromChannel(Speaker);
            break;
        case CHAT_EVENT_REPORT_NAME:
            if (Line->hasType(0))
                PostReport(Speaker, false);
            break;
        case CHAT_EVENT_REPORT_STATEMENT:
            if (Line->hasType(1))
            {
                // The report copies the line and travels as the integer argument of
                // MESSAGE_REPORT.
                auto* Report = new (std::nothrow) TReportTarget(*Line);
                MessageQueue.postMessage(MESSAGE_REPORT, 0, reinterpret_cast<intptr_t>(Report));
            }
            break;
        case CHAT_EVENT_MESSAGE_TO:
            ContextMenuSends.PrivateChannel(Speaker);
            break;
        case CHAT_EVENT_IGNORE:
            ToggleIgnoredPlayer(Speaker);
            break;
        case CHAT_EVENT_COPY_NAME:
            CopyPlainText(Speaker);
            break;
        case CHAT_EVENT_COPY_MESSAGE:
        {
            std::string Text = Line->getText();
            // RemoveBraces edits the text in place and can shorten it, so the string is cut back
            // to its first terminator before copying.
            if (Line->Mode == TALK_FROM_NPC)
            {
                RemoveBraces(Text.data());
                Text.resize(strlen(Text.c_str()));
            }
            CopyPlainText(Text.c_str());
            break;
        }
        case CHAT_EVENT_THANK_YOU:
            if (Line->StatementID != 0)
            {
                // The thanks go to the server by statement id, then a local confirmation is shown
                // both in a talk box and as a console line.
                ContextMenuSends.ThankYou(Line->StatementID);
                const TalkMode Mode = GetTalkModeFromChatMessageMode(THANKS_MESSAGE_MODE, true);
                const char* Thanks = "Thank you for your feedback!";
                SetMessageTalkbox(Mode, Thanks);
                AddText(nullptr, 0, Thanks, Mode, 0, -1, false);
            }
            break;
        default:
            break;
        }
    }
    CATCH_WRAP1(Event);
}

CConsoleTabContextMenu::CConsoleTabContextMenu(CGUIComponent* Console, int x, int y, int MaxX, int MaxY)
{
    try
    {
        auto* _ConsoleWindow = dynamic_cast<CConsoleWindow*>(Console);
        ASSERT(_ConsoleWindow!=NULL);
        CTextBuffer* TextBuffer = _ConsoleWindow->getCurrentTextBuffer();
        ASSERT(TextBuffer!=NULL);
        // Kept so handleEvent can check that this tab is still the current one.
        Buffer = TextBuffer;
        // Local Chat and the Server Log have no server-messages switch: the
        // console is asked only on the tabs that carry one.
        if (!TextBuffer->isDefault() && !TextBuffer->isServerMessages())
        {
            // ShowRequest is the opposite of the console's current state, so both the label and
            // the action flip it.
            ShowRequest = !_ConsoleWindow->isServerMessagesShown();
            // Invite and exclude entries appear only on a private channel the player owns.
            if (TextBuffer->isChannelOwner() && TextBuffer->isPrivateChatChannel())
            {
                addEntry(nullptr, CHAT_EVENT_INVITE_TO_CHAT, "Invite player");
                addEntry(nullptr, CHAT_EVENT_EXCLUDE_FROM_CHAT, "Exclude player");
                addSeparator();
            }
            addEntry(nullptr, CHAT_EVENT_TAB_CLOSE, "Close");
            addEntry(nullptr, CHAT_EVENT_TAB_SHOW_SERVER_MESSAGES,
                     ShowRequest ? "Show server messages" : "Hide server messages");
            addSeparator();
        }
        addEntry(nullptr, CHAT_EVENT_TAB_SAVE, "Save Window");
        addEntry(nullptr, CHAT_EVENT_TAB_CLEAR, "Clear Window");
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP2(x, y);
}

void CConsoleTabContextMenu::handleEvent(int Event)
{
    try
    {
        // The tab's own entries act only while it is still the current tab.
        CConsoleWindow* Console = CurrentConsole();
        const bool SameTab = Console != nullptr && Console->getCurrentTextBuffer() == Buffer;
        switch (Event)
        {
        case CHAT_EVENT_INVITE_TO_CHAT:
            // Invite and exclude only post a message and don't depend on the tab still being
            // current.
            MessageQueue.postMessage(MESSAGE_CHANNEL_INVITE, 0, 0);
            break;
        case CHAT_EVENT_EXCLUDE_FROM_CHAT:
            MessageQueue.postMessage(MESSAGE_CHANNEL_EXCLUDE, 0, 0);
            break;
        case CHAT_EVENT_TAB_SHOW_SERVER_MESSAGES:
            if (SameTab)
                Console->showServerMessages(ShowRequest);
            break;
        case CHAT_EVENT_TAB_SAVE:
            if (SameTab)
                Console->saveCurrentTab();
            break;
        case CHAT_EVENT_TAB_CLOSE:
            if (SameTab)
                Console->closeCurrentTab();
            break;
        case CHAT_EVENT_TAB_CLEAR:
            // Clears whichever buffer is current, which SameTab has just shown to be this menu's
            // buffer.
            if (SameTab)
                ClearTextBuffer(Console->getCurrentTextBuffer());
            break;
        default:
            ThrowUnknownEvent(Event);
        }
    }
    CATCH_WRAP1(Event);
}

CEditContextMenu::CEditContextMenu(CGUIEdit* _Edit, int x, int y, int MaxX, int MaxY) : Edit(_Edit)
{
    try
    {
        ASSERT(_Edit!=NULL);
        // Cut and Delete need a selection in a writable field, Copy only a selection, Paste a
        // writable field and text on the clipboard.
        const bool Selection = Edit->hasSelection();
        const bool Writable = !Edit->isReadOnly();
        if (Selection && Writable)
            addEntry(nullptr, CHAT_EVENT_EDIT_CUT, "Cut");
        if (Selection)
            addEntry(nullptr, CHAT_EVENT_EDIT_COPY, "Copy");
        if (Writable && ClipboardHoldsText())
            addEntry(nullptr, CHAT_EVENT_EDIT_PASTE, "Paste");
        // This separator is added whatever entries came before it.
        addSeparator();
        if (Selection && Writable)
        {
            addEntry(nullptr, CHAT_EVENT_EDIT_DELETE, "Delete");
            addSeparator();
        }
        addEntry(nullptr, CHAT_EVENT_EDIT_SELECT_ALL, "Select All");
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP2(x, y);
}

void CEditContextMenu::handleEvent(int Event)
{
    try
    {
        int Command = 0;
        switch (Event)
        {
        case CHAT_EVENT_EDIT_CUT:
            Command = EDIT_CUT;
            break;
        case CHAT_EVENT_EDIT_COPY:
            Command = EDIT_COPY;
            break;
        case CHAT_EVENT_EDIT_PASTE:
            Command = EDIT_PASTE;
            break;
        case CHAT_EVENT_EDIT_DELETE:
            Command = EDIT_DELETE;
            break;
        case CHAT_EVENT_EDIT_SELECT_ALL:
            Command = EDIT_SELECT_ALL;
            break;
        default:
            // Unknown codes throw here, so Command 0 never reaches the field.
            ThrowUnknownEvent(Event);
        }
        // The field may have gone with its window since the menu opened.
        if (IsInTree(GetMainWindow(), Edit))
            Edit->handleEvent(Command);
    }
    CATCH_WRAP1(Event);
}
