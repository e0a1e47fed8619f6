// The body slots of the big inventory: ten slots that show what the player
// wears and carries and turn clicks and drops into the control layer's
// drag, use, look and menu actions.
#pragma once

#include "gui/GUI.h"

class CInventoryWindow : public CGUIComposite
{
public:
    // Main receives the buttons' events.
    explicit CInventoryWindow(CGUIComponent* Main);

    void draw(int Surface, int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool lensHelpHitTest(int x, int y) override;

    // The body position (1..10) of the first slot whose frame holds the point,
    // far edges included; 0 for none.
    int getBodyPositionAt(int x, int y) const;
};

// The ten slots in table order: body position and empty-slot skin.
struct TBodySlot
{
    int BodyPosition;
    int EmptySkin;
};
extern const TBodySlot BODY_SLOTS[10];
