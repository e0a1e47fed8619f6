// The battle list: one row per creature the player sees, in the order they
// came into view, with outfit, state icons, name and health; a click attacks,
// looks or opens the creature's menu.
#pragma once

#include "sidewindows/ContentWindows.h"

#include <cstdint>

class CGUIButtonScrollbar;
struct TCreature;

// The client messages of the battle list; tests replace them.
struct TBattleListSends
{
    void (*Attack)(uint32_t CreatureID);
    void (*LookAtCreature)(uint32_t CreatureID);
    void (*UseOnCreature)(int X, int Y, int Z, int Type, int StackPosition, uint32_t CreatureID);
    void (*TradeObject)(int X, int Y, int Z, int Type, int StackPosition, uint32_t CreatureID);
};
extern TBattleListSends BattleListSends;

// The state icons of a creature's row, left to right; returns how many are
// drawn. Counted gets how many the name gives room for (a party invitation
// hidden from a player in a party still counts).
int GetCreatureIcons(const TCreature& Creature, int Skins[6], int& Counted);
// The width of the counted icons: 11 each, 2 apart; 0 without icons.
int GetCreatureIconsWidth(const TCreature& Creature);

class CAttackWindow : public CGUIContentBody
{
public:
    CAttackWindow();
    // The game view no longer frames a creature for the list.
    ~CAttackWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;
    int getInitialHeight() override;
    int getDefaultHeight() override;

    // The row under a point of the body, or -1.
    int getRowAt(int x, int y);
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }
    const char* getTooltipName() const { return TooltipName; }

private:
    int scrollPosition() const;
    int listWidth() const;
    // The row under a point for Count visible creatures.
    int rowAt(int x, int y, int Count) const;
    TCreature* creatureAt(int x, int y);
    void drawRow(int Surface, int x, int RowTop, const int Clip[4], const TCreature& Creature, bool Hovered);

    CGUIButtonScrollbar* Scrollbar = nullptr;
    int LastVisibleCount = -1;
    char TooltipName[30] = {};
};
