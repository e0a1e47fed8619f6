/*
 * Throws the checked containers' index errors as a TMyException carrying Message and Reason.
 */
#include "foundation/Container.h"

void ContainerDetail::ThrowIndexError(const std::string& Message, const char* Reason)
{
    throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Reason);
}
