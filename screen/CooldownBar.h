// The strip above the chat console that shows the spell cooldowns: one icon
// per spell group, a separator, then one icon per spell whose cooldown runs,
// each with a bar of the time left.
#pragma once

#include "gui/GUI.h"

#include <cstdint>

class CCooldownBarWindow : public CGUIElement
{
public:
    CCooldownBarWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    // The length of an entry's time bar at Now: full before the start, empty
    // from the end, else the share of time left; always within 0..full.
    static int BarLength(int64_t Now, int64_t Start, int64_t End);

private:
    void drawIcon(int Surface, int X, int Y, int Skin, int Progress);

    int GroupIconsX = 0;
    int SpellIconsX = 0;
};
