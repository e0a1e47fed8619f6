// Rule-violation reports: what is reported (a name, a statement or the use of
// unofficial software), the report the wizard fills in, and the reason tables.
#pragma once

#include <cstdint>
#include <memory>

struct TTextLine;
class TReportTarget;

// One row of a kind's reason table; Rule is the number sent with the report.
struct TReportReason
{
    const char* Title;
    const char* Description;
    int32_t Rule;
};

class TReport
{
public:
    static constexpr int COMMENT_LENGTH = 300;
    static constexpr int TRANSLATION_LENGTH = 300;

    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;
    virtual ~TReport();

    // 0 name report, 1 statement report, 2 bot report.
    virtual int getKind() const = 0;
    virtual const TReportReason* getReasons() const = 0;
    virtual int getNumberOfReasons() const = 0;
    virtual bool hasTargetName() const;
    virtual bool isReasonValid() const;
    virtual bool areDetailsValid() const;
    virtual bool hasComment() const;

    // The reported character's name, kept by the target.
    const char* getTargetName() const;

    TReportTarget* Target;
    char Comment[COMMENT_LENGTH + 1] = {};
    int32_t TranslationSize;
    // TranslationSize + 1 zeroed bytes; none when TranslationSize is 0.
    std::unique_ptr<char[]> Translation;
    int32_t ReasonIndex = -1;

protected:
    TReport(TReportTarget* Target, int TranslationSize);
};

class TNameReport : public TReport
{
public:
    explicit TNameReport(TReportTarget* Target) : TReport(Target, TRANSLATION_LENGTH) {}
    int getKind() const override { return 0; }
    const TReportReason* getReasons() const override;
    int getNumberOfReasons() const override;
};

class TStatementReport : public TReport
{
public:
    explicit TStatementReport(TReportTarget* Target) : TReport(Target, TRANSLATION_LENGTH) {}
    int getKind() const override { return 1; }
    const TReportReason* getReasons() const override;
    int getNumberOfReasons() const override;
};

class TBotReport : public TReport
{
public:
    explicit TBotReport(TReportTarget* Target) : TReport(Target, 0) {}
    int getKind() const override { return 2; }
    const TReportReason* getReasons() const override;
    int getNumberOfReasons() const override;
};

class TReportTarget
{
public:
    static constexpr int NAME_LENGTH = 30;
    static constexpr int STATEMENT_LENGTH = 256;

    // A character by name; a name of 30 or more characters is not kept.
    TReportTarget(bool BotReportPossible, const char* Name);
    // A console line: its speaker and its statement.
    explicit TReportTarget(const TTextLine& Line);
    TReportTarget(const TReportTarget&) = delete;
    TReportTarget& operator=(const TReportTarget&) = delete;
    ~TReportTarget();

    // 1 statement, 2 bot, 0 name, -1 nothing that can be reported.
    int getReportKind() const;
    // Replaces the report with a new one of the kind the target allows; none for -1.
    TReport* createReport();

    char Name[NAME_LENGTH] = {};
    bool NameMissing = false;
    char Statement[STATEMENT_LENGTH] = {};
    int32_t StatementID = 0;
    bool BotReportPossible = false;
    std::unique_ptr<TReport> Report;
};

// The target the report wizard works on; owned here.
extern TReportTarget* CurrentReportTarget;

// Deletes the current target with its report and keeps Target (which may be none).
void SetReportTarget(TReportTarget* Target);

// The chosen row of the report's reason table, or none while no valid row is chosen.
const TReportReason* GetSelectedReportReason(const TReport* Report);
