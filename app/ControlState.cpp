#include "app/ControlState.h"

#include "app/ScreenServices.h"
#include "gui/GUI.h"
#include "gui/InputState.h"

#include <algorithm>
#include <vector>

TModalWindowId GameWorldWaitBox = 0;
TModalWindowId NotRespondingBox = 0;
TModalWindowId ExitDialogBox = 0;

namespace
{
struct TModalEntry
{
    CGUIComponent* Window = nullptr;
    TModalWindowId Id = 0;
};

TModalWindowId LastModalWindowId = 0;
// The window in front with its identity; none (0) when no window is open.
TModalEntry Front;
// The windows waiting behind the one in front, the next to come back last.
std::vector<TModalEntry> Waiting;

// A tooltip explains what lies under the mouse in the window in front; once
// another window comes to the front, it would name what that one covers or
// what is gone. The next hover asks the new front window.
void NewFront()
{
    SetTooltipText(nullptr);
}

// Deletes the window in front; the place is empty afterwards.
void DeleteFront()
{
    CGUIComponent* Window = Front.Window;
    Front = {};
    NewFront();
    delete Window;
}

// Puts Window (none: nothing) in the empty front place with a new identity.
TModalWindowId PutInFront(CGUIComponent* Window)
{
    Front = Window != nullptr ? TModalEntry{Window, ++LastModalWindowId} : TModalEntry{};
    NewFront();
    return Front.Id;
}
} // namespace

CGUIComponent* GetModalWindow()
{
    return Front.Window;
}

TModalWindowId OpenModalWindow(CGUIComponent* Window)
{
    if (Window == nullptr)
        return 0;
    if (Front.Window != nullptr)
        Waiting.push_back(Front);
    return PutInFront(Window);
}

TModalWindowId GetModalWindowId()
{
    return Front.Id;
}

bool IsModalWindowOpen(TModalWindowId Id)
{
    return Id != 0 &&
           (Front.Id == Id || std::any_of(Waiting.begin(), Waiting.end(),
                                          [Id](const TModalEntry& Entry) { return Entry.Id == Id; }));
}

void ReplaceModalWindow(CGUIComponent* Window)
{
    DeleteFront();
    PutInFront(Window);
}

void CloseAllModalWindows()
{
    DeleteFront();
    while (!Waiting.empty())
    {
        CGUIComponent* Window = Waiting.back().Window;
        Waiting.pop_back();
        delete Window;
    }
}

int MoveDestinationX = 0;
int MoveDestinationY = 0;
int MoveDestinationZ = 0;
uint32_t ContextCreatureID = 0;

int HoverStartTick = 0;
int RepeatStartTick = 0;
int RepeatCode = 0;

int LastKey = 0;
bool KeyRepeated = false;

bool ShowFramerate = false;

char VersionText[512] = {};

TFrameHooks FrameHooks;

CStopwatch& KeyRepeatStopwatch()
{
    static CStopwatch Stopwatch(STOPWATCH_MILLISECONDS);
    return Stopwatch;
}

CGUIComposite* GetMainWindow()
{
    return ScreenServices.GetMainWindow ? ScreenServices.GetMainWindow() : nullptr;
}

void CloseModalWindow()
{
    DeleteFront();
    if (!Waiting.empty())
    {
        // A dialog that gave way to a box is back as it was.
        Front = Waiting.back();
        Waiting.pop_back();
        SetActionState(ACTIONSTATE_DIALOG);
    }
    else if (GetMainWindow() != nullptr)
        ScreenServices.ActivateConsoleInput(true);
}
