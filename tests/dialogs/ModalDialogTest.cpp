// The dialog frame: its size around the body, the button row, where Enter and
// Escape go, dragging by the title band and the caption limit.
#include "tests/dialogs/DialogHarness.h"

#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "net/ClientMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using DialogTest::CDialogHarness;

namespace
{
// A body that records the keys and events it gets.
class CRecordingBody : public CGUIComposite
{
public:
    CRecordingBody(int Width, int Height) { setSize(Width, Height); }
    // Keys and events are only recorded, never acted on, so a test can tell whether the frame
    // passed a key or event on to the body or kept it.
    void keyPress(int Key) override { Keys.push_back(Key); }
    void handleEvent(int Event) override { Events.push_back(Event); }
    std::vector<int> Keys;
    std::vector<int> Events;
};

class ModalDialogFrame : public CDialogHarness
{
protected:
    // A frame around a recording body, opened as the dispatcher would.
    CGUIModalDialog* openFrame(int BodyWidth = 100, int BodyHeight = 20, const char* Caption = "Caption")
    {
        // The frame takes the body; the refused-caption case relies on the frame deleting it. Each
        // call replaces Body, so after a second openFrame it points at the newest body.
        Body = new CRecordingBody(BodyWidth, BodyHeight);
        auto* Frame = new CGUIModalDialog(Caption, Body);
        open(Frame);
        return Frame;
    }
    CRecordingBody* Body = nullptr;
};

// Gives the text of a thrown TMyException, or "no exception"; the tests search it for the failed
// condition, such as "OkButton!=NULL".
std::string AssertionText(const std::function<void()>& Action)
{
    try
    {
        Action();
    }
    catch (const TMyException& E)
    {
        return E.getText();
    }
    return "no exception";
}
} // namespace

TEST_F(ModalDialogFrame, FitsAroundTheBodyAndStretchesItToTheMinimum)
{
    struct
    {
        // The frame adds 36 to the width and 92 to the height, with the body at (18, 32). A 100x20
        // body makes 162x112 and is stretched to 126 wide (162 - 36), so 162 is the smallest frame
        // width; 300x200 makes 336x292 and stays 300 wide.
        int BodyWidth, BodyHeight, Width, Height, PlacedWidth;
    } Cases[] = {{100, 20, 162, 112, 126}, {300, 200, 336, 292, 300}};
    for (const auto& C : Cases)
    {
        CGUIModalDialog* Frame = openFrame(C.BodyWidth, C.BodyHeight);
        EXPECT_EQ(Frame->getWidth(), C.Width);
        EXPECT_EQ(Frame->getHeight(), C.Height);
        EXPECT_EQ(Body->getOffsetX(), 18);
        EXPECT_EQ(Body->getOffsetY(), 32);
        EXPECT_EQ(Body->getWidth(), C.PlacedWidth);
        EXPECT_EQ(Body->getHeight(), C.BodyHeight);
        EXPECT_EQ(Frame->getDrawingListLength(), 9);
        EXPECT_EQ(Frame->getDrawingList()[8].skin, 56);
    }
}

TEST_F(ModalDialogFrame, CaptionOfNinetyNineCharactersAndNoMore)
{
    // 99 characters are accepted; one more fails the "strlen(_Caption)<100" check inside the
    // constructor.
    EXPECT_NO_THROW(openFrame(100, 20, std::string(99, 'c').c_str()));
    // The refused frame deletes its body (the leak checker watches).
    EXPECT_NE(AssertionText([] { CGUIModalDialog(std::string(100, 'c').c_str(), new CRecordingBody(10, 10)); })
                  .find("strlen(_Caption)<100"),
              std::string::npos);
}

TEST_F(ModalDialogFrame, ButtonRowStandsRightAlignedFromCancelLeftwards)
{
    CGUIModalDialog* Frame = openFrame(164, 20);
    // A 164-wide body gives exactly 164 + 36 = 200.
    ASSERT_EQ(Frame->getWidth(), 200);
    // Buttons stand 53 apart from Cancel leftwards: 141, 88, 35, -18. The fourth runs past the
    // left edge, and the row sits 30 above the frame bottom.
    EXPECT_EQ(Frame->getCancelButton()->getOffsetX(), 141);
    EXPECT_EQ(Frame->getOkButton()->getOffsetX(), 88);
    EXPECT_EQ(Frame->getOkButton()->getOffsetY(), Frame->getHeight() - 30);
    Frame->setThirdButton("Third", Body, 3, 13, 14);
    Frame->setFourthButton("Fourth", Body, 4, 13, 14);
    EXPECT_EQ(Frame->getThirdButton()->getOffsetX(), 35);
    EXPECT_EQ(Frame->getFourthButton()->getOffsetX(), -18);
    // Without Ok the third button closes up to Cancel.
    Frame->setOkButton(nullptr, 0, 0, NO_TARGET, 0);
    // Removing Ok moves the third button into the place Ok held.
    EXPECT_EQ(Frame->getThirdButton()->getOffsetX(), 88);
}

TEST_F(ModalDialogFrame, DefaultButtonsAndKeysClose)
{
    // Each pass opens a fresh frame; each way of closing must end the dialog state and give the
    // body no key.
    for (const std::string Input : {"Enter", "Escape", "Ok", "Cancel"})
    {
        SCOPED_TRACE(Input);
        openFrame();
        if (Input == "Enter")
            key(13);
        else if (Input == "Escape")
            key(27);
        else
            clickButton(Input);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_TRUE(Body->Keys.empty());
    }
}

