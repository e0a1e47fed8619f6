// The VIP list: characters whose log-in state the game server reports, kept in
// the order the player chose.
#pragma once

#include <cstdint>
#include <list>
#include <string>

enum : int
{
    BUDDYSTATE_OFFLINE = 0,
    BUDDYSTATE_ONLINE = 1,
    BUDDYSTATE_PENDING = 2,
};

enum : int
{
    BUDDYSORT_NAME = 0,
    BUDDYSORT_ICON = 1,
    BUDDYSORT_STATE = 2,
};

class TBuddyData
{
public:
    static constexpr int MAX_DESCRIPTION_LENGTH = 129;

    explicit TBuddyData(uint32_t ID) : ID(ID) {}
    TBuddyData(const TBuddyData&) = default;
    TBuddyData& operator=(const TBuddyData&) = default;
    virtual ~TBuddyData() = default;

    void setDescription(const char* Description);
    const char* getDescription() const { return Description.c_str(); }
    // Online with Notify after being offline starts the one-second log-in mark.
    void setState(int BuddyState, bool Notify);
    bool hasJustLoggedIn() const;
    const char* getName() const { return Name.c_str(); }

    uint32_t ID;
    uint8_t Icon = 0;
    bool Notify = false;
    std::string Name;
    std::string Description;
    int BuddyState = BUDDYSTATE_OFFLINE;
    // GetMillisecondClock at the last announced log-in; 0 until then.
    uint64_t OnlineSince = 0;
};

class TBuddyManager
{
public:
    using TBuddyList = std::list<TBuddyData>;

    // Returned by the look-ups when nothing matches; recognised by its ID 0.
    static TBuddyData NULL_BUDDY;

    static TBuddyManager& getInstance();

    TBuddyManager(const TBuddyManager&) = delete;
    TBuddyManager& operator=(const TBuddyManager&) = delete;

    TBuddyData& getBuddy(uint32_t ID);
    bool hasBuddy(uint32_t ID, TBuddyData** Buddy = nullptr);
    bool hasBuddyNamed(const char* Name) const;
    // A new entry at the end; NULL_BUDDY when the ID is already listed.
    TBuddyData& addBuddy(uint32_t ID);
    void setBuddyState(uint32_t ID, int BuddyState);
    // Makes Method the most significant sort key, then sorts.
    void setSortMethod(int Method);
    void sort();
    void clear();
    int getNumberOfBuddies() const;
    TBuddyData& getBuddyAt(int Index);
    TBuddyList::iterator getVisibleEnd();

    // In display order after each sort; the VIP menu removes entries here.
    TBuddyList Buddies;
    bool HideOffline = false;
    // The sort methods by increasing weight: the last one is the primary key.
    int SortMethods[3] = {BUDDYSORT_ICON, BUDDYSORT_NAME, BUDDYSORT_STATE};

private:
    TBuddyManager() = default;
    ~TBuddyManager() = default;
};
