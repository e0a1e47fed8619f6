/*
 * Builds a test environment that draws one GUI scene on the reference surface and on the three
 * engines, all in a single off-screen SDL window, and saves and compares the frames. The
 * constructor changes SDL and Mesa environment variables and engine settings, records the old
 * values in TEngines, opens the window and loads the build tree's data files. It sets Ready only
 * when every step succeeds; the destructor puts the saved state back. Each shot goes through use
 * (switch surface), draw (fill, scene, read back, present), the PNG writer and ComparePictures
 * against shot 0. Current tracks which surface is active so that leave knows what to release.
 */
#include "Screenshot.h"

#include "../render/GraphicsFixture.h"
#include "../render/RenderTestSupport.h"

#include "foundation/Options.h"
#include "gui/GUI.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "platform/Direct3D9.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/MachineNeeds.h"
#include "tests/support/ReferenceSurface.h"
#include "world/Objects.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace RenderTest;

namespace GuiTest
{
namespace
{
// NewSizedReference takes no arguments, so the frame size reaches it through these file-level
// values; use sets them before every switch to the reference surface.
int ReferenceWidth = 640, ReferenceHeight = 480;

CSurface* NewSizedReference()
{
    // The reference surface is always created for the OpenGL engine, at whatever size use stored
    // last.
    return NewReferenceFor(ENGINE_OPENGL, ReferenceWidth, ReferenceHeight);
}

// In the window that OpenGL draws into, every engine starts and draws: one
// that does not is the client's fault, not the machine's.
void ExpectDrawn(const std::string& Name, const std::vector<TShot>& Shots)
{
    // Index i of Shots lines up with SHOT_NAMES[i]. ADD_FAILURE does not stop the test, so every
    // undrawn surface is reported, each with its Why.
    for (size_t Index = 0; Index < Shots.size(); ++Index)
        if (!Shots[Index].Drawn)
            ADD_FAILURE() << Name << ": " << SHOT_NAMES[Index] << " drew nothing: " << Shots[Index].Why;
}
} // namespace

// Holds what the constructor changed so that the destructor can undo it; it is defined only here,
// which keeps SDL and platform types out of the header.
struct CScreenshots::TEngines
{
    std::unique_ptr<Platform::TSDLWindowHost> Window;
    // Value of the global Antialiasing before the constructor switched it off.
    bool SavedAntialiasing = true;
    std::string SavedVideoDriver;
    // Tells an unset SDL_VIDEODRIVER apart from one set to an empty string, so the destructor can
    // unset it rather than set it empty.
    bool HadVideoDriver = false;
    // True only when this object set LP_NUM_THREADS itself, so a value the caller set is never
    // removed.
    bool SetRasterizerThreads = false;
};

// Each early return leaves Ready false and WhyNot filled. The first return happens before any
// environment variable or engine setting has changed, so the destructor's restores then write back
// the values that were already there.
CScreenshots::CScreenshots(int Width, int Height) : Width(Width), Height(Height), Engines(new TEngines)
{
    std::string Directory = std::string(NEMRA_BINARY_DIR) + "/data";
    // An empty result means the data files are present; otherwise the text names what is missing.
    WhyNot = TestNeeds::DataFiles();
    if (!WhyNot.empty())
        return;
    // Engine 1 needs OpenGL: every engine draws into one off-screen window.
    if (const char* Old = std::getenv("SDL_VIDEODRIVER"))
    {
        Engines->HadVideoDriver = true;
        Engines->SavedVideoDriver = Old;
    }
    // Set before the window is created, so SDL uses the off-screen driver for it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Mesa's software rasterizer draws on the test's own thread: its helper
    // threads cost more in hand-offs and in every unmapping's TLB flush
    // across the cores than they save on these small frames. The pixels are
    // the same; a setting the caller made stays.
    if (std::getenv("LP_NUM_THREADS") == nullptr)
    {
        Engines->SetRasterizerThreads = true;
        setenv("LP_NUM_THREADS", "0", 1);
    }
    // Resets both engine control sets so settings left by earlier tests do not carry into these
    // frames.
    Platform::ResetDirect3D9Controls();
    Platform::ResetDirectDrawControls();
    // Engine 2 on SDL's software renderer, for repeatable pixels.
    Platform::Direct3D9Controls().SoftwareDevice = true;
    Engines->SavedAntialiasing = Antialiasing;
    // The old value is restored in the destructor.
    Antialiasing = false;
    Engines->Window = std::make_unique<Platform::TSDLWindowHost>("screenshots", Width, Height, true, true);
    if (Engines->Window->getSDLWindow() == nullptr)
    {
        WhyNot = TestNeeds::WhyNoOffscreenOpenGL(Engines->Window->getFailure());
        return;
    }
    // The data files load only after the window opened, so a failed window leaves nothing loaded.
    LoadObjectTypes((Directory + "/Nemra.dat").c_str());
    LoadSpriteFile((Directory + "/Nemra.spr").c_str());
    LoadPictureFile((Directory + "/Nemra.pic").c_str());
    // A cache size of zero means the memory cache was never set up in this process; later fixtures
    // only reset it.
    if (MemoryCacheSize == 0)
        InitMemoryCache();
    else
        ResetMemoryCache();
    InitFonts();
    InitSkins();
    InitSkinProperties();
    // Set last, so take and takeSeries draw only when every step above succeeded.
    Ready = true;
}

CScreenshots::~CScreenshots()
{
    // Releases the active surface or engine while the window it draws into still exists, so it
    // must run before the window is reset.
    leave();
    Engines->Window.reset();
    Antialiasing = Engines->SavedAntialiasing;
    ForgetEngineWindow();
    FreePictureFile();
    FreeSpriteFile();
    DeleteObjectTypes();
    // Restores SDL_VIDEODRIVER exactly: the saved value when there was one, otherwise unset.
    if (Engines->HadVideoDriver)
        setenv("SDL_VIDEODRIVER", Engines->SavedVideoDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (Engines->SetRasterizerThreads)
        unsetenv("LP_NUM_THREADS");
}

// Current picks the release: -1 calls ReleaseSurface, 0..2 call LeaveEngine, -2 calls nothing.
// Resetting to -2 makes a second call a no-op.
void CScreenshots::leave()
{
    if (Current == -1)
        ReleaseSurface();
    else if (Current >= 0)
        LeaveEngine();
    Current = -2;
}

// A negative Number selects the reference surface, 0..2 an engine. Current is set before the
// switch is tried, so a following leave releases that slot even if the switch failed.
bool CScreenshots::use(int Number, std::string& Why)
{
    leave();
    if (Number < 0)
    {
        // Must come before UseSurface, which calls NewSizedReference and reads these values.
        ReferenceWidth = Width;
        ReferenceHeight = Height;
        Current = -1;
        if (!UseSurface(NewSizedReference, Engines->Window.get(), Width, Height))
        {
            Why = "the reference surface refuses the mode";
            return false;
        }
        ResetMemoryCache();
        return true;
    }
    Current = Number;
    return UseEngine(Number, Engines->Window.get(), Width, Height, Why);
}

// Fills before the scene because engine 0 cannot clear, so every surface starts from the same
// opaque colour. The pixels are read before present, and only engines present.
std::vector<uint8_t> CScreenshots::draw(const std::function<void()>& Scene, const uint8_t Background[3])
{
    // Engine 0 cannot clear: every surface starts with the same opaque fill.
    uint8_t Black[3] = {0, 0, 0};
    // A null Background means black.
    const uint8_t* B = Background != nullptr ? Background : Black;
    GetSurface()->fillRect(SCREEN_SURFACE, 0, 0, Width, Height, B[0], B[1], B[2], 255);
    Scene();
    std::vector<uint8_t> Screen = ReadOpaque(SCREEN_SURFACE);
    if (Current >= 0)
    {
        // Lifts the frame-rate limit so present does not wait between shots.
        GetSurface()->setFrameRateLimit(UNLIMITED_FRAME_RATE);
        GetSurface()->present();
    }
    return Screen;
}

// For example, Name "dialog" with Index 2 gives NEMRA_BINARY_DIR/screenshot-dialog-opengl.png.
std::string CScreenshots::pngPath(const std::string& Name, int Index)
{
    return std::string(NEMRA_BINARY_DIR) + "/screenshot-" + Name + "-" + SHOT_NAMES[Index] + ".png";
}

std::vector<TShot> CScreenshots::take(const std::string& Name, const std::function<void()>& Scene,
                                      const uint8_t Background[3])
{
    // Returns four undrawn shots with empty Why when not Ready, without calling ExpectDrawn, so no
    // failure is added; the caller is expected to check ready() and whyNot().
    std::vector<TShot> Shots(4);
    if (!Ready)
        return Shots;
    for (int Index = 0; Index < 4; ++Index)
    {
        TShot& Shot = Shots[static_cast<size_t>(Index)];
        // Index - 1 maps shot 0 to the reference (-1) and shots 1..3 to engines 0..2. A failed
        // switch leaves Drawn false with Why filled.
        if (!use(Index - 1, Shot.Why))
            continue;
        Shot.Rgba = draw(Scene, Background);
        // Counts as drawn only with exactly four bytes per pixel, e.g. 640 x 480 x 4 = 1228800
        // bytes.
        Shot.Drawn = Shot.Rgba.size() == static_cast<size_t>(Width) * Height * 4;
        if (!Shot.Drawn)
            continue;
        WritePng(pngPath(Name, Index), Width, Height, Shot.Rgba);
        // Shots are compared only when the reference was drawn; otherwise Difference keeps its
        // default.
        if (Index > 0 && Shots[0].Drawn)
            Shot.Difference = ComparePictures(Shot.Rgba, Shots[0].Rgba, Width, 0);
    }
    // Releases the last surface before failures are reported, so an assertion does not leave an
    // engine active.
    leave();
    ExpectDrawn(Name, Shots);
    return Shots;
}

// Surfaces form the outer loop and scenes the inner loop, so each surface is switched once for the
// whole series rather than once per scene. Each scene's Why is copied from the single switch.
std::vector<std::vector<TShot>> CScreenshots::takeSeries(
    const std::vector<std::pair<std::string, std::function<void()>>>& Scenes, const uint8_t Background[3])
{
    std::vector<std::vector<TShot>> Result(Scenes.size(), std::vector<TShot>(4));
    if (!Ready)
        return Result;
    for (int Index = 0; Index < 4; ++Index)
    {
        std::string Why;
        const bool Used = use(Index - 1, Why);
        for (size_t Scene = 0; Scene < Scenes.size(); ++Scene)
        {
            TShot& Shot = Result[Scene][static_cast<size_t>(Index)];
            Shot.Why = Why;
            if (!Used)
                continue;
            Shot.Rgba = draw(Scenes[Scene].second, Background);
            Shot.Drawn = Shot.Rgba.size() == static_cast<size_t>(Width) * Height * 4;
            if (!Shot.Drawn)
                continue;
            WritePng(pngPath(Scenes[Scene].first, Index), Width, Height, Shot.Rgba);
            const TShot& Reference = Result[Scene][0];
            if (Index > 0 && Reference.Drawn)
                Shot.Difference = ComparePictures(Shot.Rgba, Reference.Rgba, Width, 0);
        }
    }
    leave();
    for (size_t Scene = 0; Scene < Scenes.size(); ++Scene)
        ExpectDrawn(Scenes[Scene].first, Result[Scene]);
    return Result;
}

// Moves each Root for good: its offset stays centred after the call. For a 300 x 200 dialog in 640
// x 480 the offset is (170, 140). A root larger than the window gets a negative offset, and odd
// differences round toward zero.
std::vector<std::vector<TShot>> CScreenshots::takeCentred(
    const std::vector<std::pair<std::string, CGUIComponent*>>& Roots, const uint8_t Background[3])
{
    std::vector<std::pair<std::string, std::function<void()>>> Scenes;
    for (const auto& Named : Roots)
    {
        CGUIComponent* Root = Named.second;
        Root->setOffset((Width - Root->getWidth()) / 2, (Height - Root->getHeight()) / 2);
        Scenes.emplace_back(Named.first,
                            [Root] { Root->draw(SCREEN_SURFACE, Root->getOffsetX(), Root->getOffsetY()); });
    }
    return takeSeries(Scenes, Background);
}

// Draws Root at the offset it already has; the lambda holds a reference to Root, which the caller
// keeps alive for the duration of the call.
std::vector<TShot> CScreenshots::take(const std::string& Name, CGUIComponent& Root,
                                      const uint8_t Background[3])
{
    return take(
        Name, [&Root] { Root.draw(SCREEN_SURFACE, Root.getOffsetX(), Root.getOffsetY()); }, Background);
}
} // namespace GuiTest
