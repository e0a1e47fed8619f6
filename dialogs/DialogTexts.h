// Placing the plain texts of a dialog body: a label at its own size, or a
// text in a box of the body (a width or height below 1 reaches to the edge).
#pragma once

#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"

inline CGUITextRectangle* AddDialogText(CGUIComposite* Owner, const char* Text, const TTextStyle& Style,
                                        int x, int y, int Width, int Height)
{
    auto* Label = new CGUITextRectangle(Text, Style, false, 0, 0, 0, 0);
    Owner->appendChild(Label);
    Owner->placeChildSized(Label, x, y, Width, Height);
    return Label;
}

inline CGUITextRectangle* AddDialogText(CGUIComposite* Owner, const char* Text, const TTextStyle& Style,
                                        const TGUIRectangle& Box)
{
    return AddDialogText(Owner, Text, Style, Box.x, Box.y, Box.Width, Box.Height);
}

inline CGUITextRectangle* AddDialogLabel(CGUIComposite* Owner, const char* Text, const TTextStyle& Style,
                                         const TGUIPoint& At)
{
    auto* Label = new CGUITextRectangle(Style, Text, At.x, At.y);
    Owner->appendChild(Label);
    return Label;
}
