/*
 * Implements the console's tab buttons and the row that lays them out. The row's own children are
 * the visible tabs; LeftTabs holds tabs scrolled past on the left and RightTabs those that
 * overflow on the right, both created and deleted by the row. Insertions, removals, resizes,
 * scrolls and drags end in arrangeTabs, which places the visible tabs from x = 0 and moves tabs
 * between the row and RightTabs by width. Tabs call back into their row to select and rearrange,
 * and row changes set Changed until takeChanged reads it.
 */
#include "screen/ConsoleTabs.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/ClientMessages.h"
#include "render/Graphics.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int SKIN_CURRENT_TAB = 221;
constexpr int SKIN_OTHER_TAB = 222;
// New text flashes for ten ticks (one second).
constexpr int FLASH_TICKS = 10;
// The channel the client never rejoins by itself.
constexpr int CHANNEL_NOT_SAVED = 1;

// Copies the child list first, so the caller may move children out of List while walking the copy.
std::vector<CGUIComponent*> ChildrenOf(CGUIComponent* List)
{
    std::vector<CGUIComponent*> Children;
    for (CGUIComponent* Child = List->getFirstChild(); Child != nullptr; Child = Child->getNext())
        Children.push_back(Child);
    return Children;
}

// NewText: any tab in List has new text; Flashing: any of those tabs has FlashUntil still ahead of
// TickCounter.
void HasNewText(CGUIComponent* List, bool& NewText, bool& Flashing)
{
    NewText = Flashing = false;
    for (CGUIComponent* Child : ChildrenOf(List))
    {
        const auto* Tab = static_cast<CConsoleTab*>(Child);
        if (Tab->hasNewText())
        {
            NewText = true;
            Flashing = Flashing || TickCounter < Tab->getFlashUntil();
        }
    }
}
} // namespace

// ---- A tab ------------------------------------------------------------------

CConsoleTab::CConsoleTab(const char* _Caption, CTextBuffer* _TextBuffer, CGUIComponent* Target, int EventID)
    : TextBuffer(_TextBuffer), Event(Target, EventID)
{
    ASSERT(_Caption!=NULL);
    ASSERT(_TextBuffer!=NULL);
    setCaption(_Caption);
    setSize(SkinProperties.ConsoleWindow.TabWidth, SkinProperties.ConsoleWindow.TabHeight);
}

// A private chat channel is left only while open and only when the player does not own it or it is
// set to leave on close; the NPC channel is closed by its own message, any other channel is left
// by ID, and channel -1 sends nothing.
CConsoleTab::~CConsoleTab()
{
    try
    {
        const int Channel = TextBuffer->getChannelID();
        if (TextBuffer->isPrivateChatChannel())
        {
            // An owned channel stays open on the server unless its tab was closed.
            const bool Leave = !TextBuffer->isChannelOwner() || TextBuffer->isLeaveOnClose();
            if (Leave && TextBuffer->isOpen())
                SendLeaveChannel(Channel);
        }
        else if (Channel == NPC_CHANNEL_ID)
            SendCloseNPCChannel();
        else if (Channel != -1)
            SendLeaveChannel(Channel);
        DeleteTextBuffer(TextBuffer);
    }
    catch (...)
    {
        // A destructor passes nothing on; the buffer stays with the chat model.
    }
}

CConsoleTabWindow* CConsoleTab::row() const
{
    return dynamic_cast<CConsoleTabWindow*>(Parent);
}

int CConsoleTab::getMinimumHeight()
{
    return SkinProperties.ConsoleWindow.TabHeight;
}

// Trims the text, keeps it whole in FullCaption and shortens Trimmed in place to what fits between
// the caption margins; AbbreviateText's result says whether it shortened. A null text leaves the
// caption as it was.
void CConsoleTab::setCaption(const char* Text)
{
    if (Text == nullptr)
        return;
    std::string Trimmed(Text);
    CopyTrimmedText(Trimmed.data(), Text, Trimmed.size() + 1);
    Trimmed.resize(std::strlen(Trimmed.c_str()));
    FullCaption = Trimmed;
    const auto& Look = SkinProperties.ConsoleWindow;
    const int Room = Look.TabWidth - 2 * Look.TabCaptionMargin;
    const int Fit = GetTextFitLength(Look.TabStyle.FontNumber, Trimmed.c_str(), Room, false);
    Abbreviated = AbbreviateText(Fit, Trimmed.data());
    Caption = Trimmed.c_str();
}

