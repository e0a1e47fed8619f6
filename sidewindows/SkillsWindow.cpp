/*
 * Fills the skills body from GetSkillsWindowLine, which turns a line number into a label, a value
 * and a bar percent read from the player's current values. forEachVisibleLine walks the lines with
 * a running top that starts at the margin minus the scroll position. Draw and mouseHover both use
 * it, so a tooltip always belongs to the line drawn under the mouse. A line's height depends on
 * whether it has a bar, so getDefaultHeight, getMaximumHeight and the scroll range set by update
 * are worked out from the values each time. The destructor tells ContextMenu, if set, that the
 * window is going.
 */
#include "sidewindows/SkillsWindow.h"

#include "sidewindows/ContentWindowFactory.h"

#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/Shortcuts.h"
#include "gui/ScrollBars.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/SideWindows.h"
#include "world/Player.h"
#include "sidewindows/LensHelpRegion.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int LENSHELP_SKILLS = 14;
constexpr int LINE_HEIGHT = 14;
constexpr int BAR_EXTRA = 9;
// Stamina is counted in minutes, as the tooltip's hour split shows; the bar is full at 2520
// minutes, which is 42 hours.
constexpr int STAMINA_FULL = 2520;
constexpr int STAMINA_LINE = 7;
constexpr int OFFLINE_TRAINING_LINE = 8;
constexpr int FIRST_SKILL_LINE = 11;
constexpr int64_t EXPERIENCE_ABBREVIATED = 1000000000;

// A line with a bar takes 14 + 9 = 23 pixels, and any other line, the separator included, takes
// 14. The label and value are fetched only to learn whether a bar is present.
int LineHeight(int Line)
{
    char Text[64];
    int64_t Value;
    int Progress;
    GetSkillsWindowLine(Text, sizeof(Text), Value, Line, Progress);
    return Progress >= 0 ? LINE_HEIGHT + BAR_EXTRA : LINE_HEIGHT;
}

// -1 is the "no bar" mark that LineHeight, draw and mouseHover test. A line whose bar flag is off
// therefore takes the short height and gets no tooltip.
int Percent(bool Shown, int Value)
{
    return Shown ? Value : -1;
}

// Stamina takes its colour from GetStaminaBand: red below band 0, orange at 0 and green above.
// Skill lines are green, and the other bars (experience, level, offline training, magic level) are
// dark red.
TRGBColor BarColor(int Line)
{
    if (Line == STAMINA_LINE)
    {
        const int Band = GetStaminaBand();
        if (Band < 0)
            return TRGBColor(255, 0, 0);
        return Band == 0 ? TRGBColor(192, 96, 0) : TRGBColor(0, 255, 0);
    }
    if (Line >= FIRST_SKILL_LINE)
        return TRGBColor(0, 192, 0);
    return TRGBColor(192, 0, 0);
}

// The tooltip of a line's bar into Text (256 bytes).
void FormatBarTooltip(char* Text, size_t Count, int Line, int Progress)
{
    // Without an hourly rate, only the experience still needed is named. Otherwise Minutes is
    // split into hours and rest, so 135 minutes gives 2 hours and 15 minutes.
    if (Line == 1)
    {
        int64_t PerHour, Minutes, Needed;
        GetExperienceStatistics(PerHour, Minutes, Needed);
        if (PerHour == 0)
            FormatText(Text, Count, "%lld exp. for next level", static_cast<long long>(Needed));
        else
            FormatText(Text, Count,
                       "%lld exp. for next level, currently %lld exp. per hour, next level in %lld hours and "
                       "%lld minutes",
                       static_cast<long long>(Needed), static_cast<long long>(PerHour),
                       static_cast<long long>(Minutes / 60), static_cast<long long>(Minutes % 60));
        return;
    }
    if (Line == STAMINA_LINE)
    {
        // Negative stamina is shown as 0 hours and 0 minutes. Bands -2 and -1 get the penalty
        // texts, 0 gets the plain text and any band above 0 gets the bonus text.
        const int Minutes = std::max(PlayerStamina, 0);
        switch (GetStaminaBand())
        {
        case -2:
            FormatText(Text, Count, "You have no stamina left and receive no more experience and no loot");
            break;
        case -1:
            FormatText(Text, Count,
                       "You have %d hours and %d minutes left and receive 50%% less experience and no loot",
                       Minutes / 60, Minutes % 60);
            break;
        case 0:
            FormatText(Text, Count, "You have %d hours and %d minutes left", Minutes / 60, Minutes % 60);
            break;
        default:
            FormatText(Text, Count,
                       "You have %d hours and %d minutes left and receive 50%% more experience (premium only)",
                       Minutes / 60, Minutes % 60);
            break;
        }
        return;
    }
    if (Line == OFFLINE_TRAINING_LINE)
    {
        const int Minutes = std::max(PlayerOfflineTraining, 0);
        FormatText(Text, Count, "You have %d hours and %d minutes of offline training time left", Minutes / 60,
                   Minutes % 60);
        return;
    }
    // Level, magic level and skill lines show what is left to the next step, so Progress 37 gives
    // "63 percent to go".
    FormatText(Text, Count, "You have %d percent to go", 100 - Progress);
}
} // namespace

