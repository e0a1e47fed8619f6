// Buttons driven through the mouse calls of their window: clicks, moving out
// and back, auto-repeat, radio groups, check buttons, the rotate button and
// what each draws.
#include "GuiTestSupport.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

using namespace GuiTest;

namespace
{
// Event number given to every button made by addPlain; the window records fired numbers in Events,
// which the tests compare against.
constexpr int BUTTON_EVENT = 77;
constexpr int BX = 10;
constexpr int BY = 10;

// One mouse call on the window: d(own), m(ove), u(p) or w(heel tick).
struct TMouse
{
    // 'd', 'm' and 'u' pick the press, move and release calls; run sends any other letter to
    // mouseWheel with the value 6.
    char Call;
    int x;
    int y;
};

// A point inside and one outside a button at (BX, BY).
constexpr TMouse DownIn{'d', BX + 3, BY + 3};
// One pixel off DownIn, so the window sees an actual move back onto the button.
constexpr TMouse MoveIn{'m', BX + 4, BY + 4};
constexpr TMouse UpIn{'u', BX + 3, BY + 3};
// Inside the 300x200 window, so these calls still reach it, and the capturing button, rather than
// falling off its edge.
constexpr TMouse MoveOut{'m', 250, 150};
constexpr TMouse UpOut{'u', 250, 150};
// Sent at the press point so the wheel call with value 6 lands on the held button; the click cases
// count these as repeat steps.
constexpr TMouse Tick{'w', BX + 3, BY + 3};

class ButtonFixture
{
protected:
    // The size must cover (250, 150) so the outside points stay within the window.
    ButtonFixture()
    {
        Window = new CEventSink();
        Window->setSize(300, 200);
    }
    ~ButtonFixture() { delete Window; }

    // Returns the pointer with its own type, so tests can use members of the derived button after
    // attaching it.
    template <typename T> T* add(T* Button)
    {
        Window->appendChild(Button);
        return Button;
    }
    // Skin 13 up, skin 14 down, tooltip "Tip", firing BUTTON_EVENT.
    CGUIButton* addPlain(bool Repeat = false, int x = BX, int y = BY)
    {
        return add(new CGUIButton(13, 14, "Tip", Repeat, x, y, Window, BUTTON_EVENT));
    }
    // Calls are sent strictly in order; the result of each window call is dropped here, so tests
    // that need it call the window directly.
    void run(const std::vector<TMouse>& Calls)
    {
        for (const TMouse& M : Calls)
        {
            if (M.Call == 'd')
                Window->leftButtonDown(M.x, M.y, 0);
            else if (M.Call == 'm')
                Window->mouseMove(M.x, M.y);
            else if (M.Call == 'u')
                Window->leftButtonUp(M.x, M.y, 0);
            else
                Window->mouseWheel(M.x, M.y, 6);
        }
    }
    // Press and release at one point with no move between.
    void click(int x, int y) { run({{'d', x, y}, {'u', x, y}}); }

