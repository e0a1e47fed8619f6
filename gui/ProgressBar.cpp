/*
 * Builds the six-entry drawing list of a horizontal bar. The first three entries hold the empty
 * skins across the whole width. The last three hold the filled skins over the share Current *
 * Width / Maximum. setMaximum and setCurrent store a value and rebuild the list at once through
 * update, and the minimum size comes from the empty skins.
 */
#include "gui/ProgressBar.h"

#include "foundation/Exception.h"
#include "gui/Skins.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The empty bar: left end, middle, right end; then the same filled.
constexpr int SKIN_EMPTY_LEFT = 317;
constexpr int SKIN_EMPTY_MIDDLE = 318;
constexpr int SKIN_EMPTY_RIGHT = 319;
constexpr int SKIN_FILLED_LEFT = 320;
constexpr int SKIN_FILLED_MIDDLE = 321;
constexpr int SKIN_FILLED_RIGHT = 322;

// Returns a default entry when the width or height is not positive, so an empty fill or a bar
// narrower than its ends draws nothing for that piece.
TDrawingListEntry Strip(int Skin, int x, int Width, int Height)
{
    TDrawingListEntry Entry;
    if (Width > 0 && Height > 0)
    {
        Entry.skin = Skin;
        Entry.x = x;
        Entry.width = Width;
        Entry.height = Height;
    }
    return Entry;
}
} // namespace

CGUIProgressbar::CGUIProgressbar()
{
    setDrawingListLength(6);
}

int CGUIProgressbar::getMinimumWidth()
{
    return Skins[SKIN_EMPTY_LEFT].width + Skins[SKIN_EMPTY_MIDDLE].width + Skins[SKIN_EMPTY_RIGHT].width;
}

int CGUIProgressbar::getMinimumHeight()
{
    return Skins[SKIN_EMPTY_LEFT].height;
}

void CGUIProgressbar::setMaximum(int maximum)
{
    // A positive maximum keeps the division in update defined.
    ASSERT1(maximum>0, maximum);
    Maximum = maximum;
    update();
}

void CGUIProgressbar::setCurrent(int _Current)
{
    Current = std::clamp(_Current, 0, Maximum);
    update();
}

void CGUIProgressbar::update()
{
    const int LeftWidth = Skins[SKIN_EMPTY_LEFT].width;
    const int RightWidth = Skins[SKIN_EMPTY_RIGHT].width;
    DrawingList[0] = Strip(SKIN_EMPTY_LEFT, 0, LeftWidth, Height);
    DrawingList[1] = Strip(SKIN_EMPTY_MIDDLE, LeftWidth, Width - LeftWidth - RightWidth, Height);
    DrawingList[2] = Strip(SKIN_EMPTY_RIGHT, Width - RightWidth, RightWidth, Height);

    // A maximum lowered below the current value would overfill the bar, and
    // a wide bar times a large value overflows 32 bits.
    int Filled = static_cast<int>(std::clamp<int64_t>(int64_t{Current} * Width / Maximum, 0, Width));
    // The filled right cap covers only the part of the fill past CapStart. For example, with Width
    // 100, a cap width of 5 and Filled 98, the cap strip starts at 95 with width 3, and Filled is
    // cut to 95 so the middle strip stops where the cap begins.
    const int CapWidth = Skins[SKIN_FILLED_RIGHT].width;
    const int CapStart = Width - CapWidth;
    // The filled left strip is built before Filled is cut, so it spans the whole fill; the middle
    // strip at index 4 and the cap at index 5 are laid over it.
    DrawingList[3] = Strip(SKIN_FILLED_LEFT, 0, Filled, Height);
    // Entries 5 and 4 are reset on each update so a strip from an earlier, larger fill does not
    // linger when the fill shrinks.
    DrawingList[5] = TDrawingListEntry();
    if (Filled > CapStart)
    {
        DrawingList[5] = Strip(SKIN_FILLED_RIGHT, CapStart, Filled - CapStart, Height);
        Filled = CapStart;
    }
    const int StartWidth = Skins[SKIN_FILLED_LEFT].width;
    DrawingList[4] = TDrawingListEntry();
    if (Filled > StartWidth)
        DrawingList[4] = Strip(SKIN_FILLED_MIDDLE, StartWidth, Filled - StartWidth, Height);
}
