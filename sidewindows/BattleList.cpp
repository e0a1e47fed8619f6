/*
 * Draws and handles the battle list body. Each draw asks UpdateVisibleCreatures for the count and
 * resets the scroll range when it changes. It then follows the VisibleNext chain from
 * VisibleCreaturesHead and draws each row clipped to the list area, which is the body minus the
 * scrollbar. rowAt turns a point plus the scrollbar value into a row index, and the click, wheel
 * and hover handlers all go through it. Clicks depend on the action state: use-with and trade send
 * through BattleListSends, and other clicks fall to rightClick, which attacks, looks or posts the
 * menu message. Draw resets HighlightedCreatureID and sets it to the creature under the mouse.
 */
#include "sidewindows/BattleList.h"

#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/InputState.h"
#include "gui/ScrollBars.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TutorialHints.h"
#include "net/ClientMessages.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/MapWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Bubbles.h"
#include "world/Creatures.h"
#include "world/Player.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Every click that reaches the server goes through these function pointers, so swapping an entry
// changes what the list sends without touching the handlers.
TBattleListSends BattleListSends = {SendAttack, SendLookAtCreature, SendUseOnCreature, SendTradeObject};

namespace
{
constexpr int LENS_HELP_BATTLE_LIST = 15;
// Modifier bits of the Flags passed to the click handlers; rightClick tests ALT before SHIFT, so a
// click with both attacks.
constexpr int FLAG_SHIFT = 0x200;
constexpr int FLAG_ALT = 0x800;
// GetCreatureIcons adds at most one icon in each of its five checks, so six slots always hold
// them.
constexpr int MAX_ICONS = 6;

// Skins of the state icons.
constexpr int SKULL_SKIN = 289;           // + skull 1..6
constexpr int INVITED_SKIN = 296;         // party flag 1
constexpr int GUILD_WAR_SKIN = 304;       // + guild war flag 1..5
constexpr int RISKY_SKIN = 310;           // 5 or more pvp helpers
constexpr int CREATURE_TYPE_SKIN = 308;   // + creature type 3 or 4
// Indexed directly by PARTYFlag 2 to 11; slots 0 and 1 are never read here because flag 1 takes
// its own branch.
constexpr int PARTY_SKINS[12] = {0, 296, 297, 298, 299, 300, 301, 302, 303, 302, 303, 304};

// Without the own creature record (before the first map) no one is in a party.
bool IsOwnCharacterInParty()
{
    // The checks run in order, so GetCreature is not asked for ID 0 and IsPlayerInParty is not
    // asked before the own record exists.
    return PlayerID != 0 && GetCreature(PlayerID) != nullptr && IsPlayerInParty();
}

// Every visible creature in list order, read once.
std::vector<TCreature*> VisibleCreatures(int Count)
{
    std::vector<TCreature*> Result;
    // Clamping keeps a negative Count from turning into a huge size_t reservation.
    Result.reserve(static_cast<size_t>(std::max(Count, 0)));
    int Index = VisibleCreaturesHead;
    // The walk ends after Count steps, or earlier when a link is negative or past CREATURES, so
    // the result can be shorter than Count but never reads outside the array.
    for (int i = 0; i < Count && Index >= 0 && Index < CREATURES; ++i)
    {
        Result.push_back(&Creatures[Index]);
        Index = Creatures[Index].VisibleNext;
    }
    return Result;
}

// The name as it fits Width in the default font, shortened with "...".
void FitName(const char* Name, int Width, char (&Shown)[30], bool& Shortened)
{
    // The copy is cut to the 30-byte buffer first, so very long names are measured already
    // shortened.
    CopyText(Shown, Name, sizeof(Shown));
    // Fit is how many leading characters of Shown fit Width; for example, 8 of a 12-character name
    // means Shortened is true and the name is cut back to 8.
    const int Fit = GetTextFitLength(FONT_DEFAULT, Shown, Width, false);
    Shortened = static_cast<int>(strlen(Shown)) > Fit;
    if (Shortened)
        AbbreviateText(std::max(Fit, 3), Shown);
}
} // namespace

