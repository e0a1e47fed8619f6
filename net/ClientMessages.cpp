// Client messages of world entry, walking, combat, objects, containers, trade
// and looking, and the cutting of texts to the size of one packet.
#include "net/ClientMessages.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "net/ClientMessageParts.h"
#include "net/Communication.h"
#include "net/Network.h"
#include "state/Bubbles.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <algorithm>
#include <cstring>

// Incremented by SendTarget just before each attack or follow message is built, so the first such
// message carries 1. As a uint32_t it wraps to 0 after 4294967295.
uint32_t AttackSequenceNumber = 0;
bool OutfitRequestPending = false;
bool QuestLogRequested = false;
int RequestedQuestID = -1;

// Leaves AttackSequenceNumber untouched, so the count keeps growing across connections.
void ResetClientRequests()
{
    OutfitRequestPending = false;
    QuestLogRequested = false;
    RequestedQuestID = -1;
}

// Measures every text with strlen and keeps the lengths when all texts fit together. Otherwise it
// finds a common limit and cuts only the texts longer than it. Example: two texts of 10 and 3000
// characters with OtherBytes 1 give Room 2033 and a limit of 2023, so the result is 10 and 2023
// characters.
std::vector<std::string> FitTexts(std::initializer_list<const char*> Texts, int OtherBytes)
{
    std::vector<size_t> Lengths;
    size_t Total = 0;
    for (const char* Text : Texts)
    {
        Lengths.push_back(std::strlen(Text));
        Total += Lengths.back();
    }
    // Each text costs two more bytes for its length field besides its characters.
    long Room = MAX_CLIENT_MESSAGE_SIZE - OtherBytes - 2 * static_cast<long>(Texts.size());
    // When OtherBytes alone exceeds the message size, Room 0 makes the search end at limit 0, so
    // every text is sent empty.
    if (Room < 0)
        Room = 0;
    // When the texts fit, Lengths stays as measured and every text is copied whole.
    if (Total > static_cast<size_t>(Room))
    {
        // The largest common limit under which all texts fit; what is left
        // goes to the texts that were cut, one character each.
        auto Sum = [&Lengths](size_t Limit)
        {
            size_t s = 0;
            for (size_t Length : Lengths)
                s += std::min(Length, Limit);
            return s;
        };
        // Texts cannot be empty here, since Total > Room >= 0. Low = 0 always fits because Sum(0)
        // is 0. High = the longest length never fits because Sum(High) is Total.
        size_t Low = 0, High = *std::max_element(Lengths.begin(), Lengths.end());
        while (Low < High)
        {
            // The upper middle makes Low = Middle advance even when High is Low + 1; the lower
            // middle would repeat forever there.
            size_t Middle = (Low + High + 1) / 2;
            if (Sum(Middle) <= static_cast<size_t>(Room))
                Low = Middle;
            else
                High = Middle - 1;
        }
        // Sum(Low + 1) exceeds Room, and it is larger than Sum(Low) by the number of texts longer
        // than Low. So Left is smaller than that number and is used up with one extra character
        // per cut text. Example: two texts of 1500 with Room 2033 give limit 1016 and Left 1, so
        // the results are 1017 and 1016.
        size_t Left = static_cast<size_t>(Room) - Sum(Low);
        for (size_t& Length : Lengths)
        {
            // Extra characters go to the cut texts in list order; texts at or under the limit keep
            // their length.
            if (Length > Low)
            {
                Length = Low;
                if (Left > 0)
                {
                    ++Length;
                    --Left;
                }
            }
        }
    }
    // Each result is the first Lengths[i] bytes of its text, in the order the texts were given.
    std::vector<std::string> Result;
    size_t i = 0;
    for (const char* Text : Texts)
        Result.emplace_back(Text, Lengths[i++]);
    return Result;
}

