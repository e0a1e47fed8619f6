#include "app/Control.h"

#include "foundation/Clipboard.h"
#include "foundation/Configuration.h"
#include "foundation/MessageQueue.h"
#include "foundation/Random.h"
#include "foundation/Version.h"

#include <cstring>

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

bool LoadOptions()
{
    int Version = 0;
    if (LoadConfiguration(Version))
        return true;
    const char* Text = Version != 0 && Version > CLIENT_VERSION
                           ? "Nemra could not load the configuration file as it\nbelongs to a Nemra client newer than "
                             "this one.\n\nAll settings in the options menu such as your\nhotkeys have been reset."
                           : "Nemra could not load the configuration file.\n\nAll settings in the options menu such "
                             "as your\nhotkeys have been reset.";
    char* Copy = new char[std::strlen(Text) + 1];
    std::strcpy(Copy, Text);
    MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Loading configuration failed"),
                             reinterpret_cast<intptr_t>(Copy));
    return false;
}
