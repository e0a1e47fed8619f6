#include "app/WebPageNotice.h"

#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/MessageDispatcher.h"
#include "app/ServiceCall.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"

namespace
{
constexpr const char* WEB_PAGE_NOT_OPENED = "Web page not opened";

TModalWindowId Asker = 0;
TModalWindowId Box = 0;
// The text of the box that waits; empty when none does.
std::string WaitingText;
} // namespace

void NoteWebPageAsker()
{
    Asker = GetActionState() == ACTIONSTATE_DIALOG ? GetModalWindowId() : 0;
}

void TellWebPageNotOpened(const std::string& Address)
{
    if (!WaitingText.empty() || IsModalWindowOpen(Box))
        return;
    WaitingText = "Nemra could not start a web browser (xdg-open) for the page\n";
    WaitingText += Address.substr(0, 200);
    WaitingText += "\n\nPlease open it in your web browser.";
}

void ShowWebPageNotOpened()
{
    CGUIComposite* Main = GetMainWindow();
    if (WaitingText.empty() || Main == nullptr)
        return;
    // In front of the asking dialog while it stays open; otherwise where a
    // queued dialog would open, and not while the player drags or picks.
    const bool AskerOpen = Asker != 0 && GetModalWindowId() == Asker && GetActionState() == ACTIONSTATE_DIALOG;
    const bool Free =
        GetModalWindow() == nullptr && GetActionState() == ACTIONSTATE_NONE && Main->getCapture() == nullptr;
    if (!AskerOpen && !Free)
        return;
    const std::string Text = std::move(WaitingText);
    WaitingText.clear();
    Box = OpenModalWindow(SERVICE(DialogServices, CreateMessageDialog)(WEB_PAGE_NOT_OPENED, Text.c_str()));
    if (Box != 0)
        PresentModalWindow(true);
}
