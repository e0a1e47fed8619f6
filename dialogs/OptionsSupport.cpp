/*
 * Implements the shared dialog helpers. Web addresses are formed from the web host plus a path and
 * handed to the installed URL hook. Labels and menu rows are created, added to a dialog body and
 * placed on it. A dialog that gets an event it cannot handle raises an exception through
 * ThrowUnknownEvent.
 */
#include "dialogs/OptionsSupport.h"

#include "app/ServiceCall.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/TextRectangles.h"

void OpenWebPage(const TOpenURLHook& Hook, const char* Path)
{
    char Address[512];
    // Host and Path are joined with nothing between them, so Path must carry its own leading
    // separator; sizeof bounds the write to the 512-byte buffer.
    FormatText(Address, sizeof(Address), "%s%s", GetWebHost().c_str(), Path);
    // RequireService yields the hook for this call; when none is installed, the error names
    // FrameHooks.OpenURL.
    RequireService(Hook, "FrameHooks.OpenURL")(Address);
}

CGUITextRectangle* AddDialogText(CGUIComposite* Body, const char* Text, const TGUIRectangle& Place)
{
    auto* Label = new CGUITextRectangle(SkinProperties.ModalDialog.TextStyle, Text);
    Body->addChild(Label);
    // placeChildSized gives the label the full rectangle from Place, not just a position.
    Body->placeChildSized(Label, Place.x, Place.y, Place.Width, Place.Height);
    return Label;
}

void AddMenuRow(CGUIComposite* Body, int y, int TextX, const TMenuRow& Row, int UpSkin, int DownSkin)
{
    auto* Button = new CGUITextButton(UpSkin, Row.Caption, DownSkin, nullptr, 0, 0, Body, Row.Event);
    Body->addChild(Button);
    // The button sits at the body's left edge, and TextX sets how far right its text starts on the
    // same row y; the caller picks y for each row.
    Body->placeChild(Button, 0, y);
    auto* Label = new CGUITextRectangle(SkinProperties.ModalDialog.TextStyle, Row.Text);
    Body->addChild(Label);
    Body->placeChild(Label, TextX, y);
}

void ThrowUnknownEvent(const char* File, int Line, int Event)
{
    // The event number is carried in the exception under the name "Event", so the report shows
    // which value was not handled.
    throw TMyException(File, Line, "unknown event", "Event", Event, "", 0, "");
}
