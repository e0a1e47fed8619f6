#include "dialogs/LoginDialogs.h"

#include "app/WorldChoice.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/FocusGroup.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/ProgressBar.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "net/ConnectionState.h"
#include "net/XTEA.h"
#include "render/Graphics.h"
#include "render/Surface.h"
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

namespace
{
// Text wrapped to Width and joined again, with at most MaximumLines lines:
// the last one kept ends in "..." when more were cut. Lines tells how many.
std::string WrapToWidth(const std::string& Text, const TTextStyle& Style, int Width, int MaximumLines,
                        int& Lines)
{
    std::vector<std::string> Wrapped;
    if (!Text.empty())
    {
        for (size_t Start = 0; Start <= Text.size();)
        {
            const size_t End = std::min(Text.find('\n', Start), Text.size());
            Wrapped.push_back(Text.substr(Start, End - Start));
            Start = End + 1;
        }
        WrapTextLines(Wrapped, Style, false, Width);
    }
    const size_t Most = static_cast<size_t>(std::max(MaximumLines, 1));
    if (Wrapped.size() > Most)
    {
        Wrapped.resize(Most);
        std::string& Last = Wrapped.back();
        while (!Last.empty() &&
               GetTextWidth((Last + "...").c_str(), Style.FontNumber, WHOLE_TEXT, false) >= Width)
            Last.pop_back();
        Last += "...";
    }
    Lines = static_cast<int>(Wrapped.size());
    std::string Joined;
    for (const std::string& Line : Wrapped)
        Joined += (Joined.empty() ? "" : "\n") + Line;
    return Joined;
}

int TextWidth(const std::string& Text, const TTextStyle& Style)
{
    return GetTextWidth(Text.c_str(), Style.FontNumber, WHOLE_TEXT, false);
}

constexpr char WORLD_LABEL_PREFIX[] = "World: ";
// The "New Folder" button of a world whose folder holds a world of another key.
constexpr int NEW_FOLDER_EVENT = 12;
constexpr char KEY_ANSWERS[] = " \"Ok\" plays it with them in that folder; \"New Folder\" plays it with a "
                               "new one, the old one kept aside.";
// Where a character went nowhere, so that what was meant for the password
// never lands in the account field.
constexpr char WHERE_TO_TYPE[] = "Click the account or password field to type there.";
constexpr char ACCOUNT_FIRST[] = "Type your account number first.";
} // namespace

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
        NoteLabel = new CGUITextRectangle(Look.NoteStyle, "");
        addChild(NoteLabel);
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

        showWorld();
        // A player who has to choose a world first starts in the list.
        if (WorldList != nullptr && GetCurrentWorld() == nullptr)
            focusWorldList();
        else
            FocusGroup->setActive(AccountEdit);
        update();
    }
    CATCH_WRAP();
}

// The fields wipe their own buffers when the composite deletes them.
CEnterGameDialog::~CEnterGameDialog() = default;

bool CEnterGameDialog::isWorldListFocused() const
{
    return WorldList != nullptr && FocusGroup->getActive() == nullptr;
}

int CEnterGameDialog::lineOfWorldInPlay() const
{
    const TWorld* World = GetCurrentWorld();
    for (size_t i = 0; World != nullptr && i < WorldIds.size(); ++i)
        if (WorldIds[i] == World->Id)
            return static_cast<int>(i);
    return -1;
}

void CEnterGameDialog::focusWorldList()
{
    if (WorldList != nullptr)
        FocusGroup->setActive(nullptr);
}

bool CEnterGameDialog::isNothingTyped() const
{
    return AccountEdit->getTextLength() == 0 && PasswordEdit->getTextLength() == 0;
}

bool CEnterGameDialog::mayGoBackToAccount() const
{
    return AccountEdit->getTextLength() > 0 || PasswordEdit->getTextLength() == 0;
}

void CEnterGameDialog::tellWhereToType()
{
    if (NoticeText.find(WHERE_TO_TYPE) != std::string::npos)
        return;
    // Below the reason of a row the keys left selected, which stays.
    setNotice(RefusedLine >= 0 && !NoticeText.empty() ? NoticeText + "\n" + WHERE_TO_TYPE : WHERE_TO_TYPE);
}

