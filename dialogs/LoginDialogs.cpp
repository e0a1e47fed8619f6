#include "dialogs/LoginDialogs.h"

#include "app/WorldChoice.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Random.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/ProgressBar.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "net/ConnectionState.h"
#include "net/XTEA.h"
#include "render/Graphics.h"
#include "screen/GuiEvents.h"
#include "state/Account.h"

#include <algorithm>
#include <climits>
#include <string>

namespace
{
constexpr char REGISTRATION_PAGE[] = "/register";

void Close()
{
    SetActionState(ACTIONSTATE_NONE);
}

// Hands the text of a masked field to Store through a copy that is wiped
// again, so no readable copy of it stays behind in freed memory.
template <typename TStore> void StoreSecret(const CGUIPasswordEdit& Edit, TStore Store)
{
    std::string Copy(Edit.getText());
    struct TWipe
    {
        std::string& Text;
        ~TWipe() { WipeSecret(Text.data(), Text.size()); }
    } Wipe{Copy};
    Store(Copy);
}
} // namespace

void ConnectToGameWorld()
{
    if (ConnectionState == GAME_RECEIVED || ConnectionState == GAME_RUNNING)
    {
        MessageQueue.postMessage(MESSAGE_RECONNECT, 0, 0);
        SendQuitGame();
    }
    else
    {
        MessageQueue.postMessage(MESSAGE_CONNECT_GAME, 0, 0);
        MessageQueue.postMessage(MESSAGE_WAIT_GAMEWORLD, 0, 0);
    }
}

// ---- CEnterGameDialog ----

CEnterGameDialog::CEnterGameDialog(TLinkCallback OpenURL) : FocusGroup(new CGUIFocusGroup)
{
    try
    {
        const auto& Look = SkinProperties.EnterGameDialog;
        const TTextStyle& TextStyle = SkinProperties.ModalDialog.TextStyle;
        setSize(Look.Width, Look.Height);

        WorldLabel = new CGUITextRectangle(TextStyle, "");
        addChild(WorldLabel);
        for (const TWorld& World : GetWorlds())
            WorldIds.push_back(World.Id);
        if (WorldIds.size() > 1 || GetCurrentWorld() == nullptr)
        {
            WorldList = new CGUIListbox(this, DIALOG_EVENT_SELECT, NO_TARGET, 0);
            addChild(WorldList);
            for (const TWorld& World : GetWorlds())
                WorldList->addLine(World.Name.c_str(), SkinProperties.ModalDialog.ListTextStyle);
        }
        Notice = new CGUITextRectangle(Look.NoticeStyle, "");
        addChild(Notice);

        AccountEdit = new CGUIPasswordEdit(TAccountManager::ACCOUNT_NAME_LENGTH - 1);
        AccountEdit->setFocusGroup(FocusGroup.get());
        addChild(AccountEdit);
        PasswordEdit = new CGUIPasswordEdit(TAccountManager::ACCOUNT_PASSWORD_LENGTH - 1);
        PasswordEdit->setFocusGroup(FocusGroup.get());
        addChild(PasswordEdit);

        Link = new CGUILink("Create Account", "If you don't have\nan account yet:", "", OpenURL, TextStyle);
        addChild(Link);
        AccountLabel = new CGUITextRectangle(TextStyle, "Acc. number:");
        addChild(AccountLabel);
        PasswordLabel = new CGUITextRectangle(TextStyle, "Password:");
        addChild(PasswordLabel);

        layOut();
        showWorld();
        FocusGroup->setActive(AccountEdit);
        update();
    }
    CATCH_WRAP();
}

// The fields wipe their own buffers when the composite deletes them.
CEnterGameDialog::~CEnterGameDialog() = default;

