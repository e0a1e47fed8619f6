/*
 * Keeps client state in globals: hotkeys in parallel arrays indexed by number, heights of content
 * windows, open dialogs and channels, skill bar visibility, quest lines, quest flags and the
 * message of the day. Quest lines and flags go into the first free slot and are then moved down so
 * the filled slots stay sorted by name, ignoring case. Adding or clearing sets QuestLinesChanged
 * or QuestFlagsChanged, and nearly every reader resets it; GetNumberOfQuestLines leaves it alone.
 * A caller can therefore tell whether the list changed since it was last read.
 */
#include "foundation/HotKeys.h"

#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

char HotkeyText[HOTKEYS][HOTKEY_LENGTH];
bool HotkeyAutoSend[HOTKEYS];
int HotkeyObjectType[HOTKEYS];
int HotkeyObjectData[HOTKEYS];
int HotkeyUseMode[HOTKEYS];
int HotkeyLastUse[HOTKEYS];

TGrowingArray<TContentWindowSize> ContentWindowSizes(0, 9, 10);
int ContentWindowSizeCount = 0;
TGrowingArray<int> OpenDialogList(0, 9, 10, -1);
int OpenDialogCount = 0;
std::vector<int> OpenChannelList;
bool SkillBars[SKILLS];
TGrowingArray<bool> KnownTutorialHints(0, 39, 40, false);

TGrowingArray<TQuestLine> QuestLines(0, 24, 25);
TGrowingArray<TQuestFlag> QuestFlags(0, 24, 25);
bool QuestLinesChanged = false;
bool QuestFlagsChanged = false;

char* MessageOfTheDay = nullptr;

void SetHotkey(int Number, const char* Text, bool AutoSend, int ObjectType, int ObjectData, int UseMode)
{
    ASSERT1(In(Number,0,HOTKEYS-1), Number);
    ASSERT(Text!=NULL);
    ASSERT1(strlen(Text)<HOTKEY_LENGTH, strlen(Text));
    // A hotkey bound to an object keeps no text and never sends on its own; the object fields are
    // stored in both cases.
    if (ObjectType != 0)
    {
        HotkeyText[Number][0] = 0;
        HotkeyAutoSend[Number] = false;
    }
    else
    {
        CopyText(HotkeyText[Number], Text, HOTKEY_LENGTH);
        HotkeyAutoSend[Number] = AutoSend;
    }
    HotkeyObjectType[Number] = ObjectType;
    HotkeyObjectData[Number] = ObjectData;
    HotkeyUseMode[Number] = UseMode;
    // Every new setting starts with a last use of 0.
    HotkeyLastUse[Number] = 0;
}

const char* GetHotkey(int Number, bool* AutoSend, int* ObjectType, int* ObjectData, int* UseMode,
                      int** LastUse)
{
    ASSERT1(In(Number,0,HOTKEYS-1), Number);
    *AutoSend = HotkeyAutoSend[Number];
    *ObjectType = HotkeyObjectType[Number];
    *ObjectData = HotkeyObjectData[Number];
    *UseMode = HotkeyUseMode[Number];
    // LastUse is optional; when given, it points into HotkeyLastUse so the caller can update the
    // time of use in place.
    if (LastUse != nullptr)
        *LastUse = &HotkeyLastUse[Number];
    return HotkeyText[Number];
}

void SetContentWindowHeight(int WindowID, int Height)
{
    // Linear search; a known WindowID is updated, and only an unknown one is appended at
    // ContentWindowSizeCount, so no ID appears twice.
    for (int i = 0; i < ContentWindowSizeCount; ++i)
    {
        TContentWindowSize& Entry = ContentWindowSizes.at(i);
        if (Entry.WindowID == WindowID)
        {
            Entry.Height = Height;
            return;
        }
    }
    ContentWindowSizes.at(ContentWindowSizeCount) = TContentWindowSize{WindowID, Height};
    ++ContentWindowSizeCount;
}

int GetContentWindowHeight(int WindowID)
{
    for (int i = 0; i < ContentWindowSizeCount; ++i)
    {
        const TContentWindowSize& Entry = ContentWindowSizes.at(i);
        if (Entry.WindowID == WindowID)
            return Entry.Height;
    }
    // An unknown window gives height 0.
    return 0;
}

void AddOpenDialog(int Identifier)
{
    ASSERT1(Identifier>=0, Identifier);
    // Appended without a duplicate check.
    OpenDialogList.at(OpenDialogCount) = Identifier;
    ++OpenDialogCount;
}

void AddOpenChannel(int Identifier)
{
    ASSERT1(Identifier>=0, Identifier);
    OpenChannelList.push_back(Identifier);
}

bool GetSkillBar(int SkillNumber)
{
    ASSERT1(In(SkillNumber,0,SKILLS-1), SkillNumber);
    return SkillBars[SkillNumber];
}

void SetSkillBar(int SkillNumber, bool Shown)
{
    ASSERT1(In(SkillNumber,0,SKILLS-1), SkillNumber);
    SkillBars[SkillNumber] = Shown;
}

void TQuestLine::set(const char* _Name, int _ID, bool _Completed)
{
    ASSERT(_Name != NULL);
    ID = _ID;
    CopyText(Name, _Name, sizeof(Name));
    Completed = _Completed;
}

void TQuestFlag::set(const char* _Name, const char* _Description)
{
    ASSERT(_Name != NULL);
    ASSERT(_Description != NULL);
    CopyText(Name, _Name, sizeof(Name));
    CopyText(Description, _Description, sizeof(Description));
}

void ClearQuestLines()
{
    try
    {
        // Resets every slot to a default line, which the search below treats as free (ID 0).
        for (int i = QuestLines.min; i <= QuestLines.max; ++i)
            QuestLines.at(i) = TQuestLine();
        QuestLinesChanged = true;
    }
    CATCH_WRAP();
}

