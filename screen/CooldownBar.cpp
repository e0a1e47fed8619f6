/*
 * Draws the cooldown strip: spell-group cooldowns first, then a two-line separator, then the
 * cooldowns of single spells, each as an icon with a progress bar beneath it and a bevelled
 * border. draw records where each row starts in GroupIconsX and SpellIconsX, and mouseHover maps
 * the pointer through those positions to an icon for its tooltip, so hovering relies on the last
 * draw. Spell delays that have run out are skipped while drawing and then removed through
 * RemoveExpiredSpellDelays.
 */
#include "screen/CooldownBar.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Surface.h"
#include "state/Spells.h"
#include "world/Player.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int SKIN_BACKGROUND = 8;
constexpr int BACKGROUND_OFFSET = 32;
constexpr int LENSHELP_COOLDOWN_BAR = 22;
// Tooltips longer than 99 characters are cut by snprintf.
constexpr int TOOLTIP_SIZE = 100;

// A group's tooltip name, the skin shown once its cooldown is over, and the skin shown while it
// runs.
struct TGroupLook
{
    const char* Name;
    int Over;
    int Running;
};
constexpr TGroupLook GROUPS[] = {
    {"Attack", 323, 324}, {"Healing", 325, 326}, {"Support", 327, 328}, {"Special", 329, 330}};

const TGroupLook* GroupLook(int Group)
{
    // Groups 1 to 4 map to GROUPS[0] to GROUPS[3]; any other group gives nullptr, so draw skips it
    // and the tooltip says "Unknown".
    return Group >= 1 && Group <= 4 ? &GROUPS[Group - 1] : nullptr;
}

// The room an icon takes: bevel, icon and bevel.
int IconBox()
{
    const auto& Look = SkinProperties.CooldownBar;
    // Example: icon width 32 and border 2 give 36.
    return Look.IconWidth + 2 * Look.BorderWidth;
}
} // namespace

CCooldownBarWindow::CCooldownBarWindow()
{
    setDrawingListLength(1);
}

void CCooldownBarWindow::setSize(int _Width, int _Height)
{
    CGUIElement::setSize(_Width, _Height);
    update();
}

void CCooldownBarWindow::update()
{
    DrawingList[0] = {SKIN_BACKGROUND, 0, 0, Width, Height, BACKGROUND_OFFSET, 0};
}

// The bar shows the part of the cooldown still left, scaled to the full width. Example: width 30,
// Start 0, End 1000, Now 250: 750 * 30 / 1000 = 22. At or before Start it is full, and at or after
// End it is 0, so the division runs only when End is greater than Start.
int CCooldownBarWindow::BarLength(int64_t Now, int64_t Start, int64_t End)
{
    const int64_t Full = SkinProperties.CooldownBar.ProgressBarWidth;
    if (Now <= Start)
        return static_cast<int>(Full);
    if (Now >= End)
        return 0;
    return static_cast<int>(std::clamp<int64_t>((End - Now) * Full / (End - Start), 0, Full));
}

void CCooldownBarWindow::drawIcon(int Surface, int X, int Y, int Skin, int Progress)
{
    const auto& Look = SkinProperties.CooldownBar;
    ASSERT1(Progress >= 0 && Progress <= SkinProperties.CooldownBar.ProgressBarWidth, Progress);
    CSurface* S = GetSurface();
    const int B = Look.BorderWidth;
    DrawSkin(Skin, Surface, X + B, Y + B, Look.IconWidth, Look.IconHeight, 0, 0);
    // The bar sits directly under the icon: the first Progress pixels in the progress colour, the
    // rest in the remaining colour.
    const int BarY = Y + B + Look.IconHeight;
    S->fillRect(Surface, X + B, BarY, Progress, Look.ProgressBarHeight, Look.ProgressColor.Red,
                Look.ProgressColor.Green, Look.ProgressColor.Blue, 255);
    if (Progress < Look.ProgressBarWidth)
        S->fillRect(Surface, X + B + Progress, BarY, Look.ProgressBarWidth - Progress, Look.ProgressBarHeight,
                    Look.RemainingColor.Red, Look.RemainingColor.Green, Look.RemainingColor.Blue, 255);
    const int BoxW = IconBox();
    const int BoxH = Look.IconHeight + Look.ProgressBarHeight + 2 * B;
    const TRGBColor& L = Look.LightColor;
    const TRGBColor& D = Look.DarkColor;
    // Light top and left edges with dark bottom and right edges make the raised bevel.
    S->drawHorizontalLine(Surface, X, Y, BoxW, L.Red, L.Green, L.Blue);
    S->drawVerticalLine(Surface, X, Y + 1, BoxH - 1, L.Red, L.Green, L.Blue);
    S->drawHorizontalLine(Surface, X + 1, Y + BoxH - 1, BoxW - 1, D.Red, D.Green, D.Blue);
    S->drawVerticalLine(Surface, X + BoxW - 1, Y + 1, BoxH - 2, D.Red, D.Green, D.Blue);
}

