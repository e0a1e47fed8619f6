// The structured settings beside the plain options: hot keys, stored side
// window heights, the side windows and chat channels open at the last exit,
// the skill bars, the known tutorial hints, the quest log's lists and the
// message of the day.
#pragma once

#include "foundation/Container.h"
#include "foundation/Skills.h"

#include <vector>

constexpr int HOTKEYS = 36;
constexpr int HOTKEY_LENGTH = 256;

extern char HotkeyText[HOTKEYS][HOTKEY_LENGTH];
extern bool HotkeyAutoSend[HOTKEYS];
extern int HotkeyObjectType[HOTKEYS];
extern int HotkeyObjectData[HOTKEYS];
extern int HotkeyUseMode[HOTKEYS];
extern int HotkeyLastUse[HOTKEYS];

struct TContentWindowSize
{
    int WindowID;
    int Height;
};

extern TGrowingArray<TContentWindowSize> ContentWindowSizes;
extern int ContentWindowSizeCount;
extern TGrowingArray<int> OpenDialogList;
extern int OpenDialogCount;
extern std::vector<int> OpenChannelList;
extern bool SkillBars[SKILLS];
extern TGrowingArray<bool> KnownTutorialHints;

struct TQuestLine
{
    int ID = 0;
    char Name[50] = {};
    bool Completed = false;

    void set(const char* _Name, int _ID, bool _Completed);
};

struct TQuestFlag
{
    char Name[50] = {};
    char Description[200] = {};

    void set(const char* _Name, const char* _Description);
};

extern TGrowingArray<TQuestLine> QuestLines;
extern TGrowingArray<TQuestFlag> QuestFlags;
extern bool QuestLinesChanged;
extern bool QuestFlagsChanged;

// The last message of the day (new[] text), none at start; its number is LastMotD.
extern char* MessageOfTheDay;

void SetHotkey(int Number, const char* Text, bool AutoSend, int ObjectType, int ObjectData, int UseMode);
const char* GetHotkey(int Number, bool* AutoSend, int* ObjectType, int* ObjectData, int* UseMode,
                      int** LastUse = nullptr);

void SetContentWindowHeight(int WindowID, int Height);
int GetContentWindowHeight(int WindowID);
void AddOpenDialog(int Identifier);
void AddOpenChannel(int Identifier);

bool GetSkillBar(int SkillNumber);
void SetSkillBar(int SkillNumber, bool Shown);

void ClearQuestLines();
void AddQuestLine(const char* Name, int ID, bool Completed);
int GetNumberOfQuestLines();
int GetQuestLineID(int QuestLineIndex);
const char* GetQuestLineName(int QuestLineIndex);
bool IsQuestLineCompleted(int QuestLineIndex);
void ClearQuestFlags();
void AddQuestFlag(const char* Name, const char* Description);
const char* GetQuestFlagName(int QuestFlagIndex);
const char* GetQuestFlagDescription(int QuestFlagIndex);

// Takes "number, line feed, text"; true when the number is a new one.
bool SetMessageOfTheDay(const char* Text);
// Frees the stored message of the day (the control layer's exit).
void FreeMessageOfTheDay();
