#include "gui/ObjectTimer.h"

#include "foundation/Exception.h"
#include "gui/InputState.h"

#include <algorithm>
#include <climits>
#include <cstdint>

TGrowingArray<CObjectTimer*> ObjectTimerList(0, 0, 2, nullptr);

namespace
{
bool Ticked = false;
int LastTickTime = 0;
} // namespace

CObjectTimer::CObjectTimer(int Tenths, CGUIComponent* Target, int EventId)
    : Remaining(static_cast<int>(std::clamp<int64_t>(int64_t{Tenths} * 100, INT_MIN, INT_MAX))),
      Event(Target, EventId)
{
    if (Remaining != 0)
    {
        RegisterObjectTimer(this);
        Active = true;
    }
}

CObjectTimer::~CObjectTimer()
{
    UnregisterObjectTimer(this);
    Active = false;
}

void CObjectTimer::tick(int Elapsed)
{
    try
    {
        if (!Active)
            return;
        if (Remaining > 0)
            Remaining = Elapsed >= Remaining ? 0 : Remaining - Elapsed;
        // Decided before the event: the owner may delete this timer from its
        // handler once it sees the last tick.
        bool Last = Remaining == 0;
        if (Last)
        {
            UnregisterObjectTimer(this);
            Active = false;
        }
        Event.fire();
    }
    CATCH_WRAP1(Elapsed);
}

bool CObjectTimer::isFinished() const
{
    return !Active || Remaining == 0;
}

void RegisterObjectTimer(CObjectTimer* Timer)
{
    int Slot = ObjectTimerList.min;
    while (Slot <= ObjectTimerList.max && ObjectTimerList.at(Slot) != nullptr)
        ++Slot;
    ObjectTimerList.at(Slot) = Timer;
}

void UnregisterObjectTimer(CObjectTimer* Timer)
{
    for (int Slot = ObjectTimerList.min; Slot <= ObjectTimerList.max; ++Slot)
        if (ObjectTimerList.at(Slot) == Timer)
        {
            ObjectTimerList.at(Slot) = nullptr;
            return;
        }
}

void TickObjectTimers()
{
    int Now = GetGUIMilliseconds();
    if (!Ticked)
    {
        LastTickTime = Now;
        Ticked = true;
    }
    int Elapsed = Now - LastTickTime;
    LastTickTime = Now;
    try
    {
        // By index with the bounds read again: a handler may delete timers or
        // start new ones (which may take a freed slot or grow the list).
        for (int Slot = ObjectTimerList.min; Slot <= ObjectTimerList.max; ++Slot)
        {
            CObjectTimer* Timer = ObjectTimerList.at(Slot);
            if (Timer != nullptr && !Timer->isFinished())
                Timer->tick(Elapsed);
        }
    }
    CATCH_WRAP1(Elapsed);
}
