// The rule-violation report wizard on a set calendar clock, the automap mark
// dialog against a temporary automap, and the crash-report comment against
// the shell's store of crash reports.
#include "../gui/GuiTestSupport.h"
#include "../support/TestHooks.h"
#include "../world/AutomapTestSupport.h"
#include "tests/dialogs/DialogHarness.h"

#include "app/ErrorReports.h"
#include "dialogs/AutomapMarkDialog.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/ErrorFileEntryDialog.h"
#include "dialogs/ReportDialogs.h"
#include "foundation/MessageQueue.h"
#include "foundation/Worlds.h"
#include "gui/EditArea.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/TextRectangles.h"
#include "net/TalkHandlers.h"
#include "render/Graphics.h"
#include "state/Bubbles.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{
// The fake wall clock's current second; tests move it to cross the report wait.
int64_t CalendarNow = 0;

// Installed as WallClockSeconds in SetUp, so the wizard reads CalendarNow as the time.
int64_t SetCalendarClock()
{
    return CalendarNow;
}

// The control layer's part: takes the next queued report step, if any.
bool TakeReportStep(int& Step)
{
    // An empty queue returns false and leaves Step untouched.
    if (MessageQueue.isEmpty())
        return false;
    TQueuedMessage* Message = MessageQueue.getMessage();
    // The type is read before the message is freed; any message taken is consumed, report or not,
    // with its data released before the delete.
    bool IsReport = Message->Type == MESSAGE_REPORT;
    // Data1 carries the step number the wizard asked for.
    Step = static_cast<int>(Message->Data1);
    Message->releaseData();
    delete Message;
    return IsReport;
}

// Each character becomes one keyPress; the cast to unsigned char keeps bytes above 127 from
// turning into negative key codes.
void Type(CGUIComponent& Body, const std::string& Text)
{
    for (char c : Text)
        Body.keyPress(static_cast<unsigned char>(c));
}

class CReportWizard : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        InstallQuietHooks();
        // Talk is set up so that a refused report can add its bubble; the queue is emptied and the
        // clock fixed at 1800000000 before any dialog exists.
        InitTalk();
        MessageQueue.clearMessages();
        CalendarNow = 1800000000;
        WallClockSeconds = SetCalendarClock;
        // LastReportTime 0 means no earlier report, so the first wizard is not held back by the
        // wait.
        LastReportTime = 0;
        SetReportTarget(nullptr);
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse, so no target, report time or queued step leaks into
        // the next test.
        SetReportTarget(nullptr);
        LastReportTime = 0;
        MessageQueue.clearMessages();
        ResetWorldClocks();
        ExitTalk();
        CGuiDrawingTest::TearDown();
    }

    // Opens the step the wizard asked for, as the control layer does.
    std::unique_ptr<CGUIModalDialog> nextStep(int Expected)
    {
        int Step = 0;
        EXPECT_TRUE(TakeReportStep(Step));
        EXPECT_EQ(Expected, Step);
        // The step is built with a null target so that the current target stays in use;
        // ActionState is set to DIALOG as opening a dialog does, so a later NONE shows that the
        // step closed.
        TReportTarget* None = nullptr;
        ActionState = ACTIONSTATE_DIALOG;
        return std::unique_ptr<CGUIModalDialog>(DialogFactory::createReportDialog(Step, None));
    }

    std::unique_ptr<CGUIModalDialog> start(TReportTarget* Target)
    {
        // The factory takes the pointer by reference and nulls it when it takes the target over,
        // which the check below confirms.
        TReportTarget* Given = Target;
        std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createReportDialog(0, Given));
        EXPECT_EQ(nullptr, Given); // taken over
        ActionState = ACTIONSTATE_DIALOG;
        return Dialog;
    }
};

