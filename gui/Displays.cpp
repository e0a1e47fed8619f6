/*
 * Draws single items into an element: objects through DrawObject, outfits through DrawOutfit,
 * skins through DrawSkin and tutorial pictures as a part of one picture. The object and outfit
 * displays paint with a stored background colour and clip to their own rectangle. The skin and
 * picture displays take their size from the skin table or the tutorial layout in the constructor.
 */
#include "gui/Displays.h"

#include "foundation/Exception.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TutorialImageLayout.h"
#include "render/Graphics.h"

#include <cstddef>
#include <cstring>

// ---- Object display ----

CGUIObjectDisplay::CGUIObjectDisplay(const TRGBColor& _BackgroundColor, const TObject& _Object)
    : Object(_Object), BackgroundColor(_BackgroundColor)
{
}

void CGUIObjectDisplay::setObject(const TObject& _Object)
{
    CopyObject(Object, _Object);
}

void CGUIObjectDisplay::draw(int Surface, int x, int y)
{
    // Width and height must match; the assertion reports their difference.
    ASSERT1(getWidth()==getHeight(), getWidth() - getHeight());
    // An object type of 0 or below draws nothing.
    if (Object.Type > 0)
        DrawObject(Surface, x, y, 32, Object, BackgroundColor.Red, BackgroundColor.Green,
                   BackgroundColor.Blue, x, y, getWidth(), getHeight(),
                   SkinProperties.ObjectDisplay.CountTextStyle, false);
}

// ---- Sprite resizer ----

CGUISpriteResizer::CGUISpriteResizer(const TRGBColor& _BackgroundColor, const TObject& _Object)
    : CGUITransparentElement(false), BackgroundColor(_BackgroundColor), Object(_Object)
{
}

void CGUISpriteResizer::draw(int Surface, int x, int y)
{
    ASSERT1(getWidth()==getHeight(), getWidth() - getHeight());
    // The object display passes a fixed size of 32 here; this one passes the display width, so the
    // object is scaled to the whole square.
    DrawObject(Surface, x, y, getWidth(), Object, BackgroundColor.Red, BackgroundColor.Green,
               BackgroundColor.Blue, x, y, getWidth(), getHeight(),
               SkinProperties.ObjectDisplay.CountTextStyle, false);
}

// ---- Creature display ----

CGUICreatureDisplay::CGUICreatureDisplay(const TRGBColor& _BackgroundColor, const int* ColorData, int _Outfit,
                                         int _AddOns)
    : CGUITransparentElement(false), Outfit(_Outfit), BackgroundColor(_BackgroundColor)
{
    setColors(ColorData);
    setAddOns(_AddOns);
}

void CGUICreatureDisplay::setColors(const int* ColorData)
{
    ASSERT(ColorData!=NULL);
    // Copies exactly four ints, so ColorData must hold at least that many.
    memcpy(Colors, ColorData, sizeof(Colors));
}

void CGUICreatureDisplay::setColor(int Mask, int Color)
{
    ASSERT1(In(Mask,1,4), Mask);
    // Masks 1 to 4 map to indexes 0 to 3.
    Colors[Mask - 1] = Color;
}

void CGUICreatureDisplay::setAddOns(int _AddOns)
{
    ASSERT1(In(_AddOns,0,7), _AddOns);
    AddOns = _AddOns;
}

void CGUICreatureDisplay::draw(int Surface, int x, int y)
{
    if (Outfit == 0)
        return;
    ASSERT2(Width == Height, Width, Height);
    int ExactSize = GetOutfitExactSize(Outfit);
    // Places the doubled outfit so that its lower right corner meets that of a centred 128-pixel
    // square. For example, Width 160 and ExactSize 32 give Corner 160 - 16 - 64 = 80, and a
    // 64-pixel outfit that ends at 144, which is 16 + 128.
    int Corner = Width - (Width - 128) / 2 - 2 * ExactSize;
    DrawOutfit(Surface, x + Corner, y + Corner, 2 * ExactSize, Outfit, Colors, AddOns, BackgroundColor.Red,
               BackgroundColor.Green, BackgroundColor.Blue, x, y, Width, Height,
               SkinProperties.ObjectDisplay.CountTextStyle);
}

// ---- Skin display ----

CGUISkinDisplay::CGUISkinDisplay(int _Skin) : CGUITransparentElement(true), Skin(_Skin)
{
    ASSERT1(In(_Skin,0,NumberOfSkins-1), _Skin);
    // The qualified call takes the skin's own width and height as the element size, with no
    // virtual dispatch.
    CGUIComponent::setSize(Skins[Skin].width, Skins[Skin].height);
}

CGUISkinDisplay::CGUISkinDisplay(int _Skin, int x, int y) : CGUISkinDisplay(_Skin)
{
    setOffset(x, y);
}

void CGUISkinDisplay::draw(int Surface, int x, int y)
{
    ASSERT1(x>=0, x);
    ASSERT1(y>=0, y);
    DrawSkin(Skin, Surface, x, y, getWidth(), getHeight(), 0, 0);
}

// ---- Tutorial picture ----

CGUITutorialHintImageDisplay::CGUITutorialHintImageDisplay(int _TutorialHintImage)
    : CGUITransparentElement(true), TutorialHintImage(_TutorialHintImage)
{
    ASSERT1(In(_TutorialHintImage, 0, TUTORIALHINTIMAGE_BEYONDLAST - 1), _TutorialHintImage);
    // The picture's source rectangle in the layout table; its width and height become the
    // element's size.
    const TTutorialImageRect& Rect = TUTORIAL_IMAGE_LAYOUT[TutorialHintImage];
    CGUIComponent::setSize(Rect.width, Rect.height);
}

void CGUITutorialHintImageDisplay::draw(int Surface, int x, int y)
{
    ASSERT1(x>=0, x);
    ASSERT1(y>=0, y);
    ASSERT1(In(TutorialHintImage, 0, TUTORIALHINTIMAGE_BEYONDLAST - 1), TutorialHintImage);
    const TTutorialImageRect& Rect = TUTORIAL_IMAGE_LAYOUT[TutorialHintImage];
    // Copies that rectangle out of PICTURE_TUTORIAL_IMAGES to (x, y).
    DrawPicturePart(Surface, x, y, PICTURE_TUTORIAL_IMAGES, Rect.x, Rect.y, Rect.width, Rect.height);
}