bool GetSkillsWindowLine(char* Text, size_t Count, int64_t& Value, int NumberOfLine, int& Progress)
{
    ASSERT2(In(NumberOfLine, 1, SKILLSWINDOW_LINES), NumberOfLine, SKILLSWINDOW_LINES);
    // The outputs are reset first, so the separator line comes back with an empty label, value 0
    // and no bar.
    Text[0] = 0;
    Value = 0;
    Progress = -1;
    switch (NumberOfLine)
    {
    case 1:
        FormatText(Text, Count, "%s", PlayerExperience >= EXPERIENCE_ABBREVIATED ? "Exp." : "Experience");
        Value = PlayerExperience;
        Progress = Percent(ExperienceBar, PlayerLevelPercent);
        break;
    case 2:
        FormatText(Text, Count, "Level");
        Value = PlayerLevel;
        Progress = Percent(LevelBar, PlayerLevelPercent);
        break;
    case 3:
        FormatText(Text, Count, "Hit Points");
        Value = PlayerHitPoints;
        break;
    case 4:
        FormatText(Text, Count, "Mana");
        Value = PlayerMana;
        break;
    case 5:
        FormatText(Text, Count, "Soul Points");
        Value = PlayerSoulPoints;
        break;
    case 6:
        FormatText(Text, Count, "Capacity");
        // Capacity is held in hundredths of an ounce and shown in whole ounces, so 123456 becomes
        // 1234.
        Value = static_cast<uint32_t>(PlayerCapacity) / 100;
        break;
    case STAMINA_LINE:
        FormatText(Text, Count, "Stamina");
        Value = PlayerStamina;
        // Minutes are turned into a percent of 2520, multiplying in 64 bits before dividing and
        // clamping to 0..100; 1260 minutes gives 50.
        Progress = Percent(StaminaBar, std::clamp(static_cast<int>(int64_t{PlayerStamina} * 100 / STAMINA_FULL), 0, 100));
        break;
    case OFFLINE_TRAINING_LINE:
        FormatText(Text, Count, "Offline Training");
        Value = PlayerOfflineTraining;
        Progress = Percent(OfflineTrainingBar, GetOfflineTrainingPercent());
        break;
    case 9:
        FormatText(Text, Count, "Magic Level");
        Value = PlayerMagicLevel;
        Progress = Percent(MagLevelBar, PlayerMagicLevelPercent);
        break;
    // The separator has no label or value; draw turns this false result into a horizontal rule.
    case SKILLSWINDOW_SEPARATOR_LINE:
        return false;
    default:
    {
        const int Skill = NumberOfLine - FIRST_SKILL_LINE;
        FormatText(Text, Count, "%s", GetSkillName(Skill));
        Value = GetSkillLevel(Skill);
        Progress = Percent(GetSkillBar(Skill), GetSkillProgress(Skill));
        break;
    }
    }
    // Whatever case set them, a negative value becomes 0 and the percent stays within -1..100.
    Value = std::max<int64_t>(Value, 0);
    Progress = std::clamp(Progress, -1, 100);
    return true;
}

CSkillsWindow::CSkillsWindow()
{
    // The scrollbar is sized from the skin here and placed by setSize. update gives it a first
    // range from the body's current size.
    Scrollbar = new CGUIButtonScrollbar(0, 0, SkinProperties.Scrollbar.Width, SkinProperties.Scrollbar.ButtonMinimumHeight,
                                        SkinProperties.SkillsWindow.ScrollStep);
    addChild(Scrollbar);
    update();
}

