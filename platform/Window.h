// The window the render surfaces draw into: its client area, its place on the
// screen, the desktop and its display modes, and the switch to full screen.
// An SDL window in the client; a fake host with chosen modes in the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace Platform
{
struct TVideoMode
{
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    int RefreshRate = 0;
};

// Where the window sits on the desktop in windowed mode when not maximised:
// the top-left corner of its frame and the size of its client area (what a
// start can restore before the window manager has framed the window), and
// whether it is maximised.
struct TWindowPlacement
{
    int X = -1;
    int Y = -1;
    int Width = 0;
    int Height = 0;
    bool Maximised = false;
};

class TWindowHost
{
public:
    virtual ~TWindowHost() = default;

    // Size of the client area in pixels.
    virtual void getClientSize(int& Width, int& Height) = 0;
    // Screen position of the client area's top-left corner.
    virtual void getClientOrigin(int& X, int& Y) = 0;
    // The desktop's mode as the user set it (the one windowed mode returns to).
    virtual TVideoMode getDesktopMode() = 0;
    // Every full-screen mode the display offers.
    virtual std::vector<TVideoMode> getDisplayModes() = 0;
    // Switches the display to Mode in full screen; false when it refuses.
    virtual bool enterFullscreen(const TVideoMode& Mode) = 0;
    // Back to the window on the desktop's own mode; false when that fails.
    virtual bool leaveFullscreen() = 0;
    // True once after the display settings changed while windowed.
    virtual bool takeDisplayChanged() = 0;
    // The SDL window behind the host, null for a host without one.
    virtual SDL_Window* getSDLWindow() = 0;

    // The frame window's own needs; a host without a window ignores them.
    // The caption in Latin-1.
    virtual void setCaption(const char* /*Text*/) {}
    virtual TWindowPlacement getPlacement() { return {}; }
    virtual void setPlacement(const TWindowPlacement& /*Placement*/) {}
    // The width and height that the frame adds around the client area.
    virtual void getFrameSize(int& Width, int& Height) { Width = Height = 0; }
    virtual void setClientSize(int /*Width*/, int /*Height*/) {}
    virtual void setMinimumClientSize(int /*Width*/, int /*Height*/) {}
    virtual void show(bool /*Maximised*/) {}
    virtual void hide() {}
    // The mouse position in client coordinates; false when it is unknown.
    virtual bool getMousePosition(int& /*X*/, int& /*Y*/) { return false; }
    // Makes the window one that OpenGL can draw into, if it is not one yet;
    // false when that is impossible.
    virtual bool makeOpenGLCapable() { return false; }
};

// Whether the client can open a window on the player's display, asked before
// it creates or takes any of the player's files: empty when it can, else why
// not in the player's words. A video driver asked for by name
// (SDL_VIDEODRIVER, the tests' off-screen display) is taken as it is.
std::string CheckGraphicalSession();

// A real window. OpenGL asks for an OpenGL-capable window at once; otherwise
// it becomes one only when OpenGL first draws into it, so that a client that
// never draws with OpenGL never loads the system's OpenGL driver.
class TSDLWindowHost : public TWindowHost
{
public:
    // Starts SDL's video part when it is not running yet; a window that cannot
    // be made leaves getSDLWindow() null.
    TSDLWindowHost(const char* Title, int Width, int Height, bool OpenGL, bool Hidden = false);
    ~TSDLWindowHost() override;
    TSDLWindowHost(const TSDLWindowHost&) = delete;
    TSDLWindowHost& operator=(const TSDLWindowHost&) = delete;

    void getClientSize(int& Width, int& Height) override;
    void getClientOrigin(int& X, int& Y) override;
    TVideoMode getDesktopMode() override;
    std::vector<TVideoMode> getDisplayModes() override;
    bool enterFullscreen(const TVideoMode& Mode) override;
    bool leaveFullscreen() override;
    bool takeDisplayChanged() override;
    SDL_Window* getSDLWindow() override { return Window; }
    // Why getSDLWindow() is null; empty while there is a window.
    const std::string& getFailure() const { return Failure; }

    // Called by the event loop for a display event while windowed.
    void noteDisplayChanged() { DisplayChanged = true; }

    void setCaption(const char* Text) override;
    TWindowPlacement getPlacement() override;
    void setPlacement(const TWindowPlacement& Placement) override;
    void getFrameSize(int& Width, int& Height) override;
    void setClientSize(int Width, int Height) override;
    void setMinimumClientSize(int Width, int Height) override;
    void show(bool Maximised) override;
    void hide() override;
    bool getMousePosition(int& X, int& Y) override;
    // Makes the window anew in the same place, size and state (its pixel
    // format is fixed once made): getSDLWindow() changes.
    bool makeOpenGLCapable() override;

private:
    SDL_Window* Window = nullptr;
    // The last rectangle seen while neither maximised nor in full screen.
    TWindowPlacement NormalPlacement;
    bool StartedVideo = false;
    bool DisplayChanged = false;
    std::string Failure;
};

// A window for tests: sizes, modes and answers are set directly.
class TFakeWindowHost : public TWindowHost
{
public:
    void getClientSize(int& Width, int& Height) override
    {
        Width = ClientWidth;
        Height = ClientHeight;
    }
    void getClientOrigin(int& X, int& Y) override
    {
        X = OriginX;
        Y = OriginY;
    }
    TVideoMode getDesktopMode() override { return Desktop; }
    std::vector<TVideoMode> getDisplayModes() override { return Modes; }
    bool enterFullscreen(const TVideoMode& Mode) override;
    bool leaveFullscreen() override;
    bool takeDisplayChanged() override
    {
        bool Changed = DisplayChanged;
        DisplayChanged = false;
        return Changed;
    }
    SDL_Window* getSDLWindow() override { return nullptr; }

    void setCaption(const char* Text) override { Caption = Text; }
    TWindowPlacement getPlacement() override { return Placement; }
    void setPlacement(const TWindowPlacement& New) override { Placement = New; }
    void getFrameSize(int& Width, int& Height) override
    {
        Width = FrameWidth;
        Height = FrameHeight;
    }
    void setClientSize(int Width, int Height) override
    {
        ClientWidth = Width;
        ClientHeight = Height;
    }
    void setMinimumClientSize(int Width, int Height) override
    {
        MinimumWidth = Width;
        MinimumHeight = Height;
    }
    void show(bool Maximised) override
    {
        Shown = true;
        Placement.Maximised = Maximised;
    }
    void hide() override { Shown = false; }
    bool getMousePosition(int& X, int& Y) override
    {
        X = MouseX;
        Y = MouseY;
        return true;
    }

    std::string Caption;
    TWindowPlacement Placement;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int MinimumWidth = 0;
    int MinimumHeight = 0;
    bool Shown = false;
    int MouseX = 0;
    int MouseY = 0;
    int ClientWidth = 800;
    int ClientHeight = 600;
    int OriginX = 0;
    int OriginY = 0;
    TVideoMode Desktop{1024, 768, 32, 60};
    std::vector<TVideoMode> Modes;
    bool RefuseFullscreen = false;
    bool Fullscreen = false;
    TVideoMode Current{1024, 768, 32, 60};
    bool DisplayChanged = false;
};

// What the client keeps when its display goes away under it (the desktop
// session ended): installed by the program's wiring; unset, nothing is kept.
struct TDisplayHooks
{
    // Saves what the player would lose: files and the game server only,
    // never the display. Runs in the client's own process only (the one
    // that installed the hooks), inside Xlib's handler for the lost
    // connection or for a request on the client's window that another
    // program destroyed, right before the client ends.
    std::function<void()> SaveBeforeLostDisplayEnds;

    void listMissing(std::vector<std::string>& Missing) const;
};
extern const TDisplayHooks& DisplayHooks;
void InstallDisplayHooks(TDisplayHooks Hooks);

// The display has gone (or stopped answering, and an end signal cut its
// connection, see EndSignals.h): says so on standard error, runs the save
// hook (its failures caught) and ends the client with code 1 at once,
// without the exit's clean-up, whose first call to the dead display would
// never return. Another program destroying the client's window ends it the
// same way.
// In a process forked from the one that installed the hooks (the system's
// message box) it only ends that process, with code 1.
[[noreturn]] void EndWithLostDisplay();
} // namespace Platform
