// Client messages of talk, channels, party, outfits, the VIP list and thanks.
#include "net/ClientMessages.h"

#include "foundation/Exception.h"
#include "net/ClientMessageParts.h"
#include "net/Network.h"
#include "state/Talk.h"

#include <cstddef>

namespace
{
// The wire values of the talk modes the player can use.
enum : int
{
    CHATMESSAGE_SAY = 1,
    CHATMESSAGE_WHISPER = 2,
    CHATMESSAGE_YELL = 3,
    CHATMESSAGE_CHANNEL_CALL = 7,
    CHATMESSAGE_GAMEMASTER_BROADCAST = 13,
    CHATMESSAGE_GAMEMASTER_CHANNELCALL = 14,
    CHATMESSAGE_CHANNEL_DEFAULT = 32,
    CHATMESSAGE_CHANNEL = 34,
};

// Translates a talk mode into the wire value of the CTALK mode byte. Only TALK_CHANNEL_MESSAGE
// depends on ChannelID: channel 0 yields CHATMESSAGE_CHANNEL_DEFAULT (32), any other channel
// CHATMESSAGE_CHANNEL (34). A mode outside the cases goes to ThrowAssertion with its value.
int GetChatMessageMode(int TalkMode, int ChannelID)
{
    switch (TalkMode)
    {
    case TALK_SAY:
        return CHATMESSAGE_SAY;
    case TALK_WHISPER:
        return CHATMESSAGE_WHISPER;
    case TALK_YELL:
        return CHATMESSAGE_YELL;
    case TALK_TO_NPC:
        return CHATMESSAGE_NPC_TO;
    case TALK_GAMEMASTER_BROADCAST:
        return CHATMESSAGE_GAMEMASTER_BROADCAST;
    case TALK_PRIVATE_MESSAGE:
        return CHATMESSAGE_PRIVATE_TO;
    case TALK_GAMEMASTER_MESSAGE:
        return CHATMESSAGE_GAMEMASTER_PRIVATE_TO;
    case TALK_CHANNEL_CALL:
        return CHATMESSAGE_CHANNEL_CALL;
    case TALK_CHANNEL_MESSAGE:
        return ChannelID == 0 ? CHATMESSAGE_CHANNEL_DEFAULT : CHATMESSAGE_CHANNEL;
    case TALK_GAMEMASTER_CHANNELCALL:
        return CHATMESSAGE_GAMEMASTER_CHANNELCALL;
    default:
        ThrowAssertion(__FILE__, __LINE__, "unknown talk mode", "TalkMode", TalkMode);
    }
}

using ClientMessageParts::SendBare;
using ClientMessageParts::SendQuad;

// A message whose only field is a player's name.
void SendNameMessage(int Type, const char* Name)
{
    ASSERT(Name!=NULL);
    // The name is sent as FitTexts returns it, not as given; private channel, invite, exclude and
    // add-buddy share this shape of command type followed by one string.
    std::vector<std::string> Fitted = FitTexts({Name}, 1);
    BeginCommand(Type);
    AddString(Fitted[0].c_str());
    SendCommand(true);
}
} // namespace

// ---------------------------------------------------------------- talk

void SendTalk(int TalkMode, const char* Text)
{
    try
    {
        // Only the public talk modes are accepted here; private and channel modes have their own
        // senders because they add an addressee or a channel id.
        ASSERT1((TalkMode == TALK_SAY) || (TalkMode == TALK_WHISPER) || (TalkMode == TALK_YELL) ||
                    (TalkMode == TALK_TO_NPC) || (TalkMode == TALK_GAMEMASTER_BROADCAST),
                TalkMode);
        ASSERT(Text != NULL);
        // As in every sender here, the count given to FitTexts grows with the fixed fields written
        // besides the strings: 2 here with one mode byte, 2 + 2 in SendChannelTalk with its extra
        // channel word.
        std::vector<std::string> Fitted = FitTexts({Text}, 2);
        BeginCommand(CTALK);
        // Channel 0 only fills the argument; none of the modes allowed above reads it.
        AddByte(static_cast<uint8_t>(GetChatMessageMode(TalkMode, 0)));
        AddString(Fitted[0].c_str());
        SendCommand(true);
    }
    CATCH_WRAP1(TalkMode);
}

