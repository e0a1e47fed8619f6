/*
 * Looks up tutorial hints by 1-based number in a fixed table and turns each entry's action bits
 * into five booleans for the caller. Entries can also start timed highlights, one set through
 * GetTutorialHintActions and another through StartTutorialHintHighlight. A highlight is started by
 * writing a deadline, the GUI clock plus TUTORIAL_HIGHLIGHT_DURATION, into one of the five
 * exported end times. A number outside the table gives a null title and text, the dialog flag
 * alone and no highlight.
 */
#include "gui/TutorialHints.h"

#include "gui/InputState.h"

// Each holds the GUI-clock time in milliseconds that SetHighlights last set for its part, and is 0
// until a hint sets one. A later call moves the deadline, so highlights restart rather than add
// up.
int AutomapHighlightEnd = 0;
int InventoryHighlightEnd = 0;
int ContainerHighlightEnd = 0;
int BattleHighlightEnd = 0;
int StatusBarHighlightEnd = 0;

namespace
{

// Bit flags combined with | in THint::Actions; each bit maps to one output of
// GetTutorialHintActions.
enum THintAction : int
{
    SHOW_DIALOG = 1,
    FLASH_COMMAND = 2,
    OPEN_BATTLE = 4,
    REQUEST_OUTFIT = 8,
    FLASH_COMBAT = 16,
};

// Bit flags for OnReceipt and OnClose, each selecting one end time above: HIGHLIGHT_CONTAINER |
// HIGHLIGHT_INVENTORY, 6, sets ContainerHighlightEnd and InventoryHighlightEnd to the same
// deadline.
enum THighlight : int
{
    HIGHLIGHT_AUTOMAP = 1,
    HIGHLIGHT_INVENTORY = 2,
    HIGHLIGHT_CONTAINER = 4,
    HIGHLIGHT_BATTLE = 8,
    HIGHLIGHT_STATUSBAR = 16,
};

struct THint
{
    // Null only for hint 33, whose entry has neither title nor text, so the getters return null
    // for it as for an unknown number.
    const char* Title;
    // Dialog body with inline tags in angle brackets; every entry whose Actions lack SHOW_DIALOG
    // holds a plain line saying it has no dialog.
    const char* Text;
    // THintAction bits. They are 0 for hints 15, 17 and 19, and of these only 19 does anything: a
    // status bar highlight from OnReceipt.
    int Actions;
    // THighlight bits started by GetTutorialHintActions; only hints 7 (battle) and 19 (status bar)
    // set any.
    int OnReceipt;
    // THighlight bits started by StartTutorialHintHighlight; set for hints 2 and 14 (automap), 5
    // (container and inventory) and 9 (container).
    int OnClose;
};

// Index = hint number - 1.
constexpr THint HINTS[NUMBER_OF_TUTORIAL_HINTS] = {
    {"Welcome to Nemra",
     "Welcome to Nemra! Use your <b>arrow keys<n> or <b>left-click<n> with your mouse to walk around.\n"
     "<br=12><hspace=168><tutorialhintimage=0><hspace=45><tutorialhintimage=1>",
     SHOW_DIALOG, 0, 0},
    {"Moving with Mouse",
     "You can also walk by <b>left-clicking<n> on the <b>automap<n>. A new <b>mark<n> has appeared on it:\n"
     "click on the mark to walk there.\n"
     "<br=12><hspace=142><tutorialhintimage=2>",
     SHOW_DIALOG, 0, HIGHLIGHT_AUTOMAP},
    {"Quests Button", "Tutorial hint 3 has no dialog.", FLASH_COMMAND, 0, 0},
    {"Opening Chest",
     "There is a chest next to you. <b>Right-click<n> on it and choose <b>'Open'<n> to see what is inside.\n"
     "<br=12><hspace=112><tutorialhintimage=3>",
     SHOW_DIALOG, 0, 0},
    {"Taking Object from Chest",
     "Drag the <b>bag<n> from the chest into your <b>inventory<n>. Then open the bag and drag the <b>coat<n> "
     "you find in it onto your body to wear it.\n"
     "<br=12><hspace=135><tutorialhintimage=4>",
     SHOW_DIALOG, 0, HIGHLIGHT_CONTAINER | HIGHLIGHT_INVENTORY},
    {"Using Object",
     "<b>Right-click<n> on the torch and choose <b>'Use'<n> to light it. <b>Use<n> it once more to put it "
     "out.\n"
     "<br=12><hspace=110><tutorialhintimage=5>",
     SHOW_DIALOG, 0, 0},
    {"Battle Window", "Tutorial hint 7 has no dialog.", OPEN_BATTLE, HIGHLIGHT_BATTLE, 0},
    {"Looting Body",
     "Well done, the creature is dead! <b>Right-click<n> on its <b>body<n> and choose <b>'Open'<n> to see "
     "what it carried.\n"
     "<br=12><hspace=100><tutorialhintimage=6>",
     SHOW_DIALOG, 0, 0},
    {"Taking Object from Body",
     "The <b>loot window<n> shows what the body holds. Drag the loot from the loot window into your "
     "<b>bag<n>.\n"
     "The quest giver is waiting for it!",
     SHOW_DIALOG, 0, HIGHLIGHT_CONTAINER},
    {"Digging with Shovel",
     "To dig through the loose <b>stone pile<n>, <b>right-click<n> on your <b>shovel<n>, choose <b>'Use "
     "with'<n>\n"
     "and then click on the stone pile.\n"
     "<br=12><hspace=94><tutorialhintimage=7>",
     SHOW_DIALOG, 0, 0},
    {"Climbing with Rope",
     "To climb out of here, <b>right-click<n> on your <b>rope<n>, choose <b>'Use with'<n>\n"
     "and then click on the <b>rope spot<n> above you.\n"
     "<br=12><hspace=84><tutorialhintimage=8>",
     SHOW_DIALOG, 0, 0},
    {"Selecting Outfit", "Tutorial hint 12 has no dialog.", REQUEST_OUTFIT, 0, 0},
    {"Trading with NPCs",
     "Say 'trade' to an NPC to open the <b>NPC trade window<n>. Choose <b>'Sell'<n> or <b>'Buy'<n>, pick an "
     "item, set the amount with the <b>slider<n> and click <b>'Ok'<n>.\n"
     "<br=12><hspace=110><tutorialhintimage=9>",
     SHOW_DIALOG, 0, 0},
    {"Welcome to Brackmoor",
     "Welcome to the village! The new <b>marks<n> on your <b>automap<n> show you the most important places.\n"
     "Gain experience until you reach <b>level 8<n>. Then you are ready to choose one of the four "
     "<b>vocations<n>.",
     SHOW_DIALOG, 0, HIGHLIGHT_AUTOMAP},
    {"Reaching Level 8", "Tutorial hint 15 has no dialog.", 0, 0, 0},
    {"Skulled Characters",
     "In some areas characters may <b>attack each other<n>. A <b>white skull<n> marks a character who has "
     "attacked others recently, a <b>red skull<n> one who has killed too many. Beware of them!\n"
     "<br=12><hspace=136><tutorialhintimage=11><hspace=2><tutorialhintimage=12>",
     SHOW_DIALOG, 0, 0},
    {"Depots", "Tutorial hint 17 has no dialog.", 0, 0, 0},
    {"Chase Opponent Button", "Tutorial hint 18 has no dialog.", FLASH_COMBAT, 0, 0},
    {"Status Bars", "Tutorial hint 19 has no dialog.", 0, HIGHLIGHT_STATUSBAR, 0},
    {"Premium Benefits",
     "This area is limited to premium citizens only. Buy a premium account to access new areas and unique "
     "features in Nemra!\n"
     "<br=12><hspace=44><tutorialhintimage=10>",
     SHOW_DIALOG, 0, 0},
    {"Walking on Stairs",
     "Use the <b>arrow keys<n> to walk on stairs.\n<br=12><hspace=86><tutorialhintimage=0>", SHOW_DIALOG, 0,
     0},
    {"Saying Hello", "Type 'hi' in your <b>Local Chat<n> window.\n<br=12><hspace=21><tutorialhintimage=13>",
     SHOW_DIALOG, 0, 0},
    {"Climbing Ladders",
     "<b>Right-click exactly<n> here to use <b>ladders<n>.\n"
     "<br=12><hspace=20><tutorialhintimage=14>",
     SHOW_DIALOG, 0, 0},
    {"Using Two Objects",
     "Move the <b>branch<n> out of your way with <b>drag and drop<n>. Then <b>right-click<n> on it, choose "
     "<b>'Use with'<n>\n"
     "and click on the <b>cart<n>.\n"
     "<br=12><hspace=60><tutorialhintimage=15>",
     SHOW_DIALOG, 0, 0},
    {"Close Combat",
     "Fight at close distance, but be careful not to let yourself be circled! Always have a health potion "
     "ready!\n"
     "<br=12><hspace=144><tutorialhintimage=16>",
     SHOW_DIALOG, 0, 0},
    {"Magic",
     "Keep your distance, your HP are lower, but your attack is higher.\n"
     "<br=12><hspace=112><tutorialhintimage=17>",
     SHOW_DIALOG, 0, 0},
    {"Distance Fighting",
     "Keep your distance, your HP are lower, but your attack is higher.\n"
     "<br=12><hspace=112><tutorialhintimage=17>",
     SHOW_DIALOG, 0, 0},
    {"Casting Attack Spell via Chat",
     "Type the spell right in the chat window and press enter.\n"
     "<br=12><hspace=80><tutorialhintimage=18>",
     SHOW_DIALOG, 0, 0},
    {"Opening Hotkeys Menu for Attack Spell",
     "Open the <b>'Options'<n> menu and find <b>'Hotkeys'<n>.\n"
     "<br=12><hspace=8><tutorialhintimage=19>",
     SHOW_DIALOG, 0, 0},
    {"Assigning Attack Spell to Hotkey",
     "Enter the right data into the hotkeys menu.\n<br=12><hspace=8><tutorialhintimage=20>", SHOW_DIALOG, 0,
     0},
    {"Casting Attack Spell via Hotkey",
     "Press <b>F1<n> to cast the new spell.\n<br=12><tutorialhintimage=21>", SHOW_DIALOG, 0, 0},
    {"Using Runes for Combat",
     "Find the rune in your inventory, <b>right-click<n> on it,\n"
     "choose <b>'Use with'<n> and then click on the monster.\n"
     "<br=12><hspace=53><tutorialhintimage=22>",
     SHOW_DIALOG, 0, 0},
    {nullptr, nullptr, SHOW_DIALOG, 0, 0},
    {"Casting Healing Spell via Chat",
     "Type the spell right in the chat window and press enter.\n"
     "<br=12><hspace=80><tutorialhintimage=23>",
     SHOW_DIALOG, 0, 0},
    {"Opening the Hotkeys Menu for Healing Spell",
     "Open the <b>'Options'<n> menu and find <b>'Hotkeys'<n>.\n"
     "<br=12><hspace=8><tutorialhintimage=24>",
     SHOW_DIALOG, 0, 0},
    {"Assigning Healing Spell to Hotkey",
     "Enter the right data into the hotkeys menu.\n<br=12><hspace=8><tutorialhintimage=25>", SHOW_DIALOG, 0,
     0},
    {"Casting Healing Spell via Hotkey",
     "Press <b>F2<n> to cast the new spell.\n<br=12><hspace=42><tutorialhintimage=26>", SHOW_DIALOG, 0, 0},
    {"Attacking Monsters",
     "Click on the <b>chase opponent<n> icon in the <b>combat controls<n>, then click on a cockroach in the "
     "<b>battle list<n>.\n"
     "<br=12><hspace=78><tutorialhintimage=27>",
     SHOW_DIALOG, 0, 0},
    {"Looting Monsters",
     "Open the <b>dead cockroach<n> by right-clicking it and choosing <b>'Open'<n>, then drag the cockroach "
     "leg to your bag.\n"
     "<br=12><hspace=30><tutorialhintimage=28>",
     SHOW_DIALOG, 0, 0},
};

// Maps a hint number to its entry, so hint 1 is HINTS[0]; numbers below 1 or above
// NUMBER_OF_TUTORIAL_HINTS give null.
const THint* FindHint(int Hint)
{
    if (Hint < 1 || Hint > NUMBER_OF_TUTORIAL_HINTS)
        return nullptr;
    return &HINTS[Hint - 1];
}

void SetHighlights(int Highlights)
{
    // One deadline for every bit set in this call, read from the GUI clock once.
    const int Deadline = GetGUIMilliseconds() + TUTORIAL_HIGHLIGHT_DURATION;
    if (Highlights & HIGHLIGHT_AUTOMAP)
        AutomapHighlightEnd = Deadline;
    if (Highlights & HIGHLIGHT_INVENTORY)
        InventoryHighlightEnd = Deadline;
    if (Highlights & HIGHLIGHT_CONTAINER)
        ContainerHighlightEnd = Deadline;
    if (Highlights & HIGHLIGHT_BATTLE)
        BattleHighlightEnd = Deadline;
    if (Highlights & HIGHLIGHT_STATUSBAR)
        StatusBarHighlightEnd = Deadline;
}

} // namespace

