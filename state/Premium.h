// Premium state: the triggers the server asks the client to advertise, the
// days left, and the premium windows of the game screen.
#pragma once

#include "foundation/Exception.h"
#include "foundation/Hooks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : int
{
    PREMIUM_TRIGGER_ALL_AREAS = 0,
    PREMIUM_TRIGGER_OFFLINE_TRAINING = 1,
    PREMIUM_TRIGGER_SPELLS = 2,
    PREMIUM_TRIGGER_BOAT_TRAVEL = 3,
    PREMIUM_TRIGGER_MOUNTS = 4,
    PREMIUM_TRIGGER_OUTFITS = 5,
    PREMIUM_TRIGGER_XP_BOOST = 6,
    PREMIUM_TRIGGER_DEATH_PENALTY = 7,
    PREMIUM_TRIGGER_MARKET = 8,
    PREMIUM_TRIGGER_HOUSES = 9,
    PREMIUM_TRIGGER_VIP_LIST = 10,
    PREMIUM_TRIGGER_DEPOT = 11,
    PREMIUM_TRIGGER_PRIVATE_CHAT = 12,
    PREMIUM_TRIGGER_PROMOTION = 13,
    PREMIUM_TRIGGER_RENEW_PREMIUM = 14,
};

// One advertised premium feature: its text ("{0}" stands for the days left) and
// the skin of its picture.
struct TPremiumTriggerText
{
    std::string Text;
    int32_t Skin;
};

// The records of the fifteen triggers, by trigger id.
extern const TPremiumTriggerText PremiumTriggerTexts[PREMIUM_TRIGGER_RENEW_PREMIUM + 1];

// The account state from the player data: premium, and its end in seconds
// since 1970 (0 with PlayerIsPremium: no end).
extern bool PlayerIsPremium;
extern int64_t PremiumUntil;

// The premium windows belong to the game screen above the game state; the
// program's wiring installs these. While GameScreenExists answers false, the
// premium operations do nothing.
struct TPremiumWindowHooks
{
    std::function<bool()> GameScreenExists;
    std::function<void()> ShowPremiumWindows;
    std::function<void()> HidePremiumWindows;
    std::function<bool()> ArePremiumWindowsShown;
    std::function<void(const std::vector<const TPremiumTriggerText*>& Triggers)> SetPremiumFeatures;
    std::function<void()> HighlightPremiumWindows;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The hooks in use; they change only through InstallPremiumWindowHooks.
extern const TPremiumWindowHooks& PremiumWindowHooks;
void InstallPremiumWindowHooks(TPremiumWindowHooks Hooks);

class TPremiumManager : public TSingleton<TPremiumManager>
{
public:
    static constexpr int32_t HIGHLIGHT_DURATION = 600000;

    TPremiumManager() = default;
    TPremiumManager(const TPremiumManager&) = delete;
    TPremiumManager& operator=(const TPremiumManager&) = delete;
    virtual ~TPremiumManager() = default;

    // Replaces the triggers; Restart highlights the premium windows when they are shown.
    void setPremiumTriggers(const std::vector<int>& TriggerIDs, bool Restart);
    // Shows the windows; for an account that is not free a second call hides them.
    void updatePremiumWindows();
    // Whole days left, counting a started day; saturates at the largest int32_t.
    int32_t getPremiumDaysLeft() const;
    bool isFreeAccount() const;
    // Source: 0 the title screen, 1 the options menu, 2 the premium button window.
    void openPremiumWebPage(int32_t Source);

    std::vector<const TPremiumTriggerText*> Triggers;
    // GetMillisecondsSinceStart when the highlight started; 0 = none.
    int32_t HighlightStart = 0;
    int32_t HighlightDuration = 0;
};
