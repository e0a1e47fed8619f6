// The game view as the player sees it on a 1024 x 768 window: the map view
// stretched into its frame with all eight floors of the kept map, grounds,
// walls, items, lamps and torches at night (the light map), effects and
// missiles, then the present; on engine 0 and on engines 1 and 2 (under
// Mesa's software drivers where no GPU is there). Three kinds of frame: the
// steady frame (every field replayed from the field cache), the frame after
// the player stepped one field (one new column composed), and the painter's
// parts on engine 0. Then the whole game screen the player looks at: the same
// map with 50 creatures (outfits, mounts, names and health bars, some
// walking), bubbles and animated numbers, the console with chat, and the side
// column, drawn by the root window; per frame on every engine, after a step,
// and split by part on engine 0, and on engine 0 presented into a window shown
// on the X display (the copy to the display included: run under xvfb-run, on
// its own with --benchmark_filter=InWindow). Beside them, in the same run, a
// memcpy of one 1024 x 768 frame. The data files come from tools/makedata in
// the build tree.
#include "BenchSupport.h"

#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "platform/Direct3D9.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/MainWindow.h"
#include "screen/MapWindow.h"
#include "screen/SideWindows.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/ConnectionState.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Player.h"
#include "world/WorldHooks.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <memory>
#include <random>

