/*
 * Holds the single account object: login, password, a preselected character name, the character
 * list with each entry's world, preview state and host data, and the index of the active
 * character. Characters are matched by exact name, so adding a known name updates its entry. The
 * password is overwritten in memory when it is replaced and when the object is destroyed.
 */
#include "state/Account.h"

#include "foundation/Exception.h"

#include <cstring>
#include <string.h>

namespace
{
// Overwrites the characters before the string lets go of them, so that no copy
// of a password stays behind in freed memory.
void WipeString(std::string& Text)
{
    if (!Text.empty())
        explicit_bzero(Text.data(), Text.size());
    Text.clear();
}
} // namespace

TAccountCharacterData::TAccountCharacterData(const std::string& Name)
{
    // Names must be shorter than CHARACTER_NAME_LENGTH; setWorldName applies the same rule to
    // world names.
    ASSERT1(Name.length()<CHARACTER_NAME_LENGTH, Name.length());
    this->Name = Name;
}

void TAccountCharacterData::setWorldName(const std::string& WorldName)
{
    ASSERT1(WorldName.length()<WORLD_NAME_LENGTH, WorldName.length());
    this->WorldName = WorldName;
}

TAccountManager& TAccountManager::getInstance()
{
    // Built on the first call; the private constructor and deleted copy keep it the only instance.
    static TAccountManager Instance;
    return Instance;
}

TAccountManager::~TAccountManager()
{
    WipeString(Password);
    Login.clear();
    PreselectedCharacter.clear();
}

void TAccountManager::setLogin(const std::string& Login)
{
    ASSERT1(Login.length()<TAccountManager::ACCOUNT_NAME_LENGTH, Login.length());
    this->Login = Login;
}

void TAccountManager::setPassword(const std::string& Password)
{
    ASSERT1(Password.length()<TAccountManager::ACCOUNT_PASSWORD_LENGTH, Password.length());
    WipeString(this->Password);
    this->Password = Password;
}

int TAccountManager::findCharacter(const std::string& Name) const
{
    for (size_t i = 0; i < Characters.size(); ++i)
    {
        if (Characters[i].Name == Name)
            return static_cast<int>(i);
    }
    return -1;
}

void TAccountManager::addCharacter(const std::string& Name, const std::string& WorldName, int PreviewState,
                                   const THostData& HostData)
{
    ASSERT1(Name.length()<CHARACTER_NAME_LENGTH, Name.length());
    ASSERT1(WorldName.length()<WORLD_NAME_LENGTH, WorldName.length());
    int Index = findCharacter(Name);
    if (Index < 0)
    {
        Characters.emplace_back(Name);
        // The entry just appended is the last one.
        Index = static_cast<int>(Characters.size()) - 1;
    }
    TAccountCharacterData& Entry = Characters[static_cast<size_t>(Index)];
    Entry.setWorldName(WorldName);
    Entry.PreviewState = PreviewState;
    Entry.setHostData(HostData);
}

void TAccountManager::setActiveCharacter(int Index)
{
    // An index at or past the end gives -1, while a negative one is stored as it is;
    // getActiveCharacter reads any negative value as none.
    if (Index < static_cast<int>(Characters.size()))
        ActiveCharacter = Index;
    else
        ActiveCharacter = -1;
}

void TAccountManager::setActiveCharacterByName(const std::string& Name)
{
    // An unknown name leaves the active character unchanged.
    int Index = findCharacter(Name);
    if (Index >= 0)
        setActiveCharacter(Index);
}

TAccountManager::TCharacterList::iterator TAccountManager::getActiveCharacter()
{
    // Returns end() when no character is active; appending in addCharacter can move the vector and
    // leave an earlier iterator invalid.
    if (ActiveCharacter < 0)
        return Characters.end();
    return Characters.begin() + ActiveCharacter;
}

bool CanConnectToWorld(int PreviewState)
{
    return PreviewState == 0 || PreviewState == 1;
}
