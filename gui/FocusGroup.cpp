/*
 * Holds the edits of one window in the order they were added and moves activation among them;
 * setActive turns the previous member off before turning the new one on, and stepping wraps around
 * the list.
 */
#include "gui/FocusGroup.h"

#include "foundation/Exception.h"
#include "gui/EditField.h"

#include <algorithm>

void CGUIFocusGroup::addMember(CGUIEdit* Member)
{
    // Adding the same edit twice throws rather than giving it two places in the Tab order.
    ASSERT(Member!=NULL);
    for (size_t i = 0; i < MemberList.size(); i++)
    {
        if (MemberList[i] == Member)
            ThrowAssertion(__FILE__, __LINE__, "MemberList(i) != Member", "i", static_cast<int>(i));
    }
    MemberList.push_back(Member);
}

void CGUIFocusGroup::setActive(CGUIEdit* Member)
{
    if (Active != nullptr)
        Active->setActive(false);
    Active = Member;
    if (Active != nullptr)
        Active->setActive(true);
}

void CGUIFocusGroup::activateNext()
{
    activateStep(1);
}

void CGUIFocusGroup::activatePrevious()
{
    activateStep(-1);
}

void CGUIFocusGroup::activateStep(int Step)
{
    if (MemberList.empty())
        return;
    if (Active == nullptr)
    {
        setActive(MemberList.front());
        return;
    }
    auto Found = std::find(MemberList.begin(), MemberList.end(), Active);
    int Next = Found == MemberList.end() ? -1 : static_cast<int>(Found - MemberList.begin());
    ASSERT(Next != -1);
    int Count = static_cast<int>(MemberList.size());
    // Adding Count keeps the sum non-negative for a step of -1: with 3 members and the first
    // active, (0 - 1 + 3) % 3 = 2 picks the last.
    setActive(MemberList[static_cast<size_t>((Next + Step + Count) % Count)]);
}
