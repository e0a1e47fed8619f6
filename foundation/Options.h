// The player's settings: one module-level value per key of the configuration
// file, read and written directly by whoever uses it.
#pragma once

#include <cstdint>

constexpr int WINDOWED_MODE = 1;
constexpr int FULLSCREEN_MODE = 2;

// A full-screen video mode.
struct TDisplayMode
{
    int Width;
    int Height;
    int BitsPerPixel;
    int RefreshRate;
};

struct TWindowedMode
{
    int x;
    int y;
    int Width;
    int Height;
    bool Maximized;
};

extern int Engine;
extern TDisplayMode FullscreenMode;
extern int BasicBrightness;
extern bool WindowsMousepointer;
extern bool LightEffects;
extern bool TextualEffects;
extern int CreatureInfo;
extern uint8_t CreatureMarks;
extern uint8_t CreatureIcons;
extern int NoStretching;
extern bool Antialiasing;
extern int ConfineFramerate;
extern TWindowedMode WindowedMode;
extern int ConsoleHeight;
extern int AutomapZoom;
extern int LastMotD;
extern bool CooldownBar;
extern bool InfoMessages;
extern bool EventMessages;
extern bool StatusMessages;
extern bool StatusMsgOfOthers;
extern bool TimeStamps;
extern bool Levels;
extern bool PrivateMessages;
extern bool ClassicControl;
extern bool AutoChaseOff;
extern int AttackMode;
extern int ChaseMode;
extern bool SecureMode;
extern bool ExperienceBar;
extern bool LevelBar;
extern bool StaminaBar;
extern bool MagLevelBar;
extern bool OfflineTrainingBar;
extern int SortOrderBuy;
extern int SortOrderSell;
extern bool BuyWithBackpacks;
extern bool IgnoreCapacity;
extern bool SellEquipped;

// Reset with the options, never stored.
extern int ViewMode;
extern int PvPMode;

void SetWindowedMode(int X, int Y, int Width, int Height, bool Maximized);
int GetNPCTradeSortOrder(bool Buy);
// Stores the brightness clamped to 0..128 and returns the stored value.
int SetBasicBrightness(int Brightness);
void SetFullscreenResolution(const TDisplayMode& Mode);
// Decides NoStretching for the starting render surface while it is undecided.
void SetNoStretchingDefault(bool NoStretch);