TEST_F(CReportWizard, ForwardBackForwardAndSendThenTheWaitOfTenMinutes)
{
    auto Frame = start(new TReportTarget(false, "Terrin"));
    ASSERT_NE(nullptr, Frame);
    TReport* Report = CurrentReportTarget->Report.get();
    ASSERT_NE(nullptr, Report);

    // Step 0 opens the first page of the wizard, the reason list.
    auto* Step1 = static_cast<CReportStep1Dialog*>(Frame->getDialog());
    // The hint shows while no reason is chosen.
    EXPECT_NE(nullptr, Step1->getHint());
    Frame->keyPress(KEY_RETURN); // Enter has no target
    // Next without a reason queues nothing and keeps the dialog open.
    Step1->handleEvent(REPORT_EVENT_NEXT);
    EXPECT_TRUE(MessageQueue.isEmpty()); // no reason yet
    EXPECT_EQ(ACTIONSTATE_DIALOG, ActionState);
    Step1->getReasonList()->selectLine(1);
    Step1->handleEvent(REPORT_EVENT_SELECT);
    EXPECT_EQ(nullptr, Step1->getHint());
    EXPECT_EQ(1, Report->ReasonIndex);
    Step1->handleEvent(REPORT_EVENT_NEXT);
    // A valid Next closes the step and queues step 2, which nextStep takes.
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);

    Frame = nextStep(2);
    auto* Step2 = static_cast<CReportStep2Dialog*>(Frame->getDialog());
    // With translation and statement areas present, the area height is 127; the bot report below,
    // which has neither, gets 291.
    EXPECT_EQ(127, Step2->getAreaHeight());
    ASSERT_NE(nullptr, Step2->getTranslationArea());
    // Focus starts in the translation area, and Tab moves it to the comment area.
    EXPECT_EQ(Step2->getTranslationArea(), Step2->getFocusGroup().getActive());
    Frame->keyPress(KEY_TAB);
    EXPECT_EQ(Step2->getCommentArea(), Step2->getFocusGroup().getActive());
    // Shift+Tab is no blank, even in an empty area.
    Frame->keyPress(KEY_TAB | KEYFLAG_SHIFT);
    EXPECT_EQ(Step2->getTranslationArea(), Step2->getFocusGroup().getActive());
    Frame->keyPress(KEY_TAB);
    // Three blanks leave the comment empty, so the counter asks for a comment and Next refuses.
    Type(*Frame, "   ");
    EXPECT_STREQ("", Step2->getCommentArea()->getText());
    EXPECT_STREQ("Please enter a comment.", Step2->getCommentCounter()->getFullText());
    Step2->handleEvent(REPORT_EVENT_NEXT);
    EXPECT_TRUE(MessageQueue.isEmpty());
    // The stored comment lacks the two trailing blanks that were typed.
    Type(*Frame, "bad name  ");
    EXPECT_STREQ("bad name", Report->Comment);
    EXPECT_STREQ("290 characters left", Step2->getCommentCounter()->getFullText());
    // Previous queues step 1 with the comment already stored in the report.
    Step2->handleEvent(REPORT_EVENT_PREVIOUS);

    Frame = nextStep(1);
    Step1 = static_cast<CReportStep1Dialog*>(Frame->getDialog());
    // The reopened step 1 shows the stored reason: its line selected, its description, and no
    // hint.
    EXPECT_EQ(1, Step1->getReasonList()->getSelectedLine());
    EXPECT_EQ(nullptr, Step1->getHint());
    EXPECT_STREQ(Report->getReasons()[1].Description, Step1->getDescription()->getText());
    // Escape closes the frame but queues no step; ActionState is reset to DIALOG so that Step1,
    // still alive inside Frame, can go on.
    Frame->keyPress(KEY_ESCAPE); // cancels without a step
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    EXPECT_TRUE(MessageQueue.isEmpty());
    ActionState = ACTIONSTATE_DIALOG;
    Step1->handleEvent(REPORT_EVENT_NEXT);

    Frame = nextStep(2);
    Step2 = static_cast<CReportStep2Dialog*>(Frame->getDialog());
    // The comment survives the round trip through step 1.
    EXPECT_STREQ("bad name", Step2->getCommentArea()->getText());
    Step2->handleEvent(REPORT_EVENT_NEXT);

    Frame = nextStep(3);
    auto* Step3 = static_cast<CReportStep3Dialog*>(Frame->getDialog());
    // 136 is step 3's area height for a player report; a bot report gets 275.
    EXPECT_EQ(136, Step3->getAreaHeight());
    // Next on step 3 sends: the dialog closes and LastReportTime takes the clock's value, which
    // starts the wait.
    Step3->handleEvent(REPORT_EVENT_NEXT);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    EXPECT_EQ(CalendarNow, LastReportTime);
    Frame.reset();

    // 599 seconds later the wizard refuses with a bubble and a chat line; the target stays current.
    CalendarNow += 599;
    int Bubbles = GetNumberOfTalkboxes();
    TReportTarget* Next = new TReportTarget(false, "Maelis");
    TReportTarget* Given = Next;
    // A refused start returns no dialog, yet it still takes the target over and makes it current.
    EXPECT_EQ(nullptr, DialogFactory::createReportDialog(0, Given));
    EXPECT_EQ(nullptr, Given);
    EXPECT_EQ(Next, CurrentReportTarget);
    // The refusal adds one talkbox.
    EXPECT_EQ(Bubbles + 1, GetNumberOfTalkboxes());
    CalendarNow += 1;
    // At 600 seconds the wait is over; Given is null now, so step 1 reopens on the current target.
    Frame.reset(DialogFactory::createReportDialog(1, Given));
    EXPECT_NE(nullptr, Frame);
    // A clock set back by ten minutes lets it open as well.
    CalendarNow = LastReportTime - 600;
    // The wait counts in both directions: with LastReportTime 1800000000, a clock at 1799999400
    // opens the dialog, while one at 1799999401 still refuses.
    Frame.reset(DialogFactory::createReportDialog(1, Given));
    EXPECT_NE(nullptr, Frame);
    CalendarNow = LastReportTime - 599;
    Frame.reset(DialogFactory::createReportDialog(1, Given));
    EXPECT_EQ(nullptr, Frame);
    // The server's notice ends the wait.
    LastReportTime = 0;
    // Zeroing LastReportTime opens the dialog even with the clock 599 seconds before the send.
    Frame.reset(DialogFactory::createReportDialog(1, Given));
    EXPECT_NE(nullptr, Frame);
}

