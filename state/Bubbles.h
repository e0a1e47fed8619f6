// Speech bubbles (talkboxes) of the game view and the status line below it.
#pragma once

#include "foundation/Utils.h"
#include "state/Talk.h"

constexpr int TALKBOXES = 10;
constexpr int TALKBOX_LINES = 10;
constexpr int TALKBOX_LINE_LENGTH = 40;
constexpr int STATUSMESSAGE_LENGTH = 512;

enum : int
{
    TALKBOX_FREE = 0,
    TALKBOX_SHOWN = 1,
    TALKBOX_WAITING = 2,
};

struct TTalkbox
{
    int State = TALKBOX_FREE;
    int Serial = 0;
    int TimeToLive = 0;
    TalkMode Mode = TALK_NONE;
    int x = 0;
    int y = 0;
    int z = 0;
    int NumberOfLines = 0;
    char Lines[TALKBOX_LINES][TALKBOX_LINE_LENGTH] = {};
    int Rectangle[4] = {};
    // Whether the watcher of shown texts was told it (see TellTalkboxDrawn).
    bool Told = false;
};

extern TTalkbox Talkbox[TALKBOXES];
extern int TalkboxSerial;
// A bubble or the status line changed; the map view lays the bubbles out again and clears it.
extern bool TalkboxRedrawFlag;
extern char StatusMessage[STATUSMESSAGE_LENGTH];
extern int StatusMessageTimer;

int SetTalkbox(const char* Speaker, const char* Text, TalkMode Mode, int x, int y, int z);
int SetMessageTalkbox(TalkMode Mode, const char* Text);

int GetNumberOfTalkboxes();
TTalkbox* GetTalkbox(int Number);
TalkMode GetTalkboxMode(int Number);
void GetTalkboxPosition(int Number, int* x, int* y, int* z);
TRGBColor GetTalkboxColor(int Number);
int GetTalkboxNumberOfLines(int Number);
const char* GetTalkboxLine(int Line, int Number);
void SetTalkboxRectangle(int Number, int a, int b, int c, int d);
void GetTalkboxRectangle(int Number, int* a, int* b, int* c, int* d);

void DeleteTalkbox(int Position);
void DeleteOldestTalkbox();
void UpdateTalkboxes();
// Frees every bubble and restarts the creation count (world entry).
void ClearTalkboxes();

void SetStatusMessage(const char* Message);
void UpdateStatusMessage();

// The game view tells the watcher of shown texts (state/TextShown.h) what it
// drew, when it drew it: a message of its middle once, whole, the first time
// it is drawn; the status line once per message, as far as it fits (Length
// characters). A text replaced before a drawing is never told.
void TellTalkboxDrawn(int Number);
void TellStatusMessageDrawn(int Length);
