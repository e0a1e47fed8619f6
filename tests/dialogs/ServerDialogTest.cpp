// The server's own dialog: buttons and choices as the server sends them, one
// answer per dialog, and hostile records (long titles and names, too many
// buttons, nothing at all) that still open.
#include "tests/dialogs/DialogHarness.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/ModalDialogData.h"
#include "dialogs/ServerDialog.h"
#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using DialogTest::CDialogHarness;

namespace
{
std::vector<TModalDialogChoice> Numbered(const char* Prefix, int Count, int FirstId)
{
    std::vector<TModalDialogChoice> List;
    for (int i = 0; i < Count; ++i)
        List.push_back({std::string(Prefix) + std::to_string(i + 1), static_cast<uint8_t>(FirstId + i)});
    return List;
}

void PostDialog(CDialogHarness& H, uint32_t Id, int Buttons, int Choices, std::string Title = "Title",
                std::string Text = "Choose wisely.")
{
    H.postAndPump(MESSAGE_SERVER_DIALOG,
                  reinterpret_cast<intptr_t>(new TModalDialogData(Id, Title, Text, Numbered("Button", Buttons, 10),
                                                                  Numbered("Choice", Choices, 50), 99, 98)));
}

std::string Answer(uint32_t Dialog, int Button, int Choice)
{
    return R"({"type":"CANSWERMODALDIALOG","DialogID":)" + std::to_string(Dialog) + R"(,"ButtonID":)" +
           std::to_string(Button) + R"(,"ChoiceID":)" + std::to_string(Choice) + "}";
}

const DialogTest::TWiringRows ServerDialogRows(
    "server dialog",
    {
        {"server dialog: first button", [](CDialogHarness& H) { PostDialog(H, 5, 2, 0); }, "Ok", "body 1000",
         ACTIONSTATE_NONE, {}, {}, {Answer(5, 10, 255)}},
    });

class ServerDialog : public CDialogHarness
{
protected:
    std::vector<std::string> row() const
    {
        std::vector<std::pair<int, std::string>> Buttons;
        for (CGUITextButton* B : {dialog()->getOkButton(), dialog()->getCancelButton(), dialog()->getThirdButton(),
                                  dialog()->getFourthButton()})
            if (B != nullptr)
                Buttons.emplace_back(B->getOffsetX(), B->getCaption());
        std::sort(Buttons.begin(), Buttons.end());
        std::vector<std::string> Names;
        for (const auto& B : Buttons)
            Names.push_back(B.second);
        return Names;
    }
    void closeAndPump()
    {
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        pump();
    }
};
} // namespace

TEST_F(ServerDialog, ButtonsKeysAndChoicesAnswerOnce)
{
    // Six buttons show four, from left to right 4, 3, 1, 2; the third answers its id.
    PostDialog(*this, 1, 6, 0);
    EXPECT_EQ(row(), (std::vector<std::string>{"Button4", "Button3", "Button1", "Button2"}));
    EXPECT_EQ(targetOf("Third"), "body 3000");
    EXPECT_EQ(targetOf("Fourth"), "body 4000");
    clickButton("Third");
    closeAndPump();

    // One button: Enter answers the enter button, the button its own id.
    PostDialog(*this, 2, 1, 0);
    EXPECT_EQ(targetOf("Enter"), "body 1");
    EXPECT_EQ(targetOf("Escape"), "body 2");
    key(KEY_RETURN);
    closeAndPump();
    PostDialog(*this, 3, 1, 0);
    clickButton("Ok");
    closeAndPump();

    // No buttons: Enter reaches the body, which answers the enter button; Escape the escape button.
    PostDialog(*this, 4, 0, 0);
    EXPECT_EQ(row(), std::vector<std::string>{});
    EXPECT_EQ(targetOf("Enter"), "body key");
    key(KEY_RETURN);
    closeAndPump();
    PostDialog(*this, 5, 0, 0);
    key(KEY_ESCAPE);
    closeAndPump();

    // Choices: the first is selected from the start; the arrows move it; letters do nothing.
    PostDialog(*this, 6, 2, 3);
    key('x');
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    key(KEY_RETURN);
    closeAndPump();
    PostDialog(*this, 7, 2, 3);
    key(KEY_DOWN);
    key(KEY_DOWN);
    key(KEY_UP);
    EXPECT_EQ(body<TGUIServerModalDialog>()->getSelectedChoice(), 51);
    key(KEY_ESCAPE);
    closeAndPump();
    // A double click on a choice answers as Enter does, with that choice.
    PostDialog(*this, 8, 2, 3);
    CGUIListbox* List = body<TGUIServerModalDialog>()->getChoiceList();
    ASSERT_NE(List, nullptr);
    List->selectLine(2);
    body<TGUIServerModalDialog>()->handleEvent(11);
    body<TGUIServerModalDialog>()->handleEvent(1);
    closeAndPump();

    EXPECT_EQ(sent(), (std::vector<std::string>{Answer(1, 12, 255), Answer(2, 98, 255), Answer(3, 10, 255),
                                                 Answer(4, 98, 255), Answer(5, 99, 255), Answer(6, 98, 50),
                                                 Answer(7, 99, 51), Answer(8, 98, 52)}));
}

