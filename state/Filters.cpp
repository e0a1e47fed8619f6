/*
 * Keeps three global filter lists (ignore, white and allowed-buddy) and decides from them whether
 * a speaker's line is hidden. The add, remove and clear helpers delete an entry and null its slot,
 * so each list keeps its slot range from min to max with null holes where entries were removed.
 * FindFilter locates an entry by name and talk mode and returns -1 when none matches. IsIgnored
 * reads all three lists together with the three activity flags, and the text functions hand out
 * new[] buffers of names that the caller frees.
 */
#include "state/Filters.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "state/TextBuffer.h"

#include <cstring>

TConsoleFilterList IgnoreList(0, 9, 10, nullptr);
TConsoleFilterList WhiteList(0, 9, 10, nullptr);
TConsoleFilterList AllowedBuddyList(0, 9, 10, nullptr);

// Both lists start out in force; the buddy list can get past the ignore list only once
// AllowBuddies is set.
bool IgnoreListActive = true;
bool WhiteListActive = true;
bool AllowBuddies = false;

namespace
{
// Replaces the entry that matches (Name, Mode), so a name is held once.
void AddToList(TConsoleFilterList& List, const char* Name, TalkMode Mode, bool Permanent)
{
    // An existing entry for the same name and mode is deleted first, so adding a name twice leaves
    // one entry and the newer Permanent value wins.
    int Filter = FindFilter(List, Name, Mode, -1);
    if (Filter != -1)
    {
        // The slot is nulled after the delete because every loop over the list skips null slots
        // and ClearList deletes every slot, so a stale pointer would be deleted twice.
        delete List.at(Filter);
        List.at(Filter) = nullptr;
    }
    AddFilter(List, nullptr, Name, Mode, -1, Permanent);
}

void RemoveFromList(TConsoleFilterList& List, const char* Name, TalkMode Mode)
{
    // Removing a name that is not on the list does nothing.
    int Filter = FindFilter(List, Name, Mode, -1);
    if (Filter != -1)
    {
        delete List.at(Filter);
        List.at(Filter) = nullptr;
    }
}

void ClearList(TConsoleFilterList& List)
{
    // Every slot from min to max is deleted and nulled; deleting a slot that is already null does
    // nothing.
    for (int i = List.min; i <= List.max; ++i)
    {
        delete List.at(i);
        List.at(i) = nullptr;
    }
}

bool IsPermanent(TConsoleFilterList& List, const char* Name)
{
    // The lookup uses TALK_NONE, the mode under which AddToWhiteList and IgnorePlayer store names.
    int Filter = FindFilter(List, Name, TALK_NONE, -1);
    return Filter != -1 && List.at(Filter)->Permanent;
}

char* GetListText(TConsoleFilterList& List)
{
    // The first pass sizes the buffer as each name plus its line feed, plus one byte for the
    // terminator: "Ann" and "Bo" give 4 + 3 = 7, a buffer of 8 and the text "Ann\nBo\n".
    size_t Sum = 0;
    bool Any = false;
    for (int i = List.min; i <= List.max; ++i)
    {
        const TConsoleFilter* Entry = List.at(i);
        if (Entry != nullptr)
        {
            Sum += strlen(Entry->Name) + 1;
            Any = true;
        }
    }
    // A list without entries yields null, not an empty string.
    if (!Any)
        return nullptr;
    char* Text = new char[Sum + 1];
    char* End = Text;
    for (int i = List.min; i <= List.max; ++i)
    {
        const TConsoleFilter* Entry = List.at(i);
        // Entries with an empty name are skipped here although the first pass counted them, so the
        // buffer can be longer than the text; the terminator goes at End either way.
        if (Entry != nullptr && Entry->Name[0] != 0)
        {
            size_t Length = strlen(Entry->Name);
            memcpy(End, Entry->Name, Length);
            End[Length] = '\n';
            End += Length + 1;
        }
    }
    *End = 0;
    return Text;
}
} // namespace