void CEnterGameDialog::layOut()
{
    const auto& Look = SkinProperties.EnterGameDialog;
    const TTextStyle& LabelStyle = WorldLabel->getTextStyle();
    const TTextStyle& ListStyle = SkinProperties.ModalDialog.ListTextStyle;
    const int ListMargin = SkinProperties.Listbox.Margin;

    // "New Folder" while the world in play asks about its key; set before
    // the body's size, which the frame's new row of buttons would reset.
    auto* Frame = dynamic_cast<CGUIModalDialog*>(getParent());
    if (Frame != nullptr && KeyQuestion.empty() != (Frame->getThirdButton() == nullptr))
        Frame->setThirdButton(KeyQuestion.empty() ? nullptr : "New Folder", this, NEW_FOLDER_EVENT,
                              DIALOG_WIDE_BUTTON_SKIN, DIALOG_WIDE_BUTTON_SKIN_PRESSED);

    // As wide as every world's whole name needs, in the label and in the
    // list, so that two names that differ only at their end can be told
    // apart; no wider than the window holds (the label then wraps).
    int Width = Look.Width;
    if (Frame != nullptr)
    {
        // The frame's buttons side by side.
        int Buttons = 0;
        for (const CGUITextButton* Button : {Frame->getOkButton(), Frame->getCancelButton(),
                                             Frame->getThirdButton(), Frame->getFourthButton()})
            if (Button != nullptr)
                Buttons += Button->getWidth() + SkinProperties.ModalDialog.ButtonSpacing;
        Width = std::max(Width, Buttons);
    }
    for (const TWorld& World : GetWorlds())
    {
        Width = std::max(Width, TextWidth(WORLD_LABEL_PREFIX + World.Name, LabelStyle) + 1);
        if (WorldList != nullptr)
            Width = std::max(Width, TextWidth(World.Name, ListStyle) + 2 * ListMargin +
                                        WorldList->getScrollBar()->getWidth() + Skins[11].width + 1);
    }
    const int Widest = std::max(1, GetLargestDialogBodyWidth());
    Width = std::max(1, std::min(Width, Widest));

    const TWorld* World = GetCurrentWorld();
    const std::string Told =
        NoticeText + (NoticeText.empty() || KeyQuestion.empty() ? "" : "\n") + KeyQuestion;
    int LabelLines = 0, NoteLines = 0, NoticeLines = 0;
    std::string Label, Note, Shown;
    const auto Wrap = [&](int NoticeLimit)
    {
        Label = WrapToWidth(WorldLabelText, LabelStyle, Width, INT_MAX, LabelLines);
        Note = WrapToWidth(World != nullptr ? World->Note : "", Look.NoteStyle, Width, Look.MaximumNoteLines,
                           NoteLines);
        Shown = WrapToWidth(Told, Look.NoticeStyle, Width, NoticeLimit, NoticeLines);
    };
    Wrap(INT_MAX);

    const int ListGap = Look.WorldList.y - Look.WorldLabel.y - Look.WorldLabel.Height;
    const int ListLineHeight = GetLineHeight(SkinProperties.Listbox.TextStyle.FontNumber);
    const int NoticeLineHeight = std::max(GetLineHeight(Look.NoticeStyle.FontNumber), 1);
    auto BodyHeight = [&](int ListLines)
    {
        int Height = Look.WorldLabel.y + std::max(LabelLines, 1) * GetLineHeight(LabelStyle.FontNumber);
        if (WorldList != nullptr)
            Height += ListGap + ListLines * ListLineHeight + 2 * ListMargin;
        if (NoteLines > 0)
            Height += Look.Spacing / 2 + NoteLines * GetLineHeight(Look.NoteStyle.FontNumber);
        if (NoticeLines > 0)
            Height += Look.Spacing + NoticeLines * NoticeLineHeight;
        return Height + Look.Spacing + Look.Height;
    };
    // The whole notice, the folder it names included: a long one makes the
    // body wider, up to the window's width, before it takes more lines than
    // the skin gives it or pushes the fields out of the window. Only what a
    // window too small for it cannot hold is cut.
    const int LeastLines = std::max(Look.MinimumWorldLines, 1);
    const int Tallest = GetLargestDialogBodyHeight();
    while (Width < Widest && (NoticeLines > Look.MaximumNoticeLines || BodyHeight(LeastLines) > Tallest))
    {
        Width = std::min(Widest, Width + Width / 4 + 1);
        Wrap(INT_MAX);
    }
    if (const int Over = BodyHeight(LeastLines) - Tallest; Over > 0 && NoticeLines > 1)
        Wrap(std::max(1, NoticeLines - (Over + NoticeLineHeight - 1) / NoticeLineHeight));
    const int LabelHeight = std::max(LabelLines, 1) * GetLineHeight(LabelStyle.FontNumber);
    const int NoteHeight = NoteLines * GetLineHeight(Look.NoteStyle.FontNumber);
    const int NoticeHeight = NoticeLines * NoticeLineHeight;

    // The list gives up lines before the dialog leaves the window; it
    // scrolls through the rest (its bar needs the least number of lines).
    int ListLines = std::clamp(static_cast<int>(WorldIds.size()), LeastLines,
                               std::max(Look.MaximumWorldLines, LeastLines));
    while (ListLines > LeastLines && BodyHeight(ListLines) > Tallest)
        --ListLines;

    // Sized first: the places below count from the body's edges.
    setSize(Width, BodyHeight(ListLines));
    int Bottom = Look.WorldLabel.y;
    placeChildSized(WorldLabel, Look.WorldLabel.x, Bottom, Width - Look.WorldLabel.x, LabelHeight);
    WorldLabel->setText(Label.c_str());
    Bottom += LabelHeight;
    if (WorldList != nullptr)
    {
        placeChildSized(WorldList, 0, Bottom + ListGap, Width, ListLines * ListLineHeight + 2 * ListMargin);
        Bottom = WorldList->getOffsetY() + WorldList->getHeight();
        // The chosen world stays in view when the list shows fewer lines.
        if (const int Selected = WorldList->getSelectedLine(); Selected >= 0)
            WorldList->selectLine(Selected);
    }
    if (NoteLines > 0)
        Bottom += Look.Spacing / 2;
    placeChildSized(NoteLabel, 0, Bottom, Width, std::max(NoteHeight, 1));
    NoteLabel->setText(Note.c_str());
    Bottom += NoteHeight;
    if (NoticeLines > 0)
        Bottom += Look.Spacing;
    placeChildSized(Notice, 0, Bottom, Width, std::max(NoticeHeight, 1));
    Notice->setText(Shown.c_str());
    Bottom += NoticeHeight;

    const int Top = Bottom + Look.Spacing;
    for (auto [Child, Where] : {std::pair{static_cast<CGUIComponent*>(AccountEdit), Look.AccountEdit},
                                {PasswordEdit, Look.PasswordEdit},
                                {Link, Look.Link},
                                {AccountLabel, Look.AccountLabel},
                                {PasswordLabel, Look.PasswordLabel}})
    {
        const int x = Where.x < 0 ? Width + Where.x : Where.x;
        placeChildSized(Child, x, Top + Where.y, Where.Width > 0 ? Where.Width : Width - x + Where.Width,
                        Where.Height);
    }

    if (Frame != nullptr)
        Frame->fitAroundDialog();
}

