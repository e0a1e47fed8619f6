// Galleries of the GUI for a person to look at: the whole GUI picture laid
// out skin by skin, and the skins put together the way the windows use them
// (frames, buttons, scroll bars, lists, tabs, icons), drawn with the generated
// data on the reference surface and the three engines, which must agree.
#include "Screenshot.h"

#include "gui/Buttons.h"
#include "gui/CheckBox.h"
#include "gui/ContextMenu.h"
#include "gui/Displays.h"
#include "gui/EditArea.h"
#include "gui/EditField.h"
#include "gui/FormatTextRectangle.h"
#include "gui/Frames.h"
#include "gui/LensHelp.h"
#include "gui/Links.h"
#include "gui/ListBox.h"
#include "gui/ProgressBar.h"
#include "gui/ScrollBars.h"
#include "gui/SkinLayout.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TextRectangles.h"
#include "render/Graphics.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

using namespace GuiTest;

namespace
{
// A nine-part frame the way every framed window draws one: corners once,
// edges and centre tiled between them.
void NinePart(const int (&P)[9], int x, int y, int W, int H)
{
    auto w = [](int Skin) { return Skin == 0 ? 0 : Skins[Skin].width; };
    auto h = [](int Skin) { return Skin == 0 ? 0 : Skins[Skin].height; };
    auto Draw = [](int Skin, int X, int Y, int Width, int Height)
    {
        if (Skin != 0)
            DrawSkin(Skin, SCREEN_SURFACE, X, Y, Width == 0 ? Skins[Skin].width : Width,
                     Height == 0 ? Skins[Skin].height : Height, 0, 0);
    };
    Draw(P[8], x + w(P[3]), y + h(P[1]), W - w(P[4]) - w(P[3]), H - h(P[6]) - h(P[1]));
    Draw(P[0], x, y, 0, 0);
    Draw(P[1], x + w(P[0]), y, W - w(P[2]) - w(P[0]), h(P[1]));
    Draw(P[2], x + W - w(P[2]), y, 0, 0);
    Draw(P[3], x, y + h(P[0]), w(P[3]), H - h(P[5]) - h(P[0]));
    Draw(P[4], x + W - w(P[4]), y + h(P[2]), w(P[4]), H - h(P[7]) - h(P[2]));
    Draw(P[5], x, y + H - h(P[5]), 0, 0);
    Draw(P[6], x + w(P[5]), y + H - h(P[6]), W - w(P[7]) - w(P[5]), h(P[6]));
    Draw(P[7], x + W - w(P[7]), y + H - h(P[7]), 0, 0);
}

void Own(int Skin, int x, int y)
{
    DrawSkin(Skin, SCREEN_SURFACE, x, y, Skins[Skin].width, Skins[Skin].height, 0, 0);
}

void Caption(const char* Text, int x, int y, int Font = FONT_BIG, int R = 255, int G = 255, int B = 255,
             int Alignment = CENTER_ALIGN)
{
    PrintText(Text, SCREEN_SURFACE, x, y, Font, R, G, B, Alignment);
}

void TextButton(int Up, const char* Text, int x, int y, bool Pressed)
{
    int Skin = Pressed ? Up + 1 : Up;
    Own(Skin, x, y);
    int Shift = Pressed ? 1 : 0;
    Caption(Text, x + Skins[Up].width / 2 + Shift, y + 4 + Shift, FONT_BIG);
}

// Every skin at its place in the GUI picture.
void SkinSheet()
{
    for (int Skin = 1; Skin < LASTSKIN; ++Skin)
        if (Skins[Skin].width > 0)
            Own(Skin, 64 + Skins[Skin].x, 14 + Skins[Skin].y);
}

// The skins put together as the windows and widgets put them.
void Assembled()
{
    const int WINDOW_FRAME[9] = {31, 37, 32, 35, 36, 33, 38, 34, 0};
    const int DIALOG[9] = {48, 54, 49, 52, 53, 50, 55, 51, 56};
    const int PANEL[9] = {57, 63, 58, 61, 62, 59, 64, 60, 65};
    const int MENU[9] = {247, 253, 248, 251, 252, 249, 254, 250, 246};
    const int CONSOLE[9] = {212, 218, 213, 216, 217, 214, 219, 215, 220};
    const int CONSOLE_TEXT[9] = {204, 210, 205, 208, 209, 206, 211, 207, 0};
    const int LINE_FRAME[9] = {0, 10, 0, 12, 11, 0, 9, 0, 0};

    // The background and a modal dialog with its title, line and buttons.
    DrawSkin(7, SCREEN_SURFACE, 0, 0, 640, 480, 0, 0);
    NinePart(DIALOG, 10, 10, 300, 190);
    Caption("Options", 160, 13, FONT_DEFAULT, 144, 144, 144);
    PrintText("A dialog with its buttons:", SCREEN_SURFACE, 28, 42, FONT_DEFAULT, 192, 192, 192, LEFT_ALIGN);
    TextButton(21, "Enter Game", 28, 62, false);
    TextButton(21, "Pressed", 124, 62, true);
    TextButton(23, "Get Premium", 28, 88, false);
    TextButton(15, "Yes", 124, 88, false);
    TextButton(15, "No", 164, 88, true);
    TextButton(19, "Head", 206, 88, false);
    // An edit field: the line frame around the field colour, with a caret.
    NinePart(LINE_FRAME, 28, 116, 160, 18);
    GetSurface()->fillRect(SCREEN_SURFACE, 29, 117, 158, 16, 54, 54, 54, 255);
    PrintText("Knight of Nemra", SCREEN_SURFACE, 32, 118, FONT_DEFAULT, 224, 224, 224, LEFT_ALIGN);
    GetSurface()->fillRect(SCREEN_SURFACE,
                           32 + GetTextWidth("Knight of Nemra", FONT_DEFAULT, WHOLE_TEXT, false), 118, 1, 13,
                           255, 255, 255, 255);
    // A check box, ticked.
    Own(185, 200, 119);
    PrintText("Sound", SCREEN_SURFACE, 216, 119, FONT_DEFAULT, 176, 176, 176, LEFT_ALIGN);
    // The dialog's separator line and its Ok and Cancel.
    DrawSkin(10, SCREEN_SURFACE, 23, 150, 274, 1, 0, 0);
    DrawSkin(9, SCREEN_SURFACE, 23, 151, 274, 1, 0, 0);
    TextButton(13, "Ok", 196, 164, false);
    TextButton(13, "Cancel", 249, 164, false);

    // A slider with buttons, a progress bar half full, a scroll bar.
    Own(200, 28, 210);
    DrawSkin(196, SCREEN_SURFACE, 40, 210, 120, 12, 0, 0);
    Own(197, 80, 210);
    DrawSkin(198, SCREEN_SURFACE, 86, 210, 20, 12, 0, 0);
    Own(199, 106, 210);
    Own(202, 160, 210);
    Own(317, 180, 210);
    DrawSkin(318, SCREEN_SURFACE, 186, 210, 108, 11, 0, 0);
    Own(319, 294, 210);
    Own(320, 180, 210);
    DrawSkin(321, SCREEN_SURFACE, 186, 210, 54, 11, 0, 0);

    // A side window: title bar with icon and buttons, a body, its grip.
    NinePart(WINDOW_FRAME, 330, 10, 178, 140);
    int SideFrame[9] = {159, 163, 160, 165, 166, 161, 164, 162, 0};
    DrawSkin(7, SCREEN_SURFACE, 331, 11, 176, 138, 0, 0);
    NinePart(SideFrame, 331, 11, 176, 138);
    Own(178, 335, 13);
    Caption("Battle", 351, 14, FONT_DEFAULT, 144, 144, 144, LEFT_ALIGN);
    Own(170, 331 + 176 - 28, 13);
    Own(167, 331 + 176 - 15, 13);
    const int Marks[] = {290, 293, 296, 299, 305, 306, 310};
    for (int Row = 0; Row < 4; ++Row)
    {
        int Y = 32 + Row * 24;
        Own(155, 337, Y - 6);
        PrintText(Row == 0   ? "Cave Rat"
                  : Row == 1 ? "Sir Aldric"
                  : Row == 2 ? "Troll"
                             : "Mira",
                  SCREEN_SURFACE, 375, Y - 4, FONT_DEFAULT, 176, 176, 176, LEFT_ALIGN);
        GetSurface()->fillRect(SCREEN_SURFACE, 375, Y + 10, 100, 3, 0, 192 - Row * 40, 0, 255);
        Own(Marks[Row * 2 % 7], 460, Y - 4);
        Own(Marks[(Row * 2 + 1) % 7], 473, Y - 4);
    }
    Own(188 + 4, 493, 28);
    DrawSkin(188, SCREEN_SURFACE, 493, 40, 12, 80, 0, 0);
    Own(189, 493, 50);
    DrawSkin(190, SCREEN_SURFACE, 493, 56, 12, 20, 0, 0);
    Own(191, 493, 76);
    Own(194, 493, 120);
    Own(47, 331 + 176 - 16, 11 + 138 - 16);

    // The status bars, inventory slots and combat buttons.
    Own(149, 520, 14);
    Own(150, 534, 14);
    DrawSkin(151, SCREEN_SURFACE, 534, 14, 70, 11, 0, 0);
    Own(152, 520, 28);
    Own(153, 534, 28);
    DrawSkin(154, SCREEN_SURFACE, 534, 28, 50, 11, 0, 0);
    for (int k = 0; k < 3; ++k)
    {
        Own(114, 520 + k * 37, 46);
        Own(100 + k, 521 + k * 37, 47);
    }
    for (int k = 0; k < 5; ++k)
        Own(115 + k * 2 + (k == 1 ? 1 : 0), 520 + k * 22, 86);
    for (int k = 0; k < 5; ++k)
        Own(135 + k * 2, 520 + k * 22, 110);
    Own(112, 520, 136);
    for (int k = 0; k < 9; ++k)
        Own(267 + k * 2, 522 + k * 10, 138);

    // A context menu with a highlighted entry and a separator.
    NinePart(MENU, 330, 160, 144, 84);
    const char* Entries[] = {"Look", "Use", "Open new window", "Trade with ..."};
    for (int k = 0; k < 4; ++k)
    {
        int Y = 164 + k * 18 + (k >= 2 ? 8 : 0);
        if (k == 1)
            GetSurface()->fillRect(SCREEN_SURFACE, 334, Y, 136, 18, 128, 128, 128, 255);
        PrintText(Entries[k], SCREEN_SURFACE, 338, Y + 2, FONT_NORMAL, 224, 224, 224, LEFT_ALIGN);
    }
    DrawSkin(10, SCREEN_SURFACE, 334, 203, 132, 1, 0, 0);
    DrawSkin(9, SCREEN_SURFACE, 334, 204, 132, 1, 0, 0);

    // A lens-help pop-up on the panel frame with embedded skins.
    NinePart(PANEL, 480, 160, 150, 84);
    PrintText("Combat Controls", SCREEN_SURFACE, 486, 166, FONT_NORMAL, 255, 255, 255, LEFT_ALIGN);
    for (int k = 0; k < 6; ++k)
        Own(115 + k * 2, 486 + k * 23, 186);
    for (int k = 0; k < 6; ++k)
        Own(323 + k, 486 + k * 23, 212);

    // The console: cooldown bar, tabs and buttons, its text frame and input.
    DrawSkin(8, SCREEN_SURFACE, 0, 250, 640, 30, 32, 0);
    for (int k = 0; k < 4; ++k)
    {
        GetSurface()->fillRect(SCREEN_SURFACE, 3 + k * 25, 253, 22, 24, 116, 116, 116, 255);
        Own(323 + k * 2 + (k == 1 ? 1 : 0), 4 + k * 25, 254);
    }
    for (int k = 0; k < 12; ++k)
        Own(331 + k * 5, 110 + k * 25, 254);
    NinePart(CONSOLE, 0, 280, 640, 200);
    Own(238, 0, 280);
    Own(221, 18, 280);
    Caption("Default", 18 + 48, 284, FONT_NORMAL, 224, 224, 224);
    Own(222, 18 + 96, 280);
    Caption("Trade", 18 + 96 + 48, 284, FONT_NORMAL, 248, 96, 96);
    Own(222, 18 + 192, 280);
    Caption("Server Log", 18 + 192 + 48, 284, FONT_NORMAL, 128, 128, 128);
    Own(242, 640 - 82, 280);
    Own(223, 640 - 64, 280);
    Own(225, 640 - 48, 280);
    Own(230, 640 - 32, 280);
    Own(227, 640 - 16, 280);
    NinePart(CONSOLE_TEXT, 4, 301, 632, 152);
    PrintText("12:04 Welcome to Nemra! Type 'hi' to the guard.", SCREEN_SURFACE, 10, 306, FONT_DEFAULT, 240,
              240, 0, LEFT_ALIGN);
    PrintText("12:05 Aldric [42]: The bridge to the north is open again.", SCREEN_SURFACE, 10, 320,
              FONT_DEFAULT, 240, 240, 0, LEFT_ALIGN);
    PrintText("12:05 You see a bronze shield. It weighs 62.00 oz.", SCREEN_SURFACE, 10, 334, FONT_DEFAULT, 0,
              240, 0, LEFT_ALIGN);
    Own(192, 640 - 3 - 12 - 4, 304);
    DrawSkin(188, SCREEN_SURFACE, 640 - 3 - 12 - 4, 316, 12, 122, 0, 0);
    Own(194, 640 - 3 - 12 - 4, 438);
    Own(232, 5, 460);
    PrintText("hello there", SCREEN_SURFACE, 23, 461, FONT_DEFAULT, 224, 224, 224, LEFT_ALIGN);
    // Lag icons and cursors above it all.
    Own(394, 360, 460);
    Own(395, 378, 460);
    Own(396, 396, 460);
    for (int Kind = 1; Kind <= 6; ++Kind)
        Own(Kind, 420 + Kind * 26, 452);
}

// Every widget of the toolkit in a window of its own kind, the way the
// client's windows hold them; some pressed, checked, disabled or focused.
class CWidgetGallery : public CGUIComposite
{
public:
    CWidgetGallery()
    {
        setSize(640, 480);
        // A panel frame around the title screen's buttons.
        auto* Box = new CGUIComposite;
        Box->setSize(86, 110);
        const char* Captions[] = {"Enter Game", "Get Premium", "Options", "Exit Game"};
        for (int k = 0; k < 4; ++k)
        {
            int Up = k == 1 ? 23 : 21;
            auto* Button = new CGUITextButton(Up, Captions[k], Up + 1, nullptr, 0, k * 30, this, 1);
            Box->addChild(Button);
        }
        auto* Panel = new CGUIFrameWindow(Box, FRAME_PANEL, 10);
        Panel->fitToWindow();
        Panel->setOffset(12, 12);
        addChild(Panel);

        // Push buttons: up, held, disabled; check and text check buttons; rotate.
        addChild(new CGUITextButton("Ok", 140, 12, this, 1, nullptr));
        auto* Held = new CGUITextButton("Cancel", 190, 12, this, 1, nullptr);
        Held->Held = Held->Inside = true;
        addChild(Held);
        auto* Off = new CGUITextButton(19, "Disabled", 20, nullptr, 240, 12, this, 1);
        Off->Enabled = false;
        addChild(Off);
        auto* Buy = new CGUITextCheckButton(140, 40, "Buy", 13, 14, this, 1, "Buy", "Buying", true);
        addChild(Buy);
        addChild(new CGUITextCheckButton(190, 40, "Sell", 13, 14, this, 1, "Sell", "Selling", false));
        for (int k = 0; k < 5; ++k)
        {
            auto* Mode =
                new CGUICheckButton(140 + k * 22, 68, 115 + k * 2, 116 + k * 2, this, 1, "off", "on");
            Mode->Checked = k == 1 || k == 3;
            addChild(Mode);
        }
        TRotateButtonState Volume[3] = {{232, 233, this, 1}, {236, 237, this, 2}, {234, 235, this, 3}};
        addChild(new CGUIRotateButton(260, 70, Volume));
        auto* Close = new CGUIButton(167, 168, "Close", false, 282, 72, this, 1);
        Close->setInactiveSkin(169);
        Close->Enabled = false;
        addChild(Close);
        addChild(new CGUIButton(170, 171, "Minimise", false, 296, 72, this, 1));

        // Texture buttons in a radio group (the VIP icons), colour buttons.
        for (int k = 0; k < 8; ++k)
        {
            auto* Icon = new CGUITextureButton(140 + k * 20, 96, k == 0 ? 0 : 256 + k, this, 1);
            Icons.addButton(Icon);
            addChild(Icon);
            if (k == 3)
                Icons.Current = Icon;
        }
        for (int k = 0; k < 12; ++k)
            addChild(new CGUIColoredButton(27, 28, nullptr, false, 140 + k * 13, 122, this, 1, 40 + k * 18,
                                           200 - k * 12, 60 + (k * 37) % 180));

        // Edit fields: focused with a caret, a password, a read-only one.
        auto* Name = new CGUIEdit(30, 12, 150, 180, 20);
        Name->setText("Knight of Nemra");
        Name->setActive(true);
        addChild(Name);
        auto* Password = new CGUIPasswordEdit(30);
        Password->setText("secret");
        Password->setSize(180, 20);
        Password->setOffset(12, 176);
        addChild(Password);
        auto* ReadOnly = new CGUIEdit(30, true);
        ReadOnly->setText("Read-only text");
        ReadOnly->setSize(180, 20);
        ReadOnly->setOffset(12, 202);
        addChild(ReadOnly);
        auto* Area = new CGUIEditArea(2000, false);
        Area->setSize(300, 90);
        Area->setOffset(12, 230);
        Area->setTextScrolled("Dear friend,\nthe bridge to the north is open again and the guards let "
                              "everyone pass who greets them politely. Bring rope and a shovel: the caves "
                              "behind the mill are deep.\nYours, Aldric",
                              true);
        Area->setActive(true);
        addChild(Area);

        // Sliders and scroll bars, plain and with arrow buttons.
        auto* Slider = new CGUISlider(330, 12, 140, 12, this, 1);
        Slider->setRange(0, 100, 30);
        addChild(Slider);
        auto* Amount = new CGUIButtonSlider(330, 32, 200, 12, this, 1);
        Amount->getSlider()->setRange(1, 100, 75);
        addChild(Amount);
        auto* Bar = new CGUIScrollbar(600, 12, 12, 140);
        Bar->setRange(0, 100, 20, 30);
        addChild(Bar);
        auto* ButtonBar = new CGUIButtonScrollbar(620, 12, 12, 200, 10);
        ButtonBar->getScrollbar()->setRange(0, 500, 400, 100);
        addChild(ButtonBar);

        // A window frame with decoration lines and a resize grip inside.
        auto* Inner = new CGUIComposite;
        Inner->setSize(200, 110);
        auto* Across = new CGUIDecorateLine(true);
        Across->setSize(180, 2);
        Inner->addChild(Across);
        Inner->placeChild(Across, 10, 40);
        auto* Down = new CGUIDecorateLine(false);
        Down->setSize(2, 60);
        Inner->addChild(Down);
        Inner->placeChild(Down, 100, 46);
        auto* Grip = new CGUIResizer(Inner, false);
        Grip->setSize(13, 13);
        Inner->addChild(Grip);
        Inner->placeChild(Grip, 184, 94);
        auto* Framed = new CGUIFrameWindow(Inner);
        Framed->fitToWindow();
        Framed->setOffset(330, 60);
        addChild(Framed);
        auto* Lined = new CGUIComposite;
        Lined->setSize(120, 60);
        auto* LineFrame = new CGUIFrameWindow(Lined, FRAME_LINE, 4);
        LineFrame->fitToWindow();
        LineFrame->setOffset(330, 190);
        addChild(LineFrame);
    }
    ~CWidgetGallery() override = default;