bool IsIgnored(const char* Speaker, TalkMode Mode)
{
    int Channel = -1;
    try
    {
        // Lines from NPCs are never hidden, whatever the lists hold.
        if (Mode == TALK_FROM_NPC)
            return false;
        // The white list is read before the ignore list, so a speaker on it is heard even when
        // also ignored; the buddy list is read only when both WhiteListActive and AllowBuddies are
        // set.
        if (WhiteListActive)
        {
            if (AllowBuddies && FindFilter(AllowedBuddyList, Speaker, Mode, Channel) != -1)
                return false;
            if (FindFilter(WhiteList, Speaker, Mode, Channel) != -1)
                return false;
        }
        // With IgnoreListActive false nobody is hidden, even if the list has entries.
        if (IgnoreListActive && FindFilter(IgnoreList, Speaker, Mode, Channel) != -1)
            return true;
        return false;
    }
    CATCH_WRAP2(Channel, Mode);
}

void AddToWhiteList(const char* Name, bool Permanent)
{
    try
    {
        AddToList(WhiteList, Name, TALK_NONE, Permanent);
    }
    CATCH_WRAP();
}

bool IsPermanentlyAllowed(const char* Name)
{
    try
    {
        return IsPermanent(WhiteList, Name);
    }
    CATCH_WRAP();
}

void ClearWhiteList()
{
    ClearList(WhiteList);
}

char* GetWhiteListText()
{
    return GetListText(WhiteList);
}

void AddAllowedBuddy(const char* Name)
{
    try
    {
        AddToList(AllowedBuddyList, Name, TALK_NONE, false);
    }
    CATCH_WRAP();
}

void RemoveAllowedBuddy(const char* Name)
{
    try
    {
        RemoveFromList(AllowedBuddyList, Name, TALK_NONE);
    }
    CATCH_WRAP();
}

void ClearAllowedBuddyList()
{
    ClearList(AllowedBuddyList);
}

void AddToIgnoreList(const char* Name, TalkMode Mode, bool Permanent)
{
    int Channel = -1;
    try
    {
        AddToList(IgnoreList, Name, Mode, Permanent);
    }
    CATCH_WRAP2(Channel, Mode);
}

void RemoveFromIgnoreList(const char* Name, TalkMode Mode)
{
    int Channel = -1;
    try
    {
        RemoveFromList(IgnoreList, Name, Mode);
    }
    CATCH_WRAP2(Channel, Mode);
}

void IgnorePlayer(const char* Name, bool Permanent)
{
    AddToIgnoreList(Name, TALK_NONE, Permanent);
}
void UnignorePlayer(const char* Name)
{
    RemoveFromIgnoreList(Name, TALK_NONE);
}
// A talk-mode filter is stored with a null name, so it matches by mode alone.
void IgnoreTalkMode(TalkMode Mode)
{
    AddToIgnoreList(nullptr, Mode, false);
}
void UnignoreTalkMode(TalkMode Mode)
{
    RemoveFromIgnoreList(nullptr, Mode);
}

bool IsTalkModeIgnored(TalkMode Mode)
{
    int Channel = -1;
    try
    {
        // Looks only for the name-less entry of Mode and does not check IgnoreListActive.
        return FindFilter(IgnoreList, nullptr, Mode, Channel) != -1;
    }
    CATCH_WRAP2(Channel, Mode);
}

bool IsPermanentlyIgnored(const char* Name)
{
    try
    {
        return IsPermanent(IgnoreList, Name);
    }
    CATCH_WRAP();
}

void ClearIgnoreList()
{
    ClearList(IgnoreList);
}

char* GetIgnoreListText()
{
    return GetListText(IgnoreList);
}

void ReportPermanentIgnores()
{
    int Counter = 0;
    try
    {
        // Only named, permanent entries are counted; whatever the count, one message is written.
        for (int i = IgnoreList.min; i <= IgnoreList.max; ++i)
        {
            const TConsoleFilter* Entry = IgnoreList.at(i);
            if (Entry != nullptr && Entry->Name[0] != 0 && Entry->Permanent)
                Counter += 1;
        }
        if (Counter > 0)
        {
            ASSERT(GetServerMessagesTextBuffer()!=NULL);
            AppendTextLine("You are permanently ignoring players.", 0, GetServerMessagesTextBuffer(), 0,
                           TALK_SYSTEM_MESSAGE, nullptr);
            // Set so the console repaints and shows the new line.
            ConsoleRedrawFlag = true;
        }
    }
    CATCH_WRAP1(Counter);
}
