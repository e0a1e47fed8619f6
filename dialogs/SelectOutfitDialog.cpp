/*
 * Builds the outfit selection body from an int32 record and a block of names. It lets the player
 * cycle outfits and mounts, colour the outfit parts and toggle add-ons before the choice is sent.
 * The record begins with the current outfit, colours, add-ons and mount, and the counts of outfits
 * and mounts. Then come an outfit type and add-on mask pair per outfit, followed by the mount
 * types. The name block lists the outfit names and then the mount names, OUTFIT_NAME_LENGTH bytes
 * each. Selections, colours and add-on bits live in the body's fields, and showOutfit, showMount
 * and handleEvent push them to the displays and labels.
 */
#include "dialogs/SelectOutfitDialog.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "gui/CheckBox.h"
#include "gui/Displays.h"
#include "gui/Frames.h"
#include "gui/ModalDialog.h"
#include "net/ClientMessages.h"
#include "world/Objects.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Where the record's fields lie (int32 each).
enum : int
{
    RECORD_OUTFIT = 0,
    RECORD_COLORS = 1,
    RECORD_ADDONS = 5,
    RECORD_MOUNT = 6,
    RECORD_OUTFITS = 7,
    RECORD_MOUNTS = 8,
    // Entries start at RECORD_LIST. With three outfits, the pairs sit at 9-10, 11-12 and 13-14,
    // and the mount types start at 15.
    RECORD_LIST = 9,
};

constexpr int EVENT_PREVIOUS_MOUNT = 3;
constexpr int EVENT_NEXT_MOUNT = 4;
constexpr int EVENT_PREVIOUS_OUTFIT = 5;
constexpr int EVENT_NEXT_OUTFIT = 6;
// Part, colour and add-on events add the part or colour index to these bases; for example, colour
// 12 fires 2012.
constexpr int EVENT_PART = 1000;
constexpr int EVENT_COLOR = 2000;
constexpr int EVENT_ADDON = 3000;

// A name of the block into its slot: never more than the slot holds, also
// when the block's name lacks its terminator.
void CopyName(char (&Slot)[OUTFIT_NAME_LENGTH], const char* Name)
{
    // strnlen stops at OUTFIT_NAME_LENGTH - 1, so a name without a terminator is cut to that
    // length and the terminator always fits.
    const size_t Length = strnlen(Name, OUTFIT_NAME_LENGTH - 1);
    std::memcpy(Slot, Name, Length);
    Slot[Length] = 0;
}

// Wraps Window in a frame placed at Place.
void AddFramed(CGUIComposite& Owner, CGUIComponent* Window, const TGUIRectangle& Place)
{
    auto* Frame = new CGUIFrameWindow(Window);
    Owner.addChild(Frame);
    PlaceChild(Owner, Frame, Place);
}

CGUITextRectangle* AddNameLabel(CGUIComposite& Owner, const char* Name, const TGUIRectangle& Place)
{
    const auto& Look = SkinProperties.SelectOutfitDialog;
    auto* Label = new CGUITextRectangle(Name, Look.NameStyle, true, 0, 0, Place.Width, Place.Height);
    AddFramed(Owner, Label, Place);
    return Label;
}

int Wrap(int Index, int Count)
{
    // Adding Count before the second modulo wraps negative indices: Wrap(-1, 5) gives 4, and
    // Wrap(5, 5) gives 0. Count must not be zero.
    return (Index % Count + Count) % Count;
}
} // namespace

