/*
 * Shows the premium offer through two windows. A button window opens the premium web page, asking
 * a yes/no question first while the fight bit is set, and a minimised features window lists
 * trigger texts with optional icons and a day count. The two windows share highlight state held in
 * TPremiumManager. The button window ends an expired highlight during draw, and pressing the
 * button or minimising the features window ends it through EndHighlight. For a free account the
 * features window ignores its close event and cancels any drag. PremiumDaysForFeatures supplies
 * the number that replaces "{0}" in each text.
 */
#include "sidewindows/PremiumWindows.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/DeferredDelete.h"
#include "gui/Displays.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "render/Graphics.h"
#include "screen/GameScreenServices.h"
#include "screen/MainWindow.h"
#include "state/Premium.h"
#include "world/Player.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>

namespace
{
constexpr int SKIN_GET_PREMIUM = 21;
constexpr int SKIN_GET_PREMIUM_DOWN = 22;
constexpr int SKIN_GET_PREMIUM_HIGHLIGHTED = 23;
constexpr int SKIN_GET_PREMIUM_HIGHLIGHTED_DOWN = 24;
constexpr int SKIN_SMALL_BUTTON = 15;
constexpr int SKIN_SMALL_BUTTON_DOWN = 16;
constexpr int SKIN_PREMIUM_ICON = 180;
constexpr int SKIN_MAXIMIZE_HIGHLIGHTED = 174;
constexpr int SKIN_MAXIMIZE_HIGHLIGHTED_DOWN = 175;
constexpr int SKIN_CLOSE_INACTIVE = 169;
// The premium page's source number for this window.
constexpr int PREMIUM_PAGE_SOURCE = 2;
// "You may not logout during a fight".
constexpr int PLAYER_STATE_IN_FIGHT = 0x80;
constexpr int SECONDS_PER_DAY = 86400;

bool IsFreeAccount()
{
    // Free means the premium flag is clear and PremiumUntil is not positive.
    return !PlayerIsPremium && PremiumUntil <= 0;
}

// Ends a premium highlight on both windows.
void EndHighlight()
{
    // The windows are unhighlighted only when a main window exists, but HighlightStart is reset in
    // every case.
    if (MainWindow != nullptr)
        UnhighlightPremiumWindows();
    TPremiumManager::getInstance().HighlightStart = 0;
}

int SkinWidthOf(int Skin)
{
    // A skin number of 0 or less, or one past NumberOfSkins, gives width 0. setFeatures treats
    // width 0 as no icon.
    return Skin > 0 && Skin < NumberOfSkins ? Skins[Skin].width : 0;
}
} // namespace

int64_t PremiumDaysForFeatures(bool IsPremium, int64_t Until, int64_t Now)
{
    // Premium with Until 0 counts as never ending. An overflowing subtraction becomes the maximum
    // or 0, and a past end gives 0 days left. The count is whole days plus one. For example, an
    // end 90000 seconds away gives 90000 / 86400 = 1, plus 1 = 2. An end already passed gives 1.
    int64_t End = Until;
    if (IsPremium && End == 0)
        End = std::numeric_limits<int64_t>::max();
    int64_t Rest = 0;
    if (__builtin_sub_overflow(End, Now, &Rest))
        Rest = End > Now ? std::numeric_limits<int64_t>::max() : 0;
    return std::max<int64_t>(Rest, 0) / SECONDS_PER_DAY + 1;
}

// ---- CPremiumButtonWindow ----

CPremiumButtonWindow::CPremiumButtonWindow() : CSimpleContentWindow(PREMIUMBUTTON_WINDOW, true)
{
    // The button is added before sizing. The height fits one Get Premium skin with ButtonMargin
    // above and below.
    showButton();
    const int Margin = SkinProperties.PremiumWindow.ButtonMargin;
    CGUIComponent::setSize(SkinProperties.DialogWindow.Width, Skins[SKIN_GET_PREMIUM].height + 2 * Margin);
    update();
}