void CEnterGameDialog::showWorld()
{
    const TWorld* World = GetCurrentWorld();
    // The whole name; the layout wraps it where the body is too narrow.
    WorldLabelText = WORLD_LABEL_PREFIX;
    if (World != nullptr)
        WorldLabelText += World->Name;
    else
        WorldLabelText += WorldIds.empty() ? "none" : "choose one below";
    if (WorldList != nullptr)
        WorldList->selectLine(lineOfWorldInPlay());
    Link->setDestination((GetWebHost() + REGISTRATION_PAGE).c_str());
    // Asked where the world is chosen; Ok, the default, plays it.
    KeyQuestion = WorldKeyQuestion();
    if (!KeyQuestion.empty())
        KeyQuestion += KEY_ANSWERS;
    layOut();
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
    if (!ChangeWorld(Id, Failure))
    {
        setNotice(Failure);
    }
    else if (PasswordEdit->getTextLength() > 0)
    {
        // A password typed for one world never goes to another.
        PasswordEdit->clearText();
        setNotice("The password was cleared: type it for this world.");
    }
    else
    {
        setNotice(std::string());
    }
    // After a failure the list goes back to the world still in play.
    showWorld();
}

void CEnterGameDialog::draw(int Surface, int x, int y)
{
    CGUIComposite::draw(Surface, x, y);
    if (isWorldListFocused())
    {
        const TRGBColor& Colour = SkinProperties.EnterGameDialog.ListFocusColor;
        // Two pixels wide, a pixel off the list's own frame.
        GetSurface()->drawFrame(Surface, x + WorldList->getOffsetX() - 3, y + WorldList->getOffsetY() - 3,
                                WorldList->getWidth() + 6, WorldList->getHeight() + 6, 2, Colour.Red,
                                Colour.Green, Colour.Blue);
    }
}

