// The focus group that lets Tab move between the edits of one window.
#pragma once

#include <vector>

class CGUIEdit;

// The edits of one window of which exactly one is active; the window owns it.
class CGUIFocusGroup
{
public:
    CGUIFocusGroup() = default;
    CGUIFocusGroup(const CGUIFocusGroup&) = delete;
    CGUIFocusGroup& operator=(const CGUIFocusGroup&) = delete;

    void addMember(CGUIEdit* Member);
    void setActive(CGUIEdit* Member);
    // Tab and Shift+Tab; without an active member both start at the first.
    void activateNext();
    void activatePrevious();
    CGUIEdit* getActive() const { return Active; }
    int getMemberCount() const { return static_cast<int>(MemberList.size()); }

private:
    void activateStep(int Step);

    CGUIEdit* Active = nullptr;
    std::vector<CGUIEdit*> MemberList;
};
