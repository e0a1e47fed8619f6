// The tooltips of the side panel's buttons as the player hovers them on the
// game screen: the panel stands at the window's right edge, so the tooltip is
// pushed back inside the window, and it must show whole there, on every
// engine and with the window as wide as the desktop (maximised).
#include "../gui/Screenshot.h"

#include "app/FrameDrawing.h"
#include "app/ScreenServices.h"
#include "foundation/HotKeys.h"
#include "gui/Buttons.h"
#include "gui/GUI.h"
#include "gui/SkinProperties.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "screen/MainWindow.h"
#include "screen/SideWindows.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Talk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace GuiTest;

namespace
{
// Every button of the command row, the combat buttons and the automap.
const char* const BUTTON_TOOLTIPS[] = {
    "Open skills window (Ctrl+S)",
    "Open battle window (Ctrl+B)",
    "Open VIP window (Ctrl+P)",
    "Open quest log",
    "Open options",
    "Open help menu",
    "Leave the game (Ctrl+Q or Ctrl+L)",
    "Offensive fighting",
    "Balanced fighting",
    "Defensive fighting",
    "Dove mode pvp fighting",
    "White hand mode pvp fighting",
    "Yellow hand mode pvp fighting",
    "Red fist mode pvp fighting",
    "Stand while fighting",
    "Chase opponent",
    "You cannot attack unmarked characters",
    "You can attack any character",
    "Stop current action (ESC)",
    "Show higher floor (Alt+PageUp)",
    "Show lower floor (Alt+PageDown)",
    "Zoom in (Alt+End)",
    "Zoom out (Alt+Home)",
    "Scroll automap (Alt+Cursor)",
};

struct THoverPoint
{
    int x = 0;
    int y = 0;
};

THoverPoint HoverPointOf(CGUIComponent* Component)
{
    THoverPoint At{Component->getWidth() / 2, Component->getHeight() / 2};
    for (CGUIComponent* C = Component; C != nullptr && C != MainWindow; C = C->getParent())
    {
        At.x += C->getOffsetX();
        At.y += C->getOffsetY();
    }
    return At;
}

// Hovers the middle of every element under Root, as the frame timer does,
// and keeps where each tooltip appeared; a check button in both states.
void HoverElements(CGUIComponent* Root, std::map<std::string, THoverPoint>& Found)
{
    for (CGUIComponent* Child = Root->getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        if (dynamic_cast<CGUIComposite*>(Child) != nullptr)
        {
            HoverElements(Child, Found);
            continue;
        }
        const THoverPoint At = HoverPointOf(Child);
        auto* Check = dynamic_cast<CGUICheckButton*>(Child);
        for (int State = 0; State < (Check != nullptr ? 2 : 1); ++State)
        {
            if (Check != nullptr)
                Check->Checked = !Check->Checked;
            SetTooltipText(nullptr);
            MainWindow->mouseHover(At.x, At.y);
            if (TooltipText != nullptr)
                Found.emplace(TooltipText, At);
        }
    }
    SetTooltipText(nullptr);
}

class CButtonTooltips : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    void SetUp() override
    {
        InstallSideWindowServices(SideWindowFactoryServices());
        TScreenServices Screen;
        Screen.GetMainWindow = []() -> CGUIComposite* { return MainWindow; };
        InstallScreenServices(Screen);
        InitTalk();
    }
    void TearDown() override
    {
        SetTooltipText(nullptr);
        TooltipX = TooltipY = 0;
        DeleteMainWindow();
        ExitTalk();
        InstallScreenServices(TScreenServices{});
        OpenDialogCount = 0;
        ContentWindowSizeCount = 0;
        InstallSideWindowServices({});
    }
};