// Icons come left to right as creature type, pvp risk, guild war, party and skull. Only a party
// invitation seen while the own character is in a party raises Counted without drawing. For
// example, skull 3 plus PARTYFlag 1 while in a party gives Drawn 1 (skin 292) and Counted 2.
int GetCreatureIcons(const TCreature& Creature, int Skins[MAX_ICONS], int& Counted)
{
    int Drawn = 0;
    Counted = 0;
    auto Add = [&](int Skin)
    {
        Skins[Drawn++] = Skin;
        ++Counted;
    };
    if (Creature.CreatureType == 3 || Creature.CreatureType == 4)
        Add(CREATURE_TYPE_SKIN + Creature.CreatureType);
    if (Creature.PvPHelpers >= 5)
        Add(RISKY_SKIN);
    if (Creature.GUILDFlag >= 1 && Creature.GUILDFlag <= 5)
        Add(GUILD_WAR_SKIN + Creature.GUILDFlag);
    if (Creature.PARTYFlag == 1)
    {
        if (IsOwnCharacterInParty())
            ++Counted;
        else
            Add(INVITED_SKIN);
    }
    else if (Creature.PARTYFlag >= 2 && Creature.PARTYFlag <= 11)
        Add(PARTY_SKINS[Creature.PARTYFlag]);
    if (Creature.PKFlag >= 1 && Creature.PKFlag <= 6)
        Add(SKULL_SKIN + Creature.PKFlag);
    return Drawn;
}

int GetCreatureIconsWidth(const TCreature& Creature)
{
    const auto& Look = SkinProperties.AttackWindow;
    int Skins[MAX_ICONS];
    int Counted = 0;
    GetCreatureIcons(Creature, Skins, Counted);
    // The gap appears only between icons. With icon width w and gap g, three icons take 3w + 2g,
    // and none take 0.
    return Counted > 0 ? Counted * Look.IconWidth + (Counted - 1) * Look.IconGap : 0;
}

CAttackWindow::CAttackWindow()
{
    Scrollbar = new CGUIButtonScrollbar(0, 0, SCROLLBAR_WIDTH, SCROLLBAR_START_HEIGHT,
                                        SkinProperties.AttackWindow.ScrollStep);
    appendChild(Scrollbar);
    // The scrollbar has only its start height here; setSize places it and reruns update once the
    // body has a real size.
    update();
}

CAttackWindow::~CAttackWindow()
{
    HighlightedCreatureID = 0;
}

int CAttackWindow::scrollPosition() const
{
    return Scrollbar->getScrollbar()->getValue();
}

int CAttackWindow::listWidth() const
{
    return Width - Scrollbar->getWidth();
}

void CAttackWindow::setSize(int _Width, int _Height)
{
    const int ScrollbarX = _Width - Scrollbar->getWidth();
    // The body must be wider than the scrollbar, or the list would have no width.
    ASSERT(ScrollbarX>0);
    CGUIContentBody::setSize(_Width, _Height);
    // The scrollbar fills the right edge at full height; update then recomputes the scroll range
    // for the new Height.
    placeChildSized(Scrollbar, ScrollbarX, 0, Scrollbar->getWidth(), _Height);
    update();
}

int CAttackWindow::getMinimumHeight()
{
    return std::max(Scrollbar->getMinimumHeight(), SkinProperties.AttackWindow.RowHeight);
}

int CAttackWindow::getDefaultHeight()
{
    // One row per visible creature plus one pixel; for example, 4 creatures at a row height of 20
    // give 81.
    return UpdateVisibleCreatures() * SkinProperties.AttackWindow.RowHeight + 1;
}

int CAttackWindow::getInitialHeight()
{
    // Zero or below means no height was stored, so the content's own height is used; the result
    // never drops under the minimum.
    int Stored = GetContentWindowHeight(BATTLE_WINDOW);
    if (Stored <= 0)
        Stored = getDefaultHeight();
    return std::max(Stored, getMinimumHeight());
}

void CAttackWindow::update()
{
    // The maximum is the content overflow, which is 0 when everything fits. The present value is
    // kept, and Height serves as the page size. For example, content 121 and Height 80 allow
    // scrolling up to 41.
    Scrollbar->getScrollbar()->setRange(0, std::max(getDefaultHeight(), Height) - Height, scrollPosition(), Height);
    CGUIContentBody::update();
}

