/*
 * Stores chat lines and the buffers that hold them. Each TTextLine keeps one heap block with free
 * room in front of its text. format writes the time stamp, speaker, level and separator backwards
 * into that room, and getText redoes this once the TimeStamps or Levels option has changed.
 * CTextBuffer keeps lines in a doubly linked list from First to Last and drops the oldest beyond
 * MaximumLines. It raises Modified and view flags that the check methods read and reset, and tells
 * attached views about removals and its own deletion. Subclasses add an addressee, a channel id,
 * an open state or the fixed NPC channel, and SaveTextBuffer and AppendChatLog write the shown
 * lines to a file.
 */
#include "state/TextBuffer.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/SafeFile.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

// Returns the length written, which build stores as TimeTextLength. For example, 9:05 gives 09:05
// and a space, 6 characters, and a failed localtime_r gives a placeholder of the same width.
int FormatLineTime(time_t T, char (&TimeText)[8])
{
    struct tm TimeStruct;
    if (localtime_r(&T, &TimeStruct) == nullptr)
        return FormatText(TimeText, sizeof(TimeText), "%s", "??:?? ");
    return FormatText(TimeText, 7, "%02d:%02d ", TimeStruct.tm_hour, TimeStruct.tm_min);
}

TTextLine::TTextLine(uint32_t _StatementID, TalkMode _Mode, const char* _Text, int DiffTime)
{
    try
    {
        ASSERT1(_Mode<TALK_MODE_BEYONDLAST, _Mode);
        ASSERT(_Text!=NULL);
        build(_StatementID, _Mode, _Text, nullptr, 0, DiffTime);
    }
    catch (...)
    {
        // build may already have allocated the block before failing, and a throwing constructor
        // runs no destructor, so the block is freed here.
        delete[] Buffer;
        Buffer = nullptr;
        RethrowWrapped(__FILE__, __LINE__, "_Mode", _Mode, "_StatementID", static_cast<int>(_StatementID));
    }
}

TTextLine::TTextLine(uint32_t _StatementID, TalkMode _Mode, const char* _Text, const char* _Speaker,
                     int _SpeakerLevel)
{
    try
    {
        ASSERT1(_Mode<TALK_MODE_BEYONDLAST, _Mode);
        ASSERT(_Text!=NULL);
        ASSERT(_Speaker!=NULL);
        ASSERT1(_SpeakerLevel>=0, _SpeakerLevel);
        build(_StatementID, _Mode, _Text, _Speaker, _SpeakerLevel, 0);
    }
    catch (...)
    {
        delete[] Buffer;
        Buffer = nullptr;
        RethrowWrapped(__FILE__, __LINE__, "_Mode", _Mode, "_StatementID", static_cast<int>(_StatementID));
    }
}

TTextLine::~TTextLine()
{
    delete[] Buffer;
}

void TTextLine::build(uint32_t _StatementID, TalkMode _Mode, const char* _Text, const char* _Speaker,
                      int _SpeakerLevel, int DiffTime)
{
    // The mode also indexes the colour table, so a negative one is refused too.
    ASSERT1(_Mode>=0, _Mode);
    // Shared by every line of every buffer, so Serial rises strictly in creation order.
    static uint64_t LastSerial = 0;
    StatementID = _StatementID;
    Serial = ++LastSerial;
    Mode = _Mode;
    Types = 0;

    // The time is fixed at creation and shifted by DiffTime seconds; later option changes only
    // decide whether it is shown.
    TimeTextLength = FormatLineTime(time(nullptr) + DiffTime, TimeText);

    if (_Speaker != nullptr)
        CopyText(Speaker, _Speaker, sizeof(Speaker));
    SpeakerLength = static_cast<int>(strlen(Speaker));
    SpeakerLevel = _SpeakerLevel;
    // " [%d]" keeps at most seven characters; a five-digit level loses its bracket.
    SpeakerLevelTextLength = FormatText(SpeakerLevelText, sizeof(SpeakerLevelText), " [%d]", SpeakerLevel);

    // The block holds the full prefix, then the text and its NUL. For example, speaker Ann (3),
    // time 6, level " [12]" (5) and the separator (2) give a prefix of 16, so the text hi needs 19
    // bytes and starts at offset 16.
    size_t Prefix = static_cast<size_t>(SpeakerLength + TimeTextLength + SpeakerLevelTextLength + 2);
    size_t TextLength = strlen(_Text);
    Buffer = new char[Prefix + TextLength + 1];
    // Only the prefix area is zeroed; format fills it backwards from Text.
    memset(Buffer, 0, Prefix);
    Text = Buffer + Prefix;
    memcpy(Text, _Text, TextLength + 1);
    format();
}

