/*
 * Keeps a fixed array of talk boxes, which hold speech over creatures and messages in the middle
 * of the game view, plus one status message line. A box is free, shown or waiting. A new box takes
 * a free slot, dropping the oldest used box when none is left, and gets the next serial. Speech
 * with the same header at the same spot and animal sounds at the same spot add their lines to an
 * existing box and then wait. Broadcasts and private messages queue behind their group and are
 * shown in serial order as the shown one is deleted. UpdateTalkboxes counts each used box's time
 * down, and the getters number shown boxes from 1.
 */
#include "state/Bubbles.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "state/TextShown.h"
#include "world/WorldHooks.h"

#include <algorithm>
#include <cstring>
#include <string>

TTalkbox Talkbox[TALKBOXES];
// The serial the next box gets; it only rises until ClearTalkboxes resets it, so a lower serial
// means an older box.
int TalkboxSerial = 0;
bool TalkboxRedrawFlag = false;
char StatusMessage[STATUSMESSAGE_LENGTH] = {};
// Calls of UpdateStatusMessage left before the status message disappears; 0 means none is shown.
int StatusMessageTimer = 0;

namespace
{
// Keeps a status message from being told more than once.
bool StatusMessageTold = false;
bool TalkboxClockStarted = false;
int TalkboxLastTime = 0;

bool IsUsed(const TTalkbox& Box)
{
    // Shown and waiting boxes both hold a message and count down their time.
    return Box.State == TALKBOX_SHOWN || Box.State == TALKBOX_WAITING;
}

bool IsSpeech(TalkMode Mode)
{
    return In(Mode, TALK_SAY, TALK_YELL) || Mode == TALK_FROM_NPC;
}
bool IsAnimal(TalkMode Mode)
{
    return Mode == TALK_ANIMAL_LOW || Mode == TALK_ANIMAL_LOUD;
}
bool IsBroadcast(TalkMode Mode)
{
    return Mode == TALK_GAMEMASTER_BROADCAST || Mode == TALK_GAMEMASTER_MESSAGE ||
           Mode == TALK_ADMIN_MESSAGE || Mode == TALK_EVENT_MESSAGE;
}
bool IsScreenCentred(TalkMode Mode)
{
    // These modes are drawn in the middle of the view, so GetTalkboxPosition gives 0, 0, 0 for
    // them.
    return Mode == TALK_PRIVATE_MESSAGE || IsBroadcast(Mode) || Mode == TALK_INFO_MESSAGE;
}

// A box in the middle of the game view is told whole once it is drawn; speech
// over a creature also goes to the console, which tells it there.
void TellShown(TTalkbox& Box)
{
    if (Box.State != TALKBOX_SHOWN || !IsScreenCentred(Box.Mode) || Box.Told)
        return;
    Box.Told = true;
    std::string Text;
    // Lines are joined with single spaces; info messages are told as INFO and the rest as GAME.
    for (int i = 0; i < Box.NumberOfLines; ++i)
        Text += (i > 0 ? " " : "") + std::string(Box.Lines[i]);
    TellTextShown(Box.Mode == TALK_INFO_MESSAGE ? TShownText::INFO : TShownText::GAME, nullptr, Text.c_str());
}

// Whether Other belongs to the group that Box's mode defines.
bool InGroup(const TTalkbox& Box, const TTalkbox& Other)
{
    // Speech groups need the same mode, the same first line, which holds the speaker's header, and
    // the same position. Animal sounds of either kind group by position alone.
    if (IsSpeech(Box.Mode))
        return Other.Mode == Box.Mode && Box.NumberOfLines > 0 && Other.NumberOfLines > 0 &&
               strcmp(Box.Lines[0], Other.Lines[0]) == 0 && Other.x == Box.x && Other.y == Box.y &&
               Other.z == Box.z;
    if (IsAnimal(Box.Mode))
        return IsAnimal(Other.Mode) && Other.x == Box.x && Other.y == Box.y && Other.z == Box.z;
    if (IsBroadcast(Box.Mode))
        return IsBroadcast(Other.Mode);
    if (Box.Mode == TALK_PRIVATE_MESSAGE)
        return Other.Mode == TALK_PRIVATE_MESSAGE;
    return false;
}

void AddTalkboxLine(TTalkbox& Box, const char* Text, int Length)
{
    // Lines past TALKBOX_LINES are dropped, and a line too long for its buffer is cut to leave
    // room for the terminating 0.
    if (Box.NumberOfLines >= TALKBOX_LINES)
        return;
    if (Length > TALKBOX_LINE_LENGTH - 1)
        Length = TALKBOX_LINE_LENGTH - 1;
    char* Line = Box.Lines[Box.NumberOfLines];
    memcpy(Line, Text, static_cast<size_t>(Length));
    Line[Length] = 0;
    Box.NumberOfLines += 1;
}

// Breaks Text into lines of at most 39 characters, at white space where possible.
void AddTalkboxText(TTalkbox& Box, const char* Text)
{
    while (Box.NumberOfLines < TALKBOX_LINES && *Text != 0)
    {
        int LastSpace = -1;
        // Scans up to TALKBOX_LINE_LENGTH characters for the end, a newline or the last white
        // space. With no white space the line is 38 characters plus a hyphen and 38 are used, so a
        // word of 100 characters becomes lines of 38, 38 and 24. When the line breaks at a space,
        // that space is skipped.
        for (int i = 0;; ++i)
        {
            if (i == TALKBOX_LINE_LENGTH)
            {
                if (LastSpace < 0)
                {
                    char Part[TALKBOX_LINE_LENGTH];
                    memcpy(Part, Text, 38);
                    Part[38] = '-';
                    AddTalkboxLine(Box, Part, 39);
                    Text += 38;
                }
                else
                {
                    AddTalkboxLine(Box, Text, LastSpace);
                    Text += LastSpace + 1;
                }
                break;
            }
            if (Text[i] == 0)
            {
                AddTalkboxLine(Box, Text, i);
                return;
            }
            if (Text[i] == '\n')
            {
                AddTalkboxLine(Box, Text, i);
                Text += i + 1;
                break;
            }
            if (IsSpace(static_cast<unsigned char>(Text[i])))
                LastSpace = i;
        }
    }
}

int GetFreeTalkbox()
{
    // Each pass that finds no free slot frees the oldest used box and looks again.
    for (;;)
    {
        for (int i = 0; i < TALKBOXES; ++i)
        {
            if (Talkbox[i].State == TALKBOX_FREE)
                return i;
        }
        DeleteOldestTalkbox();
    }
}

void StartTalkbox(int Slot, TalkMode Mode, int x, int y, int z, const char* Text)
{
    TTalkbox& Box = Talkbox[Slot];
    Box.Serial = TalkboxSerial;
    TalkboxSerial += 1;
    Box.Mode = Mode;
    Box.x = x;
    Box.y = y;
    Box.z = z;
    Box.NumberOfLines = 0;
    Box.Told = false;
    // Milliseconds, since UpdateTalkboxes subtracts clock time: a 40-character text lives (20 +
    // 30) * 100 = 5000.
    Box.TimeToLive = (static_cast<int>(strlen(Text)) / 2 + 30) * 100;
}

// A new broadcast or private message waits behind the shown ones of its group
// and then stays for about half its own time.
void QueueBehindGroup(int Slot)
{
    TTalkbox& Box = Talkbox[Slot];
    int Longest = 0;
    for (int i = 0; i < TALKBOXES; ++i)
    {
        if (i == Slot || !IsUsed(Talkbox[i]) || !InGroup(Box, Talkbox[i]))
            continue;
        if (Box.State == TALKBOX_SHOWN)
        {
            Box.TimeToLive /= 2;
            Box.State = TALKBOX_WAITING;
        }
        if (Talkbox[i].TimeToLive > Longest)
            Longest = Talkbox[i].TimeToLive;
    }
    Box.TimeToLive += Longest;
}
} // namespace

