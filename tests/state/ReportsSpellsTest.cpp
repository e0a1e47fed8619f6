/*
 * Covers report targets and the reports they create, plus the spell icon and name lookups. A
 * target is built either from a name with a bot flag or from a console text line, and its kind
 * (name, statement, bot, or -1 when unusable) decides which reason table its report offers. Reason
 * and spell tables are transcribed in the anonymous namespace and compared entry by entry, and id
 * scans past the last entry check that gaps fall back to 0 or "Unknown". Some tests rely on
 * AddressSanitizer to catch leaks or double frees of targets and their reports.
 */
#include "state/Reports.h"
#include "state/Spells.h"
#include "state/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace
{
// The three reason tables, transcribed whole: title, rule and description; a
// name reason's description goes on with the example lists.
struct TReasonRow
{
    // Title and Description are compared with strcmp or string equality, so each must match the
    // report's text character for character.
    const char* Title;
    // Rule number reported for the reason: name reasons use 0 to 4, statement reasons 5 to 20, the
    // bot reason 13.
    int Rule;
    const char* Description;
};
// Fifteen name reasons; a report's description for each starts with this text and continues with
// the example lists, so ReasonTablesWhole checks only this prefix. Row 13 keeps its trailing
// space, which ReasonTables checks right before the examples.
const TReasonRow NAME_REASONS[] = {
    {"insulting", 0,
     "Names can be reported if they contain very rude and offensive vocabulary or have been created to insult other character names."},
    {"racist", 0,
     "Names can be reported if they reflect prejudice or hatred against people from other races or other countries."},
    {"sexually related", 0,
     "Names can be reported if they refer to sex, a sexual orientation or intimate body parts. Also names of well-known prostitutes or porn stars may be reported."},
    {"drug-related", 0,
     "Names can be reported if they explicitly relate to drugs and other illegal substances or to well-known drug dealers. The same is true for names that refer to alcoholism."},
    {"harassing", 0,
     "Names can be reported if they have been made to harass other players or to threaten other players in real life."},
    {"generally objectionable", 0,
     "Names can be reported if they are distasteful and likely to offend people, e.g. references to body fluids, excrements, serious diseases or organised crime, also names of contemporary persons known for serious crimes or inhuman actions."},
    {"parts of sentence", 1,
     "Names can be reported if they are sentences, recognisable parts of a sentence or if they contain exclamations or greetings."},
    {"badly formatted words", 1,
     "Names can be reported if they lack several spaces or have several weirdly placed spaces."},
    {"nonsensical combination of letters", 1,
     "Names can be reported if they contain more than 2 spelling mistakes, use the same string of letters more than twice in a row, or contain an unpronounceable string of letters."},
    {"advertising brand, product or service of a third party", 2,
     "Names can be reported if they contain advertising for worldwide known products, services or companies including titles of other online games."},
    {"advertising content which is not related to the game", 2,
     "Names can be reported if they contain advertising for content which is not related to the game."},
    {"advertising a trade for real money", 2,
     "Names can be reported if they contain advertising that imply the selling or buying of Nemra items for real life money."},
    {"religious or political view", 3,
     "Names can be reported if they refer to a specific religion or to a person or position that is connected to a certain religion. The same is true for names that express political views or refer to contemporary and well-known politicians."},
    {"not fitting Nemra's medieval fantasy setting", 3,
     "Names can be reported if they are completely out of place in Nemra's fantasy setting. "},
    {"supporting rule violation", 4,
     "Names can be reported if they support a rule break, encourage others to break a Nemra Rule or announce or imply a violation of the Nemra Rules. The same is true for names that have been created to fake an official position."},
};
// Twenty-eight statement reasons, compared whole, so the quoted words, the embedded newline of row
// 26 and the space after it must all match.
const TReasonRow STATEMENT_REASONS[] = {
    {"insulting", 5,
     "Statements can be reported if they are insulting or contain very offensive vocabulary. Keep in mind that harmless words like \"noob\" might annoy you, but are tolerated and should not be reported."},
    {"racist", 5,
     "Statements can be reported if they are made to insult a certain country or its inhabitants, a certain nation or an ethnic group."},
    {"sexually related", 5,
     "Statements can be reported if they contain references to sex, sexual related body parts or a sexual orientation."},
    {"drug-related", 5,
     "Statements can be reported if they refer to drugs in any way."},
    {"harassing", 5,
     "Statements can be reported if they are made to harass other players or to threaten other players in real life."},
    {"generally objectionable", 5,
     "Statements can be reported if they are grossly distasteful, e.g. cynical remarks about catastrophes."},
    {"excessively repeating identical or similar statements", 6,
     "Statements can be reported if they have been repeated excessively on the website or ingame."},
    {"using badly formatted or nonsensical text", 6,
     "Statements can be reported if they only consist of nonsensical letter combinations like \"asdfsdfskhjkh\" or \"spamspamspam\"."},
    {"advertising brand, product or service of a third party", 7,
     "Statements can be reported if they are made to advertise certain goods, services or brands of a third party."},
    {"advertising content which is not related to the game", 7,
     "Statements can be reported if they contain advertising for all kind of goods and services that are not related to Nemra, e.g. sell my car."},
    {"advertising a trade for real money", 7,
     "Statements can be reported if they advertise trades of real money for Nemra goods. This includes also offers to buy or sell premium time."},
    {"religious or political view", 8,
     "Statements can be reported if they deal with controversial topics like religion and politics."},
    {"off-topic public statements in a channel or board", 8,
     "Statements can be reported if they have been made in the wrong channel or on the wrong board, e.g. trade messages in the help channel."},
    {"violating language restriction", 9,
     "Statements can be reported if a player repeatedly uses another language than English in the English chat."},
    {"disclosing personal data of other people", 10,
     "Statements can be reported if they contain personal data of other people, e.g. email address or phone number."},
    {"supporting a rule violation", 11,
     "Statements can be reported if they support a rule break, encourage others to break a Nemra Rule or announce or imply a violation of the Nemra Rules by the posting player."},
    {"bug abuse", 12,
     "Statements can be reported if they prove that a player has abused an obvious game error or any other part of Vendrik's service."},
    {"using unofficial software to play", 13,
     "Statements can be reported if they prove that a player has manipulated the client program or has used unofficial software, e.g. a macro program or a so-called tasker or bot."},
    {"pretending to be Vendrik", 14,
     "Statements can be reported if they are made to make other players believe that a player is a Vendrik member or has their powers or legitimation."},
    {"publishing clearly wrong information about Vendrik", 15,
     "Statements can be reported if they are made to publish clearly wrong information about Vendrik or its services."},
    {"calling a boycott against Vendrik or its services", 15,
     "Statements can be reported if they are made to ask other players to boycott Vendrik or its services."},
    {"false information to Vendrik", 16,
     "Statements can be reported if they prove that a player has intentionally given wrong or misleading information concerning rule violation reports, complaints, bug reports or support requests to Vendrik."},
    {"account trading or sharing", 17,
     "Statements can be reported if they prove that a player has traded an account, more than one player uses the same account or account data is shared."},
    {"stealing other players' account or personal data", 18,
     "Statements can be reported if they prove that a player has tried to steal another player's account data or to hack an account or if they contain links to trick other players into downloading malicious software."},
    {"attacking a Vendrik service", 19,
     "Statement can be reported if they prove that a player has or wants to attack, disrupt or damage the operation of Vendrik servers, the game or any other part of Vendrik's service."},
    {"violating applicable law", 20,
     "Statements can be reported if they violate any applicable law or prove that an applicable law has been or or is planned to be violated."},
    {"violating the Nemra Service Agreement", 20,
     "Statements can be reported if they violate the Nemra Service Agreement\n or prove that the Nemra Service Agreement has been be violated or is planned to be violated."},
    {"violating a right of a third party", 20,
     "Statements can be reported if they violate the right of a third party or prove that the right of a third party has been violated or is planned to be violated."},
};
// The single bot reason shares its title and rule 13 with statement row 17 but has its own
// description.
const TReasonRow BOT_REASONS[] = {
    {"using unofficial software to play", 13,
     "The player has used unofficial software e.g. a macro program or a so-called tasker or bot, or manipulated the client program."},
};

// The two spell tables, transcribed whole: (spell, skin) and (spell, name).
const std::pair<uint32_t, int> SPELL_ICONS[] = {
    {1, 336}, {2, 337}, {3, 331}, {13, 373}, {19, 374}, {22, 371}, {23, 372}, {24, 379}, {29, 340}, {36, 390}, {43, 376}, {56, 378}, {57, 389}, {59, 350}, {61, 353}, {62, 354}, {80, 351}, {82, 339}, {84, 338}, {87, 368}, {88, 359}, {89, 356}, {105, 352}, {106, 355}, {107, 349}, {111, 348}, {112, 362}, {113, 365}, {118, 380}, {119, 382}, {120, 377}, {121, 375}, {122, 369}, {123, 333}, {124, 370}, {125, 332}, {138, 385}, {139, 384}, {140, 386}, {141, 387}, {142, 388}, {143, 383}, {144, 342}, {145, 343}, {146, 344}, {147, 341}, {148, 347}, {149, 381}, {150, 357}, {151, 360}, {152, 363}, {153, 366}, {154, 358}, {155, 361}, {156, 364}, {157, 367}, {158, 334}, {159, 345}, {160, 346}, {166, 393}, {167, 392}, {169, 391},
};
// 136 spell names by id; every id in SPELL_ICONS is present here, and an id missing from the list,
// such as 34, looks up as "Unknown".
const std::pair<uint32_t, const char*> SPELL_NAMES[] = {
    {1, "Light Healing"},
    {2, "Intense Healing"},
    {3, "Ultimate Healing"},
    {4, "Intense Healing Rune"},
    {5, "Ultimate Healing Rune"},
    {6, "Haste"},
    {7, "Light Magic Missile"},
    {8, "Heavy Magic Missile"},
    {9, "Summon Creature"},
    {10, "Light"},
    {11, "Great Light"},
    {12, "Convince Creature"},
    {13, "Energy Wave"},
    {14, "Chameleon"},
    {15, "Fireball"},
    {16, "Great Fireball"},
    {17, "Firebomb"},
    {18, "Explosion"},
    {19, "Fire Wave"},
    {20, "Find Person"},
    {21, "Sudden Death"},
    {22, "Energy Beam"},
    {23, "Great Energy Beam"},
    {24, "Hell's Core"},
    {25, "Fire Field"},
    {26, "Poison Field"},
    {27, "Energy Field"},
    {28, "Fire Wall"},
    {29, "Cure Poison"},
    {30, "Destroy Field"},
    {31, "Antidote Rune"},
    {32, "Poison Wall"},
    {33, "Energy Wall"},
    {36, "Salvation"},
    {37, "Move"},
    {38, "Creature Illusion"},
    {39, "Strong Haste"},
    {42, "Food"},
    {43, "Strong Ice Wave"},
    {44, "Magic Shield"},
    {45, "Invisible"},
    {48, "Poisoned Arrow"},
    {49, "Explosive Arrow"},
    {50, "Soulfire"},
    {51, "Conjure Arrow"},
    {52, "Retrieve Friend"},
    {54, "Paralyse"},
    {55, "Energybomb"},
    {56, "Wrath of Nature"},
    {57, "Strong Ethereal Spear"},
    {59, "Front Sweep"},
    {61, "Brutal Strike"},
    {62, "Annihilation"},
    {71, "Invite Guests"},
    {72, "Invite Subowners"},
    {73, "Kick Guest"},
    {74, "Edit Door"},
    {75, "Ultimate Light"},
    {76, "Magic Rope"},
    {77, "Stalagmite"},
    {78, "Disintegrate"},
    {79, "Conjure Bolt"},
    {80, "Berserk"},
    {81, "Levitate"},
    {82, "Mass Healing"},
    {83, "Animate Dead"},
    {84, "Heal Friend"},
    {85, "Undead Legion"},
    {86, "Magic Wall"},
    {87, "Death Strike"},
    {88, "Energy Strike"},
    {89, "Flame Strike"},
    {90, "Cancel Invisibility"},
    {91, "Poisonbomb"},
    {92, "Enchant Staff"},
    {93, "Challenge"},
    {94, "Wild Growth"},
    {95, "Power Bolt"},
    {105, "Fierce Berserk"},
    {106, "Groundshaker"},
    {107, "Whirlwind Throw"},
    {108, "Sniper Arrow"},
    {109, "Piercing Bolt"},
    {110, "Enchant Spear"},
    {111, "Ethereal Spear"},
    {112, "Ice Strike"},
    {113, "Terra Strike"},
    {114, "Icicle"},
    {115, "Avalanche"},
    {116, "Stone Shower"},
    {117, "Thunderstorm"},
    {118, "Eternal Winter"},
    {119, "Rage of the Skies"},
    {120, "Terra Wave"},
    {121, "Ice Wave"},
    {122, "Divine Missile"},
    {123, "Wound Cleansing"},
    {124, "Divine Caldera"},
    {125, "Divine Healing"},
    {126, "Train Party"},
    {127, "Protect Party"},
    {128, "Heal Party"},
    {129, "Enchant Party"},
    {130, "Holy Missile"},
    {131, "Charge"},
    {132, "Protector"},
    {133, "Blood Rage"},
    {134, "Swift Foot"},
    {135, "Sharpshooter"},
    {138, "Ignite"},
    {139, "Curse"},
    {140, "Electrify"},
    {141, "Inflict Wound"},
    {142, "Envenom"},
    {143, "Holy Flash"},
    {144, "Cure Bleeding"},
    {145, "Cure Burning"},
    {146, "Cure Electrification"},
    {147, "Cure Curse"},
    {148, "Physical Strike"},
    {149, "Lightning"},
    {150, "Strong Flame Strike"},
    {151, "Strong Energy Strike"},
    {152, "Strong Ice Strike"},
    {153, "Strong Terra Strike"},
    {154, "Ultimate Flame Strike"},
    {155, "Ultimate Energy Strike"},
    {156, "Ultimate Ice Strike"},
    {157, "Ultimate Terra Strike"},
    {158, "Intense Wound Cleansing"},
    {159, "Recovery"},
    {160, "Intense Recovery"},
    {166, "Practise Healing"},
    {167, "Practise Fire Wave"},
    {168, "Practise Magic Missle Rune"},
    {169, "Apprentice's Strike"},
};
} // namespace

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
    // Kind 0 is a name report, 2 a bot report when the flag allows it, and -1 when the name is
    // empty, null or too long. The 30-letter name is refused while NameMissing stays false, so
    // length is judged apart from presence; kind -1 yields no report.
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

    // Leading and trailing spaces are stripped; the inner space is kept.
    TReportTarget Trimmed(false, "  Anna Bell  ");
    EXPECT_STREQ(Trimmed.Name, "Anna Bell");
}

