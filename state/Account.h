// The logged-in account: name, password, the character list that the login
// server sent and the character chosen for play.
#pragma once

#include "state/HostData.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int CHARACTER_NAME_LENGTH = 30;
constexpr int WORLD_NAME_LENGTH = 30;

class TAccountCharacterData
{
public:
    explicit TAccountCharacterData(const std::string& Name);
    TAccountCharacterData(const TAccountCharacterData&) = default;
    TAccountCharacterData& operator=(const TAccountCharacterData&) = default;
    virtual ~TAccountCharacterData() = default;

    std::string getName() const { return Name; }
    std::string getWorldName() const { return WorldName; }
    void setWorldName(const std::string& WorldName);
    void setHostData(const THostData& Data) { HostData = Data; }
    const THostData& getHostData() const { return HostData; }

    std::string Name;
    std::string WorldName;
    // 0 a regular world, 1 a preview world outside its preview phase, 2 inside it.
    int32_t PreviewState = 0;
    THostData HostData;
};

class TAccountManager
{
public:
    static constexpr int ACCOUNT_NAME_LENGTH = 31;
    static constexpr int ACCOUNT_PASSWORD_LENGTH = 30;

    using TCharacterList = std::vector<TAccountCharacterData>;

    static TAccountManager& getInstance();

    TAccountManager(const TAccountManager&) = delete;
    TAccountManager& operator=(const TAccountManager&) = delete;

    void setLogin(const std::string& Login);
    std::string getLogin() const { return Login; }
    // The previous password is overwritten in memory before the new one is kept.
    void setPassword(const std::string& Password);
    std::string getPassword() const { return Password; }
    void setPreselectedCharacter(const std::string& Name) { PreselectedCharacter = Name; }
    std::string getPreselectedCharacter() const { return PreselectedCharacter; }

    TCharacterList getCharacters() const { return Characters; }
    // A name already in the list updates that entry in place. Both lengths are
    // checked first, so a refused entry leaves the list as it was.
    void addCharacter(const std::string& Name, const std::string& WorldName, int PreviewState,
                      const THostData& HostData);
    void setActiveCharacter(int Index);
    void setActiveCharacterByName(const std::string& Name);
    TCharacterList::iterator getActiveCharacter();
    TCharacterList::iterator charactersEnd() { return Characters.end(); }

    TCharacterList Characters;
    // 0 a free account, 65535 premium without a day count, else the days left.
    uint16_t PremiumDays = 0;
    int32_t ActiveCharacter = -1;

private:
    TAccountManager() = default;
    ~TAccountManager();

    int findCharacter(const std::string& Name) const;

    std::string Login;
    std::string Password;
    std::string PreselectedCharacter;
};

// Whether the character-selection may connect to a world in this preview state.
bool CanConnectToWorld(int PreviewState);