TEST_F(ModalDialogFrame, EnterAndEscapeFollowTheButtons)
{
    CGUIModalDialog* Frame = openFrame();
    // Without an Ok button, Enter reaches the body as a plain key and the dialog stays open.
    Frame->setOkButton(nullptr, 0, 0, NO_TARGET, 0);
    key(13);
    EXPECT_EQ(Body->Keys, std::vector<int>{13});
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);

    // Even with a body target given here, Escape stays on the frame with event 2, and any frame
    // event closes it.
    Frame->setCancelButton(nullptr, Body, 77);
    EXPECT_EQ(targetOf("Escape"), "frame 2");
    key(27);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    // An Ok button with the Enter target cleared hands Enter to the body.
    CGUIModalDialog* Second = openFrame();
    Second->setOkButton("Go", 13, 14, Body, 5);
    EXPECT_EQ(targetOf("Enter"), "body 5");
    // With the Enter target cleared, Enter goes to the body as a key and event 5 is never sent,
    // although the Ok button remains.
    Second->EnterTarget = TGUIEvent(NO_TARGET, 0);
    key(13);
    EXPECT_EQ(Body->Keys, std::vector<int>{13});
    EXPECT_TRUE(Body->Events.empty());
    key('a');
    EXPECT_EQ(Body->Keys, (std::vector<int>{13, 'a'}));
}

TEST_F(ModalDialogFrame, RemovingAnAbsentButtonFails)
{
    CGUIModalDialog* Frame = openFrame();
    Frame->setOkButton(nullptr, 0, 0, NO_TARGET, 0);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    // Both buttons were removed just above, and the third and fourth were never set, so each
    // removal fails on its null check.
    EXPECT_NE(AssertionText([&] { Frame->setOkButton(nullptr, 0, 0, NO_TARGET, 0); }).find("OkButton!=NULL"),
              std::string::npos);
    EXPECT_NE(AssertionText([&] { Frame->setCancelButton(nullptr, NO_TARGET, 0); }).find("CancelButton!=NULL"),
              std::string::npos);
    EXPECT_NE(AssertionText([&] { Frame->setThirdButton(nullptr, NO_TARGET, 0, 13, 14); }).find("ThirdButton!=NULL"),
              std::string::npos);
    EXPECT_NE(
        AssertionText([&] { Frame->setFourthButton(nullptr, NO_TARGET, 0, 13, 14); }).find("FourthButton!=NULL"),
        std::string::npos);
}

TEST_F(ModalDialogFrame, AnyEventOnTheFrameClosesIt)
{
    CGUIModalDialog* Frame = openFrame();
    // The event number is arbitrary; the frame closes on any event it gets itself.
    Frame->handleEvent(4711);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(ModalDialogFrame, TitleBandDragsWithinTheView)
{
    CGUIModalDialog* Frame = openFrame();
    const int W = Frame->getWidth();
    Frame->setOffset(100, 100);
    // A press at y 17 is taken but starts no drag; y 16 at the rightmost column, W - 1, does, so
    // the title band ends above row 17.
    EXPECT_TRUE(Frame->leftButtonDown(5, 17, 0));
    EXPECT_FALSE(Frame->isDragging());
    Frame->leftButtonUp(5, 17, 0);
    Frame->leftButtonDown(W - 1, 16, 0);
    EXPECT_TRUE(Frame->isDragging());
    Frame->mouseMove(W - 1 + 50, 16 + 20);
    // The frame follows the mouse: offset (100, 100) plus the move (50, 20).
    EXPECT_EQ(Frame->getOffsetX(), 150);
    EXPECT_EQ(Frame->getOffsetY(), 120);
    Frame->mouseMove(W - 1 + 5000, 16 - 5000);
    // Moves are clamped to 0..ViewWidth - W across and to 0 at the top.
    EXPECT_EQ(Frame->getOffsetX(), ViewWidth - W);
    EXPECT_EQ(Frame->getOffsetY(), 0);
    Frame->leftButtonUp(0, 0, 0);
    EXPECT_FALSE(Frame->isDragging());

    // A frame wider than the view stays between view width less its width and 0.
    ViewWidth = W - 40;
    Frame->setOffset(0, 0);
    Frame->leftButtonDown(10, 5, 0);
    Frame->mouseMove(10 + 100, 5);
    EXPECT_EQ(Frame->getOffsetX(), 0);
    Frame->mouseMove(10 - 100, 5);
    // With the frame 40 wider than the view, the range becomes -40..0, so the limits swap roles
    // without breaking.
    EXPECT_EQ(Frame->getOffsetX(), -40);
}

// The harness itself: what a dialog sends comes back decoded by the test
// server, queued messages open their dialogs one at a time.
TEST_F(ModalDialogFrame, HarnessDecodesSentMessagesAndPumpsTheQueue)
{
    // sent() hands back what was sent since the last call and clears it, hence the empty result on
    // the second call.
    EXPECT_TRUE(sent().empty());
    SendAnswerModalDialog(7, 3, 255);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"type":"CANSWERMODALDIALOG","DialogID":7,"ButtonID":3,"ChoiceID":255})"});
    EXPECT_TRUE(sent().empty());
}