void CPremiumButtonWindow::clearChildren()
{
    // getFirstChild is read again on every pass, so the loop ends only once DeleteLater has
    // detached the child.
    while (getFirstChild() != nullptr)
        DeleteLater(getFirstChild());
}

void CPremiumButtonWindow::showButton()
{
    clearChildren();
    QuestionShown = false;
    auto* Button = new CGUITextButton(SKIN_GET_PREMIUM, "Get Premium", SKIN_GET_PREMIUM, nullptr, 0, 0, this,
                                      EVENT_GET_PREMIUM);
    addChild(Button);
    // The button is centred across the dialog width, ButtonMargin from the top.
    Button->setOffset((SkinProperties.DialogWindow.Width - Button->getWidth()) / 2,
                      SkinProperties.PremiumWindow.ButtonMargin);
    update();
}

void CPremiumButtonWindow::askOpenWebsite()
{
    clearChildren();
    const TGUIRectangle& Place = SkinProperties.PremiumWindow.QuestionText;
    auto* Text = new CGUITextRectangle("Open website?", SkinProperties.ContentWindow.CaptionStyle, false, Place.x,
                                       Place.y, Place.Width, Place.Height);
    addChild(Text);
    const int Top = SkinProperties.PremiumWindow.ButtonMargin;
    // Yes starts where the question text ends, and No starts 2 pixels after Yes.
    auto* Yes = new CGUITextButton(SKIN_SMALL_BUTTON, "Yes", SKIN_SMALL_BUTTON_DOWN, nullptr, Text->getWidth(), Top,
                                   this, EVENT_YES);
    addChild(Yes);
    auto* No = new CGUITextButton(SKIN_SMALL_BUTTON, "No", SKIN_SMALL_BUTTON_DOWN, nullptr,
                                  Yes->getWidth() + Text->getWidth() + 2, Top, this, EVENT_NO);
    addChild(No);
    // QuestionTime starts the timeout that draw checks.
    QuestionTime = GetGUIMilliseconds();
    QuestionShown = true;
    update();
}

void CPremiumButtonWindow::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case EVENT_GET_PREMIUM:
            EndHighlight();
            // While the fight bit is set, the question is asked instead of opening the page. Yes
            // then opens the page and restores the button, and No only restores it.
            if ((PlayerStateFlags & PLAYER_STATE_IN_FIGHT) != 0)
                askOpenWebsite();
            else
                TPremiumManager::getInstance().openPremiumWebPage(PREMIUM_PAGE_SOURCE);
            break;
        case EVENT_YES:
            TPremiumManager::getInstance().openPremiumWebPage(PREMIUM_PAGE_SOURCE);
            showButton();
            break;
        case EVENT_NO:
            showButton();
            break;
        default:
            break;
        }
    }
    CATCH_WRAP1(Event);
}

bool CPremiumButtonWindow::leftButtonDown(int x, int y, int Flags)
{
    // The window stays where it is: no drag.
    return CGUIComposite::leftButtonDown(x, y, Flags);
}

void CPremiumButtonWindow::draw(int Surface, int x, int y)
{
    CSimpleContentWindow::draw(Surface, x, y);
    // draw also acts as a timer. After QUESTION_TIMEOUT milliseconds the question is replaced by
    // the button, and the highlight start is widened to 64 bits before the duration is added.
    if (QuestionShown && GetGUIMilliseconds() - QuestionTime > QUESTION_TIMEOUT)
        showButton();
    const TPremiumManager& Manager = TPremiumManager::getInstance();
    if (Highlighted &&
        static_cast<int64_t>(Manager.HighlightStart) + Manager.HighlightDuration < GetGUIMilliseconds())
        EndHighlight();
}

