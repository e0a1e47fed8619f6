// A scripted game-view scene (day and night, a house whose roof hides the
// floor above it, lamps, raised and big objects, a marked object, effects and
// missiles, creatures with outfits, mounts and add-ons standing and walking,
// their names and health bars, talkboxes and animated numbers, the
// unstretched and the stretched view) drawn on the reference
// surface and on engines 0, 1 and 2 in one off-screen window, compared as the
// rendering tests compare scenes, and written as screen-scene-*.png.
#include "MapViewFixture.h"

#include "../render/EngineComparison.h"
#include "../render/GraphicsFixture.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "platform/Direct3D9.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "tests/support/ReferenceSurface.h"
#include "state/Bubbles.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/MapScroll.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace MapTest;

namespace
{
const char* const ENGINE_NAMES[3] = {"directx5", "opengl", "directx9"};
// As the rendering tests: light shades to a unit or so of rounding; stretched
// sprite edges may pick the neighbouring texel.
const int LIGHT_TOLERANCE[3] = {1, 3, 3};
const int STRETCH_ALLOWANCE[3] = {0, 640 * 480 / 1000, 640 * 480 / 100};
// Unstretched copies out of the field cache are exact on every engine.
const int COPY_ALLOWANCE[3] = {0, 0, 0};

int SceneEngine = ENGINE_DIRECTX5;
CSurface* NewSceneReference()
{
    return RenderTest::NewReferenceFor(SceneEngine);
}

// A creature on kept-map field (x, y) of the player's floor, facing Direction.
TCreature* Person(uint32_t Id, int x, int y, int Outfit, int Direction, const char* Name, int Health)
{
    TCreature* C = NewCreature(0, Id);
    SetCreaturePosition(C, HOME_X + x - 8, HOME_Y + y - 6, 7);
    C->OnMap = true;
    C->Health = Health;
    C->OutfitType = Outfit;
    C->LookDirection = Direction;
    C->MarkEndTime = 0;
    std::strncpy(C->Name, Name, sizeof(C->Name) - 1);
    Put(x, y, 0, CREATURE, static_cast<int>(Id));
    return C;
}

// Halfway through a step of one field in direction (dx, dy).
void MidStep(TCreature* C, int dx, int dy, int Direction)
{
    C->Walking = true;
    C->WalkDirection = Direction;
    C->OffsetX = -16 * dx;
    C->OffsetY = -16 * dy;
    C->StepStartOffsetX = 32 * std::abs(dx);
    C->StepStartOffsetY = 32 * std::abs(dy);
    C->StepDuration = 400;
}

// The player mounted with both add-ons and walking east, a mounted rider in
// a red skull's colours, a plain human, one walking north under the house's
// eaves, a masked figure; bubbles over two of them, a yell, an event
// message, and the numbers of a hit and a heal.
void AddScenePeople()
{
    MakeOutfitTypes();
    TCreature* Me = GetCreature(PLAYER_ID);
    Me->OutfitType = HUMAN;
    Me->MountOutfitType = HORSE;
    Me->OutfitData[0] = 78;
    Me->OutfitData[1] = 69;
    Me->OutfitData[2] = 58;
    Me->OutfitData[3] = 76;
    Me->OutfitData[4] = 3;
    Me->Health = 100;
    Me->LookDirection = DIRECTION_EAST;
    std::strcpy(Me->Name, "Me");
    Put(8, 6, 0, CREATURE, static_cast<int>(PLAYER_ID));
    MidStep(Me, 1, 0, DIRECTION_EAST);
    TCreature* Rider = Person(0x40000001, 11, 5, HUMAN, DIRECTION_WEST, "Rider", 45);
    Rider->MountOutfitType = HORSE;
    Rider->OutfitData[1] = 94;
    Rider->OutfitData[4] = 1;
    Rider->PKFlag = 4;
    Person(0x40000002, 6, 7, HUMAN, DIRECTION_SOUTH, "Aldo", 100)->OutfitData[4] = 2;
    MidStep(Person(0x40000003, 4, 5, HUMAN, DIRECTION_NORTH, "Walker", 70), 0, -1, DIRECTION_NORTH);
    Person(0x40000004, 13, 7, FIGURE, DIRECTION_SOUTH, "Figure", 12)->OutfitData[2] = 20;
    SetTalkbox("Aldo", "Fine weather for a ride.", TALK_SAY, HOME_X - 2, HOME_Y + 1, 7);
    SetTalkbox("Rider", "Out of my way!", TALK_YELL, HOME_X + 3, HOME_Y - 1, 7);
    SetTalkbox("Walker", "hm", TALK_SAY, HOME_X - 4, HOME_Y - 1, 7);
    SetMessageTalkbox(TALK_EVENT_MESSAGE, "The gates close at midnight.");
    AddTextEffect(11, 5, 0, 180, "37");
    AddTextEffect(6, 7, 0, 30, "120");
}

void BuildScene()
{
    ClearMap();
    for (int x = 0; x < MAPSIZE_X; ++x)
        for (int y = 0; y < MAPSIZE_Y; ++y)
            Put(x, y, 0, (x * 3 + y) % 5 == 0 ? PATTERN_GROUND : GROUND);
    // A house up-left of the player: walls, a roof on the floor above, a lamp inside.
    for (int x = 2; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y)
        {
            if (x == 2 || x == 5 || y == 2)
                Put(x, y, 0, WALL);
            Put(x - 1, y - 1, 1, ROOF);
        }
    Put(2, 2, 1, FULL_GROUND);
    Put(4, 3, 0, LAMP);
    Put(11, 8, 0, LAMP);
    Put(10, 3, 0, RAISER8);
    Put(10, 3, 0, RAISER16);
    Put(10, 3, 0, BIG);
    Put(13, 9, 0, TOP);
    Put(13, 9, 0, SHIFTED);
    Put(6, 9, 0, ANIMATED);
    TObject Marked = Item(FRAMED_ITEM);
    Marked.Marked = true;
    Marked.MarkColor = TRGBColor(255, 255, 0);
    AddObject(9, 9, 0, Marked);
    Put(12, 2, 1, OPEN_ROOF);
    AddGraphicalEffect(7, 8, 0, SPARK);
    AddGraphicalEffect(14, 4, 0, SPARK);
    AddMissileEffect(4, 9, 0, 13, 3, 0, ARROW);
    AddMissileEffect(11, 10, 0, 6, 2, 0, ARROW);
    AddScenePeople();
}

class MapScene : public CMapViewTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Platform::ResetDirect3D9Controls();
        Platform::ResetDirectDrawControls();
        Platform::Direct3D9Controls().SoftwareDevice = true;
        SavedAntialiasing = Antialiasing;
        Antialiasing = false;
        Window = std::make_unique<Platform::TSDLWindowHost>("game view", 640, 480, true, true);
        if (Window->getSDLWindow() == nullptr)
            GTEST_SKIP() << "no off-screen window: " << SDL_GetError();
        CMapViewTest::SetUp();
        BuildScene();
        FakeNow += 150; // the missiles are under way
    }

    void TearDown() override
    {
        ClearTalkboxes();
        if (Window == nullptr || Window->getSDLWindow() == nullptr)
            return;
        leave();
        CMapViewTest::TearDown();
        Window.reset();
        Antialiasing = SavedAntialiasing;
        RenderTest::ForgetEngineWindow();
    }

    void leave() { RenderTest::LeaveEngine(); }

    bool use(int Number, std::string& Why)
    {
        leave();
        return RenderTest::UseEngine(Number, Window.get(), 640, 480, Why);
    }

    // The two views of the scene on the current surface: by day unstretched
    // and centred, by night stretched over the screen; each a frame of its own.
    std::vector<uint8_t> draw(bool Night, const std::string& Name)
    {
        GetSurface()->fillRect(SCREEN_SURFACE, 0, 0, 640, 480, 20, 30, 40, 255);
        AmbienteActualBrightness = Night ? 30 : 255;
        AmbienteActualColor = Night ? TRGBColor(153, 153, 255) : TRGBColor(255, 255, 255);
        NoStretching = Night ? 0 : 1;
        LightEffects = Night;
        CMapWindow View;
        if (Night)
            View.setSize(640, 469);
        else
            View.setSize(400, 300);
        // The first frame composes the cache, the second replays it.
        View.paint(SCREEN_SURFACE, Night ? 0 : 120, Night ? 5 : 90);
        View.paint(SCREEN_SURFACE, Night ? 0 : 120, Night ? 5 : 90);
        std::vector<uint8_t> Screen = RenderTest::ReadOpaque(SCREEN_SURFACE);
        SavePng("scene-" + Name, 640, 480, Screen);
        return Screen;
    }

    std::vector<uint8_t> reference(int ForEngine, bool Night, const std::string& Name)
    {
        leave();
        SceneEngine = ForEngine;
        EXPECT_TRUE(RenderTest::UseSurface(NewSceneReference, Window.get()));
        ResetMemoryCache();
        return draw(Night, "reference-" + Name);
    }

    std::unique_ptr<Platform::TSDLWindowHost> Window;
    bool SavedAntialiasing = true;
};
} // namespace

