// The options menu and the general and console options: the chain of
// dialogs that the menu opens and returns from, what Ok and Cancel store,
// and the manual pages of "Help".
#include "OptionsFixture.h"

#include "dialogs/GraphicsOptions.h"
#include "dialogs/OptionsMenu.h"
#include "foundation/Options.h"
#include "gui/CheckBox.h"
#include "gui/InputState.h"
#include "render/Surface.h"
#include "state/Talk.h"
#include "foundation/Exception.h"

namespace
{
// Every menu test runs on a 640×480 reference surface, installed in SetUp and released by the
// fixture's TearDown, because the chain reaches the graphics options.
class OptionsMenuTest : public COptionsDialogTest
{
protected:
    void SetUp() override
    {
        COptionsDialogTest::SetUp();
        useReferenceSurface();
    }
};
} // namespace

TEST_F(OptionsMenuTest, ChainReturnsToTheMenuAndOnlyTheMenuSaves)
{
    MessageQueue.postMessage(MESSAGE_OPTIONS, 0, 0);
    pump();
    ASSERT_NE(nullptr, body<COptionsMenu>());
    // Graphics queues its dialog ahead of a new MESSAGE_OPTIONS, so the menu reopens once the
    // graphics options close; the menu itself closes at once.
    body<COptionsMenu>()->handleEvent(401); // "Graphics"
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    EXPECT_EQ((std::vector<int>{MESSAGE_GRAPHICS_OPTIONS, MESSAGE_OPTIONS}), queuedTypes());
    pump();
    ASSERT_NE(nullptr, body<CGraphicsOptionsDialog>());
    body<CGraphicsOptionsDialog>()->handleEvent(407); // "Advanced"
    pump();
    ASSERT_NE(nullptr, body<CAdvancedGraphicsOptionsDialog>());
    // Advanced leaves the queue as it stood after Graphics, so closing the advanced dialog walks
    // back to the graphics options and then to the menu.
    EXPECT_EQ((std::vector<int>{MESSAGE_GRAPHICS_OPTIONS, MESSAGE_OPTIONS}), queuedTypes());
    // Event 2 ends the advanced dialog; event 1 below is Ok on the graphics options.
    body<CAdvancedGraphicsOptionsDialog>()->handleEvent(2);
    pump();
    ASSERT_NE(nullptr, body<CGraphicsOptionsDialog>()) << "the graphics options come back";
    body<CGraphicsOptionsDialog>()->handleEvent(1);
    pump();
    ASSERT_NE(nullptr, body<COptionsMenu>()) << "and then the menu";
    // configurationSaved also deletes the file, so the check after Escape sees only the menu's own
    // write.
    EXPECT_FALSE(configurationSaved()) << "the sub-dialogs write no file";
    body<COptionsMenu>()->keyPress(27);
    pump();
    EXPECT_EQ(nullptr, GetModalWindow());
    EXPECT_TRUE(configurationSaved()) << "Escape confirms the menu";
    EXPECT_TRUE(MessageQueue.isEmpty());
}

TEST_F(OptionsMenuTest, RowsQueueTheirDialogBeforeTheMenu)
{
    // Each row pairs a menu event with the dialog message it must queue ahead of the menu's
    // reopening.
    const struct
    {
        int Event;
        int Message;
    } Rows[] = {{401, MESSAGE_GRAPHICS_OPTIONS}, {402, MESSAGE_CONSOLE_OPTIONS},     {403, MESSAGE_HOTKEY_OPTIONS},
                {404, MESSAGE_GENERAL_OPTIONS},  {406, MESSAGE_MESSAGE_OF_THE_DAY}, {409, MESSAGE_CONFIRM_EXPORT}};
    for (const auto& Row : Rows)
    {
        COptionsMenu Menu;
        // ActionState is set to DIALOG first, so the NONE check proves that handleEvent closed the
        // menu.
        ActionState = ACTIONSTATE_DIALOG;
        Menu.handleEvent(Row.Event);
        EXPECT_EQ((std::vector<int>{Row.Message, MESSAGE_OPTIONS}), queuedTypes()) << Row.Event;
        EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
        // queuedTypes reads the whole queue, so it is emptied between rows.
        MessageQueue.clearMessages();
    }
    EXPECT_FALSE(configurationSaved());

    // "Get VIP" opens the premium page and ends the chain without writing the file.
    COptionsMenu Menu;
    Menu.handleEvent(45);
    EXPECT_EQ((std::vector<int>{MESSAGE_OPEN_URL}), queuedTypes());
    EXPECT_FALSE(configurationSaved());
    // Event 408 is expected to throw TMyException instead of queuing anything.
    EXPECT_THROW(Menu.handleEvent(408), TMyException);
}