void CCooldownBarWindow::draw(int Surface, int x, int y)
{
    // Drawn every frame: a failure here must not end the frame.
    try
    {
        const auto& Look = SkinProperties.CooldownBar;
        const int64_t Now = GetMillisecondsSinceStart();
        CGUIElement::draw(Surface, x, y);
        const int Top = Look.Margin;
        int p = Look.Margin;
        GroupIconsX = p;
        for (const TSpellGroupDelay& Entry : SpellGroupDelays)
        {
            // Stops once the next step would reach the bar's width.
            if (p + Look.IconStep >= Width)
                break;
            const TGroupLook* Group = GroupLook(Entry.m_SpellGroup);
            if (Group == nullptr)
                continue;
            // The entry stays in the list once it is over; only its skin changes.
            const bool Running = Entry.m_End >= Now;
            drawIcon(Surface, x + p, y + Top, Running ? Group->Running : Group->Over,
                     BarLength(Now, Entry.m_Start, Entry.m_End));
            p += Look.IconStep;
        }
        const int SeparatorHeight = Look.IconHeight + Look.ProgressBarHeight + 2 * Look.BorderWidth;
        GetSurface()->drawVerticalLine(Surface, x + p, y + Top, SeparatorHeight, Look.LightColor.Red,
                                       Look.LightColor.Green, Look.LightColor.Blue);
        GetSurface()->drawVerticalLine(Surface, x + p + 1, y + Top, SeparatorHeight, Look.DarkColor.Red,
                                       Look.DarkColor.Green, Look.DarkColor.Blue);
        // Spell icons start after the separator gap and another margin.
        p += Look.SeparatorGap + Look.Margin;
        SpellIconsX = p;
        bool Expired = false;
        for (const TSpellDelay& Entry : SpellDelays)
        {
            if (p + Look.IconStep >= Width)
                break;
            // Expired entries are removed after the loop, outside the iteration over SpellDelays.
            if (Entry.m_End < Now)
            {
                Expired = true;
                continue;
            }
            const int Skin = GetSpellIcon(static_cast<uint32_t>(Entry.m_Spell));
            // A spell without a valid skin is not drawn and takes no slot.
            if (Skin <= 0 || Skin > LASTSKIN)
                continue;
            drawIcon(Surface, x + p, y + Top, Skin, BarLength(Now, Entry.m_Start, Entry.m_End));
            p += Look.IconStep;
        }
        if (Expired)
            RemoveExpiredSpellDelays(static_cast<int>(Now));
    }
    catch (...)
    {
        // The bar shows nothing more this frame.
    }
}

void CCooldownBarWindow::mouseHover(int x, int y)
{
    const auto& Look = SkinProperties.CooldownBar;
    // Only the band of the icon boxes, from the margin to one pixel below the box, has tooltips.
    if (y < Look.Margin || y >= Look.Margin + Look.IconHeight + Look.ProgressBarHeight + 2 * Look.BorderWidth + 1)
        return;
    char Text[TOOLTIP_SIZE];
    if (x >= GroupIconsX && x < SpellIconsX)
    {
        const int n = (x - GroupIconsX) / Look.IconStep;
        // The gap between boxes gives no tooltip. Example: IconStep 40, box 36, GroupIconsX 4, x
        // 80: n = 76 / 40 = 1, and 76 - 40 = 36 falls in the gap.
        if ((x - GroupIconsX) - Look.IconStep * n >= IconBox() || n >= static_cast<int>(SpellGroupDelays.size()))
            return;
        const TSpellGroupDelay& Entry = *std::next(SpellGroupDelays.begin(), n);
        const TGroupLook* Group = GroupLook(Entry.m_SpellGroup);
        std::snprintf(Text, sizeof(Text), "%s", Group != nullptr ? Group->Name : "Unknown");
        SetTooltipText(Text);
    }
    else if (x >= SpellIconsX && x < Width)
    {
        const int n = (x - SpellIconsX) / Look.IconStep;
        if ((x - SpellIconsX) - Look.IconStep * n >= IconBox())
            return;
        // The n-th spell that got an icon in the last draw.
        const int64_t Now = GetMillisecondsSinceStart();
        int Shown = 0;
        for (const TSpellDelay& Entry : SpellDelays)
        {
            const int Skin = GetSpellIcon(static_cast<uint32_t>(Entry.m_Spell));
            // The same filter as draw, so the count matches the icons drawn.
            if (Entry.m_End < Now || Skin <= 0 || Skin > LASTSKIN)
                continue;
            if (Shown++ == n)
            {
                // Whole seconds of the full cooldown: 2500 ms shows as 2.
                const int64_t Seconds = (static_cast<int64_t>(Entry.m_End) - Entry.m_Start) / 1000;
                std::snprintf(Text, sizeof(Text), "%s (%d sec. cooldown)",
                              GetSpellName(static_cast<uint32_t>(Entry.m_Spell)), static_cast<int>(Seconds));
                SetTooltipText(Text);
                return;
            }
        }
    }
}

bool CCooldownBarWindow::lensHelpHitTest(int, int)
{
    // The whole bar shares one lens-help entry.
    SetLensHelpID(LENSHELP_COOLDOWN_BAR);
    LensHelpX = 0;
    LensHelpY = 0;
    LensHelpWidth = Width;
    LensHelpHeight = Height;
    return true;
}
