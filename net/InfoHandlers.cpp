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

int AutomapMarkHighlightTime = 0;

namespace
{
struct TOfferedLook
{
    int32_t LookType;
    int32_t AddOns;
    std::array<char, OUTFIT_NAME_LENGTH> Name;
};

// Reads Count offered looks and keeps the first Limit the client can draw.
std::vector<TOfferedLook> ReadOfferedLooks(int Count, bool WithAddOns, size_t Limit)
{
    std::vector<TOfferedLook> Looks;
    for (int i = 0; i < Count; ++i)
    {
        TOfferedLook Look{};
        Look.LookType = GetWord();
        GetString(Look.Name.data(), OUTFIT_NAME_LENGTH);
        if (WithAddOns)
            Look.AddOns = GetByte();
        if (Looks.size() < Limit && IsUsableOutfit(Look.LookType))
            Looks.push_back(Look);
    }
    return Looks;
}

bool IsBuddyState(int State)
{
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

void ReceiveOutfit()
{
    try
    {
        int32_t Current[7];
        Current[0] = GetWord();
        for (int i = 1; i <= 4; ++i)
            Current[i] = GetByte();
        Current[5] = GetByte();
        Current[6] = GetWord();
        std::vector<TOfferedLook> Outfits = ReadOfferedLooks(GetByte(), true, AVAILABLE_OUTFITS);
        std::vector<TOfferedLook> Mounts = ReadOfferedLooks(GetByte(), false, AVAILABLE_MOUNTS);
        // Without an outfit to choose the dialog has nothing to show.
        if (Outfits.empty())
            return;
        if (!IsUsableOutfit(Current[0]))
            Current[0] = Outfits[0].LookType;
        if (Current[6] != 0 && !IsUsableOutfit(Current[6]))
            Current[6] = 0;

        const int N = static_cast<int>(Outfits.size());
        const int M = static_cast<int>(Mounts.size());
        int32_t Record[OUTFIT_RECORD_ELEMENTS] = {};
        std::memcpy(Record, Current, sizeof(Current));
        Record[7] = N;
        Record[8] = M;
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
        PostNetMessage(MESSAGE_SELECT_OUTFIT, reinterpret_cast<intptr_t>(Block.get()),
                       reinterpret_cast<intptr_t>(Names.get()));
        Block.release();
        Names.release();
    }
    CATCH_WRAP();
}

void ReceiveBuddyData()
{
    uint32_t CharacterID = 0;
    try
    {
        CharacterID = GetQuad();
        char Name[30];
        GetString(Name, sizeof(Name));
        char Description[TBuddyData::MAX_DESCRIPTION_LENGTH];
        GetString(Description, sizeof(Description));
        uint32_t Icon = GetQuad();
        bool Notify = GetByte() != 0;
        int State = GetByte();
        // Id 0 is the list's mark for "no VIP".
        if (CharacterID == 0)
            return;

        TBuddyManager& Manager = TBuddyManager::getInstance();
        TBuddyData* Buddy = nullptr;
        if (!Manager.hasBuddy(CharacterID, &Buddy))
            Buddy = &Manager.addBuddy(CharacterID);
        Buddy->Name = Name;
        Buddy->setDescription(Description);
        Buddy->Icon = static_cast<uint8_t>(Icon >= 255 ? 255 : Icon);
        Buddy->Notify = Notify;
        if (IsBuddyState(State))
            Buddy->setState(State, false);
        Manager.sort();
        PostNetMessage(MESSAGE_ADD_BUDDY_NAME, reinterpret_cast<intptr_t>(NewMessageText(Name)), 0);
    }
    CATCH_WRAP1(CharacterID);
}

void ReceiveBuddyStatusChange()
{
    uint32_t CharacterID = 0;
    try
    {
        CharacterID = GetQuad();
        int State = GetByte();
        if (IsBuddyState(State))
            TBuddyManager::getInstance().setBuddyState(CharacterID, State);
    }
    CATCH_WRAP1(CharacterID);
}

void ReceiveTutorialHint()
{
    int TutorialHint = 0;
    try
    {
        TutorialHint = GetByte();
        if (!In(TutorialHint, FIRST_TUTORIAL_HINT, LAST_TUTORIAL_HINT))
            return;
        KnownTutorialHints.at(TutorialHint) = true;
        PostNetMessage(MESSAGE_TUTORIAL_HINT, TutorialHint, 0);
    }
    CATCH_WRAP1(TutorialHint);
}

void ReceiveAutomapFlag()
{
    try
    {
        TCoordinate Field;
        Field.x = GetWord();
        Field.y = GetWord();
        Field.z = GetByte();
        int Type = GetByte();
        char Description[4096];
        GetString(Description, sizeof(Description));
        if (!In(Type, 0, AUTOMAP_MARK_TYPES - 1))
            return;
        // The new mark takes the place of any mark on that field.
        if (!DeleteAutomapMark(Field))
            return;
        if (SetAutomapMark(Field, Type, Description))
            AutomapMarkHighlightTime = GetMillisecondsSinceStart() + 10000;
    }
    CATCH_WRAP();
}

void ReceiveQuestLog()
{
    try
    {
        int Count = GetWord();
        std::vector<TQuestEntry> Quests;
        for (int i = 0; i < Count; ++i)
        {
            TQuestEntry Quest{};
            Quest.ID = GetWord();
            GetString(Quest.Name, sizeof(Quest.Name));
            Quest.Completed = GetByte() != 0;
            Quests.push_back(Quest);
        }
        for (const TQuestEntry& Quest : Quests)
            AddQuestLine(Quest.Name, Quest.ID, Quest.Completed);
        QuestLogRequested = false;
    }
    CATCH_WRAP();
}

void ReceiveQuestLine()
{
    try
    {
        int QuestID = GetWord();
        int Count = GetByte();
        std::vector<TMissionEntry> Missions(static_cast<size_t>(Count));
        for (TMissionEntry& Mission : Missions)
        {
            GetString(Mission.Name, sizeof(Mission.Name));
            GetString(Mission.Description, sizeof(Mission.Description));
        }
        // An answer for a quest the player no longer looks at is dropped.
        if (QuestID == RequestedQuestID)
            for (const TMissionEntry& Mission : Missions)
                AddQuestFlag(Mission.Name, Mission.Description);
        RequestedQuestID = -1;
    }
    CATCH_WRAP();
}

void ReceiveChannelEvent()
{
    int Type = 0;
    try
    {
        int ChannelID = GetWord();
        char Name[30];
        GetString(Name, sizeof(Name));
        Type = GetByte();
        const char* Format = nullptr;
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
        default:
            // 2 and 3 show nothing; the client knows no other event.
            return;
        }
        char Text[4096];
        FormatText(Text, sizeof(Text), Format, Name);
        AddText(nullptr, 0, Text, TALK_CHANNEL_MESSAGE, 0, ChannelID, false);
    }
    CATCH_WRAP1(Type);
}

void ReceiveObjectInfo()
{
    try
    {
        int Count = GetByte();
        for (int i = 0; i < Count; ++i)
        {
            GetWord();
            GetByte();
            char Text[35];
            GetString(Text, sizeof(Text));
        }
    }
    CATCH_WRAP();
}

void ReceivePlayerInventory()
{
    try
    {
        int Count = GetWord();
        for (int i = 0; i < Count; ++i)
        {
            GetWord();
            GetByte();
            GetWord();
        }
    }
    CATCH_WRAP();
}
