// The title landscape, the logo, the tutorial pictures and the empty-field
// square: procedural scenes in the palette of the GUI picture.
#include "Paint.h"
#include "Pictures.h"

#include "gui/TutorialImageLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The dark ground of windows, inventory panels and any tutorial picture that has no scene of its
// own.
const TColour PANEL{62, 56, 48};

// Height of a hill line at column X, in image rows (larger is lower): Base plus two sine waves of
// amplitude A1 and A2, with periods set by F1 and F2, plus a fixed 3-pixel ripple. For example, X
// = 0 and Phase = 1 give Base + A1·sin(1) + A2·sin(2.3) + 3·sin(5.1).
double Ridge(double X, double Base, double A1, double F1, double A2, double F2, double Phase)
{
    return Base + A1 * std::sin(X / F1 + Phase) + A2 * std::sin(X / F2 + Phase * 2.3) +
           3 * std::sin(X / 7.0 + Phase * 5.1);
}

// ---- Tutorial scene kit ----

void Floor(TImage& I, int X, int Y, int W, int H, TColour Base)
{
    for (int y = Y; y < Y + H; ++y)
        for (int x = X; x < X + W; ++x)
        {
            // Noise modulo 15 is 0..14, so the shade runs from -7 to 7 around Base.
            int Shade =
                static_cast<int>(Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5) % 15) - 7;
            // Columns and rows 31, 63, … counted from the rectangle's corner are darkened by 14
            // more, so the floor reads as 32-pixel tiles.
            bool Seam = (x - X) % 32 == 31 || (y - Y) % 32 == 31;
            I.set(x, y, Lighter(Base, Seam ? Shade - 14 : Shade));
        }
}

void Person(TImage& I, double X, double Y, TColour Coat)
{
    // Each part is drawn in INK and then drawn again slightly smaller in its colour, which leaves
    // a thin dark outline. The head is centred 5 rows below Y, and the legs fill rows Y+22 to
    // Y+27.
    Disc(I, X, Y + 5, 4.5, INK);
    Disc(I, X, Y + 5, 3.6, TColour{230, 190, 150});
    Polygon(I, {{X - 6, Y + 10}, {X + 6, Y + 10}, {X + 7, Y + 22}, {X - 7, Y + 22}}, INK);
    Polygon(I, {{X - 5, Y + 11}, {X + 5, Y + 11}, {X + 6, Y + 21}, {X - 6, Y + 21}}, Coat);
    I.fillRect(static_cast<int>(X) - 4, static_cast<int>(Y) + 22, 3, 6, TColour{60, 50, 40});
    I.fillRect(static_cast<int>(X) + 1, static_cast<int>(Y) + 22, 3, 6, TColour{60, 50, 40});
}

void Bug(TImage& I, double X, double Y, bool Dead)
{
    TColour Shell = Dead ? TColour{70, 50, 36} : TColour{120, 70, 36};
    // There are three leg pairs, one per k, and a dead bug's leg ends drop 3 pixels. The head disc
    // sits 7 pixels above the centre.
    for (int k = -1; k <= 1; ++k)
    {
        Line(I, X - 2, Y + k * 3, X - 9, Y + k * 4 + (Dead ? 3 : 0), 1.2, INK);
        Line(I, X + 2, Y + k * 3, X + 9, Y + k * 4 + (Dead ? 3 : 0), 1.2, INK);
    }
    Disc(I, X, Y, 6, INK);
    Disc(I, X, Y, 5, Shell);
    Disc(I, X, Y - 7, 3, INK);
    Line(I, X, Y - 5, X, Y + 5, 1, INK);
}

void Chest(TImage& I, int X, int Y)
{
    BevelBox(I, X, Y, 24, 16, TColour{130, 86, 40}, false);
    // A two-row dark seam at rows 6 and 7 parts the lid from the body, and the gold lock hangs
    // over it.
    I.fillRect(X + 1, Y + 6, 22, 2, INK);
    I.fillRect(X + 10, Y + 6, 4, 5, GOLD);
}

void Torch(TImage& I, int X, int Y, bool Lit)
{
    I.fillRect(X, Y + 8, 4, 16, TColour{110, 74, 36});
    // The stick fills rows Y+8 to Y+23, and only a lit torch gets its two flame discs above it.
    if (Lit)
    {
        Disc(I, X + 2, Y + 5, 5, TColour{240, 140, 40});
        Disc(I, X + 2, Y + 6, 3, TColour{255, 230, 120});
    }
}

