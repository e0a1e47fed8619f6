// The outfit dialog: the player steps through the outfits and mounts the
// server offers, colours the four parts of the outfit, switches its add-ons
// and sends the choice with Ok.
#pragma once

#include "gui/Buttons.h"
#include "gui/GUI.h"
#include "net/TalkHandlers.h"

#include <cstdint>

class CGUICheckbox;
class CGUICreatureDisplay;
class CGUITextRectangle;

class CSelectOutfitDialog : public CGUIComposite
{
public:
    static constexpr int PARTS = 4;
    static constexpr int COLORS = 133;

    // Data: the outfit record, Names: its 30-byte names (outfits, then mounts).
    CSelectOutfitDialog(const int32_t* Data, const char* Names);
    ~CSelectOutfitDialog() override;

    // 1 sends, 2 closes, 3/4 previous/next mount, 5/6 previous/next outfit,
    // 1000 + part, 2000 + colour, 3000 an add-on box.
    void handleEvent(int Event) override;

    int getSelectedOutfit() const { return SelectedOutfit; }
    int getSelectedMount() const { return SelectedMount; }
    int getSelectedAddOns() const { return SelectedAddOns; }
    int getCurrentPart() const { return CurrentPart; }
    const int* getColors() const { return Colors; }
    const char* getOutfitName(int Index) const { return OutfitNames[Index]; }
    const char* getMountName(int Index) const { return MountNames[Index]; }
    int getNumberOfOutfits() const { return NumberOfOutfits; }
    int getNumberOfMounts() const { return NumberOfMounts; }
    CGUICheckbox* getAddOnBox(int Index) const { return AddOnBoxes[Index]; }
    CGUIColoredButton* getColorButton(int Index) const { return ColorButtons[Index]; }
    const CGUIRadioButtonGroup& getColorGroup() const { return ColorGroup; }
    CGUICreatureDisplay* getOutfitDisplay() const { return OutfitDisplay; }
    CGUICreatureDisplay* getMountDisplay() const { return MountDisplay; }
    CGUITextRectangle* getOutfitLabel() const { return OutfitLabel; }
    CGUITextRectangle* getMountLabel() const { return MountLabel; }

private:
    // The add-on boxes and the display after a change of the outfit.
    void showOutfit();
    void showMount();

    CGUICreatureDisplay* OutfitDisplay = nullptr;
    CGUITextButton* PartButtons[PARTS] = {};
    CGUIRadioButtonGroup PartGroup;
    CGUIColoredButton* ColorButtons[COLORS] = {};
    CGUIRadioButtonGroup ColorGroup;
    CGUICheckbox* AddOnBoxes[3] = {};
    CGUITextRectangle* OutfitLabel = nullptr;
    CGUICreatureDisplay* MountDisplay = nullptr;
    CGUITextRectangle* MountLabel = nullptr;
    int SelectedOutfit = 0;
    int Colors[PARTS] = {};
    int SelectedAddOns = 0;
    int SelectedMount = 0;
    int MountColors[PARTS] = {};
    int NumberOfOutfits = 0;
    int OutfitTypes[AVAILABLE_OUTFITS] = {};
    int OutfitAddOns[AVAILABLE_OUTFITS] = {};
    char OutfitNames[AVAILABLE_OUTFITS][OUTFIT_NAME_LENGTH] = {};
    int NumberOfMounts = 0;
    int MountTypes[AVAILABLE_MOUNTS] = {};
    char MountNames[AVAILABLE_MOUNTS][OUTFIT_NAME_LENGTH] = {};
    int CurrentPart = 0;
};
