#include "platform/Window.h"

#include <SDL2/SDL.h>

namespace Platform
{
namespace
{
int BitsOf(Uint32 Format)
{
    int Bits = static_cast<int>(SDL_BITSPERPIXEL(Format));
    // SDL reports 24 for the common XRGB8888 desktop; the client counts it as 32.
    return Bits == 24 ? 32 : Bits;
}

TVideoMode ModeOf(const SDL_DisplayMode& Mode)
{
    return TVideoMode{Mode.w, Mode.h, BitsOf(Mode.format), Mode.refresh_rate};
}
} // namespace

TSDLWindowHost::TSDLWindowHost(const char* Title, int Width, int Height, bool OpenGL, bool Hidden)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        StartedVideo = true;
    }
    Uint32 Flags = SDL_WINDOW_RESIZABLE;
    if (OpenGL)
        Flags |= SDL_WINDOW_OPENGL;
    if (Hidden)
        Flags |= SDL_WINDOW_HIDDEN;
    Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
}

TSDLWindowHost::~TSDLWindowHost()
{
    if (Window != nullptr)
        SDL_DestroyWindow(Window);
    if (StartedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSDLWindowHost::getClientSize(int& Width, int& Height)
{
    Width = Height = 0;
    if (Window != nullptr)
        SDL_GetWindowSize(Window, &Width, &Height);
}

void TSDLWindowHost::getClientOrigin(int& X, int& Y)
{
    X = Y = 0;
    if (Window != nullptr)
        SDL_GetWindowPosition(Window, &X, &Y);
}

TVideoMode TSDLWindowHost::getDesktopMode()
{
    SDL_DisplayMode Mode{};
    int Display = Window != nullptr ? SDL_GetWindowDisplayIndex(Window) : 0;
    if (SDL_GetDesktopDisplayMode(Display < 0 ? 0 : Display, &Mode) != 0)
        return TVideoMode{};
    return ModeOf(Mode);
}

std::vector<TVideoMode> TSDLWindowHost::getDisplayModes()
{
    std::vector<TVideoMode> Modes;
    int Display = Window != nullptr ? SDL_GetWindowDisplayIndex(Window) : 0;
    if (Display < 0)
        Display = 0;
    int Count = SDL_GetNumDisplayModes(Display);
    for (int i = 0; i < Count; ++i)
    {
        SDL_DisplayMode Mode{};
        if (SDL_GetDisplayMode(Display, i, &Mode) == 0)
            Modes.push_back(ModeOf(Mode));
    }
    return Modes;
}

bool TSDLWindowHost::enterFullscreen(const TVideoMode& Mode)
{
    if (Window == nullptr)
        return false;
    SDL_DisplayMode Wanted{};
    Wanted.w = Mode.Width;
    Wanted.h = Mode.Height;
    Wanted.refresh_rate = Mode.RefreshRate;
    SDL_DisplayMode Closest{};
    int Display = SDL_GetWindowDisplayIndex(Window);
    if (SDL_GetClosestDisplayMode(Display < 0 ? 0 : Display, &Wanted, &Closest) == nullptr)
        return false;
    if (SDL_SetWindowDisplayMode(Window, &Closest) != 0)
        return false;
    return SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool TSDLWindowHost::leaveFullscreen()
{
    if (Window == nullptr)
        return false;
    return SDL_SetWindowFullscreen(Window, 0) == 0;
}

bool TSDLWindowHost::takeDisplayChanged()
{
    bool Changed = DisplayChanged;
    DisplayChanged = false;
    return Changed;
}

bool TFakeWindowHost::enterFullscreen(const TVideoMode& Mode)
{
    if (RefuseFullscreen)
        return false;
    for (const TVideoMode& Offered : Modes)
    {
        if (Offered.Width == Mode.Width && Offered.Height == Mode.Height)
        {
            Fullscreen = true;
            Current = Mode;
            ClientWidth = Mode.Width;
            ClientHeight = Mode.Height;
            return true;
        }
    }
    return false;
}

bool TFakeWindowHost::leaveFullscreen()
{
    Fullscreen = false;
    Current = Desktop;
    return true;
}
} // namespace Platform
