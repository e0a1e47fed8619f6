// The GUI picture: every skin of the client's skin table painted into its
// rectangle. One look throughout: dark warm stone, bronze and gold trim,
// light pictograms with dark outlines.
#include "ImageWriter.h"
#include "Paint.h"

#include "gui/SkinLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
// ---- Palette ----
const TColour STONE{58, 53, 47};
const TColour FACE{88, 78, 64};
const TColour BRONZE_DARK{78, 54, 28};
const TColour RED{196, 52, 40};
const TColour GREEN{72, 166, 72};
const TColour YELLOW{236, 204, 60};
const TColour PURPLE{150, 84, 186};
const TColour ORANGE{232, 132, 40};
const TColour GREY{150, 150, 150};
const TColour WHITE{244, 242, 232};
const TColour BLACK{34, 32, 30};

// ---- Grounds ----

// Flagstones that tile seamlessly at 96 x 96: the blocks divide 96 and the
// noise depends on the position inside the tile only.
void StoneTile(TImage& I, TColour Base, int Variation, int BlockHeight, int Seed)
{
    // Blocks is the number of block rows in one 96-pixel tile, e.g. 4 for BlockHeight 24. The
    // pattern only repeats when BlockHeight divides 96, which the callers' 24, 32, 48 and 96 do.
    int Blocks = 96 / BlockHeight;
    for (int y = 0; y < I.Height; ++y)
        for (int x = 0; x < I.Width; ++x)
        {
            // Odd rows shift by 24 pixels, half of a 48-pixel block, giving a running bond. BX is
            // the column inside the shifted row, wrapped to 96 so the shift stays seamless.
            // Example: x 10, y 30, BlockHeight 24 gives Row 1, Shift 24, BX 34, Block 0.
            int Row = (y % 96) / BlockHeight;
            int Shift = (Row % 2) * 24;
            int BX = ((x % 96) + Shift) % 96;
            int Block = BX / 48;
            // The last row and last column of each block form the dark joint. The first row and
            // column (tested below) get a light edge, so each block looks slightly raised.
            bool Joint = (y % 96) % BlockHeight == BlockHeight - 1 || BX % 48 == 47;
            // Per-pixel grain is seeded from the position inside the tile only, so neighbouring
            // copies of the tile match at their seams.
            uint32_t N = Noise(static_cast<uint32_t>(x % 96), static_cast<uint32_t>(y % 96),
                               static_cast<uint32_t>(Seed));
            // Tint is one value per block, keyed by block row and block index, so each flagstone
            // gets its own slight cast over the grain.
            uint32_t Tint = Noise(static_cast<uint32_t>(Row % Blocks), static_cast<uint32_t>(Block),
                                  static_cast<uint32_t>(Seed + 1));
            // Shade lies in -Variation-4 .. Variation+4, because the grain spans plus or minus
            // Variation and the tint plus or minus 4. With Variation 5 that is -9 .. 9 brightness
            // steps handed to Lighter.
            int Shade = static_cast<int>(N % static_cast<uint32_t>(2 * Variation + 1)) - Variation +
                        static_cast<int>(Tint % 9) - 4;
            TColour C = Lighter(Base, Shade);
            // Joint and edge colours ignore the noise, so the mortar lines stay crisp against the
            // grainy stone.
            if (Joint)
                C = Lighter(Base, -16);
            else if ((y % 96) % BlockHeight == 0 || BX % 48 == 0)
                C = Lighter(Base, 8);
            I.set(x, y, C);
        }
}

// ---- Frames ----

// One style of frame: thickness of each side and the colour of each band,
// counted from the outer edge; top and left take the light bands.
struct TFrameStyle
{
    // Pixel thickness of the top band, of both the left and right bands, and of the bottom band. A
    // piece draws bands only on its outer sides.
    int Top, Side, Bottom;
    // Light bands paint the top and left sides, Dark bands the right and bottom. Index 0 is the
    // outermost pixel row or column.
    std::vector<TColour> Light, Dark;
    TColour Fill;    // beyond the top band of a tall top piece (a title band)
    TColour FillLow; // its bottom
};

// The eight pieces of a nine-slice frame. Skins list them in differing orders, so PaintSkin maps a
// skin's offset within its run to a piece through an order array.
enum TPiece
{
    TOP_LEFT,
    TOP,
    TOP_RIGHT,
    LEFT,
    RIGHT,
    BOTTOM_LEFT,
    BOTTOM,
    BOTTOM_RIGHT
};

// Picks the band colour at a given distance from the outer edge. When a side is thinner than the
// band list, its last pixel still takes the innermost band: thickness 2 with the four bronze bands
// gives band 0, then the last band. When a side is thicker than the list, the last band repeats.
// Thickness 1 uses only band 0.
TColour Band(const std::vector<TColour>& Bands, int Index, int Thickness)
{
    // Thin sides use the outermost bands, the innermost last.
    if (Index == Thickness - 1 && Thickness > 1)
        return Bands.back();
    return Bands[std::min<size_t>(static_cast<size_t>(Index), Bands.size() - 1)];
}

// Paints one frame piece over the whole canvas, pixel by pixel. Which outer sides a piece has
// follows from its enum value, e.g. TOP_RIGHT has a top and a right side.
void FramePiece(TImage& I, TPiece Piece, const TFrameStyle& S)
{
    bool HasTop = Piece == TOP_LEFT || Piece == TOP || Piece == TOP_RIGHT;
    bool HasBottom = Piece == BOTTOM_LEFT || Piece == BOTTOM || Piece == BOTTOM_RIGHT;
    bool HasLeft = Piece == TOP_LEFT || Piece == LEFT || Piece == BOTTOM_LEFT;
    bool HasRight = Piece == TOP_RIGHT || Piece == RIGHT || Piece == BOTTOM_RIGHT;
    for (int y = 0; y < I.Height; ++y)
        for (int x = 0; x < I.Width; ++x)
        {
            // The nearest outer side decides (a mitre in the corners).
            int Best = 1 << 20;
            TColour C = S.Fill;
            // Try keeps the nearest side whose band covers the pixel. The strict less-than means
            // that on a tie the earlier call wins.
            auto Try = [&](bool Has, int Distance, int Thickness, const std::vector<TColour>& Bands)
            {
                if (Has && Distance < Thickness && Distance < Best)
                {
                    Best = Distance;
                    C = Band(Bands, Distance, Thickness);
                }
            };
            // The call order top, left, right, bottom sets the tie rule. On a corner's diagonal
            // the top band wins, so in TOP_RIGHT a pixel at equal distance from top and right
            // takes the light colour.
            Try(HasTop, y, S.Top, S.Light);
            Try(HasLeft, x, S.Side, S.Light);
            Try(HasRight, I.Width - 1 - x, S.Side, S.Dark);
            Try(HasBottom, I.Height - 1 - y, S.Bottom, S.Dark);
            // No band reached the pixel, so it lies inside the piece, e.g. below the top band of a
            // tall top piece.
            if (Best == 1 << 20)
            {
                // A title band: a soft gradient, a dark line at its foot.
                int Rows = I.Height - S.Top;
                // T runs from 0 at the first row under the top band to 1 on the last row. Example:
                // Height 20, Top 4 gives Rows 16, so row 4 gets 0 and row 19 the darkened foot
                // colour. A single row gives T 0 instead of dividing by zero.
                double T = Rows > 1 ? static_cast<double>(y - S.Top) / (Rows - 1) : 0;
                C = y == I.Height - 1 ? Lighter(S.FillLow, -22) : Mix(S.Fill, S.FillLow, T);
            }
            I.set(x, y, C);
        }
}

// Bronze dialog style: a top of the given thickness, 4-pixel sides and bottom, and gold on the
// light second band. Its title fill darkens from a warm brown to a deeper one.
TFrameStyle BronzeFrame(int Top)
{
    return TFrameStyle{Top,
                       4,
                       4,
                       {INK, GOLD, BRONZE, BRONZE_DARK},
                       {INK, BRONZE_DARK, BRONZE, BRONZE_DARK},
                       TColour{84, 70, 52},
                       TColour{54, 46, 36}};
}

// Sunken style: dark bands on the top and left, light bands on the bottom and right, the reverse
// of BronzeFrame, so the inside looks recessed. The fill is plain stone.
TFrameStyle SunkenFrame(int Thickness)
{
    return TFrameStyle{Thickness,
                       Thickness,
                       Thickness,
                       {TColour{30, 26, 22}, TColour{22, 19, 16}, INK},
                       {TColour{112, 100, 82}, TColour{86, 76, 62}, INK},
                       STONE,
                       STONE};
}

// ---- Buttons ----

void Button(TImage& I, TColour Face, bool Pressed)
{
    // A pressed button darkens its face by 18 and passes Pressed on to BevelBox.
    BevelBox(I, 0, 0, I.Width, I.Height, Pressed ? Lighter(Face, -18) : Face, Pressed);
    // The rim is a single gold-tinted row at y 2, Width-4 pixels long. Buttons 8 pixels or smaller
    // on either side skip it, and pressed buttons always do.
    if (!Pressed && I.Width > 8 && I.Height > 8)
    {
        // A thin gold rim inside the bevel on the larger buttons.
        TColour Rim = Mix(Face, GOLD, 0.35);
        I.fillRect(2, 2, I.Width - 4, 1, Rim);
    }
}

