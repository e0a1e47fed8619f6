// The small elements that show the player's condition inside the two
// inventory windows: the purse and premium buttons, the free capacity, the
// soul points and the row of state icons. Each reads the player's values on
// every draw and keeps no game state.
#pragma once

#include "gui/Buttons.h"
#include "gui/GUI.h"

class CPurseButton : public CGUIButton
{
public:
    CPurseButton(CGUIComponent* Target, int Event);
    bool lensHelpHitTest(int x, int y) override;
};

class CMiniPremiumButton : public CGUIButton
{
public:
    CMiniPremiumButton(CGUIComponent* Target, int Event);
    bool lensHelpHitTest(int x, int y) override;
};

// "Cap:" over the free capacity in ounces.
class CCapacity : public CGUIElement
{
public:
    explicit CCapacity(bool _islarge) : islarge(_islarge) {}
    void draw(int Surface, int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    bool islarge;
};

// "Soul:" over the soul points.
class CSoulpoints : public CGUIElement
{
public:
    explicit CSoulpoints(bool _islarge) : islarge(_islarge) {}
    void draw(int Surface, int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    bool islarge;
};

// One kind of state icon: its skin and its explanation.
struct TPlayerStateIcon
{
    int Skin;
    const char* Tooltip;
};

// The row of icons of the conditions the player is in, in a fixed order.
class CPlayerStates : public CGUIElement
{
public:
    // The large form lays out 10 places, the small one 9.
    static constexpr int LARGE_ICONS = 10;
    static constexpr int SMALL_ICONS = 9;
    static constexpr int ICON_SIZE = 10;

    explicit CPlayerStates(bool _islarge);

    void draw(int Surface, int x, int y) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    // The present states, at most the form's maximum.
    int getNumberOfIcons() const;
    void getIconPosition(int Index, int& x, int& y) const;
    // The skin of the Position-th present state; 0 when fewer are present or
    // the state's server value has no picture.
    int getIconSkin(int Position) const;
    // The first icon whose box (far edges included) holds the point; -1 for none.
    int getIconAt(int x, int y) const;
    int getMaximumIcons() const { return MaximumIcons; }

    // The explanation of a state skin, or none for a skin that is not one.
    static const char* getTooltip(int Skin);

    bool islarge;

private:
    int MaximumIcons;
    // The skins of the present states in order, a skull without a picture as
    // 0; returns how many were written (at most Room).
    int collectIcons(int* Skins, int Room) const;
};
