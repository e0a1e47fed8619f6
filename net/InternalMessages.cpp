/*
 * Thin wrappers that put network-side messages on the shared MessageQueue, at the back or, with
 * the First variants, at the front. Pointers travel in Data1 and Data2 as intptr_t.
 */
#include "net/InternalMessages.h"

#include "foundation/MessageQueue.h"

#include <cstring>

void PostMessageBox(const char* Caption, char* Text)
{
    MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>(Caption),
                             reinterpret_cast<intptr_t>(Text));
}

void PostNetMessage(int Type, intptr_t Data1, intptr_t Data2)
{
    MessageQueue.postMessage(Type, Data1, Data2);
}

void PostNetMessageFirst(int Type, intptr_t Data1, intptr_t Data2)
{
    MessageQueue.postMessageFirst(Type, Data1, Data2);
}

void PostConnectionLost(bool First)
{
    static const char TEXT[] = "Connection to the game server was lost.\nPlease try again later.";
    // The text is copied to the heap because the message owns it. The caption is a string literal
    // that lives for the whole run.
    char* Text = new char[sizeof(TEXT)];
    std::memcpy(Text, TEXT, sizeof(TEXT));
    const intptr_t Caption = reinterpret_cast<intptr_t>("Connection lost");
    if (First)
        PostNetMessageFirst(MESSAGE_MESSAGEBOX, Caption, reinterpret_cast<intptr_t>(Text));
    else
        PostNetMessage(MESSAGE_MESSAGEBOX, Caption, reinterpret_cast<intptr_t>(Text));
}
