// A headless control layer for the tests: recording fakes of the main window,
// the modal windows, the dialog and context-menu services and the screen
// services, and the reference surface to draw frames on.
#pragma once

#include "app/ContextMenuServices.h"
#include "app/DialogServices.h"
#include "app/ScreenServices.h"
#include "gui/ModalDialog.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A window that writes every input it gets into the log, as
// "Name.call(x,y,flags)"; After runs once a call has been logged (a handler
// that changes the action state).
class CFakeWindow : public CGUIModalDialog
{
public:
    CFakeWindow(std::vector<std::string>& Log, std::string Name, int Width, int Height);
    ~CFakeWindow() override;

    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    bool lensHelpHitTest(int x, int y) override;
    void keyPress(int Key) override;
    void draw(int Surface, int x, int y) override;

    // Makes the window hold (or drop) the mouse capture.
    void holdCapture(bool Hold);

    std::function<void()> After;
    // Each delete of a fake adds one to this count.
    static int Deleted;

private:
    void log(const std::string& Call);

    std::vector<std::string>& Log;
    std::string Name;
    CGUIElement* CaptureChild = nullptr;
};

class CControlTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The service calls and window inputs so far, and clears them.
    std::vector<std::string> takeLog();

    std::vector<std::string> Log;
    CFakeWindow* Main = nullptr;
    bool GameScreenShown = false;
    // What the next dialog or menu factory returns: a fake window, or none.
    bool FactoriesReturnWindows = true;
    // Whether the fakes take over the data handed to them.
    bool FactoriesTakeData = true;
    // The next factory's window size.
    int WindowWidth = 100;
    int WindowHeight = 50;
    // Set as the skills window and the console for the menus that need them.
    CGUIComponent* SkillsWindow = nullptr;

private:
    CSurface* (*SavedFactory)() = nullptr;
};
