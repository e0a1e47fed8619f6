// The battle list: rows and heights, the state icons, the click table, the
// hover mark and the name tooltip.
#include "../gui/GuiTestSupport.h"

#include "app/InputObjects.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "gui/InputState.h"
#include "gui/ScrollBars.h"
#include "render/Surface.h"
#include "screen/MapWindow.h"
#include "sidewindows/BattleList.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each fake send installed in SetUp appends one readable line here, so a case compares the whole
// sequence it caused; it is cleared in SetUp and before every click case.
std::vector<std::string> Sent;

constexpr uint32_t PLAYER_CREATURE = 0x10000001;
constexpr uint32_t FIRST = 0x10000100;
constexpr uint32_t MONSTER = 0x40000100;

class BattleList : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override
    {
        CGuiDrawingTest::SetUp();
        // Keeps the real hooks for TearDown, since every hook is replaced by one that only
        // records.
        SavedSends = BattleListSends;
        BattleListSends.Attack = [](uint32_t Id) { Sent.push_back("attack " + std::to_string(Id)); };
        BattleListSends.LookAtCreature = [](uint32_t Id) { Sent.push_back("look " + std::to_string(Id)); };
        BattleListSends.UseOnCreature = [](int X, int Y, int Z, int T, int P, uint32_t Id)
        {
            Sent.push_back("use " + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Z) + " " +
                           std::to_string(T) + " " + std::to_string(P) + " on " + std::to_string(Id));
        };
        BattleListSends.TradeObject = [](int X, int Y, int Z, int T, int P, uint32_t Id)
        {
            Sent.push_back("trade " + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Z) + " " +
                           std::to_string(T) + " " + std::to_string(P) + " with " + std::to_string(Id));
        };
        Sent.clear();
        ClearCreatures();
        PlayerX = 1000;
        PlayerY = 1000;
        PlayerZ = 7;
        PlayerID = PLAYER_CREATURE;
        // The player's own creature is placed with health 0. The height test shows it takes no
        // row: an otherwise empty list stays 1 pixel high.
        place(PLAYER_CREATURE, "Me", 0, 0);
        AttackedCreatureID = FollowedCreatureID = 0;
        ClearObjectRecords();
        MessageQueue.clearMessages();
        HighlightedCreatureID = 0;
    }
    void TearDown() override
    {
        MessageQueue.clearMessages();
        ClearCreatures();
        SetActionState(ACTIONSTATE_NONE);
        BattleListSends = SavedSends;
        CGuiDrawingTest::TearDown();
    }

    // A creature in view, dx fields east of the player.
    static TCreature* place(uint32_t Id, const char* Name, int dx, int Health = 100)
    {
        TCreature* Creature = NewCreature(0, Id);
        CopyText(Creature->Name, Name, sizeof(Creature->Name));
        Creature->X = PlayerX + dx;
        Creature->Y = PlayerY;
        Creature->Z = PlayerZ;
        Creature->OnMap = true;
        Creature->Health = Health;
        Creature->OutfitType = 0;
        // Ids at or above 0x40000000, as MONSTER is, get 100 in the first outfit word; all others
        // get 0.
        Creature->OutfitData[0] = Id >= 0x40000000 ? 100 : 0;
        return Creature;
    }

    static void crowd(int Count)
    {
        // Ids run from FIRST upward, and each creature stands 1, 2 or 3 fields east in turn, so
        // all of them are in view on the player's floor.
        for (int i = 0; i < Count; ++i)
            place(FIRST + i, ("Player " + std::to_string(i)).c_str(), 1 + i % 3);
    }

    TBattleListSends SavedSends{};
};

