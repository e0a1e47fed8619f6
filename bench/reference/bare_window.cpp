// The reference of the start-up and key-to-screen scripts: the least an SDL
// program does to show a window and answer a key. It opens a centred
// 600 x 450 window, fills it grey and then runs the plain SDL loop (read the
// input, draw, show, sleep out the frame) at the frame rate given (50 by
// default); every typed character flips the fill between grey and white.
// It shows its pixels the way engine 0 does, through the window's own
// framebuffer: left to itself, SDL on X11 draws a window surface through an
// OpenGL renderer, and loading the system's OpenGL driver (on a virtual display
// a software one that compiles its shaders first) takes several times longer
// than the whole rest of the start.
//
//     bare_window [frames-per-second]
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const int Rate = argc > 1 ? std::atoi(argv[1]) : 50;
    const Uint32 Period = static_cast<Uint32>(1000 / (Rate > 0 ? Rate : 50));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* Window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 600, 450, 0);
    if (Window == nullptr)
        return 1;
    bool White = false;
    bool Running = true;
    Uint32 Next = SDL_GetTicks();
    while (Running)
    {
        SDL_Event Event;
        while (SDL_PollEvent(&Event) != 0)
        {
            if (Event.type == SDL_QUIT)
                Running = false;
            else if (Event.type == SDL_TEXTINPUT)
                White = !White;
        }
        SDL_Surface* Surface = SDL_GetWindowSurface(Window);
        if (Surface != nullptr)
        {
            const Uint8 Level = White ? 255 : 128;
            SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, Level, Level, Level));
            SDL_UpdateWindowSurface(Window);
        }
        Next += Period;
        const Uint32 Now = SDL_GetTicks();
        if (static_cast<Sint32>(Next - Now) > 0)
            SDL_Delay(Next - Now);
        else
            Next = Now;
    }
    SDL_DestroyWindow(Window);
    SDL_Quit();
    return 0;
}
