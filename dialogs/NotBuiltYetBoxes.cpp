// Dialogs that are not built yet: opening one is a program error that names it.
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"

namespace
{
// Throws a TMyException that carries Name as its text, together with this file and line. Being
// noreturn lets each factory method below end without a return statement.
[[noreturn]] void NotBuiltYet(const char* Name)
{
    throw TMyException(__FILE__, __LINE__, Name, "", 0, "", 0, "");
}
} // namespace

// Each factory method here ignores its arguments and throws through NotBuiltYet. A caller never
// gets a dialog back; it gets an exception whose text names the method.
CGUIModalDialog* DialogFactory::createMessageDialog(const char*, const char*)
{
    NotBuiltYet("DialogFactory::createMessageDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createFormattedMessageDialog(const char*, const char*)
{
    NotBuiltYet("DialogFactory::createFormattedMessageDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createWaitDialog(const char*, const char*)
{
    NotBuiltYet("DialogFactory::createWaitDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createCharacterListWaitDialog(int)
{
    NotBuiltYet("DialogFactory::createCharacterListWaitDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createYesNoDialog(int, const char*, const char*)
{
    NotBuiltYet("DialogFactory::createYesNoDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createDeathDialog(int)
{
    NotBuiltYet("DialogFactory::createDeathDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createNotRespondingDialog()
{
    NotBuiltYet("DialogFactory::createNotRespondingDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createExitDialog()
{
    NotBuiltYet("DialogFactory::createExitDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createInfoDialog()
{
    NotBuiltYet("DialogFactory::createInfoDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createExportSuccessfulDialog()
{
    NotBuiltYet("DialogFactory::createExportSuccessfulDialog is not built yet");
}

// The pointer reference is left as it was, since the method throws before touching it.
CGUIModalDialog* DialogFactory::createServerModalDialog(TModalDialogData*&)
{
    NotBuiltYet("DialogFactory::createServerModalDialog is not built yet");
}