TEST(ReportTest, StatementOfAConsoleLine)
{
    TTextLine Line(77, TALK_SAY, "buy cheap gold", "Seller", 12);
    // A target built from a line takes the line's id as StatementID, its speaker as Name and its
    // text as Statement, with bot reports off, giving kind 1.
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
    // With StatementID 0 and BotReportPossible still true the kind becomes 2, the same value as
    // the bot case in KindOfTarget.
    EXPECT_EQ(Target.getReportKind(), 2);

    std::string Long(400, 's');
    TTextLine LongLine(5, TALK_SAY, Long.c_str(), "Seller", 1);
    TReportTarget LongTarget(LongLine);
    // A 400-character line is cut to a 255-character statement.
    EXPECT_EQ(strlen(LongTarget.Statement), 255u);
}

TEST(ReportTest, ReasonTables)
{
    TReportTarget Target(false, "Anna");
    TReport* Name = Target.createReport();
    // A name report offers 15 reasons and a 300-character translation buffer with a further slot
    // for the terminating zero at index 300.
    EXPECT_EQ(Name->getNumberOfReasons(), 15);
    EXPECT_EQ(Name->TranslationSize, 300);
    ASSERT_NE(Name->Translation, nullptr);
    EXPECT_EQ(Name->Translation[300], 0);
    // No reason is chosen at first, so the reason is invalid and the selected reason is nullptr,
    // while details and target name already count as valid.
    EXPECT_FALSE(Name->isReasonValid());
    EXPECT_FALSE(Name->hasComment());
    EXPECT_TRUE(Name->areDetailsValid());
    EXPECT_TRUE(Name->hasTargetName());
    EXPECT_EQ(GetSelectedReportReason(Name), nullptr);
    // 15 is one past the last reason; 14 is the last valid index, with rule 4.
    Name->ReasonIndex = 15;
    EXPECT_FALSE(Name->isReasonValid());
    EXPECT_EQ(GetSelectedReportReason(Name), nullptr);
    Name->ReasonIndex = 14;
    ASSERT_NE(GetSelectedReportReason(Name), nullptr);
    EXPECT_EQ(GetSelectedReportReason(Name)->Rule, 4);
    // hasComment turns true once Comment holds any text.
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
    // A statement report offers 28 reasons; the sampled rows pair table positions with their rules
    // and titles.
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
    // The bot report has one reason and no translation buffer at all: size 0 and nullptr.
    EXPECT_EQ(Bot->TranslationSize, 0);
    EXPECT_EQ(Bot->Translation, nullptr);
}

