/*
 * Holds the reason tables of the three report kinds and the objects the report wizard works on. A
 * TReportTarget records a name or a console statement, getReportKind picks the kind it allows, and
 * createReport builds the matching TReport subclass, which the target owns and which points back
 * at it. The subclasses differ only in kind, reason table and translation size; the shared checks
 * read ReasonIndex, Comment and the target's name. CurrentReportTarget holds the one target in
 * use, and SetReportTarget deletes the old target together with its report.
 */
#include "state/Reports.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "state/TextBuffer.h"

#include <cstring>
#include <iterator>

// Adjacent string literals join, so each name description with its examples stays one literal. The
// first argument lists illegal names, the second legal ones.
#define NAME_EXAMPLES(Illegal, Legal)                                                                        \
    "\n\nExamples:\n\nIllegal - You can report names like:\n" Illegal                                        \
    "\n\nLegal - Names like the following are legal and must not be reported:\n" Legal

namespace
{
// These are the rows of the name report, and the ReasonIndex of a TNameReport selects one of these
// 15 rows. Several rows share a Rule value, so Rule does not identify a row.
const TReportReason NameReasons[] = {
    {"insulting",
     "Names can be reported if they contain very rude and offensive vocabulary or have been created "
     "to insult other character names." NAME_EXAMPLES("Total Loser Troll, Your Mother Smells",
                                                      "Grumpy Dwarf, Angry Orc"),
     0},
    {"racist",
     "Names can be reported if they reflect prejudice or hatred against people from other races or other "
     "countries." NAME_EXAMPLES("Hate All Foreigners, Go Home Strangers", "Northern Ranger, Desert Nomad"),
     0},
    {"sexually related",
     "Names can be reported if they refer to sex, a sexual orientation or intimate body parts. Also names of "
     "well-known prostitutes or porn stars may be reported." NAME_EXAMPLES(
         "Naughty Bedroom Tricks, Hot Kiss Lover", "Lady Rose, Sir Charming"),
     0},
    {"drug-related",
     "Names can be reported if they explicitly relate to drugs and other illegal substances or to well-known "
     "drug "
     "dealers. The same is true for names that refer to alcoholism." NAME_EXAMPLES(
         "Weed Smoker, Drunk All Day", "Herbalist Mira, Old Brewmaster"),
     0},
    {"harassing",
     "Names can be reported if they have been made to harass other players or to threaten other "
     "players in real life." NAME_EXAMPLES("I Will Find You, Stalker Of Elana",
                                           "Silent Hunter, Shadow Watcher"),
     0},
    {"generally objectionable",
     "Names can be reported if they are distasteful and likely to offend people, e.g. references to body "
     "fluids, "
     "excrements, serious diseases or organised crime, also names of contemporary persons known for serious "
     "crimes "
     "or inhuman actions." NAME_EXAMPLES("Bloody Vomit, Plague Spreader Inc", "Plaguebearer, Bloodfang"),
     0},
    {"parts of sentence",
     "Names can be reported if they are sentences, recognisable parts of a sentence or if they "
     "contain exclamations or greetings." NAME_EXAMPLES("Hello How Are You, I Like Cookies",
                                                        "Hopeful Wanderer, Lord Of Light"),
     1},
    {"badly formatted words",
     "Names can be reported if they lack several spaces or have several weirdly placed spaces." NAME_EXAMPLES(
         "Dark knightofthenorth, Si r Gal ad", "Dark Knight Of North, Sir Galad"),
     1},
    {"nonsensical combination of letters",
     "Names can be reported if they contain more than 2 spelling mistakes, use the same string of letters "
     "more than "
     "twice in a row, or contain an unpronounceable string of letters." NAME_EXAMPLES("Xqzwrtp, Lalalala Ala",
                                                                                      "Xarath, Laliana"),
     1},
    {"advertising brand, product or service of a third party",
     "Names can be reported if they contain advertising for worldwide known products, services or companies "
     "including titles of other online games." NAME_EXAMPLES("Cola Fan Club, Play Other Game Now",
                                                             "Merchant Vela, Trader Jon"),
     2},
    {"advertising content which is not related to the game",
     "Names can be reported if they contain advertising for content which is not related to the "
     "game." NAME_EXAMPLES("Visit My Website, Buy Cheap Shoes", "Shoemaker Tom, Tailor Ana"),
     2},
    {"advertising a trade for real money",
     "Names can be reported if they contain advertising that imply the selling or buying of Nemra items for "
     "real "
     "life money." NAME_EXAMPLES("Sell Gold Cheap, Buy Items For Cash", "Gold Digger, Goldhand"),
     2},
    {"religious or political view",
     "Names can be reported if they refer to a specific religion or to a person or position that is "
     "connected to a "
     "certain religion. The same is true for names that express political views or refer to contemporary and "
     "well-known politicians." NAME_EXAMPLES("Pope Of Rome, Vote For Party X",
                                             "High Priestess Selin, Temple Guard"),
     3},
    {"not fitting Nemra's medieval fantasy setting",
     "Names can be reported if they are completely out of place in Nemra's fantasy setting. " NAME_EXAMPLES(
         "Laser Gun Marine, Space Shuttle Pilot", "Iron Sentinel, Star Gazer"),
     3},
    {"supporting rule violation",
     "Names can be reported if they support a rule break, encourage others to break a Nemra Rule or announce "
     "or "
     "imply a violation of the Nemra Rules. The same is true for names that have been created to fake an "
     "official "
     "position." NAME_EXAMPLES("Bot Maker, Official Gamemaster", "Master Crafter, Game Keeper"),
     4},
};

// These are the 28 rows of the statement report. The first six titles match the first six name
// rows but carry other Rule values, and later shared titles sit at other indices, so the two
// tables share neither indices nor rules.
const TReportReason StatementReasons[] = {
    {"insulting",
     "Statements can be reported if they are insulting or contain very offensive vocabulary. Keep in mind "
     "that "
     "harmless words like \"noob\" might annoy you, but are tolerated and should not be reported.",
     5},
    {"racist",
     "Statements can be reported if they are made to insult a certain country or its inhabitants, a certain "
     "nation "
     "or an ethnic group.",
     5},
    {"sexually related",
     "Statements can be reported if they contain references to sex, sexual related body parts or a sexual "
     "orientation.",
     5},
    {"drug-related", "Statements can be reported if they refer to drugs in any way.", 5},
    {"harassing",
     "Statements can be reported if they are made to harass other players or to threaten other players in "
     "real "
     "life.",
     5},
    {"generally objectionable",
     "Statements can be reported if they are grossly distasteful, e.g. cynical remarks about catastrophes.",
     5},
    {"excessively repeating identical or similar statements",
     "Statements can be reported if they have been repeated excessively on the website or ingame.", 6},
    {"using badly formatted or nonsensical text",
     "Statements can be reported if they only consist of nonsensical letter combinations like "
     "\"asdfsdfskhjkh\" or "
     "\"spamspamspam\".",
     6},
    {"advertising brand, product or service of a third party",
     "Statements can be reported if they are made to advertise certain goods, services or brands of a third "
     "party.",
     7},
    {"advertising content which is not related to the game",
     "Statements can be reported if they contain advertising for all kind of goods and services that are not "
     "related to Nemra, e.g. sell my car.",
     7},
    {"advertising a trade for real money",
     "Statements can be reported if they advertise trades of real money for Nemra goods. This includes also "
     "offers "
     "to buy or sell premium time.",
     7},
    {"religious or political view",
     "Statements can be reported if they deal with controversial topics like religion and politics.", 8},
    {"off-topic public statements in a channel or board",
     "Statements can be reported if they have been made in the wrong channel or on the wrong board, e.g. "
     "trade "
     "messages in the help channel.",
     8},
    {"violating language restriction",
     "Statements can be reported if a player repeatedly uses another language than English in the English "
     "chat.",
     9},
    {"disclosing personal data of other people",
     "Statements can be reported if they contain personal data of other people, e.g. email address or phone "
     "number.",
     10},
    {"supporting a rule violation",
     "Statements can be reported if they support a rule break, encourage others to break a Nemra Rule or "
     "announce "
     "or imply a violation of the Nemra Rules by the posting player.",
     11},
    {"bug abuse",
     "Statements can be reported if they prove that a player has abused an obvious game error or any other "
     "part of "
     "Vendrik's service.",
     12},
    {"using unofficial software to play",
     "Statements can be reported if they prove that a player has manipulated the client program or has used "
     "unofficial software, e.g. a macro program or a so-called tasker or bot.",
     13},
    {"pretending to be Vendrik",
     "Statements can be reported if they are made to make other players believe that a player is a Vendrik "
     "member "
     "or has their powers or legitimation.",
     14},
    {"publishing clearly wrong information about Vendrik",
     "Statements can be reported if they are made to publish clearly wrong information about Vendrik or its "
     "services.",
     15},
    {"calling a boycott against Vendrik or its services",
     "Statements can be reported if they are made to ask other players to boycott Vendrik or its services.",
     15},
    {"false information to Vendrik",
     "Statements can be reported if they prove that a player has intentionally given wrong or misleading "
     "information concerning rule violation reports, complaints, bug reports or support requests to Vendrik.",
     16},
    {"account trading or sharing",
     "Statements can be reported if they prove that a player has traded an account, more than one player "
     "uses the "
     "same account or account data is shared.",
     17},
    {"stealing other players' account or personal data",
     "Statements can be reported if they prove that a player has tried to steal another player's account "
     "data or to "
     "hack an account or if they contain links to trick other players into downloading malicious software.",
     18},
    {"attacking a Vendrik service",
     "Statement can be reported if they prove that a player has or wants to attack, disrupt or damage the "
     "operation "
     "of Vendrik servers, the game or any other part of Vendrik's service.",
     19},
    {"violating applicable law",
     "Statements can be reported if they violate any applicable law or prove that an applicable law has been "
     "or or "
     "is planned to be violated.",
     20},
    {"violating the Nemra Service Agreement",
     "Statements can be reported if they violate the Nemra Service Agreement\n or prove that the Nemra "
     "Service "
     "Agreement has been be violated or is planned to be violated.",
     20},
    {"violating a right of a third party",
     "Statements can be reported if they violate the right of a third party or prove that the right of a "
     "third "
     "party has been violated or is planned to be violated.",
     20},
};

// The bot report offers a single row, so its only valid ReasonIndex is 0.
const TReportReason BotReasons[] = {
    {"using unofficial software to play",
     "The player has used unofficial software e.g. a macro program or a so-called tasker or bot, or "
     "manipulated the "
     "client program.",
     13},
};

} // namespace

