// The dialog that edits the ignore list and the white list of the chat: it
// works on copies of both lists and of their switches and writes them back
// only on Ok.
#pragma once

#include "foundation/Container.h"
#include "gui/GUI.h"

class CGUICheckbox;
class CGUIListbox;

class CIgnoreListDialog : public CGUIComposite
{
public:
    static constexpr int NAME_LENGTH = 30;

    // One line of a list: the name and whether it stays across sessions.
    struct TEntry
    {
        char Name[NAME_LENGTH] = {};
        bool Permanent = false;
    };

    // One of the two lists with its buttons, its "permanently" box and its
    // entries; entry i always belongs to line i.
    struct TSide
    {
        CGUIListbox* List = nullptr;
        CGUICheckbox* PermanentBox = nullptr;
        TGrowingArray<TEntry>* Entries = nullptr;
        bool White = false;
    };

    CIgnoreListDialog();
    ~CIgnoreListDialog() override;

    bool leftButtonUp(int x, int y, int Flags) override;
    void keyPress(int Key) override;
    // 602 Ok, 11 a line was selected, 709/710 ignore Add/Delete, 712/713
    // white-list Add/Delete; any other event closes without writing.
    void handleEvent(int Event) override;

    const TSide& getIgnoreSide() const { return Ignore; }
    const TSide& getWhiteSide() const { return White; }
    CGUICheckbox* getIgnoreSwitch() const { return IgnoreSwitch; }
    CGUICheckbox* getWhiteSwitch() const { return WhiteSwitch; }
    CGUICheckbox* getYellingBox() const { return YellingBox; }
    CGUICheckbox* getPrivateMessagesBox() const { return PrivateMessagesBox; }
    CGUICheckbox* getBuddiesBox() const { return BuddiesBox; }

private:
    void buildSide(TSide& Side, const char* SwitchText, bool SwitchState, const char* Label, int AddEvent,
                   int DeleteEvent, const char* PermanentText, const char* GlobalLabel);
    void fillList(TSide& Side, char* Text);
    void addEntry(TSide& Side);
    void deleteEntry(TSide& Side);
    void recolourSelected(TSide& Side);
    void storeLines(TSide& Side);

    CGUICheckbox* IgnoreSwitch = nullptr;
    CGUICheckbox* YellingBox = nullptr;
    CGUICheckbox* PrivateMessagesBox = nullptr;
    CGUICheckbox* WhiteSwitch = nullptr;
    CGUICheckbox* BuddiesBox = nullptr;
    TSide Ignore;
    TSide White;
};
