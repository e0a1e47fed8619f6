// Creatures in the game view: which field draws a walking creature, the order
// on one field, mounts and add-ons, frames, the sparkle of a creature without
// a look, light, and outfits the view cannot draw.
#include "MapViewFixture.h"

#include "foundation/Clock.h"
#include "foundation/Options.h"
#include "screen/MapWindow.h"
#include "world/Light.h"
#include "world/Map.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MapTest;

namespace
{
constexpr int SPARKLE_EFFECT = 13;

void MakeCreatureTypes()
{
    MakeOutfitTypes();
    // Effects 1..13: the sparkle of a creature without a look is number 13.
    delete EffectProperties;
    EffectProperties = new TCheckedVector<TObjectType>(1, SPARKLE_EFFECT);
    for (int n = 1; n <= SPARKLE_EFFECT; ++n)
    {
        TObjectType& T = EffectProperties->at(n);
        T.Width = T.Height = T.Layers = T.PatternWidth = T.PatternHeight = T.PatternDepth = 1;
        T.Phases = 4;
        T.Sprites = new uint32_t[4]{31, 32, 33, 34};
    }
}

// Records what goes straight onto the view: creature sprites bypass the cache.
class CRecordingMapWindow : public CMapWindow
{
public:
    struct TCall
    {
        int x, y, Sprite, Mask;
        bool operator==(const TCall&) const = default;
    };
    std::vector<TCall> Calls;
    void drawSprite(int x, int y, int Floor, bool Direct, int SpriteNumber, int MaskNumber,
                    const TRGBColor* Colours) override
    {
        if (Direct)
            Calls.push_back(TCall{x, y, SpriteNumber, MaskNumber});
        CMapWindow::drawSprite(x, y, Floor, Direct, SpriteNumber, MaskNumber, Colours);
    }
    // The creature step of one field of the player's floor, as the painter calls it.
    void drawCreaturesOf(int FieldX, int FieldY, int Elevation = 0)
    {
        Calls.clear();
        CreatureOverlays.clear();
        drawCreatureStep(FieldX * 32 - getViewOffsetX(), FieldY * 32 - getViewOffsetY(), FieldX, FieldY, 0, 0,
                         Elevation);
    }
};

class MapCreatures : public CMapViewTest
{
protected:
    void SetUp() override
    {
        CMapViewTest::SetUp();
        MakeCreatureTypes();
        LightEffects = false;
        for (int x = 0; x < MAPSIZE_X; ++x)
            for (int y = 0; y < MAPSIZE_Y; ++y)
                Put(x, y, 0, GROUND);
        View.setSize(480, 352);
        View.paint(SCREEN_SURFACE, 0, 0);
    }
    void TearDown() override
    {
        delete OutfitProperties;
        OutfitProperties = nullptr;
        HighlightedCreatureID = AttackedCreatureID = FollowedCreatureID = 0;
        CMapViewTest::TearDown();
    }
    // A creature standing on kept-map field (x, y) of the player's floor.
    TCreature* creature(uint32_t Id, int x, int y, int Outfit)
    {
        TCreature* C = NewCreature(0, Id);
        SetCreaturePosition(C, HOME_X + x - 8, HOME_Y + y - 6, 7);
        C->OnMap = true;
        C->Health = 100;
        C->OutfitType = Outfit;
        C->LookDirection = DIRECTION_SOUTH;
        C->MarkEndTime = 0;
        Put(x, y, 0, CREATURE, static_cast<int>(Id));
        return C;
    }
    CRecordingMapWindow View;
};
} // namespace

TEST_F(MapCreatures, AWalkingCreatureIsDrawnByTheFieldItsSquareStartsIn)
{
    TCreature* Walker = creature(0x40000001, 6, 6, HUMAN);
    struct TCase
    {
        int OffsetX, FieldX;
        bool Drawn;
    };
    const TCase Cases[] = {{-20, 6, true}, {-20, 5, false}, {-32, 5, true}, {-32, 6, false}, {0, 6, true},
                           {0, 7, false}};
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << C.OffsetX << " field " << C.FieldX);
        Walker->OffsetX = C.OffsetX;
        View.drawCreaturesOf(C.FieldX, 6);
        EXPECT_EQ(C.Drawn, !View.Calls.empty());
        // The name label stands over the square's centre: left + 16 of where it is drawn.
        if (C.Drawn && !View.getCreatureOverlays().empty())
        {
            EXPECT_EQ(6 * 32 - 32 + C.OffsetX - 4 + 16, View.getCreatureOverlays()[0].X);
        }
    }
}

