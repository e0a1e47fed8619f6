// What the network calls above it, one struct per boundary: the application
// shell's control layer, the game screen's windows, and the data files that
// the program loaded. The program's wiring installs all three at start-up.
#pragma once

#include "foundation/Hooks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The control layer of the application shell.
struct TNetControlHooks
{
    // The control layer's internal message loop; Force skips its 50 ms pacing.
    std::function<void(bool Force)> ProcessMessages;
    // The ring of the last received message types for crash reports.
    std::function<void(int Type)> RecordPacketType;
    // Hands the stored crash reports to the game server after SPENDINGSTATEENTERED.
    std::function<void()> ControlCharacterListReceived;
    // Switches to the game screen and re-initialises the world modules.
    std::function<void()> ControlWorldEntered;
    // Leaves the game screen for the title screen. Lost: the player did not
    // end the connection, so what he was typing is kept for his return.
    std::function<void(bool Lost)> ControlLeaveGame;
    // ActionState = ACTIONSTATE_NONE (closes an open dialog).
    std::function<void()> ResetActionState;
    // At every world entry: closes the game login's wait box and ends a pick
    // mode; a dialog or menu the player has not closed stays open.
    std::function<void()> ResetInputOnWorldEntry;
    // The game server answers again: closes the "not responding" warning and
    // ends a pick mode; a dialog or menu of the player's stays open.
    std::function<void()> ClearNotRespondingWarning;
    // Whether the client runs with the gamemaster option (sent in the game login).
    std::function<bool()> IsGamemaster;
    // Defuses the web links inside a received text, in place.
    std::function<void(char* Text)> FilterLinks;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The frame window, the main window and the side windows of the game screen.
struct TNetWindowHooks
{
    // The frame window's caption: the service's name, " - " and Text.
    std::function<void(const char* Text)> SetWindowCaption;
    // The main window's in-game flag.
    std::function<bool()> IsMainWindowInGame;
    std::function<void(bool InGame)> SetMainWindowInGame;
    // Refreshes the window of container view Index or creates it.
    std::function<void(int Index)> OpenContainerWindow;
    std::function<void(int Index)> CloseContainerWindow;
    std::function<void()> OpenTradeWindow;
    std::function<void()> UpdateTradeWindow;
    std::function<void()> CloseTradeWindow;
    // Shows the current PvPMode and SecureMode on the combat buttons.
    std::function<void()> UpdateCombatButtons;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The data files the client runs with. Both guard something: while one is
// empty, every downloaded data file is refused and no login is sent.
struct TNetDataFileHooks
{
    // Loads a downloaded data file with the client's own reader (header and
    // counts); false refuses it. FileType is the FILE_TYPE of the file.
    std::function<bool(int FileType, const char* Path)> ValidateDataFile;
    // The signatures of the three data files as loaded at start-up.
    std::function<void(uint32_t& ObjectSignature, uint32_t& SpriteSignature, uint32_t& PictureSignature)>
        GetDataFileSignatures;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The hooks in use; they change only through the Install functions.
extern const TNetControlHooks& NetControlHooks;
extern const TNetWindowHooks& NetWindowHooks;
extern const TNetDataFileHooks& NetDataFileHooks;
void InstallNetControlHooks(TNetControlHooks Hooks);
void InstallNetWindowHooks(TNetWindowHooks Hooks);
void InstallNetDataFileHooks(TNetDataFileHooks Hooks);
