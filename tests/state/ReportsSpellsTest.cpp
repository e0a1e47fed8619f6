#include "state/Reports.h"
#include "state/Spells.h"
#include "state/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

TEST(ReportTest, KindOfTarget)
{
    // (bot possible, name) -> kind
    struct TCase
    {
        bool Bot;
        const char* Name;
        int Kind;
    };
    const TCase Cases[] = {
        {false, "Anna", 0},
        {true, "Anna", 2},
        {true, "", -1},
        {false, nullptr, -1},
        {true, "abcdefghijklmnopqrstuvwxyzabcd", -1},
    };
    for (const TCase& Case : Cases)
    {
        TReportTarget Target(Case.Bot, Case.Name);
        EXPECT_EQ(Target.getReportKind(), Case.Kind) << (Case.Name ? Case.Name : "(none)");
        EXPECT_EQ(Target.NameMissing, Case.Name == nullptr || Case.Name[0] == 0);
        TReport* Report = Target.createReport();
        if (Case.Kind < 0)
            EXPECT_EQ(Report, nullptr);
        else
            EXPECT_EQ(Report->getKind(), Case.Kind);
    }

    TReportTarget Trimmed(false, "  Anna Bell  ");
    EXPECT_STREQ(Trimmed.Name, "Anna Bell");
}

TEST(ReportTest, StatementOfAConsoleLine)
{
    TTextLine Line(77, TALK_SAY, "buy cheap gold", "Seller", 12);
    TReportTarget Target(Line);
    EXPECT_EQ(Target.StatementID, 77);
    EXPECT_STREQ(Target.Name, "Seller");
    EXPECT_STREQ(Target.Statement, "buy cheap gold");
    EXPECT_FALSE(Target.BotReportPossible);
    EXPECT_EQ(Target.getReportKind(), 1);
    TReport* Report = Target.createReport();
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->getKind(), 1);
    EXPECT_STREQ(Report->getTargetName(), "Seller");

    // A statement beats a bot report.
    Target.BotReportPossible = true;
    EXPECT_EQ(Target.getReportKind(), 1);
    // Without an id it is a report of the name.
    Target.StatementID = 0;
    EXPECT_EQ(Target.getReportKind(), 2);

    std::string Long(400, 's');
    TTextLine LongLine(5, TALK_SAY, Long.c_str(), "Seller", 1);
    TReportTarget LongTarget(LongLine);
    EXPECT_EQ(strlen(LongTarget.Statement), 255u);
}

TEST(ReportTest, ReasonTables)
{
    TReportTarget Target(false, "Anna");
    TReport* Name = Target.createReport();
    EXPECT_EQ(Name->getNumberOfReasons(), 15);
    EXPECT_EQ(Name->TranslationSize, 300);
    ASSERT_NE(Name->Translation, nullptr);
    EXPECT_EQ(Name->Translation[300], 0);
    EXPECT_FALSE(Name->isReasonValid());
    EXPECT_FALSE(Name->hasComment());
    EXPECT_TRUE(Name->areDetailsValid());
    EXPECT_TRUE(Name->hasTargetName());
    EXPECT_EQ(GetSelectedReportReason(Name), nullptr);
    Name->ReasonIndex = 15;
    EXPECT_FALSE(Name->isReasonValid());
    EXPECT_EQ(GetSelectedReportReason(Name), nullptr);
    Name->ReasonIndex = 14;
    ASSERT_NE(GetSelectedReportReason(Name), nullptr);
    EXPECT_EQ(GetSelectedReportReason(Name)->Rule, 4);
    strcpy(Name->Comment, "x");
    EXPECT_TRUE(Name->hasComment());

    // Every name reason carries the two example lists.
    for (int i = 0; i < Name->getNumberOfReasons(); ++i)
    {
        std::string Description = Name->getReasons()[i].Description;
        EXPECT_NE(Description.find("\n\nExamples:\n\nIllegal - You can report names like:\n"),
                  std::string::npos);
        EXPECT_NE(
            Description.find("\n\nLegal - Names like the following are legal and must not be reported:\n"),
            std::string::npos);
    }

    TTextLine Line(1, TALK_SAY, "text", "Seller", 1);
    TReportTarget StatementTarget(Line);
    TReport* Statement = StatementTarget.createReport();
    EXPECT_EQ(Statement->getNumberOfReasons(), 28);
    // (row, rule, title)
    const std::tuple<int, int, const char*> Rows[] = {
        {0, 5, "insulting"},
        {6, 6, "excessively repeating identical or similar statements"},
        {13, 9, "violating language restriction"},
        {17, 13, "using unofficial software to play"},
        {27, 20, "violating a right of a third party"},
    };
    for (const auto& [Row, Rule, Title] : Rows)
    {
        EXPECT_EQ(Statement->getReasons()[Row].Rule, Rule);
        EXPECT_STREQ(Statement->getReasons()[Row].Title, Title);
    }
    EXPECT_STREQ(Statement->getReasons()[7].Description,
                 "Statements can be reported if they only consist of nonsensical letter combinations like "
                 "\"asdfsdfskhjkh\" or \"spamspamspam\".");
    EXPECT_STREQ(Statement->getReasons()[26].Description,
                 "Statements can be reported if they violate the Nemra Service Agreement\n or prove that the "
                 "Nemra Service Agreement has been be violated or is planned to be violated.");
    EXPECT_NE(std::string(Statement->getReasons()[0].Description).find("like \"noob\" might annoy"),
              std::string::npos);
    EXPECT_NE(std::string(Name->getReasons()[13].Description).find("Nemra's fantasy setting. \n\nExamples:"),
              std::string::npos);

    TReportTarget BotTarget(true, "Anna");
    TReport* Bot = BotTarget.createReport();
    EXPECT_EQ(Bot->getNumberOfReasons(), 1);
    EXPECT_EQ(Bot->getReasons()[0].Rule, 13);
    EXPECT_EQ(Bot->TranslationSize, 0);
    EXPECT_EQ(Bot->Translation, nullptr);
}

