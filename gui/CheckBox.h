// The labelled on/off switch of the option and outfit dialogs: a framed area
// with a tick box and a caption; a click anywhere on it toggles it.
#pragma once

#include "gui/GUI.h"

class CGUITextRectangle;

constexpr int CHECKBOX_CAPTION_SIZE = 50;

class CGUICheckbox : public CGUIComposite
{
public:
    CGUICheckbox(const char* _Text, CGUIComponent* Target, int Event);

    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonUp(int x, int y, int Flags) override;
    // Sets the state without firing the event.
    virtual void setChecked(bool _Checked);
    virtual bool isChecked();

    // A disabled box keeps its state but shows it empty, greys its caption
    // and ignores clicks.
    void setEnabled(bool _Enabled);
    bool isEnabled() const { return Enabled; }
    CGUITextRectangle* getCaption() const { return Caption; }

private:
    CGUITextRectangle* Caption = nullptr;
    bool Checked = false;
    bool Enabled = true;
    TGUIEvent Event;
};
