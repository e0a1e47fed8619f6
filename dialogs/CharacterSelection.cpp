/*
 * Builds the character selection body from the account's character list, chooses which line starts
 * selected, and shows the account's premium status. An optional idle timer is re-armed by every
 * mouse, wheel, move and key input on the body. Ok with a valid line makes that character active
 * and either connects to its world or, when the world refuses the connection, asks again for the
 * list with its own time-out. The factory wraps the body in a modal frame whose Ok button sends
 * DIALOG_EVENT_OK.
 */
#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "dialogs/LoginDialogs.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/FormatTextRectangle.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ObjectTimer.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "state/Account.h"

#include <string>

namespace
{
// A PremiumDays value equal to this, the largest uint16_t, is shown as a gratis premium account
// rather than as a count of days.
constexpr uint16_t GRATIS_PREMIUM = 65535;
// Fewer days than this are shown in the warning colour.
constexpr int FEW_PREMIUM_DAYS = 14;
// The idle time-out of the list that comes back after a refused world.
constexpr int LIST_TIMEOUT = 300;

// The line of one character: its name and world, marked on a preview world.
std::string CharacterLine(const TAccountCharacterData& Character)
{
    // Example: name "Ann", world "Alpha" and a non-zero PreviewState give "Ann (Alpha, Preview)".
    std::string Line = Character.Name + " (" + Character.WorldName;
    if (Character.PreviewState != 0)
        Line += ", Preview";
    return Line + ")";
}

void FormatAccountStatus(char* Status, size_t Size, int PremiumDays)
{
    const TTextStyle& Style = SkinProperties.ModalDialog.TextStyle;
    const int R = Style.R;
    const int G = Style.G;
    const int B = Style.B;
    // Example: 0 gives "Free Account", 1 gives "1 day left" and 5 "5 days left" in the warning
    // colour with the dialog colour restored after the count, 30 gives a plain "30 days left".
    if (PremiumDays == 0)
    {
        FormatText(Status, Size, "<font=4><red=%d><green=%d><blue=%d>Account Status:\nFree Account", R, G, B);
    }
    else if (PremiumDays == GRATIS_PREMIUM)
    {
        FormatText(Status, Size,
                   "<font=4><red=%d><green=%d><blue=%d>Account Status:\nGratis Premium Account\n", R, G, B);
    }
    else if (PremiumDays < FEW_PREMIUM_DAYS)
    {
        const TRGBColor& Warning = SkinProperties.SelectCharacterDialog.WarningColor;
        FormatText(Status, Size,
                   "<font=4><red=%d><green=%d><blue=%d>Account Status:\nVIP Account "
                   "(<red=%d><green=%d><blue=%d>%d day%s left<red=%d><green=%d><blue=%d>)",
                   R, G, B, Warning.Red, Warning.Green, Warning.Blue, PremiumDays, PremiumDays > 1 ? "s" : "",
                   R, G, B);
    }
    else
    {
        // The plural is fixed here because this branch only sees at least FEW_PREMIUM_DAYS days.
        FormatText(Status, Size,
                   "<font=4><red=%d><green=%d><blue=%d>Account Status:\nVIP Account (%d day%s left)", R, G, B,
                   PremiumDays, "s");
    }
}
} // namespace

CSelectCharacterDialog::CSelectCharacterDialog()
{
    try
    {
        const auto& Look = SkinProperties.SelectCharacterDialog;
        setSize(Look.Width, Look.Height);

        auto* Label = new CGUITextRectangle(SkinProperties.ModalDialog.TextStyle, "Select character:");
        addChild(Label);
        PlaceChild(*this, Label, Look.Label);

        CharacterList = new CGUIListbox(NO_TARGET, 0, this, DIALOG_EVENT_OK);
        addChild(CharacterList);
        PlaceChild(*this, CharacterList, Look.List);

        TAccountManager& Account = TAccountManager::getInstance();
        for (size_t Index = 0; Index < Account.Characters.size(); ++Index)
        {
            const TAccountCharacterData& Character = Account.Characters[Index];
            // Characters that cannot connect stay in the list in the disabled style, so each line
            // number equals the index into Account.Characters, which handleEvent relies on.
            const bool Connectable = CanConnectToWorld(Character.PreviewState);
            const TTextStyle& Style = Connectable ? SkinProperties.ModalDialog.ListTextStyle
                                                  : SkinProperties.ModalDialog.DisabledTextStyle;
            CharacterList->addLine(CharacterLine(Character).c_str(), Style);
            // Only while no character is active does the first connectable one become active; an
            // active character set earlier is kept.
            if (Connectable && Account.getActiveCharacter() == Account.charactersEnd())
                Account.setActiveCharacter(static_cast<int>(Index));
        }
        if (!Account.Characters.empty())
        {
            auto Active = Account.getActiveCharacter();
            CharacterList->selectLine(Active == Account.charactersEnd()
                                          ? 0
                                          : static_cast<int>(Active - Account.Characters.begin()));
        }

        FormatAccountStatus(AccountStatus, sizeof(AccountStatus), Account.PremiumDays);
        auto* Status = new CGUIFormatTextRectangle(AccountStatus);
        addChild(Status);
        PlaceChild(*this, Status, Look.AccountStatus);
        update();
    }
    CATCH_WRAP();
}

