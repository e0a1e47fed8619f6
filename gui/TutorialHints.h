// The tutorial hints that the game server sends by number: their titles and
// dialog texts, what a received hint makes the client do, and the deadlines
// until which side windows blink to show the player what a hint talks about.
#pragma once

constexpr int NUMBER_OF_TUTORIAL_HINTS = 39;
// How long a side window blinks after a hint, in milliseconds.
constexpr int TUTORIAL_HIGHLIGHT_DURATION = 10000;

// Milliseconds since start until which a side window blinks; 0 = nothing to
// show. The reading window sets its deadline back to 0 once it has passed.
extern int AutomapHighlightEnd;
extern int InventoryHighlightEnd;
extern int ContainerHighlightEnd;
extern int BattleHighlightEnd;
extern int StatusBarHighlightEnd;

// The names under which the side windows read the same deadlines.
inline int& AutomapHighlightDeadline = AutomapHighlightEnd;
inline int& BodySlotHighlightDeadline = InventoryHighlightEnd;
inline int& ContainerHighlightDeadline = ContainerHighlightEnd;
inline int& BattleHighlightDeadline = BattleHighlightEnd;
inline int& StatusWindowHighlightDeadline = StatusBarHighlightEnd;

// The hint's title; nullptr for 33 and any number outside 1..39.
const char* GetTutorialHintTitle(int Hint);
// The mark-up text of the hint's dialog (a fixed notice for the hints that
// have none); nullptr for 33 and any number outside 1..39.
const char* GetTutorialHintText(int Hint);
// What a received hint does. Hints 7 and 19 also start a highlight.
void GetTutorialHintActions(int Hint, bool& ShowDialog, bool& FlashCommand, bool& OpenBattle,
                            bool& RequestOutfit, bool& FlashCombat);
// The player closed the hint's dialog: the windows it talks about blink.
void StartTutorialHintHighlight(int Hint);