void CPremiumButtonWindow::highlight()
{
    // While the question is shown, the first child is the text rather than the button, so
    // highlighting is skipped. The dynamic_cast also leaves any non-button child untouched.
    if (QuestionShown)
        return;
    Highlighted = true;
    if (auto* Button = dynamic_cast<CGUIButton*>(getFirstChild()))
        Button->setSkins(SKIN_GET_PREMIUM_HIGHLIGHTED, SKIN_GET_PREMIUM_HIGHLIGHTED_DOWN);
}

void CPremiumButtonWindow::unhighlight()
{
    if (!Highlighted || QuestionShown)
        return;
    Highlighted = false;
    if (auto* Button = dynamic_cast<CGUIButton*>(getFirstChild()))
        Button->setSkins(SKIN_GET_PREMIUM, SKIN_GET_PREMIUM_DOWN);
}

// ---- CPremiumWindowBody ----

CPremiumWindowBody::CPremiumWindowBody()
{
    // The body starts from the manager's current Triggers list.
    setFeatures(TPremiumManager::getInstance().Triggers);
}

void CPremiumWindowBody::setFeatures(const std::vector<const TPremiumTriggerText*>& List)
{
    const auto& Look = SkinProperties.PremiumWindow;
    const TTextStyle& Style = SkinProperties.ContentWindow.CaptionStyle;
    const int ColumnWidth = SkinProperties.DialogWindow.Width;
    // Each call rebuilds every child from scratch, so repeated calls do not stack blocks.
    while (getFirstChild() != nullptr)
        deleteChild(getFirstChild());
    // The line height is measured on a sample string plus LineGap.
    const int LineHeight = GetTextHeight(Style.FontNumber, "Height Calculation") + Look.LineGap;
    const std::string Days =
        std::to_string(PremiumDaysForFeatures(PlayerIsPremium, PremiumUntil, static_cast<int64_t>(time(nullptr))));
    int Y = Look.TopMargin;
    for (size_t i = 0; i < List.size(); ++i)
    {
        const TPremiumTriggerText* Record = List[i];
        if (Record == nullptr)
            continue;
        const bool HasIcon = SkinWidthOf(Record->Skin) > 0;
        // With an icon, the text starts after IconX, the icon, and a second IconX gap.
        const int TextX = HasIcon ? Look.IconSize + 2 * Look.IconX : Look.IconX;
        const int TextWidth = ColumnWidth - TextX;
        const std::vector<std::string> Lines = SplitLines(ReplaceAll(Record->Text, "{0}", Days));
        const int N = static_cast<int>(Lines.size());
        // For example, 2 lines with LineHeight 16 and LineGap 4 give 2*16 + 1*4 = 36.
        const int TextHeight = N * LineHeight + (N - 1) * Look.LineGap;
        // A block is at least one icon tall, and both the icon and the text lines are centred
        // vertically in it.
        const int BlockHeight = std::max(TextHeight, Look.IconSize);
        if (HasIcon)
            addChild(new CGUISkinDisplay(Record->Skin, Look.IconX, Y + (BlockHeight - Look.IconSize) / 2));
        int LineY = (BlockHeight - TextHeight) / 2;
        for (const std::string& Line : Lines)
        {
            addChild(new CGUITextRectangle(Line.c_str(), Style, false, TextX, Y + LineY, TextWidth, LineHeight));
            LineY += Look.LineGap + LineHeight;
        }
        // Separators go between blocks only, never after the last one.
        if (i + 1 < List.size())
        {
            auto* Separator = new CGUIDecorateLine(true);
            addChild(Separator);
            Separator->setOffset(0, Y + BlockHeight);
            Separator->setSize(ColumnWidth - 10, 2);
        }
        Y += BlockHeight + Look.BlockGap;
    }
    // ContentHeight leaves out TopMargin but includes the last BlockGap.
    ContentHeight = Y - Look.TopMargin;
    setSize(ColumnWidth, ContentHeight);
    update();
}

int CPremiumWindowBody::getMinimumHeight()
{
    // The minimum is never below MinimumHeight or ContentHeight.
    return std::max(SkinProperties.PremiumWindow.MinimumHeight, ContentHeight);
}

