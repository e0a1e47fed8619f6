#include "platform/Window.h"

#include "platform/EndSignals.h"
#include "platform/Latin1.h"
#include "platform/LeakCheck.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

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

// The window of the client's window host where it is an X window, else
// null: a request on it that the server refuses for want of the window
// means that another program destroyed it, and the client, which can show
// nothing any more, ends. SDL may make its X window anew (for OpenGL).
const TSDLWindowHost* XWindowHost = nullptr;
SDL_Window* WatchedWindow = nullptr;

// The X window behind Window, 0 for none; no request to the X server.
XID XWindowOf(SDL_Window* Window)
{
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE ||
        Info.subsystem != SDL_SYSWM_X11)
        return 0;
    return Info.info.x11.window;
}

[[noreturn]] void EndWithoutDisplay(const char* Told);

// A request the X server refuses (an OpenGL context on a display without a
// working driver, say) would end the client through Xlib's own handler; the
// client reports it instead and the call that made it fails on its own.
int ReportXError(Display*, XErrorEvent* Error)
{
    if ((Error->error_code == BadWindow || Error->error_code == BadDrawable) && WatchedWindow != nullptr &&
        Error->resourceid == XWindowOf(WatchedWindow))
        EndWithoutDisplay("nemra: another program destroyed the client's window\n");
    std::fprintf(stderr, "nemra: the X server refused a request (error %d, request %d.%d)\n", Error->error_code,
                 Error->request_code, Error->minor_code);
    return 0;
}

TDisplayHooks InstalledDisplayHooks;
// The process that installed them: the client's own. A process forked from
// it (the system's message box runs in one) inherits Xlib's handler, but the
// game and the player's files are the client's business, not its.
pid_t HooksOwner = 0;

int ReportLostDisplay(Display*)
{
    EndWithLostDisplay();
}

// Where the window is an X window: it is watched, and an end signal may cut
// its display's connection. Null forgets it.
void WatchXWindow(const TSDLWindowHost* Host, SDL_Window* Window)
{
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window != nullptr && SDL_GetWindowWMInfo(Window, &Info) == SDL_TRUE &&
        Info.subsystem == SDL_SYSWM_X11)
    {
        XWindowHost = Host;
        WatchedWindow = Window;
        SetDisplayConnection(ConnectionNumber(Info.info.x11.display));
    }
    else if (XWindowHost == Host)
    {
        XWindowHost = nullptr;
        WatchedWindow = nullptr;
        SetDisplayConnection(-1);
    }
}

// SDL loads Xlib itself when it drives an X display; the handlers are set in
// that copy.
void ReportXErrors()
{
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || SDL_strcmp(Driver, "x11") != 0)
        return;
    void* Xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (Xlib == nullptr)
        return;
    using TSetErrorHandler = XErrorHandler (*)(XErrorHandler);
    if (auto SetErrorHandler = reinterpret_cast<TSetErrorHandler>(dlsym(Xlib, "XSetErrorHandler")))
        SetErrorHandler(ReportXError);
    using TSetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto SetIOErrorHandler = reinterpret_cast<TSetIOErrorHandler>(dlsym(Xlib, "XSetIOErrorHandler")))
        SetIOErrorHandler(ReportLostDisplay);
    dlclose(Xlib);
}

TVideoMode ModeOf(const SDL_DisplayMode& Mode)
{
    return TVideoMode{Mode.w, Mode.h, BitsOf(Mode.format), Mode.refresh_rate};
}
} // namespace

const TDisplayHooks& DisplayHooks = InstalledDisplayHooks;

void InstallDisplayHooks(TDisplayHooks Hooks)
{
    InstalledDisplayHooks = std::move(Hooks);
    HooksOwner = getpid();
}

void TDisplayHooks::listMissing(std::vector<std::string>& Missing) const
{
    static_assert(sizeof(TDisplayHooks) == sizeof(std::function<void()>), "every entry is named below");
    if (!SaveBeforeLostDisplayEnds)
        Missing.emplace_back("DisplayHooks.SaveBeforeLostDisplayEnds");
}

