/*
 * Tests the container views held by the singleton TContainerViewManager, plus the inventory's body
 * slots and trade offers. The fixture creates views through the manager and clears its Views after
 * each test, so no view carries over between tests on the shared singleton. Each view shows one
 * page of a larger container. Inserts, removals and replacements are addressed by container-wide
 * index, and the page window, which starts at m_IndexOfFirstObject and spans getNumberOfObjects(),
 * decides which indices are accepted. ClearInventory resets the body slots and both offers, and
 * the last test shows that it also empties the manager's views.
 */
#include "foundation/Exception.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// InitObject takes the data before the type, so Item(200, 7) gives type 200 with data 7.
TObject Item(int Type, int Data = 0)
{
    TObject Object;
    InitObject(Object, Data, Type);
    return Object;
}

// getObject takes container-wide indices, so the page offset m_IndexOfFirstObject is added to each
// page position.
std::vector<int> PageTypes(const TContainerView& View)
{
    std::vector<int> Types;
    for (int k = 0; k < View.getNumberOfObjects(); ++k)
        Types.push_back(View.getObject(View.m_IndexOfFirstObject + k).Type);
    return Types;
}

class ContainerViewTest : public ::testing::Test
{
protected:
    void TearDown() override { Manager.Views.clear(); }

    // By default a view has 4 slots per page, no objects beyond the page, first index 0 and paging
    // on, with icon type 1987 and the name "bag".
    std::shared_ptr<TContainerView> Create(int ID, int Slots = 4, int Total = 0, int First = 0,
                                           bool Paged = true)
    {
        return Manager.createContainerView(ID, Item(1987), "bag", false, true, Paged, Slots, Total, First);
    }

    TContainerViewManager& Manager = TSingleton<TContainerViewManager>::getInstance();
};
} // namespace

// The free number is the lowest one unused: with 0, 1 and 3 taken it is 2. With every number taken
// it answers 16, a number the constructor refuses and getContainerView reports as absent.
TEST_F(ContainerViewTest, FreeNumbersAndReplacement)
{
    Create(0);
    Create(1);
    Create(3);
    EXPECT_EQ(Manager.getFreeContainerID(), 2);
    for (int ID = 0; ID < TContainerViewManager::MAX_CONTAINER_VIEWS; ++ID)
        Create(ID);
    EXPECT_EQ(Manager.getFreeContainerID(), 16);

    auto Old = Create(5);
    // Creating a view under a number already in use replaces the stored view, so the lookup
    // returns the new one.
    auto New = Manager.createContainerView(5, Item(2000), "chest", true, false, false, 8, 0, 0);
    EXPECT_EQ(Manager.getContainerView(5), New.get());
    EXPECT_EQ(Manager.getContainerView(5)->getName(), "chest");
    EXPECT_EQ(Manager.getContainerView(16), nullptr);
}

TEST_F(ContainerViewTest, ConstructorChecks)
{
    // (name, slots, total, first, paged) -> reason, or "" when accepted
    struct TCase
    {
        std::string Name;
        int Slots, Total, First;
        bool Paged;
        const char* Reason;
    };
    // With paging on, the first index must be a multiple of the slots per page: 40 of 20 passes
    // and 30 fails, while 30 passes with paging off. Names must be 1 to 29 characters, and the
    // first index must lie in 0..total.
    const TCase Cases[] = {
        {"bag", 20, 60, 40, true, ""},
        {"bag", 20, 60, 30, true,
         "!m_IsPaginationEnabled || (m_IndexOfFirstObject % m_NumberOfSlotsPerPage == 0)"},
        {"bag", 20, 60, 30, false, ""},
        {std::string(29, 'n'), 4, 0, 0, true, ""},
        {std::string(30, 'n'), 4, 0, 0, true,
         "static_cast<int>(m_Name.size()) < TContainerViewManager::MAX_NAME_LENGTH"},
        {"", 4, 0, 0, true, "static_cast<int>(m_Name.size()) > 0"},
        {"bag", 0, 0, 0, true, "m_NumberOfSlotsPerPage > 0"},
        {"bag", 4, 3, 4, true, "m_IndexOfFirstObject <= m_NumberOfTotalObjects"},
        {"bag", 4, 3, -4, true, "m_IndexOfFirstObject >= 0"},
    };
    for (const TCase& Case : Cases)
    {
        std::string Text = FailureText(
            [&]
            {
                Manager.createContainerView(2, Item(1987), Case.Name, false, true, Case.Paged, Case.Slots,
                                            Case.Total, Case.First);
            });
        // An empty Reason marks a case that must succeed without any failure text.
        if (Case.Reason[0] == 0)
            EXPECT_EQ(Text, "") << Case.Name << " " << Case.First;
        else
            EXPECT_TRUE(Mentions(Text, Case.Reason)) << Text;
    }
    EXPECT_TRUE(
        Mentions(FailureText([&] { Manager.createContainerView(16, Item(1987), "bag", 0, 1, 1, 4, 0, 0); }),
                 "m_ID < TContainerViewManager::MAX_CONTAINER_VIEWS"));
    EXPECT_TRUE(
        Mentions(FailureText([&] { Manager.createContainerView(1, Item(0), "bag", 0, 1, 1, 4, 0, 0); }),
                 "m_Icon != 0"));

    // A refused view leaves the old one of that number in place.
    auto Old = Create(3);
    // Zero slots per page is refused, and the earlier view of number 3 stays registered.
    FailureText([&] { Create(3, 0); });
    EXPECT_EQ(Manager.getContainerView(3), Old.get());
}

