// Chat lines and the text buffers behind the console's tabs.
#pragma once

#include "state/Talk.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// Writes the time stamp of a chat line for the calendar time T: "hh:mm " in
// local time, or "??:?? " when the conversion fails. Returns its length.
int FormatLineTime(time_t T, char (&TimeText)[8]);

// One chat line. Its one heap block holds the display prefix area and then the
// raw text, so that the display text is built in place in front of the text.
struct TTextLine
{
    // A line without speaker, stamped with the current time plus DiffTime seconds.
    TTextLine(uint32_t StatementID, TalkMode Mode, const char* Text, int DiffTime);
    // A line with speaker, stamped with the current time.
    TTextLine(uint32_t StatementID, TalkMode Mode, const char* Text, const char* Speaker, int SpeakerLevel);
    TTextLine(const TTextLine&) = delete;
    TTextLine& operator=(const TTextLine&) = delete;
    ~TTextLine();

    // The display text, rebuilt first when the options TimeStamps or Levels changed.
    const char* getText();
    void setType(int TypeID);
    bool hasType(int TypeID) const;

    uint32_t StatementID = 0;
    // Unique to this line for the run, where its address may be taken again
    // by a later line.
    uint64_t Serial = 0;
    TalkMode Mode = TALK_NONE;
    char TimeText[8] = {};
    int TimeTextLength = 0;
    char Speaker[30] = {};
    int SpeakerLength = 0;
    int SpeakerLevel = 0;
    char SpeakerLevelText[8] = {};
    int SpeakerLevelTextLength = 0;
    char* Buffer = nullptr;
    char* Line = nullptr;
    char* Text = nullptr;
    bool FormattedWithTimeStamps = false;
    bool FormattedWithLevels = false;
    TTextLine* Previous = nullptr;
    TTextLine* Next = nullptr;
    uint32_t Types = 0;

private:
    void build(uint32_t StatementID, TalkMode Mode, const char* Text, const char* Speaker, int SpeakerLevel,
               int DiffTime);
    void format();
};

class CTextBuffer;

// Something that keeps pointers into a buffer's lines between frames (the
// console's text view): the buffer tells it when those pointers stop holding.
class CTextBufferView
{
public:
    // Lines left the buffer; pointers to them are gone.
    virtual void textBufferLinesRemoved(CTextBuffer* Buffer) = 0;
    // The buffer itself is going away.
    virtual void textBufferDeleted(CTextBuffer* Buffer) = 0;

protected:
    ~CTextBufferView() = default;
};

// The lines of one console tab.
class CTextBuffer
{
public:
    explicit CTextBuffer(TalkMode Mode);
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    virtual ~CTextBuffer();
    virtual bool checkModified();
    virtual bool checkMarkedAsRead();
    virtual void markAsRead();
    virtual bool setOpen(bool Open);
    virtual bool isOpen() const;
    virtual bool checkOpenChanged();
    virtual void addLine(TTextLine* Line);
    virtual void addText(TalkMode Mode, const char* Text, int DiffTime);
    virtual void removeLineAt(int LineNumber);
    virtual bool removeLine(TTextLine* Line);
    virtual bool isDefault() const;
    virtual bool isServerMessages() const;
    virtual bool isGeneral() const;
    virtual bool isPrivateChatChannel() const;
    virtual bool isChannelOwner() const;
    virtual void setChannelOwner(bool Value);
    virtual void setLeaveOnClose(bool Value);
    virtual bool isLeaveOnClose() const;
    virtual TalkMode getMode() const;
    virtual TalkMode getSendMode() const;
    virtual const char* getAddressee() const;
    virtual int getChannelID() const;

    void clearLines();
    TTextLine* seekLine(int LineNumber);
    // A view is told of removed lines and of the buffer's end until it detaches.
    void attachView(CTextBufferView* View);
    void detachView(CTextBufferView* View);
    TTextLine* advanceCursor()
    {
        if (Cursor == nullptr) [[unlikely]]
            ThrowNullCursor();
        Cursor = Cursor->Next;
        return Cursor;
    }

    TalkMode ReceiveTalkMode;
    TalkMode SendTalkMode;
    bool Modified = true;
    bool MarkedAsRead = false;
    TTextLine* First = nullptr;
    TTextLine* Last = nullptr;
    TTextLine* Cursor = nullptr;
    int NumberOfLines = 0;
    int MaximumLines = 1000;
    bool ShowServerMessages = false;
    bool Enabled = true;
    bool ViewLayoutValid = true;
    bool ViewChanged = true;
    bool LeaveOnClose = false;
    bool ChannelOwner = false;

protected:
    CTextBuffer(TalkMode ReceiveMode, TalkMode SendMode);

private:
    [[noreturn]] static void ThrowNullCursor();

    std::vector<CTextBufferView*> Views;
};

// A private conversation with one player.
class CTextBufferAddressee : public CTextBuffer
{
public:
    CTextBufferAddressee(const char* Name, TalkMode Mode);
    const char* getAddressee() const override;

    char Addressee[30] = {};
};

// A chat channel.
class CTextBufferChannel : public CTextBuffer
{
public:
    CTextBufferChannel(TalkMode Mode, int ChannelID);
    int getChannelID() const override;

    int ChannelID;
};

// A channel that the server can close: channel 1 and every id from 10 up.
class CTextBufferPrivateChatChannel : public CTextBufferChannel
{
public:
    CTextBufferPrivateChatChannel(TalkMode Mode, int ChannelID);
    bool setOpen(bool Value) override;
    bool isOpen() const override;
    bool checkOpenChanged() override;
    bool isGeneral() const override;
    bool isPrivateChatChannel() const override;

    bool Open = true;
    bool OpenChanged = false;
};

// The NPCs tab: hears the NPCs, talks to them.
class CTextBufferNPCsChannel : public CTextBuffer
{
public:
    CTextBufferNPCsChannel();
    int getChannelID() const override;
};

// Writes the buffer's lines, one display text per line, to an open file.
int SaveTextBuffer(FILE* F, const CTextBuffer* Buffer);
// Appends the buffer to its chat log at Path under a line naming the channel
// Caption and the time: whole, or nothing of it (see AppendToPrivateFile).
// False with why in Failure.
bool AppendChatLog(const char* Path, const char* Caption, const CTextBuffer* Buffer, std::string& Failure);