// Either way the new-text mark is cleared; activation then calls update at once to read the
// buffer's flags.
void CConsoleTab::setActive(bool _Active)
{
    Active = _Active;
    NewText = false;
    if (Active)
        update();
}

void CConsoleTab::update()
{
    if (TextBuffer->checkModified())
    {
        // Only a changed line count starts a flash: at TickCounter 500 the tab flashes until 510.
        // LineCount starts at -1, so the first change always flashes.
        if (TextBuffer->NumberOfLines != LineCount)
            FlashUntil = TickCounter + FLASH_TICKS;
        LineCount = TextBuffer->NumberOfLines;
        NewText = true;
    }
    // A channel's welcome text does not mark the tab.
    if (TextBuffer->checkMarkedAsRead())
    {
        NewText = false;
        FlashUntil = 0;
    }
}

void CConsoleTab::draw(int Surface, int x, int y)
{
    try
    {
        ASSERT(x>=0);
        ASSERT(y>=0);
        const auto& Look = SkinProperties.ConsoleWindow;
        DrawSkin(Active ? SKIN_CURRENT_TAB : SKIN_OTHER_TAB, Surface, x, y, Width, Height, 0, 0);
        // Active tab first; then a tab without new text; then new text whose flash is over
        // (FlashUntil 0); otherwise the flash style.
        const TTextStyle& Style = Active     ? Look.ActiveTabStyle
                                  : !NewText ? Look.TabStyle
                                  : FlashUntil == 0 ? Look.NewTextTabStyle
                                                    : Look.FlashTabStyle;
        PrintText(Caption.c_str(), Surface, x + Look.TabCaption.x, y + Look.TabCaption.y, Style.FontNumber, Style.R,
                  Style.G, Style.B, Style.Alignment);
        if (FlashUntil != 0 && FlashUntil < TickCounter)
            FlashUntil = 0;
    }
    CATCH_WRAP2(x, y);
}

// Starts a drag: the press point and capture feed mouseMove, then the tab is selected and its
// event fired. A double click does the same.
bool CConsoleTab::leftButtonDown(int x, int y, int)
{
    Pressed = true;
    setCapture(this);
    PressX = x;
    PressY = y;
    if (CConsoleTabWindow* Row = row())
        Row->selectTab(this);
    Event.fire();
    return true;
}

bool CConsoleTab::mouseMove(int x, int)
{
    CConsoleTabWindow* Row = row();
    if (Pressed && Row != nullptr)
    {
        // The tab moves by the distance from the press point, held within the row: offset 40,
        // PressX 10 and x 25 give 55. A tab wider than the row is held at 0.
        const int NewX = std::max(0, std::min(OffsetX + x - PressX, Row->getWidth() - Width));
        setOffset(NewX, OffsetY);
        Row->arrangeTabs(this);
    }
    return true;
}

bool CConsoleTab::leftButtonUp(int, int, int)
{
    if (Pressed)
    {
        releaseCapture(this);
        if (CConsoleTabWindow* Row = row())
            Row->arrangeTabs(nullptr);
    }
    return true;
}

bool CConsoleTab::rightClick(int, int, int)
{
    if (CConsoleTabWindow* Row = row())
        Row->selectTab(this);
    Event.fire();
    MessageQueue.postMessage(MESSAGE_CONSOLE_TAB_MENU, 0, 0);
    return true;
}

void CConsoleTab::mouseHover(int, int)
{
    if (Abbreviated)
        SetTooltipText(FullCaption.c_str());
}

void CConsoleTab::releaseCapture(CGUIComponent* Child)
{
    Pressed = false;
    CGUIElement::releaseCapture(Child);
}