void Pointer(TImage& I, double X, double Y)
{
    // The tip of the arrow is at (X, Y). The pale shape, inset about a pixel, sits inside the ink
    // one to give the cursor its outline.
    Polygon(I, {{X, Y}, {X, Y + 14}, {X + 4, Y + 10}, {X + 9, Y + 10}}, INK);
    Polygon(I, {{X + 1, Y + 2.5}, {X + 1, Y + 11.5}, {X + 4, Y + 8.5}, {X + 7, Y + 8.5}}, PALE);
}

void Window(TImage& I, int X, int Y, int W, int H, const std::string& Title)
{
    BevelBox(I, X, Y, W, H, PANEL, false);
    // The title bar fills rows Y+2 to Y+13 and is underlined by one INK row at Y+14. The title's
    // baseline is at Y+11.
    I.fillRect(X + 2, Y + 2, W - 4, 12, TColour{84, 70, 52});
    I.fillRect(X + 2, Y + 14, W - 4, 1, INK);
    Text(I, SansBoldFont(), Title, 9, X + 5, Y + 11, TColour{200, 190, 170});
}

void Menu(TImage& I, int X, int Y, const std::vector<std::string>& Items, int Chosen)
{
    // The menu is as wide as its widest item plus 12 pixels, and 12 rows high per item plus 6.
    // Three items give a height of 42.
    int W = 0;
    for (const std::string& Item : Items)
        W = std::max(W, TextWidth(SansFont(), Item, 9));
    W += 12;
    int H = static_cast<int>(Items.size()) * 12 + 6;
    BevelBox(I, X, Y, W, H, TColour{52, 48, 44}, false);
    for (size_t k = 0; k < Items.size(); ++k)
    {
        int RowY = Y + 3 + static_cast<int>(k) * 12;
        // Only the row whose index equals Chosen is highlighted, so a value outside the item range
        // highlights nothing.
        if (static_cast<int>(k) == Chosen)
            I.fillRect(X + 2, RowY, W - 4, 12, TColour{110, 100, 88});
        Text(I, SansFont(), Items[k], 9, X + 6, RowY + 9, TColour{224, 224, 224});
    }
}

void KeyCap(TImage& I, int X, int Y, int W, const std::string& Label)
{
    BevelBox(I, X, Y, W, 14, TColour{190, 184, 170}, false);
    // The label is centred across W by its measured width, on a baseline 10 rows below the key's
    // top.
    int TW = TextWidth(SansBoldFont(), Label, 8);
    Text(I, SansBoldFont(), Label, 8, X + (W - TW) / 2, Y + 10, INK);
}

void TextLine(TImage& I, int X, int BaselineY, const std::string& Words, TColour C = TColour{190, 190, 190})
{
    Text(I, SansFont(), Words, 9, X, BaselineY, C);
}

void Slot(TImage& I, int X, int Y)
{
    // A one-pixel frame around a 32 x 32 interior, the size of one item picture.
    Frame(I, X, Y, 34, 34, INK);
    I.fillRect(X + 1, Y + 1, 32, 32, TColour{40, 36, 32});
}

void Coat(TImage& I, int X, int Y)
{
    Polygon(I,
            {{X + 6.0, Y + 4.0},
             {X + 26.0, Y + 4.0},
             {X + 30.0, Y + 12.0},
             {X + 25.0, Y + 12.0},
             {X + 25.0, Y + 29.0},
             {X + 7.0, Y + 29.0},
             {X + 7.0, Y + 12.0},
             {X + 2.0, Y + 12.0}},
            TColour{60, 90, 150});
}

void BagPicture(TImage& I, int X, int Y)
{
    Polygon(I, {{X + 8.0, Y + 8.0}, {X + 24.0, Y + 8.0}, {X + 28.0, Y + 28.0}, {X + 4.0, Y + 28.0}},
            TColour{130, 90, 46});
    Ring(I, X + 16, Y + 7, 4, 1.5, TColour{90, 60, 30});
}

