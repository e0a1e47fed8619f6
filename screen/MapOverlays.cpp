// What the game view draws over the copied view, sharp and unscaled: creature
// names and health bars, speech icons and marks, the speech bubbles with
// their placement, the status line and the animated damage and heal texts.
#include "screen/MapWindow.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "state/Bubbles.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Map.h"
#include "world/Walking.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// Zero stands for no icon: each skin lookup below returns it for a value it has no entry for, and
// the drawing code tests for it before drawing anything.
constexpr int NO_SKIN = 0;
// Vertical step in pixels between stacked mark rows: the guild and riskiness icons move down by it
// once for each row already used above them.
constexpr int ICON_ROW = 13;
// The relaxation of the bubbles moves each box one pixel per round; a window
// is never wider or higher than this many rounds can cross twice.
constexpr int MAX_TALKBOX_ROUNDS = 4096;

// When High is below Low, Low wins: ClampedTo(50, 1, 20) gives 20, ClampedTo(-3, 1, 20) gives 1,
// and ClampedTo(5, 1, 0) gives 1.
int ClampedTo(int Value, int Low, int High)
{
    // A window narrower than an icon keeps the icon at the low end.
    return std::max(Low, std::min(Value, High));
}

// Values the server sends: one outside the tables shows no icon.
int GetSpeechSkin(int SpeechFlag)
{
    // Case 4 alternates two skins on TickCounter: counts 0 to 16 of every 32 show the first and 17
    // to 31 the second, so the icon blinks.
    switch (SpeechFlag)
    {
    case 1:
        return 313;
    case 2:
        return 314;
    case 3:
        return 315;
    case 4:
        return TickCounter % 32 <= 16 ? 314 : 315;
    case 5:
        return 316;
    default:
        return NO_SKIN;
    }
}

// Flags 1 to 11 index the table at Flag - 1. Flag 0 falls back to a skin chosen by CreatureType 3
// or 4, and any other combination gives NO_SKIN.
int GetPartySkin(const TCreature* Creature)
{
    static const int PARTY_SKINS[11] = {296, 297, 298, 299, 300, 301, 302, 303, 302, 303, 304};
    if (In(Creature->PARTYFlag, 1, 11))
        return PARTY_SKINS[Creature->PARTYFlag - 1];
    if (Creature->PARTYFlag == 0 && Creature->CreatureType == 3)
        return 311;
    if (Creature->PARTYFlag == 0 && Creature->CreatureType == 4)
        return 312;
    return NO_SKIN;
}

// Flags 1 to 6 map onto consecutive skins, so flag 3 gives 289 + 3 = 292.
int GetSkullSkin(int PKFlag)
{
    return In(PKFlag, 1, 6) ? 289 + PKFlag : NO_SKIN;
}

// Flags 1 to 5 map onto consecutive skins, so flag 2 gives 304 + 2 = 306.
int GetGuildSkin(int GUILDFlag)
{
    return In(GUILDFlag, 1, 5) ? 304 + GUILDFlag : NO_SKIN;
}

// True when the field is outside the kept map or a floor above it up to
// FloorLimit has a ground there (the player cannot see it).
bool IsCoveredField(int FieldX, int FieldY, int FromFloor, int FloorLimit)
{
    // Fields off the kept map count as covered, so callers hide them instead of reading outside
    // the arrays.
    if (!In(FieldX, 0, MAPSIZE_X - 1) || !In(FieldY, 0, MAPSIZE_Y - 1))
        return true;
    // The scan starts at FromFloor, raised to 0 if negative, and stops at FloorLimit or the top
    // floor, whichever comes first.
    for (int Floor = std::max(FromFloor, 0); Floor <= FloorLimit && Floor < MAPSIZE_Z; ++Floor)
    {
        TObject First;
        // Only the object in stack position 0 is tested; an empty position or a creature there
        // never covers the field.
        GetObject(FieldX, FieldY, Floor, 0, First);
        if (First.Type != 0 && First.Type != CREATURE && GetTypeFlag(First.Type, BANK))
            return true;
    }
    return false;
}