CSelectCharacterDialog::~CSelectCharacterDialog()
{
    Timer.reset();
    SetTooltipText(nullptr);
}

void CSelectCharacterDialog::setTimeout(int _Timeout)
{
    try
    {
        // The old timer is released before a new one is made, so Timer holds at most one timer for
        // this body.
        Timer.reset();
        Timer.reset(new CObjectTimer(_Timeout, this, DIALOG_EVENT_TIMER));
        // Timeout is stored only after the timer was created, so restartTimeout reuses the last
        // value that was set without an exception.
        Timeout = _Timeout;
    }
    CATCH_WRAP1(_Timeout);
}

void CSelectCharacterDialog::restartTimeout()
{
    // Every input handler below calls this, so the time-out measures idle time rather than time
    // since the dialog opened.
    setTimeout(Timeout);
}

bool CSelectCharacterDialog::leftButtonDown(int x, int y, int Flags)
{
    restartTimeout();
    return CGUIComposite::leftButtonDown(x, y, Flags);
}

bool CSelectCharacterDialog::rightClick(int x, int y, int Flags)
{
    restartTimeout();
    return CGUIComposite::rightClick(x, y, Flags);
}

bool CSelectCharacterDialog::mouseWheel(int x, int y, int Code)
{
    restartTimeout();
    return CGUIComposite::mouseWheel(x, y, Code);
}

void CSelectCharacterDialog::parentMoved()
{
    restartTimeout();
}

void CSelectCharacterDialog::keyPress(int Key)
{
    try
    {
        if (Key == KEY_RETURN)
        {
            handleEvent(DIALOG_EVENT_OK);
        }
        else if (Key == KEY_ESCAPE)
        {
            handleEvent(DIALOG_EVENT_CANCEL);
        }
        else
        {
            Timer.reset();
            CharacterList->keyPress(Key);
        }
        restartTimeout();
    }
    CATCH_WRAP1(Key);
}

void CSelectCharacterDialog::handleEvent(int Event)
{
    try
    {
        // A timer event counts only once its timer has finished; an unfinished one returns without
        // touching the action state.
        if (Event == DIALOG_EVENT_TIMER && Timer != nullptr && !Timer->isFinished())
            return;
        const int Line = CharacterList->getSelectedLine();
        TAccountManager& Account = TAccountManager::getInstance();
        // Only Ok with a line inside the character list acts; cancel and a finished timer just
        // reset the action state below.
        if (Event == DIALOG_EVENT_OK && Line >= 0 && Line < static_cast<int>(Account.Characters.size()))
        {
            Account.setActiveCharacter(Line);
            const int PreviewState = Account.Characters[static_cast<size_t>(Line)].PreviewState;
            if (CanConnectToWorld(PreviewState))
            {
                ConnectToGameWorld();
            }
            else
            {
                // The message box appears only for PreviewState 2, but every refused world posts
                // MESSAGE_SELECT_CHARACTER with LIST_TIMEOUT so the list comes back with a
                // time-out of 300.
                if (PreviewState == 2)
                    MessageQueue.postMessage(
                        MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Connection not possible"),
                        reinterpret_cast<intptr_t>(
                            NewMessageText("This Nemra client can't connect to a character on a preview "
                                           "game world with active preview phase.")));
                MessageQueue.postMessage(MESSAGE_SELECT_CHARACTER, LIST_TIMEOUT, 0);
            }
        }
        SetActionState(ACTIONSTATE_NONE);
    }
    CATCH_WRAP1(Event);
}

CGUIModalDialog* DialogFactory::createSelectCharacterDialog(int Timeout)
{
    auto* Body = new CSelectCharacterDialog;
    auto* Frame = new CGUIModalDialog("Select Character", Body);
    // If setting the timer or the button throws, the frame is deleted and the exception passed on,
    // so the caller receives no dialog.
    try
    {
        // A Timeout of zero or below leaves the dialog without an idle timer.
        if (Timeout > 0)
            Body->setTimeout(Timeout);
        Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_OK);
    }
    catch (...)
    {
        delete Frame;
        throw;
    }
    return Frame;
}
