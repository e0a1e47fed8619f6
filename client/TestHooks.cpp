/*
 * Reads the test environment variables once at start-up and installs observers that print one line
 * at a time to standard output for the test to read. The input log numbers its events through the
 * shared InputsTaken counter. The shown-text log formats through ShownTextLines and BoxLines,
 * which escape their text with LogText. A probe driven by an object timer throws or faults once
 * the game runs, and reports each change of the open dialog. A clock scale replaces the frame
 * timer's and connection check's clocks with ScaledSeconds.
 */
#include "client/TestHooks.h"

#include "app/ControlState.h"
#include "app/FrameTimer.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "gui/GUI.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/PasswordFields.h"
#include "gui/TextRectangles.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/HostManager.h"
#include "platform/Latin1.h"
#include "platform/MessageBox.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Multiplier used by ScaledSeconds; it stays 1 unless NEMRA_TEST_CLOCK_SCALE reads as a whole
// number from 1 to 1000.
uint64_t ClockScale = 1;

// A processor fault, left unchecked by the sanitizers so that the processor
// itself faults.
volatile int* volatile NullPointer = nullptr;
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void WriteNull()
{
    *NullPointer = 1;
}
// As a draw that meets a bad pointer in an inlined accessor of the standard
// library: a function that calls others and that no exception may leave
// (without the sanitizers' checks, whose calls would let the exception pass).
void (*volatile SomeWork)() = [] {};
[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void WriteNullInNoexcept() noexcept
{
    // Calling through a volatile pointer keeps this a function that calls others, since the
    // compiler cannot assume what the callee does.
    SomeWork();
    *NullPointer = 1;
}

uint64_t ScaledSeconds()
{
    // Milliseconds times the scale, in whole seconds: with scale 60 and a clock of 2500 ms, 2500 *
    // 60 / 1000 gives 150 seconds.
    return GetMillisecondClock() * ClockScale / 1000;
}

// A Latin-1 text as one line of the log: UTF-8, and no control character
// (a line end from a server would forge a line of its own).
std::string LogText(const char* Text)
{
    std::string Line;
    // A null text counts as empty; after the terminal escaping, a line end or tab becomes "\x0A"
    // or "\x09", so "a\nb" logs as "a\x0Ab" on one line.
    for (char c : Platform::EscapeForTerminal(Text != nullptr ? Text : ""))
        Line += c == '\n' ? std::string("\\x0A") : c == '\t' ? std::string("\\x09") : std::string(1, c);
    return Line;
}

// A UTF-8 text (SDL's key names and typed text) as one line of the log:
// control characters as "\xNN".
std::string LogUtf8(const char* Text)
{
    std::string Line;
    // A null text counts as empty; bytes 0x80 and up pass unchanged, so multi-byte UTF-8
    // characters stay whole.
    for (const char* c = Text != nullptr ? Text : ""; *c != 0; ++c)
    {
        const auto Byte = static_cast<unsigned char>(*c);
        if (Byte < 0x20 || Byte == 0x7F)
        {
            char Escaped[5];
            // Five bytes hold the backslash, the x, two hex digits and the terminator; a tab gives
            // "\x09".
            std::snprintf(Escaped, sizeof(Escaped), "\\x%02X", Byte);
            Line += Escaped;
        }
        else
            Line += *c;
    }
    return Line;
}

void PrintLines(const std::vector<std::string>& Lines)
{
    for (const std::string& Line : Lines)
        std::printf("%s\n", Line.c_str());
    // Flushed after every batch so a test reading a pipe sees each line at once rather than when
    // the buffer fills.
    std::fflush(stdout);
}

void PrintShownText(TShownText Kind, const char* Channel, const char* Text)
{
    PrintLines(ShownTextLines(Kind, Channel, Text));
}

void PrintBox(const char* Caption, const char* Text)
{
    PrintLines(BoxLines(Caption, Text));
}

uint64_t InputsTaken = 0;

void PrintInput(const Platform::TInputTaken& Input)
{
    // Counted before printing, so the first input after InstallInputLog is number 1.
    InputsTaken += 1;
    PrintLines({InputLine(InputsTaken, Input)});
}

bool PasswordFieldOpen()
{
    return CountPasswordFields() > 0;
}

void PrintReady()
{
    PrintLines({"ready"});
}

bool Set(const char* Name)
{
    const char* Value = std::getenv(Name);
    // A variable set to an empty value counts as unset.
    return Value != nullptr && Value[0] != 0;
}

// Looks at the client once a frame-timer tick, through an endless object timer.
class CTestProbe : public CGUIElement
{
public:
    CTestProbe(bool _Crash, bool _Fault, bool _InNoexcept, bool _Dialogs)
        : Crash(_Crash), Fault(_Fault), InNoexcept(_InNoexcept), Dialogs(_Dialogs)
    {
    }

    void handleEvent(int) override
    {
        // The crash waits until the game is running; Crash is cleared first, so a later tick never
        // tries again.
        if (Crash && ConnectionState == GAME_RUNNING)
        {
            Crash = false;
            if (Fault)
                WriteNull();
            if (InNoexcept)
                WriteNullInNoexcept();
            throw TMyException(__FILE__, __LINE__, "test crash requested", "", 0, "", 0, "");
        }
        // Without dialogs asked for, no dialog is looked at and no ticks are counted.
        if (!Dialogs)
            return;
        reportDialog();
        // Every tenth look is counted in the log, after the dialog's, so that
        // a test proves that something did not show within so many looks.
        Ticks += 1;
        if (Ticks % 10 == 0)
            PrintLines({"ticks: " + std::to_string(Ticks)});
    }

private:
    void reportDialog()
    {
        const auto* Dialog = dynamic_cast<const CGUIModalDialog*>(GetModalWindow());
        // "none" when no modal window is open, "(no caption)" when the modal window is not a modal
        // dialog; Shown starts empty, so the first look always prints.
        std::string Caption = GetModalWindow() == nullptr ? "none"
                              : Dialog != nullptr         ? Dialog->getCaption()
                                                          : "(no caption)";
        // Only a change of caption prints, so one dialog left open yields one line.
        if (Caption == Shown)
            return;
        Shown = Caption;
        std::vector<std::string> Lines{"dialog: " + LogText(Caption.c_str())};
        // The text of a message box, line by line.
        if (Dialog != nullptr)
            if (const auto* Body = dynamic_cast<const CGUIWrappingTextRectangle*>(Dialog->getDialog()))
                for (const std::string& Line : Body->getLines())
                    Lines.push_back("dialog text: " + LogText(Line.c_str()));
        PrintLines(Lines);
    }

    bool Crash;
    bool Fault;
    bool InNoexcept;
    bool Dialogs;
    std::string Shown;
    uint64_t Ticks = 0;
};
} // namespace

