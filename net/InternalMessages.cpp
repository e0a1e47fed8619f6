#include "net/InternalMessages.h"

#include "foundation/MessageQueue.h"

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
