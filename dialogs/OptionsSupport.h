// What the option, help and download dialogs share: the hooks the factories
// hand them, the pages of the web site they open, and the small pieces of
// their layouts (labels, menu rows, closing).
#pragma once

// CloseDialog comes with the parts every game dialog builds on.
#include "dialogs/GameDialogParts.h"
#include "gui/GUI.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"

#include <functional>

class CGUITextRectangle;

// Opens a web address in the player's browser (the frame window's hook).
using TOpenURLHook = std::function<void(const char* Address)>;
// Switches between windowed (1) and full-screen (2) display.
using TViewModeHook = std::function<void(int ViewMode)>;

// Opens Path (with its query and fragment) on the client's web site through
// Hook; a hook that was never installed is an error that names it.
void OpenWebPage(const TOpenURLHook& Hook, const char* Path);

// A text in the dialog text style, placed on Body at Place.
CGUITextRectangle* AddDialogText(CGUIComposite* Body, const char* Text, const TGUIRectangle& Place);

// One row of a menu dialog: a button with its caption that fires Event on
// the body, and the text beside it.
struct TMenuRow
{
    const char* Caption;
    int Event;
    const char* Text;
};
// Places the row's button at (0, y) and its text at (TextX, y).
void AddMenuRow(CGUIComposite* Body, int y, int TextX, const TMenuRow& Row, int UpSkin, int DownSkin);

// The failure of a dialog that got an event it does not know.
[[noreturn]] void ThrowUnknownEvent(const char* File, int Line, int Event);