TEST_F(MapScene, TheGameViewLooksTheSameOnEveryEngine)
{
    for (int Number : {ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9})
    {
        SCOPED_TRACE(ENGINE_NAMES[Number]);
        std::vector<uint8_t> Day = reference(Number, false, std::string("day-") + ENGINE_NAMES[Number]);
        std::vector<uint8_t> Night = reference(Number, true, std::string("night-") + ENGINE_NAMES[Number]);
        std::string Why;
        if (!use(Number, Why))
        {
            std::cout << "[ SKIPPED  ] " << ENGINE_NAMES[Number] << ": " << Why << "\n";
            continue;
        }
        RenderTest::TComparison D = RenderTest::ComparePictures(
            draw(false, std::string("day-") + ENGINE_NAMES[Number]), Day, 640, LIGHT_TOLERANCE[Number]);
        EXPECT_LE(D.Differing, COPY_ALLOWANCE[Number])
            << "largest " << D.Largest << " first at " << D.FirstX << "," << D.FirstY;
        RenderTest::TComparison N = RenderTest::ComparePictures(
            draw(true, std::string("night-") + ENGINE_NAMES[Number]), Night, 640, LIGHT_TOLERANCE[Number]);
        EXPECT_LE(N.Differing, STRETCH_ALLOWANCE[Number])
            << "largest " << N.Largest << " first at " << N.FirstX << "," << N.FirstY;
    }
}
