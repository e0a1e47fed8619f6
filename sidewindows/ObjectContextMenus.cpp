// The menus on objects and creatures: the object menu of the map, inventory
// and containers, and the battle-list menu that shares its creature entries.
#include "sidewindows/ContextMenus.h"

#include "sidewindows/ContextMenuParts.h"

#include "app/ControlState.h"
#include "app/InputObjects.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/GUIHooks.h"
#include "gui/InputState.h"
#include "net/ClientMessages.h"
#include "state/Buddies.h"
#include "state/ContainerViews.h"
#include "state/Filters.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "world/Creatures.h"
#include "world/Player.h"

#include <cstring>
#include <new>

// Builds the table of send functions the menus use, with each entry pointing at its network send.
// Every handler below calls through the global ContextMenuSends rather than calling the sends
// directly. Assigning a different function to one entry of that global therefore redirects that
// action for every menu in this file.
TContextMenuSends NetworkContextMenuSends()
{
    TContextMenuSends Sends;
    Sends.LookAtPoint = SendLookAtPoint;
    Sends.UseObject = SendUseObject;
    Sends.MoveObject = SendMoveObject;
    Sends.TurnObject = SendTurnObject;
    Sends.BrowseField = SendBrowseField;
    Sends.Attack = SendAttack;
    Sends.Follow = SendFollow;
    Sends.JoinAggression = SendJoinAggression;
    Sends.GetOutfit = SendGetOutfit;
    Sends.Mount = SendMount;
    Sends.AddBuddy = SendAddBuddy;
    Sends.RemoveBuddy = SendRemoveBuddy;
    Sends.PrivateChannel = SendPrivateChannel;
    Sends.InviteToChannel = SendInviteToChannel;
    Sends.ExcludeFromChannel = SendExcludeFromChannel;
    Sends.InviteToParty = SendInviteToParty;
    Sends.JoinParty = SendJoinParty;
    Sends.RevokeInvitation = SendRevokeInvitation;
    Sends.PassLeadership = SendPassLeadership;
    Sends.LeaveParty = SendLeaveParty;
    Sends.ShareExperience = SendShareExperience;
    Sends.ThankYou = SendThankYou;
    return Sends;
}

// Filled once during static initialisation. The handlers read it at each click, so an entry
// changed later takes effect on the next event.
TContextMenuSends ContextMenuSends = NetworkContextMenuSends();