TEST(ReportTest, CurrentTargetOwnsItsReport)
{
    // Under AddressSanitizer a leak or double free of either shows here.
    auto* First = new TReportTarget(false, "Anna");
    // No delete appears in this test, so SetReportTarget must free a replaced target together with
    // its report, and passing nullptr releases the last one.
    First->createReport();
    SetReportTarget(First);
    EXPECT_EQ(CurrentReportTarget, First);
    auto* Second = new TReportTarget(true, "Bert");
    SetReportTarget(Second);
    EXPECT_EQ(CurrentReportTarget, Second);
    // createReport can be called again on a target that already has a report; both calls return a
    // bot report.
    EXPECT_EQ(Second->createReport()->getKind(), 2);
    EXPECT_EQ(Second->createReport()->getKind(), 2);
    SetReportTarget(nullptr);
    EXPECT_EQ(CurrentReportTarget, nullptr);
}

TEST(SpellTest, Tables)
{
    // Lookups match exact ids only: 4 has a name but no icon, and 0, 170 and the largest 32-bit id
    // all give 0.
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
    // Ids 0 to 200 cover every listed spell (the highest is 169); icons and names are counted,
    // each id with an icon must also have a name, and the skin set collects icons to test that
    // they are distinct.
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
    // 62 distinct skins for 62 icons means no skin is shared.
    EXPECT_EQ(Skins.size(), 62u);
    EXPECT_EQ(*Skins.begin(), 331);
    EXPECT_EQ(*Skins.rbegin(), 393);
    EXPECT_EQ(Skins.count(335), 0u);
}

