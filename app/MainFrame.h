// The client's one top-level window: it turns the platform's input into the
// control layer's calls, keeps the window's geometry (minimum size, saved
// placement, centring, full screen and windowed), and offers the hooks
// through which the layers below leave the program, switch the view mode,
// open a web page and set the caption.
#pragma once

#include "platform/Cursors.h"
#include "platform/FrameInput.h"
#include "platform/Window.h"

#include <memory>
#include <ostream>
#include <string>

class CMainFrame : public Platform::TFrameInput
{
public:
    // Runs the control layer's start-up (unless StartControl is false: the
    // caller brings the control layer up and down itself); the frame always
    // starts windowed.
    explicit CMainFrame(bool Gamemaster, bool StartControl = true);
    // Runs the control layer's shut-down when the frame started it.
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Takes the window: builds the main window at its client size, installs
    // the control hooks, places the window (saved or centred).
    void create(Platform::TWindowHost& Host);
    // Leaves full screen, saves the placement and lets the window go; the
    // main loop then ends.
    void destroyWindow();
    Platform::TWindowHost* getWindow() const { return Window; }

    // The close routine: asks the control layer unless the close is forced.
    void close();
    // Shows the cursor of the current kind (or none when the client paints its own).
    void SetFrameCursor();
    // The frame's part of a crash report: the last packet and where the player stood.
    void outputErrorInformations(std::ostream& Stream) const;

    // TFrameInput
    int keyFlags() const override { return KeyFlags; }
    void keyDown(int Code) override;
    void keyUp(int Code) override;
    void character(int Char, bool LetterKey) override;
    void leftButtonDown(int X, int Y) override;
    void leftDoubleClick(int X, int Y) override;
    void leftButtonUp(int X, int Y) override;
    void rightButtonDown(int X, int Y) override;
    void rightDoubleClick(int X, int Y) override;
    void rightButtonUp(int X, int Y) override;
    void captureLost(int X, int Y) override;
    void mouseWheel(int Delta) override;
    void activationChanged(bool Active) override;
    void resized(int Width, int Height, bool Minimised) override;
    void displayChanged(int Width, int Height) override;
    void closeRequested() override;
    void endRequested() override;
    void pace() override;
    void timer() override;
    void idle() override;
    bool isOpen() const override { return Window != nullptr; }

    // The modifier keys held (KEYFLAG_SHIFT, KEYFLAG_CTRL, KEYFLAG_ALT).
    int KeyFlags = 0;
    // The windowed placement, taken before full screen and at the end.
    Platform::TWindowPlacement SavedPlacement;

private:
    void centreWindow();
    // Full-screen positions are on the screen; the window covers it, so the
    // client coordinates are the same.
    void rightPress(int X, int Y);

    Platform::TWindowHost* Window = nullptr;
    std::unique_ptr<Platform::TCursorSet> Cursors;
    bool OwnsControl = true;
};

// The one frame, none before it is built and after it is gone.
extern CMainFrame* MainFrame;
// Set by the exit hooks: the close runs without asking the control layer.
extern bool ForcedClose;
extern bool LeftButtonHeld;
extern bool RightButtonHeld;
// Wheel delta not yet turned into whole steps.
extern int WheelRemainder;
// The last polled mouse position and the cursor kind last shown.
extern int LastCursorX;
extern int LastCursorY;
extern int ShownCursorKind;

// The frame hooks.
void ExitHook();
// The client is updated through the system's package manager: the player is
// told so, and the client ends as on an exit.
void ExitForUpdateHook();
void SetViewModeHook(int Mode);
void OpenURLHook(const char* Address);
// Tells the player of each web page whose opener failed since the last call;
// run from the frame's timer, it never waits for an opener.
void WatchWebOpeners();
void SetCaptionHook(const char* Text);
// The caption the hook makes of a text ("Zorlan" or "Zorlan - text").
std::string MakeCaption(const char* Text);

