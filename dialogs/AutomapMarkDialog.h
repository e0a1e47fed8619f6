// The dialog that puts a mark with a short description and an icon on a
// field of the automap, or changes an existing mark.
#pragma once

#include "gui/Buttons.h"
#include "gui/GUI.h"
#include "world/Automap.h"
#include "world/Map.h"

class CGUIEdit;

class CEditAutomapFlagDialog : public CGUIComposite
{
public:
    // Takes over both records (blocks of the internal message) and frees
    // them; Mark none for a new mark.
    CEditAutomapFlagDialog(TAutomapMark* _Mark, TCoordinate* _Coordinate);
    ~CEditAutomapFlagDialog() override;

    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    CGUIEdit* getDescription() const { return Description; }
    CGUIRadioButtonGroup& getIconGroup() { return IconGroup; }
    CGUITextureButton* getIconButton(int Icon) const { return IconButtons[Icon]; }

private:
    TCoordinate Coordinate;
    TAutomapMark Mark;
    // An existing mark is edited (it moves back to its own field).
    bool Editing = false;
    CGUIEdit* Description = nullptr;
    CGUIRadioButtonGroup IconGroup;
    CGUITextureButton* IconButtons[AUTOMAP_MARK_TYPES] = {};
};