    CEventSink* Window = nullptr;
};

class Buttons : public CGuiTest, public ButtonFixture
{
};

struct TClickCase
{
    const char* Name;
    bool Repeat;
    bool Enabled;
    std::vector<TMouse> Calls;
    // How many BUTTON_EVENT entries the window must hold after the calls.
    int Fired;
};

// Each case builds a fresh button on the shared window and runs its calls. The case then removes
// the button and clears the events, so the next case's button at the same spot is the only one
// hit. Worked trace for "repeat stops while outside": the first tick fires (1). The two ticks
// while outside fire nothing. The tick after moving back fires (2). The release outside fires
// nothing, for 2 in all.
TEST_F(Buttons, PressAndReleaseFireOnlyInsideAndAlwaysEndIdle)
{
    const TClickCase Cases[] = {
        {"click", false, true, {DownIn, UpIn}, 1},
        {"moved off and released outside", false, true, {DownIn, MoveOut, UpOut}, 0},
        {"moved off and back", false, true, {DownIn, MoveOut, MoveIn, UpIn}, 1},
        {"released outside without a move", false, true, {DownIn, UpOut}, 0},
        {"pressed outside, released inside", false, true, {{'d', 250, 150}, UpIn}, 0},
        {"release without press", false, true, {UpIn}, 0},
        {"held without repeat", false, true, {DownIn, Tick, Tick, UpIn}, 1},
        // Four timer ticks (700 to 1000 ms) and the release.
        {"held with repeat", true, true, {DownIn, Tick, Tick, Tick, Tick, UpIn}, 5},
        {"repeat stops while outside",
         true,
         true,
         {DownIn, Tick, MoveOut, Tick, Tick, MoveIn, Tick, UpOut},
         2},
        {"disabled", true, false, {DownIn, Tick, UpIn}, 0},
    };
    for (const TClickCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CGUIButton* Button = addPlain(Case.Repeat);
        Button->Enabled = Case.Enabled;
        run(Case.Calls);
        // The vector of Fired copies checks both the count and that only BUTTON_EVENT was sent.
        EXPECT_EQ(Window->Events, std::vector<int>(Case.Fired, BUTTON_EVENT));
        // Whatever the calls, the button must release the capture and show up again.
        EXPECT_EQ(Window->getCapture(), nullptr);
        EXPECT_FALSE(Button->isPressed());
        Window->deleteChild(Button);
        Window->Events.clear();
    }
}

// Pressed means held and inside: leaving the button clears it, but the capture stays, so coming
// back presses it again.
TEST_F(Buttons, ShowsPressedOnlyWhileHeldInsideAndHoldsTheCapture)
{
    CGUIButton* Button = addPlain();
    run({DownIn});
    EXPECT_TRUE(Button->isPressed());
    EXPECT_EQ(Window->getCapture(), Button);
    run({MoveOut});
    EXPECT_FALSE(Button->isPressed());
    // The capture brings the release far outside to the button.
    EXPECT_EQ(Window->getCapture(), Button);
    run({MoveIn});
    EXPECT_TRUE(Button->isPressed());
}

// The window reports the press as handled even though the disabled button neither captures nor
// starts holding.
TEST_F(Buttons, DisabledButtonConsumesThePressWithoutCapture)
{
    CGUIButton* Button = addPlain();
    Button->Enabled = false;
    EXPECT_TRUE(Window->leftButtonDown(DownIn.x, DownIn.y, 0));
    EXPECT_EQ(Window->getCapture(), nullptr);
    EXPECT_FALSE(Button->Held);
}

// Only the value 6 is taken by the button; 1 and 2 come back unhandled.
TEST_F(Buttons, WheelTurnsPassOnToWhatLiesBehind)
{
    addPlain();
    EXPECT_FALSE(Window->mouseWheel(DownIn.x, DownIn.y, 1));
    EXPECT_FALSE(Window->mouseWheel(DownIn.x, DownIn.y, 2));
    EXPECT_TRUE(Window->mouseWheel(DownIn.x, DownIn.y, 6));
}

// With repeat on, the press alone fires nothing. After the capture is cancelled, neither a later
// tick nor a release inside fires.
TEST_F(Buttons, CancelledCaptureEndsThePress)
{
    CGUIButton* Button = addPlain(true);
    run({DownIn});
    Window->cancelCapture();
    EXPECT_FALSE(Button->Held);
    EXPECT_FALSE(Button->isPressed());
    run({Tick, UpIn});
    EXPECT_TRUE(Window->Events.empty());
}

// A hover replaces the shown tooltip, so hovering a button whose tooltip is null leaves
// TooltipText null.
TEST_F(Buttons, HoverShowsTheTooltip)
{
    addPlain();
    Window->mouseHover(DownIn.x, DownIn.y);
    ASSERT_NE(TooltipText, nullptr);
    EXPECT_STREQ(TooltipText, "Tip");
    add(new CGUIButton(13, 14, nullptr, false, 100, 100, Window, BUTTON_EVENT));
    Window->mouseHover(105, 105);
    EXPECT_EQ(TooltipText, nullptr);
}

// The size comes from the up skin. Every skin number must be below NumberOfSkins, and each failure
// names the argument at fault.
TEST_F(Buttons, SkinNumbersAreChecked)
{
    CGUIButton* Button = addPlain();
    EXPECT_EQ(Button->getWidth(), Skins[13].width);
    EXPECT_EQ(Button->getHeight(), Skins[13].height);
    ExpectFailure([&] { Button->setSkins(NumberOfSkins, 14); }, "_ButtonUp<NumberOfSkins");
    ExpectFailure([&] { Button->setSkins(13, NumberOfSkins); }, "_ButtonDown<NumberOfSkins");
    ExpectFailure([&] { Button->setInactiveSkin(NumberOfSkins); }, "InactiveSkin<NumberOfSkins");
}

// Setting Current presses that member. A click on another member moves Current to it and raises
// the old one. A button may join only one group.
TEST_F(Buttons, RadioGroupKeepsOneMemberPressed)
{
    CGUIRadioButtonGroup Group;
    // Each member fires its own number (1 or 2), so Events shows which was clicked.
    CGUITextureButton* First = add(new CGUITextureButton(BX, BY, 0, Window, 1));
    CGUITextureButton* Second = add(new CGUITextureButton(100, BY, 0, Window, 2));
    Group.addButton(First);
    Group.addButton(Second);
    Group.Current = First;
    EXPECT_TRUE(First->isPressed());

    click(105, BY + 3);
    EXPECT_EQ(Group.Current, Second);
    EXPECT_TRUE(Second->isPressed());
    EXPECT_FALSE(First->isPressed());
    // A click on the current member fires again; a release outside selects nothing.
    click(105, BY + 3);
    run({DownIn, UpOut});
    EXPECT_EQ(Window->Events, (std::vector<int>{2, 2}));
    EXPECT_EQ(Group.Current, Second);

    ExpectFailure([&] { Group.addButton(First); }, "RadioButtonGroup==NULL");
}

// The check button starts unchecked. Its tooltip is the first text while unchecked and the second
// while checked. Each click flips the state and fires once, giving true, false, true.
TEST_F(Buttons, CheckButtonTogglesOnEachClickWithItsTooltip)
{
    CGUICheckButton* Button = add(new CGUICheckButton(BX, BY, 13, 14, Window, BUTTON_EVENT, "Off", "On"));
    std::vector<bool> States;
    std::vector<std::string> Tooltips;
    for (int i = 0; i < 3; i++)
    {
        Window->mouseHover(DownIn.x, DownIn.y);
        Tooltips.push_back(TooltipText);
        click(DownIn.x, DownIn.y);
        States.push_back(Button->isPressed());
    }
    EXPECT_EQ(States, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Tooltips, (std::vector<std::string>{"Off", "On", "Off"}));
    EXPECT_EQ(Window->Events, (std::vector<int>{BUTTON_EVENT, BUTTON_EVENT, BUTTON_EVENT}));

    // Moved off before the release: no toggle.
    run({DownIn, MoveOut, UpIn});
    // The release lands inside, but with no move back in after MoveOut it still counts as off the
    // button, unlike the "moved off and back" click case.
    EXPECT_TRUE(Button->Checked);
    EXPECT_EQ(Window->Events.size(), 3u);
}

TEST_F(Buttons, TextCheckButtonStartsInTheGivenState)
{
    // The last argument starts it checked, so the first click unchecks it.
    CGUITextCheckButton* Button =
        add(new CGUITextCheckButton(BX, BY, "Chase", 13, 14, Window, BUTTON_EVENT, "Off", "On", true));
    EXPECT_TRUE(Button->isPressed());
    click(DownIn.x, DownIn.y);
    EXPECT_FALSE(Button->Checked);
    EXPECT_STREQ(Button->getCaption(), "Chase");
    EXPECT_EQ(Window->Events, std::vector<int>{BUTTON_EVENT});
}

// Each click fires the current state's event and then shows the next state's skins, wrapping after
// the third. Trace: start 232, click fires 208 and shows 236, fires 207 and shows 234, fires 206
// and shows 232, fires 208 and shows 236. After four clicks the down skin is state two's 237.
TEST_F(Buttons, VolumeButtonCyclesItsStates)
{
    const TRotateButtonState States[3] = {
        {232, 233, Window, 208}, {236, 237, Window, 207}, {234, 235, Window, 206}};
    CGUIRotateButton* Button = add(new CGUIRotateButton(BX, BY, States));
    // The tooltip is fixed by the button, not taken from the states.
    EXPECT_STREQ(Button->Tooltip, "Adjust volume");
    std::vector<int> UpSkins;
    for (int i = 0; i < 4; i++)
    {
        click(DownIn.x, DownIn.y);
        UpSkins.push_back(Button->ButtonUp);
    }
    EXPECT_EQ(Window->Events, (std::vector<int>{208, 207, 206, 208}));
    EXPECT_EQ(UpSkins, (std::vector<int>{236, 234, 232, 236}));
    EXPECT_EQ(Button->ButtonDown, 237);
}

// 49 characters are the most a caption holds. A longer one fails in the constructor, while
// setCaption keeps the first 49.
TEST_F(Buttons, CaptionsHoldFortyNineCharacters)
{
    const std::string FortyNine(49, 'a');
    CGUITextButton* Button = add(new CGUITextButton(FortyNine.c_str(), BX, BY, Window, BUTTON_EVENT, nullptr));
    EXPECT_EQ(Button->getCaption(), FortyNine);
    // With no skins given, a text button uses 13 up and 14 down.
    EXPECT_EQ(Button->ButtonUp, 13);
    EXPECT_EQ(Button->ButtonDown, 14);
    ExpectFailure([&] { CGUITextButton(std::string(50, 'b').c_str(), BX, BY, Window, BUTTON_EVENT, nullptr); },
                  "strlen(_Text)<50");
    // A longer new caption is cut rather than written past the button.
    Button->setCaption(std::string(80, 'c').c_str());
    EXPECT_EQ(Button->getCaption(), std::string(49, 'c'));
}

// ---- Drawing ----

class ButtonDrawing : public CGuiDrawingTest, public ButtonFixture
{
protected:
    // The skin the button's top-left pixel shows, 0 when none of the candidates.
    int faceAt(int x, int y, std::initializer_list<int> Candidates)
    {
        // Candidates are tried in order; the first one whose skin origin lands exactly at (x, y)
        // wins.
        for (int Skin : Candidates)
        {
            int SkinX = 0;
            int SkinY = 0;
            // Requiring skin point (0, 0) checks that the skin starts at this pixel, not merely
            // that some part of it shows there.
            if (skinPointAt(x, y, Skin, SkinX, SkinY) && SkinX == 0 && SkinY == 0)
                return Skin;
        }
        return 0;
    }
    // The top-left corner of the pixels of about one colour (glyphs are tinted)
    // in the button's rectangle.
    bool findColour(const CGUIButton* Button, TPixel Colour, int& Left, int& Top)
    {
        // INT_MAX marks "none found". Left and Top are separate minima, so they need not belong to
        // one pixel. Each channel may differ by up to 2.
        Left = Top = INT_MAX;
        for (int y = BY; y < BY + Button->getHeight(); y++)
            for (int x = BX; x < BX + Button->getWidth(); x++)
                if (std::abs(pixel(x, y).R - Colour.R) <= 2 && std::abs(pixel(x, y).G - Colour.G) <= 2 &&
                    std::abs(pixel(x, y).B - Colour.B) <= 2)
                {
                    Left = std::min(Left, x);
                    Top = std::min(Top, y);
                }
        return Left != INT_MAX;
    }
};

// A disabled button shows its inactive skin, or its up skin when the inactive skin is 0.
TEST_F(ButtonDrawing, FaceFollowsPressedEnabledAndInactiveSkin)
{
    struct TCase
    {
        const char* Name;
        bool Pressed;
        bool Enabled;
        int InactiveSkin;
        int Face;
    } Cases[] = {
        {"up", false, true, 15, 13},
        {"pressed", true, true, 15, 14},
        {"disabled with inactive skin", false, false, 15, 15},
        {"disabled without inactive skin", false, false, 0, 13},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CGUIButton Button(13, 14, nullptr, false, BX, BY, nullptr, 0);
        Button.setInactiveSkin(Case.InactiveSkin);
        Button.Enabled = Case.Enabled;
        // Both flags are set because the pressed face needs the button held and the pointer
        // inside.
        Button.Held = Button.Inside = Case.Pressed;
        Button.draw(SCREEN_SURFACE, BX, BY);
        EXPECT_EQ(faceAt(BX, BY, {13, 14, 15}), Case.Face);
    }
}

// Pressed shifts the caption by PressedShift on both axes. A disabled button draws it in the grey
// style at the unshifted place, because Held is cleared even though Inside stays set.
TEST_F(ButtonDrawing, CaptionMovesWhilePressedAndGreysWhenDisabled)
{
    const TTextStyle& Normal = SkinProperties.Buttons.TextStyle;
    const TTextStyle& Grey = SkinProperties.Buttons.DisabledTextStyle;
    CGUITextButton Button("Ok", BX, BY, nullptr, 0, nullptr);
    int UpX = 0, UpY = 0, DownX = 0, DownY = 0, GreyX = 0, GreyY = 0;
    Button.draw(SCREEN_SURFACE, BX, BY);
    ASSERT_TRUE(findColour(&Button, {Normal.R, Normal.G, Normal.B}, UpX, UpY));
    Button.Held = Button.Inside = true;
    Button.draw(SCREEN_SURFACE, BX, BY);
    ASSERT_TRUE(findColour(&Button, {Normal.R, Normal.G, Normal.B}, DownX, DownY));
    EXPECT_EQ(DownX, UpX + SkinProperties.Buttons.PressedShift);
    EXPECT_EQ(DownY, UpY + SkinProperties.Buttons.PressedShift);
    Button.Held = false;
    Button.Enabled = false;
    Button.draw(SCREEN_SURFACE, BX, BY);
    ASSERT_TRUE(findColour(&Button, {Grey.R, Grey.G, Grey.B}, GreyX, GreyY));
    EXPECT_EQ(GreyX, UpX);
    EXPECT_EQ(GreyY, UpY);
}

TEST_F(ButtonDrawing, TextureSitsOnTheFace)
{
    // Texture 185 is drawn at the Texture offset; the face under it is skin 29 from the top-left.
    CGUITextureButton Button(BX, BY, 185, nullptr, 0);
    Button.draw(SCREEN_SURFACE, BX, BY);
    const TGUIPoint& Texture = SkinProperties.Buttons.Texture;
    EXPECT_EQ(faceAt(BX + Texture.x, BY + Texture.y, {185}), 185);
    EXPECT_EQ(faceAt(BX, BY, {29}), 29);
}

// The loop stops at the first TickCounter in the blink phase. The deadline is inclusive: at 10000
// the orange frame shows and the deadline stays. At 10001 the frame is gone and drawing resets the
// deadline to 0.
TEST_F(ButtonDrawing, HighlightBlinksUntilItsDeadline)
{
    CGUIButton Button(13, 14, nullptr, false, BX, BY, nullptr, 0);
    Button.HighlightDeadline = 10000;
    const TPixel Orange{255, 160, 0};
    for (TickCounter = 0; IsBlinkPhase() == 0; TickCounter++)
    {
    }
    HoldGUIClock(10000);
    Button.draw(SCREEN_SURFACE, BX, BY);
    EXPECT_EQ(pixel(BX, BY), Orange);
    EXPECT_EQ(pixel(BX + Button.getWidth() - 1, BY + Button.getHeight() - 1), Orange);
    EXPECT_EQ(Button.HighlightDeadline, 10000);

    HoldGUIClock(10001);
    Button.draw(SCREEN_SURFACE, BX, BY);
    EXPECT_NE(pixel(BX, BY), Orange);
    EXPECT_EQ(Button.HighlightDeadline, 0);
}

// Outside the blink phase no frame is drawn, but the deadline is left for a later draw.
TEST_F(ButtonDrawing, HighlightIsOffOutsideTheBlinkPhase)
{
    CGUIButton Button(13, 14, nullptr, false, BX, BY, nullptr, 0);
    Button.HighlightDeadline = 10000;
    for (TickCounter = 0; IsBlinkPhase() != 0; TickCounter++)
    {
    }
    Button.draw(SCREEN_SURFACE, BX, BY);
    EXPECT_NE(pixel(BX, BY), (TPixel{255, 160, 0}));
    EXPECT_EQ(Button.HighlightDeadline, 10000);
}
} // namespace