namespace
{
// Item types of the generated type file.
enum : int
{
    GRASS = 100,
    STONE_FLOOR = 101,
    WALL_HOOK1 = 106,
    TABLE = 113,
    CRATE = 114,
    BACKPACK = 115,
    TORCH = 121,
    LAMP_POST = 122,
    BIG_TREE = 123,
    CHAIR = 135,
    STATUE = 143,
    ROOF_TILE = 144,
};
constexpr uint32_t PLAYER = 0x10000001;
// The map frame's view in a 1024 x 768 window beside the side column and above the console.
constexpr int VIEW_W = 833;
constexpr int VIEW_H = 610;

Platform::TFakeWindowHost Fake;
std::unique_ptr<Platform::TSDLWindowHost> Window;
std::unique_ptr<CMapWindow> View;
int Now = 100000;
int Clock()
{
    return Now;
}

void FillColumn(std::mt19937& Random, int x)
{
    static const int Items[] = {TABLE, CRATE, BACKPACK, CHAIR, STATUE, WALL_HOOK1, BIG_TREE};
    for (int y = 0; y < MAPSIZE_Y; ++y)
    {
        TObject Object;
        ClearMapPoint(x, y, 0, true);
        InitObject(Object, 0, (x + y) % 3 ? GRASS : STONE_FLOOR);
        AddObject(x, y, 0, Object);
        int Count = static_cast<int>(Random() % 3);
        for (int i = 0; i < Count; ++i)
        {
            InitObject(Object, 0, Items[Random() % std::size(Items)]);
            AddObject(x, y, 0, Object);
        }
        if (Random() % 23 == 0)
        {
            InitObject(Object, 0, Random() % 2 ? TORCH : LAMP_POST);
            AddObject(x, y, 0, Object);
        }
        // Upper floors: scattered roofs and floors away from the player's own field.
        for (int z = 1; z < MAPSIZE_Z; ++z)
            if ((x < 6 || x > 10 || y < 4 || y > 8) && Random() % 9 == 0)
            {
                ClearMapPoint(x, y, z, true);
                InitObject(Object, 0, z % 2 ? ROOF_TILE : STONE_FLOOR);
                AddObject(x, y, z, Object);
            }
    }
}

void BuildWorld()
{
    static bool Built = false;
    if (Built)
        return;
    LoadObjectTypes(BenchSupport::DataFile("Nemra.dat").c_str());
    MillisecondClock = Clock;
    InitMap();
    PlayerX = 1000;
    PlayerY = 1000;
    PlayerZ = 7;
    ClearCreatures();
    TCreature* Player = NewCreature(0, PLAYER);
    PlayerID = PLAYER;
    SetCreaturePosition(Player, PlayerX, PlayerY, PlayerZ);
    std::mt19937 Random(7);
    for (int x = 0; x < MAPSIZE_X; ++x)
        FillColumn(Random, x);
    for (int i = 0; i < 6; ++i)
        AddGraphicalEffect(3 + 2 * i, 4 + i % 5, 0, 1 + i % 3);
    AmbienteActualBrightness = 40;
    AmbienteActualColor = TRGBColor(153, 153, 255);
    LightEffects = true;
    NoStretching = 0;
    Built = true;
}

// A window shown on the X display; engine 0 presents into it instead of the
// stand-in while InShownWindow is set.
std::unique_ptr<Platform::TSDLWindowHost> Shown;
bool InShownWindow = false;

// Shows the window on the X display; what is missing when it cannot.
const char* ShowWindow()
{
    if (Shown != nullptr)
        return nullptr;
    if (std::getenv("DISPLAY") == nullptr)
        return "needs an X display: run under xvfb-run -s '-screen 0 1024x768x24'";
    const char* Driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (Driver != nullptr && std::strcmp(Driver, "x11") != 0)
        return "the other benchmarks took SDL's off-screen driver: run it alone (--benchmark_filter=InWindow)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Shown = std::make_unique<Platform::TSDLWindowHost>("bench", 1024, 768, false, false);
    if (Shown->getSDLWindow() == nullptr)
    {
        Shown.reset();
        return "no window on the X display";
    }
    Shown->show(false);
    return nullptr;
}

// The window and mode the engine was started on: the client's frame asks for
// them again every frame (the surfaces are made anew only when they changed).
TWindowHandle FrameHost = nullptr;
TDisplayMode FrameMode;
bool FrameModeGiven = false;

// Starts an engine with the small data set on a 1024 x 768 window; null when it cannot.
CSurface* Start(int Engine)
{
    if (!BenchSupport::PrepareGraphicsData())
        return nullptr;
    BuildWorld();
    static CSurface* Previous = nullptr;
    if (Previous != nullptr)
        Previous->exit();
    BenchSupport::StopSurface();
    TDisplayMode Mode{1024, 768, 32, 60};
    TWindowHandle Host = &Fake;
    if (Engine == ENGINE_DIRECTX5 && InShownWindow && Shown != nullptr)
        Host = Shown.get();
    else if (Engine == ENGINE_DIRECTX5)
    {
        Fake.Desktop = Platform::TVideoMode{1280, 1024, 32, 60};
        Fake.ClientWidth = 1024;
        Fake.ClientHeight = 768;
    }
    else
    {
        if (Window == nullptr)
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            Window = std::make_unique<Platform::TSDLWindowHost>("bench", 1024, 768, true, true);
        }
        if (Window->getSDLWindow() == nullptr)
            return nullptr;
        Host = Window.get();
        Platform::Direct3D9Controls().SoftwareDevice = false;
        Platform::Direct3D9Controls().MesaCountsAsHardware = true;
    }
    FrameHost = Host;
    FrameMode = Mode;
    FrameModeGiven = Engine != ENGINE_DIRECTX5;
    Previous = BenchSupport::StartSurface(Engine, Host, Engine == ENGINE_DIRECTX5 ? nullptr : &Mode);
    if (Previous == nullptr)
        return nullptr;
    View = std::make_unique<CMapWindow>();
    View->setSize(VIEW_W, VIEW_H);
    return Previous;
}

const char* const NAMES[3] = {"directx5", "opengl", "directx9"};

// Starts Engine through Starter; null, the benchmark skipped, when it cannot.
CSurface* StartOrSkip(benchmark::State& State, CSurface* (*Starter)(int), int Engine)
{
    CSurface* S = Starter(Engine);
    if (S == nullptr)
        State.SkipWithError("engine unavailable or data files missing");
    return S;
}

