// Elements that show one thing each: an object at its natural size or scaled
// to a square, an outfit enlarged, one skin, one tutorial picture.
#pragma once

#include "foundation/Utils.h"
#include "gui/GUI.h"
#include "gui/TransparentElement.h"
#include "world/Objects.h"

// An object at its natural size of 32 pixels in the top-left corner of a
// square display, with the count of a stack.
class CGUIObjectDisplay : public CGUIElement
{
public:
    CGUIObjectDisplay(const TRGBColor& _BackgroundColor, const TObject& _Object);

    void setObject(const TObject& _Object);
    const TObject& getObject() const { return Object; }

    void draw(int Surface, int x, int y) override;

private:
    TObject Object;
    TRGBColor BackgroundColor;
};

// An object scaled to fill its square; the mouse passes through it.
class CGUISpriteResizer : public CGUITransparentElement
{
public:
    CGUISpriteResizer(const TRGBColor& _BackgroundColor, const TObject& _Object);

    void draw(int Surface, int x, int y) override;

    TRGBColor BackgroundColor;
    TObject Object;
};

// An outfit at twice its exact size, with its lower right corner at that of
// a 128-pixel square centred in the display; the mouse passes through it.
class CGUICreatureDisplay : public CGUITransparentElement
{
public:
    // ColorData: head, body, legs and feet.
    CGUICreatureDisplay(const TRGBColor& _BackgroundColor, const int* ColorData, int _Outfit, int _AddOns);

    void setColors(const int* ColorData);
    // Mask 1 head, 2 body, 3 legs, 4 feet.
    void setColor(int Mask, int Color);
    void setAddOns(int _AddOns);
    const int* getColors() const { return Colors; }
    int getAddOns() const { return AddOns; }

    void draw(int Surface, int x, int y) override;

    // The outfit type (0 = nothing drawn); the outfit dialog sets it directly.
    int Outfit = 0;

private:
    int Colors[4] = {};
    int AddOns = 0;
    TRGBColor BackgroundColor;
};

// One skin at its own size (tiled when the display is made larger); the
// mouse passes through it.
class CGUISkinDisplay : public CGUITransparentElement
{
public:
    explicit CGUISkinDisplay(int _Skin);
    CGUISkinDisplay(int _Skin, int x, int y);

    int getSkin() const { return Skin; }

    void draw(int Surface, int x, int y) override;

private:
    int Skin = 0;
};

// One of the tutorial pictures, at its own size; the mouse passes through it.
class CGUITutorialHintImageDisplay : public CGUITransparentElement
{
public:
    // Picture 0 .. TUTORIALHINTIMAGE_BEYONDLAST - 1.
    explicit CGUITutorialHintImageDisplay(int _TutorialHintImage);

    int getTutorialHintImage() const { return TutorialHintImage; }

    void draw(int Surface, int x, int y) override;

private:
    int TutorialHintImage = 0;
};
