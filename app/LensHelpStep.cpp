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
    Main->lensHelpHitTest(X, Y);
    if (LensHelpChanged)
    {
        LensHelpChanged = false;
        delete ModalWindow;
        ModalWindow = nullptr;
        if (LensHelpID != 0)
        {
            // An id without a help text shows no pop-up.
            if (const char* Text = GetLensHelpText())
                ModalWindow = new CLenshelpWindow(Text);
        }
    }
    if (auto* Popup = dynamic_cast<CLenshelpWindow*>(ModalWindow))
        Popup->place(Main->getWidth(), Main->getHeight());
}
