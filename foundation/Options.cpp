/*
 * Holds the storage for each setting, plus the setters that clamp or choose a value rather than
 * just assign. As static storage, every value starts at zero or false.
 */
#include "foundation/Options.h"

int Engine;
TDisplayMode FullscreenMode;
int BasicBrightness;
bool WindowsMousepointer;
bool LightEffects;
bool TextualEffects;
int CreatureInfo;
uint8_t CreatureMarks;
uint8_t CreatureIcons;
int NoStretching;
bool Antialiasing;
int ConfineFramerate;
TWindowedMode WindowedMode;
int ConsoleHeight;
int AutomapZoom;
int LastMotD;
bool CooldownBar;
bool InfoMessages;
bool EventMessages;
bool StatusMessages;
bool StatusMsgOfOthers;
bool TimeStamps;
bool Levels;
bool PrivateMessages;
bool ClassicControl;
bool AutoChaseOff;
int AttackMode;
int ChaseMode;
bool SecureMode;
bool ExperienceBar;
bool LevelBar;
bool StaminaBar;
bool MagLevelBar;
bool OfflineTrainingBar;
int SortOrderBuy;
int SortOrderSell;
bool BuyWithBackpacks;
bool IgnoreCapacity;
bool SellEquipped;

int ViewMode;
int PvPMode;

void SetWindowedMode(int X, int Y, int Width, int Height, bool Maximized)
{
    WindowedMode.x = X;
    WindowedMode.y = Y;
    WindowedMode.Width = Width;
    WindowedMode.Height = Height;
    WindowedMode.Maximized = Maximized;
}

int GetNPCTradeSortOrder(bool Buy)
{
    // true picks the buying order and false picks the selling one.
    return Buy ? SortOrderBuy : SortOrderSell;
}

int SetBasicBrightness(int Brightness)
{
    // Clamped to 0..128: 200 stores 128 and -5 stores 0.
    BasicBrightness = Brightness < 0 ? 0 : (Brightness > 128 ? 128 : Brightness);
    return BasicBrightness;
}

void SetFullscreenResolution(const TDisplayMode& Mode)
{
    FullscreenMode = Mode;
}

void SetNoStretchingDefault(bool NoStretch)
{
    // A value of 2 means undecided: the first call turns it into 1 or 0, and later calls leave
    // that choice alone. For example, 2 then true gives 1, and a later false keeps 1.
    if (NoStretching == 2)
        NoStretching = NoStretch ? 1 : 0;
}