// With the numbers from build and both options on, Line steps from 16 to 14, 9, 6 and 0. With time
// stamps on and levels off, it goes 16, 14, 11 and stops at 5. The level is only shown for a
// speaker with a level above 0.
void TTextLine::format()
{
    FormattedWithTimeStamps = TimeStamps;
    FormattedWithLevels = Levels;
    Line = Text;
    if (SpeakerLength > 0)
    {
        Line -= 2;
        memcpy(Line, ": ", 2);
    }
    if (FormattedWithLevels && SpeakerLevel > 0 && SpeakerLength > 0)
    {
        Line -= SpeakerLevelTextLength;
        memcpy(Line, SpeakerLevelText, static_cast<size_t>(SpeakerLevelTextLength));
    }
    if (SpeakerLength > 0)
    {
        Line -= SpeakerLength;
        memcpy(Line, Speaker, static_cast<size_t>(SpeakerLength));
    }
    if (FormattedWithTimeStamps)
    {
        Line -= TimeTextLength;
        memcpy(Line, TimeText, static_cast<size_t>(TimeTextLength));
    }
    ASSERT(Line >= Buffer);
}

const char* TTextLine::getText()
{
    try
    {
        // Reformats lazily, only when the options differ from those used at the last format.
        if (FormattedWithTimeStamps != TimeStamps || FormattedWithLevels != Levels)
            format();
        return Line;
    }
    CATCH_WRAP2(Mode, StatementID);
}

void TTextLine::setType(int TypeID)
{
    // Types is a bit mask, and only bits 0..30 are allowed.
    ASSERT(In(TypeID,0,30));
    Types |= 1u << TypeID;
}

bool TTextLine::hasType(int TypeID) const
{
    ASSERT(In(TypeID,0,30));
    return (Types & (1u << TypeID)) != 0;
}

CTextBuffer::CTextBuffer(TalkMode Mode) : CTextBuffer(Mode, Mode) {}

CTextBuffer::CTextBuffer(TalkMode ReceiveMode, TalkMode SendMode)
    : ReceiveTalkMode(ReceiveMode), SendTalkMode(SendMode)
{
}

CTextBuffer::~CTextBuffer()
{
    // Views are moved out first, so a view detaching itself during textBufferDeleted cannot change
    // the vector being walked. Since Views is then empty, clearLines below notifies no view of
    // removed lines.
    const std::vector<CTextBufferView*> Watching = std::move(Views);
    Views.clear();
    for (CTextBufferView* View : Watching)
        View->textBufferDeleted(this);
    // TMyException from clearing is swallowed, so the destructor does not pass it on.
    try
    {
        clearLines();
    }
    catch (const TMyException&)
    {
    }
}

// Read-and-reset, so each change is reported to one caller once.
bool CTextBuffer::checkModified()
{
    bool Result = Modified;
    Modified = false;
    return Result;
}

bool CTextBuffer::checkMarkedAsRead()
{
    bool Result = MarkedAsRead;
    MarkedAsRead = false;
    return Result;
}

void CTextBuffer::markAsRead()
{
    MarkedAsRead = true;
}
// The base buffer is always open and never changes its open state; only private chat channels
// override these.
bool CTextBuffer::setOpen(bool)
{
    return true;
}
bool CTextBuffer::isOpen() const
{
    return true;
}
bool CTextBuffer::checkOpenChanged()
{
    return false;
}

void CTextBuffer::addLine(TTextLine* Line)
{
    // A disabled buffer still takes ownership and frees the line, so callers never free a line
    // after handing it over.
    if (!Enabled)
    {
        delete Line;
        return;
    }
    if (Line == nullptr)
        ThrowAssertion(__FILE__, __LINE__, "line!=NULL");
    if (First != nullptr)
    {
        if (Last == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "last!=NULL");
        Line->Next = nullptr;
        Line->Previous = Last;
        Last->Next = Line;
        Last = Line;
    }
    else
    {
        Line->Previous = nullptr;
        Line->Next = nullptr;
        First = Line;
        Last = Line;
    }
    NumberOfLines += 1;
    // Going one line over the limit drops the oldest line, which also invalidates the layout and
    // notifies views; an append alone only sets ViewChanged.
    if (NumberOfLines > MaximumLines)
        removeLine(First);
    Modified = true;
    ViewChanged = true;
}

