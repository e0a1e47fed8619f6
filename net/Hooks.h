// What the network calls in the application shell, the control layer and the
// game screen. Those layers lie above the network, so they set these hooks at
// start-up; until then each does nothing (or keeps a plain value).
#pragma once

#include <cstdint>
#include <string>

namespace NetHooks
{
// The control layer's internal message loop; Force skips its 50 ms pacing.
extern void (*ProcessMessages)(bool Force);
// The ring of the last received message types for crash reports.
extern void (*RecordPacketType)(int Type);
// Hands the stored crash reports to the game server after SPENDINGSTATEENTERED.
extern void (*ControlCharacterListReceived)();
// Switches to the game screen and re-initialises the world modules.
extern void (*ControlWorldEntered)();
// Leaves the game screen for the title screen.
extern void (*ControlLeaveGame)();
// The frame window's caption: the service's name, " - " and Text.
extern void (*SetWindowCaption)(const char* Text);
// ActionState = ACTIONSTATE_NONE (closes an open dialog).
extern void (*ResetActionState)();
// The main window's in-game flag.
extern bool (*IsMainWindowInGame)();
extern void (*SetMainWindowInGame)(bool InGame);
// Loads a downloaded data file with the client's own reader (header and
// counts); false refuses it. FileType is the FILE_TYPE of the file.
extern bool (*ValidateDataFile)(int FileType, const char* Path);
// The signatures of the three data files as loaded at start-up.
extern void (*GetDataFileSignatures)(uint32_t& ObjectSignature, uint32_t& SpriteSignature,
                                     uint32_t& PictureSignature);
// Whether the client runs with the gamemaster option (sent in the game login).
extern bool (*IsGamemaster)();
} // namespace NetHooks

// A new login asked for while still connected, and the time (milliseconds
// since start) until which it is carried out; the control layer sets them.
extern bool ReloginPending;
extern int ReloginDeadline;