TEST_F(MapCreatures, CreaturesOfOneFieldAreDrawnTopToBottomThenLeftToRight)
{
    TCreature* Lower = creature(0x40000001, 6, 6, HUMAN);
    Lower->OffsetY = -2;
    TCreature* Upper = creature(0x40000002, 6, 6, HUMAN);
    Upper->OffsetY = -10;
    Upper->LookDirection = DIRECTION_NORTH;
    TCreature* Left = creature(0x40000003, 6, 6, HUMAN);
    Left->OffsetY = -2;
    Left->OffsetX = -6;
    Left->LookDirection = DIRECTION_WEST;
    View.drawCreaturesOf(6, 6);
    ASSERT_EQ(3u, View.Calls.size());
    EXPECT_EQ(1, View.Calls[0].Sprite); // north: the upper one
    EXPECT_EQ(4, View.Calls[1].Sprite); // west: further left on the lower row
    EXPECT_EQ(3, View.Calls[2].Sprite);
    ASSERT_EQ(3u, View.getCreatureOverlays().size());
    EXPECT_EQ(0x40000002u, View.getCreatureOverlays()[0].CreatureID);
}

TEST_F(MapCreatures, MountFirstThenOutfitOfTheMountedDepthWithTheOfferedAddOns)
{
    TCreature* Rider = creature(0x40000001, 6, 6, HUMAN);
    const int Left = 6 * 32 - View.getViewOffsetX(), Top = 6 * 32 - View.getViewOffsetY();
    using TCall = CRecordingMapWindow::TCall;
    struct TCase
    {
        int Mount, AddOns;
        std::vector<TCall> Expected;
    };
    // Facing south (pattern column 3); the mount's shift replaces the outfit's.
    const TCase Cases[] = {
        {0, 0, {{Left - 4, Top - 4, 3, 35}}},
        {0, 2, {{Left - 4, Top - 4, 3, 35}, {Left - 4, Top - 4, 11, 35}}},
        {0, 12, {{Left - 4, Top - 4, 3, 35}}}, // add-ons the outfit does not offer
        {HORSE, 0, {{Left - 8, Top - 8, 38, 0}, {Left - 8, Top - 8, 15, 35}}},
        {HORSE, 3, {{Left - 8, Top - 8, 38, 0}, {Left - 8, Top - 8, 15, 35}, {Left - 8, Top - 8, 19, 35},
                    {Left - 8, Top - 8, 23, 35}}},
        {BROKEN, 0, {{Left - 4, Top - 4, 3, 35}}}, // a mount that cannot be drawn is left off
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << "mount " << C.Mount << " add-ons " << C.AddOns);
        Rider->MountOutfitType = C.Mount;
        Rider->OutfitData[4] = C.AddOns;
        Rider->OffsetX = Rider->OffsetY = C.Mount == HORSE ? 8 : 4; // keep the square in this field
        View.drawCreaturesOf(6, 6);
        std::vector<TCall> Expected = C.Expected;
        for (TCall& E : Expected)
        {
            E.x += Rider->OffsetX;
            E.y += Rider->OffsetY;
        }
        EXPECT_EQ(Expected, View.Calls);
    }
}

