#include "dialogs/ModalDialogData.h"

#include "foundation/MessageQueue.h"

namespace
{
void ReleaseServerDialog(TQueuedMessage& Message)
{
    delete reinterpret_cast<TModalDialogData*>(Message.Data1);
    Message.Data1 = 0;
}
} // namespace

TModalDialogData::TModalDialogData(uint32_t DialogID, const std::string& Title, const std::string& Text,
                                   const std::vector<TModalDialogChoice>& Buttons,
                                   const std::vector<TModalDialogChoice>& Choices, uint8_t EscapeButton,
                                   uint8_t EnterButton)
    : DialogID(DialogID), Title(Title), Text(Text), Buttons(Buttons), Choices(Choices), EscapeButton(EscapeButton),
      EnterButton(EnterButton)
{
}

TModalDialogData::~TModalDialogData() = default;

void InstallModalDialogDataRelease() { SetMessageReleaseHook(MESSAGE_SERVER_DIALOG, ReleaseServerDialog); }