// The modes of bubbles at the window's centre rather than at a field.
bool IsScreenTalkboxMode(TalkMode Mode)
{
    // drawTalkboxes draws a bubble without a field only in one of these modes, and layoutTalkboxes
    // gives each of them its own height on the screen.
    switch (Mode)
    {
    case TALK_PRIVATE_MESSAGE:
    case TALK_GAMEMASTER_BROADCAST:
    case TALK_GAMEMASTER_MESSAGE:
    case TALK_ADMIN_MESSAGE:
    case TALK_EVENT_MESSAGE:
    case TALK_INFO_MESSAGE:
        return true;
    default:
        return false;
    }
}

// The screen position a bubble aims at, the ranges it may move in and its pin flags.
struct TTalkboxPlacement
{
    // W and H are the box size in pixels; HW and HH are their halves, truncated.
    int W = 0, H = 0, HW = 0, HH = 0;
    // The anchor the box centre aims at, in window pixels.
    int AX = 0, AY = 0;
    // The range the centre may take during relaxation: a field bubble moves at most half a width
    // sideways and only downward.
    int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    // Bit 1 keeps x and bit 2 keeps y from following the player's walking offset when the box is
    // drawn.
    int Flags = 0;
    // The current centre, which the relaxation moves one pixel per round.
    int CX = 0, CY = 0;
};

// Returns the overlap of two spans on one axis from their half sizes and centre distance. If one
// span lies inside the other, it returns the inner span's size + 20. Halves 30 and 20 at distance
// 40 give 30 + 20 - 40 + 10 = 20. The +10 matches the 10-pixel margin used in the proximity test
// of layoutTalkboxes.
int OverlapLength(int HalfI, int HalfJ, int SizeI, int SizeJ, int Distance)
{
    if (HalfJ >= HalfI + Distance)
        return SizeI + 20;
    if (HalfI >= HalfJ + Distance)
        return SizeJ + 20;
    return HalfI + HalfJ - Distance + 10;
}
} // namespace

// Each layer is drawn over the previous one: creature labels, then bubbles, then the status line,
// then text effects. CreatureOverlays holds view positions gathered after paint cleared it.
void CMapWindow::drawOverlays(int Surface, int X, int Y)
{
    if (CreatureInfo != 0 || CreatureIcons || CreatureMarks)
        for (const TCreatureOverlay& Entry : CreatureOverlays)
            if (const TCreature* Creature = GetCreature(Entry.CreatureID))
            {
                int sx, sy;
                viewToWindow(Entry.X, Entry.Y, sx, sy);
                drawCreatureLabels(Surface, X, Y, Creature, sx, sy);
            }
    drawTalkboxes(Surface, X, Y);
    if (StatusMessageTimer != 0)
    {
        // The status line is cut to what fits in the window width, centred, with its top one font
        // height above the window's bottom.
        const int Length = GetTextFitLength(FONT_BIG, StatusMessage, Width, false);
        PrintMapText(StatusMessage, Surface, X + Width / 2, Y + Height - GetFontHeight(FONT_BIG), 255, 255, 255,
                     Length);
        // Reports the same fitted Length that was printed.
        TellStatusMessageDrawn(Length);
    }
    if (TextualEffects)
        drawTextEffects(Surface, X, Y);
}

