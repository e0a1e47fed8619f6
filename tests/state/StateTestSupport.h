// Helpers shared by the game-state tests.
#pragma once

#include "foundation/Exception.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

// The text of the TMyException that Action throws; empty when it throws none.
inline std::string FailureText(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& e)
    {
        return e.text();
    }
    return std::string();
}

inline bool Mentions(const std::string& Text, const char* Part)
{
    return Text.find(Part) != std::string::npos;
}

// Sets TZ for one scope and restores the zone before it afterwards.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* Zone)
    {
        const char* Old = getenv("TZ");
        HadOld = Old != nullptr;
        if (HadOld)
            OldZone = Old;
        setenv("TZ", Zone, 1);
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    ~ScopedTimeZone()
    {
        if (HadOld)
            setenv("TZ", OldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool HadOld = false;
    std::string OldZone;
};
