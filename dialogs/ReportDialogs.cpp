/*
 * Builds the three bodies of the rule-violation report wizard, and the factory that wraps one of
 * them in a modal dialog. Each step edits the same TReport, which is owned by CurrentReportTarget.
 * Moving between steps posts MESSAGE_REPORT with the step number and closes the current dialog.
 * Step 1 sets the reason index. Step 2 copies the translation and the comment into the report on
 * every key. Step 3 shows everything read-only and sends it, recording LastReportTime, which the
 * factory checks before it opens any step again.
 */
#include "dialogs/ReportDialogs.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EditArea.h"
#include "gui/Frames.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "net/ClientMessages.h"
#include "net/TalkHandlers.h"
#include "state/Bubbles.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "world/WorldHooks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// These are the kinds getKind reports. Any other value gets the generic caption, and step 3 calls
// it a "bot/macro" report.
constexpr int REPORT_KIND_NAME = 0;
constexpr int REPORT_KIND_STATEMENT = 1;
constexpr int REPORT_KIND_BOT = 2;

// The title and the line under it, with which every step begins.
void AddTitle(CGUIComposite* Owner, const char* Title, const TGUIRectangle& TitleBox,
              const TGUIRectangle& LineBox)
{
    const auto& L = SkinProperties.ReportStep1Dialog;
    // Every step takes Step 1's width and height, so the dialog keeps one size across the wizard.
    Owner->setSize(L.Width, L.Height);
    AddDialogText(Owner, Title, SkinProperties.ModalDialog.TextStyle, TitleBox);
    auto* Line = new CGUIDecorateLine(true);
    Owner->appendChild(Line);
    Owner->placeChildSized(Line, LineBox.x, LineBox.y, LineBox.Width, LineBox.Height);
}

CGUIEditArea* AddArea(CGUIComposite* Owner, int MaxLength, bool ReadOnly, const char* Text, int x, int y,
                      int Height)
{
    auto* Area = new CGUIEditArea(MaxLength, ReadOnly);
    Owner->appendChild(Area);
    Owner->placeChildSized(Area, x, y, 0, Height);
    Area->setTextScrolled(Text, true);
    if (!ReadOnly)
        Area->SelectKeyMask = KEYFLAG_SHIFT;
    return Area;
}

void GoToStep(int Step)
{
    // The next step travels as the message's argument; the current dialog is closed right after
    // posting.
    MessageQueue.postMessage(MESSAGE_REPORT, Step, 0);
    CloseDialog();
}

bool HasStatement(const TReport* Report)
{
    return Report->getKind() == REPORT_KIND_STATEMENT;
}

bool HasTranslation(const TReport* Report)
{
    // Both are required, so a zero size with a buffer, or a size without one, shows no translation
    // area.
    return Report->TranslationSize > 0 && Report->Translation != nullptr;
}

const char* StatementOf(const TReport* Report)
{
    // A report without a target yields an empty statement, not a null pointer.
    return Report->Target != nullptr ? Report->Target->Statement : "";
}
} // namespace

// ---- Step 1 ---------------------------------------------------------------------

CReportStep1Dialog::CReportStep1Dialog(TReport* _Report) : Report(_Report)
{
    ASSERT(Report!=NULL);
    const auto& L = SkinProperties.ReportStep1Dialog;
    AddTitle(this, "Step 1 of 3:\nPlease select the Nemra Rule which is violated.", L.Title, L.Line);
    ReasonList = new CGUIListbox(this, REPORT_EVENT_SELECT, NO_TARGET, 0);
    appendChild(ReasonList);
    placeChildSized(ReasonList, L.Reasons.x, L.Reasons.y, L.Reasons.Width, L.Reasons.Height);
    const TReportReason* Reasons = Report->getReasons();
    // The list has one line per reason in the same order, so a selected line number is also a
    // reason index.
    for (int i = 0; i < Report->getNumberOfReasons(); ++i)
        ReasonList->addLine(Reasons[i].Title, SkinProperties.ModalDialog.ListTextStyle);
    // The reason description is read-only, with room for 1024 characters.
    Description = AddArea(this, 1024, true, "", L.Description.x, L.Description.y, L.Description.Height);
    // Coming back from step 2 with a valid reason restores its selection and description.
    if (Report->isReasonValid())
    {
        ReasonList->selectLine(Report->ReasonIndex);
        Description->setTextScrolled(Reasons[Report->ReasonIndex].Description, true);
    }
    updateHint();
}