TEST_F(CReportWizard, StepsOutsideTheWizardOpenNothingAndLeaveTheTargetWithItsOwner)
{
    // Steps 4, 9 and -3 lie outside the wizard, and 0 or 2 come without any target; each case must
    // return null, leave the pointer with its owner (the unique_ptr frees it) and set no current
    // target.
    struct TCase
    {
        int Step;
        bool WithTarget;
    };
    for (TCase Case : {TCase{4, true}, TCase{9, true}, TCase{-3, false}, TCase{0, false}, TCase{2, false}})
    {
        SCOPED_TRACE(Case.Step);
        std::unique_ptr<TReportTarget> Target(Case.WithTarget ? new TReportTarget(false, "Odo") : nullptr);
        TReportTarget* Given = Target.get();
        EXPECT_EQ(nullptr, DialogFactory::createReportDialog(Case.Step, Given));
        EXPECT_EQ(Target.get(), Given);
        EXPECT_EQ(nullptr, CurrentReportTarget);
    }
}

TEST_F(CReportWizard, ABotReportHasNoTranslation)
{
    // A target built with true yields a report of kind 2, which the steps lay out without
    // translation and statement areas.
    auto Frame = start(new TReportTarget(true, "Odo"));
    ASSERT_NE(nullptr, Frame);
    TReport* Report = CurrentReportTarget->Report.get();
    ASSERT_EQ(2, Report->getKind());
    // The reason is set directly instead of going through step 1.
    Report->ReasonIndex = 0;
    Frame.reset();
    TReportTarget* None = nullptr;
    // Step 2 is built straight from the factory on the current target.
    Frame.reset(DialogFactory::createReportDialog(2, None));
    auto* Step2 = static_cast<CReportStep2Dialog*>(Frame->getDialog());
    EXPECT_EQ(nullptr, Step2->getTranslationArea());
    EXPECT_EQ(nullptr, Step2->getStatementArea());
    EXPECT_EQ(291, Step2->getAreaHeight());
    // With no translation area, focus starts in the comment area.
    EXPECT_EQ(Step2->getCommentArea(), Step2->getFocusGroup().getActive());
    Frame.reset(DialogFactory::createReportDialog(3, None));
    EXPECT_EQ(275, static_cast<CReportStep3Dialog*>(Frame->getDialog())->getAreaHeight());
    ActionState = ACTIONSTATE_DIALOG;
    // Escape on step 3 closes without sending, so LastReportTime stays 0.
    Frame->keyPress(KEY_ESCAPE);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    EXPECT_EQ(0, LastReportTime);
}

