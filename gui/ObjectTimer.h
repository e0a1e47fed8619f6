// Countdowns of windows and dialogs: a running timer sends its event to its
// owner on every 100 ms tick of the frame timer, the last time when its time
// is used up, and then stops by itself.
#pragma once

#include "foundation/Container.h"
#include "gui/GUI.h"

class CObjectTimer
{
public:
    // Counts down Tenths x 100 ms; a time of 0 leaves the timer inactive.
    CObjectTimer(int Tenths, CGUIComponent* Target, int EventId);
    CObjectTimer(const CObjectTimer&) = delete;
    CObjectTimer& operator=(const CObjectTimer&) = delete;
    virtual ~CObjectTimer();

    // Lowers the time left by Elapsed (not below 0), fires the event and
    // stops when no time is left.
    void tick(int Elapsed);
    bool isFinished() const;
    int getRemaining() const { return Remaining; }
    bool isActive() const { return Active; }

private:
    int Remaining = 0;
    bool Active = false;
    TGUIEvent Event;
};

// The running timers; a slot holds one or none, and the list never shrinks.
extern TGrowingArray<CObjectTimer*> ObjectTimerList;

void RegisterObjectTimer(CObjectTimer* Timer);
void UnregisterObjectTimer(CObjectTimer* Timer);
// Called by the frame timer: ticks every running timer by the time since the
// previous call (0 on the first).
void TickObjectTimers();