void AddQuestLine(const char* Name, int ID, bool Completed)
{
    try
    {
        TQuestLine Entry;
        Entry.set(Name, ID, Completed);
        QuestLinesChanged = true;
        int Index = 0;
        // The first slot whose ID is 0 counts as free.
        while (Index <= QuestLines.max && QuestLines.at(Index).ID != 0)
            ++Index;
        QuestLines.at(Index) = Entry;
        // Insertion step that relies on the filled slots being sorted from 0. For example, adding
        // "alpha" to ["Beta","Delta"] places it at 2, swaps it past "Delta" and then past "Beta",
        // which gives ["alpha","Beta","Delta"].
        while (Index > 0 && CompareTextNoCase(QuestLines.at(Index).Name, QuestLines.at(Index - 1).Name) < 0)
        {
            std::swap(QuestLines.at(Index), QuestLines.at(Index - 1));
            --Index;
        }
    }
    CATCH_WRAP();
}

int GetNumberOfQuestLines()
{
    try
    {
        // Searches from the end: with names in slots 0 to 2 the result is 3.
        for (int i = QuestLines.max; i >= QuestLines.min; --i)
        {
            if (QuestLines.at(i).Name[0] != 0)
                return i + 1;
        }
        return 0;
    }
    CATCH_WRAP();
}

int GetQuestLineID(int QuestLineIndex)
{
    try
    {
        // Reading clears the change mark. An index out of range gives 0, whereas the name reader
        // below asserts that the index is at least 0.
        QuestLinesChanged = false;
        if (QuestLineIndex < QuestLines.min || QuestLineIndex > QuestLines.max)
            return 0;
        return QuestLines.at(QuestLineIndex).ID;
    }
    CATCH_WRAP();
}

const char* GetQuestLineName(int QuestLineIndex)
{
    try
    {
        ASSERT1(QuestLineIndex >= 0, QuestLineIndex);
        QuestLinesChanged = false;
        if (QuestLineIndex > QuestLines.max)
            return "";
        return QuestLines.at(QuestLineIndex).Name;
    }
    CATCH_WRAP();
}

bool IsQuestLineCompleted(int QuestLineIndex)
{
    try
    {
        ASSERT1(QuestLineIndex >= 0, QuestLineIndex);
        QuestLinesChanged = false;
        if (QuestLineIndex > QuestLines.max)
            return false;
        return QuestLines.at(QuestLineIndex).Completed;
    }
    CATCH_WRAP();
}

void ClearQuestFlags()
{
    try
    {
        for (int i = QuestFlags.min; i <= QuestFlags.max; ++i)
            QuestFlags.at(i) = TQuestFlag();
        QuestFlagsChanged = true;
    }
    CATCH_WRAP();
}

void AddQuestFlag(const char* Name, const char* Description)
{
    try
    {
        TQuestFlag Entry;
        Entry.set(Name, Description);
        QuestFlagsChanged = true;
        int Index = 0;
        // A flag slot is free only when both its name and its description are empty.
        while (Index <= QuestFlags.max &&
               (QuestFlags.at(Index).Name[0] != 0 || QuestFlags.at(Index).Description[0] != 0))
            ++Index;
        QuestFlags.at(Index) = Entry;
        while (Index > 0 && CompareTextNoCase(QuestFlags.at(Index).Name, QuestFlags.at(Index - 1).Name) < 0)
        {
            std::swap(QuestFlags.at(Index), QuestFlags.at(Index - 1));
            --Index;
        }
    }
    CATCH_WRAP();
}

const char* GetQuestFlagName(int QuestFlagIndex)
{
    try
    {
        ASSERT1(QuestFlagIndex >= 0, QuestFlagIndex);
        QuestFlagsChanged = false;
        if (QuestFlagIndex > QuestFlags.max)
            return "";
        return QuestFlags.at(QuestFlagIndex).Name;
    }
    CATCH_WRAP();
}

const char* GetQuestFlagDescription(int QuestFlagIndex)
{
    try
    {
        ASSERT1(QuestFlagIndex >= 0, QuestFlagIndex);
        QuestFlagsChanged = false;
        if (QuestFlagIndex > QuestFlags.max)
            return "";
        return QuestFlags.at(QuestFlagIndex).Description;
    }
    CATCH_WRAP();
}

bool SetMessageOfTheDay(const char* Text)
{
    ASSERT(Text != NULL);
    // The text is expected as "number\nmessage"; without a line feed it is refused and nothing
    // changes.
    const char* LineFeed = std::strchr(Text, '\n');
    if (LineFeed == nullptr)
        return false;
    // The number comes from the server; a value beyond int is held at its bound.
    long Parsed = std::strtol(Text, nullptr, 10);
    int Number = Parsed > INT_MAX ? INT_MAX : (Parsed < INT_MIN ? INT_MIN : static_cast<int>(Parsed));
    // Only the number decides Changed: the same number with a new text returns false, but the text
    // is still replaced.
    bool Changed = Number != LastMotD;
    LastMotD = Number;
    size_t Length = std::strlen(LineFeed + 1);
    // The copy is made before the old text is freed, so a failed allocation leaves the old message
    // in place.
    char* Copy = new char[Length + 1];
    std::memcpy(Copy, LineFeed + 1, Length + 1);
    delete[] MessageOfTheDay;
    MessageOfTheDay = Copy;
    return Changed;
}

void FreeMessageOfTheDay()
{
    // Resetting the pointer to null makes a second call harmless, because delete[] on a null
    // pointer does nothing.
    delete[] MessageOfTheDay;
    MessageOfTheDay = nullptr;
}