TEST_F(ContainerViewTest, FillingAndFullPages)
{
    auto View = Create(0, 3, 0, 0);
    View->insertObject(0, Item(101));
    View->insertObject(1, Item(102));
    View->insertObject(2, Item(103));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{101, 102, 103}));

    // A new object at the front of a full page pushes the last one off.
    View->insertObject(0, Item(100));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(View->m_NumberOfTotalObjects, 4);

    // Directly behind a full page: it belongs to the next page.
    View->insertObject(3, Item(104));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(View->m_NumberOfTotalObjects, 5);
    // Index 2 on the full page of three takes 105 and pushes 102 off the page, which brings the
    // total to 6.
    View->insertObject(2, Item(105));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{100, 101, 105}));

    // An empty object only counts the total up.
    View->insertObject(0, Item(0));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{100, 101, 105}));
    EXPECT_EQ(View->m_NumberOfTotalObjects, 7);

    // With the page at 0..2, index 3 is accepted for insertion, directly behind the page, but
    // index 5 is not. Reading index 3 fails, since reads must fall inside the page.
    EXPECT_TRUE(Mentions(FailureText([&] { View->insertObject(5, Item(1)); }),
                         "Index <= m_IndexOfFirstObject + getNumberOfObjects()"));
    EXPECT_TRUE(Mentions(FailureText([&] { View->getObject(3); }),
                         "Index < m_IndexOfFirstObject + getNumberOfObjects()"));
}

TEST_F(ContainerViewTest, RemoveAndReplaceOnASecondPage)
{
    // The second page of a container of 6 objects, 2 per page.
    auto View = Create(0, 2, 4, 2);
    View->insertObject(2, Item(102));
    View->insertObject(3, Item(103));
    EXPECT_EQ(View->m_NumberOfTotalObjects, 6);

    // Removing index 2 shifts 103 to the front, and the given 104 fills the freed last slot; the
    // total drops to 5.
    View->removeObject(2, Item(104));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{103, 104}));
    EXPECT_EQ(View->m_NumberOfTotalObjects, 5);

    // Removing index 0, which lies before the page, changes only the total; the page contents and
    // the first index stay as they are.
    View->removeObject(0, Item(0));
    EXPECT_EQ(PageTypes(*View), (std::vector<int>{103, 104}));
    EXPECT_EQ(View->m_NumberOfTotalObjects, 4);
    EXPECT_EQ(View->m_IndexOfFirstObject, 2);

    // Replacement swaps the object in place at its index. Empty objects and indices before the
    // page are refused.
    View->replaceObject(3, Item(200, 7));
    EXPECT_EQ(View->getObject(3).Data, 7);
    EXPECT_TRUE(Mentions(FailureText([&] { View->replaceObject(3, Item(0)); }), "Obj != 0"));
    EXPECT_TRUE(
        Mentions(FailureText([&] { View->replaceObject(1, Item(5)); }), "Index >= m_IndexOfFirstObject"));
    EXPECT_TRUE(
        Mentions(FailureText([&] { View->removeObject(4, Item(0)); }), "Index < m_NumberOfTotalObjects"));
    EXPECT_TRUE(Mentions(FailureText([&] { View->removeObject(-1, Item(0)); }), "Index >= 0"));
}

