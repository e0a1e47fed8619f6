#include "state/Premium.h"

#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "WebSettings.h"

#include <ctime>
#include <limits>

namespace
{
bool GameScreenExists()
{
    return PremiumWindowHooks.GameScreenExists != nullptr && PremiumWindowHooks.GameScreenExists();
}

bool ArePremiumWindowsShown()
{
    return PremiumWindowHooks.ArePremiumWindowsShown != nullptr &&
           PremiumWindowHooks.ArePremiumWindowsShown();
}

void ShowPremiumWindows()
{
    if (PremiumWindowHooks.ShowPremiumWindows != nullptr)
        PremiumWindowHooks.ShowPremiumWindows();
}

void HidePremiumWindows()
{
    if (PremiumWindowHooks.HidePremiumWindows != nullptr)
        PremiumWindowHooks.HidePremiumWindows();
}
} // namespace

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
TPremiumWindowHooks PremiumWindowHooks;

void TPremiumManager::setPremiumTriggers(const std::vector<int>& TriggerIDs, bool Restart)
{
    try
    {
        Triggers.clear();
        for (auto Iter = TriggerIDs.begin(); Iter != TriggerIDs.end(); ++Iter)
        {
            ASSERT1(*Iter >= PREMIUM_TRIGGER_ALL_AREAS && *Iter <= PREMIUM_TRIGGER_RENEW_PREMIUM, *Iter);
            Triggers.push_back(&PremiumTriggerTexts[*Iter]);
        }
        if (GameScreenExists() && PremiumWindowHooks.SetPremiumFeatures != nullptr)
            PremiumWindowHooks.SetPremiumFeatures(Triggers);
        if (Restart && ArePremiumWindowsShown() && GameScreenExists())
        {
            HighlightDuration = HIGHLIGHT_DURATION;
            HighlightStart = GetMillisecondsSinceStart();
            if (PremiumWindowHooks.HighlightPremiumWindows != nullptr)
                PremiumWindowHooks.HighlightPremiumWindows();
        }
    }
    CATCH_WRAP();
}

void TPremiumManager::updatePremiumWindows()
{
    if (!GameScreenExists())
        return;
    if (!ArePremiumWindowsShown())
        ShowPremiumWindows();
    else if (isFreeAccount())
        ShowPremiumWindows();
    else
        HidePremiumWindows();
}

int32_t TPremiumManager::getPremiumDaysLeft() const
{
    int64_t End = PremiumUntil;
    if (PlayerIsPremium && PremiumUntil == 0)
        End = std::numeric_limits<int64_t>::max();
    int64_t Now = static_cast<int64_t>(time(nullptr));
    int64_t Rest = End > Now ? End - Now : 0;
    int64_t Days = Rest / 86400 + 1;
    if (Days > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(Days);
}

bool TPremiumManager::isFreeAccount() const
{
    if (PlayerIsPremium)
        return false;
    return PremiumUntil <= 0;
}

void TPremiumManager::openPremiumWebPage(int32_t Source)
{
    char Address[256];
    FormatText(Address, sizeof(Address), "%s/itemList?%d", WEB_HOST, Source);
    MessageQueue.postMessage(MESSAGE_OPEN_URL, reinterpret_cast<intptr_t>(NewMessageText(Address)), 0);
}
