// The dialogs that the game server designs: the message becomes a record that
// the internal message queue carries to the dialog factory.
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "net/Hooks.h"
#include "net/InternalMessages.h"
#include "net/Network.h"
#include "net/ServerDialog.h"
#include "net/TalkHandlers.h"

#include <memory>

namespace
{
// Copies the text that GetStringNew returns into a std::string; the unique_ptr<char[]> frees the
// buffer with delete[] even when building the string throws.
std::string ReadText(TByteBufferReader& Reader)
{
    std::unique_ptr<char[]> Text(GetStringNew(Reader));
    return std::string(Text.get());
}

// A count byte (0 to 255) comes first, then each entry as its text followed by its ID byte, in
// that order. A count of 2 reads name, ID, name, ID; a count of 0 gives an empty vector.
std::vector<TModalDialogChoice> ReadChoices(TByteBufferReader& Reader)
{
    int Count = GetByte(Reader);
    std::vector<TModalDialogChoice> Choices;
    Choices.reserve(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i)
    {
        TModalDialogChoice Choice;
        Choice.Name = ReadText(Reader);
        Choice.ID = GetByte(Reader);
        Choices.push_back(std::move(Choice));
    }
    return Choices;
}

// The queue calls this for each MESSAGE_SERVER_DIALOG record. It deletes the TModalDialogData held
// in Data1 and zeroes the field, so a second call deletes a null pointer, which does nothing.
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
    : DialogID(DialogID), Title(Title), Text(Text), Buttons(Buttons), Choices(Choices),
      EscapeButton(EscapeButton), EnterButton(EnterButton)
{
}

TModalDialogData::~TModalDialogData() = default;

void InstallServerDialogRelease()
{
    SetMessageReleaseHook(MESSAGE_SERVER_DIALOG, ReleaseServerDialog);
}

// Reads the whole message first: quad ID, title, text, buttons, choices, then the escape, enter
// and marker bytes. A short message throws before the queue is touched.
void ReceiveShowModalDialog(TByteBufferReader& Reader)
{
    try
    {
        uint32_t DialogID = GetQuad(Reader);
        std::string Title = ReadText(Reader);
        std::string Text = ReadText(Reader);
        std::vector<TModalDialogChoice> Buttons = ReadChoices(Reader);
        std::vector<TModalDialogChoice> Choices = ReadChoices(Reader);
        uint8_t EscapeButton = GetByte(Reader);
        uint8_t EnterButton = GetByte(Reader);
        uint8_t Marker = GetByte(Reader);

        // A server dialog still open waits behind its end marker: close it, so
        // that the new one follows instead of queueing behind it.
        if (!MessageQueue.isEmpty() && MessageQueue.peekMessage()->Type == MESSAGE_SERVER_DIALOG_END)
            NetControlHooks.ResetActionState();

        // The unique_ptr keeps the record until PostNetMessage returns, so a throwing post still
        // frees it. It is released only afterwards, when the queue and its release hook own it.
        auto Data = std::make_unique<TModalDialogData>(DialogID, Title, Text, Buttons, Choices, EscapeButton,
                                                       EnterButton);
        PostNetMessage(MESSAGE_SERVER_DIALOG, reinterpret_cast<intptr_t>(Data.get()), 0);
        Data.release();
        // Posted right after the dialog, so this end marker is what the check above finds at the
        // head of the queue.
        PostNetMessage(MESSAGE_SERVER_DIALOG_END, Marker, 0);
    }
    CATCH_WRAP();
}