TEST(InventoryTest, BodyPositions)
{
    // Positions 1 and 11 are accepted and 0 and 12 are refused. A rejected SetBodyObject surfaces
    // as a TMyException.
    ClearInventory();
    EXPECT_THROW(SetBodyObject(0, Item(3000)), TMyException);
    EXPECT_THROW(SetBodyObject(12, Item(3000)), TMyException);
    SetBodyObject(1, Item(3000, 5));
    SetBodyObject(11, Item(3001));
    TObject* Head = GetBodyObject(1);
    EXPECT_EQ(Head->Type, 3000);
    EXPECT_EQ(Head->Data, 5);
    ClearBodyObject(1);
    // The pointer is the stored record itself.
    EXPECT_EQ(Head->Type, 0);
    EXPECT_TRUE(Mentions(FailureText([] { ClearBodyObject(12); }), "In(Position, 1, BODY_POSITIONS)"));
    EXPECT_EQ(GetBodyObject(11)->Type, 3001);
    ClearInventory();
    EXPECT_EQ(GetBodyObject(11)->Type, 0);
}

TEST(InventoryTest, TradeOffers)
{
    ClearInventory();
    // The own offer's name may have 29 characters, while 30 are refused for the counter offer.
    EXPECT_TRUE(SetOwnOfferName(std::string(29, 'a').c_str()));
    EXPECT_TRUE(Mentions(FailureText([] { SetCounterOfferName(std::string(30, 'b').c_str()); }),
                         "strlen(Name)<CHARACTER_NAME_LENGTH"));
    EXPECT_TRUE(Mentions(FailureText([] { SetCounterOfferName(nullptr); }), "Name!=NULL"));
    for (int i = 0; i < OBJECTS_PER_OFFER; ++i)
        AddOwnOfferObject(Item(100 + i));
    EXPECT_TRUE(
        Mentions(FailureText([] { AddOwnOfferObject(Item(1)); }), "OwnOffer.Count<OBJECTS_PER_OFFER"));
    // The own offer's name can only be set while that offer holds no objects.
    EXPECT_TRUE(Mentions(FailureText([] { SetOwnOfferName("Anna"); }), "OwnOffer.Count==0"));
    // Position 99 holds type 199, so a full offer holds OBJECTS_PER_OFFER objects at positions 0
    // to 99.
    EXPECT_EQ(GetOwnOfferObject(99).Type, 199);
    EXPECT_TRUE(Mentions(FailureText([] { GetOwnOfferObject(100); }), "In(Position,0,OwnOffer.Count-1)"));

    // The partner's offer is appended to by every message; what does not fit is dropped.
    SetCounterOfferName("Bert");
    for (int i = 0; i < 60; ++i)
        AddCounterOfferObject(Item(500 + i));
    // Setting the name again does not reset the count. The first 60 objects take positions 0–59,
    // 40 of the second batch fill 60–99, and position 99 holds 600 + 39 = 639.
    SetCounterOfferName("Bert");
    for (int i = 0; i < 60; ++i)
        AddCounterOfferObject(Item(600 + i));
    EXPECT_EQ(GetCounterOffer()->Count, OBJECTS_PER_OFFER);
    EXPECT_EQ(GetCounterOfferObject(59).Type, 559);
    EXPECT_EQ(GetCounterOfferObject(99).Type, 639);

    // ClearInventory empties both offers, so their getters fail, but the names remain as they
    // were.
    ClearInventory();
    EXPECT_TRUE(Mentions(FailureText([] { GetOwnOffer(); }), "OwnOffer.Count>0"));
    EXPECT_TRUE(Mentions(FailureText([] { GetCounterOffer(); }), "CounterOffer.Count>0"));
    EXPECT_EQ(std::string(OwnOffer.Name), std::string(29, 'a'));
    EXPECT_STREQ(CounterOffer.Name, "Bert");
}

TEST(InventoryTest, ClearInventoryClosesEveryContainer)
{
    auto& Manager = TSingleton<TContainerViewManager>::getInstance();
    Manager.createContainerView(0, Item(1987), "bag", false, true, false, 8, 0, 0);
    Manager.createContainerView(7, Item(1987), "bag", false, true, false, 8, 0, 0);
    ClearInventory();
    EXPECT_TRUE(Manager.Views.empty());
}