void CConsoleTab::cancelCapture()
{
    Pressed = false;
    CGUIElement::cancelCapture();
}

// ---- The row ----------------------------------------------------------------

CConsoleTabWindow::CConsoleTabWindow() : LeftTabs(new CGUIComposite), RightTabs(new CGUIComposite)
{
    update();
}

CConsoleTabWindow::~CConsoleTabWindow()
{
    delete LeftTabs;
    delete RightTabs;
}

// Checks the visible list through the base class, since the row's own isChild also counts hidden
// tabs; a tab in no list is an assertion failure.
CGUIComposite* CConsoleTabWindow::listOf(CGUIComponent* Tab)
{
    if (CGUIComposite::isChild(Tab))
        return this;
    if (LeftTabs->isChild(Tab))
        return LeftTabs;
    if (RightTabs->isChild(Tab))
        return RightTabs;
    ThrowAssertion(__FILE__, __LINE__, "failed to get composite");
}

// Each insertion marks the row changed, lays it out again (which may push overflow into RightTabs)
// and updates the new tab.
void CConsoleTabWindow::addChild(CGUIComponent* Child)
{
    CGUIComposite::addChild(Child);
    Changed = true;
    arrangeTabs(nullptr);
    Child->update();
}

void CConsoleTabWindow::appendChild(CGUIComponent* Child)
{
    // The end of the row is behind the tabs hidden on the right.
    if (RightTabs->getFirstChild() != nullptr)
        RightTabs->appendChild(Child);
    else
        CGUIComposite::appendChild(Child);
    Changed = true;
    arrangeTabs(nullptr);
    Child->update();
}

void CConsoleTabWindow::insertChildAfter(CGUIComponent* After, CGUIComponent* Child)
{
    CGUIComposite::insertChildAfter(After, Child);
    Changed = true;
    arrangeTabs(nullptr);
    Child->update();
}

// Removes the tab from whichever list holds it without deleting it; a removed current tab leaves
// no tab current.
void CConsoleTabWindow::removeChild(CGUIComponent* Child)
{
    CGUIComposite* List = listOf(Child);
    if (List == this)
        CGUIComposite::removeChild(Child);
    else
        List->removeChild(Child);
    if (Child == CurrentTab)
        CurrentTab = nullptr;
    arrangeTabs(nullptr);
    Changed = true;
}

// Deleting the tab runs its destructor, which leaves its channel and deletes its buffer.
void CConsoleTabWindow::deleteChild(CGUIComponent* Child)
{
    removeChild(Child);
    delete Child;
}

void CConsoleTabWindow::swapChildren(CGUIComponent* Child1, CGUIComponent* Child2)
{
    CGUIComposite::swapChildren(Child1, Child2);
    Changed = true;
}

bool CConsoleTabWindow::isChild(CGUIComponent* Child)
{
    return CGUIComposite::isChild(Child) || LeftTabs->isChild(Child) || RightTabs->isChild(Child);
}

void CConsoleTabWindow::setSize(int _Width, int _Height)
{
    CGUIComposite::setSize(_Width, _Height);
    arrangeTabs(nullptr);
    Changed = true;
}

int CConsoleTabWindow::getMinimumHeight()
{
    return SkinProperties.ConsoleWindow.TabHeight;
}

void CConsoleTabWindow::update()
{
    CGUIComposite::update();
    RightTabs->update();
    LeftTabs->update();
    arrangeTabs(nullptr);
}

// The dragged tab is drawn last so it stays on top of the tabs it overlaps, and only while it is
// still visible.
void CConsoleTabWindow::draw(int Surface, int x, int y)
{
    try
    {
        CGUIComponent::draw(Surface, x, y);
        for (CGUIComponent* Tab = FirstChild; Tab != nullptr; Tab = Tab->getNext())
            if (Tab != DraggedTab)
                Tab->draw(Surface, x + Tab->getOffsetX(), y + Tab->getOffsetY());
        if (DraggedTab != nullptr && CGUIComposite::isChild(DraggedTab))
            DraggedTab->draw(Surface, x + DraggedTab->getOffsetX(), y + DraggedTab->getOffsetY());
    }
    CATCH_WRAP1(Surface);
}

