/*
 * Edits the ignore list and the white list side by side, each as a TSide. A TSide is an editable
 * list box whose line i is backed by entry i of Entries, which holds the name and whether it is
 * permanent, plus a Permanent box showing the selected line's flag. The constructor builds both
 * sides, then loads and sorts the stored names. Adding, deleting and clicks keep lines and entries
 * in step. Ok replaces the stored lists and the global yelling, private-message and VIP settings
 * from the lines; any other event closes without storing.
 */
#include "dialogs/IgnoreListDialog.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/GameDialogParts.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/CheckBox.h"
#include "gui/ListBox.h"
#include "gui/ModalDialog.h"
#include "state/Filters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Event numbers this dialog expects from its lists, buttons and Ok button; handleEvent closes the
// dialog on any other.
constexpr int EVENT_OK = 602;
constexpr int EVENT_SELECT = 11;
constexpr int EVENT_IGNORE_ADD = 709;
constexpr int EVENT_IGNORE_DELETE = 710;
constexpr int EVENT_WHITE_ADD = 712;
constexpr int EVENT_WHITE_DELETE = 713;
// A line the player added and never named; it is not stored.
constexpr const char* NEW_ENTRY = "new entry";

// Folds only ASCII capitals, so every other byte compares unchanged whatever the locale.
unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Byte order with the letters A to Z folded to small letters.
bool LessNoCase(const std::string& Left, const std::string& Right)
{
    return std::lexicographical_compare(
        Left.begin(), Left.end(), Right.begin(), Right.end(),
        [](char a, char b)
        { return FoldAscii(static_cast<unsigned char>(a)) < FoldAscii(static_cast<unsigned char>(b)); });
}

// Lines that are not permanent share one style; permanent lines take the style of their side.
const TTextStyle& LineStyle(bool White, bool Permanent)
{
    const auto& Look = SkinProperties.IgnoreListDialog;
    if (!Permanent)
        return Look.LineStyle;
    return White ? Look.PermanentAllowStyle : Look.PermanentIgnoreStyle;
}

// Moves a place right by Shift, which sets the white list beside the ignore list using the same
// layout.
TGUIRectangle Shifted(const TGUIRectangle& Place, int Shift)
{
    return TGUIRectangle{Place.x + Shift, Place.y, Place.Width, Place.Height};
}

// Makes a checkbox with the given tick and places it; the owner takes it as a child.
CGUICheckbox* AddBox(CGUIComposite& Owner, const char* Text, bool Checked, const TGUIRectangle& Place)
{
    auto* Box = new CGUICheckbox(Text, NO_TARGET, 0);
    Box->setChecked(Checked);
    Owner.addChild(Box);
    PlaceChild(Owner, Box, Place);
    return Box;
}
} // namespace

CIgnoreListDialog::CIgnoreListDialog()
{
    const auto& Look = SkinProperties.IgnoreListDialog;
    setSize(Look.Width, Look.Height);
    Ignore.Entries = new TGrowingArray<TEntry>(0, 9, 10, TEntry());
    White.Entries = new TGrowingArray<TEntry>(0, 9, 10, TEntry());
    // This is set before buildSide, which reads White to choose the shift and which switch member
    // to fill.
    White.White = true;

    buildSide(Ignore, "Activate Ignore List", IgnoreListActive,
              "Characters you wish to ignore:", EVENT_IGNORE_ADD, EVENT_IGNORE_DELETE, "Ignore Permanently",
              "Global settings for ignoring messages:");
    YellingBox = AddBox(*this, "Ignore Yelling", IsTalkModeIgnored(TALK_YELL), Look.YellingBox);
    PrivateMessagesBox = AddBox(*this, "Ignore Private Messages", IsTalkModeIgnored(TALK_PRIVATE_MESSAGE),
                                Look.PrivateMessagesBox);
    buildSide(White, "Activate White List", WhiteListActive,
              "Characters you allow to message you:", EVENT_WHITE_ADD, EVENT_WHITE_DELETE,
              "Allow Permanently", "Global settings for allowing messages:");
    BuddiesBox = AddBox(*this, "Allow VIPs to message you", AllowBuddies, Look.AllowBuddiesBox);

    // fillList takes ownership of the returned text and frees it.
    fillList(Ignore, GetIgnoreListText());
    fillList(White, GetWhiteListText());
    update();
    // Sets each side's Permanent box from the entry of its first, already selected line.
    handleEvent(EVENT_SELECT);
}

CIgnoreListDialog::~CIgnoreListDialog()
{
    delete Ignore.Entries;
    delete White.Entries;
}

