// Calls into the layers above through an installed service entry. An entry
// that was never installed is a clear error naming it, never a silent no-op.
#pragma once

#include "foundation/Exception.h"

#include <functional>
#include <string>

template <typename Signature>
const std::function<Signature>& RequireService(const std::function<Signature>& Entry, const char* Name)
{
    if (!Entry) [[unlikely]]
    {
        std::string Text = std::string(Name) + " is not installed";
        throw TMyException(__FILE__, __LINE__, Text.c_str(), "", 0, "", 0, "");
    }
    return Entry;
}

// SERVICE(ScreenServices, SwitchScreen)(true)
#define SERVICE(Group, Entry) RequireService(Group.Entry, #Group "." #Entry)