// The Hint pointer tracks whether the hint exists, so repeated calls never add a second hint or
// delete one twice.
void CReportStep1Dialog::updateHint()
{
    const auto& L = SkinProperties.ReportStep1Dialog;
    if (!Report->isReasonValid())
    {
        if (Hint == nullptr)
            Hint = AddDialogText(this, "Please select a reason.", SkinProperties.ModalDialog.MissingTextStyle,
                                 L.Hint);
    }
    else if (Hint != nullptr)
    {
        deleteChild(Hint);
        Hint = nullptr;
    }
}

void CReportStep1Dialog::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case REPORT_EVENT_CANCEL:
            CloseDialog();
            break;
        case REPORT_EVENT_SELECT:
        {
            int Line = ReasonList->getSelectedLine();
            // The range check drops -1, which means no selection, and any line past the reason
            // count.
            if (Line >= 0 && Line < Report->getNumberOfReasons())
            {
                Description->setTextScrolled(Report->getReasons()[Line].Description, true);
                Report->ReasonIndex = Line;
                updateHint();
            }
            break;
        }
        case REPORT_EVENT_NEXT:
            // Next is ignored without a valid reason; the hint already asks for one.
            if (Report->isReasonValid())
                GoToStep(2);
            break;
        default:
            break;
        }
    }
    CATCH_WRAP1(Event);
}

// ---- Step 2 ---------------------------------------------------------------------

CReportStep2Dialog::CReportStep2Dialog(TReport* _Report) : Report(_Report)
{
    ASSERT(Report!=NULL);
    const auto& L = SkinProperties.ReportStep2Dialog;
    const auto& Look = SkinProperties.ReportStep1Dialog;
    char Title[300];
    // Statement reports get a fixed title; the others name the target.
    if (HasStatement(Report))
        CopyText(Title, "Step 2 of 3:\nAdd details on the statement report.", sizeof(Title));
    else
    {
        char Name[256];
        // The name is cut to 255 characters first, so the formatted title fits its 300 bytes.
        CopyText(Name, Report->getTargetName(), sizeof(Name));
        FormatText(Title, sizeof(Title), "Step 2 of 3:\nAdd details on the report of \"%s\".", Name);
    }
    AddTitle(this, Title, L.Title, L.Line);

    // S and T are 1 when a statement or a translation area is shown. N counts the areas, and K
    // counts the fixed text lines: N labels plus the counters under the translation and the
    // comment.
    int S = HasStatement(Report) ? 1 : 0;
    int T = HasTranslation(Report) ? 1 : 0;
    int N = S + T + 1;
    int K = S + 2 * T + 2;
    int Line = L.LineHeight;
    AreaHeight = (Look.Height - L.AreasTop - Line * K - L.LabelGap * (2 * N - 1) - L.AreaGap * (N - 1)) / N;

    int y = L.AreasTop;
    if (S != 0)
    {
        AddDialogText(this, "Statement:", SkinProperties.ModalDialog.TextStyle, 0, y, 0, Line);
        y += Line + L.LabelGap;
        // The statement is only shown here, read-only, with up to 255 characters.
        StatementArea = AddArea(this, 255, true, StatementOf(Report), 0, y, AreaHeight);
        y += AreaHeight + L.AreaGap;
    }
    if (T != 0)
    {
        AddDialogText(this, "Please give a translation if you report something that is not in English:",
                      SkinProperties.ModalDialog.TextStyle, 0, y, 0, Line);
        y += Line + L.LabelGap;
        // The translation can be edited, is limited to TranslationSize characters and starts from
        // what the report already holds.
        TranslationArea =
            AddArea(this, Report->TranslationSize, false, Report->Translation.get(), 0, y, AreaHeight);
        y += AreaHeight;
        // The translation counter goes on the line just below its area.
        TranslationCounterY = y;
        y += Line + L.AreaGap;
    }
    AddDialogText(this,
                  "Please give us more details about your report:", SkinProperties.ModalDialog.TextStyle, 0,
                  y, 0, Line);
    y += Line + L.LabelGap;
    // The comment starts from the report's stored Comment, so coming back from step 3 keeps it.
    CommentArea = AddArea(this, TReport::COMMENT_LENGTH, false, Report->Comment, 0, y, AreaHeight);
    CommentCounterY = y + AreaHeight;

    // Only the areas that were created join the focus group; the null ones are skipped.
    for (CGUIEditArea* Area : {StatementArea, TranslationArea, CommentArea})
    {
        if (Area != nullptr)
            Area->setFocusGroup(&FocusGroup);
    }
    // Focus starts on the translation when there is one, otherwise on the comment.
    FocusGroup.setActive(TranslationArea != nullptr ? TranslationArea : CommentArea);
    updateCounters();
}