// One tutorial picture, painted on a canvas of its own size.
void Tutorial(TImage& I, int Number)
{
    // Number indexes TUTORIAL_IMAGE_LAYOUT. The fixed coordinates below assume that picture's
    // canvas size, and W and H are used where a part must follow the edges.
    int W = I.Width, H = I.Height;
    TColour Grass{62, 98, 50}, Cave{70, 64, 56};
    switch (Number)
    {
    case 0: // the arrow keys
        I.fillRect(0, 0, W, H, TColour{40, 36, 32});
        KeyCap(I, 15, 1, 13, "^");
        KeyCap(I, 1, 15, 13, "<");
        KeyCap(I, 15, 15, 13, "v");
        KeyCap(I, 29, 15, 13, ">");
        return;
    case 1: // the mouse, left button pressed
        Disc(I, 9, 15, 8.5, INK);
        Polygon(I, {{1.5, 10}, {16.5, 10}, {16.5, 20}, {1.5, 20}}, INK);
        Disc(I, 9, 15, 7.5, TColour{200, 196, 188});
        I.fillRect(2, 9, 7, 7, TColour{230, 120, 60});
        I.fillRect(9, 2, 1, 12, INK);
        return;
    case 2: // the automap with a new mark
        I.fillRect(0, 0, W, H, INK);
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x)
            {
                // Noise is sampled per 4 x 4 block, so the map shows coarse squares. Grey is
                // tested first, so a value that is a multiple of both 5 and 7 is grey, not blue.
                uint32_t N = Noise(static_cast<uint32_t>(x / 4), static_cast<uint32_t>(y / 4), 21);
                I.set(x, y,
                      N % 5 == 0   ? TColour{120, 120, 120}
                      : N % 7 == 0 ? TColour{40, 80, 160}
                                   : TColour{40, 110, 40});
            }
        // Twelve gold dots step 3 pixels right and 3 up from (55, 55), a trail from the player's
        // pale square toward the new mark at (92, 18).
        for (int k = 0; k < 12; ++k)
            I.fillRect(55 + k * 3, 55 - k * 3, 2, 2, GOLD_LIGHT);
        I.fillRect(53, 53, 5, 5, PALE);
        Disc(I, 92, 18, 5, GOLD_LIGHT);
        Pointer(I, 92, 18);
        return;
    case 3:  // a chest and its menu
    case 5:  // a torch and its menu
    case 6:  // a body and its menu
    case 14: // a ladder
    {
        // Only the ladder (14) stands on cave floor; the chest, torch and body stand on grass.
        Floor(I, 0, 0, W, H, Number == 14 ? Cave : Grass);
        int OX = 20, OY = H / 2 - 10;
        if (Number == 3)
            Chest(I, OX, OY);
        else if (Number == 5)
        {
            // A wall band across the top 36 rows holds an unlit and a lit torch side by side.
            I.fillRect(0, 0, W, 36, TColour{90, 84, 76});
            Torch(I, OX + 10, 10, false);
            Torch(I, OX + 40, 10, true);
        }
        else if (Number == 6)
            Bug(I, OX + 12, OY + 8, true);
        else
        {
            // The ladder is a 32 x 32 dark hole with two rails and four rungs 8 rows apart.
            I.fillRect(OX, OY - 10, 32, 32, INK);
            for (int k = 0; k < 4; ++k)
                I.fillRect(OX + 6, OY - 8 + k * 8, 20, 2, TColour{150, 110, 60});
            I.fillRect(OX + 6, OY - 10, 2, 32, TColour{150, 110, 60});
            I.fillRect(OX + 24, OY - 10, 2, 32, TColour{150, 110, 60});
        }
        Person(I, W - 40, 10, TColour{60, 90, 150});
        Pointer(I, OX + 14, OY + 6);
        // Chosen is 1, so the chest's menu highlights "Open" and the others highlight "Use".
        Menu(I, OX + 24, OY + 12,
             Number == 3 ? std::vector<std::string>{"Look", "Open", "Use"}
                         : std::vector<std::string>{"Look", "Use", "Trade with..."},
             1);
        return;
    }
    case 4: // the bag and the coat in the inventory
        I.fillRect(0, 0, W, H, PANEL);
        // Three columns and four rows of slots, 38 pixels apart sideways and 40 down. The bag lies
        // in the first slot and the coat in the slot at (48, 50), with a gold drag line between
        // them.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                Slot(I, 10 + c * 38, 10 + r * 40);
        BagPicture(I, 11, 11);
        Coat(I, 49, 51);
        Line(I, 35, 75, 55, 60, 2, GOLD_LIGHT);
        Pointer(I, 60, 64);
        TextLine(I, 10, 180, "Drag the coat", PALE);
        TextLine(I, 10, 194, "onto your body.", PALE);
        return;
    case 7: // digging with a shovel
    case 8: // climbing out with a rope
        Floor(I, 0, 0, W, H, Number == 7 ? Grass : Cave);
        Person(I, 40, H / 2 - 20, TColour{150, 70, 50});
        if (Number == 7)
            for (int k = 0; k < 7; ++k)
                Disc(I, 120 + (k % 4) * 9, H / 2 + (k / 4) * 8, 6, TColour{120, 116, 110});
        else
        {
            Disc(I, 140, H / 2, 14, INK);
            Line(I, 140, 0, 140, H / 2, 2, TColour{200, 170, 110});
        }
        Pointer(I, 130, H / 2 - 4);
        Menu(I, W - 80, 10, {"Look", "Use with...", "Trade"}, 1);
        return;
    case 9: // the NPC trade window
        Window(I, 0, 0, W, H, "NPC Trade");
        KeyCap(I, 8, 20, 40, "Buy");
        KeyCap(I, 52, 20, 40, "Sell");
        for (int k = 0; k < 6; ++k)
        {
            Slot(I, 8 + (k % 4) * 38, 40 + (k / 4) * 38);
            // Each of the six goods gets its own colour: red rises by 20 and blue falls by 10 per
            // slot.
            Disc(I, 25 + (k % 4) * 38, 57 + (k / 4) * 38, 8, TColour{90 + k * 20, 120, 160 - k * 10});
        }
        // An amount slider: a dark bar with a gold knob.
        I.fillRect(8, 124, W - 16, 6, INK);
        I.fillRect(40, 122, 8, 10, GOLD);
        KeyCap(I, W - 50, H - 24, 40, "Ok");
        return;
    case 10: // a premium area: a gate with a crown
        // One row at a time, from blue at the top to warm orange at the bottom, in proportion to y
        // / H.
        for (int y = 0; y < H; ++y)
            I.fillRect(0, y, W, 1,
                       Mix(TColour{60, 80, 130}, TColour{230, 170, 110}, y / static_cast<double>(H)));
        Floor(I, 0, H - 70, W, 70, Grass);
        I.fillRect(90, 60, 120, 130, TColour{90, 84, 80});
        Polygon(I, {{120, 190}, {120, 110}, {150, 85}, {180, 110}, {180, 190}}, INK);
        for (int k = 0; k < 6; ++k)
            I.fillRect(90 + k * 22, 48, 12, 14, TColour{90, 84, 80});
        GlyphCentred(I, SerifBoldFont(), 0x265B, 44, 120, 8, 60, 44, GOLD_LIGHT, true);
        return;
    case 11: // a white skull over a character
    case 12: // a red skull
        Floor(I, 0, 0, W, H, Grass);
        Person(I, 32, 26, TColour{110, 110, 120});
        // The skull is centred in a 24 x 22 box above the person's head, pale for picture 11 and
        // red for 12, with a dark outline.
        GlyphCentred(I, SansFont(), 0x2620, 18, 36, 2, 24, 22, Number == 11 ? PALE : TColour{220, 40, 40},
                     true);
        return;
    case 13: // typing "hi" in the local chat
    case 18: // typing a spell
    case 23:
    {
        Window(I, 0, 0, W, H, "Local Chat");
        TextLine(I, 6, 30, "Guard: Halt! Who goes there?");
        TextLine(I, 6, 44, Number == 13 ? "Hint: say hi to greet." : "You learned a new spell.");
        I.fillRect(4, H - 20, W - 8, 14, TColour{54, 54, 54});
        // Picture 23 shares the chat lines of picture 18 and types "exori" instead of "exura".
        // Text returns the pen after the word, and the caret is drawn one pixel past it.
        int End = Text(I, SansFont(),
                       Number == 13   ? "hi"
                       : Number == 18 ? "exura"
                                      : "exori",
                       9, 8, H - 9, PALE);
        I.fillRect(End + 1, H - 18, 1, 10, PALE);
        return;
    }
    case 15: // a branch pushed onto a cart
        Floor(I, 0, 0, W, H, Grass);
        Line(I, 40, 60, 90, 80, 4, TColour{110, 80, 40});
        Line(I, 60, 68, 66, 56, 2, TColour{110, 80, 40});
        BevelBox(I, 140, 110, 70, 34, TColour{130, 96, 56}, false);
        Ring(I, 155, 150, 8, 3, INK);
        Ring(I, 195, 150, 8, 3, INK);
        Line(I, 92, 84, 130, 112, 2, GOLD_LIGHT);
        Pointer(I, 132, 114);
        Person(I, 30, 120, TColour{60, 90, 150});
        return;
    case 16: // close combat
    case 17: // keeping distance
        Floor(I, 0, 0, W, H, Grass);
        // Picture 16 puts the fighters 14 pixels either side of the centre, and picture 17 puts
        // them at opposite edges with a pale line between them.
        Person(I, Number == 16 ? W / 2 - 14 : 24, H / 2 - 14, TColour{150, 70, 50});
        Bug(I, Number == 16 ? W / 2 + 14 : W - 30, H / 2 + 2, false);
        if (Number == 17)
            Line(I, 40, H / 2.0, W - 46, H / 2.0, 1.5, PALE);
        return;
    case 19: // the options menu
    case 24:
    {
        Window(I, 0, 0, W, H, "Options");
        const char* Rows[] = {"General", "Graphics", "Console", "Hotkeys", "Motd", "Get Premium"};
        for (int k = 0; k < 6; ++k)
        {
            // Row 3, "Hotkeys", is drawn in bronze, and the pointer at (60, 120) lies inside its
            // box, which fills rows 114 to 133.
            BevelBox(I, 10, 24 + k * 30, 86, 20, k == 3 ? TColour{150, 110, 50} : TColour{88, 78, 64}, false);
            Text(I, SansBoldFont(), Rows[k], 9, 18, 38 + k * 30, TColour{255, 255, 255});
        }
        Pointer(I, 60, 120);
        return;
    }
    case 20: // the hot-key options
    case 25:
    {
        Window(I, 0, 0, W, H, "Hotkey Options");
        I.fillRect(8, 22, W - 16, 110, TColour{64, 64, 64});
        const char* Keys[] = {"F1: exura", "F2: exori", "F3:", "F4:", "F5:", "F6:", "F7:"};
        for (int k = 0; k < 7; ++k)
        {
            // Picture 20 highlights F1 and shows "exura" in the edit field, and picture 25
            // highlights F2 and shows "exori".
            if (k == (Number == 20 ? 0 : 1))
                I.fillRect(9, 24 + k * 15, W - 18, 14, TColour{88, 88, 88});
            TextLine(I, 12, 34 + k * 15, Keys[k]);
        }
        I.fillRect(8, 142, W - 16, 16, TColour{54, 54, 54});
        TextLine(I, 12, 154, Number == 20 ? "exura" : "exori", PALE);
        KeyCap(I, W - 50, H - 24, 40, "Ok");
        return;
    }
    case 21: // F1 casts the spell
    case 26: // F2
        I.fillRect(0, 0, W, H, TColour{40, 36, 32});
        KeyCap(I, W / 2 - 20, H / 2 - 20, 40, Number == 21 ? "F1" : "F2");
        // The glow under the key is green for F1 (21) and orange for F2 (26), circled by a gold
        // ring.
        Disc(I, W / 2.0, H / 2.0 + 20, 12, Number == 21 ? TColour{80, 200, 120} : TColour{230, 120, 40});
        Ring(I, W / 2.0, H / 2.0 + 20, 18, 2, GOLD_LIGHT);
        return;
    case 22: // a rune used on a monster
        I.fillRect(0, 0, W, H, PANEL);
        Slot(I, 10, 10);
        // A rune stone sits in the slot at the top left. The menu offers "Use with...", and the
        // floor fills the canvas from row 100 down, with a gold line from the rune to the bug.
        BevelBox(I, 15, 15, 24, 24, TColour{150, 130, 110}, false);
        Disc(I, 27, 27, 5, TColour{220, 60, 40});
        Menu(I, 40, 30, {"Look", "Use with...", "Trade"}, 1);
        Floor(I, 0, 100, W, H - 100, Grass);
        Bug(I, W / 2.0, 150, false);
        Line(I, 60, 60, W / 2.0 - 8, 142, 1.5, GOLD_LIGHT);
        Pointer(I, W / 2.0, 150);
        return;
    case 27: // the chase button and the battle list
        Window(I, 0, 0, W, H, "Battle");
        // A sunken box stands for a pressed button.
        BevelBox(I, 10, 24, 20, 20, TColour{88, 78, 64}, true);
        GlyphCentred(I, SansBoldFont(), 0x27A4, 14, 11, 25, 18, 18, GOLD_LIGHT, true);
        // Three battle-list entries 24 rows apart: a dark square with a bug, the name and a green
        // health bar. The white frame drawn after them marks the first entry.
        for (int k = 0; k < 3; ++k)
        {
            I.fillRect(44, 26 + k * 24, 20, 20, TColour{40, 36, 32});
            Bug(I, 54, 36 + k * 24, false);
            TextLine(I, 70, 36 + k * 24, "Cockroach");
            I.fillRect(70, 40 + k * 24, 60, 3, TColour{0, 192, 0});
        }
        Frame(I, 42, 24, 130, 24, TColour{248, 248, 248});
        Pointer(I, 100, 34);
        return;
    case 28: // opening the dead bug, the leg dragged to the bag
        // Grass covers only the left 160 columns, where the dead bug and its menu are. The corpse
        // and bag windows stand to the right, and the gold line drags the leg from the corpse's
        // slot down to the bag's slot.
        Floor(I, 0, 0, 160, H, Grass);
        Bug(I, 60, 100, true);
        Menu(I, 70, 110, {"Look", "Open", "Use"}, 1);
        Window(I, 170, 10, 140, 90, "Dead Cockroach");
        Slot(I, 178, 30);
        Line(I, 186, 47, 204, 54, 2, TColour{70, 50, 36});
        Window(I, 170, 110, 140, 100, "Bag");
        Slot(I, 178, 130);
        Line(I, 200, 66, 195, 140, 2, GOLD_LIGHT);
        Pointer(I, 196, 142);
        return;
    default:
        I.fillRect(0, 0, W, H, PANEL);
        return;
    }
}
} // namespace

