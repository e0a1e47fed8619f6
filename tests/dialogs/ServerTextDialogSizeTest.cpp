// Every dialog that shows a server's text, with the longest texts a server
// can send, in a window of the least size the client allows and in a common
// one: the frame and every one of its buttons stay inside the window, so the
// player can always answer.
#include "tests/dialogs/DialogHarness.h"

#include "dialogs/DialogFactory.h"
#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "net/ItemHandlers.h"
#include "net/ServerDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using DialogTest::CDialogHarness;

namespace
{
// Returns a heap copy of Text that keeps its terminating zero; the caller owns it, and EditText
// passes each copy straight to a record field through reset.
char* NewText(const std::string& Text)
{
    char* Copy = new char[Text.size() + 1];
    std::memcpy(Copy, Text.c_str(), Text.size() + 1);
    return Copy;
}

// 4,095 characters, as much as one server text holds: words, then lines.
std::string LongWords()
{
    std::string Text;
    // Appends ten-character pieces while the total stays within 4095, so the text ends at 409
    // pieces, 4090 characters, since a 410th would reach 4100.
    while (Text.size() + 10 <= 4095)
        Text += "Listen to ";
    return Text;
}
std::string ManyLines()
{
    std::string Text;
    // Four-character lines, 1023 of them, give 4092 characters; one more would make 4096 and pass
    // the 4095 bound.
    while (Text.size() + 4 <= 4095)
        Text += "Hi!\n";
    return Text;
}
std::string OneWideLine()
{
    return std::string(4095, 'W');
}

std::vector<TModalDialogChoice> LongNamed(const char* Prefix, int Count)
{
    std::vector<TModalDialogChoice> List;
    for (int i = 0; i < Count; ++i)
        List.push_back({std::string(Prefix) + std::string(60, 'x'), static_cast<uint8_t>(i)});
    return List;
}

// Builds the dialog from a record with a 200-character title, four 66-character button names and
// Choices choices of the same length. The record is deleted as soon as the factory returns, and
// the dialog is examined only after that.
CGUIModalDialog* MakeServerDialog(const std::string& Text, int Choices)
{
    TModalDialogData* Data = new TModalDialogData(1, std::string(200, 'T'), Text, LongNamed("Button", 4),
                                                  LongNamed("Choice", Choices), 1, 2);
    CGUIModalDialog* Made = DialogFactory::createServerModalDialog(Data);
    delete Data;
    return Made;
}

CGUIModalDialog* EditText(const std::string& Text)
{
    // The date field also gets the 4092-character line text, so every text field of the record is
    // long, not only the body.
    TEditTextRecord Record;
    Record.EditID = 7;
    Record.MaxLength = 4095;
    Record.Author.reset(NewText(std::string(30, 'A')));
    Record.Date.reset(NewText(ManyLines()));
    Record.Text.reset(NewText(Text));
    return DialogFactory::createEditTextDialog(Record);
}

// Packs Count names into 30-byte slots, each slot's last byte set to zero, so each name has 29
// characters; 255 channels make a buffer of 7650 bytes, passed as one block.
CGUIModalDialog* Channels(int Count)
{
    std::vector<int32_t> IDs(static_cast<size_t>(Count));
    std::string Names(static_cast<size_t>(Count) * 30, 'C');
    for (int i = 0; i < Count; ++i)
    {
        IDs[static_cast<size_t>(i)] = i;
        Names[static_cast<size_t>(i) * 30 + 29] = 0;
    }
    return DialogFactory::createChannelDialog(Count, IDs.data(), Names.c_str());
}

// Make builds a new dialog on each call, so each window size gets a dialog laid out for it.
struct TDialogCase
{
    const char* Name;
    std::function<CGUIModalDialog*()> Make;
};

class ServerTextDialogSize : public CDialogHarness
{
protected:
    // Sets both the bounds that expectInside checks against and the main component's size, so the
    // two always agree.
    void useWindow(int Width, int Height)
    {
        ViewWidth = Width;
        ViewHeight = Height;
        Main->setSize(Width, Height);
    }
    // X and Y are positions in the window, not offsets within a parent; the whole rectangle must
    // lie inside 0..ViewWidth and 0..ViewHeight, and What names the case and window in each
    // failure.
    void expectInside(const CGUIComponent* Component, int X, int Y, const std::string& What)
    {
        EXPECT_GE(X, 0) << What;
        EXPECT_GE(Y, 0) << What;
        EXPECT_LE(X + Component->getWidth(), ViewWidth) << What;
        EXPECT_LE(Y + Component->getHeight(), ViewHeight) << What;
    }
};
} // namespace

TEST_F(ServerTextDialogSize, ButtonsStayInsideTheWindow)
{
    const TDialogCase Cases[] = {
        {"server dialog, long text", [] { return MakeServerDialog(LongWords(), 0); }},
        {"server dialog, many lines", [] { return MakeServerDialog(ManyLines(), 0); }},
        {"server dialog, long text and choices", [] { return MakeServerDialog(LongWords(), 200); }},
        {"server dialog, many lines and choices", [] { return MakeServerDialog(ManyLines(), 3); }},
        {"message box, long text",
         [] { return DialogFactory::createMessageDialog("Sorry", LongWords().c_str()); }},
        {"message box, many lines",
         [] { return DialogFactory::createMessageDialog("Sorry", ManyLines().c_str()); }},
        {"message box, one wide line",
         [] { return DialogFactory::createMessageDialog("Sorry", OneWideLine().c_str()); }},
        {"login queue, long text",
         [] { return DialogFactory::createLoginQueueDialog(LongWords().c_str(), 60); }},
        {"login queue, many lines",
         [] { return DialogFactory::createLoginQueueDialog(ManyLines().c_str(), 60); }},
        {"edit text, many lines", [] { return EditText(ManyLines()); }},
        {"edit text, one wide line", [] { return EditText(OneWideLine()); }},
        {"edit list, many lines",
         [] { return DialogFactory::createEditListDialog(1, 2, ManyLines().substr(0, 1999).c_str()); }},
        {"channel list, many channels", [] { return Channels(255); }},
    };
    const int Windows[][2] = {{550, 450}, {800, 600}};
    for (const auto& Window : Windows)
    {
        useWindow(Window[0], Window[1]);
        for (const TDialogCase& Case : Cases)
        {
            const std::string What =
                std::string(Case.Name) + " in " + std::to_string(Window[0]) + "x" + std::to_string(Window[1]);
            open(Case.Make());
            CGUIModalDialog* Frame = dialog();
            ASSERT_NE(Frame, nullptr) << What;
            expectInside(Frame, Frame->getOffsetX(), Frame->getOffsetY(), What);
            // Button offsets are relative to the frame, so the frame's offset is added to get the
            // window position; a button the dialog lacks is null and is skipped.
            for (CGUITextButton* Button : {Frame->getOkButton(), Frame->getCancelButton(),
                                           Frame->getThirdButton(), Frame->getFourthButton()})
                if (Button != nullptr)
                    expectInside(Button, Frame->getOffsetX() + Button->getOffsetX(),
                                 Frame->getOffsetY() + Button->getOffsetY(),
                                 What + ", button " + Button->getCaption());
            // Closes the dialog without an answer and drops whatever it queued, so the next case
            // starts with an empty queue.
            open(nullptr);
            MessageQueue.clearMessages();
        }
    }
}