int SetTalkbox(const char* Speaker, const char* Text, TalkMode Mode, int x, int y, int z)
{
    try
    {
        // clang-format off
        ASSERT1(Mode==TALK_SAY || Mode==TALK_WHISPER || Mode==TALK_YELL || Mode==TALK_FROM_NPC || Mode==TALK_PRIVATE_MESSAGE || Mode==TALK_GAMEMASTER_BROADCAST || Mode==TALK_GAMEMASTER_MESSAGE || Mode==TALK_ANIMAL_LOW || Mode==TALK_ANIMAL_LOUD, Mode);
        // clang-format on
        ASSERT(Speaker!=NULL);
        ASSERT(Text!=NULL);
        // Messages from NPCs and private messages are dropped when the PrivateMessages option is
        // off, and -1 is returned.
        if ((Mode == TALK_FROM_NPC || Mode == TALK_PRIVATE_MESSAGE) && !PrivateMessages)
            return -1;

        int Slot = GetFreeTalkbox();
        StartTalkbox(Slot, Mode, x, y, z, Text);
        TTalkbox& Box = Talkbox[Slot];
        const char* Header = nullptr;
        switch (Mode)
        {
        case TALK_SAY:
            Header = "%s says:";
            break;
        case TALK_WHISPER:
            Header = "%s whispers:";
            break;
        case TALK_YELL:
            Header = "%s yells:";
            break;
        case TALK_FROM_NPC:
        case TALK_PRIVATE_MESSAGE:
        case TALK_GAMEMASTER_BROADCAST:
        case TALK_GAMEMASTER_MESSAGE:
            Header = "%s:";
            break;
        default:
            break;
        }
        // Animal sounds have no header, so their text starts on the first line.
        if (Header != nullptr)
        {
            FormatText(Box.Lines[0], TALKBOX_LINE_LENGTH, Header, Speaker);
            Box.NumberOfLines = 1;
        }
        AddTalkboxText(Box, Text);
        Box.State = TALKBOX_SHOWN;

        if (IsSpeech(Mode) || IsAnimal(Mode))
        {
            // Speech leaves out its header when merging, since the other box starts with the same
            // one. The new box then waits, and its lines have been added to every box it matched.
            // Whispers are not speech here and fall to QueueBehindGroup, where InGroup finds no
            // group, so they stay shown alone.
            int FirstLine = IsSpeech(Mode) ? 1 : 0;
            for (int i = 0; i < TALKBOXES; ++i)
            {
                TTalkbox& Other = Talkbox[i];
                if (i == Slot || !IsUsed(Other) || !InGroup(Box, Other))
                    continue;
                for (int l = FirstLine; l < Box.NumberOfLines && Other.NumberOfLines < TALKBOX_LINES; ++l)
                {
                    memcpy(Other.Lines[Other.NumberOfLines], Box.Lines[l], TALKBOX_LINE_LENGTH);
                    Other.NumberOfLines += 1;
                }
                Box.State = TALKBOX_WAITING;
            }
        }
        else
        {
            QueueBehindGroup(Slot);
        }
        TalkboxRedrawFlag = true;
        return Slot;
    }
    CATCH_WRAP1(Mode);
}

