#include "dialogs/ModalDialogData.h"
#include "foundation/MessageQueue.h"

#include <gtest/gtest.h>

// A server dialog that no dialog took over is destroyed with its message; the
// leak checker of the test build sees any part left behind.
TEST(ModalDialogData, DroppedMessageFreesTheRecord)
{
    InstallServerDialogRelease();
    std::vector<TModalDialogChoice> Buttons = {{"Ok", 1}, {"Cancel", 2}};
    std::vector<TModalDialogChoice> Choices(40, TModalDialogChoice{std::string(100, 'c'), 7});
    auto* Data = new TModalDialogData(77, "Title", std::string(500, 't'), Buttons, Choices, 2, 1);
    EXPECT_EQ(Data->Buttons[1].Name, "Cancel");
    EXPECT_EQ(Data->Choices.size(), 40u);

    CMessageQueue Queue;
    Queue.postMessage(MESSAGE_SERVER_DIALOG, reinterpret_cast<intptr_t>(Data), 0);
    Queue.postMessage(MESSAGE_SERVER_DIALOG_END, 5, 0);
    Queue.postMessage(MESSAGE_SERVER_DIALOG, 0, 0);
    Queue.clearMessages();
    EXPECT_TRUE(Queue.isEmpty());
}
