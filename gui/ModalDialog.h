// The frame around every in-game dialog: a composite holding one body with
// its caption and button row. The control layer keeps the open one as the
// modal window, centres it and deletes it once it has set the action state
// back to none; the dialogs build its caption, body and buttons.
#pragma once

#include "gui/GUI.h"

class CGUIModalDialog : public CGUIComposite
{
public:
    CGUIModalDialog() = default;
};