TEST_F(OptionsMenuTest, GeneralOptionsStoreOnOkOnly)
{
    ClassicControl = false;
    AutoChaseOff = true;
    // CreatureInfo starts at 1, so its change to 2 after Ok shows the box value being stored; the
    // other values are expected back unchanged.
    CreatureInfo = 1;
    CreatureMarks = 0;
    CooldownBar = true;
    {
        CGeneralOptionsDialog Dialog(FrameHooks.OpenURL);
        // Event 2 is Cancel.
        Dialog.handleEvent(2);
    }
    EXPECT_EQ(1, CreatureInfo) << "Cancel keeps every option";
    {
        CGeneralOptionsDialog Dialog(FrameHooks.OpenURL);
        Dialog.handleEvent(701);
        Dialog.handleEvent(701);
        // Pages go through FrameHooks.OpenURL, which the harness records in OpenedURLs.
        EXPECT_EQ(2u, OpenedURLs.size()) << "Help opens the page each time";
        EXPECT_NE(std::string::npos, OpenedURLs[0].find("/gameguides/?subtopic=manual&section=options_standalone"));
        Dialog.handleEvent(1);
    }
    EXPECT_EQ(2, CreatureInfo) << "a ticked box stores 2";
    EXPECT_TRUE(AutoChaseOff);
    EXPECT_FALSE(ClassicControl);
    EXPECT_EQ(0, CreatureMarks);
    EXPECT_FALSE(configurationSaved());
}

TEST_F(OptionsMenuTest, ConsoleOptionsFollowTheStatusBox)
{
    // With StatusMessages off, the box for the messages of others starts disabled.
    StatusMessages = false;
    StatusMsgOfOthers = true;
    ConsoleChanged = false;
    CConsoleOptionsDialog Dialog(FrameHooks.OpenURL);
    CGUICheckbox* Others = Dialog.getStatusMsgOfOthersBox();
    EXPECT_FALSE(Others->isEnabled());
    EXPECT_TRUE(Others->isChecked()) << "a disabled box keeps its tick";
    // A click on the status box ticks it and fires its event.
    for (CGUIComponent* Child = Dialog.getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        auto* Box = dynamic_cast<CGUICheckbox*>(Child);
        // The status box is told apart from the other boxes by its vertical offset of 70; the
        // button release at (1,1) falls inside it.
        if (Box != nullptr && Box->getOffsetY() == 70)
            Box->leftButtonUp(1, 1, 0);
    }
    EXPECT_TRUE(Others->isEnabled());
    Dialog.handleEvent(701);
    ASSERT_EQ(1u, OpenedURLs.size());
    EXPECT_NE(std::string::npos, OpenedURLs[0].find("section=options_standalone#consoleoptions"));
    // Ok stores the ticked status box, keeps the other box's tick and sets ConsoleChanged.
    Dialog.handleEvent(1);
    EXPECT_TRUE(StatusMessages);
    EXPECT_TRUE(StatusMsgOfOthers);
    EXPECT_TRUE(ConsoleChanged);
}