TImage TitleBackground()
{
    const int W = 550, H = 440;
    TImage I(W, H, MAGENTA);
    // Dusk sky: deep blue above, warm near the horizon.
    for (int y = 0; y < H; ++y)
    {
        // Rows above 180 (T < 0.6) go from deep blue to purple, and rows 180 to 300 go on to
        // orange. The min keeps every row below 300 orange. Row 240, for example, gives T = 0.8,
        // halfway from purple to orange.
        double T = y / 300.0;
        TColour Sky = T < 0.6
                          ? Mix(TColour{12, 18, 46}, TColour{58, 52, 100}, T / 0.6)
                          : Mix(TColour{58, 52, 100}, TColour{232, 138, 74}, std::min(1.0, (T - 0.6) / 0.4));
        I.fillRect(0, y, W, 1, Sky);
    }
    // 140 stars at noise-chosen places in the top 170 rows. Their opacity falls from 0.9 at the
    // top to about 0.4 near row 170.
    for (int k = 0; k < 140; ++k)
    {
        int X = static_cast<int>(Noise(k, 1, 77) % W), Y = static_cast<int>(Noise(k, 2, 77) % 170);
        int Glow = 150 + static_cast<int>(Noise(k, 3, 77) % 100);
        Blend(I, X, Y, TColour{Glow, Glow, 255}, 0.4 + (170 - Y) / 340.0);
    }
    // A crescent moon: the part of one disc outside a second, offset one.
    for (int y = 50; y < 110; ++y)
        for (int x = 60; x < 120; ++x)
        {
            // Inside is positive within 26 pixels of (90, 80), and Shadow is positive beyond 24
            // pixels of (100, 74). Their minimum is positive only on the crescent, and adding 0.5
            // and clamping gives a one-pixel soft edge.
            double Inside = 26 - std::hypot(x + 0.5 - 90, y + 0.5 - 80);
            double Shadow = std::hypot(x + 0.5 - 100, y + 0.5 - 74) - 24;
            double Alpha = std::clamp(std::min(Inside, Shadow) + 0.5, 0.0, 1.0);
            Blend(I, x, y, TColour{240, 232, 200}, Alpha);
        }
    // Three ranges of hills, lighter and bluer with distance.
    struct TRange
    {
        double Base, A1, F1, A2, F2, Phase;
        TColour Colour;
    };
    // The ranges are drawn far to near, so each nearer range covers the lower part of the one
    // before. Each darkens by one step per 12 rows below its ridge.
    const TRange Ranges[] = {{250, 30, 70, 14, 23, 1.0, TColour{70, 68, 104}},
                             {300, 22, 55, 12, 19, 2.0, TColour{44, 52, 60}},
                             {350, 18, 90, 9, 31, 3.0, TColour{26, 38, 28}}};
    for (const TRange& R : Ranges)
        for (int x = 0; x < W; ++x)
        {
            int Top = static_cast<int>(Ridge(x, R.Base, R.A1, R.F1, R.A2, R.F2, R.Phase));
            // A ridge above the image gives a negative Top, so filling starts at row 0.
            for (int y = std::max(0, Top); y < H; ++y)
            {
                // Using Base as the noise seed gives each range its own grain, from -4 to 4.
                int Shade = static_cast<int>(Noise(x, y, static_cast<uint32_t>(R.Base)) % 9) - 4;
                I.set(x, y, Lighter(R.Colour, Shade - (y - Top) / 12));
            }
        }
    // The castle on the middle ridge: keep, towers, battlements, lit windows;
    // drawn on a layer of its own and set right of the title screen's panel.
    const int Shift = 130;
    TColour Wall{30, 28, 38};
    // The middle range's height at column 300 (170 + Shift): the castle is drawn around layer
    // column 170, so after the shift its foot meets that ridge.
    int Ground = static_cast<int>(Ridge(170 + Shift, 300, 22, 55, 12, 19, 2.0));
    // The castle is drawn on a keyed layer at unshifted coordinates and copied Shift pixels to the
    // right further down.
    TImage Layer(W, H, MAGENTA);
    {
        TImage& I = Layer;
        I.fillRect(110, Ground - 70, 130, 80, Wall);
        I.fillRect(150, Ground - 120, 50, 60, Wall);
        for (int Tower : {100, 230})
        {
            I.fillRect(Tower, Ground - 100, 22, 110, Wall);
            Polygon(I,
                    {{Tower - 3.0, Ground - 100.0},
                     {Tower + 25.0, Ground - 100.0},
                     {Tower + 11.0, Ground - 132.0}},
                    Wall);
        }
        for (int k = 0; k < 6; ++k)
            I.fillRect(150 + k * 9, Ground - 128, 5, 9, Wall);
        for (int k = 0; k < 11; ++k)
            I.fillRect(110 + k * 12, Ground - 78, 7, 9, Wall);
        Line(I, 175, Ground - 120, 175, Ground - 150, 1.5, Wall);
        Polygon(I, {{176, Ground - 150.0}, {192, Ground - 145.0}, {176, Ground - 140.0}},
                TColour{150, 40, 40});
        // Each pair is a column and a height above Ground. A faint glow is blended one pixel up
        // and left of each window.
        for (auto [X, Y] : std::vector<std::pair<int, int>>{
                 {165, 100}, {182, 100}, {108, 80}, {238, 80}, {130, 45}, {205, 45}, {172, 62}})
        {
            I.fillRect(X, Ground - Y, 4, 7, TColour{250, 200, 100});
            Blend(I, X - 1, Ground - Y - 1, TColour{250, 200, 100}, 0.3);
        }
        // The gate reaches 10 rows below Ground into the hill, which is where the path begins.
        Polygon(I,
                {{166.0, Ground + 10.0},
                 {166.0, Ground - 12.0},
                 {175.0, Ground - 22.0},
                 {184.0, Ground - 12.0},
                 {184.0, Ground + 10.0}},
                INK);
    }
    // Only non-key layer pixels are copied, so the sky and hills show around the castle. Layer
    // columns that would land past the right edge are dropped.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x + Shift < W; ++x)
            if (!(Layer.get(x, y) == MAGENTA))
                I.set(x + Shift, y, Layer.get(x, y));
    // Pine trees in the foreground.
    for (int k = 0; k < 22; ++k)
    {
        // 22 trees about 25 pixels apart, each shifted 0 to 11 pixels. A tree's foot is 20 to 49
        // rows below the near ridge, and it is 30 to 59 pixels tall.
        double X = 10 + k * 25 + static_cast<double>(Noise(k, 5, 9) % 12);
        double Foot = Ridge(X, 350, 18, 90, 9, 31, 3.0) + 20 + static_cast<double>(Noise(k, 6, 9) % 30);
        double Height = 30 + static_cast<double>(Noise(k, 7, 9) % 30);
        TColour Pine{16, 30, 20};
        for (int Tier = 0; Tier < 3; ++Tier)
        {
            // Three triangles a quarter of the height apart, each half the height tall. Their half
            // widths are 0.18, 0.24 and 0.30 of the height, so the tree widens downward.
            double Top = Foot - Height + Tier * Height * 0.25, Bottom = Top + Height * 0.5;
            double Half = Height * (0.18 + Tier * 0.06);
            Polygon(I, {{X, Top}, {X + Half, Bottom}, {X - Half, Bottom}}, Pine);
        }
        I.fillRect(static_cast<int>(X) - 1, static_cast<int>(Foot - Height * 0.1), 3, 10,
                   TColour{30, 22, 16});
    }
    // A path winding up to the gate.
    for (int y = Ground + 10; y < H; ++y)
    {
        // T goes from 0 at the gate to 1 at the bottom row. The centre swings by up to
        // 60·sin(3T)·T around column 305, and the half width grows from 3 to 31.
        double T = (y - Ground) / static_cast<double>(H - Ground);
        double Center = 175 + Shift + 60 * std::sin(T * 3.0) * T;
        double Half = 3 + 28 * T;
        for (int x = static_cast<int>(Center - Half); x <= static_cast<int>(Center + Half); ++x)
            Blend(I, x, y, TColour{96, 84, 64}, 0.55);
    }
    return I;
}

