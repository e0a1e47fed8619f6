// The input state the widgets read: the action state, the mouse position,
// the cursor kind they ask for, the blink phase of highlighted elements and
// the millisecond clock of carets, timers and highlight deadlines. The
// application shell owns and sets these; tests set them directly.
#pragma once

// The one global input mode; it decides where the shell routes input.
enum ACTIONSTATE : int
{
    ACTIONSTATE_NONE = 0,
    ACTIONSTATE_LEFT = 1,
    ACTIONSTATE_RIGHT = 2,
    ACTIONSTATE_BOTH = 3,
    ACTIONSTATE_BOTH_RIGHT_UP = 4,
    ACTIONSTATE_BOTH_LEFT_UP = 5,
    ACTIONSTATE_DRAG = 6,
    ACTIONSTATE_USE_WITH = 7,
    ACTIONSTATE_PICK_INVENTORY = 8,
    ACTIONSTATE_TRADE_WITH = 9,
    ACTIONSTATE_LENS_HELP = 10,
    ACTIONSTATE_DIALOG = 11,
    ACTIONSTATE_CONTEXT_MENU = 12,
};

extern int ActionState;
int GetActionState();
// Context menus and dialogs end themselves by setting the state back.
void SetActionState(int State);

// The last mouse position in client coordinates.
extern int MouseX;
extern int MouseY;

// The main window's client size, which holds a dragged dialog inside it.
extern int ViewWidth;
extern int ViewHeight;

enum CURSOR_KIND : int
{
    CURSOR_ARROW = 1,
    CURSOR_RESIZE = 2,
    CURSOR_WAIT = 3,
    CURSOR_TARGET = 4,
    CURSOR_DRAG = 5,
    CURSOR_HELP = 6,
};

// The cursor the component under the mouse asks for; the shell resets it to
// the arrow before every mouse move.
extern int CursorKind;

// 0 or 1, changing every third frame-timer tick, so that highlighted
// elements blink 300 ms on and 300 ms off.
int IsBlinkPhase();

// Milliseconds since start as the widgets see them. It follows the game
// clock unless it is held at a fixed reading (tests hold it to step time).
int GetGUIMilliseconds();
void HoldGUIClock(int Milliseconds);
void ReleaseGUIClock();
