/*
 * Builds and places the popup menu. Each entry is a text and an optional shortcut, sized from the
 * font, and entries and separator lines are appended as children. show stacks them at the width of
 * the widest entry, fits the nine-part frame around them and keeps the menu on screen. A separator
 * is inserted only when a later entry follows a non-empty menu, so the menu never starts or ends
 * with one. A release on the menu, a right click, Escape or an event each reset the action state
 * to ACTIONSTATE_NONE.
 */
#include "gui/ContextMenu.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/NinePartFrame.h"
#include "gui/SkinProperties.h"
#include "render/Graphics.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr TNinePartSkins MENU_FRAME = {247, 253, 248, 251, 252, 249, 254, 250, 246};
} // namespace

CGUIContextMenuAction::CGUIContextMenuAction(const char* _Shortcut, const char* _Text, CGUIContextMenu* Menu,
                                             int EventId)
    : Event(Menu, EventId)
{
    const auto& Look = SkinProperties.ContextMenu;
    const int Font = Look.TextStyle.FontNumber;
    CopyText(Text, _Text != nullptr ? _Text : "", sizeof(Text));
    CopyText(Shortcut, _Shortcut != nullptr ? _Shortcut : "", sizeof(Shortcut));
    // The width is the text plus the gap plus a margin on each side, with the shortcut's width
    // added only when there is one. For example, text of 40 px, a gap of 10 and margins of 2 give
    // 40 + 10 + 4 = 54.
    int EntryWidth = GetTextWidth(Text, Font, WHOLE_TEXT, false) + Look.ShortcutGap + 2 * Look.EntryMargin;
    if (Shortcut[0] != '\0')
        EntryWidth += GetTextWidth(Shortcut, Font, WHOLE_TEXT, false);
    setSize(EntryWidth, GetLineHeight(Font) + 2 * Look.EntryMargin);
}

void CGUIContextMenuAction::draw(int Surface, int x, int y)
{
    const auto& Look = SkinProperties.ContextMenu;
    const TTextStyle& Style = Look.TextStyle;
    // The highlight follows the polled mouse on every frame, without hover events.
    if (x <= MouseX && MouseX <= x + Width - 1 && y <= MouseY && MouseY <= y + Height - 1)
    {
        const TRGBColor& Colour = Look.HighlightColor;
        // The highlight uses the font height, not the line height the entry was sized with. show
        // enlarges the last entry by the difference so its highlight stays inside the frame.
        GetSurface()->fillRect(Surface, x, y, Width, GetFontHeight(Style.FontNumber) + 2 * Look.EntryMargin,
                               Colour.Red, Colour.Green, Colour.Blue, 255);
    }
    PrintText(Text, Surface, x + Look.EntryMargin, y + Look.EntryMargin, Style.FontNumber, Style.R, Style.G,
              Style.B, LEFT_ALIGN);
    if (Shortcut[0] != '\0')
        PrintText(Shortcut, Surface, x + Width - Look.EntryMargin - 1, y + Look.EntryMargin, Style.FontNumber,
                  Style.R, Style.G, Style.B, RIGHT_ALIGN);
}

bool CGUIContextMenuAction::leftButtonUp(int, int, int)
{
    Event.fire();
    return true;
}

CGUIContextMenu::CGUIContextMenu()
{
    setDrawingListLength(9);
}

CGUIContextMenuAction* CGUIContextMenu::addEntry(const char* Shortcut, int EventId, const char* Text)
{
    ASSERT(Text!=NULL);
    ASSERT1(strlen(Text)<50, strlen(Text));
    // A null shortcut is allowed; a given one must be under 20 characters, as the text must be
    // under 50.
    if (Shortcut != nullptr && strlen(Shortcut) >= 20)
        ThrowAssertion(__FILE__, __LINE__, "Shortcut==NULL || strlen(Shortcut)<20", "strlen(Shortcut)",
                       static_cast<int>(strlen(Shortcut)));
    // The flag survives several addSeparator calls, so consecutive separators collapse into one
    // line.
    if (SeparatorPending && !Empty)
    {
        insertSeparatorLine();
        SeparatorPending = false;
    }
    auto* Entry = new CGUIContextMenuAction(Shortcut, Text, this, EventId);
    appendChild(Entry);
    // WidestEntry only grows; separator lines never count towards it.
    WidestEntry = std::max(WidestEntry, Entry->getWidth());
    Empty = false;
    return Entry;
}

void CGUIContextMenu::addSeparator()
{
    SeparatorPending = true;
}

void CGUIContextMenu::insertSeparatorLine()
{
    auto* Line = new CGUIDecorateLine(true);
    Line->setSize(50, SkinProperties.ContextMenu.SeparatorHeight);
    appendChild(Line);
}

void CGUIContextMenu::show(int x, int y, int MaxX, int MaxY)
{
    int Top = 0;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext())
    {
        // Every child, separators included, is stretched to the widest entry and stacked downwards
        // from a top of 0.
        Child->setSize(WidestEntry, Child->getHeight());
        Child->setOffset(0, Top);
        Top += Child->getHeight();
    }
    // An empty menu still shows one blank line.
    if (FirstChild == nullptr)
        addEntry(nullptr, 0, "");

    CGUIComponent* LastEntry = getLastChild();
    ASSERT(LastEntry!=NULL);
    const int Font = SkinProperties.ContextMenu.TextStyle.FontNumber;
    // Room for the highlight of the last entry inside the frame.
    LastEntry->setSize(LastEntry->getWidth(),
                       LastEntry->getHeight() + GetFontHeight(Font) - GetLineHeight(Font));

    const TGUIMargins& Border = SkinProperties.ContextMenu.Border;
    fitToChildrenWithMargins(Border.Left, Border.Top, Border.Right, Border.Bottom, true);
    update();

    // A menu that would reach the right or bottom limit opens to the left of or above the point
    // instead, and is then clamped at 0. For example, x 700, width 150 and MaxX 800 give 850 >=
    // 800, so x becomes 550.
    if (x + Width >= MaxX)
        x -= Width;
    if (x < 0)
        x = 0;
    if (y + Height >= MaxY)
        y -= Height;
    if (y < 0)
        y = 0;
    setOffset(x, y);
}

void CGUIContextMenu::update()
{
    SetNinePartFrame(DrawingList, Width, Height, MENU_FRAME);
}

bool CGUIContextMenu::leftButtonUp(int x, int y, int Flags)
{
    CGUIComposite::leftButtonUp(x, y, Flags);
    SetActionState(ACTIONSTATE_NONE);
    return true;
}

bool CGUIContextMenu::rightClick(int, int, int)
{
    SetActionState(ACTIONSTATE_NONE);
    return true;
}

void CGUIContextMenu::keyPress(int Key)
{
    if (Key == KEY_ESCAPE)
        SetActionState(ACTIONSTATE_NONE);
}

void CGUIContextMenu::handleEvent(int)
{
    // Every event id gets the same handling.
    SetActionState(ACTIONSTATE_NONE);
}
