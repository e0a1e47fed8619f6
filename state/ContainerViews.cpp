/*
 * Holds each open container's view in a map keyed by container number, owned by shared_ptr, while
 * getContainerView hands out raw pointers. A view stores only the objects of the shown page plus
 * the container's total count and the index of the page's first object. insertObject and
 * removeObject keep page and total in step as objects arrive and leave anywhere in the container.
 */
#include "state/ContainerViews.h"

// A check whose named value is not the checked expression itself.
#define CHECK1(Condition, Name, Value)                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
            ThrowAssertion(__FILE__, __LINE__, #Condition, Name, static_cast<int>(Value));                   \
    } while (0)

TContainerViewManager::~TContainerViewManager()
{
    Views.clear();
}

std::shared_ptr<TContainerView> TContainerViewManager::createContainerView(
    int ID, const TObject& Icon, const std::string& Name, bool HasParent, bool IsDropEnabled,
    bool IsPaginationEnabled, int NumberOfSlotsPerPage, int NumberOfTotalObjects, int IndexOfFirstObject)
{
    // The view is built, and its checks run, before the old view is erased, so a refused view
    // leaves the map unchanged.
    auto View =
        std::make_shared<TContainerView>(ID, Icon, Name, HasParent, IsDropEnabled, IsPaginationEnabled,
                                         NumberOfSlotsPerPage, NumberOfTotalObjects, IndexOfFirstObject);
    // The old view is freed once no other shared_ptr holds it.
    Views.erase(ID);
    Views[ID] = View;
    return View;
}

TContainerView* TContainerViewManager::getContainerView(int ID) const
{
    auto Position = Views.find(ID);
    return Position != Views.end() ? Position->second.get() : nullptr;
}

int TContainerViewManager::getFreeContainerID() const
{
    // For example, with views 0, 1 and 3 open, this returns 2.
    for (int ID = 0; ID < MAX_CONTAINER_VIEWS; ++ID)
    {
        if (Views.find(ID) == Views.end())
            return ID;
    }
    return MAX_CONTAINER_VIEWS;
}

TContainerView::TContainerView(int ID, const TObject& Icon, const std::string& Name, bool HasParent,
                               bool IsDropEnabled, bool IsPaginationEnabled, int NumberOfSlotsPerPage,
                               int NumberOfTotalObjects, int IndexOfFirstObject)
    : m_ID(ID), m_Icon(Icon), m_Name(Name), m_HasParent(HasParent), m_IsDropEnabled(IsDropEnabled),
      m_IsPaginationEnabled(IsPaginationEnabled), m_NumberOfSlotsPerPage(NumberOfSlotsPerPage),
      m_NumberOfTotalObjects(NumberOfTotalObjects), m_IndexOfFirstObject(IndexOfFirstObject)
{
    ASSERT1(m_ID < TContainerViewManager::MAX_CONTAINER_VIEWS, m_ID);
    CHECK1(m_Icon != 0, "m_Icon", m_Icon.Type);
    // The name must have 1 to 29 characters.
    CHECK1(static_cast<int>(m_Name.size()) > 0, "m_Name.size()", m_Name.size());
    CHECK1(static_cast<int>(m_Name.size()) < TContainerViewManager::MAX_NAME_LENGTH, "m_Name.size()",
           m_Name.size());
    ASSERT1(m_NumberOfSlotsPerPage > 0, m_NumberOfSlotsPerPage);
    ASSERT1(m_IndexOfFirstObject >= 0, m_IndexOfFirstObject);
    ASSERT1(m_IndexOfFirstObject <= m_NumberOfTotalObjects, m_IndexOfFirstObject);
    // With pagination, the first index sits on a page boundary; with 8 slots, that is 0, 8, 16 and
    // so on.
    ASSERT1(!m_IsPaginationEnabled || (m_IndexOfFirstObject % m_NumberOfSlotsPerPage == 0),
            m_IndexOfFirstObject);
}

TObject TContainerView::getObject(int Index) const
{
    ASSERT1(Index >= m_IndexOfFirstObject, Index);
    ASSERT1(Index < m_IndexOfFirstObject + getNumberOfObjects(), Index);
    // For example, with a first index of 8, Index 10 reads slot 2.
    return Objects[static_cast<size_t>(Index - m_IndexOfFirstObject)];
}

void TContainerView::insertObject(int Index, const TObject& Obj)
{
    if (Obj.Type != 0)
    {
        ASSERT1(Index >= m_IndexOfFirstObject, Index);
        ASSERT1(Index <= m_IndexOfFirstObject + getNumberOfObjects(), Index);
        int Position = Index - m_IndexOfFirstObject;
        // Full means the page already holds at least a page's worth of objects.
        bool Full = !Objects.empty() && getNumberOfObjects() >= m_NumberOfSlotsPerPage;
        // An object directly behind a full page belongs to the next page; the
        // shown page keeps what it holds.
        if (!Full || Position < m_NumberOfSlotsPerPage)
        {
            if (Full)
                Objects.pop_back();
            // For example, with 8 slots, first index 0 and 8 objects, inserting at 3 drops the
            // object at slot 7 and shifts slots 3 to 6 up. Inserting at 8 stores nothing.
            Objects.insert(Objects.begin() + Position, Obj);
        }
    }
    // The total counts every object in the container, shown or not, so it grows even when nothing
    // is stored, including for type 0.
    ++m_NumberOfTotalObjects;
}

void TContainerView::replaceObject(int Index, const TObject& Obj)
{
    ASSERT1(Index >= m_IndexOfFirstObject, Index);
    ASSERT1(Index < m_IndexOfFirstObject + getNumberOfObjects(), Index);
    // Type 0 is refused here.
    CHECK1(Obj != 0, "Obj", Obj.Type);
    Objects[static_cast<size_t>(Index - m_IndexOfFirstObject)] = Obj;
}

void TContainerView::removeObject(int Index, const TObject& Obj)
{
    ASSERT1(Index >= 0, Index);
    ASSERT2(Index < m_NumberOfTotalObjects, Index, m_NumberOfTotalObjects);
    int Position = Index - m_IndexOfFirstObject;
    // A removal outside the shown page only lowers the total.
    if (Position >= 0 && Position < getNumberOfObjects())
    {
        Objects.erase(Objects.begin() + Position);
        if (Obj.Type != 0)
            Objects.push_back(Obj);
    }
    --m_NumberOfTotalObjects;
}
