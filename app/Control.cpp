#include "app/Control.h"

#include "foundation/Clipboard.h"
#include "foundation/Random.h"

void ControlInit()
{
    delete[] ClipboardText;
    ClipboardText = new char[1024]();
    ClipboardTextSize = 1024;
    SeedRandomNumberGenerator();
}

void ControlExit()
{
    delete[] ClipboardText;
    ClipboardText = nullptr;
    ClipboardTextSize = 0;
}
