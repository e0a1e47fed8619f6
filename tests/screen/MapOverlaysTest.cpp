// What the game view draws over the copied view: names and health bars by
// health and light, marks, the placement of speech bubbles and a drawn scene.
#include "MapViewFixture.h"

#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "render/Graphics.h"
#include "screen/MapWindow.h"
#include "state/Bubbles.h"
#include "state/TextShown.h"
#include "world/Effects.h"
#include "world/Light.h"
#include "world/MapScroll.h"
#include "world/Player.h"
#include "world/Map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace MapTest;

namespace
{
class MapOverlays : public CMapViewTest
{
protected:
    void SetUp() override
    {
        CMapViewTest::SetUp();
        LightEffects = false;
        ClearTalkboxes();
        StatusMessageTimer = 0;
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                Put(x, y, 0, GROUND);
        View.setSize(480, 352);
    }
    void TearDown() override
    {
        ClearTalkboxes();
        StatusMessageTimer = 0;
        CreatureIcons = CreatureMarks = 1;
        TextualEffects = true;
        CMapViewTest::TearDown();
    }
    // A creature standing on kept-map field (x, y) of the player's floor.
    TCreature* creature(uint32_t Id, int x, int y, const char* Name, int Health)
    {
        TCreature* C = NewCreature(0, Id);
        SetCreaturePosition(C, HOME_X + x - 8, HOME_Y + y - 6, 7);
        C->OnMap = true;
        C->Health = Health;
        C->OutfitType = 0;
        C->OutfitData[0] = GROUND; // an object look keeps the test to the labels
        std::strncpy(C->Name, Name, sizeof(C->Name) - 1);
        Put(x, y, 0, CREATURE, static_cast<int>(Id));
        return C;
    }
    // A shown bubble at a kept-map field, or at the window's centre for x 0.
    static void bubble(int Slot, TalkMode Mode, int x, int y, const char* Line)
    {
        TTalkbox& Box = Talkbox[Slot];
        Box.State = TALKBOX_SHOWN;
        Box.Serial = Slot + 1;
        Box.Mode = Mode;
        Box.x = x != 0 ? HOME_X + x - 8 : 0;
        Box.y = x != 0 ? HOME_Y + y - 6 : 0;
        Box.z = 7;
        Box.NumberOfLines = 1;
        std::strncpy(Box.Lines[0], Line, TALKBOX_LINE_LENGTH - 1);
        TalkboxRedrawFlag = true;
    }
    static TRGBColor pixel(const std::vector<uint8_t>& V, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * VIEW_WIDTH + x) * 4;
        return TRGBColor(V[i], V[i + 1], V[i + 2]);
    }
    std::vector<uint8_t> draw()
    {
        View.paint(SCREEN_SURFACE, 0, 0);
        return ReadView(SCREEN_SURFACE);
    }
    CMapWindow View;
};

std::vector<std::string> Drawn;
void WatchDrawn(TShownText Kind, const char*, const char* Text)
{
    Drawn.push_back((Kind == TShownText::STATUS ? "status: " : Kind == TShownText::INFO ? "info: " : "game: ") +
                    std::string(Text));
}
} // namespace

