// The login servers: ten entries shuffled once at start-up and tried in that
// order on every login attempt.
#pragma once

#include "state/HostData.h"

#include <vector>

class THostManager
{
public:
    using TList = std::vector<THostData>;

    static THostManager& getInstance();

    // Fills the list from the build settings and shuffles it.
    void init();
    // Appends a default entry and makes the first entry current.
    THostData& addHost();
    void clear();
    void setCurrentHostFailed(int ErrorCode);
    // Makes every entry usable again and the first one current.
    void resetHosts();

    TList::iterator currentHost() { return m_CurrentHost; }
    void setCurrentHost(TList::iterator Position) { m_CurrentHost = Position; }
    TList::iterator hostsBegin() { return Hosts.begin(); }
    TList::iterator hostsEnd() { return Hosts.end(); }
    size_t size() const { return Hosts.size(); }

private:
    THostManager();
    TList Hosts;
    TList::iterator m_CurrentHost;
};