// ---- Automap marks --------------------------------------------------------------

class CAutomapMarkDialog : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // Each test gets a fresh temporary automap, which TearDown drops before the base fixture
        // ends.
        Automap = std::make_unique<TTemporaryAutomap>();
    }
    void TearDown() override
    {
        Automap.reset();
        CGuiDrawingTest::TearDown();
    }

    // Builds the coordinate in a char block from new[]; open passes it to the factory, which takes
    // it over.
    static TCoordinate* NewCoordinate(int x, int y, int z)
    {
        auto* Block = reinterpret_cast<TCoordinate*>(new char[sizeof(TCoordinate)]);
        *Block = TCoordinate{x, y, z};
        return Block;
    }
    // The mark is zeroed first, then placed and given its icon and a text cut so that its final
    // byte stays zero.
    static TAutomapMark* NewMark(int x, int y, int Icon, const char* Text)
    {
        auto* Block = reinterpret_cast<TAutomapMark*>(new char[sizeof(TAutomapMark)]);
        *Block = TAutomapMark{};
        Block->x = x;
        Block->y = y;
        Block->Type = Icon;
        std::strncpy(Block->Text, Text, sizeof(Block->Text) - 1);
        return Block;
    }
    static std::vector<TAutomapMark> marksAt(int x, int y, int z)
    {
        TGrowingArray<TAutomapMark> Marks{0, 0, 10};
        int Count = 0;
        // The automap is queried per block, so the field coordinates are divided by
        // AUTOMAP_BLOCK_SIZE.
        GetAutomapMarks(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z, Marks, Count);
        std::vector<TAutomapMark> Found;
        // Entries with both x and y zero are not counted.
        for (int i = 0; i < Count; ++i)
            if (Marks.at(i).x != 0 || Marks.at(i).y != 0)
                Found.push_back(Marks.at(i));
        return Found;
    }
    std::unique_ptr<CGUIModalDialog> open(TCoordinate* Coordinate, TAutomapMark* Mark)
    {
        // The factory takes over both pointers and nulls them, as the checks below confirm.
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createEditAutomapFlagDialog(Coordinate, Mark));
        EXPECT_EQ(nullptr, Coordinate);
        EXPECT_EQ(nullptr, Mark);
        ActionState = ACTIONSTATE_DIALOG;
        return Frame;
    }

    std::unique_ptr<TTemporaryAutomap> Automap;
};

TEST_F(CAutomapMarkDialog, ANewMarkWithTheFirstIconAndACutDescription)
{
    // No icon is chosen, so the new mark gets type 0; of the 120 typed characters the mark keeps
    // 99.
    auto Frame = open(NewCoordinate(1000, 2000, 7), nullptr);
    Type(*Frame, std::string(120, 'd'));
    Frame->keyPress(KEY_RETURN);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    std::vector<TAutomapMark> Marks = marksAt(1000, 2000, 7);
    ASSERT_EQ(1u, Marks.size());
    EXPECT_EQ(0, Marks[0].Type);
    EXPECT_EQ(std::string(99, 'd'), Marks[0].Text);
}

