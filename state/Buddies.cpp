/*
 * Keeps the VIP list as a std::list inside one manager reached through getInstance, and keeps it
 * sorted after each change of state or sort setting. sort applies the methods of SortMethods in
 * turn with a stable sort, so the last one applied is the primary key and earlier ones only break
 * ties. With HideOffline, a final state sort puts the online entries first, and
 * getNumberOfBuddies, getBuddyAt and getVisibleEnd then cover only that leading block. Look-ups
 * that find nothing return the shared NULL_BUDDY.
 */
#include "state/Buddies.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "state/Bubbles.h"
#include "state/Talk.h"

#include <cstring>

// Its ID of 0 marks it; hasBuddy answers false for ID 0 before it searches.
TBuddyData TBuddyManager::NULL_BUDDY(0);

namespace
{
bool IsOnline(const TBuddyData& Buddy)
{
    return Buddy.BuddyState == BUDDYSTATE_ONLINE;
}

// Names in byte order of their characters taken as unsigned, a prefix first.
bool NameBefore(const TBuddyData& A, const TBuddyData& B)
{
    return A.Name.compare(B.Name) < 0;
}

bool IconBefore(const TBuddyData& A, const TBuddyData& B)
{
    return A.Icon < B.Icon;
}

bool StateBefore(const TBuddyData& A, const TBuddyData& B)
{
    // Only online ranks ahead: offline and pending count as equal, so a stable sort keeps their
    // order from the previous key.
    return IsOnline(A) && !IsOnline(B);
}

void SortBy(TBuddyManager::TBuddyList& List, int Method)
{
    // std::list::sort is a stable merge sort that relinks the nodes.
    switch (Method)
    {
    case BUDDYSORT_NAME:
        List.sort(NameBefore);
        break;
    case BUDDYSORT_ICON:
        List.sort(IconBefore);
        break;
    case BUDDYSORT_STATE:
        List.sort(StateBefore);
        break;
    // An unknown method leaves the order as it was.
    default:
        break;
    }
}
} // namespace

void TBuddyData::setDescription(const char* Description)
{
    // At most 128 characters; the check reports the length.
    ASSERT1(strlen(Description)<TBuddyData::MAX_DESCRIPTION_LENGTH, strlen(Description));
    this->Description = Description;
}

void TBuddyData::setState(int BuddyState, bool Notify)
{
    // Accepts the three states 0 to 2.
    ASSERT1(In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING), BuddyState);
    // Only an offline-to-online change stamps the time: pending to online, or a repeated online
    // report, keeps the old stamp.
    if (BuddyState == BUDDYSTATE_ONLINE && Notify && this->BuddyState == BUDDYSTATE_OFFLINE)
        OnlineSince = GetMillisecondClock();
    this->BuddyState = BuddyState;
}

bool TBuddyData::hasJustLoggedIn() const
{
    // A window of 1000 ms; for example, with OnlineSince 5000 this is true at clock 5999 and false
    // from 6000.
    return BuddyState == BUDDYSTATE_ONLINE && OnlineSince + 1000 > GetMillisecondClock();
}

TBuddyManager& TBuddyManager::getInstance()
{
    // Built on the first call.
    static TBuddyManager Instance;
    return Instance;
}

TBuddyData& TBuddyManager::getBuddy(uint32_t ID)
{
    TBuddyData* Buddy = nullptr;
    if (hasBuddy(ID, &Buddy))
        return *Buddy;
    return NULL_BUDDY;
}

// A linear search; *Buddy is written only on a match.
bool TBuddyManager::hasBuddy(uint32_t ID, TBuddyData** Buddy)
{
    if (ID == NULL_BUDDY.ID)
        return false;
    for (TBuddyData& Entry : Buddies)
    {
        if (Entry.ID == ID)
        {
            if (Buddy != nullptr)
                *Buddy = &Entry;
            return true;
        }
    }
    return false;
}

bool TBuddyManager::hasBuddyNamed(const char* Name) const
{
    if (Name == nullptr)
        return false;
    for (const TBuddyData& Entry : Buddies)
    {
        if (Entry.Name == Name)
            return true;
    }
    return false;
}

// Appends without sorting. The returned reference stays valid through later inserts and sorts,
// since std::list moves no nodes.
TBuddyData& TBuddyManager::addBuddy(uint32_t ID)
{
    for (const TBuddyData& Entry : Buddies)
    {
        if (Entry.ID == ID)
            return NULL_BUDDY;
    }
    Buddies.emplace_back(ID);
    return Buddies.back();
}

void TBuddyManager::setBuddyState(uint32_t ID, int BuddyState)
{
    TBuddyData* Buddy = nullptr;
    if (!hasBuddy(ID, &Buddy))
        return;
    Buddy->setState(BuddyState, true);
    // Announces the log-in on the status line and in the talk output, only for buddies whose own
    // Notify flag is set.
    if (Buddy->hasJustLoggedIn() && Buddy->Notify)
    {
        char Text[100];
        FormatText(Text, sizeof(Text), "%s has logged in.", Buddy->getName());
        SetStatusMessage(Text);
        AddText(nullptr, 0, Text, TALK_STATUS_MESSAGE, 0, 0, false);
    }
    // The state can be a sort key and decides the visible block, so the list is re-sorted.
    sort();
}

void TBuddyManager::setSortMethod(int Method)
{
    // Moves Method to the end. For example, {ICON, NAME, STATE} with NAME becomes {ICON, STATE,
    // NAME}. A method not in the array leaves it unchanged.
    int Reordered[3];
    int Count = 0;
    for (int m : SortMethods)
    {
        if (m != Method)
            Reordered[Count++] = m;
    }
    while (Count < 3)
        Reordered[Count++] = Method;
    memcpy(SortMethods, Reordered, sizeof(SortMethods));
    sort();
}

void TBuddyManager::sort()
{
    if (Buddies.size() < 2)
        return;
    for (int Method : SortMethods)
        SortBy(Buddies, Method);
    // This last state sort makes the online entries a leading block, which the counting and end
    // methods rely on.
    if (HideOffline)
        SortBy(Buddies, BUDDYSORT_STATE);
}

void TBuddyManager::clear()
{
    Buddies.clear();
}

int TBuddyManager::getNumberOfBuddies() const
{
    if (!HideOffline)
        return static_cast<int>(Buddies.size());
    // Counts entries up to the first one that is not online; this is right only while the list is
    // sorted with HideOffline set.
    int Count = 0;
    for (const TBuddyData& Entry : Buddies)
    {
        if (!IsOnline(Entry))
            break;
        ++Count;
    }
    return Count;
}

TBuddyData& TBuddyManager::getBuddyAt(int Index)
{
    // The unsigned cast also turns a negative Index into a large value, so one comparison rejects
    // both ends.
    if (static_cast<unsigned>(Index) >= static_cast<unsigned>(getNumberOfBuddies()))
        return NULL_BUDDY;
    auto Position = Buddies.begin();
    // A walk along the list, linear in Index.
    std::advance(Position, Index);
    return *Position;
}

// The end of the shown entries: the whole list, or the first entry that is not online while
// offline entries are hidden.
TBuddyManager::TBuddyList::iterator TBuddyManager::getVisibleEnd()
{
    if (!HideOffline)
        return Buddies.end();
    auto Position = Buddies.begin();
    while (Position != Buddies.end() && IsOnline(*Position))
        ++Position;
    return Position;
}