CReportStep2Dialog::~CReportStep2Dialog() = default;

void CReportStep2Dialog::updateCounters()
{
    const auto& L = SkinProperties.ReportStep2Dialog;
    char Text[64];
    // The translation counter is created once and then only has its text changed. With
    // TranslationSize 100 and 30 typed, it reads "70 characters left".
    if (TranslationArea != nullptr)
    {
        FormatText(Text, sizeof(Text), "%d characters left",
                   Report->TranslationSize - TranslationArea->getTextLength());
        if (TranslationCounter == nullptr)
            TranslationCounter = AddDialogText(this, Text, SkinProperties.ModalDialog.CounterTextStyle, 0,
                                               TranslationCounterY, 0, L.LineHeight);
        else
            TranslationCounter->setText(Text);
    }
    // The comment counter is rebuilt on every call because its style switches between the counter
    // and the missing-text style.
    if (CommentCounter != nullptr)
        deleteChild(CommentCounter);
    // Without a comment, a prompt in the missing-text style replaces the counter.
    if (Report->hasComment())
    {
        FormatText(Text, sizeof(Text), "%d characters left",
                   TReport::COMMENT_LENGTH - CommentArea->getTextLength());
        CommentCounter = AddDialogText(this, Text, SkinProperties.ModalDialog.CounterTextStyle, 0,
                                       CommentCounterY, 0, L.LineHeight);
    }
    else
        CommentCounter =
            AddDialogText(this, "Please enter a comment.", SkinProperties.ModalDialog.MissingTextStyle, 0,
                          CommentCounterY, 0, L.LineHeight);
}

void CReportStep2Dialog::keyPress(int Key)
{
    try
    {
        // The cast holds because only edit areas are put into FocusGroup by the constructor.
        auto* Area = static_cast<CGUIEditArea*>(FocusGroup.getActive());
        if (Area == nullptr)
            return;
        // Only typed characters count as white space: special keys and
        // modified keys share no codes with them, and Tab moves on.
        bool Plain = Key > 0 && Key < 256;
        // A white-space key typed into an empty area is dropped, so text cannot start with spaces;
        // spaces after the first character are kept.
        if (Plain && Key != KEY_TAB && IsSpace(static_cast<unsigned char>(Key)) && Area->getTextLength() == 0)
            return;
        Area->keyPress(Key);
        // The comment is copied trimmed into the report only while it stays within COMMENT_LENGTH.
        if (Area == CommentArea && CommentArea->getTextLength() <= TReport::COMMENT_LENGTH)
            CopyTrimmedText(Report->Comment, CommentArea->getText(), sizeof(Report->Comment));
        if (Area == TranslationArea && Report->TranslationSize != 0 &&
            Report->TranslationSize >= TranslationArea->getTextLength())
        {
            // The copy is given TranslationSize + 1 bytes, which leaves room for the terminator.
            CopyTrimmedText(Report->Translation.get(), TranslationArea->getText(),
                            static_cast<size_t>(Report->TranslationSize) + 1);
        }
        // The counters are refreshed after every key, so the numbers follow the text as it is
        // typed.
        updateCounters();
    }
    CATCH_WRAP1(Key);
}