    void handleEvent(int) override {}
    void draw(int Surface, int x, int y) override
    {
        DrawSkin(7, Surface, x, y, getWidth(), getHeight(), 0, 0);
        CGUIComposite::draw(Surface, x, y);
    }

private:
    CGUIRadioButtonGroup Icons;
};

// The text widgets, lists, bars, menus and pop-ups.
class CTextGallery : public CGUIComposite
{
public:
    CTextGallery()
    {
        setSize(640, 480);
        TTextStyle Dialog{4, 192, 192, 192, 0};
        auto* Ticked = new CGUICheckbox("Show names of creatures", this, 1);
        Ticked->setChecked(true);
        addChild(Ticked);
        placeChild(Ticked, 12, 12);
        auto* Plain = new CGUICheckbox("Show text effects", this, 1);
        addChild(Plain);
        placeChild(Plain, 12, 40);
        auto* Disabled = new CGUICheckbox("Full screen", this, 1);
        Disabled->setEnabled(false);
        addChild(Disabled);
        placeChild(Disabled, 12, 68);

        addChild(new CGUITextRectangle("A label cut to fit its rectangle, however long the text is", Dialog,
                                       true, 12, 100, 200, 14));
        auto* Wrapped = new CGUIWrappingTextRectangle(
            "Warning!\nNever give your account name\nor your password to anybody!", Dialog);
        Wrapped->setSize(200, 50);
        Wrapped->setOffset(12, 120);
        addChild(Wrapped);
        auto* Markup = new CGUIFormatTextRectangle(
            "<b>Combat Controls<n>\n<br=5>Choose <h>offensive<n> <skin=115>, <h>balanced<n> <skin=117> or "
            "<h>defensive<n> <skin=119> fighting.\n<br=5><color=180>Coloured<n>, <font=1>another "
            "font<font=4> "
            "and a picture: <tutorialhintimage=0>");
        Markup->setSize(200, 0);
        Markup->setOffset(12, 180);
        addChild(Markup);
        auto* Link = new CGUILink(
            "nemra.example", "Official Website", "https://nemra.example/", [](const char*) { return true; },
            TTextStyle{4, 176, 176, 176, 0});
        Link->setSize(200, 22);
        Link->setOffset(12, 290);
        addChild(Link);
        addChild(new CGUISkinDisplay(66, 12, 320));
        // Objects on their boxes and a dressed-up creature.
        const int Items[] = {115, 127, 128, 129};
        for (int k = 0; k < 4; ++k)
        {
            TObject Object;
            InitObject(Object, 1, Items[k]);
            // Children go to the front of the list and are drawn first, so
            // the box is added after the object it frames.
            auto* Item = new CGUIObjectDisplay(TRGBColor(56, 56, 56), Object);
            Item->setSize(32, 32);
            Item->setOffset(13 + k * 37, 381);
            addChild(Item);
            addChild(new CGUISkinDisplay(155, 12 + k * 37, 380));
        }
        const int Colours[4] = {78, 69, 58, 76};
        auto* Figure = new CGUICreatureDisplay(TRGBColor(71, 71, 71), Colours, 1, 0);
        Figure->setSize(128, 128);
        Figure->setOffset(165, 340);
        addChild(Figure);
        auto* Picture = new CGUITutorialHintImageDisplay(11);
        Picture->setOffset(64, 320);
        addChild(Picture);

        // A list with a selected line and its scroll bar.
        auto* List = new CGUIListbox(230, 12, 180, 120, this, 1);
        const char* Names[] = {"Aldric",  "Brina", "Cedric", "Dorna",  "Elwin",  "Fenna",
                               "Garrick", "Hilde", "Ivo",    "Jorunn", "Kasimir"};
        for (const char* Name : Names)
            List->addLine(Name, SkinProperties.Listbox.TextStyle);
        List->setLine(4, "Elwin (offline)", SkinProperties.Listbox.DisabledTextStyle);
        List->selectLine(2);
        addChild(List);

        // Progress bars: empty, part full, full.
        for (int k = 0; k < 3; ++k)
        {
            auto* Bar = new CGUIProgressbar();
            Bar->setSize(180, 11);
            Bar->setCurrent(k * 50);
            Bar->setOffset(230, 140 + k * 16);
            addChild(Bar);
        }

        // A context menu as the map view opens it.
        Menu = new CGUIContextMenu();
        Menu->addEntry(nullptr, 1, "Look");
        Menu->addEntry("Ctrl+U", 2, "Use");
        Menu->addEntry(nullptr, 3, "Open in new window");
        Menu->addSeparator();
        Menu->addEntry(nullptr, 4, "Trade with ...");
        Menu->addEntry(nullptr, 5, "Copy Name");
        Menu->show(430, 12, 640, 480);
        addChild(Menu);

        // A lens-help pop-up with its embedded pictures.
        Help = new CLenshelpWindow(FormatLensHelpText(11));
        Help->setOffset(300, 220);
        addChild(Help);
    }
    ~CTextGallery() override = default;

