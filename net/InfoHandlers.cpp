// The small messages that each feed one piece of the client: the outfit
// dialog, the VIP list, tutorial hints, automap marks, the quest log, channel
// membership, and two information messages the client reads past.
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "net/ClientMessages.h"
#include "net/InternalMessages.h"
#include "net/Network.h"
#include "net/ObjectDescriptions.h"
#include "net/TalkHandlers.h"
#include "state/Buddies.h"
#include "state/Talk.h"
#include "world/Automap.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Milliseconds since start until which a newly set automap mark is highlighted. It stays 0 until
// the first mark and is then set to now plus 10000 by ReceiveAutomapFlag.
int AutomapMarkHighlightTime = 0;

namespace
{
// One outfit or mount as read from the message. AddOns stays 0 for mounts, which carry none.
struct TOfferedLook
{
    int32_t LookType;
    int32_t AddOns;
    std::array<char, OUTFIT_NAME_LENGTH> Name;
};

// Reads Count offered looks and keeps the first Limit the client can draw.
std::vector<TOfferedLook> ReadOfferedLooks(TByteBufferReader& Reader, int Count, bool WithAddOns,
                                           size_t Limit)
{
    // All Count entries are read even past Limit, so the reader always ends after the list. Looks
    // the client cannot draw are reported and dropped, and Limit cuts only the drawable ones.
    std::vector<TOfferedLook> Looks;
    for (int i = 0; i < Count; ++i)
    {
        TOfferedLook Look{};
        Look.LookType = GetWord(Reader);
        GetString(Reader, Look.Name.data(), OUTFIT_NAME_LENGTH);
        if (WithAddOns)
            Look.AddOns = GetByte(Reader);
        if (!IsUsableOutfit(Look.LookType))
            ReportUnusableOutfit(Look.LookType);
        else if (Looks.size() < Limit)
            Looks.push_back(Look);
    }
    return Looks;
}

bool IsBuddyState(int State)
{
    // Buddy states outside this range are ignored by both buddy handlers, without a report.
    return In(State, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING);
}

struct TQuestEntry
{
    int ID;
    char Name[50];
    bool Completed;
};

struct TMissionEntry
{
    char Name[50];
    char Description[200];
};
} // namespace

void ReceiveOutfit(TByteBufferReader& Reader)
{
    try
    {
        // Current holds the worn look: [0] a look type read as a word, [1] to [5] five bytes, and
        // [6] a second look type read as a word, where 0 means none.
        int32_t Current[7];
        Current[0] = GetWord(Reader);
        for (int i = 1; i <= 4; ++i)
            Current[i] = GetByte(Reader);
        Current[5] = GetByte(Reader);
        Current[6] = GetWord(Reader);
        int AvailableOutfits = GetByte(Reader);
        std::vector<TOfferedLook> Outfits =
            ReadOfferedLooks(Reader, AvailableOutfits, true, AVAILABLE_OUTFITS);
        // The report comes after the read, so an over-long list is still consumed and then used
        // cut to AVAILABLE_OUTFITS entries.
        if (AvailableOutfits > AVAILABLE_OUTFITS)
            ReportServerValue("assertion failed: In(AvailableOutfits,1,AVAILABLE_OUTFITS)",
                              "AvailableOutfits", AvailableOutfits);
        int AvailableMounts = GetByte(Reader);
        std::vector<TOfferedLook> Mounts = ReadOfferedLooks(Reader, AvailableMounts, false, AVAILABLE_MOUNTS);
        if (AvailableMounts > AVAILABLE_MOUNTS)
            ReportServerValue("assertion failed: In(AvailableMounts,0,AVAILABLE_MOUNTS)", "AvailableMounts",
                              AvailableMounts);
        // Without an outfit to choose the dialog has nothing to show, and the
        // request is answered: the player may ask again.
        if (Outfits.empty())
        {
            // Zero is reported even when entries were sent, because every one of them was
            // unusable. Clearing OutfitRequestPending lets the player ask again.
            ReportServerValue("assertion failed: In(AvailableOutfits,1,AVAILABLE_OUTFITS)",
                              "AvailableOutfits", 0);
            OutfitRequestPending = false;
            return;
        }
        if (!IsUsableOutfit(Current[0]))
        {
            ReportUnusableOutfit(Current[0]);
            // An unusable current look falls back to the first offered outfit, which exists
            // because the list was checked for being empty above.
            Current[0] = Outfits[0].LookType;
        }
        if (Current[6] != 0 && !IsUsableOutfit(Current[6]))
        {
            ReportUnusableOutfit(Current[6]);
            Current[6] = 0;
        }

        const int N = static_cast<int>(Outfits.size());
        const int M = static_cast<int>(Mounts.size());
        // Record layout: Current fills [0..6], N goes in [7] and M in [8], then come pairs of type
        // and add-ons for the outfits from [9], then one type per mount. For example, N=2 and M=1
        // put the outfits at [9..12] and the mount at [13].
        int32_t Record[OUTFIT_RECORD_ELEMENTS] = {};
        std::memcpy(Record, Current, sizeof(Current));
        Record[7] = N;
        Record[8] = M;
        // Names holds the outfit names in slots 0..N-1 and the mount names after them. It is
        // zeroed so that unused slots are empty strings.
        std::unique_ptr<char[]> Names(new char[OUTFIT_NAME_SLOTS * OUTFIT_NAME_LENGTH]);
        std::memset(Names.get(), 0, OUTFIT_NAME_SLOTS * OUTFIT_NAME_LENGTH);
        for (int i = 0; i < N; ++i)
        {
            Record[9 + 2 * i] = Outfits[i].LookType;
            Record[10 + 2 * i] = Outfits[i].AddOns;
            std::memcpy(Names.get() + OUTFIT_NAME_LENGTH * i, Outfits[i].Name.data(), OUTFIT_NAME_LENGTH);
        }
        for (int j = 0; j < M; ++j)
        {
            Record[9 + 2 * N + j] = Mounts[j].LookType;
            std::memcpy(Names.get() + OUTFIT_NAME_LENGTH * (N + j), Mounts[j].Name.data(),
                        OUTFIT_NAME_LENGTH);
        }
        // The queue frees plain blocks as char arrays.
        std::unique_ptr<char[]> Block(new char[sizeof(Record)]);
        std::memcpy(Block.get(), Record, sizeof(Record));
        // The release calls come after the post, so a post that throws still frees both blocks
        // through the unique_ptrs. Once posted, the message owns both blocks.
        PostNetMessage(MESSAGE_SELECT_OUTFIT, reinterpret_cast<intptr_t>(Block.get()),
                       reinterpret_cast<intptr_t>(Names.get()));
        Block.release();
        Names.release();
    }
    CATCH_WRAP();
}