TEST_F(ServerDialog, ChoiceListShowsThreeToTenLines)
{
    for (auto [Choices, Visible] : {std::pair{1, 3}, {2, 3}, {7, 7}, {15, 10}})
    {
        SCOPED_TRACE(Choices);
        PostDialog(*this, 1, 1, Choices);
        CGUIListbox* List = body<TGUIServerModalDialog>()->getChoiceList();
        ASSERT_NE(List, nullptr);
        EXPECT_EQ(List->getVisibleLines(), Visible);
        EXPECT_EQ(List->getNumberOfLines(), Choices);
        EXPECT_GE(List->getWidth(), 212);
        EXPECT_EQ(body<TGUIServerModalDialog>()->getSelectedChoice(), 50);
        // Closed without an answer, as a new server dialog does.
        open(nullptr);
    }
    PostDialog(*this, 1, 1, 0);
    EXPECT_EQ(body<TGUIServerModalDialog>()->getChoiceList(), nullptr);
    EXPECT_EQ(body<TGUIServerModalDialog>()->getSelectedChoice(), 255);
}

TEST_F(ServerDialog, HostileRecordsOpenCut)
{
    // A title of 150 characters and button names of 80: shown cut to what the frame holds.
    std::vector<TModalDialogChoice> Long = {{std::string(80, 'a'), 1}, {std::string(80, 'b'), 2}};
    post(MESSAGE_SERVER_DIALOG,
         reinterpret_cast<intptr_t>(new TModalDialogData(9, std::string(150, 'T'), "x", Long, {}, 1, 2)));
    ASSERT_NO_THROW(pump());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(std::string(dialog()->getCaption()), std::string(99, 'T'));
    EXPECT_EQ(std::string(dialog()->getOkButton()->getCaption()), std::string(49, 'a'));
    EXPECT_EQ(std::string(dialog()->getCancelButton()->getCaption()), std::string(49, 'b'));
    open(nullptr);

    // Format marks stay text; a huge text and list stay bounded; nothing at all still opens.
    std::vector<TModalDialogChoice> Many(255, TModalDialogChoice{std::string(255, 'c'), 7});
    post(MESSAGE_SERVER_DIALOG, reinterpret_cast<intptr_t>(new TModalDialogData(
                                    10, "%s%n%d", std::string(5000, 'w') + "\n\n\n", Many, Many, 0, 0)));
    ASSERT_NO_THROW(pump());
    EXPECT_STREQ(dialog()->getCaption(), "%s%n%d");
    EXPECT_LE(dialog()->getWidth(), 2000);
    open(nullptr);
    post(MESSAGE_SERVER_DIALOG, reinterpret_cast<intptr_t>(new TModalDialogData(11, "", "", {}, {}, 3, 4)));
    ASSERT_NO_THROW(pump());
    ASSERT_NE(dialog(), nullptr);
    key(KEY_ESCAPE);
    EXPECT_EQ(sent(), std::vector<std::string>{Answer(11, 3, 255)});
}
