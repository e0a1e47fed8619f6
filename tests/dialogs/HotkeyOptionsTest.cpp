// The hot-key editor: what Ok stores and when it writes the configuration,
// the object pick that leaves the dialog and comes back with the object, and
// hot keys that name object types the client does not know.
#include "OptionsFixture.h"

#include "../gui/GuiTestSupport.h"

#include "../render/GraphicsFixture.h"

#include "dialogs/HotkeyOptions.h"
#include "foundation/HotKeys.h"
#include "gui/Buttons.h"
#include "gui/CheckBox.h"
#include "gui/Displays.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/ListBox.h"

namespace
{
// Types of the test world: 100 a plain object (made usable on a target
// here), 101 a plain object, 104 a liquid container.
constexpr int USE_WITH_TYPE = 100;
constexpr int PLAIN_TYPE = 101;
constexpr int LIQUID_TYPE = 104;

// Every test starts and ends with all hot keys empty and LastHotkey at -1, so a stored text or a
// pick from one test cannot show up in the next.
class HotkeyOptionsTest : public COptionsDialogTest
{
protected:
    void SetUp() override
    {
        COptionsDialogTest::SetUp();
        RenderTest::MakeTestWorld();
        // Only this type gets USEWITH, and with it the three use modes on its hot keys.
        ObjectProperties->at(USE_WITH_TYPE).Flags.set(USEWITH);
        for (int n = 0; n < HOTKEYS; ++n)
            SetHotkey(n, "", false, 0, 0, 0);
        LastHotkey = -1;
    }
    void TearDown() override
    {
        COptionsDialogTest::TearDown();
        for (int n = 0; n < HOTKEYS; ++n)
            SetHotkey(n, "", false, 0, 0, 0);
        RenderTest::FreeTestWorld();
        LastHotkey = -1;
    }

    // InitObject takes the data before the type, the reverse of this helper's arguments;
    // objectOf(0, 0) is the empty object each dialog here opens with.
    static TObject objectOf(int Type, int Data)
    {
        TObject Object;
        InitObject(Object, Data, Type);
        return Object;
    }
    // Reads one hot key through GetHotkey into locals and copies out only the parts whose pointer
    // is given, so callers pass nullptr for what they do not check and keep just the text.
    static std::string stored(int Number, bool* AutoSend = nullptr, int* Type = nullptr, int* Data = nullptr,
                              int* Mode = nullptr)
    {
        bool A = false;
        int T = 0, D = 0, M = 0;
        std::string Text = GetHotkey(Number, &A, &T, &D, &M);
        if (AutoSend)
            *AutoSend = A;
        if (Type)
            *Type = T;
        if (Data)
            *Data = D;
        if (Mode)
            *Mode = M;
        return Text;
    }
    // Each character goes in as its own keyPress; the cast to unsigned char keeps bytes above 127
    // from becoming negative key codes.
    void type(CHotkeyOptionsDialog& Dialog, const char* Text)
    {
        for (const char* c = Text; *c != 0; ++c)
            Dialog.keyPress(static_cast<unsigned char>(*c));
    }
};
} // namespace