TImage TitleLogo()
{
    const std::string Name = "Nemra";
    const double Size = 54;
    // The width is the name's measured width plus a 6-pixel margin on each side, capped at 200.
    int Width = TextWidth(SerifBoldFont(), Name, Size) + 12;
    TImage I(std::min(Width, 200), 72, MAGENTA);
    // A dark outline and drop shadow, then gold letters with a bright top.
    for (int dy = -2; dy <= 4; ++dy)
        for (int dx = -2; dx <= 4; ++dx)
            if (dx * dx + dy * dy <= 8 || (dx > 0 && dy > 0))
                Text(I, SerifBoldFont(), Name, Size, 6 + dx, 56 + dy, TColour{30, 16, 6});
    Text(I, SerifBoldFont(), Name, Size, 6, 56, BRONZE);
    // The name is drawn alone in GOLD on a separate image, and its red channel divided by GOLD.R
    // then serves as each pixel's share of the gradient colour.
    TImage Gold(I.Width, I.Height, MAGENTA);
    Text(Gold, SerifBoldFont(), Name, Size, 6, 56, GOLD);
    for (int y = 0; y < I.Height; ++y)
        for (int x = 0; x < I.Width; ++x)
            if (!(Gold.get(x, y) == MAGENTA))
            {
                // Rows 14 and above are pale gold, and the colour darkens evenly to deep amber by
                // row 54.
                double T = std::clamp((y - 14) / 40.0, 0.0, 1.0);
                TColour C = Mix(GOLD_LIGHT, TColour{168, 110, 40}, T);
                // Keep the soft edge from the bronze below.
                I.set(x, y, Mix(I.get(x, y), C, Gold.get(x, y).R / static_cast<double>(GOLD.R)));
            }
    return I;
}