// A push button that cannot be used now: neutral grey where the live one is
// warm, flat with only a faint bevel, no gold rim; dark enough that its greyed
// caption still reads.
void InactiveButton(TImage& I)
{
    // Drawn by hand rather than with BevelBox. A dark outline comes first, then lighter top and
    // left strokes one pixel in and darker bottom and right ones. The dark strokes come last, so
    // they own the two corners where the bevels meet.
    const TColour Face{66, 65, 63};
    Frame(I, 0, 0, I.Width, I.Height, TColour{30, 29, 28});
    I.fillRect(1, 1, I.Width - 2, I.Height - 2, Face);
    I.fillRect(1, 1, I.Width - 2, 1, Lighter(Face, 12));
    I.fillRect(1, 1, 1, I.Height - 2, Lighter(Face, 12));
    I.fillRect(1, I.Height - 2, I.Width - 2, 1, Lighter(Face, -12));
    I.fillRect(I.Width - 2, 1, 1, I.Height - 2, Lighter(Face, -12));
}

using TPictogram = std::function<void(TImage&, int, int, int, int, TColour)>;

// A pictogram button: the face, the picture moving one pixel with the press;
// pressed, the picture turns gold (a chosen mode).
void IconButton(TImage& I, bool Pressed, const TPictogram& Draw, TColour Face = FACE)
{
    Button(I, Face, Pressed);
    int Shift = Pressed ? 1 : 0;
    // The picture is inset 2 pixels on each side. A press shifts it one pixel right and down and
    // switches the ink to GOLD_LIGHT, which ShieldIcon and Coloured test for to tint their own
    // colours.
    Draw(I, 2 + Shift, 2 + Shift, I.Width - 4, I.Height - 4, Pressed ? GOLD_LIGHT : PALE);
}

// Wraps one character as a pictogram. Size 0 means automatic: 1.05 times the smaller side, e.g.
// 16.8 for a 16 x 16 area. The bold font is tried first, then the regular one. If both
// GlyphCentred calls return false, a disc with a radius of a third of the smaller side is drawn
// instead.
TPictogram Symbol(uint32_t CodePoint, double Size = 0)
{
    return [CodePoint, Size](TImage& I, int X, int Y, int W, int H, TColour Ink)
    {
        double S = Size > 0 ? Size : std::min(W, H) * 1.05;
        if (!GlyphCentred(I, SansBoldFont(), CodePoint, S, X, Y, W, H, Ink, true) &&
            !GlyphCentred(I, SansFont(), CodePoint, S, X, Y, W, H, Ink, true))
            Disc(I, X + W / 2.0, Y + H / 2.0, std::min(W, H) / 3.0, Ink);
    };
}

// A heater shield, for defence and support.
TPictogram ShieldIcon(TColour Colour)
{
    return [Colour](TImage& I, int X, int Y, int W, int H, TColour Ink)
    {
        // The ink selects the shield colour. GOLD_LIGHT (pressed) mixes the shield colour 40%
        // toward gold, and PALE keeps it. Any other ink, such as the grey of a running action
        // tile, replaces it.
        TColour C = Ink == GOLD_LIGHT ? Mix(Colour, GOLD_LIGHT, 0.4) : Colour;
        if (!(Ink == PALE) && !(Ink == GOLD_LIGHT))
            C = Ink;
        double L = X + W * 0.15, R = X + W * 0.85, T = Y + H * 0.08, B = Y + H * 0.95, M = X + W / 2.0;
        // The outline is the same polygon grown by one pixel and painted in INK first, so the fill
        // on top leaves a dark edge.
        Polygon(I, {{L - 1, T - 1}, {R + 1, T - 1}, {R + 1, Y + H * 0.55}, {M, B + 1}, {L - 1, Y + H * 0.55}},
                INK);
        Polygon(I, {{L, T}, {R, T}, {R, Y + H * 0.55}, {M, B}, {L, Y + H * 0.55}}, C);
        // The two cross strokes use the fill colour darkened by 70, so they follow whatever colour
        // the shield took.
        Line(I, M, T + 2, M, B - 3, 1.2, Lighter(C, -70));
        Line(I, L + 2, Y + H * 0.38, R - 2, Y + H * 0.38, 1.2, Lighter(C, -70));
    };
}

// Gives a pictogram its own colour. Every ink except GOLD_LIGHT is replaced by Colour, and
// GOLD_LIGHT mixes Colour 40% toward gold, so the pressed look stays tinted.
TPictogram Coloured(TPictogram Inner, TColour Colour)
{
    return [Inner, Colour](TImage& I, int X, int Y, int W, int H, TColour Ink)
    { Inner(I, X, Y, W, H, Ink == GOLD_LIGHT ? Mix(Colour, GOLD_LIGHT, 0.4) : Colour); };
}

// Filled triangles pointing in a direction (0 up, 1 right, 2 down, 3 left).
void Arrow(TImage& I, int X, int Y, int W, int H, TColour Ink, int Direction)
{
    // R is half the smaller side less half a pixel. A is the triangle's half base and B its half
    // height. Example 12 x 12: R 5.5, A 5.225, B 3.025.
    double CX = X + W / 2.0, CY = Y + H / 2.0, R = std::min(W, H) / 2.0 - 0.5;
    double A = R * 0.95, B = R * 0.55;
    TColour Dark = INK;
    // Each case builds the triangle around the centre, offset by OX and OY. The extra 0.5 on the
    // tip lets it reach a little further than the base.
    auto Draw = [&](double OX, double OY, TColour C)
    {
        switch (Direction)
        {
        case 0:
            Polygon(I, {{CX - A + OX, CY + B + OY}, {CX + A + OX, CY + B + OY}, {CX + OX, CY - B - 0.5 + OY}},
                    C);
            break;
        case 2:
            Polygon(I, {{CX - A + OX, CY - B + OY}, {CX + A + OX, CY - B + OY}, {CX + OX, CY + B + 0.5 + OY}},
                    C);
            break;
        case 1:
            Polygon(I, {{CX - B + OX, CY - A + OY}, {CX - B + OX, CY + A + OY}, {CX + B + 0.5 + OX, CY + OY}},
                    C);
            break;
        default:
            Polygon(I, {{CX + B + OX, CY - A + OY}, {CX + B + OX, CY + A + OY}, {CX - B - 0.5 + OX, CY + OY}},
                    C);
            break;
        }
    };
    // The INK copy, offset one pixel right and down, is drawn first and becomes a drop shadow
    // under the coloured one.
    Draw(1, 1, Dark);
    Draw(0, 0, Ink);
}

TPictogram ArrowIcon(int Direction)
{
    return [Direction](TImage& I, int X, int Y, int W, int H, TColour Ink)
    { Arrow(I, X, Y, W, H, Ink, Direction); };
}

// ---- Small pixel-art marks ----

void Skull11(TImage& I, TColour C)
{
    // Eleven rows of eleven cells: 'k' maps to INK and 'w' to the skull colour passed in.
    Stamp(I, 0, 0,
          {"...kkkkk...", "..kwwwwwk..", ".kwwwwwwwk.", ".kwwwwwwwk.", ".kwkkwkkwk.", ".kwkkwkkwk.",
           ".kwwwkwwwk.", "..kwwwwwk..", "...kwkwk...", "...kwkwk...", "....kkk...."},
          {{'k', INK}, {'w', C}});
}

// Same 11 x 11 stamp scheme as Skull11. Kind picks the mark drawn on top in the Mark colour, and
// Kind 0 leaves the shield plain.
void Shield11(TImage& I, TColour C, TColour Mark, int Kind)
{
    Stamp(I, 0, 0,
          {".kkkkkkkkk.", ".kwwwwwwwk.", ".kwwwwwwwk.", ".kwwwwwwwk.", ".kwwwwwwwk.", ".kwwwwwwwk.",
           "..kwwwwwk..", "..kwwwwwk..", "...kwwwk...", "....kwk....", ".....k....."},
          {{'k', INK}, {'w', C}});
    if (Kind == 1) // a dot: invited
        I.fillRect(4, 3, 3, 3, Mark);
    else if (Kind == 2) // a bar: the leader
        I.fillRect(3, 4, 5, 2, Mark);
    else if (Kind == 3) // a cross: shared experience
    {
        // The cross is a 1 x 6 upright at column 5 and a 5 x 1 bar across row 4.
        I.fillRect(5, 2, 1, 6, Mark);
        I.fillRect(3, 4, 5, 1, Mark);
    }
}

// An INK disc of radius 5.4 under a coloured one of 4.3 leaves about a pixel of outline. Cross
// draws an INK X; otherwise a small INK dot marks the centre.
void Badge11(TImage& I, TColour C, bool Cross)
{
    Disc(I, 5.5, 5.5, 5.4, INK);
    Disc(I, 5.5, 5.5, 4.3, C);
    if (Cross)
    {
        Line(I, 3, 3, 8, 8, 1.4, INK);
        Line(I, 8, 3, 3, 8, 1.4, INK);
    }
    else
        Disc(I, 5.5, 5.5, 1.6, INK);
}

