// The login servers of the world in play: ten entries (a world's shorter list
// repeated in order) shuffled when the world is set and tried in that order on
// every login attempt.
#pragma once

#include "state/HostData.h"

#include <cstdint>
#include <vector>

class THostManager
{
public:
    using TList = std::vector<THostData>;

    static THostManager& getInstance();

    // Fills the list from the current world and shuffles it; empty while no
    // world is chosen.
    void init();
    // A port init gives every entry in place of the world's: only the
    // end-to-end tests set one (their server takes a free port); 0 for none.
    void setLoginPort(uint16_t Port) { m_LoginPort = Port; }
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
    uint16_t m_LoginPort;
};
