// Screenshots of GUI scenes for a person to look at and for the engines to be
// compared: one scene drawn on the reference surface and on engines 0
// ("DirectX5"), 1 ("OpenGL") and 2 ("DirectX9") in one off-screen window, with
// the generated data files of the build tree (real skins, fonts, pictures,
// sprites and object types). Each frame is written as screenshot-<Name>-<engine>.png into the
// build tree.
//
// Any test program can use it: add gui/Screenshot.cpp and the rendering test
// support (render/RenderTestSupport.cpp, render/GraphicsFixture.cpp,
// render/EngineComparison.cpp) to its sources, as tests/CMakeLists.txt does
// for the GUI, screen, dialog and side-window tests.
#pragma once

#include "../render/EngineComparison.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGUIComponent;

namespace GuiTest
{
// The name of each frame: the reference surface, then engines 0, 1 and 2.
inline constexpr const char* SHOT_NAMES[4] = {"reference", "directx5", "opengl", "directx9"};

struct TShot
{
    bool Drawn = false; // false when the engine did not draw (Why says why): a test failure
    std::string Why;
    std::vector<uint8_t> Rgba; // Width x Height, alpha 255
    // Against the reference frame (empty for the reference itself).
    RenderTest::TComparison Difference;
};

class CScreenshots
{
public:
    // Opens the off-screen window and loads the generated data files (object
    // types, sprites, pictures and fonts), the skin table and the look table.
    CScreenshots(int Width = 640, int Height = 480);
    ~CScreenshots();
    CScreenshots(const CScreenshots&) = delete;
    CScreenshots& operator=(const CScreenshots&) = delete;

    // False when the data files are not generated or no off-screen window
    // can be opened; the caller fails then with whyNot, which names what is
    // missing (tests/support/MachineNeeds.h).
    bool ready() const { return Ready; }
    const std::string& whyNot() const { return WhyNot; }
    int width() const { return Width; }
    int height() const { return Height; }

    // Draws Scene on every surface after clearing the screen to Background,
    // writes the PNGs and compares each engine's frame with the reference; a
    // surface that draws nothing fails the test.
    // Shots[0] is the reference, Shots[1..3] engines 0 to 2.
    std::vector<TShot> take(const std::string& Name, const std::function<void()>& Scene,
                            const uint8_t Background[3] = nullptr);
    // Several scenes on each surface in turn, one surface switch each:
    // Result[Scene] holds the shots of that scene as take gives them.
    std::vector<std::vector<TShot>> takeSeries(
        const std::vector<std::pair<std::string, std::function<void()>>>& Scenes,
        const uint8_t Background[3] = nullptr);
    // The same for a component tree: Root draws itself at its own offset.
    std::vector<TShot> take(const std::string& Name, CGUIComponent& Root,
                            const uint8_t Background[3] = nullptr);
    // Component trees (a dialog each) moved to the middle of the window, one
    // scene each, in one series as takeSeries gives them.
    std::vector<std::vector<TShot>> takeCentred(const std::vector<std::pair<std::string, CGUIComponent*>>& Roots,
                                                const uint8_t Background[3] = nullptr);

    // Where take writes the frame of shot Index (0..3) of Name.
    static std::string pngPath(const std::string& Name, int Index);

private:
    struct TEngines;
    bool use(int Engine, std::string& Why);
    void leave();
    std::vector<uint8_t> draw(const std::function<void()>& Scene, const uint8_t Background[3]);

    int Width, Height;
    bool Ready = false;
    std::string WhyNot;
    std::unique_ptr<TEngines> Engines;
    int Current = -2; // -1 the reference surface, 0..2 an engine, -2 none
};
} // namespace GuiTest