// Null for an unknown number and for hint 33.
const char* GetTutorialHintTitle(int Hint)
{
    const THint* Entry = FindHint(Hint);
    return Entry != nullptr ? Entry->Title : nullptr;
}

// Null in the same cases as the title.
const char* GetTutorialHintText(int Hint)
{
    const THint* Entry = FindHint(Hint);
    return Entry != nullptr ? Entry->Text : nullptr;
}

// Besides filling the flags, this starts the entry's OnReceipt highlights, so each call restarts
// them. Hint 7, for example, yields OpenBattle alone and sets BattleHighlightEnd.
void GetTutorialHintActions(int Hint, bool& ShowDialog, bool& FlashCommand, bool& OpenBattle,
                            bool& RequestOutfit, bool& FlashCombat)
{
    const THint* Entry = FindHint(Hint);
    // A number the table does not know still gets the hint dialog.
    const int Actions = Entry != nullptr ? Entry->Actions : SHOW_DIALOG;
    // Every output is written on each call, so no earlier value of the caller's survives. Hint 18
    // (FLASH_COMBAT, 16) gives FlashCombat alone; hints 15 and 17 give all five false.
    ShowDialog = (Actions & SHOW_DIALOG) != 0;
    FlashCommand = (Actions & FLASH_COMMAND) != 0;
    OpenBattle = (Actions & OPEN_BATTLE) != 0;
    RequestOutfit = (Actions & REQUEST_OUTFIT) != 0;
    FlashCombat = (Actions & FLASH_COMBAT) != 0;
    if (Entry != nullptr && Entry->OnReceipt != 0)
        SetHighlights(Entry->OnReceipt);
}

// Starts the OnClose highlights. Hints without them, unknown numbers included, change nothing, and
// hint 5 sets the container and inventory end times.
void StartTutorialHintHighlight(int Hint)
{
    const THint* Entry = FindHint(Hint);
    if (Entry != nullptr && Entry->OnClose != 0)
        SetHighlights(Entry->OnClose);
}
