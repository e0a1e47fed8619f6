// The console's talk path: the chat input syntax, sending a typed line,
// the hotkeys on the function keys and the history of typed lines.

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EditField.h"
#include "gui/Buttons.h"
#include "gui/Keys.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ItemHandlers.h"
#include "net/TalkHandlers.h"
#include "net/Hooks.h"
#include "screen/ConsoleTextWindow.h"
#include "screen/ConsoleWindow.h"
#include "state/Account.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/Creatures.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Shift adds one bank of twelve and Ctrl two, so Ctrl+F5 is slot 4 + 24 = 28.
constexpr int HOTKEYS_PER_ROW = 12;
// Minimum gaps in milliseconds between acting repeats of a held hotkey: auto-sent text, direct
// use, use-with.
constexpr int64_t TEXT_REPEAT_MS = 1000;
constexpr int64_t USE_REPEAT_MS = 100;
constexpr int64_t USE_WITH_REPEAT_MS = 500;
constexpr int USE_MODE_ATTACKED = 1;
constexpr int USE_MODE_SELF = 2;
constexpr int INVENTORY_PLACE = 0xFFFF;
// "*name* " fits the refill only for names of up to 29 characters.
constexpr size_t REFILL_NAME_LENGTH = 29;

// The cast keeps bytes above 127 from reaching IsSpace as negative values.
bool IsBlank(char c)
{
    return IsSpace(static_cast<unsigned char>(c));
}