int SetMessageTalkbox(TalkMode Mode, const char* Text)
{
    try
    {
        ASSERT1(Mode==TALK_INFO_MESSAGE || Mode==TALK_EVENT_MESSAGE || Mode==TALK_ADMIN_MESSAGE, Mode);
        ASSERT(Text!=NULL);
        if (Mode == TALK_INFO_MESSAGE)
        {
            // Only one info message is kept: older ones are deleted first, whether waiting or
            // shown.
            for (int i = 0; i < TALKBOXES; ++i)
            {
                if (IsUsed(Talkbox[i]) && Talkbox[i].Mode == TALK_INFO_MESSAGE)
                    DeleteTalkbox(i);
            }
        }
        int Slot = GetFreeTalkbox();
        StartTalkbox(Slot, Mode, 0, 0, 0, Text);
        TTalkbox& Box = Talkbox[Slot];
        // Event and admin messages get twice the time of an info message.
        if (Mode != TALK_INFO_MESSAGE)
            Box.TimeToLive *= 2;
        AddTalkboxText(Box, Text);
        Box.State = TALKBOX_SHOWN;
        if (Mode != TALK_INFO_MESSAGE)
            QueueBehindGroup(Slot);
        TalkboxRedrawFlag = true;
        return Slot;
    }
    CATCH_WRAP1(Mode);
}

