// Dialogs that are not built yet: opening one is a program error that names it.
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"

namespace
{
[[noreturn]] void NotBuiltYet(const char* Name)
{
    throw TMyException(__FILE__, __LINE__, Name, "", 0, "", 0, "");
}
} // namespace

CGUIModalDialog* DialogFactory::createLoginQueueDialog(const char*, int)
{
    NotBuiltYet("DialogFactory::createLoginQueueDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createEnterGameDialog()
{
    NotBuiltYet("DialogFactory::createEnterGameDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createSelectCharacterDialog(int)
{
    NotBuiltYet("DialogFactory::createSelectCharacterDialog is not built yet");
}