// The description field takes 100 characters; the mark keeps 99 of them.
TEST_F(CAutomapMarkDialog, TheFieldTakesAHundredCharactersTheMarkKeeps99)
{
    auto Frame = open(NewCoordinate(1000, 2000, 7), nullptr);
    auto* Body = static_cast<CEditAutomapFlagDialog*>(Frame->getDialog());
    EXPECT_EQ(100, Body->getDescription()->getMaxLength());
    std::string Typed;
    // The letters cycle from a to z, so a cut at the wrong length shows in the compared text.
    for (int i = 0; i < 101; ++i)
        Typed += static_cast<char>('a' + i % 26);
    Type(*Frame, Typed);
    EXPECT_EQ(Typed.substr(0, 100), Body->getDescription()->getText());
    Frame->keyPress(KEY_RETURN);
    std::vector<TAutomapMark> Marks = marksAt(1000, 2000, 7);
    ASSERT_EQ(1u, Marks.size());
    EXPECT_EQ(Typed.substr(0, 99), Marks[0].Text);
}

TEST_F(CAutomapMarkDialog, EditingMovesTheMarkBackToItsOwnField)
{
    // Opened from the neighbouring field, the edited mark stays on its own field.
    ASSERT_TRUE(SetAutomapMark(TCoordinate{256, 300, 7}, 4, "old"));
    auto Frame = open(NewCoordinate(257, 301, 7), NewMark(256, 300, 4, "old"));
    auto* Body = static_cast<CEditAutomapFlagDialog*>(Frame->getDialog());
    EXPECT_EQ(Body->getIconButton(4), Body->getIconGroup().Current);
    EXPECT_STREQ("old", Body->getDescription()->getText());
    // Icon 17 is chosen by setting the group's current button.
    Body->getIconGroup().Current = Body->getIconButton(17);
    // Backspace takes the final d of "old" and k is added, giving "olk".
    Frame->keyPress(KEY_BACKSPACE);
    Frame->keyPress('k');
    Frame->keyPress(KEY_RETURN);
    std::vector<TAutomapMark> Marks = marksAt(256, 300, 7);
    ASSERT_EQ(1u, Marks.size());
    // The edited mark keeps its own field, not the one the dialog was opened from.
    EXPECT_EQ(256, Marks[0].x);
    EXPECT_EQ(300, Marks[0].y);
    EXPECT_EQ(17, Marks[0].Type);
    EXPECT_STREQ("olk", Marks[0].Text);
}

TEST_F(CAutomapMarkDialog, CancelAndEscapeLeaveTheAutomapAlone)
{
    // Key 0 marks the pass that sends the Cancel event 2 instead of a key.
    for (int Key : {KEY_ESCAPE, 0})
    {
        auto Frame = open(NewCoordinate(1000, 2000, 7), NewMark(1000, 2000, 30, "far icon"));
        auto* Body = static_cast<CEditAutomapFlagDialog*>(Frame->getDialog());
        EXPECT_EQ(nullptr, Body->getIconGroup().Current); // an icon beyond the 20
        if (Key != 0)
            Frame->keyPress(Key);
        else
            Body->handleEvent(2);
        EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
        // Neither way adds a mark at the field.
        EXPECT_TRUE(marksAt(1000, 2000, 7).empty());
    }
}

// ---- Crash-report comment ----------------------------------------------------

class CErrorReportDialog : public GuiTest::CGuiDrawingTest
{
protected:
    // Adds one report with a title, a date and two lines, each tagged with n.
    static void AddReport(const std::string& n)
    {
        SetErrorReportTitle(("Crash " + n).c_str());
        SetErrorReportDate(("2026-12-0" + n).c_str());
        AddErrorReportLine(("line a" + n).c_str());
        AddErrorReportLine(("line b" + n).c_str());
    }

    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        ClearErrorReports();
        // Every test starts with exactly three reports.
        for (int i = 1; i <= 3; ++i)
            AddReport(std::to_string(i));
    }
    void TearDown() override
    {
        ClearErrorReports();
        CGuiDrawingTest::TearDown();
    }
};