    void handleEvent(int) override {}
    void draw(int Surface, int x, int y) override
    {
        DrawSkin(7, Surface, x, y, getWidth(), getHeight(), 0, 0);
        CGUIComposite::draw(Surface, x, y);
    }

private:
    CGUIContextMenu* Menu = nullptr;
    CLenshelpWindow* Help = nullptr;
};

// The title screen: the landscape stretched to the window in its 5:4 shape,
// the logo at the top right, the framed panel of buttons.
void TitleScreen(CGUIComponent& Panel)
{
    CSurface* S = GetSurface();
    DrawPicture(STRETCH_SURFACE, 0, 0, PICTURE_TITLE_BACKGROUND);
    S->fillRect(SCREEN_SURFACE, 0, 0, 640, 480, 4, 16, 32, 255);
    S->stretchBlit(SCREEN_SURFACE, 20, 0, 600, 480, STRETCH_SURFACE, 0, 0, 550, 440);
    DrawPicture(SCREEN_SURFACE, 640 - 216, 15, PICTURE_TITLE_LOGO);
    Panel.draw(SCREEN_SURFACE, Panel.getOffsetX(), Panel.getOffsetY());
}

class Gallery : public ::testing::Test
{
protected:
    // Takes a scene and expects every engine that is there to draw what the
    // reference draws.
    void shoot(CScreenshots& Shots, const std::string& Name, const std::function<void()>& Scene,
               int Allowance = 0)
    {
        expectAlike(Shots.take(Name, Scene), Allowance);
    }