void CIgnoreListDialog::buildSide(TSide& Side, const char* SwitchText, bool SwitchState, const char* Label,
                                  int AddEvent, int DeleteEvent, const char* PermanentText,
                                  const char* GlobalLabel)
{
    const auto& Look = SkinProperties.IgnoreListDialog;
    const int Shift = Side.White ? Look.WhiteListShift : 0;
    CGUICheckbox* Switch = AddBox(*this, SwitchText, SwitchState, Shifted(Look.ActivateSwitch, Shift));
    (Side.White ? WhiteSwitch : IgnoreSwitch) = Switch;
    AddLabel(*this, Label, Shifted(Look.ListLabel, Shift));
    Side.List = new CGUIListbox(this, EVENT_SELECT, NO_TARGET, 0);
    // Lines are editable in place, which is how new entries get their names.
    Side.List->Editable = true;
    addChild(Side.List);
    PlaceChild(*this, Side.List, Shifted(Look.List, Shift));
    addChild(new CGUITextButton(15, "Add", 16, nullptr, Look.AddButton.x + Shift, Look.AddButton.y, this,
                                AddEvent));
    addChild(new CGUITextButton(15, "Delete", 16, nullptr, Look.DeleteButton.x + Shift, Look.DeleteButton.y,
                                this, DeleteEvent));
    Side.PermanentBox = AddBox(*this, PermanentText, false, Shifted(Look.PermanentBox, Shift));
    AddLabel(*this, GlobalLabel, Shifted(Look.GlobalLabel, Shift));
}

void CIgnoreListDialog::fillList(TSide& Side, char* Text)
{
    // The list text is owned from here and released on every return, including the null case.
    std::unique_ptr<char[]> Owned(Text);
    if (Text == nullptr)
        return;
    // Names are counted by newlines, and the assertion below trips if more names are found. Every
    // name must therefore end with a newline: "a\nb" has one newline and two names, so it throws.
    const int AllocationNumber = static_cast<int>(std::count(Text, Text + strlen(Text), '\n'));
    std::vector<std::string> Names;
    const char* Start = Text;
    while (*Start != 0)
    {
        const char* End = strchr(Start, '\n');
        const size_t Length = End != nullptr ? static_cast<size_t>(End - Start) : strlen(Start);
        // Empty lines, such as those from two newlines in a row, are skipped.
        if (Length > 0)
        {
            const int Number = static_cast<int>(Names.size());
            if (!(Number < AllocationNumber))
                ThrowAssertion(__FILE__, __LINE__, "Number < AllocationNumber", "Number", Number,
                               "AllocationNumber", AllocationNumber);
            Names.emplace_back(Start, Length);
        }
        if (End == nullptr)
            break;
        Start = End + 1;
    }
    // A stable sort keeps names that differ only in case in their stored order.
    std::stable_sort(Names.begin(), Names.end(), LessNoCase);
    for (int i = 0; i < static_cast<int>(Names.size()); ++i)
    {
        // Entry i gets line i, the pairing the rest of the dialog relies on.
        TEntry& Entry = Side.Entries->at(i);
        CopyText(Entry.Name, Names[static_cast<size_t>(i)].c_str(), NAME_LENGTH);
        Entry.Permanent = Side.White ? IsPermanentlyAllowed(Names[static_cast<size_t>(i)].c_str())
                                     : IsPermanentlyIgnored(Names[static_cast<size_t>(i)].c_str());
        Side.List->addLine(Entry.Name, LineStyle(Side.White, Entry.Permanent));
    }
    if (!Names.empty())
        Side.List->selectLine(0);
}

void CIgnoreListDialog::storeLines(TSide& Side)
{
    // Every line's text goes into its entry, so that no typed name is lost
    // when the lines are built anew; the selected line also takes the box.
    const int Selected = Side.List->getSelectedLine();
    for (int i = 0; i < Side.List->getNumberOfLines(); ++i)
    {
        TEntry& Entry = Side.Entries->at(i);
        CopyText(Entry.Name, Side.List->getLineText(i), NAME_LENGTH);
        if (i == Selected)
            Entry.Permanent = Side.PermanentBox->isChecked();
    }
}

void CIgnoreListDialog::addEntry(TSide& Side)
{
    // Any edit on either list is ended first, so a name being typed is in its line before the
    // lines are read.
    Ignore.List->endEdit();
    White.List->endEdit();
    storeLines(Side);
    // The new line goes at the end, so its entry index equals the old line count.
    const int Line = Side.List->getNumberOfLines();
    TEntry& Entry = Side.Entries->at(Line);
    CopyText(Entry.Name, NEW_ENTRY, NAME_LENGTH);
    Entry.Permanent = false;
    Side.List->addLine(NEW_ENTRY, LineStyle(Side.White, false));
    Side.List->selectLine(Line);
    Side.PermanentBox->setChecked(false);
    // Editing starts at once so the player can replace the placeholder name.
    Side.List->beginEdit();
}

void CIgnoreListDialog::deleteEntry(TSide& Side)
{
    Ignore.List->endEdit();
    White.List->endEdit();
    const int Selected = Side.List->getSelectedLine();
    if (Selected != -1)
    {
        // The lines are stored first so that names typed into other lines survive the rebuild.
        storeLines(Side);
        // The kept entries move together, so entry i stays the entry of line i
        // and no flag passes to another name.
        TGrowingArray<TEntry>& Entries = *Side.Entries;
        std::vector<TEntry> Kept;
        for (int i = Entries.min; i <= Entries.max; ++i)
        {
            // Entries with an empty name are dropped along with the selected one.
            if (i != Selected && Entries.at(i).Name[0] != 0)
                Kept.push_back(Entries.at(i));
        }
        // Every slot past the kept entries is reset to a default entry.
        for (int i = Entries.min; i <= Entries.max; ++i)
            Entries.at(i) = i < static_cast<int>(Kept.size()) ? Kept[static_cast<size_t>(i)] : TEntry();
        Side.List->clear();
        for (const TEntry& Entry : Kept)
            Side.List->addLine(Entry.Name, LineStyle(Side.White, Entry.Permanent));
    }
    // Nothing stays selected after a delete, nor after a delete attempted with no selection.
    Side.List->selectLine(-1);
}

