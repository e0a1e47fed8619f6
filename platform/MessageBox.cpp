#include "platform/MessageBox.h"

#include "platform/EndSignals.h"
#include "platform/Latin1.h"
#include "platform/LeakCheck.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

namespace Platform
{
namespace
{
TMessageBoxFallback Fallback = nullptr;
#ifdef NEMRA_TEST_HOOKS
TBoxViewers Viewers = TBoxViewers::FROM_ENVIRONMENT;
#endif

bool IsSet(const char* Name)
{
    const char* Value = SDL_getenv(Name);
    return Value != nullptr && Value[0] != 0;
}

bool DrawsOffScreen(const char* Driver)
{
    return Driver != nullptr && (SDL_strcmp(Driver, "dummy") == 0 || SDL_strcmp(Driver, "offscreen") == 0);
}

TMessageBoxObserver Observer = nullptr;

bool Answers(const SDL_Event& Event)
{
    if (Event.type == SDL_KEYDOWN)
    {
        const SDL_Keycode Key = Event.key.keysym.sym;
        return Key == SDLK_RETURN || Key == SDLK_KP_ENTER || Key == SDLK_ESCAPE || Key == SDLK_SPACE;
    }
    return Event.type == SDL_MOUSEBUTTONUP || Event.type == SDL_QUIT ||
           (Event.type == SDL_WINDOWEVENT && Event.window.event == SDL_WINDOWEVENT_CLOSE);
}
} // namespace

#ifdef NEMRA_TEST_HOOKS
void SetBoxViewers(TBoxViewers New)
{
    Viewers = New;
}
#endif

bool BoxesCanBeSeen()
{
#ifdef NEMRA_TEST_HOOKS
    if (Viewers != TBoxViewers::FROM_ENVIRONMENT)
        return Viewers == TBoxViewers::SOMEONE;
#endif
    // A driver asked for by name is the one a box would use.
    if (IsSet("SDL_VIDEODRIVER"))
        return !DrawsOffScreen(SDL_getenv("SDL_VIDEODRIVER"));
    // Without a display SDL falls back to drawing off screen, where a box
    // would wait forever for an answer nobody can give.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && DrawsOffScreen(SDL_GetCurrentVideoDriver()))
        return false;
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

namespace
{
// The system's box does not wrap: a long line (a reason naming a deep path)
// would run off the screen. Lines break at the last space before Width.
std::string Wrapped(const std::string& Text, size_t Width = 100)
{
    std::string Result;
    size_t LineStart = 0;
    size_t LastSpace = std::string::npos;
    for (size_t i = 0; i < Text.size(); ++i)
    {
        Result += Text[i];
        if (Text[i] == '\n')
        {
            LineStart = Result.size();
            LastSpace = std::string::npos;
        }
        else if (Text[i] == ' ')
            LastSpace = Result.size() - 1;
        if (Result.size() - LineStart > Width && LastSpace != std::string::npos)
        {
            Result[LastSpace] = '\n';
            LineStart = LastSpace + 1;
            LastSpace = std::string::npos;
        }
    }
    return Result;
}
} // namespace

void ShowMessageBox(const char* Caption, const char* Text, bool Error)
{
    const std::string Latin1Caption = Caption != nullptr ? Caption : "";
    std::string Latin1Text;
    // Line ends written for the other system's boxes show as plain breaks here.
    for (const char* c = Text != nullptr ? Text : ""; *c != 0; ++c)
        if (*c != '\r')
            Latin1Text += *c;
    if (Observer != nullptr)
        Observer(Latin1Caption.c_str(), Latin1Text.c_str());
    // The terminal keeps the whole text, once, before the box shows: it
    // outlives the box, a box that an end signal closes unread, and a
    // display where nobody sees one. Its text may come from a server.
    std::fprintf(stderr, "%s: %s\n", EscapeForTerminal(Latin1Caption).c_str(),
                 EscapeForTerminal(Latin1Text).c_str());
    std::fflush(stderr);
    std::string Title = Latin1ToUtf8(Latin1Caption.c_str());
    std::string Message = Latin1ToUtf8(Latin1Text.c_str());
    Uint32 Flags = Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Once the client is told to end, nobody may be there to answer a box.
    if (!BoxesCanBeSeen() || EndSignalCame())
        return;
    {
        // SDL shows the box in a process of its own and waits for it.
        TForkEndsWithClient BoxEndsWithClient;
        if (SDL_ShowSimpleMessageBox(Flags, Title.c_str(), Wrapped(Message).c_str(), nullptr) == 0 ||
            EndSignalCame())
            return;
    }
    // Where the system's box cannot open the client draws its own.
    if (Fallback != nullptr)
    {
        std::fprintf(stderr, "nemra: the system's message box did not open (%s)\n", SDL_GetError());
        Fallback(Latin1Caption.c_str(), Latin1Text.c_str());
    }
}

void SetMessageBoxObserver(TMessageBoxObserver New)
{
    Observer = New;
}

void SetMessageBoxFallback(TMessageBoxFallback New)
{
    Fallback = New;
}

bool ShowPictureBox(const char* Caption, const uint32_t* Pixels, int Width, int Height)
{
    if (Pixels == nullptr || Width <= 0 || Height <= 0)
        return false;
    bool Started = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        Started = true;
    }
    bool Shown = false;
    SDL_Window* Window = SDL_CreateWindow(Latin1ToUtf8(Caption != nullptr ? Caption : "").c_str(),
                                          SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, 0);
    SDL_Surface* Picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(Pixels), Width, Height, 32,
                                                              Width * 4, SDL_PIXELFORMAT_RGB888);
    if (Window != nullptr && Picture != nullptr)
    {
        Shown = true;
        SDL_RaiseWindow(Window);
        // Drawn again while waiting: the window may be uncovered at any time.
        SDL_Event Event;
        bool Answered = false;
        while (!Answered && !EndSignalCame())
        {
            if (SDL_Surface* Screen = SDL_GetWindowSurface(Window))
            {
                SDL_BlitSurface(Picture, nullptr, Screen, nullptr);
                SDL_UpdateWindowSurface(Window);
            }
            while (!Answered && SDL_WaitEventTimeout(&Event, 100) != 0)
                Answered = Answers(Event);
        }
    }
    if (Picture != nullptr)
        SDL_FreeSurface(Picture);
    KeepLoadedLibrariesForLeakCheck();
    if (Window != nullptr)
        SDL_DestroyWindow(Window);
    if (Started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Shown;
}
} // namespace Platform
