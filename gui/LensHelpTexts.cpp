// The help texts of the lens help. Each is mark-up whose "%d" places take the
// entry's skin numbers in order; "%s" takes the optional closing paragraph.
#include "gui/LensHelp.h"

#include "gui/Shortcuts.h"

#include <cstring>

namespace
{

// The PvP Controls entry uses all eight slots, one for each of its eight %d places; CountSkins
// stops at this bound when no zero ends the list.
constexpr int MAX_HELP_SKINS = 8;

// One row of the lookup table. Skins slots left out of an initialiser are zero, and the first zero
// ends the list, so skin number 0 can never be passed to a template.
struct TLensHelpEntry
{
    // Ids up to 22 name client windows and controls, ids from 1000 things in the game world; they
    // need not be contiguous, and the first entry with a matching id is used.
    int Id;
    // Only the pointer is kept, so the text must outlive the table; every entry points at a string
    // literal or at one of the static arrays below.
    const char* Text;
    // Skin numbers for the template's %d places, in the order the places appear.
    int Skins[MAX_HELP_SKINS];
    // Ids that add the minimised-inventory paragraph in place of "%s".
    bool MinimisedParagraph;
};

// Shared by ids 6 and 7: its trailing %s takes an empty text for 6 and the minimised-inventory
// paragraph for 7.
const char SOUL_POINTS_TEXT[] =
    "<B>Soul Points<N>\n"
    "<br=5>Here you see your soul points (Soul). Some spells and runes cost soul points besides mana. Your "
    "character regains them slowly by defeating creatures that are a real challenge for "
    "him.%s";

// Shared by ids 8 and 9 in the same way as the soul points text.
const char CAPACITY_TEXT[] = "<B>Capacity<N>\n<br=5>Here you see your capacity (Cap). Your character cannot "
                             "pick up items whose weight "
                             "exceeds his capacity.%s";

// Starts with a newline so it begins its own line after the text it is appended to. Its one %d is
// filled before insertion, so it reaches the main template as plain digits; its wording matches
// entry 3.
const char MINIMISED_INVENTORY_PARAGRAPH[] =
    "\n"
    "<br=5>Even though you cannot see your character's equipment as long as the inventory is minimised, you "
    "can still pick up items by dragging them onto this window. They will be placed in a suitable slot "
    "automatically.\n<br=5>To see your inventory, click on the <SKIN=%d> button.";

// Searched one entry at a time by FormatLensHelpText. A template with more %d places than skins
// keeps the surplus %d literally, and a %s in an entry without MinimisedParagraph takes an empty
// text.
const TLensHelpEntry LENS_HELP_TEXTS[] = {
    {0,
     "<B>Automap<N>\n"
     "<br=5>The automap shows the parts of the world your character has already explored; everything else "
     "stays dark. The white cross marks your own position. Left-click on a place in the automap to walk "
     "there, and right-click on it to set a mark with a short note.\n"
     "<br=8><SKIN=%d><indent=56>Click on an arrow of the compass rose to scroll the automap in that "
     "direction.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=56>These buttons show the floor above or below.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=56>These buttons zoom the automap in and out.<indent=0>\n"
     "<br=8>Click on <FONT=3>Centre<FONT=2> to show your character's position again. The automap is stored "
     "on your own computer only, in the Automap folder of your Nemra directory.",
     {66, 71, 73, 67, 69},
     false},
    {1,
     "<B>Status Bars<N>\n"
     "<br=5>The red bar shows your hit points (HP), the blue bar your mana. When your hit points run out, "
     "your character dies. Spells cost mana.\n"
     "<br=5>Both regenerate slowly as long as your character is not hungry. Eat food to regain them faster, "
     "or drink a potion or cast a healing spell in an emergency.",
     {},
     false},
    {2,
     "<B>Inventory<N>\n"
     "<br=5>The inventory shows what your character wears and carries. The left column holds the amulet, the "
     "weapon and the ring, the middle column the helmet, the armour, the legs and the boots, and the right "
     "column the backpack, the shield and the ammunition. Drag items onto a slot to equip them.\n"
     "<br=5>To save room, click on the <SKIN=%d> button to minimise the inventory.",
     {170},
     false},
    {3,
     "<B>Minimised Inventory<N>\n"
     "<br=5>Even though you cannot see your character's equipment as long as the inventory is minimised, you "
     "can still pick up items by dragging them onto this window. They will be placed in a suitable slot "
     "automatically.\n"
     "<br=5>To see your inventory, click on the <SKIN=%d> button.",
     {172},
     false},
    {4,
     "<B>Purse<N>\n"
     "<br=5>The purse holds the premium scrolls you have bought. To use a scroll, open the purse and "
     "right-click on it.",
     {},
     false},
    {5,
     "<B>Get Premium<N>\n"
     "<br=5>A premium account opens new areas, lets you travel faster and gives you many more features in "
     "Nemra. Click on this button to learn more about premium accounts on the Nemra website.",
     {},
     false},
    {6, SOUL_POINTS_TEXT, {}, false},
    {7, SOUL_POINTS_TEXT, {}, true},
    {8, CAPACITY_TEXT, {}, false},
    {9, CAPACITY_TEXT, {}, true},
    {10,
     "<B>Player States<N>\n"
     "<br=5>The small field below the inventory shows the conditions your character is in, for example "
     "poisoned, burning, hasted or in a fight. Move the mouse over an icon to see what it means.",
     {},
     false},
    {11,
     "<B>Combat Controls<N>\n"
     "<br=5>These buttons decide how your character fights.\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><hspace=4><SKIN=%d><indent=80>Offensive, balanced or defensive "
     "fighting: more damage or more protection.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=80>Stand still while fighting, or chase your "
     "opponent.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=80>Attack only marked characters, or any "
     "character.<indent=0>\n"
     "<br=8>Click on <FONT=3>Stop<FONT=2> to cancel the current attack or walk.",
     {115, 117, 119, 121, 123, 125, 134},
     false},
    {12,
     "<B>PvP Controls<N>\n"
     "<br=5>These buttons set how your character treats other players in a fight.\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=56>Dove: you never attack other players by "
     "accident.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=56>White hand: you fight back against those who attack "
     "you.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=56>Yellow hand: you also attack those who attack "
     "others.<indent=0>\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><indent=56>Red fist: you attack every player you meet.",
     {126, 127, 128, 129, 130, 131, 132, 133},
     false},
    {13,
     "<B>Control Buttons<N>\n"
     "<br=5>These buttons open windows and menus.\n"
     "<br=8><SKIN=%d><indent=40>the skills window<indent=0>\n"
     "<br=4><SKIN=%d><indent=40>the battle list<indent=0>\n"
     "<br=4><SKIN=%d><indent=40>the VIP list<indent=0>\n"
     "<br=4><SKIN=%d><indent=40>the quest log<indent=0>\n"
     "<br=4><SKIN=%d><indent=40>the options<indent=0>\n"
     "<br=4><SKIN=%d><indent=40>the help menu<indent=0>\n"
     "<br=4><SKIN=%d><indent=40>log out and leave the game",
     {143, 135, 139, 137, 145, 147, 141},
     false},
    {14,
     "<B>Skills<N>\n"
     "<br=5>The skills window shows your character's level, experience and skills. The bar below each value "
     "shows how close you are to the next one.",
     {},
     false},
    {15,
     "<B>Battle<N>\n"
     "<br=5>The battle list shows every creature and character on your screen. Click on an entry to attack "
     "it, or right-click to follow it. A red frame marks the one you attack, a green frame the one you "
     "follow.",
     {},
     false},
    {16,
     "<B>VIP<N>\n"
     "<br=5>The VIP list shows which of your friends are online. Right-click on the list to add a new name, "
     "or on an entry to edit, message or remove it.",
     {},
     false},
    {17,
     "<B>Open Containers<N>\n"
     "<br=5>This window shows the content of an open container. Move items into or out of it by drag and "
     "drop, and right-click on a container inside it to open that one.\n"
     "<br=5>Click on the <SKIN=%d> button to go back to the container that holds this one.",
     {156},
     false},
    {18,
     "<B>Trade<N>\n"
     "<br=5>The trade window shows your offer and the offer of your partner. Look at the items carefully, "
     "then click on <FONT=3>Accept<FONT=2> to make the trade or on <FONT=3>Reject<FONT=2> to cancel it.",
     {},
     false},
    {19,
     "<B>NPC Trade<N>\n"
     "<br=5>Here you trade with an NPC. Choose <FONT=3>Buy<FONT=2> or <FONT=3>Sell<FONT=2>, select an item "
     "from the list, set the amount with the slider and click on <FONT=3>Ok<FONT=2>.",
     {},
     false},
    {20,
     "<B>Console<N>\n"
     "<br=5>The console shows what you and the characters around you say. Type into the line below and press "
     "Enter to speak.\n"
     "<br=8><SKIN=%d><hspace=4><SKIN=%d><hspace=4><SKIN=%d><indent=56>Click to say, whisper or "
     "yell.<indent=0>\n"
     "<br=8>Type \"#w\" or \"#y\" before a text to whisper or yell it just once. To send a private message, "
     "type the name of the character in asterisks and then the text.",
     {232, 234, 236},
     false},
    {21,
     "<B>Console Channels<N>\n"
     "<br=5>Every channel has its own tab. Click on a tab to read and write in that channel.\n"
     "<br=8><SKIN=%d><indent=40>Open a new channel.<indent=0>\n"
     "<br=8><SKIN=%d><indent=40>Ignore or unignore other players.<indent=0>\n"
     "<br=8><SKIN=%d><indent=40>Close the current channel.<indent=0>\n"
     "<br=8><SKIN=%d><indent=40>Show or hide server messages in this channel.",
     {230, 227, 223, 225},
     false},
    {22,
     "<B>Cooldown Bar<N>\n"
     "<br=5>The cooldown bar shows when you can cast your next spell. Every spell has its own cooldown, and "
     "so has every group of spells.",
     {},
     false},
    {1000,
     "<B>Creatures<N>\n"
     "<br=5>Nemra is full of creatures. Other players are people like you, NPCs are characters of the game "
     "that trade and talk with you, and monsters attack you. Right-click on a creature to see what you can "
     "do.",
     {},
     false},
    {1001,
     "<B>Your Character<N>\n"
     "<br=5>This is you. Move your character with the arrow keys or by clicking where you want to go. "
     "Right-click on your character and choose 'Set Outfit' to change your outfit.",
     {},
     false},
    {1002,
     "<B>Containers<N>\n"
     "<br=5>Containers such as bags, chests and boxes hold other items. To open a container right-click on "
     "it and select 'Open' from the context menu.",
     {},
     false},
    {1100,
     "<B>Ladders<N>\n"
     "<br=5>To climb a ladder right-click on it and select 'Use' from the context menu.",
     {},
     false},
    {1101,
     "<B>Sewer Grates<N>\n"
     "<br=5>To climb down a sewer grate just move your character onto it.",
     {},
     false},
    {1102,
     "<B>Dungeon Floor<N>\n"
     "<br=5>A hole in the ceiling leads back up. Use a rope on the light spot below the hole to climb out.",
     {},
     false},
    {1103,
     "<B>Levers<N>\n"
     "<br=5>Levers typically trigger some event close to your character. To pull a lever right-click on it "
     "and select 'Use' from the context menu.",
     {},
     false},
    {1104,
     "<B>Doors<N>\n"
     "<br=5>To open or close a door right-click on it and select 'Use' from the context menu. Keep in mind "
     "that you need a key to open locked doors.",
     {},
     false},
    {1105,
     "<B>Special Doors<N>\n"
     "<br=5>This door belongs to a private house. Only the owner of the house and the characters he has "
     "invited can pass it.",
     {},
     false},
    {1106, "<B>Stairs<N>\n<br=5>To climb stairs just move your character onto them.", {}, false},
    {1107,
     "<B>Mailboxes<N>\n"
     "<br=5>To send a letter or a parcel, write the name of the receiver and his town on it and move it into "
     "a mailbox.",
     {},
     false},
    {1108,
     "<B>Depot boxes<N>\n"
     "<br=5>Every character has a personal depot in each town where he can store items safely. Open the "
     "depot box to reach it. Only you can see your own depot, and it holds a limited number of items.",
     {},
     false},
    {1109,
     "<B>Dustbins<N>\n"
     "<br=5>Dustbins can absorb unlimited amounts of waste. Be careful, though, because any item you move "
     "into a dustbin is lost forever.",
     {},
     false},
    {1110,
     "<B>Stone Piles<N>\n"
     "<br=5>Loose stone piles can be dug away with a shovel. Right-click on the shovel, select 'Use with' "
     "and then click on the stone pile.",
     {},
     false},
    {1111,
     "<B>Signs<N>\n"
     "<br=5>To read a sign right-click on it and select 'Look' from the context menu.",
     {},
     false},
    {1112,
     "<B>Books and Scrolls<N>\n"
     "<br=5>To read or edit a book right-click on it and select 'Use' from the context menu.",
     {},
     false},
};

// The single result buffer: each FormatLensHelpText call overwrites it, so a returned text must be
// used or copied before the next call.
char LensHelpBuffer[LENSHELP_TEXT_SIZE];

// Copies Template into Destination (Size bytes, always terminated), filling
// every "%d" with the next skin and "%s" with Insertion.
void FillTemplate(char* Destination, int Size, const char* Template, const int* Skins, int SkinCount,
                  const char* Insertion)
{
    // Count of characters written so far; it never passes Size-1, which leaves room for the
    // terminator.
    int Length = 0;
    int NextSkin = 0;
    auto Append = [&](const char* Text, int Count)
    {
        // Output past Size-1 characters is dropped silently; with Size 2048 the text stops after
        // 2047 characters.
        for (int i = 0; i < Count && Length < Size - 1; i++)
            Destination[Length++] = Text[i];
    };
    for (const char* p = Template; *p != '\0'; p++)
    {
        // A %d consumes a skin only while one remains; otherwise it falls to the last branch,
        // which copies the '%' and, on the next pass, the 'd'.
        if (p[0] == '%' && p[1] == 'd' && NextSkin < SkinCount)
        {
            char Number[16];
            int Digits = 0;
            int Value = Skins[NextSkin++];
            // The do-while writes at least one digit. Digits come out lowest first: 172 gives '2',
            // '7', '1', which the loop below writes in reverse.
            do
            {
                Number[Digits++] = static_cast<char>('0' + Value % 10);
                Value /= 10;
            } while (Value > 0);
            for (int i = Digits - 1; i >= 0; i--)
                Append(&Number[i], 1);
            // Skips the format letter; the for loop's own increment then moves past it.
            p++;
        }
        else if (p[0] == '%' && p[1] == 's')
        {
            // Insertion must not be null, since its length is taken with strlen;
            // FormatLensHelpText always passes an array or an empty literal.
            Append(Insertion, static_cast<int>(strlen(Insertion)));
            p++;
        }
        else
        {
            // Reading p[1] above stays inside the string because p[0] is not the terminator; a
            // lone '%' at the end is copied as it is.
            Append(p, 1);
        }
    }
    // Length is at most Size-1 here, so the terminator always fits, including on truncated output.
    Destination[Length] = '\0';
}

// Number of leading non-zero skins: {} gives 0, and the Combat Controls list {115, ..., 134} gives
// 7.
int CountSkins(const TLensHelpEntry& Entry)
{
    int Count = 0;
    while (Count < MAX_HELP_SKINS && Entry.Skins[Count] != 0)
        Count++;
    return Count;
}

} // namespace