// State icons are 9 x 9: a tiny dark tile with a coloured sign.
void StateIcon(TImage& I, int Index)
{
    // Every state icon starts from this dark 9 x 9 ground before its sign is stamped.
    I.fillRect(0, 0, 9, 9, TColour{28, 24, 20});
    // Art stamps nine rows of nine cells: 'a' is the main colour, 'b' the second colour (WHITE
    // unless given) and 'k' INK.
    auto Art = [&I](std::initializer_list<const char*> Rows, TColour A, TColour B = WHITE) {
        Stamp(I, 0, 0, Rows, {{'a', A}, {'b', B}, {'k', INK}});
    };
    // Index is Skin - 267, so 0..22. The case comments name each state.
    switch (Index)
    {
    case 0: // burning
        Art({"....a....", "...aa....", "...aaa...", "..aaba.a.", "..abbaaa.", ".aabbbaa.", ".abbbbba.",
             ".aabbbaa.", "..aaaaa.."},
            ORANGE, YELLOW);
        break;
    case 1: // poisoned
        Art({"....a....", "....a....", "...aaa...", "...aaa...", "..aabaa..", "..abaaa..", "..aaaaa..",
             "...aaa...", "........."},
            GREEN, TColour{170, 240, 150});
        break;
    case 2: // electrified
        Art({".....aa..", "....aa...", "...aa....", "..aaaaa..", "....aa...", "...aa....", "..aa.....",
             ".aa......", "........."},
            TColour{200, 120, 255});
        break;
    case 3: // freezing
        Art({"....a....", ".a..a..a.", "..a.a.a..", "...aaa...", "aaaabaaaa", "...aaa...", "..a.a.a..",
             ".a..a..a.", "....a...."},
            TColour{150, 210, 255}, WHITE);
        break;
    case 4: // dazzled
        Art({"....a....", ".a..a..a.", "..aaaaa..", "..abbba..", "aaabbbaaa", "..abbba..", "..aaaaa..",
             ".a..a..a.", "....a...."},
            YELLOW, WHITE);
        break;
    case 5: // cursed
        Art({"..aaaaa..", ".aaaaaaa.", ".akkakka.", ".akkakka.", ".aaaaaaa.", "..aaaaa..", "..a.a.a..",
             ".........", "........."},
            TColour{120, 90, 140});
        break;
    case 6: // drowning
        Art({"......a..", ".....a.a.", "......a..", "..aa.....", ".a..a....", ".a..a..a.", "..aa..a.a",
             ".......a.", "........."},
            TColour{120, 180, 255});
        break;
    case 7: // bleeding
        Art({"....a....", "...aaa...", "...aaa...", "..aabaa..", "..abaaa..", "..aaaaa..", "...aaa...",
             ".........", "........."},
            TColour{200, 20, 20}, TColour{255, 120, 120});
        break;
    case 8: // drunk
        Art({".........", ".aaaaa...", ".abbba.a.", ".aaaaaa.a", ".aaaaa..a", ".aaaaaaa.", ".aaaaa...",
             ".aaaaa...", "........."},
            TColour{210, 150, 60}, WHITE);
        break;
    case 9: // magic shield
        Art({"..aaaaa..", ".a.....a.", "a..bbb..a", "a.b...b.a", "a.b...b.a", "a.b...b.a", "a..bbb..a",
             ".a.....a.", "..aaaaa.."},
            TColour{90, 150, 255}, TColour{170, 210, 255});
        break;
    case 10: // paralysed
        Art({".........", ".aa...aa.", "a..a.a..a", "a..a.a..a", ".aa...aa.", "...a.a...", "...aaa...",
             "....a....", "........."},
            GREY);
        break;
    case 11: // hasted
        Art({".........", "a...a....", ".a...a...", "..a...a..", "...a...a.", "..a...a..", ".a...a...",
             "a...a....", "........."},
            TColour{120, 230, 120});
        break;
    case 12: // strengthened
        Art({"....a....", "...aaa...", "..aaaaa..", ".aaaaaaa.", "...aaa...", "...aaa...", "...aaa...",
             "...aaa...", "........."},
            TColour{240, 90, 60});
        break;
    case 13: // in a fight
    case 14: // no logout, no protection zone
        Art({"a.......b", ".a.....b.", "..a...b..", "...a.b...", "....x....", "...b.a...", "..b...a..",
             ".b.....a.", "b.......a"},
            Index == 13 ? WHITE : RED, Index == 13 ? WHITE : RED);
        I.set(4, 4, Index == 13 ? WHITE : RED);
        break;
    case 15: // protection zone
        Art({".aaaaaaa.", ".abbbbba.", ".abbbbba.", ".abbbbba.", ".abbbbba.", "..abbba..", "..abbba..",
             "...aba...", "....a...."},
            TColour{40, 120, 40}, TColour{110, 220, 110});
        break;
    default: // 16..21: the own skull; 22: guild war
        if (Index <= 21)
        {
            // Skulls[Index - 16] serves indices 16..21, in the same colour order as skins 290..295
            // use in PaintSkin.
            const TColour Skulls[6] = {YELLOW, GREEN, WHITE, RED, BLACK, ORANGE};
            Art({"..aaaaa..", ".aaaaaaa.", ".akkakka.", ".akkakka.", ".aaakaaa.", "..aaaaa..", "..akaka..",
                 "...aaa...", "........."},
                Skulls[Index - 16]);
        }
        else
            Art({"a.......a", "aa.....aa", ".aa...aa.", "..aa.aa..", "...aaa...", "..aa.aa..", ".b.....b.",
                 "bb.....bb", "........."},
                RED, GREY);
        break;
    }
}

// ---- Bigger icons (20 x 20) ----

void IconTile(TImage& I, TColour Ground, TColour Rim)
{
    // A diagonal gradient with T = (x + y) / (Width + Height), from Ground lightened by 36 at the
    // top left toward Ground darkened by 30. For 20 x 20, T tops out at 38/40 = 0.95.
    for (int y = 0; y < I.Height; ++y)
        for (int x = 0; x < I.Width; ++x)
        {
            double T = (x + y) / static_cast<double>(I.Width + I.Height);
            I.set(x, y, Mix(Lighter(Ground, 36), Lighter(Ground, -30), T));
        }
    // Then a one-pixel INK outline, and inside it a one-pixel Rim frame.
    Frame(I, 0, 0, I.Width, I.Height, INK);
    Frame(I, 1, 1, I.Width - 2, I.Height - 2, Rim);
}

// Three layers: a larger INK flame as outline, the body in Ink (narrower, its tip 1.5 pixels
// lower) and a yellow diamond core.
void Flame(TImage& I, int X, int Y, int W, int H, TColour Ink)
{
    double CX = X + W / 2.0;
    Polygon(I,
            {{CX, Y + 0.0},
             {CX + W * 0.42, Y + H * 0.62},
             {CX + W * 0.3, Y + H * 0.92},
             {CX - W * 0.3, Y + H * 0.92},
             {CX - W * 0.42, Y + H * 0.62},
             {CX - W * 0.1, Y + H * 0.35}},
            INK);
    Polygon(I,
            {{CX, Y + 1.5},
             {CX + W * 0.34, Y + H * 0.62},
             {CX + W * 0.24, Y + H * 0.86},
             {CX - W * 0.24, Y + H * 0.86},
             {CX - W * 0.34, Y + H * 0.62},
             {CX - W * 0.08, Y + H * 0.38}},
            Ink);
    Polygon(
        I,
        {{CX, Y + H * 0.45}, {CX + W * 0.16, Y + H * 0.7}, {CX, Y + H * 0.84}, {CX - W * 0.16, Y + H * 0.7}},
        YELLOW);
}

// The order matters: SpellIcon indexes its Looks table by this enum, so the two must stay aligned.
enum TElement
{
    HEALING,
    FIRE,
    ENERGY,
    ICE,
    EARTH,
    DEATH,
    HOLY,
    PHYSICAL,
    PLAIN
};

// Maps a spell skin (331..393 as called) to its element. Skins up to 346, plus 393, are healing,
// except 335, which is plain. 347..355 and 387, 389 and 391 are physical. The listed cases take
// their elements, and every other skin, e.g. 369 or 383, falls through to holy.
TElement SpellElement(int Skin)
{
    if (Skin <= 346 || Skin == 393)
        return Skin == 335 ? PLAIN : HEALING;
    if (Skin <= 355 || Skin == 387 || Skin == 389 || Skin == 391)
        return PHYSICAL;
    switch (Skin)
    {
    case 356:
    case 357:
    case 358:
    case 374:
    case 379:
    case 385:
    case 392:
        return FIRE;
    case 359:
    case 360:
    case 361:
    case 371:
    case 372:
    case 373:
    case 381:
    case 382:
    case 386:
        return ENERGY;
    case 362:
    case 363:
    case 364:
    case 375:
    case 376:
    case 380:
        return ICE;
    case 365:
    case 366:
    case 367:
    case 377:
    case 378:
    case 388:
        return EARTH;
    case 368:
    case 384:
        return DEATH;
    default:
        return HOLY;
    }
}

