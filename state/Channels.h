// The record of a chat channel that the player just joined or opened, carried
// to the console by an internal message.
#pragma once

class CTextBuffer;

class TOpenedChannel
{
public:
    TOpenedChannel(const char* ChannelName, CTextBuffer* TextBuffer);
    TOpenedChannel(const TOpenedChannel&) = delete;
    TOpenedChannel& operator=(const TOpenedChannel&) = delete;
    ~TOpenedChannel();

    // A new number discards every name set before.
    void setNumberOfParticipants(int NumberOfParticipants);
    void setNumberOfInvitees(int NumberOfInvitees);
    void setParticipant(int Index, const char* Name);
    void setInvitee(int Index, const char* Name);
    const char* getParticipant(int Index) const;

    CTextBuffer* TextBuffer;
    char ChannelName[40] = {};
    int m_NumberOfParticipants = 0;
    char (*m_Participants)[30] = nullptr;
    int m_NumberOfInvitees = 0;
    char (*m_Invitees)[30] = nullptr;
};