void CIgnoreListDialog::recolourSelected(TSide& Side)
{
    const int Selected = Side.List->getSelectedLine();
    if (Selected == -1)
        return;
    TEntry& Entry = Side.Entries->at(Selected);
    const bool Permanent = Side.PermanentBox->isChecked();
    // This acts only when the box and the entry differ, so a click that changes nothing keeps any
    // edit in progress.
    if (Entry.Permanent == Permanent)
        return;
    Side.List->endEdit();
    // The line's current text is taken before setLine, so a typed name is not replaced by the
    // stored one.
    CopyText(Entry.Name, Side.List->getLineText(Selected), NAME_LENGTH);
    Entry.Permanent = Permanent;
    Side.List->setLine(Selected, Entry.Name, LineStyle(Side.White, Permanent));
}

bool CIgnoreListDialog::leftButtonUp(int x, int y, int Flags)
{
    const bool Handled = CGUIComposite::leftButtonUp(x, y, Flags);
    // Only a handled click can have changed a Permanent box. Both sides are checked because the
    // click may have hit either one.
    if (Handled)
    {
        recolourSelected(Ignore);
        recolourSelected(White);
    }
    return Handled;
}

void CIgnoreListDialog::keyPress(int Key)
{
    // Both lists are given each key.
    Ignore.List->keyPress(Key);
    White.List->keyPress(Key);
}

void CIgnoreListDialog::handleEvent(int Event)
{
    switch (Event)
    {
    case EVENT_SELECT:
        // Each side's box is set from its selected entry; a side with no selection keeps its box
        // as it is.
        for (TSide* Side : {&Ignore, &White})
        {
            const int Selected = Side->List->getSelectedLine();
            if (Selected != -1)
                Side->PermanentBox->setChecked(Side->Entries->at(Selected).Permanent);
        }
        return;
    case EVENT_IGNORE_ADD:
        addEntry(Ignore);
        return;
    case EVENT_IGNORE_DELETE:
        deleteEntry(Ignore);
        return;
    case EVENT_WHITE_ADD:
        addEntry(White);
        return;
    case EVENT_WHITE_DELETE:
        deleteEntry(White);
        return;
    case EVENT_OK:
    {
        char Name[NAME_LENGTH];
        Ignore.List->endEdit();
        // The stored list is cleared and rebuilt from the lines, so deleted names drop out. The
        // placeholder and empty names are skipped.
        ClearIgnoreList();
        for (int i = 0; i < Ignore.List->getNumberOfLines(); ++i)
        {
            CopyText(Name, Ignore.List->getLineText(i), sizeof(Name));
            if (Name[0] != 0 && strcmp(Name, NEW_ENTRY) != 0)
                IgnorePlayer(Name, Ignore.Entries->at(i).Permanent);
        }
        IgnoreListActive = IgnoreSwitch->isChecked();
        // Each talk mode is set both ways, so unticking a box lifts a stored ignore.
        if (YellingBox->isChecked())
            IgnoreTalkMode(TALK_YELL);
        else
            UnignoreTalkMode(TALK_YELL);
        if (PrivateMessagesBox->isChecked())
            IgnoreTalkMode(TALK_PRIVATE_MESSAGE);
        else
            UnignoreTalkMode(TALK_PRIVATE_MESSAGE);
        White.List->endEdit();
        ClearWhiteList();
        for (int i = 0; i < White.List->getNumberOfLines(); ++i)
        {
            CopyText(Name, White.List->getLineText(i), sizeof(Name));
            if (Name[0] != 0 && strcmp(Name, NEW_ENTRY) != 0)
                AddToWhiteList(Name, White.Entries->at(i).Permanent);
        }
        WhiteListActive = WhiteSwitch->isChecked();
        AllowBuddies = BuddiesBox->isChecked();
        CloseDialog();
        return;
    }
    default:
        // Cancel and any unknown event close the dialog without storing anything.
        CloseDialog();
        return;
    }
}

CGUIModalDialog* DialogFactory::createIgnoreListDialog()
{
    auto* Body = new CIgnoreListDialog();
    auto* Dialog = new CGUIModalDialog("Edit Ignore List and White List", Body);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, EVENT_OK);
    // The cancel button's event is not one of the handled ones, so it reaches the default branch
    // and closes the dialog.
    Dialog->setCancelButton("Cancel", Body, 2);
    // Enter's target is reset to a default-built event, unlike the Ok button, which targets the Ok
    // event.
    Dialog->EnterTarget = TGUIEvent();
    return Dialog;
}