    void expectAlike(const std::vector<TShot>& Frames, int Allowance = 0)
    {
        ASSERT_TRUE(Frames[0].Drawn) << Frames[0].Why;
        for (int Index = 1; Index < 4; ++Index)
        {
            const TShot& Shot = Frames[static_cast<size_t>(Index)];
            if (!Shot.Drawn)
            {
                std::cout << "[ SKIPPED  ] " << SHOT_NAMES[Index] << ": " << Shot.Why << "\n";
                continue;
            }
            EXPECT_LE(Shot.Difference.Differing, Allowance)
                << SHOT_NAMES[Index] << ": largest " << Shot.Difference.Largest << " first at "
                << Shot.Difference.FirstX << "," << Shot.Difference.FirstY;
        }
    }
};
} // namespace

TEST_F(Gallery, SkinsLookTheSameOnEveryEngine)
{
    CScreenshots Shots;
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    for (const std::vector<TShot>& Frames :
         Shots.takeSeries({{"skins", SkinSheet}, {"skins-assembled", Assembled}}))
        expectAlike(Frames);
}

TEST_F(Gallery, WidgetsLookTheSameOnEveryEngine)
{
    CScreenshots Shots;
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    CWidgetGallery Widgets;
    shoot(Shots, "widgets", [&Widgets] { Widgets.draw(SCREEN_SURFACE, 0, 0); });
}

