// What the toolkit needs of the application shell above it. The program's
// wiring installs these at start-up; until then each fails closed.
#pragma once

#include "foundation/Hooks.h"

#include <functional>
#include <string>
#include <vector>

struct TGUIHooks
{
    // Puts text the player copied out of a widget on the clipboard, through
    // the shell's link filter and its warning.
    std::function<void(int Length, const char* Text)> CopyToClipboard;

    void listMissing(std::vector<std::string>& Missing) const;
};

// The hooks in use; they change only through InstallGUIHooks.
extern const TGUIHooks& GUIHooks;
void InstallGUIHooks(TGUIHooks Hooks);

// Copies the first Length characters of Text out of a widget; nothing is
// copied while the shell has installed no copy service.
void CopyWidgetText(int Length, const char* Text);
