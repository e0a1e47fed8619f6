// What the toolkit needs of the application shell above it. The shell
// installs these at start-up; until then each fails closed.
#pragma once

struct TGUIHooks
{
    // Puts text the player copied out of a widget on the clipboard, through
    // the shell's link filter and its warning.
    void (*CopyToClipboard)(int Length, const char* Text) = nullptr;
};

extern TGUIHooks GUIHooks;

// Copies the first Length characters of Text out of a widget; nothing is
// copied while the shell has installed no copy service.
void CopyWidgetText(int Length, const char* Text);
