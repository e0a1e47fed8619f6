/*
 * Draws and handles the VIP list body, with one row per entry of the TBuddyManager singleton and a
 * button scrollbar on the right. Each row shows an icon, plus a name that is coloured by the
 * buddy's state and shortened to fit. draw reruns update whenever the entry count changes, so the
 * scroll range follows the list. getEntryAt maps a point to an entry index, or -1. Double click,
 * right click and hover turn that index into an entry through getBuddyAt and act only on real
 * entries.
 */
#include "sidewindows/BuddylistWindow.h"

#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/ScrollBars.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/ClientMessages.h"
#include "render/Graphics.h"
#include "state/Buddies.h"

#include <algorithm>
#include <cstring>

namespace
{
// VIP icon n (1 to 10) is skin ICON_SKIN_BASE + n.
constexpr int ICON_SKIN_BASE = 256;
constexpr int LAST_ICON = 10;
constexpr int LENS_HELP_VIP_LIST = 16;
// Room for a whole character name in the tooltip.
constexpr int TOOLTIP_SIZE = 36;
// Names are shortened in a buffer of this size; longer ones are cut first.
constexpr int NAME_BUFFER_SIZE = 256;

const TRGBColor& StateColor(const TBuddyData& Buddy)
{
    // Static because the colour is returned by reference; it covers unknown states.
    static const TRGBColor Black(0, 0, 0);
    const auto& Look = SkinProperties.BuddylistWindow;
    // A fresh login overrides the state colour.
    if (Buddy.hasJustLoggedIn())
        return Look.JustLoggedInColor;
    switch (Buddy.BuddyState)
    {
    case BUDDYSTATE_OFFLINE:
        return Look.OfflineColor;
    case BUDDYSTATE_ONLINE:
        return Look.OnlineColor;
    case BUDDYSTATE_PENDING:
        return Look.PendingColor;
    default:
        return Black;
    }
}

// The skin of a VIP icon from the server, or 0 when the number is outside the
// documented range or the skin table.
int IconSkin(int Icon)
{
    if (Icon < 1 || Icon > LAST_ICON)
        return 0;
    const int Skin = ICON_SKIN_BASE + Icon;
    // The table bound keeps an icon number from indexing past the loaded skins.
    return Skin < NumberOfSkins ? Skin : 0;
}

bool IsRealEntry(const TBuddyData& Buddy)
{
    // getEntryAt gives -1 off the list, and callers hand that straight to getBuddyAt; an entry
    // carrying NULL_BUDDY's ID is treated as no entry.
    return Buddy.ID != TBuddyManager::NULL_BUDDY.ID;
}
} // namespace

CBuddylistWindow::CBuddylistWindow()
{
    // The buttons scroll half a row per step.
    Scrollbar = new CGUIButtonScrollbar(0, 0, SCROLLBAR_WIDTH, SCROLLBAR_START_HEIGHT,
                                        SkinProperties.BuddylistWindow.RowHeight / 2);
    addChild(Scrollbar);
    update();
}

int CBuddylistWindow::scrollPosition() const
{
    return Scrollbar->getScrollbar()->getValue();
}

void CBuddylistWindow::setSize(int _Width, int _Height)
{
    const int ScrollbarX = _Width - Scrollbar->getWidth();
    // The body must be wider than the scrollbar.
    ASSERT1(ScrollbarX>0, ScrollbarX);
    CGUIComposite::setSize(_Width, _Height);
    Scrollbar->setOffset(ScrollbarX, 0);
    Scrollbar->setSize(Scrollbar->getWidth(), _Height);
    update();
}

void CBuddylistWindow::update()
{
    const int Content = getDefaultHeight();
    // The scroll limit is the overflow of the content over the body, 0 when all rows fit, and the
    // present position is kept.
    Scrollbar->getScrollbar()->setRange(0, std::max(Content, Height) - Height, scrollPosition(), Height);
}

int CBuddylistWindow::getMinimumHeight()
{
    return std::max(SkinProperties.BuddylistWindow.RowHeight, Scrollbar->getMinimumHeight());
}

int CBuddylistWindow::getDefaultHeight()
{
    const auto& Look = SkinProperties.BuddylistWindow;
    // For example, 5 buddies at a row height of 20 with ExtraHeight 4 give 104.
    return TBuddyManager::getInstance().getNumberOfBuddies() * Look.RowHeight + Look.ExtraHeight;
}

int CBuddylistWindow::getInitialHeight()
{
    int Stored = GetContentWindowHeight(VIP_WINDOW);
    // A stored height of 0 means none was saved.
    if (Stored == 0)
        Stored = getDefaultHeight();
    return std::max(Stored, getMinimumHeight());
}

int CBuddylistWindow::getEntryAt(int x, int y)
{
    // A minimized list has no hit rows.
    if (isMinimized())
        return -1;
    const int Row = (y + scrollPosition()) / SkinProperties.BuddylistWindow.RowHeight;
    // Points over the scrollbar, above the list or below the last entry give -1.
    if (x >= 0 && x <= Width - Scrollbar->getWidth() && y >= 0 && Row < TBuddyManager::getInstance().getNumberOfBuddies())
        return Row;
    return -1;
}

