/*
 * Draws the inventory windows' status elements from the player's current values. Capacity and soul
 * points share DrawLabelled, which places the label and number by the capacity skin's offsets. The
 * state row rebuilds its icon list on every call through collectIcons, using PlayerStateFlags, the
 * player's creature record and the guild war check. Because of this, draw, hover, icon counts and
 * icon skins agree with each other. Tooltips are found by looking an icon's skin up in the same
 * tables that gave it.
 */
#include "sidewindows/StatusElements.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/LensHelp.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "world/Creatures.h"
#include "world/Player.h"
#include "sidewindows/LensHelpRegion.h"

#include <cstdint>

namespace
{
constexpr int LENSHELP_PURSE = 4;
constexpr int LENSHELP_PREMIUM = 5;
constexpr int LENSHELP_SOUL_LARGE = 6;
constexpr int LENSHELP_SOUL_SMALL = 7;
constexpr int LENSHELP_CAPACITY_LARGE = 8;
constexpr int LENSHELP_CAPACITY_SMALL = 9;
constexpr int LENSHELP_PLAYER_STATES = 10;

// The states with a bit of their own, in the order the row shows them.
struct TFlagState
{
    int Bits;     // every one of them set
    int Excluded; // none of them set
    TPlayerStateIcon Icon;
};

// An entry shows when all of its Bits are set and none of its Excluded bits. The fight logout icon
// is hidden while 0x2000 is set, so the two logout icons never appear together. The row shows this
// table's order, then the skull, then the guild war.
constexpr TFlagState FLAG_STATES[] = {
    {0x0002, 0, {267, "You are burning"}},
    {0x0001, 0, {268, "You are poisoned"}},
    {0x0004, 0, {269, "You are electrified"}},
    {0x0200, 0, {270, "You are freezing"}},
    {0x0400, 0, {271, "You are dazzled"}},
    {0x0800, 0, {272, "You are cursed"}},
    {0x0100, 0, {273, "You are drowning"}},
    {0x8000, 0, {274, "You are bleeding"}},
    {0x0008, 0, {275, "You are drunk"}},
    {0x0010, 0, {276, "You are protected by a magic shield"}},
    {0x0020, 0, {277, "You are paralysed"}},
    {0x0040, 0, {278, "You are hasted"}},
    {0x1000, 0, {279, "You are strengthened"}},
    {0x0080, 0x2000, {280, "You may not logout during a fight"}},
    {0x2000, 0, {281, "You may not logout or enter a protection zone"}},
    {0x4000, 0, {282, "You are within a protection zone"}},
};

// Skulls 1 (attackable) to 6 (revenge).
constexpr TPlayerStateIcon SKULL_STATES[] = {
    {283, "You may be attacked by other players"},
    {284, "You are a member of a party"},
    {285, "You have attacked an unmarked player"},
    {286, "You have killed too many unmarked players"},
    {287, "You have excessively killed unmarked players"},
    {288, "You may suffer revenge from your former victim"},
};

constexpr TPlayerStateIcon GUILD_WAR_STATE = {289, "You are involved in a guild war"};

void DrawLabelled(int Surface, int x, int y, const char* Label, int64_t Value)
{
    // Both capacity and soul points take their label and value positions and styles from the
    // capacity skin.
    const auto& P = SkinProperties.Capacity;
    char Text[16];
    FormatText(Text, sizeof(Text), "%lld", static_cast<long long>(Value));
    PrintText(Label, Surface, x + P.Label.x, y + P.Label.y, P.LabelStyle.FontNumber, P.LabelStyle.R,
              P.LabelStyle.G, P.LabelStyle.B, P.LabelStyle.Alignment);
    PrintText(Text, Surface, x + P.Value.x, y + P.Value.y, P.ValueStyle.FontNumber, P.ValueStyle.R,
              P.ValueStyle.G, P.ValueStyle.B, P.ValueStyle.Alignment);
}
} // namespace

CPurseButton::CPurseButton(CGUIComponent* Target, int Event)
    : CGUIButton(397, 398, "Open the purse", false, 0, 0, Target, Event)
{
}

bool CPurseButton::lensHelpHitTest(int, int)
{
    return ElementLensHelp(*this, LENSHELP_PURSE);
}

CMiniPremiumButton::CMiniPremiumButton(CGUIComponent* Target, int Event)
    : CGUIButton(399, 400, "Get Premium", false, 0, 0, Target, Event)
{
}

bool CMiniPremiumButton::lensHelpHitTest(int, int)
{
    return ElementLensHelp(*this, LENSHELP_PREMIUM);
}

void CCapacity::draw(int Surface, int x, int y)
{
    // Hundredths of an ounce, shown in whole ounces.
    DrawLabelled(Surface, x, y, "Cap:", static_cast<uint32_t>(PlayerCapacity) / 100);
}

bool CCapacity::lensHelpHitTest(int, int)
{
    // The large and small forms lead to different help entries.
    return ElementLensHelp(*this, islarge ? LENSHELP_CAPACITY_LARGE : LENSHELP_CAPACITY_SMALL);
}

void CSoulpoints::draw(int Surface, int x, int y)
{
    DrawLabelled(Surface, x, y, "Soul:", PlayerSoulPoints);
}

bool CSoulpoints::lensHelpHitTest(int, int)
{
    return ElementLensHelp(*this, islarge ? LENSHELP_SOUL_LARGE : LENSHELP_SOUL_SMALL);
}