void SpellIcon(TImage& I, int Skin)
{
    // The look of one element: tile ground, picture ink, and three symbols to vary the picture
    // between skins.
    struct TLook
    {
        TColour Ground, Ink;
        uint32_t Symbols[3];
    };
    static const TLook Looks[] = {
        {TColour{40, 110, 60}, TColour{200, 255, 200}, {0x271A, 0x2665, 0x2719}},  // healing
        {TColour{150, 50, 20}, ORANGE, {0, 0, 0}},                                 // fire: a flame
        {TColour{90, 40, 130}, TColour{255, 230, 120}, {0x26A1, 0x21AF, 0x26A1}},  // energy
        {TColour{40, 80, 150}, TColour{220, 240, 255}, {0x2744, 0x2745, 0x2746}},  // ice
        {TColour{70, 90, 30}, TColour{170, 230, 90}, {0x2618, 0x2663, 0x2766}},    // earth
        {TColour{50, 30, 60}, TColour{220, 210, 230}, {0x2620, 0x2620, 0x2620}},   // death
        {TColour{150, 120, 40}, TColour{255, 250, 210}, {0x2600, 0x2726, 0x263C}}, // holy
        {TColour{110, 50, 40}, TColour{230, 225, 215}, {0x2694, 0x2694, 0x2694}},  // physical
        {TColour{70, 70, 70}, GREY, {0x2726, 0x2726, 0x2726}},                     // plain
    };
    TElement Element = SpellElement(Skin);
    const TLook& Look = Looks[Element];
    // A 20 x 20 tile in the element's ground colour, with a rim 60 lighter.
    IconTile(I, Look.Ground, Lighter(Look.Ground, 60));
    // Fire draws the Flame shape. The other elements pick one of three symbols by Skin % 3, e.g.
    // 362 gives index 2, the third ice symbol.
    if (Element == FIRE)
        Flame(I, 4, 3, 12, 15, Look.Ink);
    else
        Symbol(Look.Symbols[Skin % 3], 15)(I, 2, 2, 16, 16, Look.Ink);
    // Stronger forms of a spell show one pip in the corner (intense, strong,
    // great, fierce), the strongest two (ultimate).
    int Pips = 0;
    // Each loop overwrites Pips on a match, and the strongest list runs second. So 331, the first
    // healing skin, ends with 2 pips.
    for (int Strong : {334, 337, 346, 352, 357, 360, 363, 366, 372, 376, 389})
        Pips = Skin == Strong ? 1 : Pips;
    for (int Strongest : {331, 358, 361, 364, 367})
        Pips = Skin == Strongest ? 2 : Pips;
    // Pips are 2 x 2 squares on row 15: the first at x 15, the second 3 pixels to its left at x
    // 12.
    for (int p = 0; p < Pips; ++p)
        I.fillRect(15 - p * 3, 15, 2, 2, GOLD_LIGHT);
}

// ---- Cursors ----

void Cursor(TImage& I, int Kind)
{
    // Kind is the skin number 1..6. Kinds 4 and 5 share the target, and 6 reaches the default
    // lens.
    switch (Kind)
    {
    case 1:
        Stamp(I, 0, 0,
              {"k..........", "kk.........", "kwk........", "kwwk.......", "kwwwk......", "kwwwwk.....",
               "kwwwwwk....", "kwwwwwwk...", "kwwwwwwwk..", "kwwwwwwwwk.", "kwwwwwwwwwk", "kwwwwwkkkkk",
               "kwwkwwk....", "kwk.kwwk...", "kk..kwwk...", "k....kwwk..", ".....kwwk..", "......kwwk.",
               "......kkk.."},
              {{'k', INK}, {'w', WHITE}});
        break;
    case 2: // north-south resize
        Stamp(I, 0, 0,
              {"....k....", "...kwk...", "..kwwwk..", ".kwwwwwk.", "kwwwwwwwk", "kkkwwwkkk", "..kwwwk..",
               "..kwwwk..", "..kwwwk..", "..kwwwk..", "..kwwwk..", "..kwwwk..", "..kwwwk..", "..kwwwk..",
               "kkkwwwkkk", "kwwwwwwwk", ".kwwwwwk.", "..kwwwk..", "...kwk...", "....k...."},
              {{'k', INK}, {'w', WHITE}});
        break;
    case 3: // wait: an hourglass
        Stamp(I, 0, 0,
              {"kkkkkkkkkkkkk",  "kbbbbbbbbbbbk",  "kkkkkkkkkkkkk",  ".kwwwwwwwwwk.",  ".kwsssssssswk.",
               ".kwwsssssswwk.", "..kwwsssswwk..", "...kwwsswwk...", "....kwwswk....", ".....kwwk.....",
               "......kk......", ".....kwwk.....", "....kwwswk....", "...kwwwswwk...", "..kwwwwswwwk..",
               ".kwwwwsssswwk.", ".kwwssssssswk.", ".kwsssssssswk.", "kkkkkkkkkkkkk",  "kbbbbbbbbbbbk",
               "kkkkkkkkkkkkk",  "............."},
              {{'k', INK}, {'w', WHITE}, {'b', BRONZE}, {'s', GOLD}});
        break;
    case 4:
    case 5: // target: four arrowheads pointing at the centre
    {
        // Head paints an INK triangle, then a WHITE one with each corner moved 35% toward the
        // centroid, leaving a dark border. The first vertex of each call is the tip, facing the
        // centre near (9.5, 9.5).
        auto Head = [&I](double X0, double Y0, double X1, double Y1, double X2, double Y2)
        {
            Polygon(I, {{X0, Y0}, {X1, Y1}, {X2, Y2}}, INK);
            double CX = (X0 + X1 + X2) / 3, CY = (Y0 + Y1 + Y2) / 3;
            auto In = [&](double X, double Y) {
                return std::pair<double, double>{X + (CX - X) * 0.35, Y + (CY - Y) * 0.35};
            };
            auto A = In(X0, Y0), B = In(X1, Y1), C = In(X2, Y2);
            Polygon(I, {A, B, C}, WHITE);
        };
        Head(9.5, 8, 3.5, 0, 15.5, 0);
        Head(9.5, 11, 3.5, 19, 15.5, 19);
        Head(8, 9.5, 0, 3.5, 0, 15.5);
        Head(11, 9.5, 19, 3.5, 19, 15.5);
        break;
    }
    default: // lens: a ring around (6, 6), the handle to the lower right
        // The handle comes before the lens, so the ring covers its upper end. A thin gold core
        // sits in a thicker INK stroke.
        Line(I, 10, 10, 16, 16, 4.2, INK);
        Line(I, 10, 10, 15.5, 15.5, 2.2, GOLD);
        Ring(I, 6.5, 6.5, 6.4, 3.2, INK);
        Ring(I, 6.5, 6.5, 5.6, 1.6, WHITE);
        // The glass fills the inside of the white ring, and two white pixels make a glint at its
        // upper left.
        Disc(I, 6.5, 6.5, 3.9, TColour{120, 170, 220});
        I.set(5, 4, WHITE);
        I.set(4, 5, WHITE);
        break;
    }
}

// ---- Inventory pictures ----

// Faint silhouettes of what belongs into an empty body slot.
void EmptySlot(TImage& I, int BodyPosition)
{
    // Each slot picture is drawn for 32 x 32: a dark ground, a darker one-pixel frame and a
    // silhouette in C.
    I.fillRect(0, 0, 32, 32, TColour{36, 32, 28});
    Frame(I, 0, 0, 32, 32, TColour{28, 25, 22});
    TColour C{70, 64, 56};
    switch (BodyPosition)
    {
    case 1: // head: a helmet
        // The helmet is a disc whose lower part is blanked again in the ground colour from row 17,
        // leaving a dome. A brim and a nose guard are then drawn back on.
        Disc(I, 16, 17, 9, C);
        I.fillRect(7, 17, 19, 8, TColour{36, 32, 28});
        I.fillRect(7, 17, 18, 3, C);
        I.fillRect(14, 17, 4, 9, C);
        break;
    case 2: // neck: an amulet
        Ring(I, 16, 12, 8, 1.5, C);
        Disc(I, 16, 22, 4, C);
        break;
    case 3: // back: a backpack
        I.fillRect(9, 10, 14, 16, C);
        Ring(I, 16, 10, 4, 1.5, C);
        I.fillRect(11, 14, 10, 1, TColour{36, 32, 28});
        break;
    case 4: // body: an armour
        Polygon(I,
                {{8, 8},
                 {13, 6},
                 {16, 9},
                 {19, 6},
                 {24, 8},
                 {26, 14},
                 {22, 14},
                 {22, 26},
                 {10, 26},
                 {10, 14},
                 {6, 14}},
                C);
        break;
    case 5: // right hand: a sword
        Line(I, 9, 23, 23, 9, 3, C);
        Line(I, 8, 18, 14, 24, 2, C);
        Line(I, 6, 26, 9, 23, 2.5, C);
        break;
    case 6: // left hand: a shield
        Polygon(I, {{8, 7}, {24, 7}, {24, 17}, {16, 26}, {8, 17}}, C);
        break;
    case 7: // legs
        Polygon(I, {{10, 6}, {22, 6}, {23, 26}, {18, 26}, {16, 13}, {14, 26}, {9, 26}}, C);
        break;
    case 8: // feet: boots
        Polygon(I, {{8, 8}, {14, 8}, {14, 20}, {19, 22}, {19, 26}, {8, 26}}, C);
        // The second boot is set up and to the right, one shade darker, so the pair reads as two.
        Polygon(I, {{16, 6}, {21, 6}, {21, 17}, {25, 19}, {25, 23}, {20, 23}, {16, 18}}, Lighter(C, -8));
        break;
    case 9: // finger: a ring
        Ring(I, 16, 18, 7, 2.2, C);
        Disc(I, 16, 10, 3, C);
        break;
    default: // ammunition: arrows
        for (int k = 0; k < 3; ++k)
        {
            // Three shafts 5 pixels apart, each with a triangular head at its upper end.
            Line(I, 9 + k * 5, 26, 13 + k * 5, 7, 1.4, C);
            Polygon(I, {{11 + k * 5, 9}, {15 + k * 5, 9}, {13.5 + k * 5, 5}}, C);
        }
        break;
    }
}

