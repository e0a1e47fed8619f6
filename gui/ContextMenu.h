// The base of the context menus: a small framed column of text entries that
// pops up at the mouse. A concrete menu adds its entries and separators,
// calls show, and carries out the chosen entry in its handleEvent; the menu
// closes on a left release, a right click or Escape.
#pragma once

#include "gui/GUI.h"

class CGUIContextMenu;

// One entry of a menu: a text and an optional shortcut label at the right edge.
class CGUIContextMenuAction : public CGUIElement
{
public:
    // Text is cut to 49 characters and Shortcut (none for no label) to 19.
    CGUIContextMenuAction(const char* _Shortcut, const char* _Text, CGUIContextMenu* Menu, int EventId);

    void draw(int Surface, int x, int y) override;
    // Sends the entry's event to its menu.
    bool leftButtonUp(int x, int y, int Flags) override;

    const char* getText() const { return Text; }
    const char* getShortcut() const { return Shortcut; }

private:
    char Text[50] = {};
    char Shortcut[20] = {};
    TGUIEvent Event;
};

class CGUIContextMenu : public CGUIComposite
{
public:
    CGUIContextMenu();

    void update() override;
    // Lets the entry under the point fire, then closes the menu.
    bool leftButtonUp(int x, int y, int Flags) override;
    // Closes the menu without a choice.
    bool rightClick(int x, int y, int Flags) override;
    // Escape closes the menu; other keys are ignored.
    void keyPress(int Key) override;
    // Closes the menu; concrete menus carry out their entries here.
    void handleEvent(int Event) override;

    // Text below 50 characters, Shortcut none or below 20. A separator asked
    // for since the last entry goes in front of this one.
    CGUIContextMenuAction* addEntry(const char* Shortcut, int EventId, const char* Text);
    // A separator line in front of the next entry; nothing is added until
    // then, and several requests give one line.
    void addSeparator();
    // Appends a separator line now.
    void insertSeparatorLine();
    // Stacks the entries in one column as wide as the widest, frames them and
    // places the menu at (x, y), left of or above the point where it would
    // reach MaxX or MaxY, never at a negative position.
    void show(int x, int y, int MaxX, int MaxY);

protected:
    // Set by concrete menus to ask for a separator before the next entry.
    bool SeparatorPending = false;
    int WidestEntry = 0;
    bool Empty = true;
};