bool CEnterGameDialog::leftButtonDown(int x, int y, int Flags)
{
    // A click into the list (its lines or its bar) gives it the keys; one
    // into a field takes them back there.
    if (WorldList != nullptr && x >= WorldList->getOffsetX() &&
        x < WorldList->getOffsetX() + WorldList->getWidth() && y >= WorldList->getOffsetY() &&
        y < WorldList->getOffsetY() + WorldList->getHeight())
    {
        focusWorldList();
        // A click chooses anew: a row the keys left selected is done with.
        RefusedLine = -1;
    }
    return CGUIComposite::leftButtonDown(x, y, Flags);
}

void CEnterGameDialog::moveInWorldList(int Key)
{
    const TWorld* Before = GetCurrentWorld();
    const std::string Played = Before != nullptr ? Before->Id : std::string();
    ChosenLine = -1;
    WorldList->keyPress(Key);
    const TWorld* After = GetCurrentWorld();
    const bool Changed = Played != (After != nullptr ? After->Id : std::string());
    if (ChosenLine >= 0 && WorldList->getSelectedLine() != ChosenLine)
    {
        // A world that cannot be played stays selected with its reason
        // below, so that the next key goes on past it to the rows beyond.
        WorldList->selectLine(ChosenLine);
        RefusedLine = ChosenLine;
    }
    else if (RefusedLine >= 0)
    {
        // Back on the world in play: the refusal of the row passed is done with.
        if (!Changed)
            setNotice(std::string());
        RefusedLine = -1;
    }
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
        // Tab goes round the list, the account and the password, but into
        // the account field only where no key meant for the password can
        // follow: round to it only before anything is typed (after the
        // account a Tab too many would carry the password into it), back to
        // it from the password only if that is not the account typed a Tab
        // too early.
        constexpr int BACK_TAB = KEYFLAG_SHIFT | KEY_TAB;
        if (isWorldListFocused())
        {
            if (Key == KEY_TAB || Key == BACK_TAB)
            {
                FocusGroup->setActive(Key == KEY_TAB && isNothingTyped() ? AccountEdit : PasswordEdit);
            }
            else if (TypesCharacter(Key))
            {
                // A player who types the account by habit: it goes into its
                // field, never through the list's first letters to another
                // world, and the password after Tab into its own. Once a
                // field holds a text the character may be the password's
                // after a Tab too many: it goes nowhere.
                if (isNothingTyped())
                {
                    FocusGroup->setActive(AccountEdit);
                    AccountEdit->keyPress(Key);
                }
                else
                {
                    tellWhereToType();
                }
            }
            else
            {
                moveInWorldList(Key);
            }
            return;
        }
        CGUIEdit* FocusEdit = FocusGroup->getActive();
        ASSERT(FocusEdit!=NULL);
        if (WorldList != nullptr &&
            ((Key == KEY_TAB && FocusEdit == PasswordEdit) || (Key == BACK_TAB && FocusEdit == AccountEdit)))
        {
            focusWorldList();
            return;
        }
        // From the password the keys pass the account field to the list, or
        // stay where there is none.
        if (FocusEdit == PasswordEdit &&
            ((Key == KEY_TAB && !isNothingTyped()) || (Key == BACK_TAB && !mayGoBackToAccount())))
        {
            if (WorldList != nullptr)
                focusWorldList();
            else
                tellWhereToType();
            return;
        }
        // Up and Down stay with the field: the world changes only where the
        // player looks at the list.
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
            ChosenLine = WorldList != nullptr ? WorldList->getSelectedLine() : -1;
            changeToSelectedWorld();
            return;
        }
        if (Event == NEW_FOLDER_EVENT)
        {
            std::string Told;
            PlayWorldInNewFolder(Told);
            setNotice(Told);
            showWorld();
            return;
        }
        if (Event == DIALOG_EVENT_OK)
        {
            // Return in the list is meant for its selected row: one that is not
            // the world in play (the keys left it on a world that cannot be
            // played) logs in nowhere, and its reason stays below the list.
            if (isWorldListFocused() && WorldList->getSelectedLine() >= 0 &&
                WorldList->getSelectedLine() != lineOfWorldInPlay())
                return;
            if (GetCurrentWorld() == nullptr)
            {
                setNotice(WorldIds.empty() ? "There is no world to play in." : "Choose a world to play in first.");
                focusWorldList();
                return;
            }
            // A login without an account can only be refused.
            if (AccountEdit->getTextLength() == 0)
            {
                setNotice(ACCOUNT_FIRST);
                FocusGroup->setActive(AccountEdit);
                return;
            }
            // Its servers changed their key: the world plays in its folder,
            // which becomes its own once the login is accepted.
            if (!KeyQuestion.empty())
                AcceptWorldKey(GetCurrentWorld()->Id);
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
        Body->fitFrame();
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
