// Sets the hooks through which the foundation reaches the VIP list and the
// rule-violation report records. Called once at start-up, before the
// configuration is loaded.
#pragma once

void InstallBuddyHooks();