TImage TutorialImages()
{
    // The sheet is the bounding box of every layout rectangle.
    int Width = 0, Height = 0;
    for (const TTutorialImageRect& R : TUTORIAL_IMAGE_LAYOUT)
    {
        Width = std::max(Width, R.x + R.width);
        Height = std::max(Height, R.y + R.height);
    }
    TImage Sheet(Width, Height, MAGENTA);
    for (int Number = 0; Number < TUTORIALHINTIMAGE_BEYONDLAST; ++Number)
    {
        const TTutorialImageRect& R = TUTORIAL_IMAGE_LAYOUT[Number];
        // Each picture is painted on a canvas of its own, so it uses local coordinates and cannot
        // spill into its neighbours.
        TImage Canvas(R.width, R.height, MAGENTA);
        Tutorial(Canvas, Number);
        // Only pictures wider and taller than 40 pixels get the double ink and bronze border.
        if (R.width > 40 && R.height > 40)
        {
            Frame(Canvas, 0, 0, R.width, R.height, INK);
            Frame(Canvas, 1, 1, R.width - 2, R.height - 2, BRONZE);
        }
        // Key pixels of the canvas are copied as well, so the sheet holds exactly what the canvas
        // holds inside each rectangle.
        for (int y = 0; y < R.height; ++y)
            for (int x = 0; x < R.width; ++x)
                Sheet.set(R.x + x, R.y + y, Canvas.get(x, y));
    }
    return Sheet;
}

