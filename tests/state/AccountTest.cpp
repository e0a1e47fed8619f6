/*
 * Checks the shared account manager: the length limits on login, password, character and world
 * names, and how addCharacter appends a new name or updates an entry by exact name. It also covers
 * the active character index, the preselected name that is used once, and CanConnectToWorld and
 * THostData with their address and failure state. Because the account lives for the whole run, the
 * fixture empties the characters, the active index, the premium days and the preselection before
 * each test. Refusals are recognized by the text of the failed condition.
 */
#include "state/Account.h"
#include "foundation/Exception.h"
#include "state/HostData.h"
#include "tests/state/StateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The account is one object for the whole run; every test starts from an empty list.
class AccountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        Account.PremiumDays = 0;
        Account.setPreselectedCharacter("");
    }

    // Host data for address 10.0.0.Last on the given port.
    THostData Host(uint8_t Last, uint16_t Port)
    {
        THostData Data;
        Data.setHost("game.example");
        Data.setAddress(10, 0, 0, Last);
        Data.setPort(Port);
        return Data;
    }

    // The login server's character list, applied the way its handler does.
    void ApplyCharacterList(const std::vector<std::string>& Names)
    {
        Account.Characters.clear();
        Account.ActiveCharacter = -1;
        for (const std::string& Name : Names)
            Account.addCharacter(Name, "Zelmor", 0, Host(1, 7172));
        // A preselected name is applied once and then cleared, whether or not it matched.
        if (!Account.getPreselectedCharacter().empty())
        {
            Account.setActiveCharacterByName(Account.getPreselectedCharacter());
            Account.setPreselectedCharacter("");
        }
    }

    TAccountManager& Account = TAccountManager::getInstance();
};

std::string Repeat(size_t n)
{
    return std::string(n, 'a');
}

// Runs the action and expects its failure text to name the broken check.
void ExpectRefused(const std::function<void()>& Action, const char* Reason)
{
    std::string Text = FailureText(Action);
    EXPECT_TRUE(Mentions(Text, Reason)) << Reason << ": " << Text;
}
} // namespace

TEST_F(AccountTest, LengthLimitsDifferForLoginAndPassword)
{
    // 30 characters is the longest accepted login. 31 is refused, and the old login stays.
    Account.setLogin(Repeat(30));
    EXPECT_EQ(Account.getLogin(), Repeat(30));
    ExpectRefused([&] { Account.setLogin(Repeat(31)); },
                  "Login.length()<TAccountManager::ACCOUNT_NAME_LENGTH");
    EXPECT_EQ(Account.getLogin(), Repeat(30));

    // The password limit is one lower: 29 passes and 30 is refused, keeping "secret".
    Account.setPassword("secret");
    ExpectRefused([&] { Account.setPassword(Repeat(30)); },
                  "Password.length()<TAccountManager::ACCOUNT_PASSWORD_LENGTH");
    EXPECT_EQ(Account.getPassword(), "secret");
    Account.setPassword(Repeat(29));
    EXPECT_EQ(Account.getPassword(), Repeat(29));
    // Cleared because SetUp does not reset login or password on the shared object.
    Account.setPassword("");
}

TEST_F(AccountTest, RefusedCharacterLeavesTheListUnchanged)
{
    Account.addCharacter("Hero", "Zelmor", 0, Host(1, 7172));
    ExpectRefused([&] { Account.addCharacter(Repeat(30), "Zelmor", 0, Host(2, 7172)); },
                  "Name.length()<CHARACTER_NAME_LENGTH");
    // A known name with a world name that is too long must not be half updated.
    ExpectRefused([&] { Account.addCharacter("Hero", Repeat(30), 2, Host(3, 7173)); },
                  "WorldName.length()<WORLD_NAME_LENGTH");
    // Nor may a new name be appended without its world.
    ExpectRefused([&] { Account.addCharacter("Other", Repeat(30), 0, Host(3, 7173)); },
                  "WorldName.length()<WORLD_NAME_LENGTH");
    // After all three refusals, the list still holds only the first entry, with its original
    // world, preview state and address.
    ASSERT_EQ(Account.Characters.size(), 1u);
    EXPECT_EQ(Account.Characters[0].WorldName, "Zelmor");
    EXPECT_EQ(Account.Characters[0].PreviewState, 0);
    EXPECT_EQ(Account.Characters[0].HostData.getIPAddress(), "10.0.0.1");

    // A 29-character name with a 29-character world is accepted and appended.
    Account.addCharacter(Repeat(29), Repeat(29), 1, Host(4, 7174));
    EXPECT_EQ(Account.Characters.size(), 2u);
}

