/*
 * Keeps the premium account state and the list of advertised triggers, and reaches the game
 * screen's premium windows only through the installed hook functions. setPremiumTriggers maps
 * trigger ids to rows of a fixed text table and passes them on, and updatePremiumWindows shows or
 * hides the windows. The days left and the free-account test read PlayerIsPremium and
 * PremiumUntil. The premium web page is opened by posting its address as a message.
 */
#include "state/Premium.h"

#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"

#include <ctime>
#include <limits>
#include <utility>

namespace
{
TPremiumWindowHooks InstalledHooks;
} // namespace

// This is a reference, so callers see whatever InstallPremiumWindowHooks last stored, without
// being able to change it.
const TPremiumWindowHooks& PremiumWindowHooks = InstalledHooks;

void InstallPremiumWindowHooks(TPremiumWindowHooks Hooks)
{
    InstalledHooks = std::move(Hooks);
}

void TPremiumWindowHooks::listMissing(std::vector<std::string>& Missing) const
{
    // Compilation fails when the hook count changes, so a new hook must also be named in this
    // chain.
    static_assert(HOOK_COUNT<TPremiumWindowHooks> == 6, "every entry is named below");
    THookList(Missing, "PremiumWindowHooks")
        .check("GameScreenExists", GameScreenExists)
        .check("ShowPremiumWindows", ShowPremiumWindows)
        .check("HidePremiumWindows", HidePremiumWindows)
        .check("ArePremiumWindowsShown", ArePremiumWindowsShown)
        .check("SetPremiumFeatures", SetPremiumFeatures)
        .check("HighlightPremiumWindows", HighlightPremiumWindows);
}

// The table is indexed by trigger id, so the row order must follow the enum; the skins run from
// 405 to 419 in that order.
const TPremiumTriggerText PremiumTriggerTexts[PREMIUM_TRIGGER_RENEW_PREMIUM + 1] = {
    {"Access new areas with\nnasty monsters", 405},
    {"Train your skills while\noffline", 406},
    {"Learn new powerful\nspells", 407},
    {"Travel faster by boat", 408},
    {"Ride speedy mounts", 409},
    {"Wear all outfits", 410},
    {"Get daily 2h XP boost", 411},
    {"Lose less XP/skills at\ndeath", 412},
    {"Place buy/sell offers", 413},
    {"Rent and decorate\nhouses", 414},
    {"Enlarge your VIP list", 415},
    {"Enlarge your depot\nspace", 416},
    {"Invite your friends\ninto a private chat", 417},
    {"Get your character\npromoted", 418},
    {"Your Premium time will\nexpire in {0} day(s).\nRenew your Premium\ntime now.", 419},
};

bool PlayerIsPremium = false;
int64_t PremiumUntil = 0;

void TPremiumManager::setPremiumTriggers(const std::vector<int>& TriggerIDs, bool Restart)
{
    try
    {
        Triggers.clear();
        for (auto Iter = TriggerIDs.begin(); Iter != TriggerIDs.end(); ++Iter)
        {
            ASSERT1(*Iter >= PREMIUM_TRIGGER_ALL_AREAS && *Iter <= PREMIUM_TRIGGER_RENEW_PREMIUM, *Iter);
            // These point into the static table, so they stay valid after this call, and Triggers
            // is kept even when no game screen exists.
            Triggers.push_back(&PremiumTriggerTexts[*Iter]);
        }
        if (PremiumWindowHooks.GameScreenExists())
            PremiumWindowHooks.SetPremiumFeatures(Triggers);
        // The start time and duration are recorded before the highlight hook runs.
        if (Restart && PremiumWindowHooks.ArePremiumWindowsShown() && PremiumWindowHooks.GameScreenExists())
        {
            HighlightDuration = HIGHLIGHT_DURATION;
            HighlightStart = GetMillisecondsSinceStart();
            PremiumWindowHooks.HighlightPremiumWindows();
        }
    }
    CATCH_WRAP();
}

void TPremiumManager::updatePremiumWindows()
{
    if (!PremiumWindowHooks.GameScreenExists())
        return;
    // Hidden windows are shown. Shown windows stay shown for a free account and are hidden
    // otherwise.
    if (!PremiumWindowHooks.ArePremiumWindowsShown() || isFreeAccount())
        PremiumWindowHooks.ShowPremiumWindows();
    else
        PremiumWindowHooks.HidePremiumWindows();
}

int32_t TPremiumManager::getPremiumDaysLeft() const
{
    int64_t End = PremiumUntil;
    if (PlayerIsPremium && PremiumUntil == 0)
        End = std::numeric_limits<int64_t>::max();
    int64_t Now = static_cast<int64_t>(time(nullptr));
    int64_t Rest = End > Now ? End - Now : 0;
    // Example: 90000 seconds left gives 90000/86400 + 1 = 2. An end already reached gives 1, and
    // premium without an end saturates below.
    int64_t Days = Rest / 86400 + 1;
    if (Days > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(Days);
}

bool TPremiumManager::isFreeAccount() const
{
    if (PlayerIsPremium)
        return false;
    // When not premium, the account counts as free only if it has no positive end time, whether or
    // not that time is already past.
    return PremiumUntil <= 0;
}

void TPremiumManager::openPremiumWebPage(int32_t Source)
{
    char Address[256];
    FormatText(Address, sizeof(Address), "%s/itemList?%d", GetWebHost().c_str(), Source);
    // Source ends up after the '?' of the address, for example 2 for the premium button window.
    MessageQueue.postMessage(MESSAGE_OPEN_URL, reinterpret_cast<intptr_t>(NewMessageText(Address)), 0);
}
