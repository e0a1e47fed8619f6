// The title screen shown while the player is not in the game world, and the
// bar between the map frame and the console that the player drags to change
// the console's height.
#pragma once

#include "gui/GUI.h"

class CGUIFrameWindow;

class CTitleWindow : public CGUIComposite
{
public:
    CTitleWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    // Mouse moves feed the random numbers; the buttons are not told.
    bool mouseMove(int x, int y) override;
    void handleEvent(int Event) override;

    CGUIFrameWindow* getButtonFrame() const { return ButtonFrame; }

    // The shown part of the background picture for a window of Width x Height:
    // 5:4, as large as fits, centred.
    static void getPictureRect(int Width, int Height, int& x, int& y, int& PictureWidth, int& PictureHeight);

private:
    CGUIFrameWindow* ButtonFrame = nullptr;
};

class CSeparatorBar : public CGUIElement
{
public:
    CSeparatorBar();

    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    void releaseCapture(CGUIComponent* Child) override;
    void cancelCapture() override;

    bool isDragging() const { return Dragging; }

private:
    bool Dragging = false;
    int StartX = 0;
    int StartY = 0;
};