namespace
{
// An X of this value marks a position off the map. With a Y of CONTAINER_SLOTS or more, the Y
// names a container view as Y minus CONTAINER_SLOTS; for example, Y 66 is view 2.
constexpr int OFF_MAP = 0xFFFF;
constexpr int CONTAINER_SLOTS = 64;
// Bit 7 of the player state: in a fight, so no logout and no party changes.
constexpr int PLAYER_STATE_FIGHTING = 0x80;
// Highest party flag OwnPartyFlag accepts as its own. A larger flag, such as 11, makes it return
// -1.
constexpr int MAX_PARTY_FLAG = 10;

// The object, battle-list and list menus' ids.
enum : int
{
    // Ids handed to addEntry and returned to handleEvent. The creature ids are shared by the
    // object menu and the battle-list menu through handleCreatureEvent. A new id must therefore
    // differ from every other id either menu adds.
    EVENT_LOOK = 10001,
    EVENT_USE = 10002,
    EVENT_USE_WITH = 10003,
    EVENT_ATTACK = 10004,
    EVENT_STOP_ATTACK = 10005,
    EVENT_FOLLOW = 10006,
    EVENT_STOP_FOLLOW = 10007,
    EVENT_SET_OUTFIT = 10008,
    EVENT_MOUNT = 10009,
    EVENT_MOVE_UP = 10011,
    EVENT_OPEN = 10012,
    EVENT_OPEN_NEW_WINDOW = 10013,
    EVENT_TRADE_WITH = 10014,
    EVENT_ROTATE = 10015,
    EVENT_JOIN_AGGRESSION = 10016,
    EVENT_BROWSE_FIELD = 10017,
    EVENT_ADD_TO_VIP = 10018,
    EVENT_INVITE_TO_CHAT = 10019,
    EVENT_INVITE_TO_PARTY = 10021,
    EVENT_JOIN_PARTY = 10022,
    EVENT_LEAVE_PARTY = 10023,
    EVENT_REVOKE_INVITATION = 10024,
    EVENT_PASS_LEADERSHIP = 10025,
    EVENT_SHARE_EXPERIENCE = 10026,
    EVENT_REPORT_NAME = 10027,
    EVENT_REPORT_BOT = 10029,
    EVENT_MESSAGE_TO = 10100,
    EVENT_IGNORE = 10101,
    EVENT_COPY_NAME = 10203,
};

// A known player character other than the own one (ids below 0x40000000).
TCreature* KnownPlayer(uint32_t CreatureID)
{
    // Zero and any id at or above FIRST_NONPLAYER_ID are rejected before the lookup. Such
    // creatures get only the combat entries and Copy Name.
    if (CreatureID == 0 || CreatureID >= FIRST_NONPLAYER_ID)
        return nullptr;
    return FindCreature(CreatureID);
}

bool IsFighting()
{
    // Tests bit 7 of PlayerStateFlags. While it is set, addOwnCharacterEntries leaves out the
    // party entries.
    return (PlayerStateFlags & PLAYER_STATE_FIGHTING) != 0;
}

// The own party flag, or -1 when the own record is gone or the flag is one
// the client does not know: then no party entries are offered.
int OwnPartyFlag()
{
    const TCreature* Player = FindCreature(GetPlayerID());
    // Negative flags and flags above MAX_PARTY_FLAG both become -1. With -1, none of the party
    // branches in addOtherCreatureEntries match.
    if (Player == nullptr || Player->PARTYFlag < 0 || Player->PARTYFlag > MAX_PARTY_FLAG)
        return -1;
    return Player->PARTYFlag;
}
} // namespace

TCreature* FindCreature(uint32_t CreatureID)
{
    // An id of 0 returns nullptr without calling GetCreature. Callers can therefore pass an unset
    // attack or follow id.
    return CreatureID != 0 ? GetCreature(CreatureID) : nullptr;
}

void ThrowUnknownEvent(int Event)
{
    // Each handleEvent throws this for an id its menu never added. The throw lands in the try of
    // that handleEvent, which ends in a CATCH_WRAP.
    throw TMyException(__FILE__, __LINE__, "unknown event", "Event", Event, "", 0, "");
}

bool HasIgnoreEntry(const char* Name)
{
    // The name is looked up in IgnoreList with TALK_NONE and -1. Any result other than -1 counts
    // as an entry.
    return FindFilter(IgnoreList, Name, TALK_NONE, -1) != -1;
}

// The ignore entry of the name itself decides, not whether the name is
// silenced right now (the lists may be switched off), so the text told is
// what happened.
void ToggleIgnoredPlayer(const char* Name)
{
    char Text[200];
    if (HasIgnoreEntry(Name))
    {
        UnignorePlayer(Name);
        FormatText(Text, sizeof(Text), "You are no longer ignoring player %s.", Name);
    }
    else
    {
        IgnorePlayer(Name, false);
        FormatText(Text, sizeof(Text), "You are now ignoring player %s.", Name);
    }
    // The outcome is shown to the player as a TALK_STATUS_MESSAGE text, not sent anywhere.
    AddText(nullptr, 0, Text, TALK_STATUS_MESSAGE, 0, 0, false);
}