namespace
{
using ClientMessageParts::AddPosition;
using ClientMessageParts::SendBare;

// A position with the object on it.
void AddObjectPlace(int X, int Y, int Z, int ObjectType, int StackPosition)
{
    AddPosition(X, Y, Z);
    AddWord(static_cast<uint16_t>(ObjectType));
    AddByte(static_cast<uint8_t>(StackPosition));
}

// x = 0xFFFF names an inventory or container slot, not a map field.
bool IsMapPlace(int X)
{
    return X != 0xFFFF;
}

// Attack and follow share the sequence number.
void SendTarget(int Type, uint32_t CreatureID)
{
    // Only a nonzero target stops auto walk; ID 0 still goes out with a fresh sequence number, as
    // CancelChaseAndFollow does through SendFollow(0).
    if (CreatureID != 0)
        ResetAutoWalk();
    ++AttackSequenceNumber;
    BeginCommand(Type);
    AddQuad(CreatureID);
    AddQuad(AttackSequenceNumber);
    SendCommand(true);
}

// One step of the queue as its own message: directions 1..8 counter-clockwise from east.
int SingleStepMessage(int Direction)
{
    // Any direction outside 1..8 ends in ThrowAssertion, so no message is begun for it.
    switch (Direction)
    {
    case 1:
        return CGOEAST;
    case 2:
        return CGONORTHEAST;
    case 3:
        return CGONORTH;
    case 4:
        return CGONORTHWEST;
    case 5:
        return CGOWEST;
    case 6:
        return CGOSOUTHWEST;
    case 7:
        return CGOSOUTH;
    case 8:
        return CGOSOUTHEAST;
    default:
        ThrowAssertion(__FILE__, __LINE__, "In(Direction,1,8)", "Direction", Direction);
    }
}
} // namespace

// ---------------------------------------------------------------- world entry, turning

void SendQuitGame()
{
    try
    {
        // Set before sending, so the flag holds even when SendBare throws.
        QuitGameSent = true;
        SendBare(CQUITGAME);
    }
    CATCH_WRAP();
}

void SendCancel()
{
    try
    {
        SendBare(CCANCEL);
    }
    CATCH_WRAP();
}

void SendTurnNorth()
{
    try
    {
        SendBare(CTURNNORTH);
    }
    CATCH_WRAP();
}

void SendTurnEast()
{
    try
    {
        SendBare(CTURNEAST);
    }
    CATCH_WRAP();
}

void SendTurnSouth()
{
    try
    {
        SendBare(CTURNSOUTH);
    }
    CATCH_WRAP();
}

