/*
 * Implements the quest log and quest line dialog bodies and the factories that wrap them in modal
 * dialogs. Each body fills a listbox from the quest data and rebuilds it on the next draw while
 * its changed flag is set. It turns keys and double clicks into events 1, 2 and 11. Showing a
 * quest line closes the log, asks the server for that line and posts MESSAGE_QUEST_LINE with the
 * selected index. Closing the quest line posts MESSAGE_QUEST_LOG with its index, so each dialog
 * hands over to the other through the message queue.
 */
#include "dialogs/QuestDialogs.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EditArea.h"
#include "gui/Keys.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "gui/ScrollBars.h"
#include "net/ClientMessages.h"

namespace
{
// The listboxes of both dialogs fire this event at their body when their selection changes.
constexpr int EVENT_SELECT_QUEST = 11;
// Room for a quest line's name and " (completed)".
constexpr int QUEST_LINE_TEXT_SIZE = 62;

// The call never returns, so the default branches of the switches below need no return of their
// own.
[[noreturn]] void UnknownEvent(int Event)
{
    ThrowAssertion(__FILE__, __LINE__, "unknown event", "Event", Event);
}

// One more than the highest mission holding a name or a description.
int NumberOfMissions()
{
    int Count = 0;
    // Count becomes i + 1 at each flag with text, so blank flags below the highest one still
    // count. For example, if only flags 2 and 5 have text, the result is 6.
    for (int i = QuestFlags.min; i <= QuestFlags.max; ++i)
    {
        const TQuestFlag& Flag = QuestFlags.at(i);
        if (Flag.Name[0] != 0 || Flag.Description[0] != 0)
            Count = i + 1;
    }
    return Count;
}
} // namespace

// ---- CQuestLogDialog ----

CQuestLogDialog::CQuestLogDialog(int _SelectedIndex) : SelectedIndex(_SelectedIndex)
{
    const auto& Look = SkinProperties.QuestLogDialog;
    setSize(Look.Width, Look.Height);
    // The list sends EVENT_SELECT_QUEST to this body, and handleEvent tracks the selection from
    // it.
    QuestLinesList = new CGUIListbox(this, EVENT_SELECT_QUEST, NO_TARGET, 0);
    addChild(QuestLinesList);
    PlaceChild(*this, QuestLinesList, Look.List);
    buildList();
    update();
}

void CQuestLogDialog::buildList()
{
    ASSERT(QuestLinesList != NULL);
    // The list is cleared first, so a rebuild replaces the old lines instead of adding to them.
    QuestLinesList->clear();
    const int Count = GetNumberOfQuestLines();
    for (int i = 0; i < Count; ++i)
    {
        char Line[QUEST_LINE_TEXT_SIZE];
        // Line has 62 bytes, and sizeof caps the write; a completed line reads, for example, "Name
        // (completed)".
        FormatText(Line, sizeof(Line), "%s%s", GetQuestLineName(i),
                   IsQuestLineCompleted(i) ? " (completed)" : "");
        QuestLinesList->addLine(Line, SkinProperties.ModalDialog.ListTextStyle);
        // Selecting the stored index again keeps the highlight across rebuilds; an index of -1 or
        // past the end selects nothing.
        if (i == SelectedIndex)
            QuestLinesList->selectLine(i);
    }
    // The flag stays set while no quest line is stored.
    QuestLinesChanged = false;
}

void CQuestLogDialog::draw(int Surface, int x, int y)
{
    // The rebuild is deferred to draw, so the list picks up quest changes the next time it is
    // painted.
    if (QuestLinesChanged)
        buildList();
    CGUIComposite::draw(Surface, x, y);
}

bool CQuestLogDialog::leftDoubleClick(int x, int y, int Flags)
{
    // The base class handles the double click first, so the clicked line is already selected and
    // event 11 has updated SelectedIndex before event 1 uses it.
    const bool Handled = CGUIComposite::leftDoubleClick(x, y, Flags);
    // The click point is shifted into the list's own coordinates before the scroll bar test.
    const bool OnScrollBar = QuestLinesList->isChildAt(
        x - QuestLinesList->getOffsetX(), y - QuestLinesList->getOffsetY(), QuestLinesList->getScrollBar());
    // A double click on the scroll bar only scrolls; anywhere else it opens the selected line, and
    // the base class's result is returned either way.
    if (!OnScrollBar)
        handleEvent(1);
    return Handled;
}

void CQuestLogDialog::keyPress(int Key)
{
    // Return shows the line and Escape closes. Up and Down go to the list, which moves the
    // selection, and any other key is ignored.
    if (Key == KEY_RETURN)
        handleEvent(1);
    else if (Key == KEY_ESCAPE)
        handleEvent(2);
    else if (Key == KEY_UP || Key == KEY_DOWN)
        QuestLinesList->keyPress(Key);
}

void CQuestLogDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case 1:
        // -1 means nothing is selected. The lookup also skips IDs of 0 or less, and in either case
        // the dialog stays open.
        if (SelectedIndex >= 0)
        {
            const int QuestLineID = GetQuestLineID(SelectedIndex);
            if (QuestLineID > 0)
            {
                // The log closes before the request is sent, and the posted index lets the quest
                // line dialog find its name.
                CloseDialog();
                SendGetQuestLine(QuestLineID);
                MessageQueue.postMessage(MESSAGE_QUEST_LINE, SelectedIndex, 0);
            }
        }
        return;
    case 2:
        CloseDialog();
        return;
    case EVENT_SELECT_QUEST:
        // When the list reports -1, the previous SelectedIndex is kept.
        if (QuestLinesList->getSelectedLine() != -1)
            SelectedIndex = QuestLinesList->getSelectedLine();
        return;
    default:
        UnknownEvent(Event);
    }
}

// ---- CQuestLineDialog ----

CQuestLineDialog::CQuestLineDialog(int _QuestLineIndex) : QuestLineIndex(_QuestLineIndex)
{
    const auto& Look = SkinProperties.QuestLineDialog;
    setSize(Look.Width, Look.Height);
    // An index of -1 shows an empty name.
    AddLabel(*this, QuestLineIndex >= 0 ? GetQuestLineName(QuestLineIndex) : "", Look.Name);
    QuestFlagsList = new CGUIListbox(this, EVENT_SELECT_QUEST, NO_TARGET, 0);
    addChild(QuestFlagsList);
    PlaceChild(*this, QuestFlagsList, Look.List);
    // The description area is read-only and holds up to DESCRIPTION_LENGTH characters.
    DescriptionArea = new CGUIEditArea(DESCRIPTION_LENGTH, true);
    addChild(DescriptionArea);
    PlaceChild(*this, DescriptionArea, Look.Description);
    buildList();
    update();
}

void CQuestLineDialog::buildList()
{
    ASSERT(QuestFlagsList != NULL);
    QuestFlagsList->clear();
    const int Count = NumberOfMissions();
    for (int i = 0; i < Count; ++i)
    {
        QuestFlagsList->addLine(GetQuestFlagName(i), SkinProperties.ModalDialog.ListTextStyle);
        if (i == SelectedMission)
            QuestFlagsList->selectLine(i);
    }
    // The flag stays set while no mission is stored.
    QuestFlagsChanged = false;
}

void CQuestLineDialog::draw(int Surface, int x, int y)
{
    if (QuestFlagsChanged)
        buildList();
    CGUIComposite::draw(Surface, x, y);
}

void CQuestLineDialog::keyPress(int Key)
{
    // Return and Escape both lead back to the quest log.
    if (Key == KEY_RETURN || Key == KEY_ESCAPE)
        handleEvent(1);
    else if (Key == KEY_UP || Key == KEY_DOWN)
        QuestFlagsList->keyPress(Key);
}

void CQuestLineDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case 1:
        CloseDialog();
        // Posting QuestLineIndex lets the log reopen with this quest line selected.
        MessageQueue.postMessage(MESSAGE_QUEST_LOG, QuestLineIndex, 0);
        return;
    case EVENT_SELECT_QUEST:
    {
        const int Selected = QuestFlagsList->getSelectedLine();
        // -1 leaves the description showing whatever it showed last.
        if (Selected != -1)
            DescriptionArea->setTextScrolled(GetQuestFlagDescription(Selected), false);
        return;
    }
    default:
        UnknownEvent(Event);
    }
}

// ---- Factories ----

CGUIModalDialog* DialogFactory::createQuestLogDialog(int QuestLines)
{
    // QuestLines is passed on as the index of the quest line to select.
    auto* Body = new CQuestLogDialog(QuestLines);
    auto* Dialog = new CGUIModalDialog("Quest Log", Body);
    // "Show" fires event 1 and "Close" fires event 2 on the body. EnterTarget gets an empty
    // TGUIEvent, so Return is left to the body's keyPress.
    Dialog->setOkButton("Show", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    Dialog->setCancelButton("Close", Body, 2);
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}

CGUIModalDialog* DialogFactory::createQuestLineDialog(int Missions)
{
    auto* Body = new CQuestLineDialog(Missions);
    auto* Dialog = new CGUIModalDialog("Quest Line", Body);
    Dialog->setOkButton("Close", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    // The cancel button gets no caption and no target; only "Close" ends this dialog.
    Dialog->setCancelButton(nullptr, NO_TARGET, 0);
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}