bool CConsoleTabWindow::lensHelpHitTest(int, int)
{
    ASSERT(Parent!=NULL);
    SetLensHelpID(21);
    LensHelpX = -OffsetX;
    LensHelpY = -OffsetY;
    LensHelpWidth = Parent->getWidth();
    LensHelpHeight = Parent->getHeight();
    return true;
}

// Brings the nearest left-hidden tab back through addChild, whose layout pushes any overflow
// right; false when LeftTabs is empty.
bool CConsoleTabWindow::moveRight()
{
    CGUIComponent* Tab = LeftTabs->getLastChild();
    if (Tab == nullptr)
        return false;
    LeftTabs->removeChild(Tab);
    addChild(Tab);
    return true;
}

// The first visible tab becomes the last of LeftTabs and the layout pulls in right-hidden tabs
// that now fit; false when nothing is hidden right or the row is empty.
bool CConsoleTabWindow::moveLeft()
{
    CGUIComponent* Tab = FirstChild;
    if (RightTabs->getFirstChild() == nullptr || Tab == nullptr)
        return false;
    CGUIComposite::removeChild(Tab);
    LeftTabs->appendChild(Tab);
    Changed = true;
    arrangeTabs(nullptr);
    return true;
}

void CConsoleTabWindow::handleEvent(int Event)
{
    switch (Event)
    {
    case TABS_EVENT_MOVE_RIGHT:
        moveRight();
        break;
    case TABS_EVENT_MOVE_LEFT:
        moveLeft();
        break;
    // Each move must take effect, so that a row too narrow for any tab ends.
    case TABS_EVENT_SHOW_FIRST:
        while (moveRight())
            ;
        break;
    case TABS_EVENT_SHOW_LAST:
        while (moveLeft())
            ;
        break;
    default:
        arrangeTabs(nullptr);
        break;
    }
}

void CConsoleTabWindow::arrangeTabs(CGUIComponent* Dragged)
{
    // Busy makes a nested call return at once, and is reset before a wrapped rethrow so a failed
    // layout does not block the next one.
    if (Busy)
        return;
    Busy = true;
    DraggedTab = Dragged;
    try
    {
        if (Dragged != nullptr)
        {
            CGUIComponent* Search = nullptr;
            CGUIComponent* Before = nullptr;
            for (CGUIComponent* Tab = FirstChild; Tab != nullptr; Before = Tab, Tab = Tab->getNext())
                if (Tab == Dragged)
                {
                    Search = Tab;
                    break;
                }
            ASSERT(Search!=NULL);
            CGUIComponent* After = Dragged->getNext();
            // A dragged tab must be visible, and both neighbours are found before any swap. With
            // Before at 0 and width 80, a dragged tab at offset 35 is left of the middle 40 and
            // swaps with it.
            if (Before != nullptr && Dragged->getOffsetX() < Before->getOffsetX() + Before->getWidth() / 2)
                CGUIComposite::swapChildren(Before, Dragged);
            if (After != nullptr &&
                Dragged->getOffsetX() + Dragged->getWidth() > After->getOffsetX() + After->getWidth() / 2)
                CGUIComposite::swapChildren(After, Dragged);
        }
        // Each tab but the dragged one goes to the running x; once a right edge passes Width, x
        // keeps growing, so every later tab leaves too. Width 200, tabs of 80: the third ends at
        // 240.
        int x = 0;
        std::vector<CGUIComponent*> Leaving;
        for (CGUIComponent* Tab : ChildrenOf(this))
        {
            if (Tab != Dragged)
                Tab->setOffset(x, Tab->getOffsetY());
            x += Tab->getWidth();
            if (x > Width)
            {
                CGUIComposite::removeChild(Tab);
                Leaving.push_back(Tab);
            }
        }
        for (auto Tab = Leaving.rbegin(); Tab != Leaving.rend(); ++Tab)
            RightTabs->addChild(*Tab);
        // Visible width 80, Width 200 and hidden tabs of 100 then 50: the first comes in at 80 (x
        // 180), the second would end at 230 and stays. x grows for a staying tab too, so none
        // behind it jumps ahead.
        for (CGUIComponent* Tab : ChildrenOf(RightTabs))
        {
            if (Tab->getWidth() + x <= Width)
            {
                RightTabs->removeChild(Tab);
                CGUIComposite::appendChild(Tab);
                Tab->setOffset(x, Tab->getOffsetY());
            }
            x += Tab->getWidth();
        }
        // A row left without visible tabs takes back the nearest left-hidden tab at offset 0.
        if (x == 0 && LeftTabs->getFirstChild() != nullptr)
        {
            CGUIComponent* Tab = LeftTabs->getLastChild();
            LeftTabs->removeChild(Tab);
            CGUIComposite::addChild(Tab);
            Tab->setOffset(0, Tab->getOffsetY());
        }
    }
    catch (...)
    {
        Busy = false;
        RethrowWrapped(__FILE__, __LINE__);
    }
    Busy = false;
}