void CMapWindow::drawCreatureLabels(int Surface, int X, int Y, const TCreature* Creature, int sx, int sy)
{
    CSurface* Target = GetSurface();
    // Mode 1 draws the health bar only; mode 2 adds the name above it.
    if (CreatureInfo == 1 || CreatureInfo == 2)
    {
        int FieldX = Creature->X, FieldY = Creature->Y, FieldZ = Creature->Z;
        AbsoluteToRelative(FieldX, FieldY, FieldZ);
        // A creature on a floor outside the map, or under a ground up to FloorLimit, gets a grey
        // bar and name instead of its health colour.
        const bool Hidden = !In(FieldZ, 0, MAPSIZE_Z - 1) || IsCoveredField(FieldX, FieldY, FieldZ + 1, FloorLimit);
        const TRGBColor Base = Hidden ? TRGBColor(192, 192, 192) : GetHealthColor(Creature);
        // Creatures off the kept map read the brightness of the nearest edge field.
        int Brightness = getFieldBrightness(ClampedTo(FieldX, 0, MAPSIZE_X - 1), ClampedTo(FieldY, 0, MAPSIZE_Y - 1));
        if (Creature->CreatureID == PlayerID)
            Brightness = std::max(Brightness, ClampedTo(Creature->LightLevel, 2, 5) * 51);
        const int f = Brightness / 5;
        // The colour is scaled by f/51: brightness 255 gives f = 51 and full colour, while 102
        // gives f = 20, turning red 255 into 255 * 20 / 51 = 100.
        const int R = Base.Red * f / 51, G = Base.Green * f / 51, B = Base.Blue * f / 51;
        const int FontHeight = GetFontHeight(FONT_BIG);
        const int bx = ClampedTo(sx - 14, 1, Width - 28);
        // With names shown, the bar stays at least FontHeight + 1 below the top, so the name above
        // it still fits.
        const int by = CreatureInfo == 2 ? ClampedTo(sy - 4, FontHeight + 1, Height - FontHeight - 5)
                                         : ClampedTo(sy - 4, 1, Height - 5);
        // CreatureType 2 gets no health bar.
        if (Creature->CreatureType != 2)
        {
            Target->fillRect(Surface, X + bx, Y + by, 27, 4, 0, 0, 0, 255);
            // Inside the 27 by 4 black frame, health 0..100 becomes a 0..25 pixel fill, so health
            // 50 draws 12 pixels.
            Target->fillRect(Surface, X + bx + 1, Y + by + 1, ClampedTo(Creature->Health, 0, 100) / 4, 2, R, G, B, 255);
        }
        if (CreatureInfo == 2)
        {
            const int NameWidth = GetTextWidth(Creature->Name, FONT_BIG, WHOLE_TEXT, false);
            // The name is centred on the bar's middle (bx + 14) and then kept 1 pixel inside the
            // window.
            const int NameX = ClampedTo(bx - NameWidth / 2 + 14, 1, Width - NameWidth - 1);
            PrintText(Creature->Name, Surface, X + NameX, Y + by - FontHeight, FONT_BIG, R, G, B, LEFT_ALIGN);
        }
    }

    // Icons stand right of the square's centre, kept 1 pixel inside the window.
    auto IconX = [&](int Skin) { return ClampedTo(sx - SkinWidth(Skin) + 20, 1, Width - SkinWidth(Skin) - 1); };
    // Keeps an icon of the skin's height at least 1 pixel inside the top and bottom edges.
    auto IconY = [&](int Skin, int Top) { return ClampedTo(Top, 1, Height - SkinHeight(Skin) - 1); };
    auto Draw = [&](int Skin, int x, int y) {
        DrawSkin(Skin, Surface, X + x, Y + y, SkinWidth(Skin), SkinHeight(Skin), 0, 0);
    };

    if (CreatureIcons)
    {
        const int Speech = GetSpeechSkin(Creature->SpeechFlag);
        if (Speech != NO_SKIN)
            Draw(Speech, IconX(Speech), IconY(Speech, sy + 1));
    }

    if (CreatureMarks)
    {
        // Party and skull share the first row; guild and riskiness go on the rows below it.
        const int P = GetPartySkin(Creature), S = GetSkullSkin(Creature->PKFlag);
        const int Guild = GetGuildSkin(Creature->GUILDFlag);
        const int Risk = Creature->getRiskinessFlag() == 1 ? 310 : NO_SKIN;
        int Row = sy + 1;
        // With both present, party sits half a width + 1 left of the usual icon position and skull
        // the same distance right of it.
        if (P != NO_SKIN && S != NO_SKIN)
        {
            const int x = IconX(P), Half = SkinWidth(P) / 2 + 1;
            Row = IconY(P, Row);
            Draw(P, x - Half, Row);
            Row = IconY(S, Row);
            Draw(S, x + Half, Row);
        }
        else if (P != NO_SKIN || S != NO_SKIN)
        {
            const int One = P != NO_SKIN ? P : S;
            Row = IconY(One, Row);
            Draw(One, IconX(One), Row);
        }
        // The guild row starts one ICON_ROW lower when a party or skull row exists, and the
        // riskiness row one step lower still.
        int Below = P != NO_SKIN || S != NO_SKIN ? ICON_ROW : 0;
        if (Guild != NO_SKIN)
        {
            Row = IconY(Guild, Row);
            Draw(Guild, IconX(Guild), Row + Below);
            Below += ICON_ROW;
        }
        if (Risk != NO_SKIN)
        {
            Row = IconY(Risk, Row);
            Draw(Risk, IconX(Risk), Row + Below);
        }
    }
}

