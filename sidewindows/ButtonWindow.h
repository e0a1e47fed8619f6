// The row of command buttons in the fixed column: skills, battle list, VIP
// list, quest log, options, help and leave. The first three look pressed
// while their window is open in the column they watch.
#pragma once

#include "sidewindows/ContentWindows.h"

class CGUIButton;
class CMainWindow;

class CButtonWindow : public CSimpleContentWindow
{
public:
    // Main receives the buttons' events; CheckObject is the column of the
    // skills, battle and VIP windows.
    CButtonWindow(CGUIComponent* Main, CSidePanelColumn* CheckObject);

    void draw(int Surface, int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;

    CGUIButton* getSkillsButton() const { return SkillsButton; }
    CGUIButton* getBattleButton() const { return BattleButton; }
    CGUIButton* getVIPButton() const { return VIPButton; }
    // The button the tutorial flashes.
    CGUIButton* getQuestLogButton() const { return QuestLogButton; }

private:
    CSidePanelColumn* CheckObject;
    CGUIButton* SkillsButton = nullptr;
    CGUIButton* BattleButton = nullptr;
    CGUIButton* VIPButton = nullptr;
    CGUIButton* QuestLogButton = nullptr;
};