TEST_F(MapCreatures, OutfitsTheViewCannotDrawAndCreaturesWithoutLookDrawNothingOrASparkle)
{
    TCreature* Odd = creature(0x40000001, 6, 6, BROKEN);
    View.drawCreaturesOf(6, 6);
    EXPECT_TRUE(View.Calls.empty());
    Odd->OutfitType = 77; // not in the table
    EXPECT_NO_THROW(View.drawCreaturesOf(6, 6));
    EXPECT_TRUE(View.Calls.empty());
    Odd->LookDirection = 9; // a direction the server should never send
    Odd->OutfitType = HUMAN;
    EXPECT_NO_THROW(View.drawCreaturesOf(6, 6));
    EXPECT_TRUE(View.Calls.empty());

    // Without outfit and look: a monster is left out, a player sparkles in phases 2, 3, 4.
    Odd->OutfitType = 0;
    View.drawCreaturesOf(6, 6);
    EXPECT_TRUE(View.Calls.empty());
    TCreature* Ghost = creature(0x00000042, 3, 3, 0);
    const int Left = 3 * 32 - View.getViewOffsetX(), Top = 3 * 32 - View.getViewOffsetY();
    const int Phases[][2] = {{0, 32}, {3, 33}, {6, 34}, {9, 32}};
    for (const auto& P : Phases)
    {
        TickCounter = P[0];
        View.drawCreaturesOf(3, 3);
        ASSERT_EQ(1u, View.Calls.size());
        EXPECT_EQ((CRecordingMapWindow::TCall{Left - 8, Top - 8, P[1], 0}), View.Calls[0]);
    }
    (void)Ghost;
}

TEST_F(MapCreatures, FramesNestTwoPixelsInsideEachOtherInTheirColours)
{
    // An outfit that draws nothing leaves the frames in sight.
    TCreature* Target = creature(0x40000001, 5, 4, BROKEN);
    const int Left = 5 * 32 - View.getViewOffsetX(), Top = 4 * 32 - View.getViewOffsetY();
    auto PixelAt = [&](int x, int y) {
        std::vector<uint8_t> V = ReadView();
        const size_t i = (static_cast<size_t>(y) * VIEW_WIDTH + x) * 4;
        return TRGBColor(V[i], V[i + 1], V[i + 2]);
    };
    struct TCase
    {
        uint32_t Highlighted, Attacked, Followed;
        bool Mark;
        int MarkEnd;
        bool Trapper;
        TRGBColor Outer, Second;
    };
    const TRGBColor Ground = PixelAt(2 * 32 + 10, 2 * 32 + 10);
    const TRGBColor Red(224, 64, 64), LightRed(248, 164, 164), Green(64, 224, 64), LightGreen(180, 248, 180);
    const TRGBColor White(248, 248, 248), Mark(10, 20, 250), Trap(191, 127, 0), Timed(TRGBColor(5));
    const TCase Cases[] = {
        {0, 0, 0, false, 0, false, Ground, Ground},
        {0x40000001, 0, 0, false, 0, false, White, Ground},
        {0, 0x40000001, 0, false, 0, false, Red, Ground},
        {0x40000001, 0x40000001, 0, true, 0, false, LightRed, Mark},
        {0, 0, 0x40000001, false, 0, false, Green, Ground},
        {0x40000001, 0, 0x40000001, false, 0, false, LightGreen, Ground},
        {0, 0, 0, true, 20000, false, Mark, Timed},
        {0, 0, 0, false, 5000, true, Trap, Ground}, // a trapper keeps its frame after the mark ran out
    };
    for (const TCase& C : Cases)
    {
        HighlightedCreatureID = C.Highlighted;
        AttackedCreatureID = C.Attacked;
        FollowedCreatureID = C.Followed;
        Target->PermanentMark = C.Mark;
        Target->PermanentMarkColor = Mark;
        Target->MarkColor = 5;
        Target->MarkEndTime = C.MarkEnd;
        TrapperCount = C.Trapper ? 1 : 0;
        Trappers[0] = 0x40000001;
        View.paint(SCREEN_SURFACE, 0, 0);
        EXPECT_EQ(C.Outer, PixelAt(Left + 1, Top + 16));
        EXPECT_EQ(C.Second, PixelAt(Left + 3, Top + 16));
    }
    TrapperCount = 0;
}

TEST_F(MapCreatures, ThePlayerWithoutLightStillLightsItsSurroundings)
{
    LightEffects = true;
    AmbienteActualBrightness = 0;
    BasicBrightness = 0;
    player()->OutfitType = HUMAN;
    player()->LightLevel = 0;
    Put(8, 6, 0, CREATURE, static_cast<int>(PLAYER_ID));
    View.paint(SCREEN_SURFACE, 0, 0);
    EXPECT_GT(View.getFieldBrightness(8, 6), 0);
    EXPECT_EQ(0, View.getFieldBrightness(2, 2));
}
