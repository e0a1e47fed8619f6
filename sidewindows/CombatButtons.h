// The player's fight settings as buttons (attack, chase, secure and PvP
// modes, and "Stop"), in a large layout beside the big inventory and a small
// one inside the small inventory. The options are the state; the buttons
// only show them, and every accepted change sends all four to the server.
#pragma once

#include "foundation/Utils.h"
#include "gui/Buttons.h"
#include "gui/GUI.h"

#include <memory>

class CCombatButtonWindow : public CGUIComposite
{
public:
    // Main receives the stop button's event.
    CCombatButtonWindow(bool _islarge, CGUIComponent* Main);

    void draw(int Surface, int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;
    void handleEvent(int Event) override;

    // Shows the PvP and secure modes again after the server has set them.
    void updateModes();

    // The button the game screen flashes when the player is told to chase.
    CGUIButton* getChaseButton() const { return ChaseButton; }
    CGUIButton* getStandButton() const { return StandButton; }
    CGUIButton* getPvPButton(int Mode) const;
    CGUIButton* getAttackButton(int Mode) const;
    CGUICheckButton* getSecureButton() const { return SecureButton; }
    const CGUIRadioButtonGroup& getAttackGroup() const { return *AttackGroup; }
    const CGUIRadioButtonGroup& getChaseGroup() const { return *ChaseGroup; }
    const CGUIRadioButtonGroup& getPvPGroup() const { return *PvPGroup; }

    TRect PvPArea;
    bool islarge;

private:
    // Presses the PvP button of Mode 0..3; another mode leaves the group alone.
    void showPvPMode(int Mode);

    std::unique_ptr<CGUIRadioButtonGroup> AttackGroup;
    std::unique_ptr<CGUIRadioButtonGroup> ChaseGroup;
    std::unique_ptr<CGUIRadioButtonGroup> PvPGroup;
    CGUIButton* AttackButtons[3] = {};
    CGUIButton* StandButton = nullptr;
    CGUIButton* ChaseButton = nullptr;
    CGUIButton* PvPButtons[4] = {};
    CGUICheckButton* SecureButton = nullptr;
};