void CEnterGameDialog::layOut()
{
    const auto& Look = SkinProperties.EnterGameDialog;
    setSize(Look.Width, getHeight());
    PlaceChild(*this, WorldLabel, Look.WorldLabel);
    int Bottom = Look.WorldLabel.y + Look.WorldLabel.Height;
    if (WorldList != nullptr)
    {
        PlaceChild(*this, WorldList, Look.WorldList);
        WorldList->setVisibleLines(
            std::clamp(static_cast<int>(WorldIds.size()), Look.MinimumWorldLines, Look.MaximumWorldLines));
        Bottom = WorldList->getOffsetY() + WorldList->getHeight();
    }
    // The notice is wrapped to the body's width and cut after the lines the
    // skin allows.
    std::vector<std::string> Lines;
    if (!NoticeText.empty())
    {
        for (size_t Start = 0; Start <= NoticeText.size();)
        {
            const size_t End = std::min(NoticeText.find('\n', Start), NoticeText.size());
            Lines.push_back(NoticeText.substr(Start, End - Start));
            Start = End + 1;
        }
        WrapTextLines(Lines, Look.NoticeStyle, false, Look.Width);
        Lines.resize(std::min(Lines.size(), static_cast<size_t>(std::max(Look.MaximumNoticeLines, 1))));
        Bottom += Look.Spacing;
    }
    std::string Shown;
    for (const std::string& Line : Lines)
        Shown += (Shown.empty() ? "" : "\n") + Line;
    const int NoticeHeight = static_cast<int>(Lines.size()) * GetLineHeight(Look.NoticeStyle.FontNumber);
    placeChildSized(Notice, 0, Bottom, Look.Width, NoticeHeight);
    Notice->setText(Shown.c_str());

    const int Top = Bottom + NoticeHeight + Look.Spacing;
    setSize(Look.Width, Top + Look.Height);
    for (auto [Child, Where] : {std::pair{static_cast<CGUIComponent*>(AccountEdit), Look.AccountEdit},
                                {PasswordEdit, Look.PasswordEdit},
                                {Link, Look.Link},
                                {AccountLabel, Look.AccountLabel},
                                {PasswordLabel, Look.PasswordLabel}})
        placeChildSized(Child, Where.x, Top + Where.y, Where.Width, Where.Height);

    if (auto* Frame = dynamic_cast<CGUIModalDialog*>(getParent()))
        Frame->fitAroundDialog();
}
void CEnterGameDialog::showWorld()
{
    const TWorld* World = GetCurrentWorld();
    std::string Text = "World: ";
    if (World != nullptr)
        Text += World->Name;
    else
        Text += WorldIds.empty() ? "none" : "choose one below";
    WorldLabel->setText(Text.c_str(), true);
    if (WorldList != nullptr)
    {
        int Line = -1;
        for (size_t i = 0; World != nullptr && i < WorldIds.size(); ++i)
            if (WorldIds[i] == World->Id)
                Line = static_cast<int>(i);
        WorldList->selectLine(Line);
    }
    Link->setDestination((GetWebHost() + REGISTRATION_PAGE).c_str());
}

void CEnterGameDialog::setNotice(const std::string& Text)
{
    if (Text == NoticeText)
        return;
    NoticeText = Text;
    layOut();
}

void CEnterGameDialog::changeToSelectedWorld()
{
    const int Line = WorldList != nullptr ? WorldList->getSelectedLine() : -1;
    if (Line < 0 || Line >= static_cast<int>(WorldIds.size()))
        return;
    const TWorld* World = GetCurrentWorld();
    const std::string& Id = WorldIds[static_cast<size_t>(Line)];
    if (World != nullptr && World->Id == Id)
        return;
    std::string Failure;
    setNotice(ChangeWorld(Id, Failure) ? std::string() : Failure);
    // After a failure the list goes back to the world still in play.
    showWorld();
}

void CEnterGameDialog::keyPress(int Key)
{
    // Never with the key in the report: it may be a character of the password.
    try
    {
        SeedRandomNumberGenerator();
        if (Key == KEY_RETURN)
        {
            handleEvent(DIALOG_EVENT_OK);
            return;
        }
        if (Key == KEY_ESCAPE)
        {
            handleEvent(DIALOG_EVENT_CANCEL);
            return;
        }
        // The fields have no use for these, so they move the choice of world
        // from whichever field the player is typing in.
        if ((Key == KEY_UP || Key == KEY_DOWN) && WorldList != nullptr)
        {
            WorldList->keyPress(Key);
            return;
        }
        CGUIEdit* FocusEdit = FocusGroup->getActive();
        ASSERT(FocusEdit!=NULL);
        FocusEdit->keyPress(Key);
    }
    CATCH_WRAP();
}

void CEnterGameDialog::handleEvent(int Event)
{
    try
    {
        if (Event == DIALOG_EVENT_SELECT)
        {
            changeToSelectedWorld();
            return;
        }
        if (Event == DIALOG_EVENT_OK)
        {
            if (GetCurrentWorld() == nullptr)
            {
                setNotice(WorldIds.empty() ? "There is no world to play in." : "Choose a world to play in first.");
                return;
            }
            TAccountManager& Account = TAccountManager::getInstance();
            StoreSecret(*AccountEdit, [&](const std::string& Text) { Account.setLogin(Text); });
            StoreSecret(*PasswordEdit, [&](const std::string& Text) { Account.setPassword(Text); });
            MessageQueue.postMessage(MESSAGE_CONNECT_LOGIN, 0, 0);
            MessageQueue.postMessage(MESSAGE_WAIT_CHARACTERLIST, 0, 0);
        }
        Close();
    }
    CATCH_WRAP1(Event);
}

// ---- CLoginQueueWaitDialog ----

