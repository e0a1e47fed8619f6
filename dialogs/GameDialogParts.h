// Small pieces the in-game dialog bodies share: their look-table placements,
// their label style and how a body closes its dialog.
#pragma once

#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"

// Places and sizes Child as a look-table rectangle says.
inline void PlaceChild(CGUIComposite& Owner, CGUIComponent* Child, const TGUIRectangle& Place)
{
    Owner.placeChildSized(Child, Place.x, Place.y, Place.Width, Place.Height);
}

// A label in the dialog text style, added to Owner at Place; a line wider
// than its place ends in "..." (the whole text shows as tooltip).
inline CGUITextRectangle* AddLabel(CGUIComposite& Owner, const char* Text, const TGUIRectangle& Place)
{
    auto* Label = new CGUITextRectangle(SkinProperties.ModalDialog.TextStyle, Text);
    Owner.addChild(Label);
    PlaceChild(Owner, Label, Place);
    Label->setText(Text, true);
    return Label;
}

// The control layer deletes the dialog on its next pass.
inline void CloseDialog()
{
    SetActionState(ACTIONSTATE_NONE);
}