// Each tooltip's box lies in the window with its whole frame, as wide as its
// text plus the margins, and its last character is drawn: at the right edge
// the last glyph's cell reaches past the text, and past the window when the
// window is as wide as the screen.
TEST_P(CButtonTooltips, ShowWholeAtTheRightEdge)
{
    const int Width = GetParam().first;
    const int Height = GetParam().second;
    CScreenshots Shots(Width, Height);
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    CreateMainWindow(Width, Height);
    MainWindow->switchScreen(true);

    std::map<std::string, THoverPoint> Found;
    CSidePanelColumn* Fixed = MainWindow->getFixedDialogWindow();
    for (int Identifier : {AUTOMAP_WINDOW, BIGINVENTORY_WINDOW, BUTTONS_WINDOW})
    {
        CSideContentWindow* Window = Fixed->hasContentWindow(Identifier);
        ASSERT_NE(Window, nullptr) << Identifier;
        HoverElements(Window, Found);
    }
    // The tooltips on a screen of one colour that none of them uses, several
    // to a frame: a tooltip sits just above its anchor, so each one's box lies
    // in the band of Band rows either side of its anchor, and the tooltips of
    // one frame have anchors two bands apart.
    const auto& Look = SkinProperties.Tooltip;
    const int Band = GetFontHeight(Look.TextStyle.FontNumber) + 2 * Look.Margin + 2;
    const uint8_t Screen[3] = {40, 90, 160};
    struct TTip
    {
        const char* Text;
        THoverPoint At;
    };
    std::vector<std::vector<TTip>> Frames;
    for (const char* Text : BUTTON_TOOLTIPS)
    {
        auto Where = Found.find(Text);
        ASSERT_NE(Where, Found.end()) << "no button shows \"" << Text << "\"";
        const TTip Tip{Text, Where->second};
        auto Apart = [&Tip, Band](const std::vector<TTip>& Frame)
        {
            return std::all_of(Frame.begin(), Frame.end(),
                               [&](const TTip& Other) { return std::abs(Other.At.y - Tip.At.y) >= 2 * Band; });
        };
        auto Frame = std::find_if(Frames.begin(), Frames.end(), Apart);
        if (Frame == Frames.end())
            Frames.push_back({Tip});
        else
            Frame->push_back(Tip);
    }
    std::vector<std::pair<std::string, std::function<void()>>> Scenes;
    for (const std::vector<TTip>& Frame : Frames)
        Scenes.emplace_back("tooltips-" + std::to_string(Width) + "-" + std::to_string(Scenes.size()),
                            [&Frame]
                            {
                                for (const TTip& Tip : Frame)
                                {
                                    SetTooltipText(Tip.Text);
                                    TooltipX = Tip.At.x;
                                    TooltipY = Tip.At.y;
                                    DrawTooltip();
                                }
                                SetTooltipText(nullptr);
                            });
    const auto Series = Shots.takeSeries(Scenes, Screen);

    const TFont& Font = Fonts[Look.TextStyle.FontNumber - 1];
    const std::array<int, 3> Empty{Screen[0], Screen[1], Screen[2]};
    const std::array<int, 3> Line{Look.BorderColor.Red, Look.BorderColor.Green, Look.BorderColor.Blue};
    const std::array<int, 3> Paper{Look.BackgroundColor.Red, Look.BackgroundColor.Green,
                                   Look.BackgroundColor.Blue};
    for (size_t Index = 0; Index < 4; ++Index)
    {
        if (!Series[0][Index].Drawn)
        {
            std::cout << SHOT_NAMES[Index] << " not drawn: " << Series[0][Index].Why << "\n";
            continue;
        }
        SCOPED_TRACE(SHOT_NAMES[Index]);
        for (size_t Scene = 0; Scene < Frames.size(); ++Scene)
            for (const TTip& Tip : Frames[Scene])
            {
                SCOPED_TRACE(Tip.Text);
                const std::vector<uint8_t>& Rgba = Series[Scene][Index].Rgba;
                auto Pixel = [&](int x, int y)
                {
                    const size_t At = (static_cast<size_t>(y) * Width + x) * 4;
                    return std::array<int, 3>{Rgba[At], Rgba[At + 1], Rgba[At + 2]};
                };
                int Left = Width, Top = Height, Right = -1, Bottom = -1;
                for (int y = std::max(Tip.At.y - Band, 0); y < std::min(Tip.At.y + Band, Height); ++y)
                    for (int x = 0; x < Width; ++x)
                        if (Pixel(x, y) != Empty)
                        {
                            Left = std::min(Left, x);
                            Right = std::max(Right, x);
                            Top = std::min(Top, y);
                            Bottom = std::max(Bottom, y);
                        }
                ASSERT_GE(Right, 0) << "no tooltip drawn";
                // Inside the window with a free column and row beyond it, as
                // wide as the text and its margins, and framed all round.
                const int TextWidth = GetTextWidth(Tip.Text, Look.TextStyle.FontNumber, WHOLE_TEXT, false);
                EXPECT_EQ(Right - Left + 1, TextWidth + 2 * Look.Margin);
                EXPECT_LT(Right, Width - 1);
                EXPECT_LT(Bottom, Height - 1);
                int Framed = 0;
                for (int x = Left; x <= Right; ++x)
                    Framed += (Pixel(x, Top) == Line) + (Pixel(x, Bottom) == Line);
                for (int y = Top + 1; y < Bottom; ++y)
                    Framed += (Pixel(Left, y) == Line) + (Pixel(Right, y) == Line);
                EXPECT_EQ(Framed, 2 * (Right - Left + 1) + 2 * (Bottom - Top - 1)) << "the frame is not whole";
                // The last character's ink ends where the text's width ends.
                const int Last = CharToGlyph(static_cast<unsigned char>(Tip.Text[strlen(Tip.Text) - 1]), false);
                const int InkRight = Right - Look.Margin;
                int Ink = 0;
                for (int y = Top + 1; y < Bottom; ++y)
                    for (int x = InkRight - Font.Width[Last] + 1; x <= InkRight; ++x)
                        Ink += Pixel(x, y) != Paper;
                EXPECT_GT(Ink, 0) << "the last character is missing";
            }
    }
}

// A small window, and one as wide as the off-screen display's screen (a
// maximised window).
INSTANTIATE_TEST_SUITE_P(Sizes, CButtonTooltips,
                         ::testing::Values(std::make_pair(600, 450), std::make_pair(1024, 768)),
                         [](const auto& Info)
                         { return std::to_string(Info.param.first) + "x" + std::to_string(Info.param.second); });
} // namespace
