#include "platform/MessageBox.h"

#include "platform/Latin1.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

namespace Platform
{
void ShowMessageBox(const char* Caption, const char* Text, bool Error)
{
    std::string Title = Latin1ToUtf8(Caption != nullptr ? Caption : "");
    std::string Message;
    // Line ends written for the other system's boxes show as plain breaks here.
    for (const char* c = Text != nullptr ? Text : ""; *c != 0; ++c)
        if (*c != '\r')
            Message += *c;
    Message = Latin1ToUtf8(Message.c_str());
    Uint32 Flags = Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    bool HaveDisplay = SDL_getenv("SDL_VIDEODRIVER") == nullptr || SDL_strcmp(SDL_getenv("SDL_VIDEODRIVER"), "dummy") != 0;
    if (HaveDisplay && SDL_ShowSimpleMessageBox(Flags, Title.c_str(), Message.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), Message.c_str());
    std::fflush(stderr);
}
} // namespace Platform
