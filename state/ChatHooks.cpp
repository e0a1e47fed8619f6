// Connects the chat model to the layers below it, which reach it only through
// hooks: the configuration file's white and ignore lists, the release of
// queued messages that carry chat records, and the world model's status line
// and server-message notices.
#include "state/ChatHooks.h"

#include "foundation/ConfigurationHooks.h"
#include "foundation/MessageQueue.h"
#include "state/Bubbles.h"
#include "state/Channels.h"
#include "state/Filters.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"
#include "world/WorldHooks.h"

#include <memory>
#include <string>

namespace
{
std::string TakeListText(char* Text)
{
    std::unique_ptr<char[]> Owner(Text);
    return Text != nullptr ? std::string(Text) : std::string();
}

std::string WhiteListText()
{
    return TakeListText(GetWhiteListText());
}
std::string IgnoreListText()
{
    return TakeListText(GetIgnoreListText());
}

void ReleaseOpenedChannel(TQueuedMessage& Message)
{
    delete reinterpret_cast<TOpenedChannel*>(Message.Data2);
    Message.Data2 = 0;
}

// A new NPCs buffer that the console never took over.
void ReleaseNPCsBuffer(TQueuedMessage& Message)
{
    if (Message.Data1 != 0)
        DeleteTextBuffer(reinterpret_cast<CTextBuffer*>(Message.Data1));
    Message.Data1 = 0;
}

void ShowStatusMessage(const char* Text)
{
    SetStatusMessage(Text);
}

bool AppendServerMessage(const char* Text)
{
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    if (Buffer == nullptr)
        return false;
    AppendTextLine(Text, 0, Buffer, 0, TALK_SYSTEM_MESSAGE, nullptr);
    return true;
}
} // namespace

void InstallChatHooks()
{
    ConfigurationHooks.ClearIgnoreList = ClearIgnoreList;
    ConfigurationHooks.AddToWhiteList = AddToWhiteList;
    ConfigurationHooks.IgnorePlayer = IgnorePlayer;
    ConfigurationHooks.GetWhiteListText = WhiteListText;
    ConfigurationHooks.GetIgnoreListText = IgnoreListText;
    ConfigurationHooks.IsPermanentlyAllowed = IsPermanentlyAllowed;
    ConfigurationHooks.IsPermanentlyIgnored = IsPermanentlyIgnored;

    SetMessageReleaseHook(MESSAGE_OPEN_CHANNEL, ReleaseOpenedChannel);
    SetMessageReleaseHook(MESSAGE_OPEN_OWN_CHANNEL, ReleaseOpenedChannel);
    SetMessageReleaseHook(MESSAGE_SHOW_NPC_CHANNEL, ReleaseNPCsBuffer);

    StatusMessageHook = ShowStatusMessage;
    ServerMessageHook = AppendServerMessage;
}
