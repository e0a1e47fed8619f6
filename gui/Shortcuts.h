// Two small services of the toolkit: the table of key combinations that
// windows bind to their events while they are shown (offered every key before
// the main window sees it), and the lens-help id of the component under the
// mouse with the rectangle to highlight.
#pragma once

#include "foundation/Container.h"
#include "gui/GUI.h"

struct TShortcut
{
    int Key = 0;
    TGUIEvent Event;
};

// Entries 0..ShortcutCount - 1 are in use; keys are unique among them.
extern TGrowingArray<TShortcut> ShortcutList;
extern int ShortcutCount;

// Binds Key (stored as given; letters in upper case) to the event, replacing
// the binding an existing entry has for it.
void RegisterShortcut(int Key, CGUIComponent* Target, int EventId);
void UnregisterShortcut(int Key);
// Fires the event bound to Key (Shift ignored, letters folded to upper case);
// false when none is.
bool DispatchShortcut(int Key);

// The help id of the component under the mouse (0 = none), and whether it
// changed since the control layer last looked.
extern int LensHelpID;
extern bool LensHelpChanged;
// The rectangle to highlight, in coordinates of the root window.
extern int LensHelpX;
extern int LensHelpY;
extern int LensHelpWidth;
extern int LensHelpHeight;

void SetLensHelpID(int Id);
