// Stand-ins for the map frame and the console until their modules are built:
// components of the right minimum size, so that the game screen lays out.

#include "gui/SkinProperties.h"
#include "render/Surface.h"
#include "screen/GameScreenParts.h"

namespace
{
// The map frame's minimum size: the smallest game view and its border.
constexpr int MAP_FRAME_MINIMUM_WIDTH = 250;
constexpr int MAP_FRAME_MINIMUM_HEIGHT = 186;

void FillDark(int Surface, int x, int y, int Width, int Height)
{
    if (Width > 0 && Height > 0)
        GetSurface()->fillRect(Surface, x, y, Width, Height, 24, 24, 24, 255);
}

class CPlaceholderMapFrame : public CGUIComposite
{
public:
    int getMinimumWidth() override { return MAP_FRAME_MINIMUM_WIDTH; }
    int getMinimumHeight() override { return MAP_FRAME_MINIMUM_HEIGHT; }
    void draw(int Surface, int x, int y) override { FillDark(Surface, x, y, Width, Height); }
};

class CPlaceholderConsole : public CGameConsole
{
public:
    int getMinimumHeight() override { return SkinProperties.ConsoleWindow.MinimumHeight; }
    void draw(int Surface, int x, int y) override { FillDark(Surface, x, y, Width, Height); }
    void setInputActive(bool) override {}
    void addServerLogTab(CTextBuffer*) override {}
    void addDefaultTab(CTextBuffer*) override {}
    CTextBuffer* openChannel(int, const char*, int, int, const char*) override { return nullptr; }
    CTextBuffer* openChannelFromData(TOpenedChannel*) override { return nullptr; }
    void addTab(CTextBuffer*&, const char*) override {}
    void selectNPCsTab() override {}
    void selectDefaultTab() override {}
    void selectServerLogTab() override {}
    CGUIComponent* getTextView() override { return nullptr; }
};
} // namespace

CGUIComponent* CreateMapFrame()
{
    return new CPlaceholderMapFrame;
}

CGameConsole* CreateConsoleWindow()
{
    return new CPlaceholderConsole;
}