TEST_F(MapOverlays, BarsAndNamesFollowHealthLightAndTheWindowEdges)
{
    struct TCase
    {
        int x, y, Health, Type;
        bool Night, Roof;
        TRGBColor Fill;
        bool Bar;
    };
    const TCase Cases[] = {
        {5, 4, 100, 0, false, false, TRGBColor(0, 192, 0), true},
        {5, 4, 8, 0, false, false, TRGBColor(192, 0, 0), true},
        {5, 4, 50, 0, false, false, TRGBColor(192, 192, 0), true},
        {5, 4, 80, 0, false, true, TRGBColor(192, 192, 192), true}, // under a roof the player cannot see
        {5, 4, 100, 0, true, false, TRGBColor(0, 0, 0), true},      // in the dark
        {5, 4, 100, 2, false, false, TRGBColor(0, 0, 0), false},    // type 2: a name but no bar
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << "health " << C.Health << " type " << C.Type << " night " << C.Night);
        ClearMap();
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                Put(x, y, 0, GROUND);
        TCreature* Rat = creature(0x40000001, C.x, C.y, "Rat", C.Health);
        Rat->CreatureType = C.Type;
        if (C.Roof)
            Put(C.x, C.y, 1, ROOF);
        LightEffects = C.Night;
        AmbienteActualBrightness = C.Night ? 0 : 255;
        BasicBrightness = 0;
        CreatureInfo = 2;
        std::vector<uint8_t> V = draw();
        ASSERT_EQ(1u, View.getCreatureOverlays().size());
        // The square's left + 16 is the label point; the bar starts 14 left of it, 4 above the square.
        const int bx = (C.x - 1) * 32 + 16 - 14, by = (C.y - 1) * 32 - 4;
        if (C.Bar)
        {
            EXPECT_EQ(TRGBColor(0, 0, 0), pixel(V, bx, by));
            EXPECT_EQ(TRGBColor(0, 0, 0), pixel(V, bx + 26, by + 3));
            EXPECT_EQ(C.Fill, pixel(V, bx + 1, by + 1));
            EXPECT_EQ(C.Fill, pixel(V, bx + C.Health / 4, by + 2));
            if (C.Health / 4 < 25)
            {
                EXPECT_EQ(TRGBColor(0, 0, 0), pixel(V, bx + C.Health / 4 + 1, by + 1));
            }
        }
        else
            EXPECT_NE(TRGBColor(0, 0, 0), pixel(V, bx, by));
    }
    // Bars only: the bar moves up to the window's top; never closer than 1 pixel to an edge.
    ClearMap();
    creature(0x40000002, 1, 1, "Edge", 100);
    CreatureInfo = 1;
    LightEffects = false;
    std::vector<uint8_t> V = draw();
    EXPECT_EQ(TRGBColor(0, 0, 0), pixel(V, 2, 1));
    EXPECT_EQ(TRGBColor(0, 192, 0), pixel(V, 3, 2));
    CreatureInfo = 0;
    std::vector<uint8_t> None = draw();
    EXPECT_NE(TRGBColor(0, 0, 0), pixel(None, 2, 1));
}

TEST_F(MapOverlays, BubblesAreLaidOutAtTheirFieldOrTheWindowsCentre)
{
    const int hh = GetLineHeight(FONT_BIG) / 2;
    struct TCase
    {
        TalkMode Mode;
        int Top;
    };
    const TCase Cases[] = {
        {TALK_PRIVATE_MESSAGE, 352 / 4 - hh},
        {TALK_INFO_MESSAGE, 352 / 2 - hh - 5 - hh},
        {TALK_EVENT_MESSAGE, 352 / 2 + hh + 5 - hh},
        {TALK_GAMEMASTER_BROADCAST, 352 / 2 + hh + 5 - hh},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(C.Mode);
        ClearTalkboxes();
        bubble(0, C.Mode, 0, 0, "Hello there");
        View.layoutTalkboxes();
        int x, Top, Alignment, Flags;
        GetTalkboxRectangle(1, &x, &Top, &Alignment, &Flags);
        EXPECT_EQ(240, x);
        EXPECT_EQ(C.Top, Top);
        EXPECT_EQ(CENTER_ALIGN, Alignment);
        EXPECT_EQ(3, Flags);
    }

    // Two creatures side by side: their bubbles push each other apart, the left one
    // ends up right-aligned left of its field, the right one left-aligned.
    ClearTalkboxes();
    bubble(0, TALK_SAY, 8, 6, "Hello there");
    bubble(1, TALK_SAY, 9, 6, "Hello there");
    View.layoutTalkboxes();
    int x1, t1, a1, f1, x2, t2, a2, f2;
    GetTalkboxRectangle(1, &x1, &t1, &a1, &f1);
    GetTalkboxRectangle(2, &x2, &t2, &a2, &f2);
    EXPECT_EQ(RIGHT_ALIGN, a1);
    EXPECT_EQ(LEFT_ALIGN, a2);
    EXPECT_LE(x1, x2); // the left box ends where the right one starts, or before
    EXPECT_EQ(0, f1);
    EXPECT_EQ(0, f2);

    // A bubble at the left edge is pinned and no longer follows the walking.
    ClearTalkboxes();
    bubble(0, TALK_SAY, 1, 6, "Hello there");
    View.layoutTalkboxes();
    int x, Top, Alignment, Flags;
    GetTalkboxRectangle(1, &x, &Top, &Alignment, &Flags);
    EXPECT_EQ(1, Flags & 1);
    // Pushed right of the field it aims at: left-aligned, 1 pixel inside the window.
    EXPECT_EQ(1, x);
    EXPECT_EQ(LEFT_ALIGN, Alignment);

    // A screen bubble of a mode no screen bubble has is neither laid out nor drawn.
    ClearTalkboxes();
    bubble(0, TALK_SAY, 0, 0, "Lost");
    SetTalkboxRectangle(1, 7, 7, 0, 3);
    EXPECT_NO_THROW(View.layoutTalkboxes());
    GetTalkboxRectangle(1, &x, &Top, &Alignment, &Flags);
    EXPECT_EQ(7, x);
    EXPECT_NO_THROW(View.paint(SCREEN_SURFACE, 0, 0));
}