std::vector<std::string> ShownTextLines(TShownText Kind, const char* Channel, const char* Text)
{
    std::string Line;
    // Only the console kind names its channel: CONSOLE with channel "NPCs" and text "Bob: hi"
    // gives "text console NPCs: Bob: hi".
    switch (Kind)
    {
    case TShownText::STATUS:
        Line = "text status: ";
        break;
    case TShownText::INFO:
        Line = "text info: ";
        break;
    case TShownText::GAME:
        Line = "text game: ";
        break;
    case TShownText::CONSOLE:
        Line = "text console " + LogText(Channel) + ": ";
        break;
    }
    return {Line + LogText(Text)};
}

std::vector<std::string> BoxLines(const char* Caption, const char* Text)
{
    std::vector<std::string> Lines{"box: " + LogText(Caption)};
    std::string Rest = Text != nullptr ? Text : "";
    // Each newline ends one line; an empty middle line still prints, but a final newline adds no
    // empty line: "a\n\nb" gives "a", "", "b".
    for (std::size_t End; (End = Rest.find('\n')) != std::string::npos; Rest.erase(0, End + 1))
        Lines.push_back("box text: " + LogText(Rest.substr(0, End).c_str()));
    if (!Rest.empty())
        Lines.push_back("box text: " + LogText(Rest.c_str()));
    return Lines;
}

