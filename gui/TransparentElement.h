// A leaf that shows something without taking the mouse: presses, releases,
// moves and right clicks (and, where asked, wheel turns) go on to whatever
// lies behind it.
#pragma once

#include "gui/GUI.h"

class CGUITransparentElement : public CGUIElement
{
public:
    bool mouseMove(int, int) override { return false; }
    bool leftButtonDown(int, int, int) override { return false; }
    bool leftButtonUp(int, int, int) override { return false; }
    bool rightClick(int, int, int) override { return false; }
    bool mouseWheel(int x, int y, int Code) override
    {
        return PassesWheel ? false : CGUIElement::mouseWheel(x, y, Code);
    }

protected:
    explicit CGUITransparentElement(bool _PassesWheel) : PassesWheel(_PassesWheel) {}

private:
    bool PassesWheel = false;
};
