// The two ways the side windows' parts answer the lens help.
#pragma once

class CGUIComponent;

// A part that speaks for its whole window: help text Id, and the window
// around Part (its parent) as the region. "Parent != NULL" without one.
bool ParentLensHelp(const CGUIComponent& Part, int Id);

// A small element whose region runs from the left edge of the window around
// it: help text Id and the element's own size.
bool ElementLensHelp(const CGUIComponent& Element, int Id);