CPlayerStates::CPlayerStates(bool _islarge)
    : islarge(_islarge), MaximumIcons(_islarge ? LARGE_ICONS : SMALL_ICONS)
{
    // The background bar; the small form is cut short and closed by its end piece.
    const int BarWidth = islarge ? 108 : 94;
    DrawingList.push_back(TDrawingListEntry{112, 0, 0, BarWidth, 13, 0, 0});
    if (!islarge)
        DrawingList.push_back(TDrawingListEntry{113, 93, 0, 0, 0, 0, 0});
}

int CPlayerStates::collectIcons(int* IconSkins, int Room) const
{
    // Count keeps going past Room, so every present state is counted, but only the first Room
    // skins are written. With 12 present and Room 9, nine are written and 9 is returned, so states
    // at the end, such as the guild war, drop first.
    int Count = 0;
    auto Add = [&](int Skin) {
        if (Count < Room)
            IconSkins[Count] = Skin;
        ++Count;
    };
    for (const TFlagState& State : FLAG_STATES)
        if ((PlayerStateFlags & State.Bits) == State.Bits && (PlayerStateFlags & State.Excluded) == 0)
            Add(State.Icon.Skin);
    // Without the player's own creature record there is neither skull nor war to show.
    if (const TCreature* Player = (GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr))
    {
        // A skull the row has no picture for still takes its place, empty.
        if (Player->PKFlag != SKULL_NONE)
            Add(Player->PKFlag >= 1 && Player->PKFlag <= 6 ? SKULL_STATES[Player->PKFlag - 1].Skin : 0);
        // The guild war icon is checked only when the player's creature record was found.
        if (IsPlayerInGuildWar())
            Add(GUILD_WAR_STATE.Skin);
    }
    return Count < Room ? Count : Room;
}

int CPlayerStates::getNumberOfIcons() const
{
    // LARGE_ICONS places are enough for either form, since Room is MaximumIcons, which is at most
    // 10.
    int IconSkins[LARGE_ICONS];
    return collectIcons(IconSkins, MaximumIcons);
}

void CPlayerStates::getIconPosition(int Index, int& x, int& y) const
{
    const auto& P = SkinProperties.PlayerStates;
    // Places run in one row at a fixed pitch, so index 3 sits three pitches right of the first
    // icon.
    x = P.FirstIcon.x + P.IconPitch * Index;
    y = P.FirstIcon.y;
}

int CPlayerStates::getIconSkin(int Position) const
{
    // The large form shows one place more than the look table's icon count.
    ASSERT1(Position >= 0 && Position < MaximumIcons, Position);
    int IconSkins[LARGE_ICONS];
    // The list is rebuilt on each call. A position past the present states gives 0, as does a
    // skull place without a picture.
    const int Count = collectIcons(IconSkins, MaximumIcons);
    return Position < Count ? IconSkins[Position] : 0;
}

int CPlayerStates::getIconAt(int x, int y) const
{
    const int Count = getNumberOfIcons();
    for (int i = 0; i < Count; ++i)
    {
        int ix, iy;
        getIconPosition(i, ix, iy);
        // The box includes its far edges; where two boxes touch or overlap, the lower index wins.
        if (x >= ix && x <= ix + ICON_SIZE && y >= iy && y <= iy + ICON_SIZE)
            return i;
    }
    return -1;
}

const char* CPlayerStates::getTooltip(int Skin)
{
    // Flag icons are searched first, then skulls, then the guild war. Skin 0 of an empty skull
    // place matches none and gets no tooltip.
    for (const TFlagState& State : FLAG_STATES)
        if (State.Icon.Skin == Skin)
            return State.Icon.Tooltip;
    for (const TPlayerStateIcon& Icon : SKULL_STATES)
        if (Icon.Skin == Skin)
            return Icon.Tooltip;
    if (Skin == GUILD_WAR_STATE.Skin)
        return GUILD_WAR_STATE.Tooltip;
    return nullptr;
}

void CPlayerStates::draw(int Surface, int x, int y)
{
    // The base element draws the background bar set up in the constructor before the icons.
    CGUIElement::draw(Surface, x, y);
    int IconSkins[LARGE_ICONS];
    const int Count = collectIcons(IconSkins, MaximumIcons);
    for (int i = 0; i < Count; ++i)
    {
        int dx, dy;
        getIconPosition(i, dx, dy);
        ASSERT1(x + dx >= 0, x + dx);
        ASSERT1(y + dy >= 0, y + dy);
        const int Skin = IconSkins[i];
        // Skin 0, or a number outside the skin table, draws nothing but keeps its place, so the
        // icons after it do not shift.
        if (Skin > 0 && Skin < NumberOfSkins)
            DrawSkin(Skin, Surface, x + dx, y + dy, Skins[Skin].width, Skins[Skin].height, 0, 0);
    }
}

void CPlayerStates::mouseHover(int x, int y)
{
    const int Index = getIconAt(x, y);
    if (Index < 0)
        return;
    // Every skin the row can give has its text; an empty place has none.
    if (const char* Tooltip = getTooltip(getIconSkin(Index)))
        SetTooltipText(Tooltip);
}

bool CPlayerStates::lensHelpHitTest(int, int)
{
    return ElementLensHelp(*this, LENSHELP_PLAYER_STATES);
}
