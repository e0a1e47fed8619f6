// The three steps of a rule-violation report: choose the violated rule, add a
// translation and a comment, verify and send. Every step works on the report
// of the current report target, so going back and forth keeps what was entered.
#pragma once

#include "gui/FocusGroup.h"
#include "gui/GUI.h"

#include <cstdint>

class CGUIEditArea;
class CGUIListbox;
class CGUITextRectangle;
class TReport;

enum : int
{
    REPORT_EVENT_CANCEL = 2,
    REPORT_EVENT_SELECT = 11,
    REPORT_EVENT_NEXT = 405,
    REPORT_EVENT_PREVIOUS = 804,
};

// Seconds a player waits after a report before the wizard opens again.
constexpr int64_t REPORT_WAIT_SECONDS = 600;

class CReportStep1Dialog : public CGUIComposite
{
public:
    explicit CReportStep1Dialog(TReport* _Report);

    void keyPress(int) override {}
    void handleEvent(int Event) override;
    void updateHint();

    CGUIListbox* getReasonList() const { return ReasonList; }
    CGUIEditArea* getDescription() const { return Description; }
    CGUITextRectangle* getHint() const { return Hint; }

private:
    TReport* Report;
    CGUIListbox* ReasonList = nullptr;
    CGUIEditArea* Description = nullptr;
    CGUITextRectangle* Hint = nullptr;
};

class CReportStep2Dialog : public CGUIComposite
{
public:
    explicit CReportStep2Dialog(TReport* _Report);
    ~CReportStep2Dialog() override;

    void keyPress(int Key) override;
    void handleEvent(int Event) override;
    void updateCounters();

    CGUIEditArea* getStatementArea() const { return StatementArea; }
    CGUIEditArea* getTranslationArea() const { return TranslationArea; }
    CGUIEditArea* getCommentArea() const { return CommentArea; }
    CGUITextRectangle* getTranslationCounter() const { return TranslationCounter; }
    CGUITextRectangle* getCommentCounter() const { return CommentCounter; }
    CGUIFocusGroup& getFocusGroup() { return FocusGroup; }
    // The common height of the areas.
    int getAreaHeight() const { return AreaHeight; }

private:
    TReport* Report;
    CGUIEditArea* StatementArea = nullptr;
    CGUIEditArea* TranslationArea = nullptr;
    CGUIEditArea* CommentArea = nullptr;
    CGUIFocusGroup FocusGroup;
    CGUITextRectangle* TranslationCounter = nullptr;
    int TranslationCounterY = 0;
    CGUITextRectangle* CommentCounter = nullptr;
    int CommentCounterY = 0;
    int AreaHeight = 0;
};

class CReportStep3Dialog : public CGUIComposite
{
public:
    explicit CReportStep3Dialog(TReport* _Report);

    void keyPress(int) override {}
    void handleEvent(int Event) override;

    int getAreaHeight() const { return AreaHeight; }

private:
    TReport* Report;
    int AreaHeight = 0;
};