void SendPrivateTalk(int TalkMode, const char* Addressee, const char* Text)
{
    try
    {
        ASSERT1((TalkMode == TALK_PRIVATE_MESSAGE) || (TalkMode == TALK_GAMEMASTER_MESSAGE), TalkMode);
        ASSERT(Addressee != NULL);
        ASSERT(Text != NULL);
        // Both strings are fitted in one call; the addressee goes first on the wire, then the
        // text.
        std::vector<std::string> Fitted = FitTexts({Addressee, Text}, 2);
        BeginCommand(CTALK);
        AddByte(static_cast<uint8_t>(GetChatMessageMode(TalkMode, 0)));
        AddString(Fitted[0].c_str());
        AddString(Fitted[1].c_str());
        SendCommand(true);
    }
    CATCH_WRAP1(TalkMode);
}

void SendChannelTalk(int TalkMode, int ChannelID, const char* Text)
{
    try
    {
        ASSERT1((TalkMode == TALK_CHANNEL_CALL) || (TalkMode == TALK_CHANNEL_MESSAGE) ||
                    (TalkMode == TALK_GAMEMASTER_CHANNELCALL),
                TalkMode);
        ASSERT(Text != NULL);
        std::vector<std::string> Fitted = FitTexts({Text}, 2 + 2);
        BeginCommand(CTALK);
        // The channel id both chooses the mode (32 for channel 0, 34 otherwise with
        // TALK_CHANNEL_MESSAGE) and follows as a 16-bit word, so an id above 65535 keeps only its
        // low 16 bits.
        AddByte(static_cast<uint8_t>(GetChatMessageMode(TalkMode, ChannelID)));
        AddWord(static_cast<uint16_t>(ChannelID));
        AddString(Fitted[0].c_str());
        SendCommand(true);
    }
    CATCH_WRAP2(TalkMode, ChannelID);
}

// ---------------------------------------------------------------- channels

void SendGetChannels()
{
    try
    {
        // SendBare sends the command type with no fields.
        SendBare(CGETCHANNELS);
    }
    CATCH_WRAP();
}

void SendLeaveChannel(int ChannelID)
{
    try
    {
        // The channel id goes as a 16-bit word, the same layout SendJoinChannel uses for
        // CJOINCHANNEL.
        BeginCommand(CLEAVECHANNEL);
        AddWord(static_cast<uint16_t>(ChannelID));
        SendCommand(true);
    }
    CATCH_WRAP1(ChannelID);
}

void SendCloseNPCChannel()
{
    try
    {
        SendBare(CCLOSENPCCHANNEL);
    }
    CATCH_WRAP();
}

void SendPrivateChannel(const char* Name)
{
    try
    {
        // A null name fails the ASSERT inside SendNameMessage and is rewrapped here.
        SendNameMessage(CPRIVATECHANNEL, Name);
    }
    CATCH_WRAP();
}

void SendOpenOwnChannel()
{
    try
    {
        SendBare(COPENOWNCHANNEL);
    }
    CATCH_WRAP();
}

void SendInviteToChannel(const char* Name)
{
    try
    {
        SendNameMessage(CINVITETOCHANNEL, Name);
    }
    CATCH_WRAP();
}

