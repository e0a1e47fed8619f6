// Offers the crash reports of an earlier run in the world in play before
// they are sent: shows them, asks what the player was doing, keeps them with
// that comment or throws them away. The box opens at the start, where a
// player types the login by habit: its comment takes keys, Return among
// them, only once clicked into, and Tab leaves it.
#pragma once

#include "gui/GUI.h"

class CGUIEdit;
class CGUIEditArea;

// The comment field leaves room for "Comment: " in the stored 511 characters.
constexpr int ERROR_REPORT_COMMENT_LENGTH = 502;
constexpr int ERROR_REPORT_TEXT_LENGTH = 4096;

class CErrorFileEntryDialog : public CGUIComposite
{
public:
    CErrorFileEntryDialog();

    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    CGUIEditArea* getReportArea() const { return ReportArea; }
    CGUIEdit* getComment() const { return Comment; }

private:
    CGUIEditArea* ReportArea = nullptr;
    CGUIEdit* Comment = nullptr;
};
