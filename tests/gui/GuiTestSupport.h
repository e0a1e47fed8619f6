// Shared support of the GUI tests: a fixture that sets the toolkit up without
// graphics (skin table, look table, a held clock, a memory clipboard, a clean
// input state), one that adds graphics on the reference surface with test
// pictures and block fonts so that layouts and pixels are exact numbers, and
// a component that records the events it receives.
#pragma once

#include "gui/GUI.h"
#include "tests/support/ReferenceSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class CGUIButton;

namespace GuiTest
{
// Every glyph of test font F (1..4), the blank included, is a solid block
// GLYPH_WIDTH[F] x GLYPH_HEIGHT[F] at the top left of its cell; the fonts keep
// the client's glyph spacing. So GetTextWidth of n characters is TextWidth.
constexpr int GLYPH_WIDTH[5] = {0, 6, 10, 5, 7};
constexpr int GLYPH_HEIGHT[5] = {0, 10, 12, 6, 11};
constexpr int GLYPH_SPACING[5] = {0, 1, -1, 0, 1};
constexpr int TextWidth(int Font, int Characters)
{
    return Characters <= 0 ? 0 : Characters * (GLYPH_WIDTH[Font] + GLYPH_SPACING[Font]) - GLYPH_SPACING[Font];
}

// Pictures 1, 2, 3, 5 and 8 of the test picture file tell in every pixel
// where they lie: the colour of point (x, y) of picture P.
struct TPixel
{
    int R = 0;
    int G = 0;
    int B = 0;
    bool operator==(const TPixel&) const = default;
};
TPixel PicturePixel(int Picture, int x, int y);
// The point of picture Picture that a drawn pixel shows; false when the pixel
// comes from no point of it.
bool PicturePoint(int Picture, const TPixel& Pixel, int& x, int& y);

// Skins, look table, clock held at 0, tick counter 0, memory clipboard,
// action state none, no tooltip, empty hot-key table and lens-help values.
class CGuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// CGuiTest with graphics: the test picture, sprite and font files on a 640 x 480
// reference surface, the screen cleared to black.
class CGuiDrawingTest : public CGuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    CReferenceSurface* surface() const { return Surface; }
    TPixel pixel(int x, int y) const;
    // The point of the GUI picture that screen pixel (x, y) shows, as skin
    // Skin's own coordinates; false when the pixel shows no point of the GUI
    // picture or one outside that skin.
    bool skinPointAt(int x, int y, int Skin, int& SkinX, int& SkinY) const;
    // Writes the screen as a PNG (for a person to look at).
    bool writeScreen(const std::string& Path) const;

    CReferenceSurface* Surface = nullptr;
    bool SavedAntialiasing = false;
};

// Expects Action to throw the client's exception with Text in its text.
void ExpectFailure(const std::function<void()>& Action, const char* Text);

// Expects a button that its owner switches off to have a face of its own for
// that, as large as its up face.
void ExpectOwnInactiveFace(const CGUIButton* Button);

// A composite that records the events fired at it.
class CEventSink : public CGUIComposite
{
public:
    void handleEvent(int Event) override { Events.push_back(Event); }
    std::vector<int> Events;
};
} // namespace GuiTest