void SendExcludeFromChannel(const char* Name)
{
    try
    {
        SendNameMessage(CEXCLUDEFROMCHANNEL, Name);
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- party

void SendInviteToParty(uint32_t CharacterID)
{
    try
    {
        // SendQuad writes the command type and the id as one 32-bit field; the four party commands
        // with an id differ only in their type.
        SendQuad(CINVITETOPARTY, CharacterID);
    }
    CATCH_WRAP1(CharacterID);
}

void SendJoinParty(uint32_t CharacterID)
{
    try
    {
        SendQuad(CJOINPARTY, CharacterID);
    }
    CATCH_WRAP1(CharacterID);
}

void SendRevokeInvitation(uint32_t CharacterID)
{
    try
    {
        SendQuad(CREVOKEINVITATION, CharacterID);
    }
    CATCH_WRAP1(CharacterID);
}

void SendPassLeadership(uint32_t CharacterID)
{
    try
    {
        SendQuad(CPASSLEADERSHIP, CharacterID);
    }
    CATCH_WRAP1(CharacterID);
}

void SendLeaveParty()
{
    try
    {
        SendBare(CLEAVEPARTY);
    }
    CATCH_WRAP();
}

void SendShareExperience(bool Enable)
{
    try
    {
        // The switch travels as a full 32-bit value, 1 or 0, not as a byte as in SendMount.
        SendQuad(CSHAREEXPERIENCE, Enable ? 1 : 0);
    }
    CATCH_WRAP1(Enable);
}

// ---------------------------------------------------------------- outfit and mount

void SendGetOutfit()
{
    try
    {
        // One request at a time: the dialog opens once for its answer.
        if (OutfitRequestPending)
            return;
        // While the flag is set, further calls return without sending another CGETOUTFIT.
        OutfitRequestPending = true;
        SendBare(CGETOUTFIT);
    }
    CATCH_WRAP();
}

void SendSetOutfit(int PlayerOutfitType, const int* Colors, int Addons, int MountType)
{
    try
    {
        // Colors must hold at least four entries; each goes as one byte, so a value above 255
        // keeps its low eight bits.
        ASSERT(Colors!=NULL);
        BeginCommand(CSETOUTFIT);
        // Layout after the command type: outfit word, four colour bytes, addons byte, mount word,
        // nine bytes in all.
        AddWord(static_cast<uint16_t>(PlayerOutfitType));
        for (int i = 0; i < 4; ++i)
            AddByte(static_cast<uint8_t>(Colors[i]));
        AddByte(static_cast<uint8_t>(Addons));
        AddWord(static_cast<uint16_t>(MountType));
        SendCommand(true);
    }
    catch (...)
    {
        // Reports the outfit type and the first colour; Colors is tested again because a null
        // pointer is exactly what makes the ASSERT above throw into this handler.
        RethrowWrapped(__FILE__, __LINE__, "PlayerOutfitType", PlayerOutfitType, "Colors[0]",
                       Colors != nullptr ? Colors[0] : 0);
    }
}

void SendMount(bool Mount)
{
    try
    {
        BeginCommand(CMOUNT);
        AddByte(Mount ? 1 : 0);
        SendCommand(true);
    }
    CATCH_WRAP1(Mount);
}

// ---------------------------------------------------------------- VIP list and thanks

void SendAddBuddy(const char* Name)
{
    try
    {
        // Adding goes by name, while removing and editing go by character id.
        SendNameMessage(CADDBUDDY, Name);
    }
    CATCH_WRAP();
}

void SendRemoveBuddy(uint32_t CharacterID)
{
    try
    {
        SendQuad(CREMOVEBUDDY, CharacterID);
    }
    CATCH_WRAP1(CharacterID);
}

void SendEditBuddy(uint32_t CharacterID, const char* Description, uint8_t Icon, uint8_t Notify)
{
    try
    {
        ASSERT(Description != NULL);
        // The count follows the fixed fields written below: the id quad, the icon quad and the
        // notify byte give 4 + 4 + 1, and the leading 1 is the same extra one that every sender
        // here adds.
        std::vector<std::string> Fitted = FitTexts({Description}, 1 + 4 + 4 + 1);
        BeginCommand(CEDITBUDDY);
        AddQuad(CharacterID);
        AddString(Fitted[0].c_str());
        // Icon arrives as a byte but goes on the wire widened to 32 bits.
        AddQuad(Icon);
        AddByte(Notify);
        SendCommand(true);
    }
    CATCH_WRAP1(CharacterID);
}

void SendThankYou(uint32_t StatementID)
{
    try
    {
        // The statement id goes as one 32-bit field after the command type.
        SendQuad(CTHANKYOU, StatementID);
    }
    CATCH_WRAP1(StatementID);
}
