// Dialogs that are not built yet: opening one is a program error that names it.
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"

namespace
{
// Throws a TMyException with Name as its text and this file and line. Because it is noreturn, the
// factory methods below need no return statement.
[[noreturn]] void NotBuiltYet(const char* Name)
{
    throw TMyException(__FILE__, __LINE__, Name, "", 0, "", 0, "");
}
} // namespace

// Each factory method here ignores its arguments and throws an exception that names the method, so
// no dialog is ever returned.
CGUIModalDialog* DialogFactory::createDownloadDialog(int)
{
    NotBuiltYet("DialogFactory::createDownloadDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createHelpMenu()
{
    NotBuiltYet("DialogFactory::createHelpMenu is not built yet");
}

CGUIModalDialog* DialogFactory::createTutorialHintMenuDialog(int)
{
    NotBuiltYet("DialogFactory::createTutorialHintMenuDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createOptionsMenu()
{
    NotBuiltYet("DialogFactory::createOptionsMenu is not built yet");
}

CGUIModalDialog* DialogFactory::createGeneralOptionsDialog()
{
    NotBuiltYet("DialogFactory::createGeneralOptionsDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createGraphicsOptionsDialog()
{
    NotBuiltYet("DialogFactory::createGraphicsOptionsDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createAdvancedGraphicsOptionsDialog()
{
    NotBuiltYet("DialogFactory::createAdvancedGraphicsOptionsDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createConsoleOptionsDialog()
{
    NotBuiltYet("DialogFactory::createConsoleOptionsDialog is not built yet");
}

// The object is taken by const reference and is not read before the throw.
CGUIModalDialog* DialogFactory::createHotkeyOptionsDialog(const TObject&)
{
    NotBuiltYet("DialogFactory::createHotkeyOptionsDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createTutorialHintDialog(int)
{
    NotBuiltYet("DialogFactory::createTutorialHintDialog is not built yet");
}
