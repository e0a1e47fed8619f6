// Dialogs that are not built yet: opening one is a program error that names it.
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"

namespace
{
// Throws a TMyException carrying Name with this file and line; noreturn lets each factory method
// below omit a return.
[[noreturn]] void NotBuiltYet(const char* Name)
{
    throw TMyException(__FILE__, __LINE__, Name, "", 0, "", 0, "");
}
} // namespace

// Each method here throws an exception naming itself, and leaves both pointer references
// untouched.
CGUIModalDialog* DialogFactory::createEditAutomapFlagDialog(TCoordinate*&, TAutomapMark*&)
{
    NotBuiltYet("DialogFactory::createEditAutomapFlagDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createErrorFileEntryDialog()
{
    NotBuiltYet("DialogFactory::createErrorFileEntryDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createReportDialog(int, TReportTarget*&)
{
    NotBuiltYet("DialogFactory::createReportDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createMarketBrowseOffersDialog()
{
    NotBuiltYet("DialogFactory::createMarketBrowseOffersDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createMarketOwnOffersDialog()
{
    NotBuiltYet("DialogFactory::createMarketOwnOffersDialog is not built yet");
}