TEST_F(MapOverlays, ServerValuesOutsideTheTablesDrawNoIconsAndNeverThrow)
{
    TCreature* Odd = creature(0x40000001, 5, 4, "Odd", 100);
    CreatureIcons = CreatureMarks = 1;
    const std::vector<uint8_t> Plain = draw();
    for (int Bad : {-1, 12, 99, 1 << 30})
    {
        Odd->PARTYFlag = Bad;
        Odd->PKFlag = Bad;
        Odd->GUILDFlag = Bad;
        Odd->SpeechFlag = Bad;
        std::vector<uint8_t> V;
        EXPECT_NO_THROW(V = draw());
        EXPECT_EQ(Plain, V);
    }
}

TEST_F(MapOverlays, ASceneOfNamesBarsBubblesAndTexts)
{
    creature(0x40000001, 5, 4, "Rat", 100);
    creature(0x40000002, 6, 4, "Cave Rat", 40)->PKFlag = 3;
    creature(0x40000003, 14, 9, "Dragon Lord", 8)->PARTYFlag = 2;
    player()->Health = 100;
    std::strcpy(player()->Name, "Me");
    Put(8, 6, 0, CREATURE, static_cast<int>(PLAYER_ID));
    bubble(0, TALK_SAY, 5, 4, "Squeak");
    bubble(1, TALK_SAY, 6, 4, "Squeak squeak");
    bubble(2, TALK_PRIVATE_MESSAGE, 0, 0, "A private word");
    SetStatusMessage("You can't see anything.");
    StatusMessageTimer = 10;
    AddTextEffect(9, 7, 0, 180, "12");
    std::vector<uint8_t> V = draw();
    SavePng("overlays", VIEW_WIDTH, VIEW_HEIGHT, V);
    // The status line: white text centred above the window's bottom.
    bool White = false;
    for (int y = VIEW_HEIGHT - GetFontHeight(FONT_BIG); y < VIEW_HEIGHT; ++y)
        for (int x = 150; x < 330; ++x)
        {
            const TRGBColor P = pixel(V, x, y);
            White = White || (P.Red > 200 && P.Green > 200 && P.Blue > 200);
        }
    EXPECT_TRUE(White);
    ASSERT_EQ(4u, View.getCreatureOverlays().size());
}

// The log of shown texts tells what the game view drew, when it drew it:
// nothing before a drawing, the status line as far as the window shows it,
// an information text that another replaced before the drawing never, and
// each once however often it is drawn.
TEST_F(MapOverlays, TextsAreToldAsTheyAreDrawnAndAsFarAsTheyAreDrawn)
{
    SetTextShownObserver(WatchDrawn);
    Drawn.clear();
    const std::string Long(300, 'w');
    SetStatusMessage(Long.c_str());
    SetMessageTalkbox(TALK_INFO_MESSAGE, "Never drawn.");
    SetMessageTalkbox(TALK_INFO_MESSAGE, "You see a crate.");
    EXPECT_TRUE(Drawn.empty()) << "told before the drawing: " << Drawn.front();
    draw();
    draw();
    const int Fits = GetTextFitLength(FONT_BIG, Long.c_str(), View.getWidth(), false);
    EXPECT_GT(Fits, 0);
    EXPECT_LT(Fits, 300);
    EXPECT_EQ(Drawn, (std::vector<std::string>{"info: You see a crate.", "status: " + Long.substr(0, Fits)}));
    SetTextShownObserver(nullptr);
}