CLoginQueueWaitDialog::CLoginQueueWaitDialog(const char* Text, int Seconds)
{
    try
    {
        ASSERT(Text!=NULL);
        const TTextStyle& TextStyle = SkinProperties.ModalDialog.TextStyle;
        const int Spacing = SkinProperties.LoginQueueWaitDialog.Spacing;
        // The server sends at most 255 seconds; anything else is held in range.
        TotalTime = std::clamp(Seconds, 0, INT_MAX / 10 - 10) * 10;
        Timer.reset(new CObjectTimer(TotalTime, this, DIALOG_EVENT_TIMER));
        formatCountdown(TotalTime + 10);

        auto* Message = new CGUITextRectangle(TextStyle, Text);
        Progressbar = new CGUIProgressbar;
        CountdownLabel = new CGUITextRectangle(TextStyle, CountdownText);
        addChild(Message);
        addChild(Progressbar);
        addChild(CountdownLabel);

        const int BarHeight = Progressbar->getMinimumHeight();
        const int CountdownHeight = CountdownLabel->getHeight();
        // The server's text is cut (its lines shortened, the lines below cut
        // off) where it would push the "Abort" button out of the window.
        const int Width = std::max(
            {Progressbar->getMinimumWidth(), std::min(Message->getWidth(), GetLargestDialogBodyWidth()),
             CountdownLabel->getWidth() + GetTextWidth("8888", TextStyle.FontNumber, INT_MAX, false)});
        const int LargestMessage =
            std::max(0, GetLargestDialogBodyHeight() - BarHeight - CountdownHeight - 2 * Spacing);
        const int LineHeight = std::max(1, GetLineHeight(TextStyle.FontNumber));
        const int MessageHeight =
            std::min(Message->getHeight(), std::max(LineHeight, LargestMessage / LineHeight * LineHeight));
        const bool Shorten = Message->getWidth() > Width;
        const int BarTop = MessageHeight + Spacing;
        const int CountdownTop = BarTop + BarHeight + Spacing;
        setSize(Width, CountdownTop + CountdownHeight);
        placeChildSized(Message, 0, 0, Width, MessageHeight);
        if (Shorten)
            Message->setText(Text, true);
        placeChildSized(Progressbar, 0, BarTop, Width, BarHeight);
        placeChildSized(CountdownLabel, 0, CountdownTop, Width, CountdownHeight);

        // A wait of no time has no tick to end it: the bar is full and the
        // client tries again at once.
        Progressbar->setMaximum(std::max(TotalTime, 1));
        Progressbar->setCurrent(TotalTime == 0 ? 1 : 0);
        if (TotalTime == 0)
            ConnectToGameWorld();
        update();
    }
    CATCH_WRAP1(Seconds);
}

CLoginQueueWaitDialog::~CLoginQueueWaitDialog() = default;

void CLoginQueueWaitDialog::formatCountdown(int Tenths)
{
    int Number = 0;
    const char* Unit = "seconds";
    if (Tenths > 600)
    {
        Number = Tenths / 600 + 1;
        Unit = "minutes";
    }
    else
    {
        Number = Tenths / 10;
        if (Number == 1)
            Unit = "second";
    }
    FormatText(CountdownText, sizeof(CountdownText), "Trying to reconnect in %d %s.", Number, Unit);
}

void CLoginQueueWaitDialog::draw(int Surface, int x, int y)
{
    try
    {
        CGUIComposite::draw(Surface, x, y);
        if (!MessageQueue.isEmpty())
            Close();
    }
    CATCH_WRAP2(x, y);
}

void CLoginQueueWaitDialog::handleEvent(int Event)
{
    try
    {
        if (Event == DIALOG_EVENT_TIMER)
        {
            if (Timer->isFinished())
            {
                // Stays open: the next frame closes it for the queued connection.
                ConnectToGameWorld();
                return;
            }
            const int Remaining = Timer->getRemaining() / 100;
            Progressbar->setCurrent(TotalTime - Remaining);
            formatCountdown(Remaining + 10);
            CountdownLabel->setText(CountdownText);
            return;
        }
        if (Event == GUI_EVENT_ABORT)
        {
            MessageQueue.postMessage(MESSAGE_WAIT_FOR_CHARACTERLIST, 20, 0);
            MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, 300, 0);
        }
        Close();
    }
    CATCH_WRAP1(Event);
}

// ---- Factories ----

CGUIModalDialog* DialogFactory::createEnterGameDialog()
{
    auto* Body = new CEnterGameDialog(OpenURL);
    auto* Frame = new CGUIModalDialog("Enter Game", Body);
    try
    {
        Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_OK);
        Frame->setCancelButton("Cancel", Body, DIALOG_EVENT_CANCEL);
    }
    catch (...)
    {
        delete Frame;
        throw;
    }
    return Frame;
}

CGUIModalDialog* DialogFactory::createLoginQueueDialog(const char* Text, int Seconds)
{
    auto* Body = new CLoginQueueWaitDialog(Text, Seconds);
    auto* Frame = new CGUIModalDialog("Please wait", Body);
    try
    {
        Frame->setOkButton("Abort", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, GUI_EVENT_ABORT);
        Frame->setCancelButton(nullptr, NO_TARGET, 0);
        Frame->EscapeTarget = TGUIEvent(Body, GUI_EVENT_ABORT);
    }
    catch (...)
    {
        delete Frame;
        throw;
    }
    return Frame;
}