TEST(ReportTest, CurrentTargetOwnsItsReport)
{
    // Under AddressSanitizer a leak or double free of either shows here.
    auto* First = new TReportTarget(false, "Anna");
    First->createReport();
    SetReportTarget(First);
    EXPECT_EQ(CurrentReportTarget, First);
    auto* Second = new TReportTarget(true, "Bert");
    SetReportTarget(Second);
    EXPECT_EQ(CurrentReportTarget, Second);
    EXPECT_EQ(Second->createReport()->getKind(), 2);
    EXPECT_EQ(Second->createReport()->getKind(), 2);
    SetReportTarget(nullptr);
    EXPECT_EQ(CurrentReportTarget, nullptr);
}

TEST(SpellTest, Tables)
{
    EXPECT_EQ(GetSpellIcon(1), 336);
    EXPECT_EQ(GetSpellIcon(3), 331);
    EXPECT_EQ(GetSpellIcon(4), 0);
    EXPECT_EQ(GetSpellIcon(169), 391);
    EXPECT_EQ(GetSpellIcon(170), 0);
    EXPECT_EQ(GetSpellIcon(0), 0);
    EXPECT_EQ(GetSpellIcon(0xFFFFFFFFu), 0);
    EXPECT_STREQ(GetSpellName(34), "Unknown");
    EXPECT_STREQ(GetSpellName(169), "Apprentice's Strike");
    EXPECT_STREQ(GetSpellName(168), "Practise Magic Missle Rune");
    EXPECT_STREQ(GetSpellName(0), "Unknown");
    EXPECT_STREQ(GetSpellName(170), "Unknown");

    // 62 icons, skins 331..393 each once except 335; 136 names; every icon has a name.
    std::set<int> Skins;
    int Icons = 0;
    int Names = 0;
    for (uint32_t Spell = 0; Spell <= 200; ++Spell)
    {
        int Icon = GetSpellIcon(Spell);
        bool Named = strcmp(GetSpellName(Spell), "Unknown") != 0;
        Names += Named;
        if (Icon != 0)
        {
            ++Icons;
            Skins.insert(Icon);
            EXPECT_TRUE(Named) << Spell;
        }
    }
    EXPECT_EQ(Icons, 62);
    EXPECT_EQ(Names, 136);
    EXPECT_EQ(Skins.size(), 62u);
    EXPECT_EQ(*Skins.begin(), 331);
    EXPECT_EQ(*Skins.rbegin(), 393);
    EXPECT_EQ(Skins.count(335), 0u);
}