TEST_F(AccountTest, RepeatedNameUpdatesItsEntryInPlace)
{
    Account.addCharacter("Anna", "Zelmor", 0, Host(1, 7172));
    Account.addCharacter("Bert", "Zelmor", 0, Host(2, 7172));
    // The same exact name replaces the world, the preview state and the host. The lowercase "anna"
    // is a different name and is appended as the third entry.
    Account.addCharacter("Anna", "Vardan", 2, Host(9, 7180));
    Account.addCharacter("anna", "Zelmor", 0, Host(3, 7172));
    ASSERT_EQ(Account.Characters.size(), 3u);
    const TAccountCharacterData& Anna = Account.Characters[0];
    EXPECT_EQ(Anna.getName(), "Anna");
    EXPECT_EQ(Anna.getWorldName(), "Vardan");
    EXPECT_EQ(Anna.PreviewState, 2);
    EXPECT_EQ(Anna.HostData.getIPAddress(), "10.0.0.9");
    EXPECT_EQ(Anna.HostData.Port, 7180);
    EXPECT_EQ(Account.Characters[2].getName(), "anna");
}

TEST_F(AccountTest, ActiveCharacter)
{
    EXPECT_TRUE(Account.getActiveCharacter() == Account.charactersEnd());
    ApplyCharacterList({"Anna", "Bert"});
    EXPECT_TRUE(Account.getActiveCharacter() == Account.charactersEnd());

    Account.setActiveCharacter(1);
    EXPECT_EQ(Account.getActiveCharacter()->getName(), "Bert");
    // An index past the end resets the active character to -1 instead of keeping 1.
    Account.setActiveCharacter(2);
    EXPECT_EQ(Account.ActiveCharacter, -1);
    EXPECT_TRUE(Account.getActiveCharacter() == Account.charactersEnd());

    Account.setActiveCharacterByName("Anna");
    EXPECT_EQ(Account.ActiveCharacter, 0);
    // An unknown name keeps the current active character.
    Account.setActiveCharacterByName("Nobody");
    EXPECT_EQ(Account.ActiveCharacter, 0);
}

TEST_F(AccountTest, PreselectedNameServesOneList)
{
    Account.setPreselectedCharacter("Bert");
    ApplyCharacterList({"Anna", "Bert"});
    EXPECT_EQ(Account.getActiveCharacter()->getName(), "Bert");
    EXPECT_EQ(Account.getPreselectedCharacter(), "");

    Account.setPreselectedCharacter("Carl");
    ApplyCharacterList({"Anna", "Bert"});
    EXPECT_EQ(Account.ActiveCharacter, -1);
    EXPECT_EQ(Account.getPreselectedCharacter(), "");
}

TEST(CanConnectToWorldTest, OnlyOutsideAnActivePreview)
{
    // Only 0 and 1 allow a connection. 2, -1 and 3 do not.
    EXPECT_TRUE(CanConnectToWorld(0));
    EXPECT_TRUE(CanConnectToWorld(1));
    EXPECT_FALSE(CanConnectToWorld(2));
    EXPECT_FALSE(CanConnectToWorld(-1));
    EXPECT_FALSE(CanConnectToWorld(3));
}

TEST(HostDataTest, AddressAndFailure)
{
    THostData Data;
    EXPECT_FALSE(Data.hasAddress());
    EXPECT_EQ(Data.getIPAddress(), "0.0.0.0");
    EXPECT_EQ(Data.Valid, 1);
    EXPECT_EQ(Data.ErrorCode, 0);

    Data.setAddress(10, 0, 0, 255);
    EXPECT_TRUE(Data.hasAddress());
    EXPECT_EQ(Data.getIPAddress(), "10.0.0.255");
    Data.setAddress(0, 0, 0, 1);
    EXPECT_TRUE(Data.hasAddress());

    Data.setHost("login.example");
    Data.setPort(7171);
    // setFailed clears Valid and stores the code. The copy keeps the host, port, failure and
    // address, and setUsable restores Valid 1 with code 0.
    Data.setFailed(111);
    THostData Copy(Data);
    EXPECT_EQ(Copy.getHost(), "login.example");
    EXPECT_EQ(Copy.Port, 7171);
    EXPECT_EQ(Copy.Valid, 0);
    EXPECT_EQ(Copy.ErrorCode, 111);
    EXPECT_EQ(Copy.getIPAddress(), "0.0.0.1");
    Copy.setUsable();
    EXPECT_EQ(Copy.Valid, 1);
    EXPECT_EQ(Copy.ErrorCode, 0);
}
