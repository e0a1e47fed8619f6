#include "app/ControlState.h"

#include "app/ScreenServices.h"
#include "gui/GUI.h"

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

void ForgetClientBoxes()
{
    GameWorldWaitBox = nullptr;
    NotRespondingBox = nullptr;
    ExitDialogBox = nullptr;
}

CGUIComposite* GetMainWindow()
{
    return ScreenServices.GetMainWindow ? ScreenServices.GetMainWindow() : nullptr;
}

void CloseModalWindow()
{
    delete ModalWindow;
    ModalWindow = nullptr;
    if (GetMainWindow() != nullptr)
        ScreenServices.ActivateConsoleInput(true);
}
