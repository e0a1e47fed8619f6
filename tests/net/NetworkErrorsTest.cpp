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