int CAttackWindow::rowAt(int x, int y, int Count) const
{
    // The point is moved into list coordinates by adding the scroll offset; points over the
    // scrollbar (x past listWidth) hit no row.
    const int RowY = y + scrollPosition();
    if (RowY < 0 || x < 0 || x > listWidth())
        return -1;
    // For example, with a row height of 20, y 10 and scroll 30, RowY is 40, which gives row 2 of
    // 0-based rows 0, 1, 2.
    const int Row = RowY / SkinProperties.AttackWindow.RowHeight;
    return Row < Count ? Row : -1;
}

int CAttackWindow::getRowAt(int x, int y)
{
    return rowAt(x, y, UpdateVisibleCreatures());
}

TCreature* CAttackWindow::creatureAt(int x, int y)
{
    const int Row = getRowAt(x, y);
    return Row >= 0 ? GetVisibleCreature(Row) : nullptr;
}

void CAttackWindow::draw(int Surface, int x, int y)
{
    // Cleared first, so a minimized list or a mouse outside the rows leaves no creature
    // highlighted.
    HighlightedCreatureID = 0;
    // The visible list is worked out once per frame; every row reads it.
    const int Count = UpdateVisibleCreatures();
    // LastVisibleCount starts at -1, so the first draw always sets the scroll range, and later
    // draws only do so when creatures appear or vanish.
    if (Count != LastVisibleCount)
    {
        LastVisibleCount = Count;
        update();
    }
    if (isMinimized())
        return;
    CGUIComposite::draw(Surface, x, y);
    ASSERT(x>=0);
    ASSERT(y>=0);
    const auto& Look = SkinProperties.AttackWindow;
    const int ListWidth = listWidth();
    const int s = scrollPosition();
    // The background is offset by the scroll modulo its tile height, so the pattern moves with the
    // rows.
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, ListWidth, Height, 0, s % BACKGROUND_HEIGHT);
    if (BattleHighlightDeadline != 0)
    {
        // Once the deadline has passed, it is zeroed, which ends the highlight for good; before
        // that, the frame shows only on blink phases.
        if (GetGUIMilliseconds() > BattleHighlightDeadline)
            BattleHighlightDeadline = 0;
        else if (IsBlinkPhase())
        {
            const TRGBColor& Blink = Look.HighlightFrameColor;
            GetSurface()->drawFrame(Surface, x, y, ListWidth, Height, 1, Blink.Red, Blink.Green, Blink.Blue);
        }
    }

    const std::vector<TCreature*> Rows = VisibleCreatures(Count);
    int HoverRow = -1;
    // MouseX and MouseY are screen positions, so the test uses the body's screen origin and leaves
    // out the scrollbar column.
    if (MouseX >= x && MouseX <= x + ListWidth && MouseY >= y && MouseY <= y + Height - 1)
        HoverRow = rowAt(MouseX - x, MouseY - y, Count);
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
    {
        // t is the row's top inside the list. Rows wholly above are skipped, and the loop stops at
        // the first row below. For example, with a row height of 20 and s 10, row 0 has t -10 and
        // is trimmed to t 0 and h 10.
        int t = Look.RowHeight * i - s;
        int h = Look.RowHeight;
        // RowTop keeps the untrimmed position, so a row's contents are drawn where they belong and
        // only the clip cuts them.
        const int RowTop = y + t;
        if (t + h <= 0)
            continue;
        if (t > Height - 1)
            break;
        if (t < 0)
        {
            h += t;
            t = 0;
        }
        if (t + h > Height - 1)
            h = Height - t;
        const int Clip[4] = {x, y + t, ListWidth, h};
        const bool Hovered = i == HoverRow;
        if (Hovered)
            HighlightedCreatureID = Rows[i]->CreatureID;
        drawRow(Surface, x, RowTop, Clip, *Rows[i], Hovered);
    }
}

