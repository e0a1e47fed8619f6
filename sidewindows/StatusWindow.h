// The status bars of the fixed column: hit points and mana as bars with
// their numbers, read from the player's values on every draw.
#pragma once

#include "sidewindows/ContentWindows.h"

class CStatusWindow : public CSimpleContentWindow
{
public:
    CStatusWindow();

    void draw(int Surface, int x, int y) override;
    void update() override;
    bool lensHelpHitTest(int x, int y) override;
};

// The filled width of a bar of Width pixels for Current of Maximum; a value
// at or above the maximum (a maximum of 0 included) fills it.
int StatusBarWidth(int Current, int Maximum, int Width);