void PostReport(const char* Name, bool BotReport)
{
    // The report target goes to the message queue as an integer payload of MESSAGE_REPORT. The
    // menu keeps no pointer to it.
    auto* Target = new (std::nothrow) TReportTarget(BotReport, Name);
    MessageQueue.postMessage(MESSAGE_REPORT, 0, reinterpret_cast<intptr_t>(Target));
}

void CopyPlainText(const char* Text)
{
    // The length comes from strlen, so Text must be NUL-terminated. The Name copied in
    // handleCreatureEvent is the text passed here.
    CopyWidgetText(static_cast<int>(strlen(Text)), Text);
}

void CCreatureContextMenu::addOtherCreatureEntries(bool WithShortcuts)
{
    // The "(Alt)" hint appears only when shortcuts are shown. The battle-list menu always passes
    // false.
    const char* AltLabel = WithShortcuts ? "(Alt)" : nullptr;
    // Attack and Follow each turn into their Stop form when this creature is already the current
    // target. The click then clears the target instead of setting it.
    if (CreatureID == AttackedCreatureID)
        addEntry(AltLabel, EVENT_STOP_ATTACK, "Stop Attack");
    else
        addEntry(AltLabel, EVENT_ATTACK, "Attack");
    if (CreatureID == FollowedCreatureID)
        addEntry(nullptr, EVENT_STOP_FOLLOW, "Stop Follow");
    else
        addEntry(nullptr, EVENT_FOLLOW, "Follow");
    addSeparator();

    char Text[50];
    // Only ids that pass KnownPlayer and are found get the message, VIP, ignore, party and report
    // entries.
    if (const TCreature* Creature = KnownPlayer(CreatureID))
    {
        const char* Name = Creature->Name;
        FormatText(Text, sizeof(Text), "Message to %s", Name);
        addEntry(nullptr, EVENT_MESSAGE_TO, Text);
        if (HasOwnPrivateChatChannel())
            addEntry(nullptr, EVENT_INVITE_TO_CHAT, "Invite to private chat");
        // The VIP entry is left out when the buddy list already holds this name.
        if (!TBuddyManager::getInstance().hasBuddyNamed(Name))
            addEntry(nullptr, EVENT_ADD_TO_VIP, "Add to VIP list");
        // The label is chosen by the same ignore-entry test that ToggleIgnoredPlayer uses, so the
        // menu text matches what the click will do.
        FormatText(Text, sizeof(Text), HasIgnoreEntry(Name) ? "Unignore %s" : "Ignore %s", Name);
        addEntry(nullptr, EVENT_IGNORE, Text);

        const int Own = OwnPartyFlag();
        const int Other = Creature->PARTYFlag;
        // Own 1 also belongs to Leader, but the Own == 1 branch below is tested first. So Own 1
        // only ever gets the revoke entry, and the Leader branch is reached only for 4, 6, 8 and
        // 10.
        const bool Leader = Own == 1 || Own == 4 || Own == 6 || Own == 8 || Own == 10;
        const bool Member = Own == 3 || Own == 5 || Own == 7 || Own == 9;
        // For Own 0 or 2: Other 1 offers joining, Other 11 offers nothing, and any other flag
        // offers an invite. For example, Other 0 gives "Invite to Party".
        if (Own == 0 || Own == 2)
        {
            if (Other == 1)
            {
                FormatText(Text, sizeof(Text), "Join %s's Party", Name);
                addEntry(nullptr, EVENT_JOIN_PARTY, Text);
            }
            else if (Other != 11)
                addEntry(nullptr, EVENT_INVITE_TO_PARTY, "Invite to Party");
        }
        else if (Own == 1)
        {
            if (Other == 2)
            {
                FormatText(Text, sizeof(Text), "Revoke %s's Invitation", Name);
                addEntry(nullptr, EVENT_REVOKE_INVITATION, Text);
            }
        }
        else if (Member)
        {
            // A member gets Join Aggression for any Other of 3 or more. For example, Other 4 and
            // Other 11 both qualify, while Other 2 does not.
            if (Other >= 3)
                addEntry(nullptr, EVENT_JOIN_AGGRESSION, "Join Aggression");
        }
        else if (Leader)
        {
            if (Other == 2)
            {
                FormatText(Text, sizeof(Text), "Revoke %s's Invitation", Name);
                addEntry(nullptr, EVENT_REVOKE_INVITATION, Text);
            }
            else if (Other == 3 || Other == 5 || Other == 7 || Other == 9)
            {
                FormatText(Text, sizeof(Text), "Pass Leadership to %s", Name);
                addEntry(nullptr, EVENT_PASS_LEADERSHIP, Text);
                addEntry(nullptr, EVENT_JOIN_AGGRESSION, "Join Aggression");
            }
            else if (Other == 11)
                addEntry(nullptr, EVENT_JOIN_AGGRESSION, "Join Aggression");
            else
            {
                addEntry(nullptr, EVENT_INVITE_TO_PARTY, "Invite to Party");
                if (Other >= 3)
                    addEntry(nullptr, EVENT_JOIN_AGGRESSION, "Join Aggression");
            }
        }
        addSeparator();
        addEntry(nullptr, EVENT_REPORT_NAME, "Report Name");
        addEntry(nullptr, EVENT_REPORT_BOT, "Report Bot/Macro");
        addSeparator();
    }
    // Copy Name is offered for every creature, player or not.
    addEntry(nullptr, EVENT_COPY_NAME, "Copy Name");
}