CSkillsWindow::~CSkillsWindow()
{
    if (ContextMenu != nullptr)
        ContextMenu->forgetSkillsWindow();
}

int CSkillsWindow::textWidth() const
{
    // This is the column left for labels, values and bars: the width between both margins, less
    // the scrollbar.
    return Width - 2 * SkinProperties.SkillsWindow.Margin - Scrollbar->getWidth();
}

int CSkillsWindow::scrollPosition() const
{
    return Scrollbar->getScrollbar()->getValue();
}

void CSkillsWindow::setSize(int _Width, int _Height)
{
    // The scrollbar sits at the right edge at full height. The body is capped at its content plus
    // both margins, and update refits the scroll range to the new height.
    const int ScrollbarX = _Width - Scrollbar->getWidth();
    ASSERT1(ScrollbarX > 0, ScrollbarX);
    _Height = std::min(_Height, getMaximumHeight());
    CGUIComponent::setSize(_Width, _Height);
    placeChildSized(Scrollbar, ScrollbarX, 0, Scrollbar->getWidth(), _Height);
    update();
}

int CSkillsWindow::getMinimumHeight()
{
    return std::max(Scrollbar->getMinimumHeight(), LINE_HEIGHT);
}

int CSkillsWindow::getDefaultHeight()
{
    // This is the content height without margins. With no bars, 17 lines of 14 give 238, and each
    // bar shown adds 9.
    int Sum = 0;
    for (int Line = 1; Line <= SKILLSWINDOW_LINES; ++Line)
        Sum += LineHeight(Line);
    return Sum;
}

int CSkillsWindow::getMaximumHeight()
{
    return getDefaultHeight() + 2 * SkinProperties.SkillsWindow.Margin;
}

int CSkillsWindow::getInitialHeight()
{
    // A stored height of 0 means none was stored, so the body opens at full height. Any height is
    // raised to the minimum.
    int Height = GetContentWindowHeight(SKILLS_WINDOW);
    if (Height == 0)
        Height = getMaximumHeight();
    return std::max(Height, getMinimumHeight());
}

void CSkillsWindow::update()
{
    const int Visible = Height - 2 * SkinProperties.SkillsWindow.Margin;
    // The range runs from 0 to the part of the content that does not fit, and the visible height
    // is the page size. For example, 300 of content in 200 visible gives 0..100, and content that
    // fits gives 0..0. The current position is passed back, so scrolling is kept.
    Scrollbar->getScrollbar()->setRange(0, std::max(getDefaultHeight(), Visible) - Visible, scrollPosition(), Visible);
}

template <typename TVisit> void CSkillsWindow::forEachVisibleLine(TVisit&& Visit)
{
    int Top = SkinProperties.SkillsWindow.Margin - scrollPosition();
    for (int Line = 1; Line <= SKILLSWINDOW_LINES; ++Line)
    {
        const int LineTop = Top;
        const int LineHeightNow = LineHeight(Line);
        Top += LineHeightNow;
        // Lines ending at or above the body's top are skipped. The first line starting below the
        // last row ends the walk, since later lines lie lower.
        if (LineTop + LineHeightNow <= 0)
            continue;
        if (LineTop > Height - 1)
            break;
        int t = LineTop, h = LineHeightNow;
        // A line cut by the top keeps its real top but gets a clip: top -5 with height 14 gives
        // clip top 0 and height 9. Visit receives the line, its unclipped top and the clip top and
        // height.
        if (t < 0)
        {
            h += t;
            t = 0;
        }
        if (t + h > Height - 1)
            h = Height - t;
        Visit(Line, LineTop, t, h);
    }
}

