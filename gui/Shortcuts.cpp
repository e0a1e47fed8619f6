/*
 * Keeps the shortcut table as the first ShortcutCount entries of ShortcutList, searched from the
 * start. Registering replaces a binding for the same key or appends one. Dispatch changes the key
 * to its stored form and fires the first match. SetLensHelpID sets LensHelpChanged when the id
 * differs, and nothing here clears it.
 */
#include "gui/Shortcuts.h"

#include "gui/Keys.h"

TGrowingArray<TShortcut> ShortcutList(0, 50, 10);
int ShortcutCount = 0;

int LensHelpID = 0;
bool LensHelpChanged = false;
int LensHelpX = 0;
int LensHelpY = 0;
int LensHelpWidth = 0;
int LensHelpHeight = 0;

void RegisterShortcut(int Key, CGUIComponent* Target, int EventId)
{
    for (int i = 0; i < ShortcutCount; ++i)
    {
        TShortcut& Entry = ShortcutList.at(i);
        if (Entry.Key == Key)
        {
            Entry.Event = TGUIEvent(Target, EventId);
            return;
        }
    }
    TShortcut& Entry = ShortcutList.at(ShortcutCount);
    Entry.Key = Key;
    Entry.Event = TGUIEvent(Target, EventId);
    ++ShortcutCount;
}

void UnregisterShortcut(int Key)
{
    for (int i = 0; i < ShortcutCount; ++i)
        if (ShortcutList.at(i).Key == Key)
        {
            // The last entry fills the hole, so entry order is not kept.
            ShortcutList.at(i) = ShortcutList.at(ShortcutCount - 1);
            --ShortcutCount;
            return;
        }
}

bool DispatchShortcut(int Key)
{
    // Shift is dropped, and a lower-case letter is lowered by 32, the ASCII distance to its upper
    // case.
    Key &= ~KEYFLAG_SHIFT;
    int Character = KeyValue(Key);
    if (Character >= 'a' && Character <= 'z')
        Key -= 32;
    for (int i = 0; i < ShortcutCount; ++i)
    {
        const TShortcut& Entry = ShortcutList.at(i);
        if (Entry.Key == Key)
        {
            // A copy: the handler may change the table.
            TGUIEvent Event = Entry.Event;
            Event.fire();
            return true;
        }
    }
    return false;
}

void SetLensHelpID(int Id)
{
    if (Id != LensHelpID)
        LensHelpChanged = true;
    LensHelpID = Id;
}