TEST_F(Gallery, TextsListsAndMenusLookTheSameOnEveryEngine)
{
    CScreenshots Shots;
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    CTextGallery Texts;
    // The creature is drawn scaled, where the engines may pick neighbouring
    // texels at the edges of the stretched rows and columns.
    shoot(
        Shots, "texts", [&Texts] { Texts.draw(SCREEN_SURFACE, 0, 0); }, 64 * 64 / 10);
}

TEST_F(Gallery, TitleScreen)
{
    CScreenshots Shots;
    if (!Shots.ready())
        FAIL() << Shots.whyNot();
    auto* Box = new CGUIComposite;
    Box->setSize(86, 170);
    const char* Captions[] = {"Enter Game", "Get VIP", "Access Account", "Options", "Info", "Exit Game"};
    for (int k = 0; k < 6; ++k)
        Box->addChild(new CGUITextButton(k == 1 ? 23 : 21, Captions[k], k == 1 ? 24 : 22, nullptr, 0, k * 30,
                                         nullptr, 0));
    CGUIFrameWindow Panel(Box, FRAME_PANEL, 10);
    Panel.fitToWindow();
    Panel.setOffset(25, 480 - 226);
    // Stretching picks texels by rounding, which the engines may do a little
    // differently at the edges of the stretched rows and columns.
    shoot(
        Shots, "title", [&Panel] { TitleScreen(Panel); }, 640 * 480 / 100);
}
