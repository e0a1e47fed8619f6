// The count dialog of a dropped stack: a picture of the stack, a slider from
// one to the whole stack, and Ok to move that many objects.
#pragma once

#include "gui/GUI.h"
#include "world/Objects.h"

class CGUIButtonSlider;

class CMoveObjectsDialog : public CGUIComposite
{
public:
    // Copies the dragged object, its place and the drop destination.
    CMoveObjectsDialog();

    void draw(int Surface, int x, int y) override;
    void keyPress(int Key) override;
    // 1 moves the chosen count; every event closes the dialog.
    void handleEvent(int Event) override;

    int getCount() const;
    const TObject& getMovedObject() const { return MovedObject; }

private:
    void setCount(int Count);

    TObject MovedObject;
    int SourceStackPosition = 0;
    int SourceX = 0;
    int SourceY = 0;
    int SourceZ = 0;
    int DestinationX = 0;
    int DestinationY = 0;
    int DestinationZ = 0;
    CGUIButtonSlider* CountSlider = nullptr;
    int LastDigit = 0;
};