// The bag of the minimised inventory. The window prints its capacity and
// soul points on it, one above the other in two halves of 21 rows, centred a
// little right of the middle; a wide capacity reaches from the fourth column
// to the last but one. So the inside stays one flat dark leather where the
// texts go, and the bag shows only around them: its rounded outline, the
// stitched seam down the left, the hem on top and the drawstring between the
// two halves, knotted at the left.
void Bag(TImage& I)
{
    const TColour Leather{60, 42, 26};
    const TColour Seam{112, 82, 50};
    // Middle splits the two text halves, e.g. H 42 gives 21.
    const int W = I.Width, H = I.Height, Middle = H / 2;
    // Outline and flat inside; the two lower corners rounded off.
    I.fillRect(0, 0, W, H, INK);
    I.fillRect(1, 1, W - 2, H - 2, Leather);
    // Each pass cuts one lower corner row to MAGENTA, the colour the sheet starts from, and puts
    // an INK pixel at the new edge. The cut is 3 pixels on the bottom row, 2 on the next and 1
    // above, a stepped rounding.
    for (int k = 0; k < 3; ++k)
    {
        int Cut = 3 - k;
        I.fillRect(0, H - 1 - k, Cut, 1, MAGENTA);
        I.fillRect(W - Cut, H - 1 - k, Cut, 1, MAGENTA);
        I.set(Cut, H - 1 - k, INK);
        I.set(W - 1 - Cut, H - 1 - k, INK);
    }
    // The top corners lose just one pixel each.
    I.set(0, 0, MAGENTA);
    I.set(W - 1, 0, MAGENTA);
    // The hem along the opening.
    I.fillRect(1, 0, W - 2, 1, BRONZE_DARK);
    // The seam down the left, stitch by stitch.
    I.fillRect(1, 1, 1, H - 4, Lighter(Leather, 14));
    // Stitches every third row from y 2, one column right of the lighter seam strip.
    for (int y = 2; y < H - 4; y += 3)
        I.set(2, y, Seam);
    // The drawstring between the two texts, and its knot.
    I.fillRect(1, Middle - 1, W - 2, 1, BRONZE);
    // A bronze row over a darker one forms the string across rows Middle-1 and Middle.
    I.fillRect(1, Middle, W - 2, 1, BRONZE_DARK);
    // The knot is a 3 x 4 gold block at the left edge over rows Middle-2 .. Middle+1. Its left
    // corners turn INK and its lower right pixel is dimmed to round it.
    I.fillRect(0, Middle - 2, 3, 4, GOLD);
    I.set(0, Middle - 2, INK);
    I.set(0, Middle + 1, INK);
    I.set(2, Middle + 1, BRONZE_DARK);
}

// A framed dark square that an object is drawn into.
void ObjectBox(TImage& I, bool Gold)
{
    // The outer frame is bronze when Gold, else near black. Dark top-left and light bottom-right
    // lines inside it make the box look sunken, and the area from 2 pixels in is flat.
    Frame(I, 0, 0, I.Width, I.Height, Gold ? BRONZE : TColour{22, 19, 16});
    I.fillRect(1, 1, I.Width - 2, 1, TColour{24, 21, 18});
    I.fillRect(1, 1, 1, I.Height - 2, TColour{24, 21, 18});
    I.fillRect(1, I.Height - 2, I.Width - 2, 1, TColour{100, 90, 74});
    I.fillRect(I.Width - 2, 1, 1, I.Height - 2, TColour{100, 90, 74});
    I.fillRect(2, 2, I.Width - 4, I.Height - 4, TColour{40, 36, 32});
}

void Bar(TImage& I, TColour Fill, bool Empty)
{
    // Only the top and bottom rows keep this INK; each row between is repainted across the full
    // width.
    I.fillRect(0, 0, I.Width, I.Height, INK);
    for (int y = 1; y < I.Height - 1; ++y)
    {
        // T runs from 0 at row 1 to 1 at row Height-2; the max keeps tiny heights from dividing by
        // zero. A full bar mixes by |T - 0.3| * 1.3, so it is brightest 30% down. For Height 11:
        // row 1 gives 0.39, row 3 gives 0.065, row 9 gives 0.91.
        double T = static_cast<double>(y - 1) / std::max(1, I.Height - 3);
        TColour C = Empty ? Mix(TColour{26, 23, 20}, TColour{44, 40, 36}, T)
                          : Mix(Lighter(Fill, 70), Lighter(Fill, -50), std::abs(T - 0.3) * 1.3);
        I.fillRect(0, y, I.Width, 1, C);
    }
}

// ---- The skins, by number ----

