#include "dialogs/ErrorFileEntryDialog.h"

#include "app/ErrorReports.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/DialogTexts.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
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
} // namespace

CErrorFileEntryDialog::CErrorFileEntryDialog()
{
    const auto& L = SkinProperties.ErrorFileEntryDialog;
    setSize(L.Width, L.Height);
    AddDialogText(this,
                  "At your last visit in Nemra your client crashed and created a detailed error report.\n"
                  "Please help us to improve the game by sending us this report.\n\nError report:",
                  SkinProperties.ModalDialog.TextStyle, L.Intro);
    ReportArea = new CGUIEditArea(ERROR_REPORT_TEXT_LENGTH, true);
    appendChild(ReportArea);
    placeChildSized(ReportArea, L.Report.x, L.Report.y, L.Report.Width, L.Report.Height);
    ReportArea->setTextScrolled(ReportText().c_str(), false);
    AddDialogText(this, "Please tell us what you were doing just before the crash:\n",
                  SkinProperties.ModalDialog.TextStyle, L.CommentLabel);
    Comment = new CGUIEdit(ERROR_REPORT_COMMENT_LENGTH, false);
    appendChild(Comment);
    placeChildSized(Comment, L.Comment.x, L.Comment.y, L.Comment.Width, L.Comment.Height);
    Comment->setActive(true);
}

void CErrorFileEntryDialog::keyPress(int Key)
{
    try
    {
        if (Key == KEY_RETURN)
            handleEvent(ERROR_REPORT_EVENT_SEND);
        else if (Key == KEY_ESCAPE)
            handleEvent(ERROR_REPORT_EVENT_CANCEL);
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
    return Dialog;
}
