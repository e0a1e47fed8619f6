/*
 * Reads and writes the system clipboard through SDL, converting between SDL's UTF-8 and the
 * program's Latin-1; both calls refuse while SDL's video subsystem is not initialised.
 */
#include "platform/Clipboard.h"

#include "platform/Latin1.h"

#include <SDL.h>

namespace Platform
{
bool ReadClipboard(std::string& Latin1Text)
{
    Latin1Text.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    char* Utf8 = SDL_GetClipboardText();
    if (Utf8 == nullptr)
        return false;
    Latin1Text = Utf8ToLatin1(Utf8);
    // SDL allocated the text; it is freed only after conversion.
    SDL_free(Utf8);
    return true;
}

bool WriteClipboard(const char* Latin1Text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(Latin1ToUtf8(Latin1Text).c_str()) == 0;
}
} // namespace Platform