void ReceiveBuddyData(TByteBufferReader& Reader)
{
    uint32_t CharacterID = 0;
    try
    {
        // CharacterID lives outside the try so that the catch can report it.
        CharacterID = GetQuad(Reader);
        char Name[30];
        GetString(Reader, Name, sizeof(Name));
        char Description[TBuddyData::MAX_DESCRIPTION_LENGTH];
        GetString(Reader, Description, sizeof(Description));
        uint32_t Icon = GetQuad(Reader);
        bool Notify = GetByte(Reader) != 0;
        int State = GetByte(Reader);
        // Id 0 is the list's mark for "no VIP".
        if (CharacterID == 0)
            return;

        TBuddyManager& Manager = TBuddyManager::getInstance();
        TBuddyData* Buddy = nullptr;
        // An existing entry is updated in place, otherwise a new one is added. Then the list is
        // re-sorted and the name is posted for the VIP window.
        if (!Manager.hasBuddy(CharacterID, &Buddy))
            Buddy = &Manager.addBuddy(CharacterID);
        Buddy->Name = Name;
        Buddy->setDescription(Description);
        // Icon is clamped before the narrowing cast, so 300 becomes 255 rather than wrapping to
        // 44.
        Buddy->Icon = static_cast<uint8_t>(Icon >= 255 ? 255 : Icon);
        Buddy->Notify = Notify;
        if (IsBuddyState(State))
            Buddy->setState(State, false);
        Manager.sort();
        PostNetMessage(MESSAGE_ADD_BUDDY_NAME, reinterpret_cast<intptr_t>(NewMessageText(Name)), 0);
    }
    CATCH_WRAP1(CharacterID);
}

void ReceiveBuddyStatusChange(TByteBufferReader& Reader)
{
    uint32_t CharacterID = 0;
    try
    {
        CharacterID = GetQuad(Reader);
        int State = GetByte(Reader);
        if (IsBuddyState(State))
            TBuddyManager::getInstance().setBuddyState(CharacterID, State);
    }
    CATCH_WRAP1(CharacterID);
}

void ReceiveTutorialHint(TByteBufferReader& Reader)
{
    int TutorialHint = 0;
    try
    {
        TutorialHint = GetByte(Reader);
        // Unknown hints are reported and dropped. The index is also bounds-checked by at(), which
        // throws into the catch.
        if (!In(TutorialHint, FIRST_TUTORIAL_HINT, LAST_TUTORIAL_HINT))
        {
            ReportServerValue("tutorial hint the client does not know", "TutorialHint", TutorialHint);
            return;
        }
        KnownTutorialHints.at(TutorialHint) = true;
        PostNetMessage(MESSAGE_TUTORIAL_HINT, TutorialHint, 0);
    }
    CATCH_WRAP1(TutorialHint);
}