int GetNumberOfTalkboxes()
{
    int Count = 0;
    for (const TTalkbox& Box : Talkbox)
    {
        // Waiting boxes are not counted, so the numbered getters never see them.
        if (Box.State == TALKBOX_SHOWN)
            Count += 1;
    }
    return Count;
}

TTalkbox* GetTalkbox(int Number)
{
    // Number counts shown boxes from 1 in slot order: with slot 0 waiting and slots 1 and 2 shown,
    // Number 2 is slot 2.
    ASSERT2(In(Number,1,GetNumberOfTalkboxes()), Number, GetNumberOfTalkboxes());
    int Count = 0;
    for (TTalkbox& Box : Talkbox)
    {
        if (Box.State == TALKBOX_SHOWN)
        {
            Count += 1;
            if (Count == Number)
                return &Box;
        }
    }
    ThrowAssertion(__FILE__, __LINE__, "should never happen");
}

TalkMode GetTalkboxMode(int Number)
{
    try
    {
        return GetTalkbox(Number)->Mode;
    }
    CATCH_WRAP1(Number);
}

void GetTalkboxPosition(int Number, int* x, int* y, int* z)
{
    try
    {
        const TTalkbox* Box = GetTalkbox(Number);
        bool Centred = IsScreenCentred(Box->Mode);
        *x = Centred ? 0 : Box->x;
        *y = Centred ? 0 : Box->y;
        *z = Centred ? 0 : Box->z;
    }
    CATCH_WRAP1(Number);
}

TRGBColor GetTalkboxColor(int Number)
{
    try
    {
        return GetTalkColor(GetTalkbox(Number)->Mode);
    }
    CATCH_WRAP1(Number);
}

int GetTalkboxNumberOfLines(int Number)
{
    try
    {
        return GetTalkbox(Number)->NumberOfLines;
    }
    CATCH_WRAP1(Number);
}

const char* GetTalkboxLine(int Line, int Number)
{
    try
    {
        const TTalkbox* Box = GetTalkbox(Number);
        ASSERT2(In(Line,0,Box->NumberOfLines-1), Line, Box->NumberOfLines);
        return Box->Lines[Line];
    }
    CATCH_WRAP2(Line, Number);
}

void SetTalkboxRectangle(int Number, int a, int b, int c, int d)
{
    try
    {
        TTalkbox* Box = GetTalkbox(Number);
        Box->Rectangle[0] = a;
        Box->Rectangle[1] = b;
        Box->Rectangle[2] = c;
        Box->Rectangle[3] = d;
    }
    CATCH_WRAP1(Number);
}

void GetTalkboxRectangle(int Number, int* a, int* b, int* c, int* d)
{
    try
    {
        const TTalkbox* Box = GetTalkbox(Number);
        *a = Box->Rectangle[0];
        *b = Box->Rectangle[1];
        *c = Box->Rectangle[2];
        *d = Box->Rectangle[3];
    }
    CATCH_WRAP1(Number);
}

