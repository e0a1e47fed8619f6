#include "platform/MessageBox.h"

#include "platform/Latin1.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

namespace Platform
{
void ShowMessageBox(const char* Caption, const char* Text, bool Error)
{
    const std::string Latin1Caption = Caption != nullptr ? Caption : "";
    std::string Latin1Text;
    // Line ends written for the other system's boxes show as plain breaks here.
    for (const char* c = Text != nullptr ? Text : ""; *c != 0; ++c)
        if (*c != '\r')
            Latin1Text += *c;
    std::string Title = Latin1ToUtf8(Latin1Caption.c_str());
    std::string Message = Latin1ToUtf8(Latin1Text.c_str());
    Uint32 Flags = Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    bool HaveDisplay =
        SDL_getenv("SDL_VIDEODRIVER") == nullptr || SDL_strcmp(SDL_getenv("SDL_VIDEODRIVER"), "dummy") != 0;
    if (HaveDisplay && SDL_ShowSimpleMessageBox(Flags, Title.c_str(), Message.c_str(), nullptr) == 0)
        return;
    // Without a display the box goes to standard error; its text may come
    // from a server.
    std::fprintf(stderr, "%s: %s\n", EscapeForTerminal(Latin1Caption).c_str(),
                 EscapeForTerminal(Latin1Text).c_str());
    std::fflush(stderr);
}
} // namespace Platform
