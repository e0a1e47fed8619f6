// The two steps of the painter that the creature and overlay modules of the
// game view fill in: until they do, the view shows no creatures and nothing
// is drawn over the copied view.
#include "screen/MapWindow.h"

void CMapWindow::drawCreatureStep(int, int, int, int, int, int, int)
{
}

void CMapWindow::drawOverlays(int, int, int)
{
}
