// The nine pop-up menus of the game screen: on objects and creatures, on the
// battle list, the VIP list, console lines and tabs, edit fields, the
// automap, the skills window and the NPC wares list. Each builds its entries
// from the state at the moment it opens and carries out the chosen entry.
// Menus keep ids and buffer identities only; whatever an entry acts on is
// looked up again when it is chosen, and an entry whose target has gone does
// nothing.
#pragma once

#include "app/ConsoleMenuTarget.h"
#include "app/ContextMenuServices.h"
#include "gui/ContextMenu.h"
#include "sidewindows/AutomapWindow.h"
#include "world/Automap.h"
#include "world/Map.h"
#include "world/Objects.h"

#include <cstdint>

class CGUIEdit;
class CTextBuffer;
struct TCreature;

// The client messages the menus send; tests replace them.
struct TContextMenuSends
{
    void (*LookAtPoint)(int X, int Y, int Z, int Type, int StackPosition);
    void (*UseObject)(int X, int Y, int Z, int Type, int StackPosition, int ContainerID);
    void (*MoveObject)(int FromX, int FromY, int FromZ, int Type, int StackPosition, int ToX, int ToY, int ToZ,
                       int Count);
    void (*TurnObject)(int X, int Y, int Z, int Type, int StackPosition);
    void (*BrowseField)(int X, int Y, int Z);
    void (*Attack)(uint32_t CreatureID);
    void (*Follow)(uint32_t CreatureID);
    void (*JoinAggression)(uint32_t CreatureID);
    void (*GetOutfit)();
    void (*Mount)(bool Mount);
    void (*AddBuddy)(const char* Name);
    void (*RemoveBuddy)(uint32_t CharacterID);
    void (*PrivateChannel)(const char* Name);
    void (*InviteToChannel)(const char* Name);
    void (*ExcludeFromChannel)(const char* Name);
    void (*InviteToParty)(uint32_t CharacterID);
    void (*JoinParty)(uint32_t CharacterID);
    void (*RevokeInvitation)(uint32_t CharacterID);
    void (*PassLeadership)(uint32_t CharacterID);
    void (*LeaveParty)();
    void (*ShareExperience)(bool Enable);
    void (*ThankYou)(uint32_t StatementID);
};
extern TContextMenuSends ContextMenuSends;
// The client's own senders.
TContextMenuSends NetworkContextMenuSends();


// A menu about one creature: the attack, follow, social, party, report and
// copy entries that the object menu and the battle-list menu share.
class CCreatureContextMenu : public CGUIContextMenu
{
protected:
    explicit CCreatureContextMenu(uint32_t _CreatureID) : CreatureID(_CreatureID) {}

    // The block for any creature but the player's own; WithShortcuts labels "Attack".
    void addOtherCreatureEntries(bool WithShortcuts);
    // Carries out a creature entry; false when Event is none of them.
    bool handleCreatureEvent(int Event);

    uint32_t CreatureID;
};

class CObjectContextMenu : public CCreatureContextMenu
{
public:
    // Reads LookedObject, UsedObject and ContextCreatureID.
    CObjectContextMenu(int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;

private:
    void addOwnCharacterEntries();

    TObject LookedObject{};
    int LookedObjectStackPosition = 0;
    int LookedObjectX = 0;
    int LookedObjectY = 0;
    int LookedObjectZ = 0;
    TObject UsedObject{};
    int UsedObjectStackPosition = 0;
    int UsedObjectX = 0;
    int UsedObjectY = 0;
    int UsedObjectZ = 0;
    bool MountRequest = false;
};

class CAttackContextMenu : public CCreatureContextMenu
{
public:
    CAttackContextMenu(uint32_t CreatureID, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;
};

class CBuddylistContextMenu : public CGUIContextMenu
{
public:
    CBuddylistContextMenu(uint32_t _CharacterID, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;

private:
    uint32_t CharacterID;
};

// On a line of the console: the line is named by its buffer and identity and
// found again for every entry.
class CConsoleContextMenu : public CGUIContextMenu
{
public:
    CConsoleContextMenu(const TConsoleMenuTarget& _Target, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;

private:
    TConsoleMenuTarget Target;
};

// On the console's current tab; acts only while that tab's buffer is still
// the current one.
class CConsoleTabContextMenu : public CGUIContextMenu
{
public:
    CConsoleTabContextMenu(CGUIComponent* Console, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;

private:
    const CTextBuffer* Buffer = nullptr;
    bool ShowRequest = false;
};

class CEditContextMenu : public CGUIContextMenu
{
public:
    CEditContextMenu(CGUIEdit* Edit, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;

private:
    CGUIEdit* Edit;
};

class CAutomapContextMenu : public CGUIContextMenu
{
public:
    // Takes the record over.
    CAutomapContextMenu(TAutomapMenuData*& Data, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;

private:
    bool hasMark() const { return Data.Mark.x != 0 || Data.Mark.y != 0; }

    TAutomapMenuData Data;
};

// Switches the lines of the skills window; the open skills window, if any,
// is found again to show the change at once.
class CSkillsContextMenu : public CGUIContextMenu
{
public:
    CSkillsContextMenu(int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;
};

class CWaresListContextMenu : public CGUIContextMenu
{
public:
    CWaresListContextMenu(bool Buying, int x, int y, int MaxX, int MaxY);
    void handleEvent(int Event) override;
};

// The context-menu services of the control layer, made from the menus above.
TContextMenuServices SideWindowContextMenuServices();