std::string InputLine(uint64_t Number, const Platform::TInputTaken& Input)
{
    using Platform::TInputKind;
    // Masking hides the key or typed text; Place is appended only for buttons.
    const std::string Name = Input.Masked ? "(masked)" : LogUtf8(Input.Name);
    const std::string Place = " " + std::to_string(Input.X) + "," + std::to_string(Input.Y);
    std::string Line = "input " + std::to_string(Number) + ": ";
    switch (Input.Kind)
    {
    case TInputKind::KEY_DOWN:
        return Line + "key down " + Name;
    case TInputKind::KEY_UP:
        return Line + "key up " + Name;
    case TInputKind::TEXT:
        // Masked text stays unquoted, giving "text (masked)".
        return Line + "text " + (Input.Masked ? Name : "\"" + Name + "\"");
    case TInputKind::BUTTON_DOWN:
        return Line + "button down " + Name + Place;
    case TInputKind::BUTTON_UP:
        return Line + "button up " + Name + Place;
    case TInputKind::WHEEL:
        // The wheel reports its notches in X.
        return Line + "wheel " + std::to_string(Input.X);
    case TInputKind::FOCUS_GAINED:
        return Line + "focus gained";
    case TInputKind::FOCUS_LOST:
        return Line + "focus lost";
    }
    // Reached only for a kind outside the cases above.
    return Line + "unknown";
}

void InstallInputLog()
{
    InputsTaken = 0;
    Platform::SetInputMaskedQuery(PasswordFieldOpen);
    Platform::SetInputTakenObserver(PrintInput);
    Platform::SetFirstFrameObserver(PrintReady);
}

void InstallShownTextLog()
{
    SetTextShownObserver(PrintShownText);
    Platform::SetMessageBoxObserver(PrintBox);
}

uint64_t ParseClockScale(const char* Text)
{
    // The leading digit check rejects " 5", "-1" and "+5", which strtoull alone would accept.
    if (Text == nullptr || Text[0] < '0' || Text[0] > '9')
        return 0;
    char* End = nullptr;
    const unsigned long long Value = std::strtoull(Text, &End, 10);
    // End must reach the terminator, so "12x" gives 0; an overflowing number returns ULLONG_MAX
    // from strtoull and so also fails the range check.
    return *End == 0 && Value >= 1 && Value <= 1000 ? Value : 0;
}

uint16_t ParseLoginPort(const char* Text)
{
    if (Text == nullptr || Text[0] < '0' || Text[0] > '9')
        return 0;
    char* End = nullptr;
    const unsigned long long Value = std::strtoull(Text, &End, 10);
    // Same rules as the clock scale: "0" and "65536" both give 0.
    return *End == 0 && Value >= 1 && Value <= 65535 ? static_cast<uint16_t>(Value) : 0;
}

void InstallTestHooks()
{
    if (Set("NEMRA_TEST_LOGIN_PORT"))
    {
        const uint16_t Port = ParseLoginPort(std::getenv("NEMRA_TEST_LOGIN_PORT"));
        if (Port == 0)
            std::fprintf(stderr, "nemra: NEMRA_TEST_LOGIN_PORT must be a port number from 1 to 65535; ignored\n");
        else
            THostManager::getInstance().setLoginPort(Port);
    }
    if (Set("NEMRA_TEST_CLOCK_SCALE"))
    {
        ClockScale = ParseClockScale(std::getenv("NEMRA_TEST_CLOCK_SCALE"));
        if (ClockScale == 0)
        {
            std::fprintf(stderr, "nemra: NEMRA_TEST_CLOCK_SCALE must be a whole number from 1 to 1000; ignored\n");
            ClockScale = 1;
        }
        else
        {
            // The clocks are replaced only for a valid scale; an invalid one leaves them untouched
            // and the scale at 1.
            FrameTimerClock = ScaledSeconds;
            ConnectionCheckClock = ScaledSeconds;
        }
    }
    if (Set("NEMRA_TEST_INPUT"))
        InstallInputLog();
    const bool Crash = Set("NEMRA_TEST_CRASH");
    // Only the exact values "fault" and "noexcept" pick a fault; "1" or any other value throws the
    // exception.
    const bool Fault = Crash && std::string(std::getenv("NEMRA_TEST_CRASH")) == "fault";
    const bool InNoexcept = Crash && std::string(std::getenv("NEMRA_TEST_CRASH")) == "noexcept";
    const bool Dialogs = Set("NEMRA_TEST_DIALOGS");
    if (Dialogs)
        InstallShownTextLog();
    // Neither crash nor dialogs wanted: no probe or timer is created.
    if (!Crash && !Dialogs)
        return;
    // Both live as long as the process.
    static CTestProbe Probe(Crash, Fault, InNoexcept, Dialogs);
    static CObjectTimer Timer(INT_MAX / 100, &Probe, 1);
}
