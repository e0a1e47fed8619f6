#include "app/ControlState.h"

#include "app/ScreenServices.h"
#include "gui/GUI.h"
#include "gui/InputState.h"

#include <algorithm>
#include <vector>

CGUIComponent* ModalWindow = nullptr;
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
// The window in front with its identity, while it is still ModalWindow.
TModalEntry Front;
// The windows waiting behind the one in front, the next to come back last.
std::vector<TModalEntry> Waiting;

const TModalEntry& FrontEntry()
{
    if (Front.Window != ModalWindow)
        Front = {ModalWindow, ModalWindow != nullptr ? ++LastModalWindowId : 0};
    return Front;
}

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
    CGUIComponent* Window = ModalWindow;
    ModalWindow = nullptr;
    Front = {};
    NewFront();
    delete Window;
}
} // namespace

TModalWindowId OpenModalWindow(CGUIComponent* Window)
{
    if (Window == nullptr)
        return 0;
    if (ModalWindow != nullptr)
        Waiting.push_back(FrontEntry());
    ModalWindow = Window;
    Front = {Window, ++LastModalWindowId};
    NewFront();
    return Front.Id;
}

TModalWindowId GetModalWindowId()
{
    return FrontEntry().Id;
}

bool IsModalWindowOpen(TModalWindowId Id)
{
    return Id != 0 && (FrontEntry().Id == Id || std::any_of(Waiting.begin(), Waiting.end(),
                                                              [Id](const TModalEntry& Entry) { return Entry.Id == Id; }));
}

void ReplaceModalWindow(CGUIComponent* Window)
{
    DeleteFront();
    ModalWindow = Window;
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
        ModalWindow = Front.Window;
        SetActionState(ACTIONSTATE_DIALOG);
    }
    else if (GetMainWindow() != nullptr)
        ScreenServices.ActivateConsoleInput(true);
}
