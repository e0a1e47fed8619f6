// Components that must go while one of them may still be on the call stack
// (a button whose click closes its own window, a window that its own event
// closes): they leave the tree at once and are destroyed once the input
// dispatch has unwound, when the frame loop calls DeleteDeferredComponents.
#pragma once

class CGUIComponent;

// Takes Component out of its parent's child list (when it has one) and keeps
// it, owned, until the next DeleteDeferredComponents. Null is ignored.
void DeleteLater(CGUIComponent* Component);

// Destroys every component handed to DeleteLater, in the order given; one
// that a destructor hands over meanwhile goes in the same call.
void DeleteDeferredComponents();

// How many components wait to be destroyed.
int CountDeferredComponents();