// Fills the shared buffer with the first entry whose Id matches. Example for id 7: the paragraph
// is formatted with skin 172 and then takes the place of the %s in SOUL_POINTS_TEXT.
const char* FormatLensHelpText(int Id)
{
    // Clearing first leaves the buffer empty when no entry matches and nullptr is returned.
    LensHelpBuffer[0] = '\0';
    for (const TLensHelpEntry& Entry : LENS_HELP_TEXTS)
    {
        if (Entry.Id != Id)
            continue;
        // Starts empty, so an entry without the flag inserts nothing at its %s.
        char Paragraph[LENSHELP_TEXT_SIZE] = "";
        if (Entry.MinimisedParagraph)
        {
            // The same skin that entry 3 lists for its button; the paragraph has no %s, so its
            // insertion is empty.
            const int Skin = 172;
            FillTemplate(Paragraph, sizeof(Paragraph), MINIMISED_INVENTORY_PARAGRAPH, &Skin, 1, "");
        }
        // The skin count stops the template from reading past the listed skins.
        FillTemplate(LensHelpBuffer, sizeof(LensHelpBuffer), Entry.Text, Entry.Skins, CountSkins(Entry),
                     Paragraph);
        return LensHelpBuffer;
    }
    return nullptr;
}

// Formats the entry for the current global LensHelpID into the same shared buffer.
const char* GetLensHelpText()
{
    return FormatLensHelpText(LensHelpID);
}