// The entries come from drawFieldEffects during the field pass and hold view pixels.
void CMapWindow::drawTextEffects(int Surface, int X, int Y)
{
    const int PlayerFloor = GetPlayerFloorIndex();
    for (const TTextEffectEntry& Entry : TextEffectEntries)
    {
        // Texts on the player's floor always show; texts on other floors show only when nothing
        // covers their field from above.
        if (Entry.Floor != PlayerFloor && IsCoveredField(Entry.FieldX, Entry.FieldY, Entry.Floor + 1, FloorLimit))
            continue;
        const char* Text = GetTextEffectText(Entry.EffectNumber);
        const TRGBColor Colour(GetTextEffectColor(Entry.EffectNumber));
        int x, y;
        viewToWindow(Entry.X, Entry.Y, x, y);
        const int TextWidth = GetTextWidth(Text, FONT_BIG, WHOLE_TEXT, false);
        // Keeps the centred text wholly inside the window width.
        x = ClampedTo(x, TextWidth / 2, Width - TextWidth / 2);
        y = ClampedTo(y, 0, Height - GetFontHeight(FONT_BIG));
        PrintText(Text, Surface, X + x, Y + y, FONT_BIG, Colour.Red, Colour.Green, Colour.Blue, CENTER_ALIGN);
    }
}

void CMapWindow::drawTalkboxes(int Surface, int X, int Y)
{
    // The layout runs only when flagged, so the other frames reuse the stored rectangles.
    if (TalkboxRedrawFlag)
    {
        TalkboxRedrawFlag = false;
        layoutTalkboxes();
    }
    const TCreature* Player = GetPlayerCreature();
    // Bubbles that are not pinned follow the player's walking offset. When stretched, the offset
    // is scaled to the window: with Width twice VIEW_WIDTH, an offset of 16 becomes 32.
    int WalkX = GetCreatureOffsetX(Player), WalkY = GetCreatureOffsetY(Player);
    if (NoStretching != 1)
    {
        WalkX = WalkX * Width / VIEW_WIDTH;
        WalkY = WalkY * Height / VIEW_HEIGHT;
    }
    const int LineHeight = GetLineHeight(FONT_BIG);
    for (int n = 1; n <= GetNumberOfTalkboxes(); ++n)
    {
        int MapX, MapY, MapZ;
        GetTalkboxPosition(n, &MapX, &MapY, &MapZ);
        // MapX 0 means the bubble has no field, which layoutTalkboxes handles the same way.
        if (MapX == 0 && !IsScreenTalkboxMode(GetTalkboxMode(n)))
            continue;
        int x, Top, Alignment, Flags;
        GetTalkboxRectangle(n, &x, &Top, &Alignment, &Flags);
        if ((Flags & 1) == 0)
            x -= WalkX;
        if ((Flags & 2) == 0)
            Top -= WalkY;
        const TRGBColor Colour = GetTalkboxColor(n);
        // NPC text is printed with markup, matching the flag used to measure its width in
        // layoutTalkboxes.
        const bool Markup = GetTalkboxMode(n) == TALK_FROM_NPC;
        for (int k = 0; k < GetTalkboxNumberOfLines(n); ++k)
            PrintTextCore(FONT_BIG, Alignment, Surface, X + x, Y + Top + k * LineHeight, Colour.Red, Colour.Green,
                          Colour.Blue, Markup, GetTalkboxLine(k, n), WHOLE_TEXT, X, Y, Width, Height);
        TellTalkboxDrawn(n);
    }
}

