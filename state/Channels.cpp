/*
 * Stores a channel's name and its participant and invitee names, for a message that hands them on.
 * The names sit in heap arrays of 30-byte slots that the object owns and frees in its destructor.
 * A count must be set before names are set or read.
 */
#include "state/Channels.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"

#include <cstring>

namespace
{
// Replaces a name array by Number empty names (none for 0).
void ResizeNames(char (*&Names)[30], int& Count, int Number)
{
    // delete[] on the initial nullptr does nothing. Old names are dropped even when the count
    // stays the same.
    delete[] Names;
    Names = nullptr;
    Count = 0;
    if (Number >= 1)
    {
        // One 30-character row per name, zeroed so that unset names read as empty strings.
        Names = new char[static_cast<size_t>(Number)][30];
        memset(Names, 0, static_cast<size_t>(Number) * 30);
    }
    Count = Number;
}

void SetName(char (&Slot)[30], const char* Name)
{
    // Clearing first leaves no rest of an older, longer name; a null Name leaves the slot empty.
    memset(Slot, 0, sizeof(Slot));
    if (Name != nullptr)
        CopyText(Slot, Name, sizeof(Slot));
}
} // namespace

TOpenedChannel::TOpenedChannel(const char* ChannelName, CTextBuffer* TextBuffer) : TextBuffer(TextBuffer)
{
    ASSERT(TextBuffer != NULL);
    ASSERT(ChannelName != NULL);
    CopyText(this->ChannelName, ChannelName, sizeof(this->ChannelName));
}

TOpenedChannel::~TOpenedChannel()
{
    delete[] m_Participants;
    delete[] m_Invitees;
}

void TOpenedChannel::setNumberOfParticipants(int NumberOfParticipants)
{
    ASSERT1(NumberOfParticipants >= 0, NumberOfParticipants);
    ResizeNames(m_Participants, m_NumberOfParticipants, NumberOfParticipants);
}

void TOpenedChannel::setNumberOfInvitees(int NumberOfInvitees)
{
    ASSERT1(NumberOfInvitees >= 0, NumberOfInvitees);
    ResizeNames(m_Invitees, m_NumberOfInvitees, NumberOfInvitees);
}

void TOpenedChannel::setParticipant(int Index, const char* Name)
{
    // Index must lie from 0 to the count minus one.
    ASSERT2(In(Index, 0, m_NumberOfParticipants - 1), Index, m_NumberOfParticipants);
    ASSERT(m_Participants != NULL);
    SetName(m_Participants[Index], Name);
}

void TOpenedChannel::setInvitee(int Index, const char* Name)
{
    ASSERT2(In(Index, 0, m_NumberOfInvitees - 1), Index, m_NumberOfInvitees);
    ASSERT(m_Invitees != NULL);
    SetName(m_Invitees[Index], Name);
}

const char* TOpenedChannel::getParticipant(int Index) const
{
    ASSERT2(In(Index, 0, m_NumberOfParticipants - 1), Index, m_NumberOfParticipants);
    ASSERT(m_Participants != NULL);
    return m_Participants[Index];
}