void CReportStep2Dialog::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case REPORT_EVENT_CANCEL:
            CloseDialog();
            break;
        case REPORT_EVENT_NEXT:
            // Next needs a comment, and details the report accepts; otherwise the step stays open.
            if (Report->hasComment() && Report->areDetailsValid())
                GoToStep(3);
            break;
        case REPORT_EVENT_PREVIOUS:
            // Going back needs no checks, because what was typed is already in the report.
            GoToStep(1);
            break;
        default:
            break;
        }
    }
    CATCH_WRAP1(Event);
}

// ---- Step 3 ---------------------------------------------------------------------

CReportStep3Dialog::CReportStep3Dialog(TReport* _Report) : Report(_Report)
{
    ASSERT(Report!=NULL);
    const auto& L = SkinProperties.ReportStep3Dialog;
    const auto& Look = SkinProperties.ReportStep1Dialog;
    // The kind picks the word in the title; any kind other than name or statement reads
    // "bot/macro".
    const char* What = Report->getKind() == REPORT_KIND_NAME        ? "character name"
                       : Report->getKind() == REPORT_KIND_STATEMENT ? "statement"
                                                                    : "bot/macro";
    char Title[200];
    FormatText(
        Title, sizeof(Title),
        "Step 3 of 3:\nPlease verify your %s report. If everything is correct, click on \"Send\"\nto forward "
        "the report to customer support.",
        What);
    AddTitle(this, Title, L.Title, L.Line);

    bool Statement = HasStatement(Report);
    bool Translation = HasTranslation(Report);
    int Areas = 1 + (Statement ? 1 : 0) + (Translation ? 1 : 0);
    int Line = L.LineHeight;
    AreaHeight = (Look.Height - L.RowGap * (Areas + 1) - 2 * Line - L.RowsTop) / Areas;

    int y = L.RowsTop;
    // y is captured by reference, so each row starts below the last one. The label fills the width
    // up to FieldX, and the field starts at FieldX.
    auto AddRow = [&](const char* Label, CGUIEdit* Field, int Height, int LabelShift)
    {
        AddDialogText(this, Label, SkinProperties.ModalDialog.TextStyle, 0, y + LabelShift, L.FieldX, Line);
        appendChild(Field);
        placeChildSized(Field, L.FieldX, y, 0, Height);
        y += Height + L.RowGap;
    };
    auto* NameField = new CGUIEdit(29, true);
    NameField->setText(Report->getTargetName());
    AddRow("Name:", NameField, Line, 1);
    auto* ReasonField = new CGUIEdit(512, true);
    // A report without a selected reason shows an empty reason field.
    const TReportReason* Reason = GetSelectedReportReason(Report);
    ReasonField->setText(Reason != nullptr ? Reason->Title : "");
    AddRow("Reason:", ReasonField, Line, 1);
    auto AddAreaRow = [&](const char* Label, int MaxLength, const char* Text, int LabelShift)
    {
        auto* Area = new CGUIEditArea(MaxLength, true);
        AddRow(Label, Area, AreaHeight, LabelShift);
        Area->setTextScrolled(Text, true);
    };
    if (Statement)
        AddAreaRow("Statement:", 255, StatementOf(Report), 1);
    if (Translation)
        AddAreaRow("Translation:", Report->TranslationSize, Report->Translation.get(), 1);
    // The comment's label is placed without the one-pixel shift the other labels get.
    AddAreaRow("Comment:", TReport::COMMENT_LENGTH, Report->Comment, 0);
}