TEST_F(BattleList, HeightsFollowTheVisibleCreatures)
{
    CAttackWindow Body;
    Body.setSize(164, 60);
    EXPECT_EQ(Body.getDefaultHeight(), 1);
    crowd(5);
    // Each visible creature adds a 22-pixel row: 1 + 5 × 22 = 111.
    EXPECT_EQ(Body.getDefaultHeight(), 111);
    // The scroll range waits for the next draw that sees the new count.
    Body.draw(SCREEN_SURFACE, 0, 0);
    // The range is the content height less the body's: 111 - 60 = 51.
    EXPECT_EQ(Body.getScrollbar()->getScrollbar()->getMax(), 51);
    Body.mouseWheel(10, 10, 2);
    EXPECT_EQ(Body.getScrollbar()->getScrollbar()->getValue(), 7);
    // With the bar at 7, body y 15 reads content y 22, the top of row 1; y -8 reads -1, which is
    // no row.
    EXPECT_EQ(Body.getRowAt(5, 15), 1);
    EXPECT_EQ(Body.getRowAt(5, -8), -1);
    EXPECT_EQ(Body.getRowAt(153, 0), -1); // on the scroll bar
    // The minimum is one 22-pixel row, or the scroll bar's own minimum if that is larger.
    EXPECT_EQ(Body.getMinimumHeight(), std::max(22, Body.getScrollbar()->getMinimumHeight()));
}

TEST_F(BattleList, ClicksAttackLookTradeUseOrOpenTheMenu)
{
    crowd(2);
    // The Rat stands west of the player yet comes after both players, as row 2 in the cases below.
    place(MONSTER, "Rat", -2);
    const std::string First = std::to_string(FIRST);
    const std::string Second = std::to_string(FIRST + 1);
    const std::string Rat = std::to_string(MONSTER);
    struct TCase
    {
        const char* Name;
        int State;
        bool Left;
        int Flags;
        int Row;
        std::vector<std::string> ExpectedSent;
        int ExpectedPosted; // internal message, 0 none
    };
    // Flags 0x200, 0x400 and 0x800 are shift, ctrl and alt by the case names. Posted 71 is the
    // menu message, which carries the id of the creature in the clicked row.
    const TCase Cases[] = {
        {"left click attacks", ACTIONSTATE_NONE, true, 0, 1, {"attack " + Second}, 0},
        {"left click on the attacked stops", ACTIONSTATE_NONE, true, 0, 0, {"attack 0"}, 0},
        {"shift looks", ACTIONSTATE_NONE, true, 0x200, 1, {"look " + Second}, 0},
        {"ctrl opens the menu", ACTIONSTATE_NONE, true, 0x400, 1, {}, 71},
        {"right click opens the menu", ACTIONSTATE_NONE, false, 0, 2, {}, 71},
        {"alt right click attacks", ACTIONSTATE_NONE, false, 0x800, 2, {"attack " + Rat}, 0},
        {"below the last row nothing", ACTIONSTATE_NONE, true, 0, 3, {}, 0},
        {"use with", ACTIONSTATE_USE_WITH, true, 0, 1, {"use 65535,3,0 130 0 on " + Second}, 0},
        {"trade with a player", ACTIONSTATE_TRADE_WITH, true, 0, 0, {"trade 65535,3,0 130 0 with " + First}, 0},
        {"trade with a monster", ACTIONSTATE_TRADE_WITH, true, 0, 2, {}, 0},
        {"dragging", ACTIONSTATE_DRAG, true, 0, 1, {}, 0},
        {"picking", ACTIONSTATE_PICK_INVENTORY, true, 0, 1, {}, 0},
    };
    CAttackWindow Body;
    Body.setSize(164, 200);
    TObject Rune;
    InitObject(Rune, 0, 130);
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each case starts from the same state: FIRST attacked, FIRST + 1 followed, and the rune
        // (type 130) as both used and looked object at (0xFFFF, 3, 0). That position prints as
        // "65535,3,0" in the expected sends.
        AttackedCreatureID = FIRST;
        FollowedCreatureID = FIRST + 1;
        SetUsedObject(Rune, 0, 0xFFFF, 3, 0);
        SetLookedObject(Rune, 0, 0xFFFF, 3, 0);
        SetActionState(Case.State);
        Sent.clear();
        MessageQueue.clearMessages();
        // Five pixels into the chosen row; row 3 lies past the last creature.
        const int y = 22 * Case.Row + 5;
        if (Case.Left)
            Body.leftButtonUp(30, y, Case.Flags);
        else
            Body.rightClick(30, y, Case.Flags);
        EXPECT_EQ(Sent, Case.ExpectedSent);
        if (Case.ExpectedPosted != 0)
        {
            ASSERT_EQ(MessageQueue.m_Queue.size(), 1u);
            EXPECT_EQ(MessageQueue.m_Queue[0]->Type, Case.ExpectedPosted);
            // Rows 0 and 1 hold FIRST and FIRST + 1, and row 2 holds the Rat.
            EXPECT_EQ(static_cast<uint32_t>(MessageQueue.m_Queue[0]->Data1), Case.Row == 2 ? MONSTER : FIRST + Case.Row);
        }
        else
            EXPECT_TRUE(MessageQueue.m_Queue.empty());
        // Every attack send, including "attack 0" to stop, must also clear the followed creature.
        if (!Case.ExpectedSent.empty() && Case.ExpectedSent[0].rfind("attack", 0) == 0)
        {
            EXPECT_EQ(FollowedCreatureID, 0u);
        }
    }
    SetActionState(ACTIONSTATE_NONE);
}

