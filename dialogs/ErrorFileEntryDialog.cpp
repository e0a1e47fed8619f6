#include "dialogs/ErrorFileEntryDialog.h"

#include "app/ErrorReports.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/DialogTexts.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "gui/EditArea.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"

#include <string>

namespace
{
enum : int
{
    ERROR_REPORT_EVENT_SEND = 1,
    ERROR_REPORT_EVENT_CANCEL = 2,
};

std::string ReportText()
{
    std::string Text;
    for (int i = 0; i < GetNumberOfErrorReports(); ++i)
    {
        if (i > 0)
            Text += "\n\n";
        Text += std::string(GetErrorReportTitle(i)) + "\n" + GetErrorReportDate(i) + "\n" +
                GetErrorReportLines(i);
    }
    if (Text.size() > ERROR_REPORT_TEXT_LENGTH)
        Text.resize(ERROR_REPORT_TEXT_LENGTH);
    return Text;
}

// The reports offered are those of the world in play (a report made before
// any world was chosen is of none).
std::string IntroText()
{
    const TWorld* World = GetCurrentWorld();
    return std::string("At your last visit in Nemra your client crashed and created a detailed error report.\n"
                       "Please help us to improve the game by sending us this report.\n\nError report") +
           (World != nullptr ? " of the world \"" + World->Name + "\"" : std::string()) + ":";
}
} // namespace

CErrorFileEntryDialog::CErrorFileEntryDialog()
{
    const auto& L = SkinProperties.ErrorFileEntryDialog;
    setSize(L.Width, L.Height);
    // A world's long name is shortened to the box's width; the whole text shows on hover.
    AddDialogText(this, "", SkinProperties.ModalDialog.TextStyle, L.Intro)->setText(IntroText().c_str(), true);
    ReportArea = new CGUIEditArea(ERROR_REPORT_TEXT_LENGTH, true);
    appendChild(ReportArea);
    placeChildSized(ReportArea, L.Report.x, L.Report.y, L.Report.Width, L.Report.Height);
    ReportArea->setTextScrolled(ReportText().c_str(), false);
    AddDialogText(this, "Please tell us what you were doing just before the crash:\n",
                  SkinProperties.ModalDialog.TextStyle, L.CommentLabel);
    Comment = new CGUIEdit(ERROR_REPORT_COMMENT_LENGTH, false);
    appendChild(Comment);
    placeChildSized(Comment, L.Comment.x, L.Comment.y, L.Comment.Width, L.Comment.Height);
}

void CErrorFileEntryDialog::keyPress(int Key)
{
    try
    {
        if (Key == KEY_ESCAPE)
            handleEvent(ERROR_REPORT_EVENT_CANCEL);
        // Keys typed while the comment has no caret were meant elsewhere (a
        // login typed by habit): they go nowhere, Return sends nothing.
        else if (!Comment->isActive())
            return;
        else if (Key == KEY_RETURN)
            handleEvent(ERROR_REPORT_EVENT_SEND);
        // Tab leaves the comment, as it leaves a field of a login: what
        // follows it (a password) does not go into the comment.
        else if (KeyValue(Key) == KEY_TAB)
            Comment->setActive(false);
        else
            Comment->keyPress(Key);
    }
    CATCH_WRAP1(Key);
}

void CErrorFileEntryDialog::handleEvent(int Event)
{
    try
    {
        if (Event == ERROR_REPORT_EVENT_SEND)
        {
            SetErrorReportComment(Comment->getText());
            AcceptErrorReports();
        }
        else if (Event == ERROR_REPORT_EVENT_CANCEL)
        {
            ClearErrorReports();
            DeleteErrorFile();
        }
        SetActionState(ACTIONSTATE_NONE);
    }
    CATCH_WRAP1(Event);
}

CGUIModalDialog* DialogFactory::createErrorFileEntryDialog()
{
    auto* Body = new CErrorFileEntryDialog();
    auto* Dialog = new CGUIModalDialog("Error Report", Body);
    Dialog->setOkButton("Send", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body,
                        ERROR_REPORT_EVENT_SEND);
    Dialog->setCancelButton("Cancel", Body, ERROR_REPORT_EVENT_CANCEL);
    // Return is the body's: it sends only from the comment.
    Dialog->EnterTarget = TGUIEvent(NO_TARGET, 0);
    return Dialog;
}
