// The one wiring place of the client: every hook through which a lower layer
// calls a higher one is installed here, at start-up, before anything runs.
#pragma once

#include <string>
#include <vector>

// Installs every boundary: the configuration's and the world's hooks (the game
// state), the message releases, the toolkit's copy service, the premium
// windows, and the network's control, window and data-file hooks.
void InstallWiring();

// Every hook left empty, as "Boundary.Entry"; the client refuses to start
// unless this is empty.
std::vector<std::string> ListMissingHooks();

// The hooks installed as stand-ins because the layer that implements them is
// not assembled yet. A stand-in throws when called; one that guards
// something refuses instead.
const std::vector<std::string>& ListHooksNotBuiltYet();