int CPremiumWindowBody::getMaximumHeight()
{
    // This always equals getMinimumHeight. So setSize clamps any requested height to
    // max(MinimumHeight, ContentHeight).
    return std::max(getMinimumHeight(), ContentHeight);
}

void CPremiumWindowBody::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, std::clamp(_Height, getMinimumHeight(), getMaximumHeight()));
}

// ---- CPremiumWindow ----

CPremiumWindow::CPremiumWindow() : CContentWindow(PREMIUM_WINDOW, new CPremiumWindowBody, false, true)
{
    // The height is the body plus the title bar.
    setSize(SkinProperties.DialogWindow.Width, getContentBody()->getHeight() + getTitleBarHeight());
    setCaption(new CGUITextRectangle("Premium Features", SkinProperties.ContentWindow.CaptionStyle, false, 0, 0, 0,
                                     0));
    setIcon(new CGUISkinDisplay(SKIN_PREMIUM_ICON));
    setMinimizeButton(new CGUIButton(SKIN_MINIMIZE, SKIN_MINIMIZE_DOWN, "Maximise or minimise window", false, 0, 0,
                                     this, EVENT_MINIMIZE));
    auto* Close =
        new CGUIButton(SKIN_CLOSE, SKIN_CLOSE_DOWN, "Close this window", false, 0, 0, this, EVENT_CLOSE);
    Close->setInactiveSkin(SKIN_CLOSE_INACTIVE);
    // For a free account the close button is disabled and shows its inactive skin. The window then
    // starts minimised.
    Close->Enabled = !IsFreeAccount();
    setCloseButton(Close);
    update();
    minimize();
}

bool CPremiumWindow::isClosable()
{
    return !IsFreeAccount();
}

bool CPremiumWindow::leftButtonDown(int x, int y, int Flags)
{
    const bool Handled = CContentWindow::leftButtonDown(x, y, Flags);
    // A drag the base class started is cancelled for a free account, and the mouse capture is
    // released if this window holds it.
    if (Dragging && IsFreeAccount())
    {
        Dragging = false;
        if (Parent != nullptr && Parent->getCapture() == this)
            Parent->releaseCapture(this);
    }
    return Handled;
}

void CPremiumWindow::handleEvent(int Event)
{
    try
    {
        // A free account's close button is inactive; nothing else closes it.
        if (Event == EVENT_CLOSE && IsFreeAccount())
            return;
        CContentWindow::handleEvent(Event);
        // The minimise event, in either direction, ends the highlight on both windows.
        if (Event == EVENT_MINIMIZE)
            EndHighlight();
    }
    CATCH_WRAP1(Event);
}

void CPremiumWindow::closing()
{
    // The premium button goes with the features window.
    if (MainWindow != nullptr)
        HidePremiumWindows();
}

void CPremiumWindow::updateFeatures(const std::vector<const TPremiumTriggerText*>& List)
{
    static_cast<CPremiumWindowBody*>(getContentBody())->setFeatures(List);
    // The new height is the rebuilt body plus MINIMIZED_HEIGHT.
    setSize(SkinProperties.DialogWindow.Width, MINIMIZED_HEIGHT + getContentBody()->getHeight());
}

void CPremiumWindow::highlight()
{
    // A highlight shows only while the window is minimised, using the highlighted maximise skins.
    // unhighlight restores the plain maximise skins under the same condition.
    if (Highlighted || !isMinimized())
        return;
    Highlighted = true;
    if (getMinimizeButton() != nullptr)
        getMinimizeButton()->setSkins(SKIN_MAXIMIZE_HIGHLIGHTED, SKIN_MAXIMIZE_HIGHLIGHTED_DOWN);
}

void CPremiumWindow::unhighlight()
{
    if (!Highlighted || !isMinimized())
        return;
    Highlighted = false;
    if (getMinimizeButton() != nullptr)
        getMinimizeButton()->setSkins(SKIN_MAXIMIZE, SKIN_MAXIMIZE_DOWN);
}