void CSkillsWindow::draw(int Surface, int x, int y)
{
    if (isMinimized())
        return;
    ASSERT1(x >= 0, x);
    ASSERT1(y >= 0, y);
    const auto& P = SkinProperties.SkillsWindow;
    const TTextStyle& Style = P.TextStyle;
    // The background stops at the scrollbar and is shifted by the scroll position modulo the
    // skin's height, so its pattern moves with the lines.
    DrawSkin(BACKGROUND_SKIN, Surface, x, y, Width - Scrollbar->getWidth(), Height, 0,
             scrollPosition() % Skins[BACKGROUND_SKIN].height);
    CGUIComposite::draw(Surface, x, y);

    CSurface* S = GetSurface();
    const int TextWidth = textWidth();
    const int Left = x + P.Margin;
    forEachVisibleLine([&](int Line, int LineTop, int t, int h) {
        char Label[64];
        int64_t Value;
        int Progress;
        if (!GetSkillsWindowLine(Label, sizeof(Label), Value, Line, Progress))
        {
            // The separator is a rule about half a font height into its line, drawn only if that
            // row lies inside the body.
            const int Row = LineTop + GetFontHeight(Style.FontNumber) / 2 - 1;
            if (Row >= 0 && Row < Height)
                S->drawHorizontalLine(Surface, Left, y + Row, TextWidth, Style.R, Style.G, Style.B);
            return;
        }
        const int ClipY = y + t;
        // Text is printed from the unclipped top and cut to the visible part, so lines at the top
        // or bottom edge show partly.
        PrintTextClipped(Label, Surface, Left, y + LineTop, Style.FontNumber, Style.R, Style.G, Style.B, LEFT_ALIGN,
                         Left, ClipY, TextWidth, h);
        char Number[32];
        // Stamina and offline training hold minutes and are shown as hours and minutes. The number
        // is right-aligned at the column's end.
        if (Line == STAMINA_LINE || Line == OFFLINE_TRAINING_LINE)
            FormatHoursMinutes(Value, Number, sizeof(Number));
        else
            FormatNumberInBuffer(sizeof(Number), Number, Value);
        PrintTextClipped(Number, Surface, Left + TextWidth - 1, y + LineTop, Style.FontNumber, Style.R, Style.G,
                         Style.B, RIGHT_ALIGN, Left, ClipY, TextWidth, h);
        if (Progress < 0)
            return;
        // The bar frame starts 2 pixels above the bottom of the line's 14 text pixels and uses the
        // 9 extra pixels LineHeight gave it.
        const int FrameTop = y + LineTop + LINE_HEIGHT - 2;
        S->drawFrameClipped(Surface, Left, FrameTop, TextWidth, P.BarHeight, 1, 0, 0, 0, Left, ClipY, TextWidth, h);
        const TRGBColor Fill = BarColor(Line);
        // The fill sits inside the 1-pixel frame and is scaled to the percent, so a text width of
        // 150 at 50 percent fills 74 pixels.
        S->fillRectClipped(Surface, Left + 1, FrameTop + 1, (TextWidth - 2) * Progress / 100, P.BarHeight - 2,
                           Fill.Red, Fill.Green, Fill.Blue, Left, ClipY, TextWidth, h, 255);
    });
}

void CSkillsWindow::mouseHover(int x, int y)
{
    if (isMinimized())
        return;
    const int Margin = SkinProperties.SkillsWindow.Margin;
    const int TextWidth = textWidth();
    char Tooltip[256] = {};
    forEachVisibleLine([&](int Line, int, int t, int h) {
        char Label[64];
        int64_t Value;
        int Progress;
        if (!GetSkillsWindowLine(Label, sizeof(Label), Value, Line, Progress) || Progress < 0)
            return;
        // The mouse point is compared with body-relative clip tops. If no bar line holds it, the
        // buffer stays empty and no tooltip is set.
        if (In(y, t, t + h) && In(x, Margin, Margin + TextWidth))
            FormatBarTooltip(Tooltip, sizeof(Tooltip), Line, Progress);
    });
    if (Tooltip[0] != 0)
        SetTooltipText(Tooltip);
}

bool CSkillsWindow::rightClick(int, int, int)
{
    // This only posts MESSAGE_SKILLS_MENU with this window's address; the menu is opened by
    // whatever handles the message.
    MessageQueue.postMessage(MESSAGE_SKILLS_MENU, reinterpret_cast<intptr_t>(this), 0);
    return true;
}

bool CSkillsWindow::mouseWheel(int x, int y, int Code)
{
    // Children get the wheel first. Otherwise codes 1 and 2 go to the scrollbar, and the wheel is
    // always taken as handled.
    if (CGUIComposite::mouseWheel(x, y, Code))
        return true;
    if (Code == 1 || Code == 2)
        Scrollbar->mouseWheel(0, 0, Code);
    return true;
}

bool CSkillsWindow::lensHelpHitTest(int, int)
{
    return ParentLensHelp(*this, LENSHELP_SKILLS);
}

CGUIContentBody* CreateSkillsBody()
{
    return new CSkillsWindow();
}