// A display that goes away under the client (the session ended, the X server
// stopped) ends it at once with code 1. Xlib's own handler would end it
// through the exit's clean-up, whose first call to the dead display never
// returns: the client would spin for ever and keep the next start out. What
// the player changed since the last save is kept first.
void EndWithLostDisplay()
{
    EndWithoutDisplay(DisplayConnectionCut()
                          ? "nemra: the display stopped answering; the client ends without it\n"
                          : "nemra: the connection to the display was lost\n");
}

namespace
{
void EndWithoutDisplay(const char* Told)
{
    if (getpid() != HooksOwner)
        _exit(1);
    size_t Length = 0;
    while (Told[Length] != 0)
        ++Length;
    const ssize_t Written = write(STDERR_FILENO, Told, Length);
    static_cast<void>(Written);
    try
    {
        if (DisplayHooks.SaveBeforeLostDisplayEnds)
            DisplayHooks.SaveBeforeLostDisplayEnds();
    }
    catch (...)
    {
        static const char Failed[] = "nemra: saving after the loss of the display failed\n";
        const ssize_t Said = write(STDERR_FILENO, Failed, sizeof(Failed) - 1);
        static_cast<void>(Said);
    }
    _exit(1);
}
} // namespace

std::string CheckGraphicalSession()
{
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr)
        return {};
    const char* X = SDL_getenv("DISPLAY");
    const char* Wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool HasX = X != nullptr && X[0] != 0;
    const bool HasWayland = Wayland != nullptr && Wayland[0] != 0;
    if (!HasX && !HasWayland)
        return "no display: the client needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)";
    // Without a Wayland display SDL would still try one, and the Wayland
    // library prints its own complaints to the terminal when it finds none.
    if (!HasWayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const std::string Named = HasX ? std::string("the display \"") + X + "\"" : "the Wayland display";
    const std::string Lost = "the client needs a graphical session, and " + Named + " cannot be opened";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Lost;
    const char* Driver = SDL_GetCurrentVideoDriver();
    const bool OffScreen =
        Driver == nullptr || SDL_strcmp(Driver, "offscreen") == 0 || SDL_strcmp(Driver, "dummy") == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return OffScreen ? Lost : std::string();
}

TSDLWindowHost::TSDLWindowHost(const char* Title, int Width, int Height, bool OpenGL, bool Hidden)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Failure = std::string("no display answered: ") + SDL_GetError();
            return;
        }
        StartedVideo = true;
    }
    // Without a display SDL falls back to drawing off screen, where the player
    // would never see the client; only a driver asked for by name may do that.
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && Driver != nullptr &&
        (SDL_strcmp(Driver, "offscreen") == 0 || SDL_strcmp(Driver, "dummy") == 0))
    {
        Failure = std::string("no display, only SDL's ") + Driver + " video driver";
        return;
    }
    ReportXErrors();
    Uint32 Flags = SDL_WINDOW_RESIZABLE;
    if (OpenGL)
        Flags |= SDL_WINDOW_OPENGL;
    if (Hidden)
        Flags |= SDL_WINDOW_HIDDEN;
    Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
    if (Window == nullptr)
        Failure = std::string("the display refused the window: ") + SDL_GetError();
    WatchXWindow(this, Window);
}