void PaintSkin(TImage& I, int Skin)
{
    // Dialog is the 4-pixel bronze style shared by skins 48..55 and 57..64.
    const TFrameStyle Dialog = BronzeFrame(4);
    // Piece takes the skin's offset from the first skin of its run and looks it up in an order
    // array, so Order needs an entry for every skin in the run.
    auto Piece = [&I](int First, int Skin, const std::array<TPiece, 8>& Order, const TFrameStyle& Style)
    { FramePiece(I, Order[static_cast<size_t>(Skin - First)], Style); };
    // The usual order of the frames in the table: four corners, left, right, top, bottom.
    const std::array<TPiece, 8> CornersFirst{TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
                                             LEFT,     RIGHT,     TOP,         BOTTOM};

    // Dispatch runs in a fixed order: cursors, single skins in the switch, frame runs, pictogram
    // buttons, then marks and icons. A skin matched early never reaches a later range; 54 and 218,
    // for instance, return from the switch before their frame runs. An unmatched skin paints
    // nothing, so its canvas keeps the MAGENTA it was created with.
    if (Skin >= 1 && Skin <= 6)
        return Cursor(I, Skin);
    switch (Skin)
    {
    case 7:
        // Each ground gets its own seed (7, 56, 65, 220, 246), so the patterns differ. Their block
        // heights 24, 32, 48 and 96 all divide 96.
        return StoneTile(I, STONE, 5, 24, 7);
    case 8: // cooldown bar: a dark groove
        I.fillRect(0, 0, I.Width, I.Height, TColour{34, 30, 26});
        I.fillRect(0, 0, I.Width, 1, INK);
        I.fillRect(0, I.Height - 1, I.Width, 1, TColour{90, 80, 66});
        // Faint vertical ticks every 8 pixels along the groove.
        for (int x = 0; x < I.Width; x += 8)
            I.fillRect(x, 1, 1, I.Height - 2, TColour{38, 34, 30});
        return;
    case 9:
        // Skins 9 and 11 share a light brown fill, and 10 and 12 a near black one.
        return I.fillRect(0, 0, I.Width, I.Height, TColour{116, 102, 82});
    case 10:
        return I.fillRect(0, 0, I.Width, I.Height, TColour{22, 18, 14});
    case 11:
        return I.fillRect(0, 0, I.Width, I.Height, TColour{116, 102, 82});
    case 12:
        return I.fillRect(0, 0, I.Width, I.Height, TColour{22, 18, 14});
    case 13:
    case 15:
    case 17:
    case 19:
    case 21:
        return Button(I, FACE, false);
    case 14:
    case 16:
    case 18:
    case 20:
    case 22:
        return Button(I, FACE, true);
    case 23:
    case 24:
        // Skins 23 and 24 are a brown button, 24 pressed; 29 and 30 below follow the same
        // up-then-pressed pattern.
        return Button(I, TColour{132, 92, 36}, Skin == 24);
    case 25:
    case 26:
    case 255:
        return InactiveButton(I);
    case 27:
    case 28: // colour button: a bevelled rim, the button's colour shows through the middle
    {
        // Only a 2-pixel bevel remains around a MAGENTA middle, the same colour the sheet starts
        // from.
        BevelBox(I, 0, 0, I.Width, I.Height, TColour{110, 104, 96}, Skin == 28);
        I.fillRect(2, 2, I.Width - 4, I.Height - 4, MAGENTA);
        return;
    }
    case 29:
    case 30:
        return Button(I, TColour{64, 58, 50}, Skin == 30);
    case 47: // resize grip: diagonal ridges
        for (int k = 0; k < 3; ++k)
        {
            // Three ridge pairs, each 4 pixels further from the lower right corner: a light
            // stroke, then an INK stroke one pixel down and right of it.
            Line(I, 12 - k * 4, 12.5, 12.5, 12 - k * 4, 1.2, TColour{130, 116, 94});
            Line(I, 12 - k * 4 + 1, 13.5, 13.5, 12 - k * 4 + 1, 1, INK);
        }
        return;
    case 54:
        return FramePiece(I, TOP, BronzeFrame(4));
    case 56:
        return StoneTile(I, TColour{64, 58, 50}, 4, 32, 56);
    case 65:
        return StoneTile(I, TColour{60, 55, 48}, 4, 48, 65);
    case 66: // compass rose
        // The rose is centred on (21.5, 21.5): an INK disc, a darker face and a bronze ring. A red
        // north point and pale points for the other three meet at the centre under a gold hub.
        Disc(I, 21.5, 21.5, 20, INK);
        Disc(I, 21.5, 21.5, 19, TColour{60, 54, 46});
        Ring(I, 21.5, 21.5, 16, 1.2, BRONZE);
        Polygon(I, {{21.5, 2}, {25, 18}, {21.5, 21.5}, {18, 18}}, RED);
        Polygon(I, {{21.5, 41}, {25, 25}, {21.5, 21.5}, {18, 25}}, PALE);
        Polygon(I, {{2, 21.5}, {18, 18}, {21.5, 21.5}, {18, 25}}, PALE);
        Polygon(I, {{41, 21.5}, {25, 18}, {21.5, 21.5}, {25, 25}}, PALE);
        Disc(I, 21.5, 21.5, 2.5, GOLD);
        return;
    case 99: // mark highlight: a bright ring
        // A white ring with a thin INK ring just inside it, both centred on (7.5, 7.5).
        Ring(I, 7.5, 7.5, 7.4, 2, WHITE);
        Ring(I, 7.5, 7.5, 5.6, 1, INK);
        return;
    case 110: // capacity box
        BevelBox(I, 0, 0, I.Width, I.Height, TColour{46, 42, 38}, true);
        return;
    case 111:
        return Bag(I);
    case 112: // player state bar
        I.fillRect(0, 0, I.Width, I.Height, TColour{30, 27, 24});
        I.fillRect(0, 0, I.Width, 1, INK);
        I.fillRect(0, I.Height - 1, I.Width, 1, TColour{96, 86, 72});
        return;
    case 113:
        return I.fillRect(0, 0, I.Width, I.Height, TColour{96, 86, 72});
    case 114:
    case 155:
        return ObjectBox(I, false);
    case 149: // hit points: a heart
        // 'k' is the INK outline, 'r' the red body and 'w' a light highlight near the upper left.
        Stamp(I, 0, 0,
              {"...........", ".kkk...kkk.", "krrrk.krrrk", "krwrrkrrrrk", "krrrrrrrrrk", "krrrrrrrrrk",
               ".krrrrrrrk.", "..krrrrrk..", "...krrrk...", "....krk....", ".....k....."},
              {{'k', INK}, {'r', TColour{210, 40, 40}}, {'w', TColour{255, 170, 160}}});
        return;
    case 152: // mana: a drop
        Stamp(I, 0, 0,
              {".....k.....", "....kbk....", "....kbk....", "...kbbbk...", "..kbbbbbk..", ".kbwbbbbbk.",
               ".kbwbbbbbk.", ".kbbbbbbbk.", "..kbbbbbk..", "...kkkkk...", "..........."},
              {{'k', INK}, {'b', TColour{60, 110, 230}}, {'w', TColour{170, 200, 255}}});
        return;
    case 150:
    case 153:
        return Bar(I, RED, true);
    case 151:
        return Bar(I, TColour{200, 40, 36}, false);
    case 154:
        return Bar(I, TColour{50, 90, 220}, false);
    case 158: // slot highlight: a gold ring around the cell, the object shows through
        // Three nested one-pixel frames, light to dark inward. The inside is left untouched.
        Frame(I, 0, 0, 32, 32, GOLD_LIGHT);
        Frame(I, 1, 1, 30, 30, GOLD);
        Frame(I, 2, 2, 28, 28, BRONZE);
        return;
    case 185:
    case 186: // tick box
        // A 12 x 12 sunken box; only 185 draws the two-stroke check mark.
        BevelBox(I, 0, 0, 12, 12, TColour{40, 36, 32}, true);
        if (Skin == 185)
        {
            Line(I, 3, 6, 5, 8.5, 1.8, GOLD_LIGHT);
            Line(I, 5, 8.5, 9.5, 3, 1.8, GOLD_LIGHT);
        }
        return;
    case 188: // scroll bar track
        I.fillRect(0, 0, I.Width, I.Height, TColour{34, 30, 27});
        I.fillRect(0, 0, 1, I.Height, INK);
        I.fillRect(I.Width - 1, 0, 1, I.Height, TColour{80, 72, 60});
        // Faint dots every 4 rows down the middle column.
        for (int y = 0; y < I.Height; y += 4)
            I.set(I.Width / 2, y, TColour{44, 40, 36});
        return;
    case 196: // slider track with tick marks
        I.fillRect(0, 0, I.Width, I.Height, TColour{34, 30, 27});
        I.fillRect(0, 0, I.Width, 1, INK);
        I.fillRect(0, I.Height - 1, I.Width, 1, TColour{80, 72, 60});
        // A 2-pixel INK groove on rows 5 and 6, and tick marks every 8 pixels on rows 8 and 9.
        I.fillRect(0, 5, I.Width, 2, INK);
        for (int x = 0; x < I.Width; x += 8)
            I.fillRect(x, 8, 1, 2, TColour{110, 98, 80});
        return;
    case 189:
    case 190:
    case 191: // scroll thumb: top, middle, bottom
    case 197:
    case 198:
    case 199: // slider thumb: left, middle, right
    {
        // Skins 189..191 are vertical parts and 197..199 horizontal ones. Part 0 is the start cap,
        // 1 the repeating middle and 2 the end cap. Across and Along swap with the direction, so
        // one loop serves both.
        bool Vertical = Skin <= 191;
        int Part = Vertical ? Skin - 189 : Skin - 197;
        TColour Face{120, 96, 60};
        for (int y = 0; y < I.Height; ++y)
            for (int x = 0; x < I.Width; ++x)
            {
                int Across = Vertical ? x : y, Along = Vertical ? y : x,
                    Length = Vertical ? I.Height : I.Width;
                int Size = Vertical ? I.Width : I.Height;
                // The face shades across the thumb from 40 lighter on one long edge to 30 darker
                // on the other.
                TColour C =
                    Mix(Lighter(Face, 40), Lighter(Face, -30), static_cast<double>(Across) / (Size - 1));
                // Both long edges are INK, the start cap's first row is INK and the end cap's last
                // row is INK. GOLD lines sit at Across 1 and the start cap's second row. Grip
                // lines on the middle part repeat every 4 pixels along it and stay more than 2
                // pixels from either edge, e.g. columns 3..8 of a 12-wide thumb.
                if (Across == 0 || Across == Size - 1 || (Part == 0 && Along == 0) ||
                    (Part == 2 && Along == Length - 1))
                    C = INK;
                else if (Across == 1 || (Part == 0 && Along == 1))
                    C = GOLD;
                else if (Part == 1 && Along % 4 == 1 && Across > 2 && Across < Size - 3)
                    C = Lighter(Face, -45); // grip lines
                I.set(x, y, C);
            }
        return;
    }
    case 192:
    case 193:
        // Each arrow pair is up, then pressed. The direction numbers follow Arrow: 0 up, 2 down, 3
        // left, 1 right.
        return IconButton(I, Skin == 193, ArrowIcon(0));
    case 194:
    case 195:
        return IconButton(I, Skin == 195, ArrowIcon(2));
    case 200:
    case 201:
        return IconButton(I, Skin == 201, ArrowIcon(3));
    case 202:
    case 203:
        return IconButton(I, Skin == 203, ArrowIcon(1));
    case 218:
        // The same 2-pixel style as the run 212..219, here drawn as a top piece.
        return FramePiece(I, TOP,
                          TFrameStyle{2,
                                      2,
                                      2,
                                      {INK, TColour{100, 88, 70}},
                                      {INK, TColour{44, 38, 32}},
                                      TColour{46, 41, 36},
                                      TColour{38, 34, 30}});
    case 220:
        return StoneTile(I, TColour{44, 40, 36}, 3, 32, 220);
    case 221:
    case 222: // console tabs
    {
        bool Current = Skin == 221;
        // The current tab gets a warmer face and a gold top line. The vertical gradient goes from
        // 16 lighter to 10 darker over y / 17.
        TColour Face = Current ? TColour{84, 72, 56} : TColour{50, 45, 40};
        for (int y = 0; y < I.Height; ++y)
            I.fillRect(0, y, I.Width, 1, Mix(Lighter(Face, 16), Lighter(Face, -10), y / 17.0));
        Frame(I, 0, 0, I.Width, I.Height, INK);
        I.fillRect(1, 1, I.Width - 2, 1, Current ? GOLD : TColour{90, 80, 66});
        I.fillRect(1, 2, 1, I.Height - 3, Lighter(Face, 30));
        // The current tab overwrites its bottom INK row with the face colour, so no line closes it
        // at the foot.
        if (Current)
            I.fillRect(0, I.Height - 1, I.Width, 1, Face);
        return;
    }
    case 246:
        return StoneTile(I, TColour{50, 46, 42}, 2, 96, 246);
    case 256: // name list picture: a scroll with lines
        Polygon(I, {{6, 3}, {28, 3}, {28, 29}, {6, 29}}, INK);
        I.fillRect(7, 4, 20, 24, TColour{222, 206, 168});
        for (int k = 0; k < 6; ++k)
            I.fillRect(10, 8 + k * 3, 14 - (k * 5) % 6, 1, TColour{90, 70, 50});
        // Bronze rods top and bottom are drawn last, over the ends of the sheet.
        I.fillRect(4, 2, 26, 3, BRONZE);
        I.fillRect(4, 27, 26, 3, BRONZE);
        return;
    // Skins 317..319 are empty green bars and 320..322 full ones; likewise 150 and 153 are empty
    // red, 151 full red and 154 full blue.
    case 317:
    case 318:
    case 319:
        return Bar(I, GREEN, true);
    case 320:
    case 321:
    case 322:
        return Bar(I, TColour{60, 170, 60}, false);
    default:
        break;
    }
    // Frames.
    if (Skin >= 31 && Skin <= 38)
        return Piece(31, Skin, CornersFirst, TFrameStyle{1, 1, 1, {INK}, {INK}, INK, INK});
    // Skins 39..46 and 204..211 share the 3-pixel sunken frame in the corners-first order.
    if (Skin >= 39 && Skin <= 46)
        return Piece(39, Skin, CornersFirst, SunkenFrame(3));
    if (Skin >= 48 && Skin <= 55)
    {
        const std::array<TPiece, 8> Order{TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
                                          LEFT,     RIGHT,     TOP,         BOTTOM};
        return Piece(48, Skin, Order, Dialog);
    }
    if (Skin >= 57 && Skin <= 64)
        return Piece(57, Skin, CornersFirst, Dialog);
    if (Skin >= 159 && Skin <= 166)
    {
        // This run lists top and bottom before left and right, unlike CornersFirst. The title fill
        // of BronzeFrame is replaced by a lighter brown pair.
        const std::array<TPiece, 8> Order{TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
                                          TOP,      BOTTOM,    LEFT,        RIGHT};
        TFrameStyle Style = BronzeFrame(2);
        Style.Fill = TColour{76, 64, 48};
        Style.FillLow = TColour{56, 48, 38};
        return Piece(159, Skin, Order, Style);
    }
    if (Skin >= 181 && Skin <= 184)
    {
        // Only the first four entries are reachable, as the run is 181..184: left, right, top,
        // bottom, each a single line of one colour.
        const std::array<TPiece, 8> Order{LEFT, RIGHT, TOP, BOTTOM, LEFT, RIGHT, TOP, BOTTOM};
        TColour Line{96, 84, 66};
        return Piece(181, Skin, Order, TFrameStyle{1, 1, 1, {Line}, {Line}, Line, Line});
    }
    if (Skin >= 204 && Skin <= 211)
        return Piece(204, Skin, CornersFirst, SunkenFrame(3));
    if (Skin >= 212 && Skin <= 219)
    {
        const std::array<TPiece, 8> Order{TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
                                          LEFT,     RIGHT,     TOP,         BOTTOM};
        return Piece(212, Skin, Order,
                     TFrameStyle{2,
                                 2,
                                 2,
                                 {INK, TColour{100, 88, 70}},
                                 {INK, TColour{44, 38, 32}},
                                 TColour{46, 41, 36},
                                 TColour{38, 34, 30}});
    }
    if (Skin >= 247 && Skin <= 254)
    {
        const std::array<TPiece, 8> Order{TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT,
                                          LEFT,     RIGHT,     TOP,         BOTTOM};
        // A 4-pixel grey frame with light bands at the top and left, darker ones at the bottom and
        // right, and a stone fill.
        return Piece(247, Skin, Order,
                     TFrameStyle{4,
                                 4,
                                 4,
                                 {INK, TColour{150, 136, 112}, TColour{96, 86, 72}, TColour{40, 36, 32}},
                                 {INK, TColour{40, 36, 32}, TColour{80, 72, 62}, TColour{40, 36, 32}},
                                 STONE,
                                 STONE});
    }
    // Pictogram buttons, up and pressed in pairs.
    struct TIconButton
    {
        int First, Last;
        TPictogram Picture;
    };
    // Each entry covers First..Last. In pairs the even offset is up and the odd one pressed.
    // Single entries (125, 134) are never pressed by offset, and longer runs carry extra states
    // handled below.
    const TIconButton IconButtons[] = {
        {67, 68, Symbol('+', 16)},
        {69, 70, Symbol(0x2212, 16)},
        {71, 72, ArrowIcon(0)},
        {73, 74, ArrowIcon(2)},
        {75, 76, ArrowIcon(3)},
        {77, 78, ArrowIcon(1)},
        {115, 116, Coloured(Symbol(0x2694, 15), TColour{255, 150, 130})}, // offensive
        {117, 118, Symbol(0x2696, 15)},                                   // balanced
        {119, 120, ShieldIcon(TColour{150, 190, 255})},                   // defensive
        {121, 122, Symbol(0x271B, 14)},                                   // stand
        {123, 124, Symbol(0x27A4, 15)},                                   // chase
        {125, 125, Coloured(Symbol(0x2714, 14), TColour{150, 230, 150})}, // secure
        {134, 134, Coloured(Symbol(0x2716, 14), TColour{255, 130, 110})}, // insecure
        {126, 127, Coloured(Symbol(0x262E, 15), WHITE)},                  // dove mode
        {128, 129, Coloured(Symbol(0x261D, 15), WHITE)},                  // white hand
        {130, 131, Coloured(Symbol(0x261D, 15), YELLOW)},                 // yellow hand
        {132, 133, Coloured(Symbol(0x261D, 15), TColour{240, 80, 60})},   // red fist
        {135, 136, Symbol(0x2694, 15)},                                   // battle
        {137, 138, Symbol(0x2712, 14)},                                   // quest log
        {139, 140, Coloured(Symbol(0x2665, 15), TColour{255, 140, 150})}, // VIP
        {141, 142, Symbol(0x23CF, 14)},                                   // leave
        {143, 144, Symbol(0x2605, 15)},                                   // skills
        {145, 146, Symbol(0x2699, 16)},                                   // options
        {147, 148, Symbol('?', 15)},                                      // help
        {156, 157, ArrowIcon(0)},
        {167, 169, Symbol(0x2716, 9)},
        {170, 171, Symbol(0x2212, 10)},
        {172, 173, Symbol('+', 10)},
        {174, 175, Coloured(Symbol('+', 10), GOLD_LIGHT)},
        {223, 224, Symbol(0x2716, 10)}, // close channel
        {225, 226, Symbol('S', 11)},    // server messages
        {227, 229, Symbol(0x2298, 12)}, // ignore
        {230, 231, Symbol('+', 13)},    // new channel
        {232, 233, Symbol(0x2026, 12)}, // say
        {234, 235, Symbol(0x00B7, 14)}, // whisper
        {236, 237, Symbol('!', 12)},    // yell
        {238, 241, ArrowIcon(1)},
        {242, 245, ArrowIcon(3)},
        {397, 398, Coloured(Symbol('$', 11), GOLD_LIGHT)},    // purse
        {399, 400, Coloured(Symbol(0x265B, 11), GOLD_LIGHT)}, // premium
        {401, 402, ArrowIcon(3)},
        {403, 404, ArrowIcon(1)},
    };
    // The loop returns at the first entry whose range holds the skin.
    for (const TIconButton& B : IconButtons)
        if (Skin >= B.First && Skin <= B.Last)
        {
            // Pressed needs an odd offset and a run longer than one skin, e.g. 168 is offset 1 of
            // 167..169 and so is pressed.
            bool Pressed = (Skin - B.First) % 2 == 1 && B.Last - B.First != 0;
            TColour Face = FACE;
            // Skins 169 and 400 are the inactive state: a flat grey face, and the picture in grey
            // ink without a shift. Coloured pictograms keep their own colour here, since they only
            // react to GOLD_LIGHT.
            if (Skin == 169 || Skin == 400)
            {
                // The inactive look: flat grey, no gold.
                BevelBox(I, 0, 0, I.Width, I.Height, TColour{70, 68, 66}, false);
                B.Picture(I, 2, 2, I.Width - 4, I.Height - 4, TColour{120, 118, 114});
                return;
            }
            // In 238..241, 238 is up, 239 pressed, 240 a lit face and 241 a flashing face, the
            // last two forced unpressed below. In 227..229, 228 is lit and unpressed, while 229 is
            // forced pressed although its offset is even.
            if (Skin == 228 || Skin == 240 || Skin == 244)
                Face = TColour{150, 70, 40}; // lit: new text or a fresh ignore
            if (Skin == 241 || Skin == 245)
                Face = TColour{200, 150, 60}; // flashing
            if (Skin == 174 || Skin == 175)
                Face = TColour{168, 124, 52};
            // These overrides run after the face choices and beat the offset rule, so lit and
            // flashing faces never look pressed.
            if (Skin == 134 || Skin == 229)
                Pressed = true; // the pressed faces outside the up-down pairs
            if (Skin == 240 || Skin == 241 || Skin == 244 || Skin == 245 || Skin == 228)
                Pressed = false;
            return IconButton(I, Pressed, B.Picture, Face);
        }
    // Marks and icons.
    if (Skin >= 79 && Skin <= 98)
    {
        struct TMark
        {
            uint32_t Symbol;
            TColour Colour;
        };
        // Twenty entries, one for each skin 79..98 in order. Each is drawn as an 11 x 11 glyph,
        // bold font first, then regular, with no disc drawn if both fail.
        const TMark Marks[20] = {{0x2714, GREEN},
                                 {'?', TColour{110, 160, 255}},
                                 {'!', RED},
                                 {0x2605, YELLOW},
                                 {0x2716, RED},
                                 {0x271D, WHITE},
                                 {0x2665, TColour{255, 120, 170}},
                                 {0x2694, GREY},
                                 {0x2691, RED},
                                 {0x2302, TColour{200, 150, 90}},
                                 {'$', GOLD},
                                 {0x2620, WHITE},
                                 {0x25C6, TColour{90, 220, 230}},
                                 {0x25B2, GREEN},
                                 {0x25BC, GREEN},
                                 {0x25B6, GREEN},
                                 {0x25C0, GREEN},
                                 {0x2191, ORANGE},
                                 {0x2193, ORANGE},
                                 {0x25CF, PURPLE}};
        const TMark& M = Marks[Skin - 79];
        // The || only serves to try the regular font when the bold call returns false.
        GlyphCentred(I, SansBoldFont(), M.Symbol, 11, 0, 0, 11, 11, M.Colour, true) ||
            GlyphCentred(I, SansFont(), M.Symbol, 11, 0, 0, 11, 11, M.Colour, true);
        return;
    }
    if (Skin >= 100 && Skin <= 109)
    {
        // Skins by body position: 100..103 are 1..4, 105 is 5, 104 is 6, then 7..10.
        const int Positions[10] = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10};
        // E.g. skin 104 reads Positions[4], which is 6, the shield, and 105 gives 5, the sword.
        return EmptySlot(I, Positions[Skin - 100]);
    }
    if (Skin >= 176 && Skin <= 180)
    {
        const uint32_t Symbols[5] = {0x2605, 0x2665, 0x2694, 0x2696, 0x265B};
        const TColour Colours[5] = {GOLD_LIGHT, TColour{255, 130, 140}, PALE, GOLD, GOLD_LIGHT};
        // Symbol at size 12 in a 12 x 12 area; the colour array runs parallel to the symbols.
        Symbol(Symbols[Skin - 176], 12)(I, 0, 0, 12, 12, Colours[Skin - 176]);
        return;
    }
    if (Skin >= 257 && Skin <= 266)
    {
        const uint32_t Symbols[10] = {0x2665, 0x2620, 0x26A1, 0x25CE, 0x2605,
                                      0x263E, 0x25B2, 0x2716, '$',    0x271A};
        const TColour Colours[10] = {TColour{255, 100, 120}, WHITE, YELLOW, ORANGE, GOLD_LIGHT,
                                     TColour{170, 190, 255}, GREEN, RED,    GOLD,   TColour{120, 230, 120}};
        Symbol(Symbols[Skin - 257], 12)(I, 0, 0, 12, 12, Colours[Skin - 257]);
        return;
    }
    if (Skin >= 267 && Skin <= 289)
        return StateIcon(I, Skin - 267);
    if (Skin >= 290 && Skin <= 295)
    {
        const TColour Skulls[6] = {YELLOW, GREEN, WHITE, RED, BLACK, ORANGE};
        // Colours in the same order as StateIcon's skulls for indices 16..21.
        return Skull11(I, Skulls[Skin - 290]);
    }
    if (Skin >= 296 && Skin <= 304)
    {
        // Party: invited, inviting, member, leader; shared experience on, blinking and off.
        const TColour Fills[9] = {WHITE,
                                  WHITE,
                                  TColour{70, 140, 230},
                                  YELLOW,
                                  TColour{70, 140, 230},
                                  YELLOW,
                                  TColour{70, 140, 230},
                                  YELLOW,
                                  GREY};
        const TColour Marks[9] = {YELLOW, TColour{70, 140, 230}, WHITE, WHITE, GREEN, GREEN, ORANGE, ORANGE,
                                  RED};
        const int Kinds[9] = {1, 1, 0, 2, 3, 3, 3, 3, 3};
        // Three parallel tables indexed by Skin - 296. E.g. 299 takes a YELLOW fill, a WHITE mark
        // and Kind 2, a bar; 304 is a grey shield with a red cross.
        return Shield11(I, Fills[Skin - 296], Marks[Skin - 296], Kinds[Skin - 296]);
    }
    if (Skin >= 305 && Skin <= 309)
    {
        const TColour Guild[5] = {GREEN, RED, TColour{90, 140, 240}, GREY, YELLOW};
        // Only 306 gets the crossed badge.
        return Badge11(I, Guild[Skin - 305], Skin == 306);
    }
    if (Skin == 310)
    {
        // 'w' also maps to INK, so the inner strokes become dark lines inside the orange triangle.
        Stamp(I, 0, 0,
              {".....k.....", "....kok....", "....kok....", "...kowok...", "...kowok...", "..koowook..",
               "..koowook..", ".kooowoook.", ".kooooooook", "koooowooook", "kkkkkkkkkkk"},
              {{'k', INK}, {'o', ORANGE}, {'w', INK}});
        return;
    }
    if (Skin == 311 || Skin == 312)
    {
        TColour C = Skin == 311 ? GREEN : ORANGE;
        // An INK diamond, a coloured one 1.5 pixels smaller inside it, and a white plus at its
        // centre.
        Polygon(I, {{5.5, 0}, {11, 5.5}, {5.5, 11}, {0, 5.5}}, INK);
        Polygon(I, {{5.5, 1.5}, {9.5, 5.5}, {5.5, 9.5}, {1.5, 5.5}}, C);
        I.fillRect(5, 4, 1, 3, WHITE);
        I.fillRect(4, 5, 3, 1, WHITE);
        return;
    }
    if (Skin >= 313 && Skin <= 316)
    {
        // Speech bubbles: talk, trade, quest, question.
        Disc(I, 6.5, 5.5, 6.2, INK);
        // The bubble is an INK disc with a tail, then the same shapes slightly smaller in WHITE,
        // which leaves an outline.
        Polygon(I, {{2, 8}, {6, 10}, {1, 13}}, INK);
        Disc(I, 6.5, 5.5, 5.2, WHITE);
        Polygon(I, {{3, 8.5}, {5.5, 9.5}, {2.5, 11.5}}, WHITE);
        const uint32_t Signs[4] = {0x2026, '$', '!', '?'};
        const TColour Colours[4] = {INK, TColour{150, 110, 20}, RED, TColour{40, 80, 200}};
        // The sign is drawn at size 9 from (2, 1) with only the bold font tried, and false as the
        // last argument where the other calls pass true.
        GlyphCentred(I, SansBoldFont(), Signs[Skin - 313], 9, 2, 1, 9, 9, Colours[Skin - 313], false);
        return;
    }
    if (Skin >= 323 && Skin <= 330)
    {
        // Two skins per group, the second one running: e.g. 326 gives Group 1, running. A running
        // tile mixes its ground 60% toward dark grey and gets a grey rim and a grey picture.
        int Group = (Skin - 323) / 2;
        bool Running = (Skin - 323) % 2 == 1;
        const TColour Grounds[4] = {TColour{150, 40, 30}, TColour{40, 120, 60}, TColour{40, 80, 160},
                                    TColour{110, 50, 150}};
        const TPictogram Pictures[4] = {Symbol(0x2694, 15), Symbol(0x271A, 15), ShieldIcon(WHITE),
                                        Symbol(0x2605, 15)};
        TColour Ground = Running ? Mix(Grounds[Group], TColour{40, 40, 40}, 0.6) : Grounds[Group];
        IconTile(I, Ground, Running ? GREY : GOLD);
        Pictures[Group](I, 2, 2, 16, 16, Running ? TColour{150, 150, 150} : WHITE);
        return;
    }
    // Every skin 331..393 goes to SpellIcon, including 393, which SpellElement counts as healing.
    if (Skin >= 331 && Skin <= 393)
        return SpellIcon(I, Skin);
    if (Skin >= 394 && Skin <= 396)
    {
        // Connection quality: three bars, as many lit as the link is good.
        int Lit = 397 - Skin;
        // Lit is 397 - Skin, so 3, 2 or 1 for 394, 395 and 396, with green, yellow and red to
        // match.
        TColour C = Skin == 394 ? GREEN : Skin == 395 ? YELLOW : RED;
        for (int b = 0; b < 3; ++b)
        {
            // Bars are 4, 7 and 10 pixels tall and bottom-aligned at row 10. The inner fill leaves
            // a one-pixel INK outline and lights bar b only when b < Lit.
            int H = 4 + b * 3;
            I.fillRect(1 + b * 4, 11 - H, 4, H, INK);
            I.fillRect(2 + b * 4, 12 - H, 2, H - 2, b < Lit ? C : TColour{60, 56, 52});
        }
        return;
    }
    if (Skin >= 405 && Skin <= 419)
    {
        const uint32_t Symbols[15] = {0x2620, 0x263E, 0x2726, 0x2693, 0x265E, 0x2702, 0x25B2, 0x271D,
                                      0x2696, 0x2302, 0x2665, 0x25A3, 0x2709, 0x265B, 0x21BB};
        // Fifteen symbols for skins 405..419, on a gold-rimmed brown tile, all in GOLD_LIGHT.
        IconTile(I, TColour{120, 88, 36}, GOLD_LIGHT);
        Symbol(Symbols[Skin - 405], 15)(I, 2, 2, 16, 16, GOLD_LIGHT);
        return;
    }
}
} // namespace

// Builds the whole sheet. Its size is the largest right and bottom edge over every layout entry,
// zero-sized ones included, and it starts filled with MAGENTA.
TImage GuiSkinSheet()
{
    int Width = 0, Height = 0;
    for (const TSkinLayoutEntry& E : SKIN_LAYOUT)
    {
        Width = std::max(Width, E.x + E.width);
        Height = std::max(Height, E.y + E.height);
    }
    TImage Sheet(Width, Height, MAGENTA);
    for (const TSkinLayoutEntry& E : SKIN_LAYOUT)
    {
        // Entries with no area are skipped, so their skins are never painted.
        if (E.width <= 0 || E.height <= 0)
            continue;
        // Each skin is painted on its own canvas so nothing spills into a
        // neighbour; skins sharing a rectangle are painted once.
        TImage Canvas(E.width, E.height, MAGENTA);
        PaintSkin(Canvas, E.Skin);
        // Every canvas pixel is copied, MAGENTA included, so a later entry on the same area
        // replaces an earlier one completely.
        for (int y = 0; y < E.height; ++y)
            for (int x = 0; x < E.width; ++x)
                Sheet.set(E.x + x, E.y + y, Canvas.get(x, y));
    }
    return Sheet;
}