void DeleteTalkbox(int Position)
{
    ASSERT1(In(Position,0,TALKBOXES-1), Position);
    TTalkbox& Box = Talkbox[Position];
    // Deleting a shown box shows the waiting member of its group with the lowest serial; a waiting
    // box is simply freed.
    if (Box.State == TALKBOX_SHOWN)
    {
        int Promoted = -1;
        for (int i = 0; i < TALKBOXES; ++i)
        {
            const TTalkbox& Other = Talkbox[i];
            if (i == Position || Other.State != TALKBOX_WAITING || Other.Serial >= TalkboxSerial ||
                !InGroup(Box, Other))
                continue;
            if (Promoted == -1 || Other.Serial < Talkbox[Promoted].Serial)
                Promoted = i;
        }
        if (Promoted != -1)
            Talkbox[Promoted].State = TALKBOX_SHOWN;
    }
    Box.State = TALKBOX_FREE;
    TalkboxRedrawFlag = true;
}

void DeleteOldestTalkbox()
{
    int Oldest = -1;
    for (int i = 0; i < TALKBOXES; ++i)
    {
        // Picks the lowest serial among shown and waiting boxes; when none is used, nothing
        // happens.
        if (IsUsed(Talkbox[i]) && (Oldest == -1 || Talkbox[i].Serial < Talkbox[Oldest].Serial))
            Oldest = i;
    }
    if (Oldest != -1)
        DeleteTalkbox(Oldest);
}

void UpdateTalkboxes()
{
    // The first call only starts the clock, so nothing ages then.
    if (!TalkboxClockStarted)
    {
        TalkboxLastTime = MillisecondClock();
        TalkboxClockStarted = true;
    }
    int Elapsed = MillisecondClock() - TalkboxLastTime;
    for (int i = 0; i < TALKBOXES; ++i)
    {
        TTalkbox& Box = Talkbox[i];
        if (!IsUsed(Box))
            continue;
        Box.TimeToLive -= Elapsed;
        if (Box.TimeToLive < 1)
            DeleteTalkbox(i);
    }
    TalkboxLastTime = MillisecondClock();
}

void ClearTalkboxes()
{
    // Frees every slot without promoting waiting boxes and restarts serials at 0.
    for (TTalkbox& Box : Talkbox)
        Box.State = TALKBOX_FREE;
    TalkboxRedrawFlag = true;
    TalkboxSerial = 0;
}

void SetStatusMessage(const char* Message)
{
    TalkboxRedrawFlag = true;
    // A null message hides the line by ending its timer; the text stays in the buffer.
    if (Message == nullptr)
    {
        StatusMessageTimer = 0;
        return;
    }
    // Server texts run up to 4,096 characters: a longer one is cut to the line.
    CopyText(StatusMessage, Message, sizeof(StatusMessage));
    StatusMessageTimer = 50;
    StatusMessageTold = false;
}

void TellTalkboxDrawn(int Number)
{
    TellShown(*GetTalkbox(Number));
}

void TellStatusMessageDrawn(int Length)
{
    // The message is told once, and only while shown text is watched; when it is not, the flag
    // stays clear so a later draw can still tell it.
    if (StatusMessageTold || StatusMessageTimer == 0 || !TextShownWatched())
        return;
    StatusMessageTold = true;
    // Only the Length characters actually drawn are told, with Length held within the buffer.
    const std::string Drawn(StatusMessage, static_cast<size_t>(std::clamp(Length, 0, STATUSMESSAGE_LENGTH - 1)));
    TellTextShown(TShownText::STATUS, nullptr, Drawn.c_str());
}

void UpdateStatusMessage()
{
    if (StatusMessageTimer > 0)
    {
        StatusMessageTimer -= 1;
        // Reaching 0 asks for a redraw so the line disappears.
        if (StatusMessageTimer == 0)
            TalkboxRedrawFlag = true;
    }
}