bool CCreatureContextMenu::handleCreatureEvent(int Event)
{
    // The first switch only sorts the ids. The four combat events finish here using the id alone.
    // The listed others fall through to a creature lookup. Any other id returns false so the
    // caller can handle its own events.
    switch (Event)
    {
    case EVENT_ATTACK:
        // Each combat event sets both the attacked and the followed id before sending. Afterwards
        // at most one of them is non-zero, and a Stop event clears both.
        AttackedCreatureID = CreatureID;
        FollowedCreatureID = 0;
        ContextMenuSends.Attack(CreatureID);
        return true;
    case EVENT_STOP_ATTACK:
        AttackedCreatureID = 0;
        FollowedCreatureID = 0;
        ContextMenuSends.Attack(0);
        return true;
    case EVENT_FOLLOW:
        FollowedCreatureID = CreatureID;
        AttackedCreatureID = 0;
        ContextMenuSends.Follow(CreatureID);
        return true;
    case EVENT_STOP_FOLLOW:
        AttackedCreatureID = 0;
        FollowedCreatureID = 0;
        ContextMenuSends.Follow(0);
        return true;
    case EVENT_JOIN_AGGRESSION:
    case EVENT_ADD_TO_VIP:
    case EVENT_INVITE_TO_CHAT:
    case EVENT_INVITE_TO_PARTY:
    case EVENT_JOIN_PARTY:
    case EVENT_REVOKE_INVITATION:
    case EVENT_PASS_LEADERSHIP:
    case EVENT_REPORT_NAME:
    case EVENT_REPORT_BOT:
    case EVENT_MESSAGE_TO:
    case EVENT_IGNORE:
    case EVENT_COPY_NAME:
        break;
    default:
        return false;
    }

    // The creature may have left since the menu opened: then nothing happens.
    const TCreature* Creature = FindCreature(CreatureID);
    if (Creature == nullptr)
        return true;
    // The name is copied into a buffer sized like the record's field. Sends that take a name get
    // this copy, while id-based sends use CreatureID.
    char Name[sizeof(Creature->Name)];
    CopyText(Name, Creature->Name, sizeof(Name));
    switch (Event)
    {
    case EVENT_JOIN_AGGRESSION:
        ContextMenuSends.JoinAggression(CreatureID);
        break;
    case EVENT_ADD_TO_VIP:
        ContextMenuSends.AddBuddy(Name);
        break;
    case EVENT_INVITE_TO_CHAT:
        ContextMenuSends.InviteToChannel(Name);
        break;
    case EVENT_INVITE_TO_PARTY:
        ContextMenuSends.InviteToParty(CreatureID);
        break;
    case EVENT_JOIN_PARTY:
        ContextMenuSends.JoinParty(CreatureID);
        break;
    case EVENT_REVOKE_INVITATION:
        ContextMenuSends.RevokeInvitation(CreatureID);
        break;
    case EVENT_PASS_LEADERSHIP:
        ContextMenuSends.PassLeadership(CreatureID);
        break;
    case EVENT_REPORT_NAME:
    case EVENT_REPORT_BOT:
        // One helper covers both report entries; the bool selects the bot report.
        PostReport(Name, Event == EVENT_REPORT_BOT);
        break;
    case EVENT_MESSAGE_TO:
        ContextMenuSends.PrivateChannel(Name);
        break;
    case EVENT_IGNORE:
        ToggleIgnoredPlayer(Name);
        break;
    case EVENT_COPY_NAME:
        CopyPlainText(Name);
        break;
    default:
        break;
    }
    return true;
}

