// The small form of the inventory: a bag picture that takes drops, the
// capacity and soul texts on it, the state icons and the small combat
// buttons, with a button that brings the big form back.
#pragma once

#include "sidewindows/ContentWindows.h"

class CSmallInventoryWindow : public CSimpleContentWindow
{
public:
    CSmallInventoryWindow();

    void draw(int Surface, int x, int y) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool lensHelpHitTest(int x, int y) override;

    // The small combat buttons, a child; set by the factory.
    CGUIComponent* CombatButtonWindow = nullptr;

private:
    bool inBag(int x, int y) const;
};