// A click on Component of Frame, at its middle.
void ClickInto(CGUIModalDialog& Frame, CGUIComponent* Component)
{
    // Starts at the component's centre and adds each offset up to Frame, which gives the point in
    // Frame's coordinates; Component must lie inside Frame, or the walk runs past it.
    int x = Component->getWidth() / 2;
    int y = Component->getHeight() / 2;
    for (CGUIComponent* Walk = Component; Walk != &Frame; Walk = Walk->getParent())
    {
        x += Walk->getOffsetX();
        y += Walk->getOffsetY();
    }
    // A press and a release at the same point make the click.
    Frame.leftButtonDown(x, y, 0);
    Frame.leftButtonUp(x, y, 0);
}

TEST_F(CErrorReportDialog, ShowsEveryReportAndSendKeepsThemWithTheCommentOnTheNewest)
{
    std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createErrorFileEntryDialog());
    auto* Body = static_cast<CErrorFileEntryDialog*>(Frame->getDialog());
    // The reports are joined in the order added, each as title, date and lines, with a blank line
    // between them.
    EXPECT_STREQ("Crash 1\n2026-12-01\nline a1\nline b1\n\nCrash 2\n2026-12-02\nline a2\nline b2\n\n"
                 "Crash 3\n2026-12-03\nline a3\nline b3",
                 Body->getReportArea()->getText());
    EXPECT_TRUE(Body->getReportArea()->isReadOnly());
    // The click puts focus into the comment, so the typing below lands there.
    ClickInto(*Frame, Body->getComment());
    std::string Long(600, 'c');
    Type(*Frame, Long);
    // Of the 600 typed characters the field keeps ERROR_REPORT_COMMENT_LENGTH.
    EXPECT_EQ(ERROR_REPORT_COMMENT_LENGTH, Body->getComment()->getTextLength());
    ActionState = ACTIONSTATE_DIALOG;
    EXPECT_FALSE(ErrorReportsAccepted()) << "offered, not yet answered: the login sends nothing";
    Frame->keyPress(KEY_RETURN);
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
    EXPECT_TRUE(ErrorReportsAccepted()) << "the login sends them";
    ASSERT_EQ(3, GetNumberOfErrorReports());
    // Only the newest report, index 2, gets the comment, prefixed with "Comment: ".
    EXPECT_STREQ("", GetErrorReportComment(0));
    EXPECT_STREQ("", GetErrorReportComment(1));
    // The whole comment fits into the stored 511 characters.
    EXPECT_EQ("Comment: " + std::string(ERROR_REPORT_COMMENT_LENGTH, 'c'), GetErrorReportComment(2));
    EXPECT_STREQ("Crash 3", GetErrorReportTitle(2));
}

// The box opens at the start, where a player logs in by habit without
// looking: the account, Tab, the password and Return. None of it goes into
// the comment or sends the reports; a click where "Enter Game" stands may
// land on the comment, and Tab leaves it then.
TEST_F(CErrorReportDialog, ALoginTypedByHabitSendsNothing)
{
    // Both cases type the same login; only the clicked case takes "tester", since Tab then moves
    // focus out of the comment before "secret".
    const struct
    {
        const char* Name;
        bool ClickedIntoComment;
        const char* Comment;
    } Cases[] = {
        {"the box as it opens", false, ""},
        {"the comment clicked into", true, "tester"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createErrorFileEntryDialog());
        auto* Body = static_cast<CErrorFileEntryDialog*>(Frame->getDialog());
        ActionState = ACTIONSTATE_DIALOG;
        if (Case.ClickedIntoComment)
            ClickInto(*Frame, Body->getComment());
        Type(*Frame, "tester");
        Frame->keyPress(KEY_TAB);
        Type(*Frame, "secret");
        Frame->keyPress(KEY_RETURN);
        EXPECT_STREQ(Case.Comment, Body->getComment()->getText());
        EXPECT_EQ(ACTIONSTATE_DIALOG, ActionState) << "the box stays open";
        EXPECT_FALSE(ErrorReportsAccepted()) << "nothing is sent at the login";
        EXPECT_STREQ("", GetErrorReportComment(2));
        // Clicked into again, the comment takes the keys and Return sends.
        ClickInto(*Frame, Body->getComment());
        // The typed text is appended to what the comment already holds, giving "tester walking" in
        // the clicked case.
        Type(*Frame, " walking");
        Frame->keyPress(KEY_RETURN);
        EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
        EXPECT_TRUE(ErrorReportsAccepted());
        EXPECT_EQ(std::string("Comment: ") + Case.Comment + " walking", GetErrorReportComment(2));
        // The reports are rebuilt so that the next case starts with three and an empty comment on
        // the newest.
        ClearErrorReports();
        for (int i = 1; i <= 3; ++i)
            AddReport(std::to_string(i));
    }
}