CSelectOutfitDialog::CSelectOutfitDialog(const int32_t* Data, const char* Names)
{
    ASSERT(Data!=NULL);
    ASSERT(Names!=NULL);
    const int AvailableOutfits = Data[RECORD_OUTFITS];
    const int AvailableMounts = Data[RECORD_MOUNTS];
    // At least one outfit is required; mounts may number zero.
    ASSERT1(In(AvailableOutfits,1,AVAILABLE_OUTFITS), AvailableOutfits);
    ASSERT1(In(AvailableMounts,0,AVAILABLE_MOUNTS), AvailableMounts);
    const auto& Look = SkinProperties.SelectOutfitDialog;

    NumberOfOutfits = AvailableOutfits;
    SelectedOutfit = 0;
    SelectedAddOns = 0;
    for (int i = 0; i < NumberOfOutfits; ++i)
    {
        OutfitTypes[i] = Data[RECORD_LIST + 2 * i];
        // The owned add-on bits are masked by what the outfit type supports.
        OutfitAddOns[i] = Data[RECORD_LIST + 2 * i + 1] & GetOutfitAddOns(OutfitTypes[i]);
        CopyName(OutfitNames[i], Names + OUTFIT_NAME_LENGTH * i);
        // The outfit matching the worn one is selected, and the last match wins. With no match,
        // outfit 0 is shown without add-ons.
        if (OutfitTypes[i] == Data[RECORD_OUTFIT])
        {
            SelectedOutfit = i;
            SelectedAddOns = Data[RECORD_ADDONS] & OutfitAddOns[i];
        }
    }
    NumberOfMounts = AvailableMounts;
    SelectedMount = 0;
    for (int j = 0; j < NumberOfMounts; ++j)
    {
        // Mount types follow right after the outfit pairs, at RECORD_LIST + 2 × NumberOfOutfits.
        MountTypes[j] = Data[RECORD_LIST + 2 * NumberOfOutfits + j];
        CopyName(MountNames[j], Names + OUTFIT_NAME_LENGTH * (NumberOfOutfits + j));
        if (MountTypes[j] == Data[RECORD_MOUNT])
            SelectedMount = j;
    }
    // With no mounts, a single "No Mount" entry of type 0 keeps Wrap's count at 1 and gives the
    // display and label something to show; confirming then sends mount type 0.
    if (NumberOfMounts == 0)
    {
        NumberOfMounts = 1;
        MountTypes[0] = 0;
        CopyText(MountNames[0], "No Mount", OUTFIT_NAME_LENGTH);
    }
    for (int Part = 0; Part < PARTS; ++Part)
        Colors[Part] = Data[RECORD_COLORS + Part];
    setSize(Look.Width, Look.Height);

    OutfitDisplay =
        new CGUICreatureDisplay(Look.BackgroundColor, Colors, OutfitTypes[SelectedOutfit], SelectedAddOns);
    AddFramed(*this, OutfitDisplay, Look.OutfitDisplay);
    OutfitLabel = AddNameLabel(*this, OutfitNames[SelectedOutfit], Look.OutfitName);
    addChild(new CGUIButton(75, 76, "Previous outfit", false, Look.PreviousOutfit.x, Look.PreviousOutfit.y,
                            this, EVENT_PREVIOUS_OUTFIT));
    addChild(new CGUIButton(77, 78, "Next outfit", false, Look.NextOutfit.x, Look.NextOutfit.y, this,
                            EVENT_NEXT_OUTFIT));

    static const char* const PART_NAMES[PARTS] = {"Head", "Primary", "Secondary", "Detail"};
    for (int Part = 0; Part < PARTS; ++Part)
    {
        // The part buttons are stacked PartStep apart and share PartGroup, which tracks the
        // pressed part.
        PartButtons[Part] =
            new CGUITextButton(19, PART_NAMES[Part], 20, nullptr, Look.PartButtons.x,
                               Look.PartButtons.y + Look.PartStep * Part, this, EVENT_PART + Part);
        addChild(PartButtons[Part]);
        PartGroup.addButton(PartButtons[Part]);
    }
    for (int j = 0; j < COLORS; ++j)
    {
        const TRGBColor Color = GetOutfitColor(j);
        // The palette fills rows of PaletteColumns fields. With 19 columns, for example, colour 20
        // lands in column 1 of row 1.
        ColorButtons[j] = new CGUIColoredButton(27, 28, nullptr, false,
                                                Look.Palette.x + (j % Look.PaletteColumns) * Look.PaletteStep,
                                                Look.Palette.y + (j / Look.PaletteColumns) * Look.PaletteStep,
                                                this, EVENT_COLOR + j, Color.Red, Color.Green, Color.Blue);
        addChild(ColorButtons[j]);
        ColorGroup.addButton(ColorButtons[j]);
    }
    for (int b = 0; b < 3; ++b)
    {
        // "Addon 1" is seven characters plus the terminator, so it fills all eight bytes.
        char Caption[8];
        FormatText(Caption, sizeof(Caption), "Addon %d", b + 1);
        // All three boxes fire the same EVENT_ADDON, and the handler reads every box.
        AddOnBoxes[b] = new CGUICheckbox(Caption, this, EVENT_ADDON);
        addChild(AddOnBoxes[b]);
        placeChildSized(AddOnBoxes[b], Look.AddOns.x, Look.AddOns.y + Look.AddOnStep * b, Look.AddOns.Width,
                        Look.AddOns.Height);
    }
    // The help text flows in the room left of the mount box.
    std::vector<std::string> HelpLines = {
        "Select an outfit by clicking on the arrows below the character box. Individualise the single parts "
        "by "
        "using the colour palette. If you are premium and have earned an outfit addon, you can activate it "
        "by "
        "checking the corresponding box. Mounts earned in the game can be selected from the right-hand box."};
    // The text is wrapped to the help area's width and then joined with newlines into one label.
    WrapTextLines(HelpLines, SkinProperties.ModalDialog.TextStyle, false, Look.HelpText.Width);
    std::string Help;
    for (const std::string& Line : HelpLines)
        Help += (Help.empty() ? "" : "\n") + Line;
    auto* HelpText = new CGUITextRectangle(SkinProperties.ModalDialog.TextStyle, Help.c_str());
    addChild(HelpText);
    placeChild(HelpText, Look.HelpText.x, Look.HelpText.y);

    MountDisplay = new CGUICreatureDisplay(Look.BackgroundColor, MountColors, MountTypes[SelectedMount], 0);
    AddFramed(*this, MountDisplay, Look.MountDisplay);
    MountLabel = AddNameLabel(*this, MountNames[SelectedMount], Look.MountName);
    addChild(new CGUIButton(75, 76, "Previous mount", false, Look.PreviousMount.x, Look.PreviousMount.y, this,
                            EVENT_PREVIOUS_MOUNT));
    addChild(new CGUIButton(77, 78, "Next mount", false, Look.NextMount.x, Look.NextMount.y, this,
                            EVENT_NEXT_MOUNT));

    // The boxes show what the selected outfit offers, keeping the current add-ons.
    for (int b = 0; b < 3; ++b)
    {
        // Bit b of the mask stands for the box captioned "Addon b+1".
        const bool Offered = (OutfitAddOns[SelectedOutfit] & (1 << b)) != 0;
        AddOnBoxes[b]->setEnabled(Offered);
        AddOnBoxes[b]->setChecked(Offered && (SelectedAddOns & (1 << b)) != 0);
    }
    // The Head part is pressed first, and EVENT_PART then marks its colour in the palette.
    PartGroup.Current = PartButtons[0];
    handleEvent(EVENT_PART);
    update();
}

