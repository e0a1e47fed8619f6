// The lens help: while the player explores the client with the magnifying
// glass, the element under the pointer explains itself in a framed pop-up
// placed beside the highlighted rectangle.
#pragma once

#include "gui/GUI.h"

class CGUIFormatTextRectangle;

constexpr int LENSHELP_TEXT_SIZE = 2048;

class CLenshelpWindow : public CGUIComposite
{
public:
    // Lays the help text out and sizes the pop-up around it.
    explicit CLenshelpWindow(const char* HelpText);

    // Width and height go up to the size grid, then into the minimum and
    // maximum; the text fills the pop-up less its margins.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;

    // Puts the pop-up next to the highlighted rectangle (LensHelpX, LensHelpY,
    // LensHelpWidth, LensHelpHeight) inside a main window of the given size;
    // when no place beside it fits, into the top corner away from the pointer.
    void place(int MainWidth, int MainHeight);

private:
    CGUIFormatTextRectangle* Text = nullptr;
};

// The help text of the current LensHelpID, formatted into a buffer that the
// next call reuses; nullptr for an id without a text, for which the client
// shows no pop-up.
const char* GetLensHelpText();
// The same for a given id.
const char* FormatLensHelpText(int Id);