TEST_F(HotkeyOptionsTest, TypedTextIsStoredOnOkOnly)
{
    {
        // With no line selected the current hot key is -1, so "ignored" has nowhere to go and the
        // auto-send box stays disabled.
        CHotkeyOptionsDialog Dialog(FrameHooks.OpenURL, objectOf(0, 0));
        EXPECT_EQ(36, Dialog.getList()->getNumberOfLines());
        EXPECT_EQ(-1, Dialog.getCurrentHotkey());
        EXPECT_FALSE(Dialog.getAutoSendBox()->isEnabled());
        type(Dialog, "ignored");
        Dialog.getList()->selectLine(13);
        Dialog.handleEvent(11);
        type(Dialog, "hi");
        EXPECT_STREQ("Shift+F2: hi", Dialog.getList()->getLineText(13));
        EXPECT_TRUE(Dialog.getAutoSendBox()->isEnabled());
        Dialog.getAutoSendBox()->setChecked(true);
        // Event 2 is Cancel: the shown text and the ticked box are dropped, so hot key 13 stays
        // empty.
        Dialog.handleEvent(2);
    }
    EXPECT_EQ("", stored(13)) << "Cancel stores nothing";
    {
        CHotkeyOptionsDialog Dialog(FrameHooks.OpenURL, objectOf(0, 0));
        Dialog.getList()->selectLine(25);
        Dialog.handleEvent(11);
        type(Dialog, "exura");
        Dialog.getAutoSendBox()->setChecked(true);
        // Event 1 is Ok; with nothing queued behind the dialog it stores text and auto-send and
        // writes the configuration itself.
        Dialog.handleEvent(1);
    }
    bool AutoSend = false;
    EXPECT_EQ("exura", stored(25, &AutoSend));
    EXPECT_TRUE(AutoSend);
    EXPECT_TRUE(configurationSaved()) << "opened alone, Ok writes the file";

    // OpenedURLs from the options menu, the menu writes the file when it is confirmed.
    MessageQueue.postMessage(MESSAGE_OPTIONS, 0, 0);
    {
        CHotkeyOptionsDialog Dialog(FrameHooks.OpenURL, objectOf(0, 0));
        // With MESSAGE_OPTIONS waiting, Ok leaves the write to the options menu that comes next.
        Dialog.handleEvent(1);
    }
    EXPECT_FALSE(configurationSaved());
    // Behind anything else the dialog writes it itself.
    MessageQueue.clearMessages();
    MessageQueue.postMessage(MESSAGE_DEATH, 30, 0);
    {
        CHotkeyOptionsDialog Dialog(FrameHooks.OpenURL, objectOf(0, 0));
        Dialog.handleEvent(1);
    }
    EXPECT_TRUE(configurationSaved());
}

TEST_F(HotkeyOptionsTest, PickKeepsServerAndDeathDialogsQueued)
{
    SetHotkey(4, "old text", true, 0, 0, 0);
    MessageQueue.postMessage(MESSAGE_HOTKEY_OPTIONS, 0, 0);
    MessageQueue.postMessage(MESSAGE_OPTIONS, 0, 0);
    pump();
    ASSERT_NE(nullptr, body<CHotkeyOptionsDialog>());
    // Event 34 starts the object pick; without a current hot key it does nothing and the dialog
    // stays open.
    body<CHotkeyOptionsDialog>()->handleEvent(34);
    EXPECT_EQ(ACTIONSTATE_DIALOG, ActionState) << "nothing selected: nothing happens";
    body<CHotkeyOptionsDialog>()->getList()->selectLine(4);
    body<CHotkeyOptionsDialog>()->handleEvent(11);
    // A server dialog and the death box arrive while the dialog is open.
    MessageQueue.postMessage(MESSAGE_SERVER_DIALOG, 0, 0);
    MessageQueue.postMessage(MESSAGE_DEATH, 30, 0);
    // Now the pick runs: the state becomes the inventory pick, LastHotkey keeps 4 for the way
    // back, and the queued MESSAGE_OPTIONS is dropped while the two later messages stay.
    body<CHotkeyOptionsDialog>()->handleEvent(34);
    EXPECT_EQ(ACTIONSTATE_PICK_INVENTORY, ActionState);
    EXPECT_EQ(4, LastHotkey);
    EXPECT_EQ((std::vector<int>{MESSAGE_SERVER_DIALOG, MESSAGE_DEATH}), queuedTypes())
        << "only the options chain is dropped";
    EXPECT_EQ("old text", stored(4)) << "what was typed so far is stored before the pick";

    // The control layer ends the dialog; the inventory posts the picked object.
    CloseModalWindow();
    ActionState = ACTIONSTATE_NONE;
    // postMessageFirst puts the reopening ahead of the server dialog and the death box; its data
    // carry the picked object's type and data, here 104 and 7.
    MessageQueue.postMessageFirst(MESSAGE_HOTKEY_OPTIONS, LIQUID_TYPE, 7);
    pump();
    CHotkeyOptionsDialog* Dialog = body<CHotkeyOptionsDialog>();
    ASSERT_NE(nullptr, Dialog);
    EXPECT_EQ(4, Dialog->getCurrentHotkey());
    EXPECT_EQ(LIQUID_TYPE, Dialog->getObjectDisplay()->getObject().Type);
    EXPECT_EQ(7, Dialog->getObjectDisplay()->getObject().Data) << "a liquid container keeps its liquid";
    EXPECT_STREQ("F5: (use object)", Dialog->getList()->getLineText(4));
    // A hot key with an object takes no auto-send, so the box is disabled and Ok stores it as
    // false with an empty text.
    EXPECT_FALSE(Dialog->getAutoSendBox()->isEnabled());
    Dialog->handleEvent(1);
    bool AutoSend = true;
    int Type = 0, Data = 0;
    EXPECT_EQ("", stored(4, &AutoSend, &Type, &Data));
    EXPECT_FALSE(AutoSend);
    EXPECT_EQ(LIQUID_TYPE, Type);
    EXPECT_EQ(7, Data);
    EXPECT_EQ((std::vector<int>{MESSAGE_SERVER_DIALOG, MESSAGE_DEATH}), queuedTypes())
        << "the server dialog and the death box survive the pick";
    EXPECT_TRUE(configurationSaved()) << "no options menu to come back: Ok writes the file";
}

