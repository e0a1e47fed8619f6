/*
 * Keeps the components handed to DeleteLater in one list local to a function, each taken out of
 * its parent at once, and destroys them in batches when DeleteDeferredComponents runs.
 */
#include "gui/DeferredDelete.h"

#include "gui/GUI.h"

#include <vector>

namespace
{
std::vector<CGUIComponent*>& Pending()
{
    static std::vector<CGUIComponent*> List;
    return List;
}
} // namespace

void DeleteLater(CGUIComponent* Component)
{
    if (Component == nullptr)
        return;
    if (CGUIComposite* Parent = Component->getParent())
        Parent->removeChild(Component);
    Pending().push_back(Component);
}

void DeleteDeferredComponents()
{
    // A destructor may hand over more components: take the list first.
    while (!Pending().empty())
    {
        std::vector<CGUIComponent*> Batch;
        // The swap empties the shared list before any destructor runs, so a destructor that calls
        // DeleteLater adds to a fresh list, which the outer loop then takes.
        Batch.swap(Pending());
        for (CGUIComponent* Component : Batch)
            delete Component;
    }
}

int CountDeferredComponents()
{
    return static_cast<int>(Pending().size());
}