CSelectOutfitDialog::~CSelectOutfitDialog() = default;

void CSelectOutfitDialog::showOutfit()
{
    OutfitDisplay->Outfit = OutfitTypes[SelectedOutfit];
    // Switching outfits turns on every add-on the new outfit offers, not just those chosen before.
    SelectedAddOns = OutfitAddOns[SelectedOutfit];
    for (int b = 0; b < 3; ++b)
    {
        const bool Offered = (SelectedAddOns & (1 << b)) != 0;
        AddOnBoxes[b]->setEnabled(Offered);
        AddOnBoxes[b]->setChecked(Offered);
    }
    OutfitDisplay->setAddOns(SelectedAddOns);
    OutfitLabel->setText(OutfitNames[SelectedOutfit], true);
}

void CSelectOutfitDialog::showMount()
{
    MountDisplay->Outfit = MountTypes[SelectedMount];
    MountLabel->setText(MountNames[SelectedMount], true);
}

void CSelectOutfitDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case 1:
        // Event 1 comes from the OK button and sends the outfit type, colours, add-ons and mount
        // type before closing.
        SendSetOutfit(OutfitTypes[SelectedOutfit], Colors, SelectedAddOns, MountTypes[SelectedMount]);
        CloseDialog();
        return;
    case 2:
        CloseDialog();
        return;
    case EVENT_PREVIOUS_MOUNT:
    case EVENT_NEXT_MOUNT:
        SelectedMount = Wrap(SelectedMount + (Event == EVENT_NEXT_MOUNT ? 1 : -1), NumberOfMounts);
        showMount();
        return;
    case EVENT_PREVIOUS_OUTFIT:
    case EVENT_NEXT_OUTFIT:
        SelectedOutfit = Wrap(SelectedOutfit + (Event == EVENT_NEXT_OUTFIT ? 1 : -1), NumberOfOutfits);
        showOutfit();
        return;
    case EVENT_ADDON:
    {
        int AddOns = 0;
        for (int b = 0; b < 3; ++b)
        {
            // Disabled boxes are ignored, and the result is masked again by what the outfit
            // offers.
            if (AddOnBoxes[b]->isEnabled() && AddOnBoxes[b]->isChecked())
                AddOns |= 1 << b;
        }
        SelectedAddOns = AddOns & OutfitAddOns[SelectedOutfit];
        OutfitDisplay->setAddOns(SelectedAddOns);
        return;
    }
    default:
        break;
    }
    if (In(Event, EVENT_PART, EVENT_PART + PARTS - 1))
    {
        CurrentPart = Event - EVENT_PART;
        // A colour the palette lacks leaves no field pressed.
        const int Color = Colors[CurrentPart];
        // A colour outside 0 to COLORS-1 leaves no palette field pressed.
        ColorGroup.Current = In(Color, 0, COLORS - 1) ? ColorButtons[Color] : nullptr;
    }
    else if (In(Event, EVENT_COLOR, EVENT_COLOR + COLORS - 1))
    {
        // The display numbers its parts from 1, so part index 0 is colour slot 1.
        Colors[CurrentPart] = Event - EVENT_COLOR;
        OutfitDisplay->setColor(CurrentPart + 1, Colors[CurrentPart]);
    }
}

CGUIModalDialog* DialogFactory::createSelectOutfitDialog(const int32_t* Data, const char* List)
{
    auto* Body = new CSelectOutfitDialog(Data, List);
    auto* Dialog = new CGUIModalDialog("Select Outfit", Body);
    // Only the OK button is configured here, and it fires event 1 on the body.
    Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, 1);
    return Dialog;
}
