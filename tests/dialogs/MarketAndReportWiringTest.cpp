// The wiring rows of the automap mark, crash-report comment, report wizard
// and market dialogs: where each button and key goes and what follows.
#include "DialogHarness.h"

#include "app/ErrorReports.h"
#include "dialogs/ReportDialogs.h"
#include "foundation/MessageQueue.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "net/TalkHandlers.h"
#include "state/Reports.h"
#include "world/Automap.h"
#include "world/Map.h"

#include <cstring>
#include <string>

namespace
{
using DialogTest::CDialogHarness;

// Allocates raw storage the size of a TCoordinate, fills it, and hands it over as the message's
// integer parameter. Nothing in this file frees it.
intptr_t NewCoordinate()
{
    auto* Block = reinterpret_cast<TCoordinate*>(new char[sizeof(TCoordinate)]);
    *Block = TCoordinate{1000, 2000, 7};
    return reinterpret_cast<intptr_t>(Block);
}

// Zeroes the mark first, so fields not set here are empty, then gives it type 3 and the text
// "depot".
intptr_t NewMark()
{
    auto* Block = reinterpret_cast<TAutomapMark*>(new char[sizeof(TAutomapMark)]);
    *Block = TAutomapMark{};
    Block->x = 1000;
    Block->y = 2000;
    Block->Type = 3;
    std::strcpy(Block->Text, "depot");
    return reinterpret_cast<intptr_t>(Block);
}

void OpenMark(CDialogHarness& H)
{
    H.postAndPump(MESSAGE_NEW_AUTOMAP_MARK, NewCoordinate());
}

// Title, date and one line are set before the message is posted, so the comment dialog has a
// report to act on. CrashRows then expect one report after Send and none after Escape.
void OpenErrorReport(CDialogHarness& H)
{
    SetErrorReportTitle("Crash");
    SetErrorReportDate("today");
    AddErrorReportLine("line");
    H.postAndPump(MESSAGE_ERROR_REPORT);
}

// Empties the shared report state: error reports, the report target and LastReportTime. Each row
// then starts clean. The harness argument is unused, so the function fits the rows' final-check
// slot.
void ForgetReports(CDialogHarness&)
{
    ClearErrorReports();
    SetReportTarget(nullptr);
    LastReportTime = 0;
}

// Opens the wizard on a bot report and walks it forward to Step.
void OpenReport(CDialogHarness& H, int Step)
{
    // The target is passed as a pointer in the message's integer parameter, and
    // CurrentReportTarget is read straight after the pump.
    H.postAndPump(MESSAGE_REPORT, 0, reinterpret_cast<intptr_t>(new TReportTarget(true, "Walker")));
    TReport* Report = CurrentReportTarget->Report.get();
    // A reason and a comment are filled in so that Next can move the wizard on. Step 1 fires no
    // Next, Step 2 fires one, and Step 3 fires two.
    Report->ReasonIndex = 0;
    std::strcpy(Report->Comment, "walks all day");
    for (int Next = 2; Next <= Step; ++Next)
    {
        H.dialog()->getDialog()->handleEvent(REPORT_EVENT_NEXT);
        H.pump();
    }
}

// Builds the JSON expected from Send. It takes the rule of reason 0 from a fresh bot target, the
// same reason OpenReport picks, and uses OpenReport's comment.
std::string BotReportSent()
{
    TReportTarget Target(true, "Walker");
    return R"({"type":"CRULEVIOLATIONREPORT","Kind":2,"RuleNumber":)" +
           std::to_string(Target.createReport()->getReasons()[0].Rule) +
           R"(,"Name":"Walker","Comment":"walks all day"})";
}

// The three market requests as the wiring rows record them. 65534 and 65535 match the bytes 0xFE
// 0xFF and 0xFF 0xFF that MarketDialogsTest reads, lowest byte first.
const std::string LEAVE = R"({"type":"CMARKETLEAVE"})";
const std::string OWN = R"({"type":"CMARKETBROWSE","Request":65534})";
const std::string HISTORY = R"({"type":"CMARKETBROWSE","Request":65535})";

// The caption and the button captions from left to right.
void ExpectFrame(CDialogHarness& H, const char* Caption, const std::vector<std::string>& Buttons)
{
    EXPECT_STREQ(Caption, H.dialog()->getCaption());
    std::vector<std::string> Shown;
    for (const char* Which : {"Fourth", "Third", "Ok", "Cancel"})
    {
        if (CGUIButton* Button = H.frameButton(Which))
            Shown.push_back(static_cast<CGUITextButton*>(Button)->getCaption());
    }
    EXPECT_EQ(Buttons, Shown);
}

void OpenMarket(CDialogHarness& H)
{
    H.postAndPump(MESSAGE_MARKET_OFFERS);
}

void OpenOwnOffers(CDialogHarness& H)
{
    H.postAndPump(MESSAGE_MARKET_OWN_OFFERS);
}

// Each row gives a name, an opener, the button or key pressed, the expected result text and the
// expected ActionState. Later fields carry message types, client messages as JSON, and a last
// check run with the harness. Ok and Enter both give "body 1" on a new mark.
const DialogTest::TWiringRows MarkRows(
    "automap marks",
    {
        {"new mark: Ok", OpenMark, "Ok", "body 1", ACTIONSTATE_NONE},
        {"new mark: Enter",
         OpenMark,
         "Enter",
         "body 1",
         ACTIONSTATE_NONE,
         {},
         {},
         {},
         [](CDialogHarness& H) {
             ExpectFrame(H, "Edit Mark", {"Ok", "Cancel"});
         }},
        {"new mark: Cancel", OpenMark, "Cancel", "body 2", ACTIONSTATE_NONE},
        {"edited mark: Escape",
         [](CDialogHarness& H) { H.postAndPump(MESSAGE_EDIT_AUTOMAP_MARK, NewCoordinate(), NewMark()); },
         "Escape", "body 2", ACTIONSTATE_NONE},
    });

// Send is the Ok button captioned Send, and it keeps the one report. Escape leaves none. Both rows
// finish by forgetting the reports.
const DialogTest::TWiringRows CrashRows("crash-report comment",
                                        {
                                            {"comment: Send",
                                             OpenErrorReport,
                                             "Ok",
                                             "body 1",
                                             ACTIONSTATE_NONE,
                                             {},
                                             {},
                                             {},
                                             [](CDialogHarness& H)
                                             {
                                                 ExpectFrame(H, "Error Report", {"Send", "Cancel"});
                                                 EXPECT_EQ(1, GetNumberOfErrorReports());
                                                 ForgetReports(H);
                                             }},
                                            {"comment: Escape",
                                             OpenErrorReport,
                                             "Escape",
                                             "body 2",
                                             ACTIONSTATE_NONE,
                                             {},
                                             {},
                                             {},
                                             [](CDialogHarness& H)
                                             {
                                                 EXPECT_EQ(0, GetNumberOfErrorReports());
                                                 ForgetReports(H);
                                             }},
                                        });

// Enter on step 1 leaves the wizard open in ACTIONSTATE_DIALOG. Next and Previous give their own
// result text and a MESSAGE_REPORT. Only Send on step 3 sends the bot report and sets
// LastReportTime.
const DialogTest::TWiringRows
    ReportRows("report wizard",
               {
                   {"step 1: Next",
                    [](CDialogHarness& H) { OpenReport(H, 1); },
                    "Ok",
                    "body 405",
                    ACTIONSTATE_NONE,
                    {},
                    {MESSAGE_REPORT},
                    {},
                    ForgetReports},
                   {"step 1: Enter",
                    [](CDialogHarness& H) { OpenReport(H, 1); },
                    "Enter",
                    "body key",
                    ACTIONSTATE_DIALOG,
                    {},
                    {},
                    {},
                    [](CDialogHarness& H)
                    {
                        // On step 1 the frame shows only Next and Cancel. Step 2 adds Previous,
                        // and on step 3 the Ok caption reads Send.
                        ExpectFrame(H, "Report Bot/Macro", {"Next", "Cancel"});
                        ForgetReports(H);
                    }},
                   {"step 1: Escape",
                    [](CDialogHarness& H) { OpenReport(H, 1); },
                    "Escape",
                    "body 2",
                    ACTIONSTATE_NONE,
                    {},
                    {},
                    {},
                    ForgetReports},
                   {"step 2: Previous",
                    [](CDialogHarness& H) { OpenReport(H, 2); },
                    "Third",
                    "body 804",
                    ACTIONSTATE_NONE,
                    {},
                    {MESSAGE_REPORT},
                    {},
                    ForgetReports},
                   {"step 2: Cancel",
                    [](CDialogHarness& H) { OpenReport(H, 2); },
                    "Cancel",
                    "body 2",
                    ACTIONSTATE_NONE,
                    {},
                    {},
                    {},
                    [](CDialogHarness& H)
                    {
                        ExpectFrame(H, "Report Bot/Macro", {"Previous", "Next", "Cancel"});
                        ForgetReports(H);
                    }},
                   {"step 3: Send",
                    [](CDialogHarness& H) { OpenReport(H, 3); },
                    "Ok",
                    "body 405",
                    ACTIONSTATE_NONE,
                    {},
                    {},
                    {BotReportSent()},
                    [](CDialogHarness& H)
                    {
                        EXPECT_NE(0, LastReportTime);
                        ForgetReports(H);
                    }},
                   {"step 3: Previous",
                    [](CDialogHarness& H) { OpenReport(H, 3); },
                    "Third",
                    "body 804",
                    ACTIONSTATE_NONE,
                    {},
                    {MESSAGE_REPORT},
                    {},
                    [](CDialogHarness& H)
                    {
                        ExpectFrame(H, "Report Bot/Macro", {"Previous", "Send", "Cancel"});
                        ForgetReports(H);
                    }},
               });

// Close and Escape in the browser send LEAVE, while My Offers only yields
// MESSAGE_MARKET_OWN_OFFERS. Every own-offers row sends OWN when it opens. Offer History adds
// HISTORY, and Close there yields MESSAGE_MARKET_OFFERS instead of leaving.
const DialogTest::TWiringRows MarketRows(
    "market",
    {
        {"offers: Close", OpenMarket, "Cancel", "body 2", ACTIONSTATE_NONE, {}, {}, {LEAVE}},
        {"offers: Escape", OpenMarket, "Escape", "body 2", ACTIONSTATE_NONE, {}, {}, {LEAVE}},
        {"offers: Enter",
         OpenMarket,
         "Enter",
         "body key",
         ACTIONSTATE_DIALOG,
         {},
         {},
         {},
         [](CDialogHarness& H) {
             ExpectFrame(H, "Market Offers", {"Offers", "Details", "My Offers", "Close"});
         }},
        {"offers: My Offers",
         OpenMarket,
         "Ok",
         "body 903",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_MARKET_OWN_OFFERS}},
        {"offers: Details", OpenMarket, "Third", "body 902", ACTIONSTATE_DIALOG},
        {"offers: Offers", OpenMarket, "Fourth", "body 901", ACTIONSTATE_DIALOG},
        {"own offers: Close",
         OpenOwnOffers,
         "Cancel",
         "body 2",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_MARKET_OFFERS},
         {OWN}},
        {"own offers: Escape",
         OpenOwnOffers,
         "Escape",
         "body 2",
         ACTIONSTATE_NONE,
         {},
         {MESSAGE_MARKET_OFFERS},
         {OWN}},
        {"own offers: Enter",
         OpenOwnOffers,
         "Enter",
         "body key",
         ACTIONSTATE_DIALOG,
         {},
         {},
         {OWN},
         [](CDialogHarness& H) {
             ExpectFrame(H, "My Offers", {"Current Offers", "Offer History", "Close"});
         }},
        {"own offers: Offer History",
         OpenOwnOffers,
         "Ok",
         "body 904",
         ACTIONSTATE_DIALOG,
         {},
         {},
         {OWN, HISTORY}},
        {"own offers: Current Offers", OpenOwnOffers, "Third", "body 903", ACTIONSTATE_DIALOG, {}, {}, {OWN}},
    });
} // namespace