TEST_F(HotkeyOptionsTest, ObjectLinesAndUseModes)
{
    // Modes 2, 1 and 0 show as on yourself, on target and with crosshairs; the plain type shows
    // only use object.
    SetHotkey(0, "", false, USE_WITH_TYPE, 0, 2);
    SetHotkey(1, "", false, USE_WITH_TYPE, 0, 1);
    SetHotkey(2, "", false, USE_WITH_TYPE, 0, 0);
    SetHotkey(3, "", false, PLAIN_TYPE, 0, 0);
    SetHotkey(4, "", false, 60000, 0, 0);
    SetHotkey(5, "", false, -3, 0, 0);
    SetHotkey(6, "say", true, 0, 0, 0);
    CHotkeyOptionsDialog Dialog(FrameHooks.OpenURL, objectOf(0, 0));
    const struct
    {
        int Line;
        const char* Text;
        int R, G, B;
    } Lines[] = {{0, "F1: (use object on yourself)", 176, 255, 176},
                 {1, "F2: (use object on target)", 255, 176, 176},
                 {2, "F3: (use object with crosshairs)", 200, 125, 125},
                 {3, "F4: (use object)", 176, 176, 255},
                 {4, "F5: (unknown object)", 176, 176, 176},
                 {5, "F6: (unknown object)", 176, 176, 176},
                 {6, "F7: say", 255, 255, 255}};
    for (const auto& Line : Lines)
    {
        TTextStyle Style;
        EXPECT_STREQ(Line.Text, Dialog.getList()->getLine(Line.Line, Style));
        EXPECT_EQ(Line.R, Style.R) << Line.Text;
        EXPECT_EQ(Line.G, Style.G) << Line.Text;
        EXPECT_EQ(Line.B, Style.B) << Line.Text;
    }
    // An unknown type shows nothing and offers no use mode; it can be cleared.
    Dialog.getList()->selectLine(4);
    Dialog.handleEvent(11);
    // Selecting an unknown type shows the empty object, and none of the three use-mode buttons can
    // be pressed or drawn active.
    EXPECT_EQ(0, Dialog.getObjectDisplay()->getObject().Type);
    EXPECT_FALSE(Dialog.getUseModeButton(0)->Enabled);
    for (int i = 0; i < 3; ++i)
        GuiTest::ExpectOwnInactiveFace(Dialog.getUseModeButton(i));
    // Event 35 clears the object, leaving only the key name on the line.
    Dialog.handleEvent(35);
    EXPECT_STREQ("F5: ", Dialog.getList()->getLineText(4));

    Dialog.getList()->selectLine(2);
    Dialog.handleEvent(11);
    // Mode 0 makes button 2 current; after event 36 and a button release the line reads on
    // yourself, which Ok stores as mode 2.
    EXPECT_EQ(Dialog.getUseModeButton(2), Dialog.getUseModeGroup()->Current);
    EXPECT_TRUE(Dialog.getUseModeButton(0)->Enabled);
    Dialog.handleEvent(36);
    Dialog.leftButtonUp(-1, -1, 0);
    EXPECT_STREQ("F3: (use object on yourself)", Dialog.getList()->getLineText(2));
    // Text typed on an object hot key is refused, so the line does not change.
    type(Dialog, "x");
    EXPECT_STREQ("F3: (use object on yourself)", Dialog.getList()->getLineText(2)) << "objects refuse text";
    Dialog.handleEvent(1);
    int Mode = -1;
    stored(2, nullptr, nullptr, nullptr, &Mode);
    EXPECT_EQ(2, Mode);
    int Type = -1;
    // Hot key 4, cleared by event 35, is stored with type 0.
    stored(4, nullptr, &Type);
    EXPECT_EQ(0, Type);
}
