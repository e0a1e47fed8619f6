// Dialogs that are not built yet: opening one is a program error that names it.
#include "dialogs/DialogFactory.h"
#include "foundation/Exception.h"

namespace
{
// Throws a TMyException whose text is Name, with this file and line. Marking it noreturn is what
// lets the factory methods below compile without returning a value.
[[noreturn]] void NotBuiltYet(const char* Name)
{
    throw TMyException(__FILE__, __LINE__, Name, "", 0, "", 0, "");
}
} // namespace

// None of these methods returns: each one ignores its arguments and throws an exception naming
// itself. A caller that opens one of these dialogs has to expect the throw rather than a null
// dialog.
CGUIModalDialog* DialogFactory::createMoveObjectsDialog()
{
    NotBuiltYet("DialogFactory::createMoveObjectsDialog is not built yet");
}

// The record is taken by const reference and never read, so nothing in it changes on the throw.
CGUIModalDialog* DialogFactory::createEditTextDialog(const TEditTextRecord&)
{
    NotBuiltYet("DialogFactory::createEditTextDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createEditListDialog(int, uint32_t, const char*)
{
    NotBuiltYet("DialogFactory::createEditListDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createSelectOutfitDialog(const int32_t*, const char*)
{
    NotBuiltYet("DialogFactory::createSelectOutfitDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createBugreportDialog()
{
    NotBuiltYet("DialogFactory::createBugreportDialog is not built yet");
}

// The channel arguments are unnamed and unused; the call ends in the throw.
CGUIModalDialog* DialogFactory::createChannelDialog(int, const int32_t*, const char*)
{
    NotBuiltYet("DialogFactory::createChannelDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createChannelInvitationDialog()
{
    NotBuiltYet("DialogFactory::createChannelInvitationDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createChannelExclusionDialog()
{
    NotBuiltYet("DialogFactory::createChannelExclusionDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createIgnoreListDialog()
{
    NotBuiltYet("DialogFactory::createIgnoreListDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createAddBuddyDialog()
{
    NotBuiltYet("DialogFactory::createAddBuddyDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createEditBuddyDialog(uint32_t)
{
    NotBuiltYet("DialogFactory::createEditBuddyDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createQuestLogDialog(int)
{
    NotBuiltYet("DialogFactory::createQuestLogDialog is not built yet");
}

CGUIModalDialog* DialogFactory::createQuestLineDialog(int)
{
    NotBuiltYet("DialogFactory::createQuestLineDialog is not built yet");
}
