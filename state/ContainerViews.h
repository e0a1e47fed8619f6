// The open containers: one view per container number with the objects of the
// page that is shown.
#pragma once

#include "foundation/Exception.h"
#include "world/Objects.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TContainerView;

class TContainerViewManager : public TSingleton<TContainerViewManager>
{
public:
    static constexpr int MAX_CONTAINER_VIEWS = 16;
    static constexpr int MAX_NAME_LENGTH = 30;

    TContainerViewManager() = default;
    TContainerViewManager(const TContainerViewManager&) = delete;
    TContainerViewManager& operator=(const TContainerViewManager&) = delete;
    virtual ~TContainerViewManager();

    // Replaces the view of that number; when the new view is refused the old one stays.
    std::shared_ptr<TContainerView> createContainerView(int ID, const TObject& Icon, const std::string& Name,
                                                        bool HasParent, bool IsDropEnabled,
                                                        bool IsPaginationEnabled, int NumberOfSlotsPerPage,
                                                        int NumberOfTotalObjects, int IndexOfFirstObject);
    // The view of that number, or none. Do not keep it across a close or a new view.
    TContainerView* getContainerView(int ID) const;
    // The lowest number without a view; MAX_CONTAINER_VIEWS when all are in use.
    int getFreeContainerID() const;

    std::map<int, std::shared_ptr<TContainerView>> Views;
};

class TContainerView
{
public:
    TContainerView(int ID, const TObject& Icon, const std::string& Name, bool HasParent, bool IsDropEnabled,
                   bool IsPaginationEnabled, int NumberOfSlotsPerPage, int NumberOfTotalObjects,
                   int IndexOfFirstObject);

    TObject getIcon() const { return m_Icon; }
    std::string getName() const { return m_Name; }
    int getNumberOfObjects() const { return static_cast<int>(Objects.size()); }
    // The object with this container index; it must lie on the shown page.
    TObject getObject(int Index) const;
    // An object arrives at container index Index; a full page drops its last object.
    void insertObject(int Index, const TObject& Obj);
    void replaceObject(int Index, const TObject& Obj);
    // The object at Index leaves; Obj (type 0 for none) moves into the page from behind.
    void removeObject(int Index, const TObject& Obj);

    int32_t m_ID;
    TObject m_Icon;
    std::string m_Name;
    bool m_HasParent;
    bool m_IsDropEnabled;
    bool m_IsPaginationEnabled;
    int32_t m_NumberOfSlotsPerPage;
    int32_t m_NumberOfTotalObjects;
    int32_t m_IndexOfFirstObject;
    // The shown page: object k has the container index m_IndexOfFirstObject + k.
    std::vector<TObject> Objects;
};