// The box names the world whose reports it offers; a long name is shortened
// to the box's width, the whole text kept for the hover.
TEST_F(CErrorReportDialog, NamesTheWorldOfItsReports)
{
    // A 40-character name is too wide for the box and must be shortened.
    const std::string Longest(40, 'W');
    // A folder named with the process id keeps parallel runs apart; it is removed right after
    // loading, so the worlds must be read by then.
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("nemra-report-world-" + std::to_string(getpid()));
    DialogTest::WriteWorldFile(Folder.string(), "dawnmere", "Dawnmere", "https://a.example");
    DialogTest::WriteWorldFile(Folder.string(), "wide", Longest, "https://a.example");
    LoadWorldsFrom(TWorldFolders{Folder.string(), ""}, "");
    std::filesystem::remove_all(Folder);
    const struct
    {
        const char* World;
        std::string Heading;
        bool Shortened;
    } Cases[] = {
        {"dawnmere", "Error report of the world \"Dawnmere\":", false},
        {"wide", "Error report of the world \"" + Longest + "\":", true},
        // A report made before any world was chosen.
        {nullptr, "Error report:", false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Heading);
        if (Case.World != nullptr)
            ASSERT_TRUE(SelectWorld(Case.World));
        else
            LeaveWorld();
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createErrorFileEntryDialog());
        auto* Intro = dynamic_cast<CGUITextRectangle*>(Frame->getDialog()->getFirstChild());
        ASSERT_NE(nullptr, Intro);
        ASSERT_EQ(Intro->getLineCount(), 4);
        // The shown heading equals the full one only when it was not shortened, and in every case
        // it fits the rectangle's width.
        EXPECT_EQ(Case.Heading == Intro->getLine(3), !Case.Shortened) << Intro->getLine(3);
        EXPECT_LE(GetTextWidth(Intro->getLine(3), Intro->getTextStyle().FontNumber, WHOLE_TEXT, false),
                  Intro->getWidth());
        // The full text still ends with the complete heading after a blank line, for the hover.
        EXPECT_TRUE(std::string(Intro->getFullText()).ends_with("\n\n" + Case.Heading)) << Intro->getFullText();
    }
    // Empty folders and leaving the world undo the loaded worlds for later tests.
    LoadWorldsFrom(TWorldFolders{}, "");
    LeaveWorld();
}

TEST_F(CErrorReportDialog, CancelAndEscapeThrowTheReportsAway)
{
    for (bool ByEscape : {true, false})
    {
        // Each pass adds a report first; Cancel and Escape both drop every report, so the second
        // pass starts with only this one.
        AddReport("9");
        std::unique_ptr<CGUIModalDialog> Frame(DialogFactory::createErrorFileEntryDialog());
        ActionState = ACTIONSTATE_DIALOG;
        if (ByEscape)
            Frame->keyPress(KEY_ESCAPE);
        else
            Frame->getDialog()->handleEvent(2);
        EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
        EXPECT_EQ(0, GetNumberOfErrorReports());
    }
}
} // namespace