void CBuddylistWindow::draw(int Surface, int x, int y)
{
    TBuddyManager& Manager = TBuddyManager::getInstance();
    const int Count = Manager.getNumberOfBuddies();
    // ShownCount tracks the count last used for the scroll range, so update runs only when it
    // changes.
    if (Count != ShownCount)
    {
        ShownCount = Count;
        update();
    }
    if (isMinimized())
        return;
    ASSERT(x>=0);
    ASSERT(y>=0);
    const auto& Look = SkinProperties.BuddylistWindow;
    const int Scroll = scrollPosition();
    const int ListWidth = Width - Scrollbar->getWidth();
    const int Clip[4] = {x, y, ListWidth, Height};
    // The background is drawn before the children, so the scrollbar stays on top, and it scrolls
    // with the rows.
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, ListWidth, Height, 0, Scroll % BACKGROUND_HEIGHT);
    CGUIComposite::draw(Surface, x, y);
    for (int i = 0; i < Count; ++i)
    {
        const int Top = i * Look.RowHeight - Scroll;
        // Rows wholly above the view are skipped, and the loop stops at the first row below it.
        if (Top + Look.RowHeight < 1)
            continue;
        if (Top > Height - 1)
            break;
        const TBuddyData& Buddy = Manager.getBuddyAt(i);
        if (const int Skin = IconSkin(Buddy.Icon))
        {
            // A row scrolled half out keeps its icon inside the list by the clip.
            DrawSkinClipped(x + Look.Logo.x, y + Top + Look.Logo.y, Surface, Look.LogoSize, Look.LogoSize, Skin,
                            Clip);
        }
        const TRGBColor& Color = StateColor(Buddy);
        char Name[NAME_BUFFER_SIZE];
        // The name is copied into a local buffer because AbbreviateText rewrites it in place.
        CopyText(Name, Buddy.getName(), sizeof(Name));
        const int Fit = GetTextFitLength(Look.NameStyle.FontNumber, Name, Look.NameWidth, false);
        if (Fit < static_cast<int>(strlen(Name)))
            AbbreviateText(Fit, Name);
        PrintTextClipped(Name, Surface, x + Look.Name.x, y + Top + Look.Name.y, Look.NameStyle.FontNumber,
                         Color.Red, Color.Green, Color.Blue, Look.NameStyle.Alignment, Clip[0], Clip[1], Clip[2],
                         Clip[3]);
    }
}

bool CBuddylistWindow::leftDoubleClick(int x, int y, int Flags)
{
    try
    {
        if (CGUIComposite::leftDoubleClick(x, y, Flags))
            return true;
        const TBuddyData& Buddy = TBuddyManager::getInstance().getBuddyAt(getEntryAt(x, y));
        if (IsRealEntry(Buddy))
            SendPrivateChannel(Buddy.getName());
        return true;
    }
    // Errors thrown while handling the double click pass through CATCH_WRAP2 with the click
    // position.
    CATCH_WRAP2(x, y);
}

bool CBuddylistWindow::rightClick(int x, int y, int Flags)
{
    if (CGUIComposite::rightClick(x, y, Flags))
        return true;
    const TBuddyData& Buddy = TBuddyManager::getInstance().getBuddyAt(getEntryAt(x, y));
    // Off the list or on an empty entry, the menu message carries 0 instead of a buddy ID.
    MessageQueue.postMessage(MESSAGE_BUDDY_MENU, IsRealEntry(Buddy) ? static_cast<intptr_t>(Buddy.ID) : 0, 0);
    return true;
}

bool CBuddylistWindow::mouseWheel(int x, int y, int Code)
{
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    if (Code == 1 || Code == 2)
        return Scrollbar->mouseWheel(0, 0, Code);
    return true;
}

void CBuddylistWindow::mouseHover(int x, int y)
{
    const TBuddyData& Buddy = TBuddyManager::getInstance().getBuddyAt(getEntryAt(x, y));
    if (!IsRealEntry(Buddy))
        return;
    const auto& Look = SkinProperties.BuddylistWindow;
    const char* Name = Buddy.getName();
    // This is the same fit test draw uses, so only names drawn shortened get a tooltip.
    if (GetTextFitLength(Look.NameStyle.FontNumber, Name, Look.NameWidth, false) >= static_cast<int>(strlen(Name)))
        return;
    // Each hover makes a new buffer, and replacing the pointer frees the previous one.
    HoverName = std::make_unique<char[]>(TOOLTIP_SIZE);
    CopyText(HoverName.get(), Name, TOOLTIP_SIZE);
    SetTooltipText(HoverName.get());
}

bool CBuddylistWindow::lensHelpHitTest(int, int)
{
    ASSERT(Parent!=NULL);
    SetLensHelpID(LENS_HELP_VIP_LIST);
    // The help area covers the whole parent: negative offsets move its origin from this body back
    // to the parent's corner.
    LensHelpX = -OffsetX;
    LensHelpY = -OffsetY;
    LensHelpWidth = Parent->getWidth();
    LensHelpHeight = Parent->getHeight();
    return true;
}
