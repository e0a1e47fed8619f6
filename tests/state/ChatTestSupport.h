// Helpers shared by the chat-model tests.
#pragma once

#include "state/Talk.h"
#include "state/TextBuffer.h"

// The buffer of the console's NPCs tab, or none.
inline CTextBuffer* FindNPCsTab()
{
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
    {
        TConsoleFilter* Entry = ConsoleFilterList.at(i);
        if (Entry != nullptr && Entry->TextBuffer->getChannelID() == NPC_CHANNEL_ID)
            return Entry->TextBuffer;
    }
    return nullptr;
}

// Closes every console tab.
inline void DeleteAllTabs()
{
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
    {
        TConsoleFilter* Entry = ConsoleFilterList.at(i);
        if (Entry != nullptr)
            DeleteTextBuffer(Entry->TextBuffer);
    }
}