// A switched-off button of any kind shows exactly one face, whole and
// unmarked: its inactive skin, or its up skin when it has none. The caption
// of a text button is left empty here, so every pixel belongs to the face
// (the texture button's texture aside).
TEST_F(ButtonDrawing, SwitchedOffButtonsOfEveryKindShowExactlyTheirFace)
{
    // States with a null window; only their skins matter for drawing.
    const TRotateButtonState States[3] = {{232, 233, nullptr, 208}, {236, 237, nullptr, 207}, {234, 235, nullptr, 206}};
    struct TKind
    {
        const char* Name;
        std::function<CGUIButton*()> Make;
    } Kinds[] = {
        {"plain", [] { return new CGUIButton(13, 14, nullptr, false, BX, BY, nullptr, 0); }},
        {"coloured", [] { return new CGUIColoredButton(27, 28, nullptr, false, BX, BY, nullptr, 0, 200, 40, 40); }},
        {"texture", [] { return new CGUITextureButton(BX, BY, 79, nullptr, 0); }},
        {"text", [] { return new CGUITextButton(19, "", 20, nullptr, BX, BY, nullptr, 0); }},
        {"check", [] { return new CGUICheckButton(BX, BY, 13, 14, nullptr, 0, nullptr, nullptr); }},
        {"text check", [] { return new CGUITextCheckButton(BX, BY, "", 15, 16, nullptr, 0, nullptr, nullptr, false); }},
        {"rotate", [&] { return new CGUIRotateButton(BX, BY, States); }},
    };
    // Larger than every button above: the button shows its top-left part.
    const int Inactive = 7;
    for (const TKind& Kind : Kinds)
        for (int InactiveSkin : {0, Inactive})
        {
            SCOPED_TRACE(std::string(Kind.Name) + (InactiveSkin == 0 ? " without" : " with") + " inactive skin");
            // The buttons are not attached to a window, so the unique_ptr deletes each one.
            std::unique_ptr<CGUIButton> Button(Kind.Make());
            Button->setInactiveSkin(InactiveSkin);
            Button->Enabled = false;
            // Clearing to black keeps pixels from the previous kind out of the count.
            surface()->clear(SCREEN_SURFACE, 0, 0, 0, 255);
            Button->draw(SCREEN_SURFACE, BX, BY);
            const int Face = InactiveSkin != 0 ? InactiveSkin : Button->ButtonUp;
            const bool Texture = dynamic_cast<CGUITextureButton*>(Button.get()) != nullptr;
            const TGUIPoint& At = SkinProperties.Buttons.Texture;
            int Wrong = 0;
            for (int y = 0; y < Button->getHeight(); y++)
                for (int x = 0; x < Button->getWidth(); x++)
                {
                    // The texture rectangle, sized from skin 79, is the one area allowed to differ
                    // from the face.
                    if (Texture && x >= At.x && y >= At.y && x < At.x + Skins[79].width && y < At.y + Skins[79].height)
                        continue;
                    int SkinX = 0, SkinY = 0;
                    // Every pixel must show the face skin at the same offset, which rules out
                    // shifts, captions, highlights and blends of other skins.
                    if (!skinPointAt(BX + x, BY + y, Face, SkinX, SkinY) || SkinX != x || SkinY != y)
                        ++Wrong;
                }
            EXPECT_EQ(Wrong, 0) << "pixels that are not skin " << Face;
        }
}
