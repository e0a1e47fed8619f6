#include "app/ControlState.h"

#include "app/ScreenServices.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"

CGUIComponent* ModalWindow = nullptr;
const CGUIComponent* GameWorldWaitBox = nullptr;
const CGUIComponent* NotRespondingBox = nullptr;
const CGUIComponent* ExitDialogBox = nullptr;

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
    // A dialog that gave way to a box about something it started is back.
    CGUIComponent* Behind = nullptr;
    if (auto* Frame = dynamic_cast<CGUIModalDialog*>(ModalWindow))
        Behind = Frame->takeBehind();
    delete ModalWindow;
    ModalWindow = Behind;
    if (Behind != nullptr)
        SetActionState(ACTIONSTATE_DIALOG);
    else if (GetMainWindow() != nullptr)
        ScreenServices.ActivateConsoleInput(true);
}
