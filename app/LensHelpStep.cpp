#include "app/ControlState.h"
#include "app/InputRouting.h"
#include "gui/GUI.h"
#include "gui/LensHelp.h"
#include "gui/Shortcuts.h"

void LensHelpStep(int X, int Y)
{
    CGUIComposite* Main = GetMainWindow();
    if (Main == nullptr)
        return;
    LensHelpX = LensHelpY = LensHelpWidth = LensHelpHeight = 0;
    // Id 0 is the automap's help, and also what is left when no element
    // claims the point: the claim tells the two apart, and a change of it
    // counts as a change of the help.
    const bool Claimed = Main->lensHelpHitTest(X, Y);
    if (LensHelpChanged || Claimed != (GetModalWindow() != nullptr))
    {
        LensHelpChanged = false;
        // An id without a help text shows no pop-up.
        const char* Text = Claimed ? GetLensHelpText() : nullptr;
        ReplaceModalWindow(Text != nullptr ? new CLenshelpWindow(Text) : nullptr);
    }
    if (auto* Popup = dynamic_cast<CLenshelpWindow*>(GetModalWindow()))
        Popup->place(Main->getWidth(), Main->getHeight());
}