void CAttackWindow::drawRow(int Surface, int x, int RowTop, const int Clip[4], const TCreature& Creature,
                            bool Hovered)
{
    const auto& Look = SkinProperties.AttackWindow;
    const auto& Colors = SkinProperties.AttackWindowColors;
    const TTextStyle NoCount;
    DrawOutfit(Surface, x + Look.Outfit.x, RowTop + Look.Outfit.y, Look.OutfitSize, Creature.OutfitType,
               Creature.OutfitData, Creature.OutfitData[4], 0, 0, 0, Clip[0], Clip[1], Clip[2], Clip[3], NoCount);

    TRGBColor Color = Look.NameColor;
    bool Marked = Hovered;
    // Attacked takes precedence over followed, and both take precedence over a plain hover; each
    // of them draws the outer frame.
    if (Creature.CreatureID == AttackedCreatureID)
    {
        Color = Hovered ? Colors.AttackedHighlighted : Colors.Attacked;
        Marked = true;
    }
    else if (Creature.CreatureID == FollowedCreatureID)
    {
        Color = Hovered ? Colors.FollowedHighlighted : Colors.Followed;
        Marked = true;
    }
    else if (Hovered)
        Color = Colors.Highlighted;
    CSurface* Target = GetSurface();
    const int ClipRect[4] = {Clip[0], Clip[1], Clip[2], Clip[3]};
    if (Marked)
        Target->drawFrameClipped(Surface, x + Look.OuterFrame.x, RowTop + Look.OuterFrame.y, Look.OuterFrameSize,
                                 Look.OuterFrameSize, 1, Color.Red, Color.Green, Color.Blue, Clip[0], Clip[1],
                                 Clip[2], Clip[3]);
    if (Creature.PermanentMark)
    {
        const TRGBColor& Mark = Creature.PermanentMarkColor;
        // A permanent mark moves to the inner frame when the outer one is already taken, so both
        // stay visible.
        const TGUIPoint& Place = Marked ? Look.InnerFrame : Look.OuterFrame;
        const int Size = Marked ? Look.InnerFrameSize : Look.OuterFrameSize;
        Target->drawFrameClipped(Surface, x + Place.x, RowTop + Place.y, Size, Size, 1, Mark.Red, Mark.Green,
                                 Mark.Blue, Clip[0], Clip[1], Clip[2], Clip[3]);
    }

    int Icons[MAX_ICONS];
    int Counted = 0;
    const int Drawn = GetCreatureIcons(Creature, Icons, Counted);
    const int NameRight = x + Look.Name.x + Look.Name.Width;
    // Icons are right-aligned against the name area's right edge, using the width of the drawn
    // icons only.
    int IconX = NameRight - (Drawn > 0 ? Drawn * Look.IconWidth + (Drawn - 1) * Look.IconGap : 0);
    for (int i = 0; i < Drawn; ++i)
    {
        const TSkin& Skin = Skins[Icons[i]];
        DrawSkinClipped(IconX, RowTop + Look.Name.y, Surface, Skin.width, Skin.height, Icons[i], ClipRect);
        IconX += Look.IconWidth + Look.IconGap;
    }

    const int IconsWidth = Counted > 0 ? Counted * Look.IconWidth + (Counted - 1) * Look.IconGap : 0;
    char Shown[30];
    bool Shortened = false;
    // The name's room subtracts the counted icons and 2 pixels. mouseHover repeats exactly this
    // calculation, so the tooltip appears exactly when the row's name was shortened.
    FitName(Creature.Name, Look.Name.Width - 2 - IconsWidth, Shown, Shortened);
    PrintTextClipped(Shown, Surface, x + Look.Name.x, RowTop + Look.Name.y, FONT_DEFAULT, Color.Red, Color.Green,
                     Color.Blue, LEFT_ALIGN, Clip[0], Clip[1], Clip[2], Clip[3]);

    const auto& Frame = Look.HealthFrame;
    Target->drawFrameClipped(Surface, x + Frame.x, RowTop + Frame.y, Frame.Width, Frame.Height, 1, 0, 0, 0,
                             Clip[0], Clip[1], Clip[2], Clip[3]);
    const int Health = std::clamp(Creature.Health, 0, 100);
    const TRGBColor Fill = GetHealthColor(&Creature);
    // The fill spans the frame's inner width scaled by health; for example, a frame 27 wide at
    // health 50 fills 25 * 50 / 100 = 12 pixels.
    Target->fillRectClipped(Surface, x + Look.HealthFill.x, RowTop + Look.HealthFill.y,
                            (Frame.Width - 2) * Health / 100, Look.HealthFillHeight, Fill.Red, Fill.Green, Fill.Blue,
                            Clip[0], Clip[1], Clip[2], Clip[3], 255);
}

