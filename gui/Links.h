// A text with a button that opens a web address, and the one way the GUI
// opens web addresses: through the shell's open-URL service.
#pragma once

#include "gui/GUI.h"
#include "render/Graphics.h"

#include <string>

class CGUITextButton;
class CGUITextRectangle;

// The shell's service that opens a web address in the player's browser.
using TOpenURLService = void (*)(const char* Address);
void SetOpenURLService(TOpenURLService Service);
// Opens an http or https address through the shell's service and answers
// true; any other address, or no service installed, opens nothing.
bool OpenURL(const char* Address);

// What a link's button calls with its destination; OpenURL for web links.
using TLinkCallback = bool (*)(const char* Destination);

class CGUILink : public CGUIComposite
{
public:
    CGUILink(const char* ButtonText, const char* _Text, const char* _Destination, TLinkCallback _Callback,
             const TTextStyle& TextStyle);

    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;
    void handleEvent(int Event) override;

    // Points the link elsewhere (the button's tooltip follows).
    void setDestination(const char* _Destination);
    const char* getDestination() const { return Destination.c_str(); }
    CGUITextButton* getButton() const { return Button; }
    CGUITextRectangle* getCaption() const { return Caption; }

private:
    TLinkCallback Callback = nullptr;
    std::string Destination;
    CGUITextButton* Button = nullptr;
    CGUITextRectangle* Caption = nullptr;
};