void CMapWindow::layoutTalkboxes()
{
    // At most TALKBOXES boxes are placed; Laid counts those kept, and Numbers maps each slot back
    // to its talkbox number.
    const int Count = std::min(GetNumberOfTalkboxes(), TALKBOXES);
    TTalkboxPlacement Boxes[TALKBOXES];
    // R reserves a band at the bottom for the status line: the font height + 10 while one is
    // shown.
    const int R = StatusMessageTimer != 0 ? GetFontHeight(FONT_BIG) + 10 : 0;
    const int LineHeight = GetLineHeight(FONT_BIG);
    int Laid = 0;
    int Numbers[TALKBOXES];
    for (int n = 1; n <= Count; ++n)
    {
        TTalkboxPlacement& B = Boxes[Laid];
        const TalkMode Mode = GetTalkboxMode(n);
        const bool Markup = Mode == TALK_FROM_NPC;
        const int Lines = GetTalkboxNumberOfLines(n);
        for (int k = 0; k < Lines; ++k)
            B.W = std::max(B.W, GetTextWidth(GetTalkboxLine(k, n), FONT_BIG, WHOLE_TEXT, Markup));
        B.H = Lines * LineHeight;
        B.HW = B.W / 2;
        B.HH = B.H / 2;
        int x, y, z;
        GetTalkboxPosition(n, &x, &y, &z);
        if (x != 0)
        {
            AbsoluteToRelative(x, y, z);
            int Top;
            if (NoStretching == 1)
            {
                B.AX = x * FIELD_SIZE - CropX - 16;
                Top = y * FIELD_SIZE - CropY - FIELD_SIZE;
            }
            else
            {
                // In the stretched view, the field (x - 1) is scaled to the window and half a
                // scaled field is added to reach its middle. With Width 480 and MAP_WIDTH 15,
                // field 8 gives 7 * 480 / 15 + 16 = 240.
                B.AX = (x - 1) * Width / MAP_WIDTH + (Width / MAP_WIDTH) / 2;
                Top = (y - 1) * Height / MAP_HEIGHT;
            }
            // The centre sits half a box height above Top, so the box's bottom lies on Top.
            B.AY = Top - B.H / 2;
            // A field bubble may only move down from its anchor, never up.
            B.MinY = std::max(B.HH + 1, B.AY);
            B.Flags = 0;
        }
        else
        {
            // Screen bubbles are centred horizontally: private messages at a quarter of the
            // height, broadcasts just below the middle and info just above it.
            B.AX = Width / 2;
            switch (Mode)
            {
            case TALK_PRIVATE_MESSAGE:
                B.AY = Height / 4;
                break;
            case TALK_GAMEMASTER_BROADCAST:
            case TALK_GAMEMASTER_MESSAGE:
            case TALK_ADMIN_MESSAGE:
            case TALK_EVENT_MESSAGE:
                B.AY = Height / 2 + B.HH + 5;
                break;
            case TALK_INFO_MESSAGE:
                B.AY = Height / 2 - B.HH - 5;
                break;
            default:
                // A mode no screen bubble has: the box is neither laid out nor drawn.
                continue;
            }
            // Screen bubbles may move up or down by a whole box height.
            B.MinY = std::max(B.HH + 1, B.AY - B.H);
            // Both bits set: screen bubbles never follow the walking offset.
            B.Flags = 3;
        }
        B.MinX = std::max(B.HW + 1, B.AX - B.HW);
        B.MaxX = std::min(Width - B.HW, B.AX + B.HW);
        B.MaxY = std::min(Height - B.HH - R, B.AY + B.H);
        // The window clamp is applied last, so it wins over the movement range.
        B.CX = ClampedTo(ClampedTo(B.AX, B.MinX, B.MaxX), B.HW + 1, Width - B.HW);
        B.CY = ClampedTo(ClampedTo(B.AY, B.MinY, B.MaxY), B.HH + 1, Height - B.HH - R);
        Numbers[Laid++] = n;
    }

    // Boxes push each other apart a pixel per round while the overlap falls.
    int64_t PreviousCost = INT_MAX;
    // Each round sums the pairwise overlap areas and moves every box one pixel, and it stops once
    // the sum no longer falls. With no overlaps, the second round sees cost 0 again and stops.
    for (int Round = 0; Round < MAX_TALKBOX_ROUNDS; ++Round)
    {
        int64_t Cost = 0;
        int ForceX[TALKBOXES] = {}, ForceY[TALKBOXES] = {};
        for (int i = 0; i < Laid; ++i)
            for (int j = 0; j < Laid; ++j)
            {
                if (i == j)
                    continue;
                const TTalkboxPlacement &A = Boxes[i], &B = Boxes[j];
                const int dx = B.CX - A.CX, dy = B.CY - A.CY;
                // Boxes more than their half sizes + 10 apart on either axis do not push each
                // other.
                if (std::abs(dx) >= A.HW + B.HW + 10 || std::abs(dy) >= A.HH + B.HH + 10)
                    continue;
                const int ox = OverlapLength(A.HW, B.HW, A.W, B.W, std::abs(dx));
                const int oy = OverlapLength(A.HH, B.HH, A.H, B.H, std::abs(dy));
                Cost += static_cast<int64_t>(ox) * oy;
                // Each box is pushed away from the other by the overlap length, against the sign
                // of the distance.
                ForceX[i] += dx > 0 ? -ox : dx < 0 ? ox : 0;
                ForceY[i] += dy > 0 ? -oy : dy < 0 ? oy : 0;
                // For identical centres, i - j breaks the tie: the lower index moves left and the
                // higher one moves right.
                if (dx == 0 && dy == 0)
                    ForceX[i] += i - j;
            }
        for (int i = 0; i < Laid; ++i)
        {
            TTalkboxPlacement& B = Boxes[i];
            if (ForceX[i] < 0 && B.CX > B.MinX)
                --B.CX;
            else if (ForceX[i] > 0 && B.CX < B.MaxX)
                ++B.CX;
            if (ForceY[i] < 0 && B.CY > B.MinY)
                --B.CY;
            else if (ForceY[i] > 0 && B.CY < B.MaxY)
                ++B.CY;
        }
        // The moves of the round that ends the loop have already been applied.
        if (Cost >= PreviousCost)
            break;
        PreviousCost = Cost;
    }

    for (int i = 0; i < Laid; ++i)
    {
        const TTalkboxPlacement& B = Boxes[i];
        int Flags = B.Flags;
        // A box touching a window edge is pinned on that axis, so the walking offset cannot push
        // it outside.
        if (B.CX == B.HW + 1 || B.CX == Width - B.HW)
            Flags |= 1;
        if (B.CY == B.HH + 1 || B.CY == Height - B.HH - R)
            Flags |= 2;
        // A box that has moved more than a quarter of its width off its anchor is aligned at the
        // side facing the anchor. With W 100, AX 200 and CX 170, the text is right-aligned at x =
        // 220.
        const int q = B.W / 4;
        int x = B.CX, Alignment = CENTER_ALIGN;
        if (B.CX < B.AX - q)
        {
            x = B.CX + B.HW;
            Alignment = RIGHT_ALIGN;
        }
        else if (B.CX > B.AX + q)
        {
            x = B.CX - B.HW;
            Alignment = LEFT_ALIGN;
        }
        // The stored top is the centre minus the half height.
        SetTalkboxRectangle(Numbers[i], x, B.CY - B.HH, Alignment, Flags);
    }
}
