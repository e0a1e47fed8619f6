// Drawing a frame: the main window, the modal window, the frame-rate line with
// the lag icon, the tooltip and the client's own cursor; keeping the display
// mode in step with the options; the resize of the client area and the switch
// of the graphics engine at run time.
#pragma once

#include "render/Surface.h"

// Where the lag icon was drawn in the last frame; all 0 when it was not.
struct TLagIconRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
extern TLagIconRect LagIconRect;

// Where the hover put the tooltip; the frame anchors it there.
extern int TooltipX;
extern int TooltipY;

// The frame window, given to the surface's mode changes.
extern TWindowHandle FrameWindowHandle;

void DrawFrame();
// Waits until the next frame is due (the limit of the options); nothing while
// the surface shows no frames. The main loop calls it before reading input.
void PaceFrame();
// The tooltip above its anchor, kept inside the client area; nothing while no
// tooltip is shown.
void DrawTooltip();
// The client's own mouse pointer of the current cursor kind, its hot spot at
// the mouse position.
void DrawOwnCursor();
void OnResize(int Width, int Height);
void ChangeDisplayMode();
void SwitchEngine(int Engine);
// Moves the modal window so that its centre lies on (X, Y).
void CentreModalWindow(int X, int Y);

// The last measured round trip in milliseconds, -1 when it cannot be measured.
int MeasuredLatency();
// The lag icon's skin for a latency in milliseconds (below 0: unknown).
int GetLagIconSkin(int Latency);
