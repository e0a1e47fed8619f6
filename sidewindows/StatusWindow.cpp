/*
 * Shows the player's hit points and mana as icons, bar backgrounds, numbers and filled bars in a
 * window of fixed height. update() puts the four pieces that do not change, both icons and both
 * bar backgrounds, into the drawing list that the base class draws. draw() then adds, on every
 * call, a blinking frame while a highlight deadline runs, the current values as text, and the
 * filled bars, which StatusBarWidth scales from the player's current and maximum values.
 */
#include "sidewindows/StatusWindow.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/InputState.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TutorialHints.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "sidewindows/ContentWindowFactory.h"
#include "world/Player.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int LENSHELP_STATUS = 1;
constexpr int HITPOINTS_ICON = 149;
constexpr int HITPOINTS_BACKGROUND = 150;
constexpr int HITPOINTS_BAR = 151;
constexpr int MANA_ICON = 152;
constexpr int MANA_BACKGROUND = 153;
constexpr int MANA_BAR = 154;

// Prints Value in decimal with the status text style at At, taken relative to the window origin x,
// y; 16 characters hold any int with its sign.
void PrintValue(int Surface, int x, int y, const TGUIPoint& At, int Value)
{
    const TTextStyle& Style = SkinProperties.StatusWindow.TextStyle;
    char Text[16];
    FormatText(Text, sizeof(Text), "%d", Value);
    PrintText(Text, Surface, x + At.x, y + At.y, Style.FontNumber, Style.R, Style.G, Style.B, Style.Alignment);
}
} // namespace

// Scales linearly and rounds down: Current 30 of Maximum 120 on a Width of 100 gives 30 * 100 /
// 120 = 25, and a negative Current is held at 0.
int StatusBarWidth(int Current, int Maximum, int Width)
{
    if (Current >= Maximum)
        return Width;
    // Current below a positive maximum; 64 bits keep the product exact.
    return static_cast<int>(std::max<int64_t>(int64_t{Current} * Width / Maximum, 0));
}

CStatusWindow::CStatusWindow() : CSimpleContentWindow(STATUS_WINDOW, true)
{
    // update() writes entries 0 to 3, so the list needs these four entries before the first
    // update.
    setDrawingListLength(4);
    setSize(SkinProperties.DialogWindow.Width, SkinProperties.StatusWindow.Height);
    update();
}

void CStatusWindow::update()
{
    CSimpleContentWindow::update();
    const auto& P = SkinProperties.StatusWindow;
    // Icons take their skin's own size, while both backgrounds take the skin-property bar size,
    // the same BarWidth that a full bar fills.
    DrawingList[0] = TDrawingListEntry{HITPOINTS_ICON, P.HitpointsIcon.x, P.HitpointsIcon.y,
                                       Skins[HITPOINTS_ICON].width, Skins[HITPOINTS_ICON].height, 0, 0};
    DrawingList[1] = TDrawingListEntry{MANA_ICON, P.ManaIcon.x, P.ManaIcon.y, Skins[MANA_ICON].width,
                                       Skins[MANA_ICON].height, 0, 0};
    DrawingList[2] = TDrawingListEntry{HITPOINTS_BACKGROUND, P.HitpointsBar.x, P.HitpointsBar.y, P.BarWidth,
                                       P.BarHeight, 0, 0};
    DrawingList[3] = TDrawingListEntry{MANA_BACKGROUND, P.ManaBar.x, P.ManaBar.y, P.BarWidth, P.BarHeight, 0, 0};
}

void CStatusWindow::draw(int Surface, int x, int y)
{
    CSimpleContentWindow::draw(Surface, x, y);
    const auto& P = SkinProperties.StatusWindow;
    // A deadline of 0 means no highlight. Once the clock passes the deadline it is reset to 0, so
    // later draws skip the check; until then the frame shows only in the blink phase.
    if (StatusWindowHighlightDeadline != 0)
    {
        if (GetGUIMilliseconds() > StatusWindowHighlightDeadline)
            StatusWindowHighlightDeadline = 0;
        else if (IsBlinkPhase())
            GetSurface()->drawFrame(Surface, x, y, Width, Height, 1, 255, 160, 0);
    }
    PrintValue(Surface, x, y, P.HitpointsText, PlayerHitPoints);
    PrintValue(Surface, x, y, P.ManaText, PlayerMana);

    ASSERT(x + SkinProperties.StatusWindow.HitpointsBar.x >= 0);
    ASSERT(y + SkinProperties.StatusWindow.HitpointsBar.y >= 0);
    DrawSkin(HITPOINTS_BAR, Surface, x + P.HitpointsBar.x, y + P.HitpointsBar.y,
             StatusBarWidth(PlayerHitPoints, PlayerMaxHitPoints, P.BarWidth), Skins[HITPOINTS_BAR].height, 0, 0);
    ASSERT(x + SkinProperties.StatusWindow.ManaBar.x >= 0);
    ASSERT(y + SkinProperties.StatusWindow.ManaBar.y >= 0);
    DrawSkin(MANA_BAR, Surface, x + P.ManaBar.x, y + P.ManaBar.y, StatusBarWidth(PlayerMana, PlayerMaxMana, P.BarWidth),
             Skins[MANA_BAR].height, 0, 0);
}

bool CStatusWindow::lensHelpHitTest(int, int)
{
    // Any point of the window gives the same help, placed over the whole window.
    SetLensHelpID(LENSHELP_STATUS);
    LensHelpX = 0;
    LensHelpY = 0;
    LensHelpWidth = Width;
    LensHelpHeight = Height;
    return true;
}

CSideContentWindow* CreateStatusWindow()
{
    return new CStatusWindow();
}
