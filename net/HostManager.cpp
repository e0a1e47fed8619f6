/*
 * Builds the list of login servers for the current world and tracks which entry is being tried.
 * init clears the list and fills it from FillLoginServerTable, giving every entry the override
 * port when one is set. It then shuffles the list once and makes the first entry current.
 * setCurrentHostFailed marks the current entry as failed. resetHosts makes every entry usable
 * again, starting from the first.
 */
#include "net/HostManager.h"

#include "foundation/Exception.h"
#include "foundation/Worlds.h"

#include <chrono>
#include <cstdlib>
#include <utility>

THostManager::THostManager() : m_CurrentHost(Hosts.end()), m_LoginPort(0) {}

THostManager& THostManager::getInstance()
{
    static THostManager Instance;
    return Instance;
}

THostData& THostManager::addHost()
{
    Hosts.emplace_back();
    // Resetting to the first entry after each append keeps m_CurrentHost valid, since emplace_back
    // may reallocate Hosts and invalidate any iterator into it.
    m_CurrentHost = Hosts.begin();
    return Hosts.back();
}

void THostManager::clear()
{
    Hosts.clear();
    m_CurrentHost = Hosts.end();
}

void THostManager::init()
{
    try
    {
        clear();
        // No world chosen yet: no server to try; the player chooses first.
        const TWorld* World = GetCurrentWorld();
        if (World == nullptr)
            return;
        Hosts.reserve(MAX_WORLD_LOGIN_SERVERS);
        for (const TWorldLoginServer& Server : FillLoginServerTable(World->LoginServers))
        {
            THostData& Host = addHost();
            Host.setHost(Server.Host.c_str());
            Host.setPort(m_LoginPort != 0 ? m_LoginPort : Server.Port);
        }
        // Clients spread over the servers; the order holds for the whole run.
        std::srand(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                         std::chrono::system_clock::now().time_since_epoch().count()));
        for (size_t k = 1; k < Hosts.size(); ++k)
        {
            // A forward Fisher-Yates shuffle: entry k swaps with a random j from 0 to k, so k=3
            // picks j among 0, 1, 2 and 3. The mask keeps the random value within 15 bits.
            size_t j = static_cast<size_t>(std::rand() & 0x7FFF) % (k + 1);
            std::swap(Hosts[k], Hosts[j]);
        }
        m_CurrentHost = Hosts.begin();
    }
    CATCH_WRAP();
}

void THostManager::setCurrentHostFailed(int ErrorCode)
{
    try
    {
        ASSERT(m_CurrentHost != hostsEnd());
        m_CurrentHost->setFailed(ErrorCode);
    }
    CATCH_WRAP1(ErrorCode);
}

void THostManager::resetHosts()
{
    for (THostData& Host : Hosts)
        Host.setUsable();
    m_CurrentHost = Hosts.begin();
}
