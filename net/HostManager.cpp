#include "net/HostManager.h"

#include "foundation/Exception.h"

#include "NetworkSettings.h"

#include <chrono>
#include <cstdlib>
#include <utility>

THostManager::THostManager() : m_CurrentHost(Hosts.end()), m_LoginPort(LOGIN_SERVER_PORT) {}

THostManager& THostManager::getInstance()
{
    static THostManager Instance;
    return Instance;
}

THostData& THostManager::addHost()
{
    Hosts.emplace_back();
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
        Hosts.reserve(10);
        for (const char* Name : LOGIN_SERVER_HOSTS)
        {
            THostData& Host = addHost();
            Host.setHost(Name);
            Host.setPort(m_LoginPort);
        }
        // Clients spread over the servers; the order holds for the whole run.
        std::srand(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                         std::chrono::system_clock::now().time_since_epoch().count()));
        for (size_t k = 1; k < Hosts.size(); ++k)
        {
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
