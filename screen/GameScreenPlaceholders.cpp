// Stand-in for the map frame until the game screen takes the game view: a
// component of the right minimum size, so that the game screen lays out.

#include "render/Surface.h"
#include "screen/GameScreenParts.h"

namespace
{
// The map frame's minimum size: the smallest game view and its border.
constexpr int MAP_FRAME_MINIMUM_WIDTH = 250;
constexpr int MAP_FRAME_MINIMUM_HEIGHT = 186;

class CPlaceholderMapFrame : public CGUIComposite
{
public:
    int getMinimumWidth() override { return MAP_FRAME_MINIMUM_WIDTH; }
    int getMinimumHeight() override { return MAP_FRAME_MINIMUM_HEIGHT; }
    void draw(int Surface, int x, int y) override
    {
        if (Width > 0 && Height > 0)
            GetSurface()->fillRect(Surface, x, y, Width, Height, 24, 24, 24, 255);
    }
};
} // namespace

CGUIComponent* CreateMapFrame()
{
    return new CPlaceholderMapFrame;
}
