#ifdef NEMRA_TEST_HOOKS
#include "client/TestHooks.h"
#include "platform/MessageBox.h"
#include "state/Bubbles.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestHooks, ClockScaleTakesOnlyWholeNumbersFromOneToAThousand)
{
    const struct
    {
        const char* Text;
        uint64_t Scale;
    } Cases[] = {{"1", 1}, {"20", 20}, {"1000", 1000}, {"0", 0},     {"1001", 0}, {"-5", 0}, {" 5", 0},
                 {"5x", 0}, {"", 0},     {nullptr, 0}, {"+5", 0}, {"99999999999999999999999", 0}};
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseClockScale(Case.Text), Case.Scale) << (Case.Text != nullptr ? Case.Text : "(null)");
}

TEST(TestHooks, LoginPortTakesOnlyPortNumbers)
{
    const struct
    {
        const char* Text;
        uint16_t Port;
    } Cases[] = {{"1", 1},   {"7171", 7171}, {"65535", 65535}, {"0", 0},    {"65536", 0}, {"-1", 0},
                 {" 80", 0}, {"80x", 0},     {"", 0},          {nullptr, 0}, {"+80", 0},  {"99999999999999999999", 0}};
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseLoginPort(Case.Text), Case.Port) << (Case.Text != nullptr ? Case.Text : "(null)");
}

// Each kind of text in its own line form: UTF-8, and no control character
// that could end the line or forge the next one.
TEST(TestHooks, ShownTextsBecomeOneLogLineEach)
{
    const struct
    {
        TShownText Kind;
        const char* Channel;
        const char* Text;
        const char* Line;
    } Cases[] = {
        {TShownText::STATUS, nullptr, "Sorry, not possible.", "text status: Sorry, not possible."},
        {TShownText::INFO, nullptr, "Tester Two has been invited.", "text info: Tester Two has been invited."},
        {TShownText::GAME, nullptr, "Xa: hi", "text game: Xa: hi"},
        {TShownText::CONSOLE, "Local Chat", "Tester Two: hello", "text console Local Chat: Tester Two: hello"},
        {TShownText::CONSOLE, "G\xF6tz", "Caf\xE9", "text console G\xC3\xB6tz: Caf\xC3\xA9"},
        {TShownText::STATUS, nullptr, "a\nbox: forged\t\x1B", "text status: a\\x0Abox: forged\\x09\\x1B"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ShownTextLines(Case.Kind, Case.Channel, Case.Text), std::vector<std::string>{Case.Line})
            << Case.Text;
    EXPECT_EQ(BoxLines("Nemra Error", "line one\n\nline \xFC" "ber\n"),
              (std::vector<std::string>{"box: Nemra Error", "box text: line one", "box text: ",
                                        "box text: line \xC3\xBC" "ber"}));
    EXPECT_EQ(BoxLines(nullptr, nullptr), std::vector<std::string>{"box: "});
}

// Installed, the log prints what the layers show as they show it.
TEST(TestHooks, TheLogPrintsEachTextAsItShows)
{
    // No box may wait for an answer here, whatever display the run has.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    InstallShownTextLog();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SetStatusMessage("You cannot move this object.");
    // As the game view draws the line, as far as it fits.
    TellStatusMessageDrawn(8);
    Platform::ShowMessageBox("Sorry", "Wrong password.\r\nTry again.", false);
    const std::string Printed = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    SetTextShownObserver(nullptr);
    Platform::SetMessageBoxObserver(nullptr);
    SetStatusMessage(nullptr);
    EXPECT_EQ(Printed, "text status: You cann\nbox: Sorry\nbox text: Wrong password.\n"
                       "box text: Try again.\n");
}
#endif