bool CAttackWindow::leftButtonDown(int x, int y, int Flags)
{
    CGUIComposite::leftButtonDown(x, y, Flags);
    // The press is always claimed, even off the rows.
    return true;
}

bool CAttackWindow::leftButtonUp(int x, int y, int Flags)
{
    // Children such as the scrollbar get the release first.
    if (CGUIComposite::leftButtonUp(x, y, Flags))
        return true;
    const TCreature* Creature = creatureAt(x, y);
    if (Creature == nullptr)
        return true;
    int StackPosition = 0, X = 0, Y = 0, Z = 0;
    switch (GetActionState())
    {
    case ACTIONSTATE_USE_WITH:
    {
        const TObject SrcObj = *GetUsedObject(StackPosition, X, Y, Z);
        // A used object of type 0 means there is none, so nothing is sent.
        if (SrcObj.Type == 0)
            break;
        ASSERT(SrcObj.Type!=CREATURE);
        BattleListSends.UseOnCreature(X, Y, Z, SrcObj.Type, StackPosition, Creature->CreatureID);
        break;
    }
    case ACTIONSTATE_PICK_INVENTORY:
    case ACTIONSTATE_DRAG:
        // While picking or dragging, a release on the list does nothing.
        break;
    case ACTIONSTATE_TRADE_WITH:
    {
        const TObject Obj = *GetLookedObject(StackPosition, X, Y, Z);
        ASSERT(Obj!=0);
        // Only IDs below FIRST_NONPLAYER_ID are players and can be traded with; any other creature
        // gets a status message instead.
        if (Creature->CreatureID < FIRST_NONPLAYER_ID)
            BattleListSends.TradeObject(X, Y, Z, Obj.Type, StackPosition, Creature->CreatureID);
        else
            SetStatusMessage("Select a player to trade with.");
        break;
    }
    default:
        // A plain left click attacks.
        rightClick(x, y, Flags != 0 ? Flags : FLAG_ALT);
        break;
    }
    return true;
}

bool CAttackWindow::rightClick(int x, int y, int Flags)
{
    if (CGUIComposite::rightClick(x, y, Flags))
        return true;
    const TCreature* Creature = creatureAt(x, y);
    if (Creature == nullptr)
        return true;
    const uint32_t ID = Creature->CreatureID;
    if ((Flags & FLAG_ALT) != 0)
    {
        // Clicking the creature already attacked sends 0, which stops the attack. Following is
        // dropped either way, and the local IDs change before the message is sent.
        const uint32_t Target = ID == AttackedCreatureID ? 0 : ID;
        AttackedCreatureID = Target;
        FollowedCreatureID = 0;
        BattleListSends.Attack(Target);
    }
    else if ((Flags & FLAG_SHIFT) != 0)
        BattleListSends.LookAtCreature(ID);
    else
        MessageQueue.postMessage(MESSAGE_ATTACK_MENU, ID, 0);
    return true;
}

bool CAttackWindow::mouseWheel(int x, int y, int Code)
{
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    // Only codes 1 and 2 move the scrollbar; every wheel event over the list is consumed.
    if (Code == 1 || Code == 2)
        Scrollbar->mouseWheel(0, 0, Code);
    return true;
}

void CAttackWindow::mouseHover(int x, int y)
{
    const TCreature* Creature = creatureAt(x, y);
    if (Creature == nullptr)
        return;
    const auto& Look = SkinProperties.AttackWindow;
    char Shown[30];
    bool Shortened = false;
    FitName(Creature->Name, Look.Name.Width - 2 - GetCreatureIconsWidth(*Creature), Shown, Shortened);
    // A name that fits needs no tooltip.
    if (!Shortened)
        return;
    // The full name is copied into TooltipName, cut to its 30 bytes, and that member buffer is
    // what SetTooltipText receives.
    CopyText(TooltipName, Creature->Name, sizeof(TooltipName));
    SetTooltipText(TooltipName);
}

bool CAttackWindow::lensHelpHitTest(int, int)
{
    return showWindowLensHelp(LENS_HELP_BATTLE_LIST);
}

CGUIContentBody* CreateBattleBody()
{
    return new CAttackWindow();
}