void CTextBuffer::addText(TalkMode Mode, const char* Text, int DiffTime)
{
    try
    {
        if (!Enabled)
            return;
        if (Text == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "text!=NULL");
        // Lines added this way have no speaker and statement id 0.
        addLine(new TTextLine(0, Mode, Text, DiffTime));
    }
    CATCH_WRAP2(DiffTime, Mode);
}

bool CTextBuffer::removeLine(TTextLine* Needle)
{
    ASSERT(Needle!=NULL);
    // Only the middle case checks, by walking the list, that Needle is in it; First and Last are
    // recognised by pointer alone.
    if (Needle == First && Needle == Last)
    {
        First = nullptr;
        Last = nullptr;
    }
    else if (Needle == First)
    {
        First = Needle->Next;
        First->Previous = nullptr;
    }
    else if (Needle == Last)
    {
        Last = Needle->Previous;
        Last->Next = nullptr;
    }
    else
    {
        TTextLine* Search = First;
        while (Search != nullptr && Search != Needle)
            Search = Search->Next;
        ASSERT(Search != NULL);
        if (Needle->Previous == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "Needle->previous != NULL");
        if (Needle->Next == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "Needle->next != NULL");
        Needle->Previous->Next = Needle->Next;
        Needle->Next->Previous = Needle->Previous;
    }
    // A cursor on the removed line moves to its successor, or to First when it was the last line;
    // on an emptied buffer it becomes null.
    if (Cursor == Needle)
        Cursor = Needle->Next;
    delete Needle;
    NumberOfLines -= 1;
    if (Cursor == nullptr)
        Cursor = First;
    Modified = true;
    ViewLayoutValid = false;
    ViewChanged = true;
    for (CTextBufferView* View : Views)
        View->textBufferLinesRemoved(this);
    return true;
}

// Counts from 0 at First; an index past the end asserts, and an empty buffer throws.
void CTextBuffer::removeLineAt(int lineNumber)
{
    try
    {
        if (First == nullptr)
            ThrowAssertion(__FILE__, __LINE__, "first!=NULL");
        TTextLine* Search = First;
        for (int i = 0; i < lineNumber && Search != nullptr; ++i)
            Search = Search->Next;
        ASSERT1(Search!=NULL, lineNumber);
        removeLine(Search);
    }
    CATCH_WRAP1(lineNumber);
}

// Uses the same 0-based walk as removeLineAt but moves Cursor there; an empty buffer gives nullptr
// and no cursor instead of throwing.
TTextLine* CTextBuffer::seekLine(int lineNumber)
{
    try
    {
        if (First == nullptr)
        {
            Cursor = nullptr;
            return nullptr;
        }
        TTextLine* Search = First;
        for (int i = 0; i < lineNumber && Search != nullptr; ++i)
            Search = Search->Next;
        ASSERT1(Search!=NULL, lineNumber);
        Cursor = Search;
        return Cursor;
    }
    CATCH_WRAP1(lineNumber);
}

// Null and already attached views are ignored, so each view is told at most once per event.
void CTextBuffer::attachView(CTextBufferView* View)
{
    if (View != nullptr && std::find(Views.begin(), Views.end(), View) == Views.end())
        Views.push_back(View);
}

// Removes every occurrence; a view that is not attached is a no-op.
void CTextBuffer::detachView(CTextBufferView* View)
{
    Views.erase(std::remove(Views.begin(), Views.end(), View), Views.end());
}

void CTextBuffer::ThrowNullCursor()
{
    ThrowAssertion(__FILE__, __LINE__, "cursor!=NULL");
}

// Compares identity with the chat model's general buffers; before InitTalk both are null, so no
// buffer matches.
bool CTextBuffer::isDefault() const
{
    return this == GetDefaultTextBuffer();
}
bool CTextBuffer::isServerMessages() const
{
    return this == GetServerMessagesTextBuffer();
}
bool CTextBuffer::isGeneral() const
{
    return isDefault() || isServerMessages();
}
bool CTextBuffer::isPrivateChatChannel() const
{
    return false;
}
bool CTextBuffer::isChannelOwner() const
{
    return ChannelOwner;
}
void CTextBuffer::setChannelOwner(bool Value)
{
    ChannelOwner = Value;
}
void CTextBuffer::setLeaveOnClose(bool Value)
{
    LeaveOnClose = Value;
}
bool CTextBuffer::isLeaveOnClose() const
{
    return LeaveOnClose;
}
TalkMode CTextBuffer::getMode() const
{
    return ReceiveTalkMode;
}
TalkMode CTextBuffer::getSendMode() const
{
    return SendTalkMode;
}
const char* CTextBuffer::getAddressee() const
{
    return nullptr;
}
// -1 means no channel; the channel subclasses override this.
int CTextBuffer::getChannelID() const
{
    return -1;
}