TEST_F(BattleList, IconsAndTheRoomTheyTakeFromTheName)
{
    struct TCase
    {
        const char* Name;
        int Skull, Party, Guild, Helpers, Type, OwnParty;
        std::vector<int> Skins;
        int Width;
    };
    // Width grows by 13 for each icon after an 11-pixel first: 1, 2, 3 and 5 icons give 11, 24, 37
    // and 63. The two cases "seen from inside a party" draw no skin yet still reserve 11.
    const TCase Cases[] = {
        {"none", 0, 0, 0, 0, 0, 0, {}, 0},
        {"skull, party and guild war", 2, 4, 1, 0, 0, 0, {305, 299, 291}, 37},
        {"every kind", 6, 11, 5, 5, 4, 0, {312, 310, 309, 304, 295}, 63},
        {"invited, seen from outside a party", 0, 1, 0, 0, 3, 0, {311, 296}, 24},
        {"invited, seen from inside a party", 0, 1, 0, 0, 0, 5, {}, 11},
        {"invited, seen by a leader with open invitations", 0, 1, 0, 0, 0, 1, {}, 11},
        {"party flags 9 and 10 share skins", 0, 9, 0, 0, 0, 0, {302}, 11},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The player's own party flag decides whether an invitation shows as icons or not.
        GetCreature(PLAYER_CREATURE)->PARTYFlag = Case.OwnParty;
        TCreature* Creature = place(FIRST, "Someone", 1);
        Creature->PKFlag = Case.Skull;
        Creature->PARTYFlag = Case.Party;
        Creature->GUILDFlag = Case.Guild;
        Creature->PvPHelpers = Case.Helpers;
        Creature->CreatureType = Case.Type;
        int Skins[6];
        int Counted = 0;
        // Skins receives at most six entries; only the first Drawn of them are compared.
        const int Drawn = GetCreatureIcons(*Creature, Skins, Counted);
        EXPECT_EQ(std::vector<int>(Skins, Skins + Drawn), Case.Skins);
        EXPECT_EQ(GetCreatureIconsWidth(*Creature), Case.Width);
    }
}

TEST_F(BattleList, HoverMarksTheCreatureAndLongNamesGetATooltip)
{
    place(FIRST, "Al", 1);
    place(FIRST + 1, "Sir Bartholomew the Magnificent", 2);
    CAttackWindow Body;
    Body.setSize(164, 100);
    MouseX = 30;
    MouseY = 22 + 5;
    // MouseY 27 lies five pixels into row 1, so drawing with the mouse there highlights FIRST + 1
    // in the game view.
    Body.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(HighlightedCreatureID, FIRST + 1);
    MouseX = 500;
    // With the mouse outside the list, the next draw clears the highlight.
    Body.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(HighlightedCreatureID, 0u);

    Body.mouseHover(30, 5);
    EXPECT_STREQ(Body.getTooltipName(), "");
    Body.mouseHover(30, 27);
    // The tooltip shows the name as stored in the creature, 29 of the 31 characters given; the
    // short name "Al" gives an empty one.
    EXPECT_STREQ(Body.getTooltipName(), "Sir Bartholomew the Magnifice");
    {
        CAttackWindow Other;
        Other.setSize(164, 100);
        MouseX = 30;
        // A second list drawn under the same mouse position highlights the same creature, and
        // destroying it clears the highlight again.
        Other.draw(SCREEN_SURFACE, 0, 0);
        EXPECT_EQ(HighlightedCreatureID, FIRST + 1);
    }
    // A closed list frames nothing in the game view.
    EXPECT_EQ(HighlightedCreatureID, 0u);
}
} // namespace
