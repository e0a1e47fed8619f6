/*
 * Each tick of HandleTimer advances TickCounter and runs the periodic jobs in a fixed order. The
 * hover and the held-button repeat compare the counter with start ticks kept in the input state.
 * WatchGameServer keeps NotRespondingDeadline from tick to tick until the server answers or is
 * given up, and Hover leaves the tooltip anchor in TooltipX and TooltipY for DrawTooltip.
 */
#include "app/FrameTimer.h"

#include "app/ControlState.h"
#include "app/FrameDrawing.h"
#include "app/GamePhase.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ObjectTimer.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/InternalMessages.h"
#include "net/Network.h"
#include "state/Bubbles.h"
#include "world/Effects.h"
#include "world/Light.h"

#include <cstring>

uint64_t NotRespondingDeadline = 0;
uint64_t (*FrameTimerClock)() = GetTimeInSeconds;

namespace
{
constexpr int HOVER_TICKS = 10;
constexpr int REPEAT_DELAY_TICKS = 7;
constexpr int NOT_RESPONDING_SECONDS = 60;
constexpr int MOUSE_REPEAT_CODE = 6;

bool InLagIcon(int x, int y)
{
    const TLagIconRect& R = LagIconRect;
    // A width of 0 means no icon was drawn, so no point matches.
    return R.width > 0 && x >= R.x && x <= R.x + R.width && y >= R.y && y <= R.y + R.height;
}

void Hover()
{
    if (InLagIcon(MouseX, MouseY))
        SetTooltipText(GetLagText(MeasuredLatency()));
    else if (CGUIComponent* Modal = GetModalWindow())
        Modal->mouseHover(MouseX - Modal->getOffsetX(), MouseY - Modal->getOffsetY());
    else if (CGUIComposite* Main = GetMainWindow())
        Main->mouseHover(MouseX, MouseY);
    if (TooltipText != nullptr)
    {
        TooltipX = MouseX;
        TooltipY = MouseY;
    }
}

void RepeatHeldButton()
{
    if (CGUIComponent* Modal = GetModalWindow())
        Modal->mouseWheel(MouseX - Modal->getOffsetX(), MouseY - Modal->getOffsetY(), MOUSE_REPEAT_CODE);
    else if (CGUIComposite* Main = GetMainWindow())
        Main->mouseWheel(MouseX, MouseY, MOUSE_REPEAT_CODE);
}

void WatchGameServer()
{
    if (ConnectionState != CONNECTED_PENDING && ConnectionState != CONNECTED_DEAD &&
        ConnectionState != GAME_RUNNING)
        return;
    if (CheckConnectionAlive())
    {
        NotRespondingDeadline = 0;
        return;
    }
    // The queue is cleared and the warning posted only on the first failed check while
    // ServerNotResponding is still false.
    if (!ServerNotResponding)
    {
        MessageQueue.clearMessages();
        MessageQueue.postMessage(MESSAGE_NOT_RESPONDING, 0, 0);
        ServerNotResponding = true;
    }
    if (NotRespondingDeadline == 0)
        NotRespondingDeadline = FrameTimerClock() + NOT_RESPONDING_SECONDS;
    if (FrameTimerClock() > NotRespondingDeadline)
    {
        ControlLeaveGame(true);
        Disconnect(true);
        SetConnectionState(OFFLINE);
        PostConnectionLost(true);
        // Cleared so a later connection starts its own count.
        NotRespondingDeadline = 0;
    }
}
} // namespace

const char* GetLagText(int Latency)
{
    if (Latency >= 0 && Latency < 200)
        return "Low lag";
    if (Latency >= 200 && Latency < 500)
        return "Medium lag";
    return "Heavy lag";
}

void HandleTimer()
{
    try
    {
        ++TickCounter;
        // Fires once, exactly 10 ticks after the hover began: HoverStartTick 40 shows the hover at
        // tick 50, and 0 means no hover is pending.
        if (HoverStartTick != 0 && TickCounter - HOVER_TICKS == HoverStartTick)
            Hover();
        UpdateTalkboxes();
        UpdateStatusMessage();
        // Every tenth tick, once a second at 100 ms a tick.
        if (TickCounter % 10 == 0)
            FadeAmbientLight();
        AnimateEffects();
        if (RepeatStartTick != 0 && RepeatCode == MOUSE_REPEAT_CODE)
        {
            // A held button repeats from the seventh tick after the press onward, once per tick.
            if (TickCounter - RepeatStartTick < REPEAT_DELAY_TICKS)
                return;
            RepeatHeldButton();
        }
        CheckConnectTimeout();
        TickObjectTimers();
        WatchGameServer();
    }
    CATCH_WRAP();
}