void CTextBuffer::clearLines()
{
    while (First != nullptr)
        removeLine(First);
    // Reset after the loop, so emptying a buffer is not reported by checkModified, although
    // removeLine has already set ViewChanged.
    Modified = false;
}

CTextBufferAddressee::CTextBufferAddressee(const char* _Addressee, TalkMode TalkMode) : CTextBuffer(TalkMode)
{
    try
    {
        ASSERT(_Addressee!=NULL);
        CopyText(Addressee, _Addressee, sizeof(Addressee));
    }
    CATCH_WRAP1(TalkMode);
}

const char* CTextBufferAddressee::getAddressee() const
{
    return Addressee;
}

CTextBufferChannel::CTextBufferChannel(TalkMode Mode, int _ChannelID)
    : CTextBuffer(Mode), ChannelID(_ChannelID)
{
    // -1 is the base class's no-channel value, so it is refused.
    ASSERT(_ChannelID!=-1);
}

int CTextBufferChannel::getChannelID() const
{
    return ChannelID;
}

CTextBufferPrivateChatChannel::CTextBufferPrivateChatChannel(TalkMode Mode, int ChannelID)
    : CTextBufferChannel(Mode, ChannelID)
{
}

bool CTextBufferPrivateChatChannel::setOpen(bool Value)
{
    // OpenChanged is raised only on a real change; checkOpenChanged reads and resets it.
    if (Value != Open)
        OpenChanged = true;
    Open = Value;
    return Open;
}

bool CTextBufferPrivateChatChannel::isOpen() const
{
    return Open;
}

bool CTextBufferPrivateChatChannel::checkOpenChanged()
{
    bool Result = OpenChanged;
    OpenChanged = false;
    return Result;
}

// A closed private chat channel counts as general.
bool CTextBufferPrivateChatChannel::isGeneral() const
{
    return !Open;
}
bool CTextBufferPrivateChatChannel::isPrivateChatChannel() const
{
    // Only ids above 9 count. CreateTextBuffer also gives channel 1 this class, and such a buffer
    // reports false here.
    return ChannelID > 9;
}

// Receives TALK_FROM_NPC and sends TALK_TO_NPC, the pair CreateTextBuffer tests for.
CTextBufferNPCsChannel::CTextBufferNPCsChannel() : CTextBuffer(TALK_FROM_NPC, TALK_TO_NPC) {}

int CTextBufferNPCsChannel::getChannelID() const
{
    return NPC_CHANNEL_ID;
}

int SaveTextBuffer(FILE* F, const CTextBuffer* Buffer)
{
    int bytes = 0;
    try
    {
        ASSERT(F!=NULL);
        ASSERT(Buffer!=NULL);
        // Lines are written as getText shows them now, so the current time stamp and level options
        // apply.
        for (TTextLine* Line = Buffer->First; Line != nullptr; Line = Line->Next)
        {
            const std::string Text = std::string(Line->getText()) + "\n";
            // A failed write is reported instead of being passed off as saved.
            if (!WriteText(F, Text))
                ThrowAssertion(__FILE__, __LINE__, "WriteText(F, Line)", "bytes", bytes);
            bytes += static_cast<int>(Text.size());
        }
        // Returns 0 on success; failures come only as exceptions carrying the byte count written
        // so far.
        return 0;
    }
    CATCH_WRAP1(bytes);
}

bool AppendChatLog(const char* Path, const char* Caption, const CTextBuffer* Buffer, std::string& Failure)
{
    const auto Write = [&](std::FILE* File)
    {
        const time_t Now = std::time(nullptr);
        const char* When = std::ctime(&Now);
        // The ctime text ends in a newline, as the fallback does, so the saved lines start on a
        // fresh line.
        if (!WriteText(File, std::string("\nChannel ") + Caption + " saved at " + (When != nullptr ? When : "?\n")))
            return false;
        // Only TMyException from saving becomes a false result; other exception types pass
        // through.
        try
        {
            SaveTextBuffer(File, Buffer);
        }
        catch (const TMyException&)
        {
            return false;
        }
        return true;
    };
    // The lambda is handed to AppendToPrivateFile together with Failure, and its false result
    // marks a failed write.
    return AppendToPrivateFile(Path, Write, Failure);
}