void CConsoleTabWindow::selectTab(CConsoleTab* Tab)
{
    ASSERT(Tab!=NULL);
    // Called only for its check: a tab outside all three lists throws here before anything
    // changes.
    listOf(Tab);
    Changed = true;
    if (CurrentTab != nullptr)
        CurrentTab->setActive(false);
    Tab->setActive(true);
    CurrentTab = Tab;
    showTab(Tab);
}

CConsoleTab* CConsoleTabWindow::findTab(const CTextBuffer* Buffer)
{
    for (CGUIComponent* List : {static_cast<CGUIComponent*>(this), static_cast<CGUIComponent*>(LeftTabs),
                                static_cast<CGUIComponent*>(RightTabs)})
        for (CGUIComponent* Child = List->getFirstChild(); Child != nullptr; Child = Child->getNext())
        {
            auto* Tab = static_cast<CConsoleTab*>(Child);
            if (Tab->getTextBuffer() == Buffer)
                return Tab;
        }
    return nullptr;
}

// A hidden tab takes the last visible tab's place, which moves behind it: [A, B, C] and D give [A,
// B, D, C], and if only three fit, C goes to RightTabs.
void CConsoleTabWindow::showTab(CConsoleTab* Tab)
{
    CGUIComposite* List = listOf(Tab);
    if (List == this)
        return;
    List->removeChild(Tab);
    CGUIComponent* Last = getLastChild();
    CGUIComposite::appendChild(Tab);
    if (Last != nullptr)
        CGUIComposite::swapChildren(Tab, Last);
    arrangeTabs(nullptr);
}

void CConsoleTabWindow::hasNewTextLeft(bool& NewText, bool& Flashing)
{
    HasNewText(LeftTabs, NewText, Flashing);
}

void CConsoleTabWindow::hasNewTextRight(bool& NewText, bool& Flashing)
{
    HasNewText(RightTabs, NewText, Flashing);
}

void CConsoleTabWindow::saveOpenChannels()
{
    OpenChannelList.clear();
    // Walked left hidden, visible, right hidden, which is left to right; channel -1, private chat
    // channels and CHANNEL_NOT_SAVED are skipped.
    for (CGUIComponent* List : {static_cast<CGUIComponent*>(LeftTabs), static_cast<CGUIComponent*>(this),
                                static_cast<CGUIComponent*>(RightTabs)})
        for (CGUIComponent* Child = List->getFirstChild(); Child != nullptr; Child = Child->getNext())
        {
            const CTextBuffer* Buffer = static_cast<CConsoleTab*>(Child)->getTextBuffer();
            const int Channel = Buffer->getChannelID();
            if (Channel != -1 && !Buffer->isPrivateChatChannel() && Channel != CHANNEL_NOT_SAVED)
                AddOpenChannel(Channel);
        }
}

bool CConsoleTabWindow::takeChanged()
{
    const bool Was = Changed;
    Changed = false;
    return Was;
}