// It starts as none; SetReportTarget replaces it and deletes the previous target.
TReportTarget* CurrentReportTarget = nullptr;

TReport::TReport(TReportTarget* Target, int TranslationSize)
    : Target(Target), TranslationSize(TranslationSize)
{
    // A size of 0, as for TBotReport, leaves Translation empty. Otherwise make_unique
    // value-initialises TranslationSize + 1 chars, so a text of TranslationSize characters still
    // has room for its terminator.
    if (TranslationSize > 0)
        Translation = std::make_unique<char[]>(static_cast<size_t>(TranslationSize) + 1);
}

TReport::~TReport() = default;

const char* TReport::getTargetName() const
{
    // It returns an empty string instead of null, so callers can index the result without a check.
    return Target != nullptr ? Target->Name : "";
}

bool TReport::hasTargetName() const
{
    // This is true only when the first character is set, so a target whose name was not kept
    // counts as nameless.
    return getTargetName()[0] != 0;
}

bool TReport::isReasonValid() const
{
    // ReasonIndex starts at -1, so this fails until a row is picked. The upper bound comes from
    // the subclass, for example 0 to 14 for a name report.
    return ReasonIndex >= 0 && ReasonIndex < getNumberOfReasons();
}

bool TReport::areDetailsValid() const
{
    // No details are checked here, and none of the three kinds replaces this method, so it passes
    // for all of them.
    return true;
}

