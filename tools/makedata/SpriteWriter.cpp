// The sprite file: one 32 x 32 picture per sprite number of the object types,
// painted from the word that names what the sprite shows.
#include "ImageWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Fills every pixel with the key colour, so anything a painter leaves untouched stays transparent
// when EncodeTile reads it back.
TImage::TImage(int Width, int Height, TColour Key) : Width(Width), Height(Height), Key(Key)
{
    // Pixels are stored row by row, three bytes each in R, G, B order, so pixel (x, y) starts at
    // byte (y * Width + x) * 3.
    Rgb.resize(static_cast<size_t>(Width) * Height * 3);
    for (int i = 0; i < Width * Height; ++i)
    {
        Rgb[3 * static_cast<size_t>(i)] = static_cast<uint8_t>(Key.R);
        Rgb[3 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(Key.G);
        Rgb[3 * static_cast<size_t>(i) + 2] = static_cast<uint8_t>(Key.B);
    }
}

void TImage::set(int X, int Y, TColour C)
{
    // Writes outside the image are dropped, so callers can draw shapes that hang off an edge; for
    // example, the head circle at x 26 with radius 4.5 in PaintAnimal is clipped at column 31.
    if (X < 0 || Y < 0 || X >= Width || Y >= Height)
        return;
    uint8_t* P = Rgb.data() + (static_cast<size_t>(Y) * Width + X) * 3;
    // Each channel is clamped because Shade and the pattern-based colours can leave 0..255; for
    // example, lava's base {210, 80, 20} shaded by -30 gives blue -10, which is stored as 0.
    P[0] = static_cast<uint8_t>(std::clamp(C.R, 0, 255));
    P[1] = static_cast<uint8_t>(std::clamp(C.G, 0, 255));
    P[2] = static_cast<uint8_t>(std::clamp(C.B, 0, 255));
}

TColour TImage::get(int X, int Y) const
{
    // There is no bounds check here, so callers must pass coordinates inside the image; EncodeTile
    // reads X..X+31 and Y..Y+31, so the tile must lie fully inside.
    const uint8_t* P = Rgb.data() + (static_cast<size_t>(Y) * Width + X) * 3;
    return TColour{P[0], P[1], P[2]};
}

void TImage::fillRect(int X, int Y, int W, int H, TColour C)
{
    // Draws nothing when W or H is zero or negative; parts outside the image are clipped by set.
    for (int y = Y; y < Y + H; ++y)
        for (int x = X; x < X + W; ++x)
            set(x, y, C);
}

void TImage::fillCircle(double CX, double CY, double Radius, TColour C)
{
    // Scans the bounding box widened by one pixel and fills a pixel when its centre (x + 0.5, y +
    // 0.5) lies within the radius; for example, centre (16, 16) with radius 1 fills the 2 x 2
    // block at x and y of 15 and 16.
    for (int y = static_cast<int>(CY - Radius - 1); y <= static_cast<int>(CY + Radius + 1); ++y)
        for (int x = static_cast<int>(CX - Radius - 1); x <= static_cast<int>(CX + Radius + 1); ++x)
            if ((x + 0.5 - CX) * (x + 0.5 - CX) + (y + 0.5 - CY) * (y + 0.5 - CY) <= Radius * Radius)
                set(x, y, C);
}

// Walks the 32 x 32 tile at (X, Y) in row order, with index P giving x = P % 32 and y = P / 32,
// and emits pairs of words: the count of key pixels, then the count of non-key pixels, followed by
// those pixels' RGB bytes; a tile that is all key gives an empty result.
std::vector<uint8_t> EncodeTile(const TImage& Image, int X, int Y)
{
    std::vector<uint8_t> Runs;
    // Writes a 16-bit value low byte first; counts go up to 1024, so one byte would not be enough.
    auto Word = [&Runs](int V)
    {
        Runs.push_back(static_cast<uint8_t>(V & 0xFF));
        Runs.push_back(static_cast<uint8_t>(V >> 8));
    };
    int P = 0;
    while (P < 1024)
    {
        int Transparent = 0;
        while (P + Transparent < 1024 &&
               Image.get(X + (P + Transparent) % 32, Y + (P + Transparent) / 32) == Image.Key)
            ++Transparent;
        // Trailing key pixels are never written; for example, if only pixels 40..42 are coloured,
        // the output is 40,0,3,0 and then 9 colour bytes, and the remaining 981 key pixels end the
        // loop here.
        if (P + Transparent == 1024)
            break;
        // This is at least 1, because the pixel at P + Transparent was just found not to be the
        // key.
        int Coloured = 0;
        while (P + Transparent + Coloured < 1024 &&
               !(Image.get(X + (P + Transparent + Coloured) % 32, Y + (P + Transparent + Coloured) / 32) ==
                 Image.Key))
            ++Coloured;
        Word(Transparent);
        Word(Coloured);
        for (int i = 0; i < Coloured; ++i)
        {
            int Q = P + Transparent + i;
            TColour C = Image.get(X + Q % 32, Y + Q / 32);
            Runs.push_back(static_cast<uint8_t>(C.R));
            Runs.push_back(static_cast<uint8_t>(C.G));
            Runs.push_back(static_cast<uint8_t>(C.B));
        }
        P += Transparent + Coloured;
    }
    return Runs;
}

// A pure hash of three numbers with no state, so the same arguments give the same pixels on every
// run; unsigned arithmetic wraps modulo 2^32.
uint32_t Noise(uint32_t A, uint32_t B, uint32_t C)
{
    uint32_t H = A * 374761393u + B * 668265263u + C * 2246822519u;
    H = (H ^ (H >> 13)) * 1274126177u;
    return H ^ (H >> 16);
}

namespace
{
TColour Shade(TColour C, int Amount)
{
    // Adds the same amount to all three channels without limiting the result; TImage::set clamps
    // it when the colour is stored.
    return TColour{C.R + Amount, C.G + Amount, C.B + Amount};
}

bool Has(const std::string& Look, const char* Word)
{
    // A plain substring test, so "grass border" also contains "grass" and "stone floor" contains
    // "stone"; PaintSprite relies on the order of its tests to separate these.
    return Look.find(Word) != std::string::npos;
}

// What a sprite is drawn from: its use, and the type's size in fields.
struct TPaint
{
    // Holds references, so the use and the canvas must outlive the TPaint; WriteSpriteFile keeps
    // all three as locals of one loop pass.
    const TSpriteUse& Use;
    std::string Look;  // of the type (for a mask layer: the outfit's)
    int Width, Height; // fields
    TImage& Canvas;    // Width x Height fields
};

// Gives each pixel Base shifted by N % (2V + 1) - V, a value in -V..+V; with V 18, N % 37 falls in
// 0..36 and the shift falls in -18..+18.
void PaintGround(TPaint& P, TColour Base, int Variation)
{
    for (int y = 0; y < P.Canvas.Height; ++y)
        for (int x = 0; x < P.Canvas.Width; ++x)
        {
            // Each animation phase moves the noise 3 columns (phase 1 by 0, phase 2 by 3), so the
            // frames appear to flow, while the pattern position reseeds the noise so neighbouring
            // pattern tiles differ.
            int Shift = (P.Use.Phase - 1) * 3;
            uint32_t N = Noise(static_cast<uint32_t>(x + Shift), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(P.Use.PatternX * 7 + P.Use.PatternY));
            P.Canvas.set(
                x, y,
                Shade(Base, static_cast<int>(N % static_cast<uint32_t>(2 * Variation + 1)) - Variation));
        }
}

void PaintBricks(TPaint& P, TColour Base)
{
    for (int y = 0; y < P.Canvas.Height; ++y)
        for (int x = 0; x < P.Canvas.Width; ++x)
        {
            // Bricks are 8 rows high with a joint on row 7 of each; vertical joints come every 16
            // columns, shifted by 8 on odd rows, so row 0 has joints at x 15 and 31 and row 1 at x
            // 7 and 23.
            int Row = y / 8;
            bool Joint = y % 8 == 7 || (x + (Row % 2) * 8) % 16 == 15;
            // The noise seed is fixed at 9, so every brick sprite gets the same texture, shaded
            // -6..+6 around its base colour.
            TColour C = Joint ? TColour{90, 90, 90} : Shade(Base, static_cast<int>(Noise(x, y, 9) % 13) - 6);
            P.Canvas.set(x, y, C);
        }
}

void PaintHumanoid(TPaint& P, bool Mask)
{
    TImage& C = P.Canvas;
    // The figure is laid out on a 32-unit grid and scaled by S; a 64-pixel-wide canvas gives S 2
    // and doubles every coordinate and size.
    double S = C.Width / 32.0;
    // Even phases give Step 2 and odd phases give 0; in phase 1 the left leg is 6 long with its
    // foot at 28 and the right leg 4 long with its foot at 26, and phase 2 swaps these.
    int Step = P.Use.Phase % 2 == 0 ? 2 : 0;
    int Facing = P.Use.PatternX; // 1 north, 2 east, 3 south, 4 west
    // In mask mode each body part gets its own flat pure colour instead of a grey shade.
    TColour Skin = Mask ? TColour{255, 255, 0} : TColour{200, 200, 200};
    TColour Body = Mask ? TColour{255, 0, 0} : TColour{170, 170, 170};
    TColour Legs = Mask ? TColour{0, 255, 0} : TColour{150, 150, 150};
    TColour Feet = Mask ? TColour{0, 0, 255} : TColour{120, 120, 120};
    C.fillCircle(16 * S, 8 * S, 5 * S, Skin);
    C.fillRect(static_cast<int>(10 * S), static_cast<int>(13 * S), static_cast<int>(12 * S),
               static_cast<int>(9 * S), Body);
    C.fillRect(static_cast<int>(11 * S), static_cast<int>(22 * S), static_cast<int>(4 * S),
               static_cast<int>((6 - Step) * S), Legs);
    C.fillRect(static_cast<int>(17 * S), static_cast<int>(22 * S), static_cast<int>(4 * S),
               static_cast<int>((4 + Step) * S), Legs);
    C.fillRect(static_cast<int>(10 * S), static_cast<int>((28 - Step) * S), static_cast<int>(5 * S),
               static_cast<int>(2 * S), Feet);
    C.fillRect(static_cast<int>(17 * S), static_cast<int>((26 + Step) * S), static_cast<int>(5 * S),
               static_cast<int>(2 * S), Feet);
    if (!Mask)
    {
        // Eyes show the direction; the outline keeps the figure apart from the ground.
        TColour Eye{30, 30, 30};
        // Facing 1 draws no eyes, south draws two, and east or west draws one eye on that side.
        if (Facing == 3)
        {
            C.set(static_cast<int>(14 * S), static_cast<int>(8 * S), Eye);
            C.set(static_cast<int>(18 * S), static_cast<int>(8 * S), Eye);
        }
        else if (Facing == 2)
            C.set(static_cast<int>(19 * S), static_cast<int>(8 * S), Eye);
        else if (Facing == 4)
            C.set(static_cast<int>(13 * S), static_cast<int>(8 * S), Eye);
        if (P.Use.PatternY > 1)
        {
            // An add-on row: a hat, a cape, a staff.
            TColour Extra{220, 180, 60};
            if (P.Use.PatternY == 2)
                C.fillRect(static_cast<int>(10 * S), static_cast<int>(1 * S), static_cast<int>(12 * S),
                           static_cast<int>(3 * S), Extra);
            else if (P.Use.PatternY == 3)
                C.fillRect(static_cast<int>(6 * S), static_cast<int>(12 * S), static_cast<int>(3 * S),
                           static_cast<int>(18 * S), TColour{140, 90, 40});
            else
                C.fillRect(static_cast<int>(23 * S), static_cast<int>(12 * S), static_cast<int>(3 * S),
                           static_cast<int>(12 * S), TColour{90, 90, 160});
            // Only the extra itself belongs to an add-on row.
            for (int y = 0; y < C.Height; ++y)
                for (int x = 0; x < C.Width; ++x)
                {
                    // The extra colours are all within 0..255, so they are stored unchanged and an
                    // exact comparison finds them again; every other pixel, including the figure
                    // itself, is reset to the key.
                    TColour Pixel = C.get(x, y);
                    if (!(Pixel == Extra) && !(Pixel == TColour{140, 90, 40}) &&
                        !(Pixel == TColour{90, 90, 160}))
                        C.set(x, y, C.Key);
                }
        }
    }
    else if (P.Use.PatternY > 1)
    {
        // The mask of an add-on row is left fully transparent.
        for (int y = 0; y < C.Height; ++y)
            for (int x = 0; x < C.Width; ++x)
                C.set(x, y, C.Key);
    }
}

void PaintAnimal(TPaint& P, TColour Fur, bool Mask)
{
    TImage& C = P.Canvas;
    // Step flips with the phase, so with Step 0 legs 0 and 2 are 6 long and legs 1 and 3 are 8
    // long, and the next phase swaps them.
    int Step = P.Use.Phase % 2;
    TColour Body = Mask ? TColour{255, 0, 0} : Fur;
    TColour Head = Mask ? TColour{255, 255, 0} : Shade(Fur, 20);
    TColour Legs = Mask ? TColour{0, 255, 0} : Shade(Fur, -30);
    // Uses fixed pixel coordinates with no scaling, so the animal always fills the top-left 32 x
    // 32 area.
    C.fillRect(6, 12, 20, 9, Body);
    bool Left = P.Use.PatternX == 4;
    C.fillCircle(Left ? 6 : 26, 11, 4.5, Head);
    for (int i = 0; i < 4; ++i)
        C.fillRect(7 + i * 5, 21, 2, 6 + ((i + Step) % 2) * 2, Legs);
}

void PaintSprite(TPaint& P)
{
    // Tests run in order and the first match wins; "stone floor" and "roof tile" reach the brick
    // branch before the more general "wall"/"roof" and "stone" tests below, and plain grass
    // excludes "border" so that the border test can catch it.
    const std::string& Look = P.Look;
    TImage& C = P.Canvas;
    const TSpriteUse& U = P.Use;
    // Mask depends on the use's own look, while Look may come from the type; a statue outfit is
    // always painted without mask colours, so its mask layer gets the grey figure.
    bool Mask = U.Look == "mask";
    if (U.Kind == TSpriteKind::OUTFIT)
    {
        if (Has(Look, "wolf"))
            PaintAnimal(P, TColour{120, 110, 100}, Mask);
        else if (Has(Look, "horse"))
            PaintAnimal(P, TColour{150, 110, 70}, Mask);
        else if (Has(Look, "bat"))
        {
            // The wings drop 4 pixels on even phases.
            int Wing = U.Phase % 2 == 0 ? 4 : 0;
            C.fillCircle(16, 16, 4, TColour{60, 50, 60});
            C.fillRect(4, 12 + Wing, 10, 3, TColour{80, 60, 80});
            C.fillRect(18, 12 + Wing, 10, 3, TColour{80, 60, 80});
        }
        else if (Has(Look, "slime"))
            C.fillCircle(16, 20 + (U.Phase % 2), 9, TColour{90, 200, 90});
        else if (Has(Look, "ghost"))
        {
            C.fillCircle(16, 12, 8, TColour{220, 220, 240});
            C.fillRect(8, 12, 16, 14 - (U.Phase % 2) * 2, TColour{220, 220, 240});
        }
        else if (Has(Look, "statue"))
            PaintHumanoid(P, false);
        else
            PaintHumanoid(P, Mask);
        return;
    }
    if (U.Kind == TSpriteKind::EFFECT)
    {
        // The ring grows with the phase (phase 1 has radius 6, phase 3 radius 12), and its green
        // grows by 30 per phase modulo 256, so phase 5 wraps to 270 % 256 = 14.
        double Radius = 3 + 3 * U.Phase;
        TColour Glow{255, static_cast<int>(120 + 30 * U.Phase) % 256, 60};
        for (int a = 0; a < 12; ++a)
        {
            // Twelve dots spaced 30 degrees apart, with the whole ring rotated by the sprite
            // number in radians so that different effects differ.
            double Angle = a * 3.14159265 / 6 + U.Number;
            C.fillCircle(C.Width / 2.0 + std::cos(Angle) * Radius, C.Height / 2.0 + std::sin(Angle) * Radius,
                         2, Glow);
        }
        return;
    }
    if (U.Kind == TSpriteKind::MISSILE)
    {
        // Patterns 3 x 3 are the eight directions around the middle.
        double DX = U.PatternX - 2, DY = U.PatternY - 2;
        // The middle pattern (2, 2) has no direction, so its trail collapses onto the centre and
        // it gets a larger ball.
        if (DX == 0 && DY == 0)
            C.fillCircle(16, 16, 4, TColour{240, 240, 120});
        // With pattern (3, 2), DX is 1 and DY is 0, so the trail runs from x 8 to 24 along row 16
        // and the tip sits at (25, 16).
        for (int t = -10; t <= 10; ++t)
            C.fillCircle(16 + DX * t * 0.8, 16 + DY * t * 0.8, 1, TColour{200, 170, 120});
        C.fillCircle(16 + DX * 9, 16 + DY * 9, 2.5, TColour{220, 220, 230});
        return;
    }
    // Items and grounds.
    if (Has(Look, "grass") && !Has(Look, "border"))
        PaintGround(P, TColour{60, 140, 50}, 18);
    else if (Has(Look, "grass border"))
    {
        // Draws a ragged top strip only: each column is 3..6 pixels high from Noise(x, 1, 2) % 4,
        // and the rest of the tile stays transparent.
        for (int x = 0; x < 32; ++x)
            C.fillRect(x, 0, 1, 3 + static_cast<int>(Noise(x, 1, 2) % 4), TColour{60, 140, 50});
    }
    else if (Has(Look, "stone floor") || Has(Look, "roof tile"))
        PaintBricks(P, Has(Look, "roof") ? TColour{160, 70, 50} : TColour{130, 130, 125});
    else if (Has(Look, "water"))
        PaintGround(P, TColour{40, 80, 170}, 20);
    else if (Has(Look, "swamp"))
        PaintGround(P, TColour{70, 90, 50}, 15);
    else if (Has(Look, "lava"))
        PaintGround(P, TColour{210, 80, 20}, 30);
    else if (Has(Look, "wall") || Has(Look, "roof"))
        PaintBricks(P, TColour{150, 120, 100});
    else if (Has(Look, "door"))
    {
        // A darker frame, then a lighter panel inset by 2 pixels on the sides and top, then the
        // knob.
        C.fillRect(6, 0, 20, 32, TColour{120, 80, 40});
        C.fillRect(8, 2, 16, 30, TColour{150, 100, 50});
        C.fillCircle(21, 17, 1.5, TColour{230, 200, 80});
    }
    else if (Has(Look, "ladder"))
    {
        C.fillRect(9, 0, 2, 32, TColour{140, 100, 60});
        C.fillRect(21, 0, 2, 32, TColour{140, 100, 60});
        // Rungs at y 3, 9, 15, 21 and 27, five in all.
        for (int y = 3; y < 32; y += 6)
            C.fillRect(9, y, 14, 2, TColour{160, 120, 70});
    }
    else if (Has(Look, "stairs"))
    {
        // Four 8-row bands, from grey 90 at the top to 150 at the bottom.
        for (int i = 0; i < 4; ++i)
            C.fillRect(0, i * 8, 32, 8, TColour{90 + i * 20, 90 + i * 20, 90 + i * 20});
    }
    else if (Has(Look, "table") || Has(Look, "bench"))
    {
        // The top spans the canvas width, so a type two fields wide gets one table across both
        // tiles.
        C.fillRect(2, 10, C.Width - 4, 6, TColour{150, 100, 50});
        C.fillRect(4, 16, 3, 12, TColour{120, 80, 40});
        C.fillRect(C.Width - 7, 16, 3, 12, TColour{120, 80, 40});
    }
    else if (Has(Look, "crate"))
    {
        C.fillRect(4, 6, 24, 22, TColour{170, 130, 70});
        C.fillRect(4, 16, 24, 2, TColour{120, 90, 50});
    }
    else if (Has(Look, "chair"))
    {
        C.fillRect(9, 16, 14, 4, TColour{150, 100, 50});
        // The back is at x 9 for PatternX 1 and 3 and at x 20 for 2 and 4.
        int Back = U.PatternX - 1;
        C.fillRect(Back % 2 == 0 ? 9 : 20, 4, 3, 12, TColour{130, 85, 40});
        C.fillRect(9, 20, 2, 9, TColour{120, 80, 40});
        C.fillRect(21, 20, 2, 9, TColour{120, 80, 40});
    }
    else if (Has(Look, "coin"))
    {
        TColour Metal = Has(Look, "gold") ? TColour{230, 190, 40} : TColour{200, 200, 210};
        // Counts the pattern position row by row over four columns; PatternX 3 with PatternY 2
        // gives 2 + 4 + 1 = 7 coins.
        int Count = (U.PatternX - 1) + 4 * (U.PatternY - 1) + 1;
        for (int i = 0; i < Count; ++i)
            C.fillCircle(10 + (i * 7) % 14, 22 - (i / 2) * 2, 4, Shade(Metal, (i % 2) * -25));
    }
    else if (Has(Look, "apple"))
    {
        // Only the exact look "apple" scales with the pattern, and at most 5 are drawn; PatternX 2
        // with PatternY 2 gives 6, capped to 5.
        int Count = Look == "apple" ? (U.PatternX - 1) + 4 * (U.PatternY - 1) + 1 : 1;
        for (int i = 0; i < std::min(Count, 5); ++i)
        {
            C.fillCircle(12 + (i % 3) * 5, 20 - (i / 3) * 6, 5, TColour{200, 30, 30});
            C.set(12 + (i % 3) * 5, 14 - (i / 3) * 6, TColour{80, 50, 20});
        }
    }
    else if (Has(Look, "bottle") || Has(Look, "splash"))
    {
        // Pattern (1, 1) gives {80, 120, 170}; larger patterns can push green past 255, and set
        // clamps it.
        TColour Liquid{40 + U.PatternX * 40, 60 + U.PatternY * 60, 200 - U.PatternX * 30};
        if (Has(Look, "bottle"))
        {
            C.fillRect(13, 6, 6, 6, TColour{180, 200, 200});
            C.fillRect(10, 12, 12, 16, TColour{180, 200, 200});
            C.fillRect(11, 17, 10, 10, Liquid);
        }
        else
        {
            C.fillCircle(16, 20, 8, Liquid);
            C.fillCircle(9, 24, 3, Liquid);
        }
    }
    else if (Has(Look, "picture") || Has(Look, "tapestry") || Has(Look, "sign"))
    {
        C.fillRect(5, 5, 22, 18, TColour{120, 80, 40});
        // The inner colour follows PatternX; PatternX 1 gives {110, 90, 130}.
        C.fillRect(7, 7, 18, 14, TColour{60 + U.PatternX * 50, 90, 160 - U.PatternX * 30});
    }
    else if (Has(Look, "torch") || Has(Look, "lamp"))
    {
        // On a 32-row canvas Top is 6, so the stick covers rows 12..29; the flame bobs by one row
        // with the phase and its radius cycles 3, 3.5, 4.
        int Top = C.Height - 26;
        C.fillRect(C.Width / 2 - 1, Top + 6, 3, C.Height - Top - 8, TColour{110, 70, 30});
        C.fillCircle(C.Width / 2.0, Top + 4 - (U.Phase % 2), 3 + (U.Phase % 3) * 0.5, TColour{255, 200, 60});
    }
    else if (Has(Look, "tree"))
    {
        C.fillRect(C.Width / 2 - 4, C.Height - 24, 8, 24, TColour{110, 70, 30});
        // The crown radius follows the canvas width: about 12.3 at 32 wide and 24.6 at 64.
        C.fillCircle(C.Width / 2.0, C.Height / 2.0 - 4, C.Width / 2.6, TColour{40, 120, 40});
    }
    else if (Has(Look, "sword"))
    {
        // Eighteen 2 x 2 steps climbing from (8, 24) to (25, 7) form the blade.
        for (int i = 0; i < 18; ++i)
            C.fillRect(8 + i, 24 - i, 2, 2, TColour{200, 200, 215});
        C.fillRect(6, 22, 7, 2, TColour{150, 110, 40});
    }
    else if (Has(Look, "shield"))
    {
        C.fillCircle(16, 16, 11, TColour{120, 80, 40});
        C.fillCircle(16, 16, 4, TColour{200, 200, 210});
    }
    else if (Has(Look, "helmet"))
    {
        C.fillCircle(16, 18, 10, TColour{170, 170, 180});
        // MAGENTA is the key that WriteSpriteFile gives the canvas, so this erases the lower half
        // of the circle and leaves a dome with a brim.
        C.fillRect(6, 18, 20, 10, MAGENTA);
        C.fillRect(6, 18, 20, 3, TColour{140, 140, 150});
    }
    else if (Has(Look, "ring"))
    {
        C.fillCircle(16, 18, 6, TColour{230, 190, 40});
        // Painting the key colour cuts a transparent hole in the band.
        C.fillCircle(16, 18, 3.5, MAGENTA);
        C.fillCircle(16, 11, 2, TColour{80, 200, 255});
    }
    else if (Has(Look, "letter") || Has(Look, "book"))
    {
        bool Book = Has(Look, "book");
        C.fillRect(8, 8, 16, 18, Book ? TColour{130, 40, 40} : TColour{235, 230, 210});
        // Five lines, at y 11, 14, 17, 20 and 23.
        for (int y = 11; y < 24; y += 3)
            C.fillRect(10, y, 12, 1, Book ? TColour{200, 170, 60} : TColour{90, 90, 90});
    }
    else if (Has(Look, "backpack"))
    {
        C.fillRect(8, 8, 16, 20, TColour{140, 100, 50});
        C.fillRect(10, 5, 12, 4, TColour{110, 80, 40});
    }
    else if (Has(Look, "rope"))
    {
        // Twenty beads at steps of 0.6 radians cover 12 radians, nearly two turns around a circle
        // of radius 6.
        for (int i = 0; i < 20; ++i)
            C.fillCircle(16 + 6 * std::cos(i * 0.6), 16 + 6 * std::sin(i * 0.6), 1.3, TColour{190, 160, 100});
    }
    else if (Has(Look, "energy"))
        PaintGround(P, TColour{120, 180, 255}, 60);
    else if (Has(Look, "dust"))
    {
        // The specks depend only on i, so every dust sprite has the same 30 positions; two specks
        // may land on the same pixel.
        for (int i = 0; i < 30; ++i)
            C.set(static_cast<int>(Noise(i, 1, 5) % 32), static_cast<int>(Noise(i, 2, 5) % 32),
                  TColour{150, 140, 120});
    }
    else if (Has(Look, "pedestal") || Has(Look, "statue") || Has(Look, "stone"))
    {
        C.fillRect(8, 16, 16, 14, TColour{150, 150, 145});
        // Statues and stones get a round top on the base; "stone floor" never reaches this branch.
        if (!Has(Look, "pedestal"))
            C.fillCircle(16, 10, 6, TColour{170, 170, 165});
    }
    else if (Has(Look, "plant"))
    {
        C.fillRect(10, 20, 12, 10, TColour{170, 90, 50});
        C.fillCircle(16, 14, 7, TColour{50, 150, 60});
    }
    else
    {
        // The fallback colour comes from the sprite number, each channel in 40..239, so unmatched
        // looks get distinct but repeatable blobs.
        C.fillCircle(16, 16, 9,
                     TColour{static_cast<int>(Noise(U.Number, 1, 1) % 200) + 40,
                             static_cast<int>(Noise(U.Number, 2, 1) % 200) + 40,
                             static_cast<int>(Noise(U.Number, 3, 1) % 200) + 40});
    }
}

// Items are numbered from 100 and the other kinds from 1, so item 100 maps to Items[0] and outfit
// 1 maps to Outfits[0].
const TTypeSpec* TypeOf(const TDatContent& Content, const TSpriteUse& Use)
{
    size_t Index = 0;
    const std::vector<TTypeSpec>* List = nullptr;
    switch (Use.Kind)
    {
    case TSpriteKind::ITEM:
        List = &Content.Items;
        Index = static_cast<size_t>(Use.Number - 100);
        break;
    case TSpriteKind::OUTFIT:
        List = &Content.Outfits;
        Index = static_cast<size_t>(Use.Number - 1);
        break;
    case TSpriteKind::EFFECT:
        List = &Content.Effects;
        Index = static_cast<size_t>(Use.Number - 1);
        break;
    case TSpriteKind::MISSILE:
        List = &Content.Missiles;
        Index = static_cast<size_t>(Use.Number - 1);
        break;
    }
    // Gives null when the kind has no list or the index is past the list's end; the caller then
    // falls back to one field and the use's own look.
    return List != nullptr && Index < List->size() ? &(*List)[Index] : nullptr;
}

void AppendRecord(TByteWriter& Out, TColour Key, const std::vector<uint8_t>& Runs)
{
    // Each record holds the key colour, the length of the run data, and then the runs themselves.
    Out.byte(static_cast<uint32_t>(Key.R));
    Out.byte(static_cast<uint32_t>(Key.G));
    Out.byte(static_cast<uint32_t>(Key.B));
    Out.word(static_cast<uint32_t>(Runs.size()));
    Out.Bytes.insert(Out.Bytes.end(), Runs.begin(), Runs.end());
}
} // namespace

// Writes the signature, the count, a table of one 32-bit offset per sprite, and then one record
// per sprite; the table is reserved with zeros first and each slot is filled once its record's
// position is known.
bool WriteSpriteFile(const TDatContent& Content, bool FullSize, const std::string& Path)
{
    size_t Count = Content.Sprites.size();
    // Full size only ever pads up to FULL_SPRITE_COUNT and never drops sprites that are beyond it.
    if (FullSize)
        Count = std::max(Count, static_cast<size_t>(FULL_SPRITE_COUNT));
    TByteWriter Out;
    Out.quad(FullSize ? SPRITE_FILE_SIGNATURE_FULL : SPRITE_FILE_SIGNATURE_SMALL);
    Out.quad(static_cast<uint32_t>(Count));
    // The position of the first table slot, used below to fill in slot i at Table + 4 * i.
    size_t Table = Out.size();
    for (size_t i = 0; i < Count; ++i)
        Out.quad(0);
    for (size_t i = 0; i < Count; ++i)
    {
        std::vector<uint8_t> Runs;
        TColour Key = MAGENTA;
        if (i < Content.Sprites.size())
        {
            const TSpriteUse& Use = Content.Sprites[i];
            const TTypeSpec* Type = TypeOf(Content, Use);
            // An unknown type is painted as a single field.
            int Width = Type != nullptr ? Type->Width : 1;
            int Height = Type != nullptr ? Type->Height : 1;
            TImage Canvas(32 * Width, 32 * Height, Key);
            TPaint Paint{Use, Type != nullptr ? Type->Look : Use.Look, Width, Height, Canvas};
            // The whole type is painted for every part and each part then cuts out its own tile;
            // for a 2 x 2 type, part (1, 1) reads at (32, 32) and part (2, 1) at (0, 32).
            PaintSprite(Paint);
            // Part (1, 1) is the bottom-right field of the type.
            Runs = EncodeTile(Canvas, 32 * (Width - Use.X), 32 * (Height - Use.Y));
        }
        else
        {
            // The benchmark set's extra sprites: small round things in varied colours.
            TImage Canvas(32, 32, Key);
            // The low byte gives red, the next byte green, blue is held to 0..127, and the top
            // byte % 6 gives a radius of 3..8.
            uint32_t N = Noise(static_cast<uint32_t>(i), 17, 4);
            TColour Colour{static_cast<int>(N & 0xFF), static_cast<int>((N >> 8) & 0xFF),
                           static_cast<int>((N >> 16) & 0x7F)};
            double Radius = 3 + static_cast<double>((N >> 24) % 6);
            Canvas.fillCircle(16, 20, Radius, Colour);
            // A smaller, lighter circle up and to the left acts as a highlight.
            Canvas.fillCircle(14, 18, Radius / 3, Shade(Colour, 40));
            Runs = EncodeTile(Canvas, 0, 0);
        }
        // The record starts here, so this is the offset stored in table slot i, written low byte
        // first.
        uint32_t Offset = static_cast<uint32_t>(Out.size());
        AppendRecord(Out, Key, Runs);
        for (int b = 0; b < 4; ++b)
            Out.Bytes[Table + 4 * i + static_cast<size_t>(b)] = static_cast<uint8_t>(Offset >> (8 * b));
    }
    // On a failed save the function returns false without printing; the summary line is printed
    // only on success.
    if (!Out.save(Path))
        return false;
    std::printf("makedata: %s: %zu sprites\n", Path.c_str(), Count);
    return true;
}
