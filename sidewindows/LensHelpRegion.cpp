/*
 * Fills the shared lens-help globals with a help id and a region in the element's coordinates:
 * either the parent window around a part, or the element itself. Both functions always report a
 * hit.
 */
#include "sidewindows/LensHelpRegion.h"

#include "foundation/Exception.h"
#include "gui/GUI.h"
#include "gui/Shortcuts.h"

bool ParentLensHelp(const CGUIComponent& Part, int Id)
{
    const CGUIComposite* Parent = const_cast<CGUIComponent&>(Part).getParent();
    ASSERT(Parent != NULL);
    SetLensHelpID(Id);
    // Relative to Part; the composites add their offsets on the way back.
    LensHelpX = -Part.getOffsetX();
    LensHelpY = -Part.getOffsetY();
    LensHelpWidth = Parent->getWidth();
    LensHelpHeight = Parent->getHeight();
    return true;
}

bool ElementLensHelp(const CGUIComponent& Element, int Id)
{
    SetLensHelpID(Id);
    LensHelpX = -Element.getOffsetX();
    // Only x is shifted; the region starts at the element's own top.
    LensHelpY = 0;
    LensHelpWidth = Element.getWidth();
    LensHelpHeight = Element.getHeight();
    return true;
}