void SendTurnWest()
{
    try
    {
        SendBare(CTURNWEST);
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- walking

void CancelChaseAndFollow()
{
    try
    {
        // A walk of the player's own ends chasing, which the server would
        // otherwise answer with steps towards the target.
        if (AutoChaseOff && AttackedCreatureID != 0 && ChaseMode != 0)
        {
            ChaseMode = 0;
            SendSetTactics();
        }
        // Clears both the followed and the attacked creature locally before telling the server.
        // The SendFollow(0) that follows bumps AttackSequenceNumber but does not reset auto walk.
        if (FollowedCreatureID != 0)
        {
            FollowedCreatureID = 0;
            AttackedCreatureID = 0;
            SendFollow(0);
        }
    }
    CATCH_WRAP();
}

void SendGoPath()
{
    // Declared outside the try so that CATCH_WRAP1 can report the step count when sending fails.
    int Steps = 0;
    try
    {
        CancelChaseAndFollow();
        // Read after CancelChaseAndFollow, and ASSERT1 demands at least one step.
        Steps = PlayerStepCount;
        ASSERT1(Steps>0, Steps);
        // A path of one step goes out as the matching single-direction message; for example,
        // direction 3 sends CGONORTH alone instead of CGOPATH with a count of 1.
        if (Steps == 1)
        {
            BeginCommand(SingleStepMessage(GetPlayerStep(0)));
        }
        else
        {
            BeginCommand(CGOPATH);
            // The step count as one byte, then one direction byte per step in queue order.
            AddByte(static_cast<uint8_t>(Steps));
            for (int Index = 0; Index < Steps; ++Index)
                AddByte(static_cast<uint8_t>(GetPlayerStep(Index)));
        }
        SendCommand(true);
    }
    CATCH_WRAP1(Steps);
}

void SendStop()
{
    try
    {
        // Chasing and following end before the stop message, as they do for a walk.
        CancelChaseAndFollow();
        SendBare(CSTOP);
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- combat

void SendAttack(uint32_t CreatureID)
{
    try
    {
        SendTarget(CATTACK, CreatureID);
    }
    CATCH_WRAP1(CreatureID);
}

void SendFollow(uint32_t CreatureID)
{
    try
    {
        SendTarget(CFOLLOW, CreatureID);
    }
    CATCH_WRAP1(CreatureID);
}

void SendJoinAggression(uint32_t CreatureID)
{
    try
    {
        // Unlike attack and follow, this carries no sequence number and leaves auto walk alone.
        ClientMessageParts::SendQuad(CJOINAGGRESSION, CreatureID);
    }
    CATCH_WRAP1(CreatureID);
}

// ---------------------------------------------------------------- objects

void SendMoveObject(int FromX, int FromY, int FromZ, int ObjectType, int StackPosition, int ToX, int ToY,
                    int ToZ, int Count)
{
    try
    {
        // An unmovable type is refused locally with a status message, and nothing is sent.
        if (GetTypeFlag(ObjectType, UNMOVABLE))
        {
            SetStatusMessage("You cannot move this object.");
            return;
        }
        // Only a move from a map field stops auto walk; moving from an inventory or container slot
        // (x 0xFFFF) lets the walk go on.
        if (IsMapPlace(FromX))
            ResetAutoWalk();
        BeginCommand(CMOVEOBJECT);
        AddObjectPlace(FromX, FromY, FromZ, ObjectType, StackPosition);
        AddPosition(ToX, ToY, ToZ);
        // The count goes out as a single byte.
        AddByte(static_cast<uint8_t>(Count));
        SendCommand(true);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "ObjectType", ObjectType, "Position", StackPosition);
    }
}

void SendTradeObject(int X, int Y, int Z, int ObjectType, int StackPosition, uint32_t CreatureID)
{
    try
    {
        // Trading stops auto walk wherever the object lies, unlike move and use, which check the
        // place.
        ResetAutoWalk();
        BeginCommand(CTRADEOBJECT);
        AddObjectPlace(X, Y, Z, ObjectType, StackPosition);
        AddQuad(CreatureID);
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType, CreatureID);
}

void SendUseObject(int X, int Y, int Z, int ObjectType, int StackPosition, int ContainerID)
{
    try
    {
        if (IsMapPlace(X))
            ResetAutoWalk();
        BeginCommand(CUSEOBJECT);
        AddObjectPlace(X, Y, Z, ObjectType, StackPosition);
        // The container ID goes out as a single byte after the object place.
        AddByte(static_cast<uint8_t>(ContainerID));
        SendCommand(true);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "ObjectType", ObjectType, "Position", StackPosition);
    }
}

void SendUseTwoObjects(int X1, int Y1, int Z1, int ObjectType1, int StackPosition1, int X2, int Y2, int Z2,
                       int ObjectType2, int StackPosition2)
{
    try
    {
        // Auto walk stops when either object lies on a map field.
        if (IsMapPlace(X1) || IsMapPlace(X2))
            ResetAutoWalk();
        BeginCommand(CUSETWOOBJECTS);
        AddObjectPlace(X1, Y1, Z1, ObjectType1, StackPosition1);
        AddObjectPlace(X2, Y2, Z2, ObjectType2, StackPosition2);
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType1, ObjectType2);
}

void SendUseOnCreature(int X, int Y, int Z, int ObjectType, int StackPosition, uint32_t CreatureID)
{
    try
    {
        // Like trade, use on a creature stops auto walk regardless of where the object is.
        ResetAutoWalk();
        BeginCommand(CUSEONCREATURE);
        AddObjectPlace(X, Y, Z, ObjectType, StackPosition);
        AddQuad(CreatureID);
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType, CreatureID);
}

void SendTurnObject(int X, int Y, int Z, int ObjectType, int StackPosition)
{
    try
    {
        // Turning, like looking, leaves auto walk running even for an object on the map.
        BeginCommand(CTURNOBJECT);
        AddObjectPlace(X, Y, Z, ObjectType, StackPosition);
        SendCommand(true);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "ObjectType", ObjectType, "Position", StackPosition);
    }
}

void SendLookAtPoint(int X, int Y, int Z, int ObjectType, int StackPosition)
{
    try
    {
        BeginCommand(CLOOKATPOINT);
        AddObjectPlace(X, Y, Z, ObjectType, StackPosition);
        SendCommand(true);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "ObjectType", ObjectType, "Position", StackPosition);
    }
}

void SendLookAtCreature(uint32_t CreatureID)
{
    try
    {
        ClientMessageParts::SendQuad(CLOOKATCREATURE, CreatureID);
    }
    CATCH_WRAP1(CreatureID);
}

void SendBrowseField(int X, int Y, int Z)
{
    try
    {
        // Only the position is sent, with no object type or stack position.
        BeginCommand(CBROWSEFIELD);
        AddPosition(X, Y, Z);
        SendCommand(true);
    }
    CATCH_WRAP2(X, Y);
}