void ReceiveAutomapFlag(TByteBufferReader& Reader)
{
    try
    {
        TCoordinate Field;
        Field.x = GetWord(Reader);
        Field.y = GetWord(Reader);
        Field.z = GetByte(Reader);
        int Type = GetByte(Reader);
        // The description is read before the type check, so the whole message is consumed either
        // way.
        char Description[4096];
        GetString(Reader, Description, sizeof(Description));
        if (!In(Type, 0, AUTOMAP_MARK_TYPES - 1))
        {
            ReportServerValue("automap mark type the client does not know", "Type", Type);
            return;
        }
        // The new mark takes the place of any mark on that field.
        if (!DeleteAutomapMark(Field))
            return;
        // The highlight is set only when SetAutomapMark succeeds, and it lasts 10000 ms.
        if (SetAutomapMark(Field, Type, Description))
            AutomapMarkHighlightTime = GetMillisecondsSinceStart() + 10000;
    }
    CATCH_WRAP();
}

void ReceiveQuestLog(TByteBufferReader& Reader)
{
    try
    {
        // All entries are read into Quests before any line is added, so a message that breaks off
        // adds nothing and leaves QuestLogRequested set.
        int Count = GetWord(Reader);
        std::vector<TQuestEntry> Quests;
        for (int i = 0; i < Count; ++i)
        {
            TQuestEntry Quest{};
            Quest.ID = GetWord(Reader);
            GetString(Reader, Quest.Name, sizeof(Quest.Name));
            Quest.Completed = GetByte(Reader) != 0;
            Quests.push_back(Quest);
        }
        for (const TQuestEntry& Quest : Quests)
            AddQuestLine(Quest.Name, Quest.ID, Quest.Completed);
        QuestLogRequested = false;
    }
    CATCH_WRAP();
}

void ReceiveQuestLine(TByteBufferReader& Reader)
{
    try
    {
        int QuestID = GetWord(Reader);
        int Count = GetByte(Reader);
        // Count is a byte, so at most 255 missions are allocated. Like the quest log, every entry
        // is read before any is shown.
        std::vector<TMissionEntry> Missions(static_cast<size_t>(Count));
        for (TMissionEntry& Mission : Missions)
        {
            GetString(Reader, Mission.Name, sizeof(Mission.Name));
            GetString(Reader, Mission.Description, sizeof(Mission.Description));
        }
        // An answer for a quest the player no longer looks at is dropped.
        if (QuestID == RequestedQuestID)
            for (const TMissionEntry& Mission : Missions)
                AddQuestFlag(Mission.Name, Mission.Description);
        // The request is ended whether or not the answer matched, so a late answer for another
        // quest also clears it.
        RequestedQuestID = -1;
    }
    CATCH_WRAP();
}

void ReceiveChannelEvent(TByteBufferReader& Reader)
{
    int Type = 0;
    try
    {
        int ChannelID = GetWord(Reader);
        char Name[30];
        GetString(Reader, Name, sizeof(Name));
        Type = GetByte(Reader);
        const char* Format = nullptr;
        // Types 0, 1 and 4 become a line in channel ChannelID with no speaker. Types 2 and 3 are
        // consumed silently, and any other type is reported.
        switch (Type)
        {
        case 0:
            Format = "%s has entered the channel.";
            break;
        case 1:
            Format = "%s has left the channel.";
            break;
        case 4:
            Format = "%s is in a pending state.";
            break;
        case 2:
        case 3:
            // Invitations and exclusions show nothing here.
            return;
        default:
            ReportServerValue("unknown channel event type", "Type", Type);
            return;
        }
        char Text[4096];
        FormatText(Text, sizeof(Text), Format, Name);
        AddText(nullptr, 0, Text, TALK_CHANNEL_MESSAGE, 0, ChannelID, false);
    }
    CATCH_WRAP1(Type);
}

void ReceiveObjectInfo(TByteBufferReader& Reader)
{
    try
    {
        // The entries are read only to move the reader past them: each is a word, a byte and a
        // string read into 35 bytes.
        int Count = GetByte(Reader);
        for (int i = 0; i < Count; ++i)
        {
            GetWord(Reader);
            GetByte(Reader);
            char Text[35];
            GetString(Reader, Text, sizeof(Text));
        }
    }
    CATCH_WRAP();
}

void ReceivePlayerInventory(TByteBufferReader& Reader)
{
    try
    {
        // Count is a word here, unlike the byte in ReceiveObjectInfo. Each entry of a word, a byte
        // and a word is skipped.
        int Count = GetWord(Reader);
        for (int i = 0; i < Count; ++i)
        {
            GetWord(Reader);
            GetByte(Reader);
            GetWord(Reader);
        }
    }
    CATCH_WRAP();
}