// Frames of Draw on the engine of the benchmark's argument, after a first
// one. With Step, each frame follows a step of the player one field in
// direction Step(n): the map scrolls, a new column comes in, every other
// field keeps its composed square.
void RunFrames(benchmark::State& State, CSurface* (*Starter)(int), void (*Draw)(CSurface*), int (*Step)(int))
{
    const int Engine = static_cast<int>(State.range(0));
    CSurface* S = StartOrSkip(State, Starter, Engine);
    if (S == nullptr)
        return;
    State.SetLabel(NAMES[Engine]);
    Draw(S);
    std::mt19937 Random(11);
    int n = 0;
    for (auto _ : State)
    {
        if (Step != nullptr)
        {
            State.PauseTiming();
            const int dx = Step(n++);
            ScrollMap(dx, 0);
            FillColumn(Random, dx < 0 ? MAPSIZE_X - 1 : 0);
            State.ResumeTiming();
        }
        Draw(S);
    }
}

// Where the time of a frame goes on engine 0: the painter (fields, creatures
// and effects through the cache, unlit, into a view of the game view's own
// size), the light map, the stretched copy, the present; on the whole screen
// also the overlays (names, bars, bubbles, numbers, status line) and the rest
// of the GUI (console, side column, frames).
void RunPart(benchmark::State& State, CSurface* S, CMapWindow* Map, void (*Draw)(CSurface*))
{
    if (S == nullptr)
        return;
    const int Part = static_cast<int>(State.range(0));
    const char* const Parts[6] = {"painter", "light map", "stretched copy", "present", "overlays",
                                  "gui, console, side column"};
    State.SetLabel(Parts[Part]);
    Draw(S);
    const int W = Map->getWidth(), H = Map->getHeight();
    for (auto _ : State)
    {
        if (Part == 0)
        {
            LightEffects = false;
            NoStretching = 1;
            Map->setSize(VIEW_WIDTH, VIEW_HEIGHT);
            Map->paint(SCREEN_SURFACE, 0, 0);
            Map->setSize(W, H);
            NoStretching = 0;
            LightEffects = true;
        }
        else if (Part == 1)
            Map->drawLightMap();
        else if (Part == 2)
            S->stretchBlit(SCREEN_SURFACE, 0, 0, W, H, TEMP_SURFACE, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        else if (Part == 3)
            S->present();
        else if (Part == 4)
            Map->drawOverlays(SCREEN_SURFACE, 0, 0);
        else
        {
            // Every part of the screen beside the map frame.
            for (CGUIComponent* Child = MainWindow->getFirstChild(); Child != nullptr; Child = Child->getNext())
                if (Child != MainWindow->getMapFrame())
                    Child->draw(SCREEN_SURFACE, Child->getOffsetX(), Child->getOffsetY());
        }
    }
}

// Walk east and back west every eight steps: the column that comes in is new each time.
int EightStepsEachWay(int n)
{
    return (n / 8) % 2 ? 1 : -1;
}

void DrawView(CSurface* S)
{
    ++TickCounter;
    View->paint(SCREEN_SURFACE, 0, 0);
    S->present();
}

// The steady frame: the whole view replayed, lit, stretched, presented.
void BM_GameViewFrame(benchmark::State& State)
{
    RunFrames(State, Start, DrawView, nullptr);
}
BENCHMARK(BM_GameViewFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The frame after the player stepped one field.
void BM_GameViewFrameAfterStep(benchmark::State& State)
{
    RunFrames(State, Start, DrawView, EightStepsEachWay);
}
BENCHMARK(BM_GameViewFrameAfterStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_GameViewPartDirectX5(benchmark::State& State)
{
    CSurface* S = StartOrSkip(State, Start, ENGINE_DIRECTX5);
    RunPart(State, S, View.get(), DrawView);
}
BENCHMARK(BM_GameViewPartDirectX5)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// ---- The whole game screen ----

constexpr int CREATURE_COUNT = 50;
// Outfits of the generated type file: human (two add-ons), wolf, bat, giant,
// ghost, knight (three add-ons), scholar; horse for the mounts.
const int OUTFITS[] = {1, 2, 3, 4, 5, 7, 10};
constexpr int HORSE = 6;
const char* const CREATURE_NAMES[] = {"Rat", "Cave Rat", "Wolf", "Aldo Brightwater", "Dragon Lord", "Bella",
                                      "Giant Spider", "Cedric"};

// Fifty creatures on the player's floor inside the visible fields: every
// third mounted, every fourth walking half a field, health from full to low.
void PlaceCreatures()
{
    static bool Placed = false;
    if (Placed)
        return;
    std::mt19937 Random(5);
    TCreature* Player = GetCreature(PLAYER);
    Player->OnMap = true;
    Player->Health = 100;
    Player->OutfitType = 1;
    Player->OutfitData[4] = 3;
    Player->MountOutfitType = HORSE;
    Player->LookDirection = DIRECTION_SOUTH;
    std::strcpy(Player->Name, "Me");
    TObject Object;
    InitObject(Object, 0, CREATURE);
    Object.Data = static_cast<int>(PLAYER);
    AddObject(8, 6, 0, Object);
    for (int i = 0; i < CREATURE_COUNT; ++i)
    {
        uint32_t Id = 0x40000001u + static_cast<uint32_t>(i);
        int x = 1 + static_cast<int>(Random() % 15), y = 1 + static_cast<int>(Random() % 11);
        if (x == 8 && y == 6)
            ++x;
        TCreature* C = NewCreature(0, Id);
        SetCreaturePosition(C, PlayerX + x - 8, PlayerY + y - 6, PlayerZ);
        C->OnMap = true;
        C->Health = 100 - (i * 7) % 100;
        C->OutfitType = OUTFITS[i % std::size(OUTFITS)];
        for (int Part = 0; Part < 4; ++Part)
            C->OutfitData[Part] = static_cast<int>(Random() % 133);
        C->OutfitData[4] = i % 4;
        C->MountOutfitType = i % 3 == 0 ? HORSE : 0;
        C->LookDirection = i % 4;
        C->PKFlag = i % 6;
        C->PARTYFlag = i % 5;
        if (i % 4 == 1)
        {
            C->Walking = true;
            C->OffsetX = i % 8 == 1 ? 16 : 0;
            C->OffsetY = i % 8 == 1 ? 0 : -16;
            C->StepEndTime = Now + 1000000;
            C->WalkEndTime = Now + 1000000;
            C->StepDuration = 2000000;
        }
        std::snprintf(C->Name, sizeof(C->Name), "%s", CREATURE_NAMES[i % std::size(CREATURE_NAMES)]);
        InitObject(Object, 0, CREATURE);
        Object.Data = static_cast<int>(Id);
        AddObject(x, y, 0, Object);
    }
    Placed = true;
}

// Bubbles over some creatures, animated numbers, a status line; the console
// holds a screenful of chat.
void StartTalk()
{
    static bool Started = false;
    if (!Started)
    {
        InitTalk();
        for (int i = 0; i < 40; ++i)
            AddText(CREATURE_NAMES[i % std::size(CREATURE_NAMES)], 1000u + static_cast<uint32_t>(i),
                    i % 2 ? "Selling a magic plate armor, offers please." : "hi", TALK_SAY, 20 + i, 0, true);
        Started = true;
    }
    ClearTalkboxes();
    SetTalkbox("Aldo Brightwater", "Hello there, how are you doing today?", TALK_SAY, PlayerX - 3, PlayerY - 2,
               PlayerZ);
    SetTalkbox("Bella", "Anyone seen the dragon lord near the north gate?", TALK_SAY, PlayerX + 4, PlayerY + 1,
               PlayerZ);
    SetTalkbox("Cedric", "FOLLOW ME!", TALK_YELL, PlayerX + 2, PlayerY - 4, PlayerZ);
    SetStatusMessage("You can't see anything.");
    StatusMessageTimer = 1 << 20;
}

void AddNumbers()
{
    for (int i = 0; i < 8; ++i)
    {
        char Text[8];
        std::snprintf(Text, sizeof(Text), "%d", 10 + 17 * i);
        AddTextEffect(2 + (i * 5) % 13, 2 + (i * 3) % 9, 0, 180 + i, Text);
    }
}

CMapWindow* ScreenView = nullptr;

// The root window at 1024 x 768 in the game screen over the bench's world,
// on Engine; null when the engine cannot start here.
CSurface* StartScreen(int Engine)
{
    CSurface* S = Start(Engine);
    if (S == nullptr)
        return nullptr;
    static bool SkinsReady = false;
    if (!SkinsReady)
    {
        InitSkins();
        InitSkinProperties();
        InstallSideWindowServices(SideWindowFactoryServices());
        SkinsReady = true;
    }
    PlaceCreatures();
    StartTalk();
    if (MainWindow == nullptr)
    {
        ConnectionState = GAME_RUNNING;
        CreateMainWindow(1024, 768);
        MainWindow->switchScreen(true);
        auto* Frame = dynamic_cast<CMapFrame*>(MainWindow->getMapFrame());
        ScreenView = Frame != nullptr ? Frame->getMapWindow() : nullptr;
    }
    return ScreenView != nullptr ? S : nullptr;
}

void DrawScreen(CSurface* S)
{
    // The animated numbers rise and go: a fresh set now and then keeps them on screen.
    if (TickCounter % 32 == 0)
        AddNumbers();
    ++TickCounter;
    S->changeMode(FrameHost, WINDOWED_MODE, FrameModeGiven ? &FrameMode : nullptr, false);
    MainWindow->draw(SCREEN_SURFACE, 0, 0);
    S->present();
}

// A step east, then back west: the columns that leave the kept map hold no
// creature, so the screen keeps all fifty.
int OneStepEachWay(int n)
{
    return n % 2 ? 1 : -1;
}

// The whole screen's steady frame.
void BM_GameScreenFrame(benchmark::State& State)
{
    RunFrames(State, StartScreen, DrawScreen, nullptr);
}
BENCHMARK(BM_GameScreenFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The whole screen's frame after the player stepped one field.
void BM_GameScreenFrameAfterStep(benchmark::State& State)
{
    RunFrames(State, StartScreen, DrawScreen, OneStepEachWay);
}
BENCHMARK(BM_GameScreenFrameAfterStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Engine 0's whole screen presented into a window on the X display: the frame
// as the player waits for it, the X server's copy included.
void BM_GameScreenFrameInWindow(benchmark::State& State)
{
    if (const char* Missing = ShowWindow())
    {
        State.SkipWithError(Missing);
        return;
    }
    InShownWindow = true;
    RunFrames(State, StartScreen, DrawScreen, nullptr);
    InShownWindow = false;
}
BENCHMARK(BM_GameScreenFrameInWindow)->Arg(ENGINE_DIRECTX5)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same-run reference of the whole-screen figures: one 1024 x 768 frame of
// 32-bit pixels copied with memcpy.
void BM_MemcpyScreen(benchmark::State& State)
{
    std::vector<uint8_t> From(1024 * 768 * 4, 7), To(1024 * 768 * 4);
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(From.size()));
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);

void BM_GameScreenPartDirectX5(benchmark::State& State)
{
    CSurface* S = StartOrSkip(State, StartScreen, ENGINE_DIRECTX5);
    RunPart(State, S, ScreenView, DrawScreen);
}
BENCHMARK(BM_GameScreenPartDirectX5)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