void CReportStep3Dialog::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case REPORT_EVENT_NEXT:
            // The report is sent and the time is stored before the dialog closes, so the factory's
            // waiting check applies to the next report.
            SendRuleViolationReport(Report);
            LastReportTime = WallClockSeconds();
            CloseDialog();
            break;
        case REPORT_EVENT_PREVIOUS:
            GoToStep(2);
            break;
        default:
            // Cancel, and any other event, simply closes the dialog.
            CloseDialog();
            break;
        }
    }
    CATCH_WRAP1(Event);
}

// ---- Factory --------------------------------------------------------------------

CGUIModalDialog* DialogFactory::createReportDialog(int Step, TReportTarget*& Target)
{
    // Step is clamped to 0 through 4, so any value outside that range ends up at 0 or 4 and opens
    // nothing below.
    Step = std::clamp(Step, 0, 4);
    // Step 0 with a target hands the target over to SetReportTarget. It clears the caller's
    // pointer, which is passed by reference, and then opens step 1.
    if (Step == 0 && Target != nullptr)
    {
        SetReportTarget(Target);
        Target = nullptr;
        Step = 1;
    }
    // The posters never ask for other steps; they open nothing, and a target
    // handed with them stays the message's to free.
    if (Step < 1 || Step > 3)
        return nullptr;
    int64_t Now = WallClockSeconds();
    // LastReportTime 0 means no report has been sent. llabs also blocks a clock that moved
    // backwards: a report sent at 1000 blocks until 1600.
    if (LastReportTime != 0 && std::llabs(Now - LastReportTime) < REPORT_WAIT_SECONDS)
    {
        const char* Text =
            "Report failed. Please wait a few minutes before you report again as your previous "
            "report is currently still processed.";
        // The refusal appears both in the message talkbox and as a line of text.
        SetMessageTalkbox(TALK_INFO_MESSAGE, Text);
        AddText(nullptr, 0, Text, TALK_INFO_MESSAGE, 0, -1, false);
        return nullptr;
    }
    if (CurrentReportTarget == nullptr)
        return nullptr;
    // A report the target already has is reused, which keeps earlier entries; a new one is created
    // only when the target has none.
    TReport* Report = CurrentReportTarget->Report.get();
    if (Report == nullptr)
        Report = CurrentReportTarget->createReport();
    if (Report == nullptr)
        return nullptr;

    const char* Caption = "Report Rule Violation";
    switch (Report->getKind())
    {
    case REPORT_KIND_NAME:
        Caption = "Report Name";
        break;
    case REPORT_KIND_STATEMENT:
        Caption = "Report Statement";
        break;
    case REPORT_KIND_BOT:
        Caption = "Report Bot/Macro";
        break;
    default:
        break;
    }
    CGUIComponent* Body = nullptr;
    if (Step == 1)
        Body = new CReportStep1Dialog(Report);
    else if (Step == 2)
        Body = new CReportStep2Dialog(Report);
    else
        Body = new CReportStep3Dialog(Report);
    auto* Dialog = new CGUIModalDialog(Caption, Body);
    // Only steps 2 and 3 get a "Previous" button.
    if (Step > 1)
        Dialog->setThirdButton("Previous", Body, REPORT_EVENT_PREVIOUS, DIALOG_BUTTON_SKIN,
                               DIALOG_BUTTON_SKIN_PRESSED);
    // The OK button reads "Send" only on step 3, and on every step it fires REPORT_EVENT_NEXT.
    Dialog->setOkButton(Step == 3 ? "Send" : "Next", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body,
                        REPORT_EVENT_NEXT);
    Dialog->setCancelButton("Cancel", Body, REPORT_EVENT_CANCEL);
    // Return gets no target, and Escape acts like Cancel.
    Dialog->EnterTarget = TGUIEvent();
    Dialog->EscapeTarget = TGUIEvent(Body, REPORT_EVENT_CANCEL);
    return Dialog;
}
