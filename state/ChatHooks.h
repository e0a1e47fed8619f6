// Sets the hooks through which the foundation and the world model reach the
// chat model. Called once at start-up, before the configuration is loaded.
#pragma once

void InstallChatHooks();
