/*
 * Builds link widgets from a caption and a button, and gates web addresses before the shell opens
 * them. Clicking the button reaches handleEvent as EVENT_OPEN, which hands the destination to the
 * link's callback; OpenURL checks the address scheme before calling the service registered with
 * SetOpenURLService. update places the caption to the left of the button and centres the shorter
 * of the two vertically.
 */
#include "gui/Links.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/TextRectangles.h"

#include <cstddef>

namespace
{
constexpr int EVENT_OPEN = 1;
constexpr int LINK_BUTTON_UP = 21;
constexpr int LINK_BUTTON_DOWN = 22;

TOpenURLService OpenURLService = nullptr;

bool StartsWithNoCase(const char* Text, const char* Prefix)
{
    for (; *Prefix != 0; ++Text, ++Prefix)
    {
        if (ToLowerChar(static_cast<unsigned char>(*Text)) != static_cast<unsigned char>(*Prefix))
            return false;
    }
    return true;
}
} // namespace

void SetOpenURLService(TOpenURLService Service)
{
    OpenURLService = Service;
}

bool OpenURL(const char* Address)
{
    // Without a registered service nothing is opened and the caller gets false.
    if (OpenURLService == nullptr || Address == nullptr)
        return false;
    if (!StartsWithNoCase(Address, "http://") && !StartsWithNoCase(Address, "https://"))
        return false;
    OpenURLService(Address);
    return true;
}

CGUILink::CGUILink(const char* ButtonText, const char* _Text, const char* _Destination,
                   TLinkCallback _Callback, const TTextStyle& TextStyle)
    : Callback(_Callback)
{
    ASSERT(_Destination!=NULL);
    ASSERT(_Text!=NULL);
    ASSERT(ButtonText!=NULL);
    Destination = _Destination;
    Caption = new CGUITextRectangle(TextStyle, _Text);
    addChild(Caption);
    // The button reports its click to this link with EVENT_OPEN, which handleEvent waits for.
    Button = new CGUITextButton(LINK_BUTTON_UP, ButtonText, LINK_BUTTON_DOWN, Destination.c_str(), 0, 0, this,
                                EVENT_OPEN);
    addChild(Button);
}

void CGUILink::setDestination(const char* _Destination)
{
    ASSERT(_Destination!=NULL);
    Destination = _Destination;
    // The tooltip is set again after each assignment, since a c_str pointer taken before may no
    // longer point at the string's current buffer.
    Button->Tooltip = Destination.c_str();
}

void CGUILink::setSize(int _Width, int _Height)
{
    CGUIComponent::setSize(_Width, _Height);
    update();
}

int CGUILink::getMinimumWidth()
{
    return Button->getWidth();
}

int CGUILink::getMinimumHeight()
{
    return Button->getHeight();
}

void CGUILink::update()
{
    // The caption gets the width left of the button. Example: width 100 with a 30-wide button
    // leaves 70; a width not wider than the button throws an assertion.
    int CaptionWidth = getWidth() - Button->getWidth();
    if (CaptionWidth <= 0)
        ThrowAssertion(__FILE__, __LINE__, "Width>0", "Width", CaptionWidth);
    int CaptionHeight = Caption->getHeight();
    int ButtonHeight = Button->getHeight();
    int CaptionY = 0;
    int ButtonY = 0;
    // The shorter child is centred on the taller one. Example: caption 20 high, button 14 high
    // gives ButtonY 3.
    if (CaptionHeight > ButtonHeight)
        ButtonY = (CaptionHeight - ButtonHeight) / 2;
    else
        CaptionY = (ButtonHeight - CaptionHeight) / 2;
    placeChildSized(Caption, 0, CaptionY, CaptionWidth, CaptionHeight);
    placeChild(Button, -Button->getWidth(), ButtonY);
}

void CGUILink::handleEvent(int Event)
{
    // With no callback the click does nothing; the callback's answer is not used.
    if (Event == EVENT_OPEN && Callback != nullptr)
        Callback(Destination.c_str());
}
