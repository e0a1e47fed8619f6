#include "net/NetworkErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The short reason that a "Connection failed" text gives.
std::string ReasonOf(int Code)
{
    char Text[1024];
    GetNetworkErrorMessage(Text, Code, 2);
    const char* Start = std::strstr(Text, "Error: ");
    if (Start == nullptr)
        return "<no reason in: " + std::string(Text) + ">";
    Start += std::strlen("Error: ");
    const char* End = std::strchr(Start, '\n');
    return End == nullptr ? std::string(Start) : std::string(Start, End);
}

// The codes of the socket error table, in table order.
std::vector<int> TableCodes()
{
    std::vector<int> Codes = {6, 8, 87, 995, 996, 997, 10004, 10009, 10013, 10014, 10022, 10024};
    for (int Code = 10035; Code <= 10071; ++Code)
        Codes.push_back(Code);
    Codes.insert(Codes.end(), {10091, 10092, 10093});
    for (int Code = 10101; Code <= 10112; ++Code)
        Codes.push_back(Code);
    for (int Code = 11001; Code <= 11031; ++Code)
        Codes.push_back(Code);
    return Codes;
}
} // namespace

// Every code of the table has its own text; the few that the client words
// itself take its wording; every other code is a plain network error.
TEST(NetworkErrors, TheWholeTable)
{
    const std::vector<int> Codes = TableCodes();
    ASSERT_EQ(Codes.size(), 95u);
    const std::map<int, std::string> OwnWording = {
        {10022, "Invalid server address."},
        {10049, "Invalid server address."},
        {10040, "Connection error, message too long."},
        {10061, "Connection refused."},
        {10065, "Server is unreachable."},
        {11001, "Server name does not exist."},
        {11002, "Could not resolve server name, please try again later."},
        {11004, "Could not resolve server name."},
        {200002, "Disconnected from server."},
    };
    const std::map<int, std::string> TableTexts = {
        {10054, "Connection reset by peer."}, {10053, "Software caused connection abort."},
        {10060, "Connection timed out."},     {995, "Overlapped operation aborted."},
        {10102, "No more results."},          {10110, "No more results."},
    };
    const std::set<int> InTable(Codes.begin(), Codes.end());
    for (int Code = -2; Code <= 12000; ++Code)
    {
        if (Code == 200)
            Code = 990; // nothing between
        SCOPED_TRACE(Code);
        const std::string Reason = ReasonOf(Code);
        const std::string Number = " (" + std::to_string(Code) + ")";
        ASSERT_GT(Reason.size(), Number.size());
        ASSERT_EQ(Reason.substr(Reason.size() - Number.size()), Number);
        const std::string Text = Reason.substr(0, Reason.size() - Number.size());
        if (OwnWording.count(Code) != 0)
            EXPECT_EQ(Text, OwnWording.at(Code));
        else if (TableTexts.count(Code) != 0)
            EXPECT_EQ(Text, TableTexts.at(Code));
        else if (InTable.count(Code) != 0)
        {
            EXPECT_NE(Text, "Network Error.");
            EXPECT_LE(Text.size(), 63u);
            EXPECT_EQ(Text.back(), '.');
        }
        else
            EXPECT_EQ(Text, "Network Error.");
    }
    EXPECT_EQ(ReasonOf(200002), "Disconnected from server. (200002)");
}

// What the player can do is said where the client knows it: a login server
// that ended the connection before it answered may have had a network
// failure or a world key it cannot read, and both are named; a login server
// on this computer that refuses is not running, and the local world's box
// says how to start it. Every other failure keeps its network wording.
TEST(NetworkErrors, TheBoxSaysWhatThePlayerCanDo)
{
    struct TCase
    {
        const char* What;
        std::string Text;
        std::vector<const char*> Holds;
        std::vector<const char*> HoldsNot;
    };
    const auto Text = [](int Code, int Type)
    {
        char Message[1024];
        GetNetworkErrorMessage(Message, Code, Type);
        return std::string(Message);
    };
    const auto Local = [](int Code, bool LocalWorld)
    {
        char Message[1024];
        GetLocalLoginServerMessage(Message, Code, LocalWorld);
        return std::string(Message);
    };
    char Unanswered[1024];
    GetUnansweredLoginMessage(Unanswered);
    const TCase Cases[] = {
        {"login server closed before any answer", Unanswered,
         {"login server ended the connection during the login", "Disconnected from server. (200002)",
          "Either the connection to the internet failed", "key this client", "does not match its servers' key",
          "a world file with a wrong \"key\"", "check the world's key."},
         {}},
        {"login server closed after an answer", Text(ERROR_CLOSED_BY_SERVER, 1),
         {"login server", "Disconnected from server. (200002)", "check your connection to the internet"},
         {"key"}},
        {"game server closed", Text(ERROR_CLOSED_BY_SERVER, 2),
         {"game world", "Disconnected from server. (200002)"},
         {"key"}},
        {"login server refused", Text(10061, 1),
         {"Connection refused. (10061)", "check your connection to the internet"},
         {"key", "this computer"}},
        {"local world not running", Local(10061, true),
         {"Connection refused. (10061)", "The local world's server runs on this computer, and it is not running.",
          "\"nemra-localworld\"", "\"Play in a Local World\"", "starts the server and the client together",
          "\npython3 tools/testserver/testserver.py --serve-forever"},
         {"internet"}},
        {"other world on this computer", Local(10061, false),
         {"Connection refused. (10061)", "This world's login server runs on this computer, and it is not running.",
          "Please start it, then try again."},
         {"internet", "nemra-localworld"}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        for (const char* Part : Case.Holds)
            EXPECT_NE(Case.Text.find(Part), std::string::npos) << Part << " in:\n" << Case.Text;
        for (const char* Part : Case.HoldsNot)
            EXPECT_EQ(Case.Text.find(Part), std::string::npos) << Part << " in:\n" << Case.Text;
    }
}
