/*
 * Holds the input globals that the shell sets and the widgets read, plus a GUI clock that follows
 * the game clock until HoldGUIClock freezes it at a given reading and ReleaseGUIClock lets it
 * follow again.
 */
#include "gui/InputState.h"

#include "foundation/Clock.h"

int ActionState = ACTIONSTATE_NONE;
int MouseX = 0;
int MouseY = 0;
int ViewWidth = 0;
int ViewHeight = 0;
int CursorKind = CURSOR_ARROW;

namespace
{
bool ClockHeld = false;
int HeldMilliseconds = 0;
} // namespace

int GetActionState()
{
    return ActionState;
}

void SetActionState(int State)
{
    ActionState = State;
}

int IsBlinkPhase()
{
    return (TickCounter / 3) & 1;
}

int GetGUIMilliseconds()
{
    return ClockHeld ? HeldMilliseconds : GetMillisecondsSinceStart();
}

void HoldGUIClock(int Milliseconds)
{
    ClockHeld = true;
    HeldMilliseconds = Milliseconds;
}

void ReleaseGUIClock()
{
    ClockHeld = false;
}
