/*
 * Implements the checkbox as a composite holding one text rectangle for its caption, framed by an
 * edge frame kept in its drawing list. The constructor sizes the box around the caption plus the
 * skin's margins. draw paints the frame and caption through the composite, then puts the ticked or
 * empty box skin on top. A click toggles Checked and fires the event, and setEnabled swaps the
 * caption child for one in the other text style.
 */
#include "gui/CheckBox.h"

#include "foundation/Exception.h"
#include "gui/EdgeFrame.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"

#include <cstring>

constexpr int SKIN_TICKED_BOX = 185;
constexpr int SKIN_EMPTY_BOX = 186;

CGUICheckbox::CGUICheckbox(const char* _Text, CGUIComponent* Target, int _Event) : Event(Target, _Event)
{
    ASSERT(_Text!=NULL);
    int Length = static_cast<int>(strlen(_Text));
    if (!(Length < CHECKBOX_CAPTION_SIZE))
        ThrowAssertion(__FILE__, __LINE__, "strlen(_Text)<50", "strlen(_Text)", Length);
    // Four drawing-list entries, matching the four skins SetEdgeFrame is given in update.
    setDrawingListLength(4);
    Caption = new CGUITextRectangle(SkinProperties.CheckBox.TextStyle, _Text);
    addChild(Caption);
    const TGUIMargins& Margins = SkinProperties.CheckBox.TextMargins;
    // The box is first fitted around the caption plus margins, and only then is the caption placed
    // and sized inside those margins.
    fitToChild(Caption, Margins.Left, Margins.Top, Margins.Right, Margins.Bottom, true);
    placeChildSized(Caption, Margins.Left, Margins.Top, Margins.Right, Margins.Bottom);
    // Builds the edge frame for the size just fitted; without this call the frame would stay unset
    // until a later update.
    update();
}

void CGUICheckbox::update()
{
    SetEdgeFrame(DrawingList, getWidth(), getHeight(), 183, 181, 182, 184);
    CGUIComposite::update();
}

void CGUICheckbox::draw(int Surface, int x, int y)
{
    CGUIComposite::draw(Surface, x, y);
    int Tick = Enabled && isChecked() ? SKIN_TICKED_BOX : SKIN_EMPTY_BOX;
    const TGUIPoint& Item = SkinProperties.CheckBox.Item;
    ASSERT(x+SkinProperties.CheckBox.Item.x>=0);
    ASSERT(y+SkinProperties.CheckBox.Item.y>=0);
    DrawSkin(Tick, Surface, x + Item.x, y + Item.y, Skins[Tick].width, Skins[Tick].height, 0, 0);
}

bool CGUICheckbox::leftButtonUp(int, int, int)
{
    if (Enabled)
    {
        Checked = !Checked;
        Event.fire();
    }
    return true;
}

void CGUICheckbox::setChecked(bool _Checked)
{
    Checked = _Checked;
}

bool CGUICheckbox::isChecked()
{
    return Checked;
}

void CGUICheckbox::setEnabled(bool _Enabled)
{
    Enabled = _Enabled;
    const TTextStyle& Style =
        Enabled ? SkinProperties.CheckBox.TextStyle : SkinProperties.CheckBox.DisabledTextStyle;
    // The caption is rebuilt with the same text, position and size, because the style is chosen
    // when a text rectangle is made. The old child is deleted before the new one is added.
    CGUITextRectangle* Replacement =
        new CGUITextRectangle(Caption->getFullText(), Style, false, Caption->getOffsetX(),
                              Caption->getOffsetY(), Caption->getWidth(), Caption->getHeight());
    deleteChild(Caption);
    Caption = Replacement;
    addChild(Caption);
}