// Copies the global LookedObject and UsedObject records and ContextCreatureID when the menu is
// built. Every handler reads these members, so a click acts on what was under the cursor when the
// menu opened.
CObjectContextMenu::CObjectContextMenu(int x, int y, int MaxX, int MaxY)
    : CCreatureContextMenu(ContextCreatureID)
{
    try
    {
        const TObjectRecord& Looked = ::LookedObject;
        const TObjectRecord& Used = ::UsedObject;
        CopyObject(LookedObject, Looked.Object);
        LookedObjectStackPosition = Looked.StackPosition;
        LookedObjectX = Looked.X;
        LookedObjectY = Looked.Y;
        LookedObjectZ = Looked.Z;
        CopyObject(UsedObject, Used.Object);
        UsedObjectStackPosition = Used.StackPosition;
        UsedObjectX = Used.X;
        UsedObjectY = Used.Y;
        UsedObjectZ = Used.Z;
        ASSERT(LookedObject != 0);
        const TCreature* Player = FindCreature(GetPlayerID());
        // MountRequest is fixed here: it is true when the own record shows a mount outfit type of
        // 0. EVENT_MOUNT later sends this stored value.
        MountRequest = Player != nullptr && Player->MountOutfitType == 0;

        // Under ClassicControl no shortcut hints such as "(Shift)" or "(Ctrl)" are shown.
        const bool WithShortcuts = !ClassicControl;
        const char* CtrlLabel = WithShortcuts ? "(Ctrl)" : nullptr;
        addEntry(WithShortcuts ? "(Shift)" : nullptr, EVENT_LOOK, "Look");
        // A used object of type 0 gets no Open, Use or Rotate entry.
        if (UsedObject.Type != 0)
        {
            if (GetTypeFlag(UsedObject.Type, CONTAINER))
            {
                // A container inside a container view (X is OFF_MAP and Y is 64 or more) gets two
                // entries: Open, which reuses that view, and Open in new window. Anywhere else the
                // single Open entry sends EVENT_OPEN_NEW_WINDOW.
                if (UsedObjectX == OFF_MAP && UsedObjectY >= CONTAINER_SLOTS)
                {
                    addEntry(CtrlLabel, EVENT_OPEN, "Open");
                    addEntry(nullptr, EVENT_OPEN_NEW_WINDOW, "Open in new window");
                }
                else
                    addEntry(CtrlLabel, EVENT_OPEN_NEW_WINDOW, "Open");
            }
            else if (GetTypeFlag(UsedObject.Type, USEWITH))
                addEntry(CtrlLabel, EVENT_USE_WITH, "Use with ...");
            else
                addEntry(CtrlLabel, EVENT_USE, "Use");
            if (GetTypeFlag(UsedObject.Type, ROTATE))
                addEntry(nullptr, EVENT_ROTATE, "Rotate");
        }
        if (LookedObjectX != OFF_MAP)
        {
            // The coordinates are copied first because AbsoluteToRelative converts them in place.
            int rx = LookedObjectX, ry = LookedObjectY, rz = LookedObjectZ;
            AbsoluteToRelative(rx, ry, rz);
            // The player may have walked since the click: a field no longer
            // kept offers no browsing.
            TObject Ground;
            if (rx >= 0 && rx < MAPSIZE_X && ry >= 0 && ry < MAPSIZE_Y && rz >= 0 && rz < MAPSIZE_Z)
                GetFirstObject(rx, ry, rz, Ground);
            // Browse Field needs the field's first object to carry the BANK flag.
            if (Ground.Type != 0 && GetTypeFlag(Ground.Type, BANK))
                addEntry(nullptr, EVENT_BROWSE_FIELD, "Browse Field");
        }
        addSeparator();
        // Trade is offered only for non-creature objects that are movable and can be taken.
        if (LookedObject.Type != CREATURE && !GetTypeFlag(LookedObject.Type, UNMOVABLE) &&
            GetTypeFlag(LookedObject.Type, TAKE))
            addEntry(nullptr, EVENT_TRADE_WITH, "Trade with ...");
        // A container view that has closed since the click offers no "Move up".
        if (LookedObjectX == OFF_MAP && LookedObjectY >= CONTAINER_SLOTS)
        {
            // For example, a looked Y of 64 asks for view 0. The entry needs that view to exist
            // and to have a parent.
            const TContainerView* View =
                TContainerViewManager::getInstance().getContainerView(LookedObjectY - CONTAINER_SLOTS);
            if (View != nullptr && View->m_HasParent)
                addEntry(nullptr, EVENT_MOVE_UP, "Move up");
        }

        // Own-character entries need a non-zero id equal to the player's. Any other non-zero id
        // gets the other-creature entries. An id of 0 gets neither.
        if (CreatureID == GetPlayerID() && CreatureID != 0)
            addOwnCharacterEntries();
        else if (CreatureID != 0)
            addOtherCreatureEntries(WithShortcuts);
        // show is called only after every entry has been added.
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP2(x, y);
}

void CObjectContextMenu::addOwnCharacterEntries()
{
    addEntry(nullptr, EVENT_SET_OUTFIT, "Set Outfit");
    // Without the own record the client cannot tell the mount or the party.
    if (FindCreature(GetPlayerID()) != nullptr)
    {
        // The label follows IsPlayerMounted, while the click sends the MountRequest stored by the
        // constructor.
        addEntry(nullptr, EVENT_MOUNT, IsPlayerMounted() ? "Dismount" : "Mount");
        // Party entries need a known own flag, party membership and the fight bit clear. Only the
        // leader also gets the shared-experience toggle.
        if (OwnPartyFlag() >= 0 && IsPlayerInParty() && !IsFighting())
        {
            if (IsPlayerPartyLeader())
                addEntry(nullptr, EVENT_SHARE_EXPERIENCE,
                         IsPlayerSharingExperience() ? "Disable Shared Experience" : "Enable Shared Experience");
            addEntry(nullptr, EVENT_LEAVE_PARTY, "Leave Party");
        }
    }
    addSeparator();
    addEntry(nullptr, EVENT_COPY_NAME, "Copy Name");
}

void CObjectContextMenu::handleEvent(int Event)
{
    try
    {
        // Creature events are tried first. The object events below apply only when
        // handleCreatureEvent returns false.
        if (handleCreatureEvent(Event))
            return;
        switch (Event)
        {
        case EVENT_LOOK:
            ContextMenuSends.LookAtPoint(LookedObjectX, LookedObjectY, LookedObjectZ, LookedObject.Type,
                                         LookedObjectStackPosition);
            break;
        case EVENT_USE:
            ContextMenuSends.UseObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type,
                                       UsedObjectStackPosition, 0);
            break;
        case EVENT_USE_WITH:
            // Use with and Trade with are posted as messages with no payload rather than sent. The
            // handlers of MESSAGE_USE_WITH and MESSAGE_TRADE_WITH carry them on.
            MessageQueue.postMessage(MESSAGE_USE_WITH, 0, 0);
            break;
        case EVENT_SET_OUTFIT:
            ContextMenuSends.GetOutfit();
            break;
        case EVENT_MOUNT:
            ContextMenuSends.Mount(MountRequest);
            break;
        case EVENT_MOVE_UP:
        {
            ASSERT1(LookedObjectX==0xFFFF, LookedObjectX);
            ASSERT(LookedObject.Type!=CREATURE);
            // A cumulative object moves its whole Data count; for example, a stack with Data 20
            // moves 20. Any other object moves 1.
            const int Count = GetTypeFlag(LookedObject.Type, CUMULATIVE) ? LookedObject.Data : 1;
            // Source and destination share X OFF_MAP and the same Y. The destination Z is the
            // literal 254.
            ContextMenuSends.MoveObject(OFF_MAP, LookedObjectY, LookedObjectZ, LookedObject.Type,
                                        LookedObjectStackPosition, OFF_MAP, LookedObjectY, 254, Count);
            break;
        }
        case EVENT_OPEN:
            ASSERT1(UsedObjectX==0xFFFF, UsedObjectX);
            ASSERT1(UsedObjectY>=64, UsedObjectY);
            // The last argument is the number of the view the container sits in (Y minus
            // CONTAINER_SLOTS). EVENT_OPEN_NEW_WINDOW instead passes a free id from the container
            // view manager.
            ContextMenuSends.UseObject(OFF_MAP, UsedObjectY, UsedObjectZ, UsedObject.Type, UsedObjectStackPosition,
                                       UsedObjectY - CONTAINER_SLOTS);
            break;
        case EVENT_OPEN_NEW_WINDOW:
            ContextMenuSends.UseObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type,
                                       UsedObjectStackPosition,
                                       TContainerViewManager::getInstance().getFreeContainerID());
            break;
        case EVENT_TRADE_WITH:
            MessageQueue.postMessage(MESSAGE_TRADE_WITH, 0, 0);
            break;
        case EVENT_ROTATE:
            ContextMenuSends.TurnObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type,
                                        UsedObjectStackPosition);
            break;
        case EVENT_BROWSE_FIELD:
            ContextMenuSends.BrowseField(LookedObjectX, LookedObjectY, LookedObjectZ);
            break;
        case EVENT_LEAVE_PARTY:
            ContextMenuSends.LeaveParty();
            break;
        case EVENT_SHARE_EXPERIENCE:
            // The sharing state is read again at click time, and the opposite is sent. Without the
            // own record nothing is sent.
            if (FindCreature(GetPlayerID()) != nullptr)
                ContextMenuSends.ShareExperience(!IsPlayerSharingExperience());
            break;
        default:
            ThrowUnknownEvent(Event);
        }
    }
    CATCH_WRAP1(Event);
}

// The battle-list menu holds only the other-creature entries, without shortcut hints, whatever id
// it is given.
CAttackContextMenu::CAttackContextMenu(uint32_t _CreatureID, int x, int y, int MaxX, int MaxY)
    : CCreatureContextMenu(_CreatureID)
{
    try
    {
        addOtherCreatureEntries(false);
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP1(CreatureID);
}

void CAttackContextMenu::handleEvent(int Event)
{
    try
    {
        // This menu added no entries of its own, so any id that handleCreatureEvent does not claim
        // is thrown as unknown.
        if (!handleCreatureEvent(Event))
            ThrowUnknownEvent(Event);
    }
    CATCH_WRAP1(Event);
}
