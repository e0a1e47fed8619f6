#ifdef NEMRA_TEST_HOOKS
#include "client/TestHooks.h"
#include "gui/EditField.h"
#include "platform/MessageBox.h"
#include "state/Bubbles.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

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

// Each kind of input in its line form; what a hidden field took shows as
// "(masked)", and a control character cannot end the line.
TEST(TestHooks, EachInputTakenBecomesOneNumberedLine)
{
    using Platform::TInputKind;
    const struct
    {
        Platform::TInputTaken Input;
        const char* Line;
    } Cases[] = {
        {{TInputKind::KEY_DOWN, "Return", 0, 0, false}, "input 7: key down Return"},
        {{TInputKind::KEY_UP, "Left Ctrl", 0, 0, false}, "input 7: key up Left Ctrl"},
        {{TInputKind::KEY_DOWN, nullptr, 0, 0, true}, "input 7: key down (masked)"},
        {{TInputKind::TEXT, "\xC3\xA9", 0, 0, false}, "input 7: text \"\xC3\xA9\""},
        {{TInputKind::TEXT, "a\nb", 0, 0, false}, "input 7: text \"a\\x0Ab\""},
        {{TInputKind::TEXT, nullptr, 0, 0, true}, "input 7: text (masked)"},
        {{TInputKind::BUTTON_DOWN, "left", 78, 562, false}, "input 7: button down left 78,562"},
        {{TInputKind::BUTTON_UP, "right", -1, 3, false}, "input 7: button up right -1,3"},
        {{TInputKind::WHEEL, nullptr, -2, 0, false}, "input 7: wheel -2"},
        {{TInputKind::FOCUS_GAINED, nullptr, 0, 0, false}, "input 7: focus gained"},
        {{TInputKind::FOCUS_LOST, nullptr, 0, 0, false}, "input 7: focus lost"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(InputLine(7, Case.Input), Case.Line);
}

// Installed, the log numbers each input as the main loop hands it on, and
// hides what is typed while a password field exists; the first frame is
// told once.
TEST(TestHooks, TheInputLogHidesWhatIsTypedWhileAPasswordFieldExists)
{
    auto Typed = [](const char* Text)
    {
        SDL_Event Event{};
        Event.type = SDL_TEXTINPUT;
        SDL_strlcpy(Event.text.text, Text, sizeof(Event.text.text));
        return Event;
    };
    SDL_Event Key{};
    Key.type = SDL_KEYDOWN;
    Key.key.keysym.sym = SDLK_s;
    Key.key.keysym.scancode = SDL_SCANCODE_S;
    InstallInputLog();
    testing::internal::CaptureStdout();
    auto Password = std::make_unique<CGUIPasswordEdit>(20);
    Platform::HandleInput(Key, [] {});
    Platform::HandleInput(Typed("secret"), [] {});
    Platform::TellFrameShown();
    Password.reset();
    Platform::HandleInput(Key, [] {});
    Platform::HandleInput(Typed("hello"), [] {});
    Platform::TellFrameShown();
    const std::string Printed = testing::internal::GetCapturedStdout();
    Platform::SetInputTakenObserver(nullptr);
    Platform::SetInputMaskedQuery(nullptr);
    Platform::SetFirstFrameObserver(nullptr);
    EXPECT_EQ(Printed, "input 1: key down (masked)\ninput 2: text (masked)\nready\n"
                       "input 3: key down S\ninput 4: text \"hello\"\n");
}
#endif