TSDLWindowHost::~TSDLWindowHost()
{
    KeepLoadedLibrariesForLeakCheck();
    WatchXWindow(this, nullptr);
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

void TSDLWindowHost::setCaption(const char* Text)
{
    if (Window != nullptr)
        SDL_SetWindowTitle(Window, Latin1ToUtf8(Text).c_str());
}

TWindowPlacement TSDLWindowHost::getPlacement()
{
    if (Window == nullptr)
        return NormalPlacement;
    Uint32 Flags = SDL_GetWindowFlags(Window);
    bool Maximised = (Flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (!Maximised && (Flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) == 0)
    {
        int X = 0, Y = 0, Width = 0, Height = 0;
        SDL_GetWindowPosition(Window, &X, &Y);
        SDL_GetWindowSize(Window, &Width, &Height);
        int Top = 0, Left = 0;
        SDL_GetWindowBordersSize(Window, &Top, &Left, nullptr, nullptr);
        NormalPlacement = TWindowPlacement{X - Left, Y - Top, Width, Height, false};
    }
    TWindowPlacement Placement = NormalPlacement;
    Placement.Maximised = Maximised;
    return Placement;
}

void TSDLWindowHost::setPlacement(const TWindowPlacement& Placement)
{
    if (Window == nullptr)
        return;
    // The frame's size is known only once the window manager has framed the
    // window (not before the window is first shown, and not just after full
    // screen): the size is the client area's, which needs no frame, and the
    // corner goes where the window manager puts the frame's corner.
    int Top = 0, Left = 0;
    SDL_GetWindowBordersSize(Window, &Top, &Left, nullptr, nullptr);
    SDL_RestoreWindow(Window);
    SDL_SetWindowSize(Window, Placement.Width, Placement.Height);
    SDL_SetWindowPosition(Window, Placement.X + Left, Placement.Y + Top);
    NormalPlacement = Placement;
    NormalPlacement.Maximised = false;
    if (Placement.Maximised)
        SDL_MaximizeWindow(Window);
}

void TSDLWindowHost::getFrameSize(int& Width, int& Height)
{
    Width = Height = 0;
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
    if (Window != nullptr && SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) == 0)
    {
        Width = Left + Right;
        Height = Top + Bottom;
    }
}

void TSDLWindowHost::setClientSize(int Width, int Height)
{
    if (Window != nullptr)
        SDL_SetWindowSize(Window, Width, Height);
}

void TSDLWindowHost::setMinimumClientSize(int Width, int Height)
{
    if (Window != nullptr)
        SDL_SetWindowMinimumSize(Window, Width, Height);
}

void TSDLWindowHost::show(bool Maximised)
{
    if (Window == nullptr)
        return;
    SDL_ShowWindow(Window);
    if (Maximised)
        SDL_MaximizeWindow(Window);
}

void TSDLWindowHost::hide()
{
    if (Window != nullptr)
        SDL_HideWindow(Window);
}

bool TSDLWindowHost::getMousePosition(int& X, int& Y)
{
    X = Y = 0;
    if (Window == nullptr)
        return false;
    if (SDL_GetMouseFocus() == Window)
    {
        SDL_GetMouseState(&X, &Y);
        return true;
    }
    // Outside the window: the desktop position made relative to the client area.
    int GlobalX = 0, GlobalY = 0, WindowX = 0, WindowY = 0;
    SDL_GetGlobalMouseState(&GlobalX, &GlobalY);
    SDL_GetWindowPosition(Window, &WindowX, &WindowY);
    X = GlobalX - WindowX;
    Y = GlobalY - WindowY;
    return true;
}

bool TSDLWindowHost::makeOpenGLCapable()
{
    if (Window == nullptr)
        return false;
    const Uint32 Flags = SDL_GetWindowFlags(Window);
    if ((Flags & SDL_WINDOW_OPENGL) != 0)
        return true;
    int X = 0, Y = 0, Width = 0, Height = 0, MinimumWidth = 0, MinimumHeight = 0;
    SDL_GetWindowPosition(Window, &X, &Y);
    SDL_GetWindowSize(Window, &Width, &Height);
    SDL_GetWindowMinimumSize(Window, &MinimumWidth, &MinimumHeight);
    SDL_DisplayMode Mode{};
    const bool HasMode = SDL_GetWindowDisplayMode(Window, &Mode) == 0;
    SDL_Window* Made = SDL_CreateWindow(SDL_GetWindowTitle(Window), X, Y, Width, Height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (Made == nullptr)
        return false;
    SDL_SetWindowMinimumSize(Made, MinimumWidth, MinimumHeight);
    // The old window goes first: it gives back the display mode and the
    // keyboard, which the new one then takes.
    KeepLoadedLibrariesForLeakCheck();
    WatchXWindow(this, Made);
    SDL_DestroyWindow(Window);
    Window = Made;
    if ((Flags & SDL_WINDOW_FULLSCREEN) != 0)
    {
        if (HasMode)
            SDL_SetWindowDisplayMode(Window, &Mode);
        SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN);
    }
    if ((Flags & SDL_WINDOW_HIDDEN) == 0)
    {
        SDL_ShowWindow(Window);
        if ((Flags & SDL_WINDOW_MAXIMIZED) != 0)
        {
            // Maximised again, with the last rectangle known to go back to.
            TWindowPlacement Placement = NormalPlacement;
            Placement.Maximised = true;
            if (Placement.Width > 0)
                setPlacement(Placement);
            else
                SDL_MaximizeWindow(Window);
        }
        SDL_RaiseWindow(Window);
    }
    return true;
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