TImage EmptyFieldTile()
{
    // Unknown ground: near black with a faint, seamless fog.
    TImage I(32, 32, MAGENTA);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // The wave periods (32 across; 16 and 32 down) divide the tile's 32 pixels, so the fog
            // continues across tile edges. Fog stays within 0..1, so V runs from 6 to 16, with the
            // blue 3 higher.
            double Fog = 0.5 + 0.25 * std::sin(x * 2 * M_PI / 32) * std::cos(y * 2 * M_PI / 16) +
                         0.25 * std::sin((x + y) * 2 * M_PI / 32);
            int V = 6 + static_cast<int>(Fog * 8) + static_cast<int>(Noise(x, y, 8) % 3);
            I.set(x, y, TColour{V, V, V + 3});
        }
    return I;
}

TImage AppIcon()
{
    // The castle of the title screen under its sky, with the logo's initial in
    // gold: the letter keeps the small sizes recognisable.
    const int Size = 256;
    // The icon is cut from columns 180 to 435 and rows 96 to 351 of the title. The min clamps
    // would repeat the last column or row if the window reached past the picture.
    const TImage Title = TitleBackground();
    const int Left = 180, Top = 96;
    TImage I(Size, Size, MAGENTA);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            I.set(x, y, Title.get(std::min(Left + x, Title.Width - 1), std::min(Top + y, Title.Height - 1)));
    // This is the logo's outline-and-shadow trick, with radius √18 and a shadow reaching 6 pixels
    // down-right.
    for (int dy = -3; dy <= 6; ++dy)
        for (int dx = -3; dx <= 6; ++dx)
            if (dx * dx + dy * dy <= 18 || (dx > 0 && dy > 0))
                GlyphCentred(I, SerifBoldFont(), 'N', 150, 4 + dx, 96 + dy, 140, 150, TColour{30, 16, 6}, false);
    // The letter's coverage, drawn over black.
    TImage Gold(Size, Size, MAGENTA);
    // The letter is drawn over black, so any red above 0 marks a letter pixel, and red divided by
    // GOLD.R gives its coverage. The gradient runs from row 110 to row 240.
    Gold.fillRect(0, 0, Size, Size, TColour{0, 0, 0});
    GlyphCentred(Gold, SerifBoldFont(), 'N', 150, 4, 96, 140, 150, GOLD, false);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (Gold.get(x, y).R > 0)
            {
                double T = std::clamp((y - 110) / 130.0, 0.0, 1.0);
                TColour C = Mix(GOLD_LIGHT, TColour{168, 110, 40}, T);
                I.set(x, y, Mix(I.get(x, y), C, Gold.get(x, y).R / static_cast<double>(GOLD.R)));
            }
    return I;
}
