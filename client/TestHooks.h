// Hooks for the end-to-end tests, built only with NEMRA_TEST_HOOKS (never into
// the program a player runs). A test under a virtual display cannot wait a
// minute for the watch on the game server, cannot make the client fail inside
// its loop, and cannot read which dialog is open or which text showed for a
// moment; these hooks, switched on by environment variables, let it do all:
//   NEMRA_TEST_CLOCK_SCALE=N  the watch's clocks run N times faster (1..1000)
//   NEMRA_TEST_CRASH=1        the first timer tick in the running game throws;
//                             with "fault" it writes through a null pointer,
//                             with "noexcept" it does so in a noexcept
//                             function, which the fault cannot leave
//   NEMRA_TEST_DIALOGS=1      prints "dialog: <caption>" (or "dialog: none")
//                             whenever the open dialog changes (looked at once
//                             a frame-timer tick), and then each line of a
//                             message box as "dialog text: <line>"; and every
//                             other text the player is shown, one line each,
//                             those of the game view once each as they are
//                             first drawn, as far as they are drawn:
//                               text status: <the status line>
//                               text info: <the server's information text>
//                               text game: <another message in the middle
//                                           of the game view>
//                               text console <tab>: <line> (tab "Local Chat",
//                                 "Server Log", "NPCs", the addressee of a
//                                 private tab or "channel N"; "speaker: text")
//                               box: <caption>, then "box text: <line>" for
//                                 each line of a box of the system's or the
//                                 client's own
//                             All in UTF-8, control characters as "\xNN".
//                             Nothing typed into a field is printed. Every
//                             tenth frame-timer tick, after its look at the
//                             dialog, it prints "ticks: <ticks so far>".
//   NEMRA_TEST_LOGIN_PORT=N   the login servers' port (1..65535), so that the
//                             test's server can listen on any free port
//   NEMRA_TEST_INPUT=1        prints "ready" once the first frame is drawn,
//                             and each input event once the client has
//                             handled it, numbered from 1 in the order taken:
//                               input N: key down <key> / key up <key>
//                               input N: text "<typed text>"
//                               input N: button down <button> <x>,<y>
//                               input N: button up <button> <x>,<y>
//                               input N: wheel <notches>
//                               input N: focus gained / focus lost
//                             While a password field exists, a key that types
//                             a character is "key down (masked)" and a text
//                             "text (masked)".
#pragma once

#include "platform/InputTaken.h"
#include "state/TextShown.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads the environment and installs what it asks for; a value that cannot be
// read is reported on standard error and ignored.
void InstallTestHooks();

// The clock scale of a NEMRA_TEST_CLOCK_SCALE value: 0 when the text is not a
// whole number from 1 to 1000.
uint64_t ParseClockScale(const char* Text);

// The port of a NEMRA_TEST_LOGIN_PORT value: 0 when the text is not a whole
// number from 1 to 65535.
uint16_t ParseLoginPort(const char* Text);

// Prints the texts shown (not the dialogs) from now on, as NEMRA_TEST_DIALOGS asks.
void InstallShownTextLog();

// Prints the input taken from now on, as NEMRA_TEST_INPUT asks, numbered
// from 1 again.
void InstallInputLog();

// The log line of the Number-th input taken.
std::string InputLine(uint64_t Number, const Platform::TInputTaken& Input);

// The log lines of a shown text and of a box.
std::vector<std::string> ShownTextLines(TShownText Kind, const char* Channel, const char* Text);
std::vector<std::string> BoxLines(const char* Caption, const char* Text);