bool TReport::hasComment() const
{
    // Comment is zero-filled at construction, so a report starts without a comment.
    return Comment[0] != 0;
}

// This returns the start of a static table that lasts for the whole program; its length comes from
// getNumberOfReasons.
const TReportReason* TNameReport::getReasons() const
{
    return NameReasons;
}

int TNameReport::getNumberOfReasons() const
{
    // The count comes from the table itself, so adding a row needs no other change here.
    return static_cast<int>(std::size(NameReasons));
}

const TReportReason* TStatementReport::getReasons() const
{
    return StatementReasons;
}

int TStatementReport::getNumberOfReasons() const
{
    return static_cast<int>(std::size(StatementReasons));
}

const TReportReason* TBotReport::getReasons() const
{
    return BotReasons;
}

int TBotReport::getNumberOfReasons() const
{
    return static_cast<int>(std::size(BotReasons));
}

TReportTarget::TReportTarget(bool BotReportPossible, const char* Name) : BotReportPossible(BotReportPossible)
{
    // NameMissing is set only for a null or empty name. A name that is too long is also not kept,
    // but it leaves NameMissing false.
    if (Name == nullptr || Name[0] == 0)
    {
        NameMissing = true;
        return;
    }
    // Example: a 30-character name fails the check against NAME_LENGTH, so Name stays empty and,
    // without a statement, getReportKind gives -1.
    if (strlen(Name) < NAME_LENGTH)
        CopyTrimmedText(this->Name, Name, sizeof(this->Name));
}

