// Stand-in for the console until its module is built: a component of the
// right minimum size, so that the game screen lays out.

#include "gui/SkinProperties.h"
#include "render/Surface.h"
#include "screen/GameScreenParts.h"

namespace
{
void FillDark(int Surface, int x, int y, int Width, int Height)
{
    if (Width > 0 && Height > 0)
        GetSurface()->fillRect(Surface, x, y, Width, Height, 24, 24, 24, 255);
}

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

CGameConsole* CreateConsoleWindow()
{
    return new CPlaceholderConsole;
}