TEST(ReportTest, ReasonTablesWhole)
{
    // The three targets live for the whole test, so the reports they create and hand to Kinds stay
    // valid while being compared.
    TReportTarget NameTarget(false, "Anna");
    TTextLine Line(1, TALK_SAY, "text", "Seller", 1);
    TReportTarget StatementTarget(Line);
    TReportTarget BotTarget(true, "Anna");
    struct TKind
    {
        TReport* Report;
        const TReasonRow* Rows;
        int Count;
        // Marks the name table, whose descriptions are followed by example lists and so are
        // compared as a prefix.
        bool WithExamples;
    };
    const TKind Kinds[] = {
        {NameTarget.createReport(), NAME_REASONS, static_cast<int>(std::size(NAME_REASONS)), true},
        {StatementTarget.createReport(), STATEMENT_REASONS, static_cast<int>(std::size(STATEMENT_REASONS)), false},
        {BotTarget.createReport(), BOT_REASONS, static_cast<int>(std::size(BOT_REASONS)), false},
    };
    for (const TKind& Kind : Kinds)
    {
        ASSERT_NE(Kind.Report, nullptr);
        ASSERT_EQ(Kind.Report->getNumberOfReasons(), Kind.Count);
        for (int i = 0; i < Kind.Count; ++i)
        {
            // Adds the row title to any failure reported in this iteration.
            SCOPED_TRACE(Kind.Rows[i].Title);
            const TReportReason& Reason = Kind.Report->getReasons()[i];
            EXPECT_STREQ(Reason.Title, Kind.Rows[i].Title);
            EXPECT_EQ(Reason.Rule, Kind.Rows[i].Rule);
            const std::string Description = Reason.Description;
            if (!Kind.WithExamples)
            {
                EXPECT_EQ(Description, Kind.Rows[i].Description);
                continue;
            }
            // The prefix is the transcribed description followed directly by the opening of the
            // illegal examples list.
            const std::string Opening = std::string(Kind.Rows[i].Description) +
                                        "\n\nExamples:\n\nIllegal - You can report names like:\n";
            EXPECT_EQ(Description.substr(0, Opening.size()), Opening);
        }
    }
}

TEST(SpellTest, TablesWhole)
{
    // Maps collapse repeated ids, so the size checks below also prove each id is listed once in
    // the arrays.
    std::map<uint32_t, int> Icons(std::begin(SPELL_ICONS), std::end(SPELL_ICONS));
    std::map<uint32_t, std::string> Names(std::begin(SPELL_NAMES), std::end(SPELL_NAMES));
    ASSERT_EQ(Icons.size(), 62u);
    ASSERT_EQ(Names.size(), 136u);
    // Scanning to 300, well past the highest id 169, checks that every id outside the tables falls
    // back to 0 and "Unknown".
    for (uint32_t Spell = 0; Spell <= 300; ++Spell)
    {
        SCOPED_TRACE(Spell);
        EXPECT_EQ(GetSpellIcon(Spell), Icons.count(Spell) != 0 ? Icons[Spell] : 0);
        EXPECT_EQ(std::string(GetSpellName(Spell)), Names.count(Spell) != 0 ? Names[Spell] : "Unknown");
    }
}
