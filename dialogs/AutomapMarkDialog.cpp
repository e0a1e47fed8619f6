/*
 * Builds the editor for one automap mark: a description field and a row of icon buttons joined
 * into a radio group, filled from the mark it is given. The constructor copies the coordinate and
 * the optional mark out of their message blocks and frees those blocks, so the dialog works only
 * on its own copies. Return, Escape and the frame's Ok and Cancel buttons all reach handleEvent
 * with event 1 or 2. Ok writes the mark through SetAutomapMark, and both events end the action
 * state. The factory clears the caller's pointers before handing them to the constructor, which
 * then owns the blocks.
 */
#include "dialogs/AutomapMarkDialog.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/DialogTexts.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/EditField.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"

#include <cstdint>

namespace
{
// Shared by keyPress and by the buttons the factory wires, so the keys and the buttons take the
// same path.
enum : int
{
    MARK_EVENT_OK = 1,
    MARK_EVENT_CANCEL = 2,
};

// A mark keeps 99 characters of its description; the field takes one more,
// which Ok cuts off again.
constexpr int MARK_TEXT_LENGTH = static_cast<int>(sizeof(TAutomapMark::Text)) - 1;
constexpr int DESCRIPTION_LENGTH = 100;

} // namespace

CEditAutomapFlagDialog::CEditAutomapFlagDialog(TAutomapMark* _Mark, TCoordinate* _Coordinate)
{
    try
    {
        // A coordinate is required; it is copied before its block is freed, because the block is
        // gone after the next line.
        ASSERT(_Coordinate != NULL);
        Coordinate = *_Coordinate;
        FreeMessageData(reinterpret_cast<intptr_t>(_Coordinate));
        if (_Mark != nullptr)
        {
            Mark = *_Mark;
            // Ends the copied text at its last byte, so setText below reads a bounded string even
            // when the sent mark fills the whole array.
            Mark.Text[MARK_TEXT_LENGTH] = 0;
            Editing = true;
            FreeMessageData(reinterpret_cast<intptr_t>(_Mark));
        }
    }
    catch (...)
    {
        FreeMessageData(reinterpret_cast<intptr_t>(_Mark));
        throw;
    }

    const auto& L = SkinProperties.EditAutomapFlagDialog;
    setSize(L.Width, L.Height);
    AddDialogText(this, "Enter a short description:", SkinProperties.ModalDialog.TextStyle,
                  L.DescriptionLabel);
    Description = new CGUIEdit(DESCRIPTION_LENGTH, false);
    appendChild(Description);
    placeChildSized(Description, L.Description.x, L.Description.y, L.Description.Width, L.Description.Height);
    Description->setText(Mark.Text);
    Description->setActive(true);
    AddDialogText(this, "Select a type:", SkinProperties.ModalDialog.TextStyle, L.TypeLabel);
    for (int Icon = 0; Icon < AUTOMAP_MARK_TYPES; ++Icon)
    {
        auto* Button = new CGUITextureButton(L.IconPositions[Icon].x, L.IconPositions[Icon].y,
                                             L.FirstIconSkin + Icon, NO_TARGET, 0);
        appendChild(Button);
        IconGroup.addButton(Button);
        IconButtons[Icon] = Button;
    }
    // A type outside the icon range selects no button here.
    if (Mark.Type >= 0 && Mark.Type < AUTOMAP_MARK_TYPES)
        IconGroup.Current = IconButtons[Mark.Type];
}

CEditAutomapFlagDialog::~CEditAutomapFlagDialog() = default;

void CEditAutomapFlagDialog::keyPress(int Key)
{
    try
    {
        // Return and Escape go through handleEvent just as the frame's buttons do; every other key
        // is typed into the description.
        if (Key == KEY_RETURN)
            handleEvent(MARK_EVENT_OK);
        else if (Key == KEY_ESCAPE)
            handleEvent(MARK_EVENT_CANCEL);
        else
            Description->keyPress(Key);
    }
    CATCH_WRAP1(Key);
}

void CEditAutomapFlagDialog::handleEvent(int Event)
{
    if (Event == MARK_EVENT_OK)
    {
        // The copy is bounded by the array's size, so a full 100-character field is cut back to
        // the characters a mark keeps.
        CopyText(Mark.Text, Description->getText(), sizeof(Mark.Text));
        // Falls back to icon 0 when no button matches the group's current one.
        int Icon = 0;
        for (int i = 0; i < AUTOMAP_MARK_TYPES; ++i)
        {
            if (IconGroup.Current == IconButtons[i])
                Icon = i;
        }
        // An edited mark is first deleted at its stored x and y on the given floor, then written
        // at that same field, so the change replaces the mark instead of adding a second one.
        if (Editing)
        {
            DeleteAutomapMark(TCoordinate{Mark.x, Mark.y, Coordinate.z});
            Coordinate.x = Mark.x;
            Coordinate.y = Mark.y;
        }
        SetAutomapMark(Coordinate, Icon, Mark.Text);
        // Ending the action state closes the dialog.
        SetActionState(ACTIONSTATE_NONE);
    }
    else if (Event == MARK_EVENT_CANCEL)
        SetActionState(ACTIONSTATE_NONE);
    else
        ThrowAssertion(__FILE__, __LINE__, "unknown event", "Event", Event);
}

CGUIModalDialog* DialogFactory::createEditAutomapFlagDialog(TCoordinate*& Coordinate, TAutomapMark*& Mark)
{
    TCoordinate* GivenCoordinate = Coordinate;
    TAutomapMark* GivenMark = Mark;
    Coordinate = nullptr;
    Mark = nullptr;
    auto* Body = new CEditAutomapFlagDialog(GivenMark, GivenCoordinate);
    auto* Dialog = new CGUIModalDialog("Edit Mark", Body);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, MARK_EVENT_OK);
    Dialog->setCancelButton("Cancel", Body, MARK_EVENT_CANCEL);
    return Dialog;
}