// Line targets keep BotReportPossible false, so they yield a statement report or a name report,
// never a bot report.
TReportTarget::TReportTarget(const TTextLine& Line) : StatementID(static_cast<int32_t>(Line.StatementID))
{
    CopyText(Name, Line.Speaker, sizeof(Name));
    // A line without text gets an empty statement, which makes getReportKind fall back to the
    // speaker's name.
    CopyText(Statement, Line.Text != nullptr ? Line.Text : "", sizeof(Statement));
}

TReportTarget::~TReportTarget() = default;

int TReportTarget::getReportKind() const
{
    // The statement is tested first, and it needs both a non-zero id and text, so a line with an
    // id of 0 is judged by its name.
    if (StatementID != 0 && Statement[0] != 0)
        return 1;
    // For a named target, BotReportPossible turns a name report into a bot report; the target
    // never offers both.
    if (Name[0] != 0 && BotReportPossible)
        return 2;
    if (Name[0] != 0)
        return 0;
    // Neither a statement nor a kept name is present, so nothing can be reported.
    return -1;
}

TReport* TReportTarget::createReport()
{
    // The report is reset first, so the old report is destroyed even when the new kind is -1 and
    // no report is built.
    Report.reset();
    switch (getReportKind())
    {
    case 0:
        // The report points back at this target, which owns it through Report, so both go away
        // together.
        Report = std::make_unique<TNameReport>(this);
        break;
    case 1:
        Report = std::make_unique<TStatementReport>(this);
        break;
    case 2:
        Report = std::make_unique<TBotReport>(this);
        break;
    default:
        break;
    }
    // This is null for kind -1; otherwise it is the report still owned by Report.
    return Report.get();
}

void SetReportTarget(TReportTarget* Target)
{
    // Passing the current target again must not delete it, so the same pointer leaves everything
    // unchanged.
    if (Target == CurrentReportTarget)
        return;
    // Deleting the target also destroys its report through the unique_ptr member, and a null
    // target deletes nothing.
    delete CurrentReportTarget;
    CurrentReportTarget = Target;
}

const TReportReason* GetSelectedReportReason(const TReport* Report)
{
    // The index is checked against the report's own table before use, so a null report, no choice
    // or an index out of range gives null.
    if (Report == nullptr || !Report->isReasonValid())
        return nullptr;
    // Example: a statement report with ReasonIndex 13 yields the language restriction row.
    return &Report->getReasons()[Report->ReasonIndex];
}