// ---------------------------------------------------------------- NPC trade

void SendLookAtWare(int ObjectType, int Data)
{
    try
    {
        BeginCommand(CLOOKATWARE);
        AddWord(static_cast<uint16_t>(ObjectType));
        AddByte(static_cast<uint8_t>(Data));
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType, Data);
}

void SendBuyWare(int ObjectType, int Data, int Amount, bool BuyWithBackpacks, bool IgnoreCapacity)
{
    try
    {
        BeginCommand(CBUYWARE);
        AddWord(static_cast<uint16_t>(ObjectType));
        AddByte(static_cast<uint8_t>(Data));
        // The amount is one byte; the two flags follow in the reverse of their parameter order.
        AddByte(static_cast<uint8_t>(Amount));
        // The server expects the capacity flag first.
        AddByte(IgnoreCapacity ? 1 : 0);
        AddByte(BuyWithBackpacks ? 1 : 0);
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType, Amount);
}

void SendSellWare(int ObjectType, int Data, int Amount, bool SellEquipped)
{
    try
    {
        // The final flag byte is inverted: SellEquipped true sends 0, false sends 1.
        BeginCommand(CSELLWARE);
        AddWord(static_cast<uint16_t>(ObjectType));
        AddByte(static_cast<uint8_t>(Data));
        AddByte(static_cast<uint8_t>(Amount));
        // The server asks whether equipped objects are to be spared.
        AddByte(SellEquipped ? 0 : 1);
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType, Amount);
}

void SendCloseNPCTrade()
{
    try
    {
        SendBare(CCLOSENPCTRADE);
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- player trade

void SendLookAtTrade(int Side, int Position)
{
    try
    {
        BeginCommand(CLOOKATTRADE);
        // Side and position each go out as one byte.
        AddByte(static_cast<uint8_t>(Side));
        AddByte(static_cast<uint8_t>(Position));
        SendCommand(true);
    }
    CATCH_WRAP2(Side, Position);
}

void SendAcceptTrade()
{
    try
    {
        SendBare(CACCEPTTRADE);
    }
    CATCH_WRAP();
}

void SendCloseTrade()
{
    try
    {
        SendBare(CCLOSETRADE);
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- containers and editors

void SendCloseContainer(int Container)
{
    try
    {
        BeginCommand(CCLOSECONTAINER);
        AddByte(static_cast<uint8_t>(Container));
        SendCommand(true);
    }
    CATCH_WRAP1(Container);
}

void SendUpContainer(int Container)
{
    try
    {
        BeginCommand(CUPCONTAINER);
        AddByte(static_cast<uint8_t>(Container));
        SendCommand(true);
    }
    CATCH_WRAP1(Container);
}

void SendSeekInContainer(int ContainerID, int Index)
{
    try
    {
        // The container ID is a byte and the index a u16, so the index may exceed 255.
        BeginCommand(CSEEKINCONTAINER);
        AddByte(static_cast<uint8_t>(ContainerID));
        AddWord(static_cast<uint16_t>(Index));
        SendCommand(true);
    }
    CATCH_WRAP2(ContainerID, Index);
}

void SendEditText(uint32_t ObjectNumber, const char* Text)
{
    try
    {
        ASSERT(Text!=NULL);
        // Five other bytes: the type byte and the u32 object number. With one text, Room is 2038 -
        // 5 - 2 = 2031, so a 3000-character text is cut to 2031.
        std::vector<std::string> Fitted = FitTexts({Text}, 1 + 4);
        BeginCommand(CEDITTEXT);
        AddQuad(ObjectNumber);
        AddString(Fitted[0].c_str());
        SendCommand(true);
    }
    CATCH_WRAP1(ObjectNumber);
}

void SendEditList(int Type, uint32_t Identifier, const char* Text)
{
    try
    {
        ASSERT(Text!=NULL);
        // Six other bytes: the type byte, the list type byte and the u32 identifier, which leaves
        // at most 2030 characters for the text.
        std::vector<std::string> Fitted = FitTexts({Text}, 1 + 1 + 4);
        BeginCommand(CEDITLIST);
        AddByte(static_cast<uint8_t>(Type));
        AddQuad(Identifier);
        AddString(Fitted[0].c_str());
        SendCommand(true);
    }
    CATCH_WRAP2(Identifier, Type);
}
