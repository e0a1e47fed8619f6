// The quest log (the character's quest lines) and the quest line (its
// missions with their descriptions); each replaces the other, carrying the
// chosen quest line's index through the internal message.
#pragma once

#include "gui/GUI.h"

class CGUIEditArea;
class CGUIListbox;

class CQuestLogDialog : public CGUIComposite
{
public:
    // SelectedIndex: the quest line to select, -1 for none.
    explicit CQuestLogDialog(int SelectedIndex);

    void draw(int Surface, int x, int y) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    void keyPress(int Key) override;
    // 1 shows the selected quest line, 2 closes, 11 follows the selection.
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return QuestLinesList; }
    int getSelectedIndex() const { return SelectedIndex; }

private:
    void buildList();

    int SelectedIndex = -1;
    CGUIListbox* QuestLinesList = nullptr;
};

class CQuestLineDialog : public CGUIComposite
{
public:
    // The longest mission description.
    static constexpr int DESCRIPTION_LENGTH = 200;

    explicit CQuestLineDialog(int QuestLineIndex);

    void draw(int Surface, int x, int y) override;
    void keyPress(int Key) override;
    // 1 goes back to the quest log, 11 shows the selected mission.
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return QuestFlagsList; }
    CGUIEditArea* getDescriptionArea() const { return DescriptionArea; }

private:
    void buildList();

    int QuestLineIndex = 0;
    // No mission is preselected when the list is built anew.
    int SelectedMission = -1;
    CGUIListbox* QuestFlagsList = nullptr;
    CGUIEditArea* DescriptionArea = nullptr;
};