// Case-insensitive equality after ToUpperChar; a null B or a different length never matches, so
// "Bob" matches "BOB" but not "Bobby".
bool SameName(const std::string& A, const char* B)
{
    if (B == nullptr || A.size() != std::strlen(B))
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (ToUpperChar(static_cast<unsigned char>(A[i])) != ToUpperChar(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

// 'I' and 'X' give TALK_NONE, so the words after them serve only as a name for invite or exclude;
// an unknown letter keeps SendMode.
int PrefixMode(char Letter, int SendMode)
{
    switch (Letter)
    {
    case 'B':
        return TALK_GAMEMASTER_BROADCAST;
    case 'C':
        return TALK_GAMEMASTER_CHANNELCALL;
    case 'I':
    case 'X':
        return TALK_NONE;
    case 'S':
        return TALK_SAY;
    case 'W':
        return TALK_WHISPER;
    case 'Y':
        return TALK_YELL;
    default:
        return SendMode;
    }
}
} // namespace

// An empty Text in the result means nothing is sent, as for a null, blank or password-carrying
// line, a malformed addressee or a missing link filter.
TParsedInput ParseInput(const char* Line, int SendMode, const std::string& Password)
{
    TParsedInput Result;
    Result.SendMode = SendMode;
    if (Line == nullptr)
        return Result;
    // The whole line is tested, so that a password typed as an addressee or
    // a prefix word never leaves the client either.
    if (!Password.empty() && std::strstr(Line, Password.c_str()) != nullptr)
    {
        Result.SendMode = TALK_NONE;
        Result.PasswordFound = true;
        return Result;
    }
    const char* p = Line;
    while (*p != '\0' && IsBlank(*p))
        ++p;
    if (*p == '\0')
        return Result;
    // "#w hi there" gives Prefix 'W' and TALK_WHISPER, and p stops at the blank before "hi"; a
    // lone "#" reads the terminator as its letter and keeps SendMode.
    if (*p == '#')
    {
        Result.Prefix = static_cast<char>(ToUpperChar(static_cast<unsigned char>(p[1])));
        Result.SendMode = PrefixMode(Result.Prefix, SendMode);
        while (*p != '\0' && !IsBlank(*p))
            ++p;
    }
    else if (*p == '*' || *p == '@')
    {
        // The addressee may hold blanks: "*Some One* hi" gives Addressee "Some One" and text "hi";
        // "**" or an unclosed mark returns with no text.
        const char* Close = std::strchr(p + 1, *p);
        if (Close == nullptr || Close == p + 1)
            return Result;
        Result.Addressee.assign(p + 1, Close);
        Result.Prefix = *p;
        Result.SendMode = *p == '*' ? TALK_PRIVATE_MESSAGE : TALK_GAMEMASTER_MESSAGE;
        p = Close + 1;
    }
    // Links are defused before anything is sent; without the filter nothing is.
    if (!NetControlHooks.FilterLinks)
        return Result;
    std::string Rest(p);
    // If the filter ends the text early with a terminator, the resize drops the bytes after it.
    NetControlHooks.FilterLinks(Rest.data());
    Rest.resize(std::strlen(Rest.c_str()));
    // Only leading blanks are trimmed; trailing ones are sent.
    size_t Start = 0;
    while (Start < Rest.size() && IsBlank(Rest[Start]))
        ++Start;
    Result.Text = Rest.substr(Start);
    return Result;
}

// sendInput calls this for every line taken from the general or a closed tab, so a chosen whisper
// or yell lasts one line.
void CConsoleWindow::resetVolume()
{
    TalkVolume = TALK_SAY;
    VolumeButton->State = 0;
    VolumeButton->setSkins(VolumeButton->States[0].ButtonUp, VolumeButton->States[0].ButtonDown);
}

// Empty lines and exact repeats of the newest entry are not stored; setting HistoryIndex to -1
// ends any browsing.
void CConsoleWindow::addToHistory()
{
    const char* Text = Input->getText();
    ASSERT(Text!=NULL);
    if (Text[0] != '\0' && (History->Last == nullptr || std::strcmp(History->Last->Text, Text) != 0))
        History->addLine(new TTextLine(0, TALK_SAY, Text, 0));
    HistoryIndex = -1;
}

// HistoryIndex counts back from the newest entry (0) to the oldest (Lines-1), with -1 for the line
// being typed; Up stops at the oldest and does nothing on an empty history.
void CConsoleWindow::browseHistory(int Key)
{
    const int Lines = History->NumberOfLines;
    const int Before = HistoryIndex;
    if (Key == KEY_UP && HistoryIndex < Lines - 1)
        ++HistoryIndex;
    else if (Key == KEY_DOWN && HistoryIndex >= -1)
        --HistoryIndex;
    if (HistoryIndex == Before)
        return;
    if (HistoryIndex >= 0)
    {
        // With 5 lines, index 0 asks for position 4 and index 4 for position 0.
        const TTextLine* Line = History->seekLine(Lines - HistoryIndex - 1);
        if (Line != nullptr)
            Input->setText(Line->Text);
    }
    else if (HistoryIndex == -1)
        Input->clearText();
    else
    {
        // Down past the newest entry keeps the unfinished line for a later Up.
        addToHistory();
        Input->clearText();
    }
}

void CConsoleWindow::sendInput()
{
    CTextBuffer* Buffer = CurrentConsole->getTextBuffer();
    if (Buffer == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "TextBuffer!=NULL");
    int Mode;
    int ChannelID = -1;
    std::string Addressee;
    if (!Buffer->isGeneral() && Buffer->isOpen())
    {
        Mode = Buffer->getSendMode();
        ChannelID = Buffer->getChannelID();
        if (const char* Own = Buffer->getAddressee())
            Addressee = Own;
    }
    else
    {
        Mode = TalkVolume;
        resetVolume();
    }
    const std::string Line = Input->getText();
    if (!Line.empty())
        addToHistory();
    const TParsedInput Parsed = ParseInput(Line.c_str(), Mode, TAccountManager::getInstance().getPassword());
    // The field is cleared before any check, so a refused line does not stay in it.
    Input->clearText();
    // A line holding the account password is dropped with a warning.
    if (Parsed.PasswordFound)
    {
        MessageQueue.postMessage(MESSAGE_ACCOUNT_DATA_WARNING, 0, 0);
        return;
    }
    Mode = Parsed.SendMode;
    if (!Parsed.Addressee.empty())
        Addressee = Parsed.Addressee;
    // The general tab (ChannelID -1) and the NPC channel are not chat channels, so "#c" is refused
    // there.
    if ((ChannelID == -1 || ChannelID == NPC_CHANNEL_ID) && Mode == TALK_GAMEMASTER_CHANNELCALL)
    {
        SetStatusMessage("This is not a chat channel.");
        return;
    }
    const std::string& Text = Parsed.Text;
    // Without an own private channel "#i" and "#x" send nothing, since their mode is TALK_NONE.
    if (HasOwnPrivateChatChannel() && !Text.empty())
    {
        if (Parsed.Prefix == 'I')
            SendInviteToChannel(Text.c_str());
        else if (Parsed.Prefix == 'X')
            SendExcludeFromChannel(Text.c_str());
    }
    if (!Text.empty())
    {
        // Looked up only where the player's name is needed; a missing creature is an assertion
        // failure.
        auto Own = []() -> const TCreature&
        {
            const TCreature* Me = GetCreature(GetPlayerID());
            if (Me == nullptr)
                ThrowAssertion(__FILE__, __LINE__, "GetCreature(GetPlayerID())");
            return *Me;
        };
        switch (Mode)
        {
        case TALK_NONE:
            break;
        case TALK_SAY:
        case TALK_WHISPER:
        case TALK_YELL:
        case TALK_GAMEMASTER_BROADCAST:
            SendTalk(Mode, Text.c_str());
            break;
        case TALK_TO_NPC:
            AddOwnMessage(Text.c_str(), nullptr, Own().Name, PlayerLevel, TALK_TO_NPC, ChannelID);
            SendTalk(TALK_TO_NPC, Text.c_str());
            break;
        case TALK_PRIVATE_MESSAGE:
        case TALK_GAMEMASTER_MESSAGE:
        {
            if (Addressee.empty())
                ThrowAssertion(__FILE__, __LINE__, "Addressee!=NULL");
            const TCreature& Me = Own();
            AddOwnMessage(Text.c_str(), Addressee.c_str(), Me.Name, PlayerLevel, Mode, ChannelID);
            // The echo is always added, but a message to oneself (names compared
            // case-insensitively) never reaches the server.
            if (!SameName(Addressee, Me.Name))
                SendPrivateTalk(Mode, Addressee.c_str(), Text.c_str());
            break;
        }
        case TALK_CHANNEL_CALL:
        case TALK_CHANNEL_MESSAGE:
        case TALK_GAMEMASTER_CHANNELCALL:
            if (ChannelID == -1)
                ThrowAssertion(__FILE__, __LINE__, "ChannelID!=-1");
            SendChannelTalk(Mode, ChannelID, Text.c_str());
            break;
        default:
            ThrowAssertion(__FILE__, __LINE__, "unknown talk mode", "TalkMode", Mode);
        }
    }
    // The next line goes to the same player, unless this tab already does.
    if (Mode == TALK_PRIVATE_MESSAGE && !Addressee.empty() && !SameName(Addressee, Buffer->getAddressee()) &&
        Addressee.size() <= REFILL_NAME_LENGTH)
        Input->setText(("*" + Addressee + "* ").c_str());
}

// LastUse is the slot's last acting time; it is updated only when the hotkey acts or is empty, so
// dropped repeats do not push the next one back.
void CConsoleWindow::runHotkey(int Key)
{
    // The low nine bits are the key code; Shift+F3 gives Index 2 and Number 14, and Shift wins
    // over Ctrl.
    const int Index = (Key & 0x1FF) - KEY_F1;
    const int Number =
        Index + ((Key & KEYFLAG_SHIFT) != 0 ? HOTKEYS_PER_ROW : (Key & KEYFLAG_CTRL) != 0 ? 2 * HOTKEYS_PER_ROW : 0);
    bool AutoSend = false;
    int ObjectType = 0, ObjectData = 0, UseMode = 0;
    int* LastUse = nullptr;
    const char* Text = GetHotkey(Number, &AutoSend, &ObjectType, &ObjectData, &UseMode, &LastUse);
    const int Now = GetMillisecondsSinceStart();
    const int64_t Since = static_cast<int64_t>(Now) - *LastUse;
    if (ObjectType == 0)
    {
        if (Text == nullptr || Text[0] == '\0')
        {
            *LastUse = Now;
            return;
        }
        // Last use at 5000 ms and now 5600 gives Since 600, below 1000, so this repeat is dropped;
        // text without AutoSend is always put into the field.
        if (AutoSend && KeyRepeated && Since < TEXT_REPEAT_MS)
            return;
        Input->setText(Text);
        if (AutoSend)
            sendInput();
        *LastUse = Now;
        return;
    }
    if (!GetTypeFlag(ObjectType, USEWITH))
    {
        if (KeyRepeated && Since < USE_REPEAT_MS)
            return;
        SendUseObject(INVENTORY_PLACE, 0, 0, ObjectType, ObjectData, 0);
        *LastUse = Now;
        return;
    }
    // Repeats also wait for the multi-use delay less the latency: with MultiUseDelayEnd 10000 and
    // latency 150, repeats before 9850 are dropped.
    if (KeyRepeated &&
        (Since < USE_WITH_REPEAT_MS || static_cast<int64_t>(Now) < static_cast<int64_t>(MultiUseDelayEnd) - GetLatency()))
        return;
    // USE_MODE_ATTACKED with no attacked creature falls to the last branch, where the target is
    // picked after the key through MESSAGE_USE_WITH.
    if (UseMode == USE_MODE_ATTACKED && AttackedCreatureID != 0)
        SendUseOnCreature(INVENTORY_PLACE, 0, 0, ObjectType, ObjectData, AttackedCreatureID);
    else if (UseMode == USE_MODE_SELF)
        SendUseOnCreature(INVENTORY_PLACE, 0, 0, ObjectType, ObjectData, GetPlayerID());
    else
    {
        TObject Object;
        InitObject(Object, ObjectData, ObjectType);
        SetUsedObject(Object, 0, INVENTORY_PLACE, 0, 0);
        MessageQueue.postMessage(MESSAGE_USE_WITH, 0, 0);
    }
    *LastUse = Now;
}
