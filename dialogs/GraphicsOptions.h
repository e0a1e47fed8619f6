// The graphics options: windowed or full-screen display and the full-screen
// resolution; and the advanced options: the graphics engine, ambient light,
// light effects, stretching, smoothing, the system mouse pointer and the
// frame-rate limit.
#pragma once

#include "dialogs/OptionsSupport.h"
#include "foundation/Options.h"

#include <memory>
#include <vector>

class CGUIButtonSlider;
class CGUICheckbox;
class CGUIListbox;
class CGUIRadioButtonGroup;
class CGUITextButton;

class CGraphicsOptionsDialog : public CGUIComposite
{
public:
    CGraphicsOptionsDialog(TViewModeHook _SetViewMode, TOpenURLHook _OpenURL);

    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    CGUICheckbox* getFullscreenBox() const { return FullscreenBox; }
    CGUIListbox* getResolutions() const { return Resolutions; }
    const std::vector<TDisplayMode>& getDisplayModes() const { return DisplayModes; }

private:
    CGUICheckbox* FullscreenBox = nullptr;
    CGUIListbox* Resolutions = nullptr;
    // The modes of at least 640 x 480 and more than 15 bits, one list line each.
    std::vector<TDisplayMode> DisplayModes;
    TViewModeHook SetViewMode;
    CGUITextButton* AdvancedButton = nullptr;
    TOpenURLHook OpenURL;
};

class CAdvancedGraphicsOptionsDialog : public CGUIComposite
{
public:
    CAdvancedGraphicsOptionsDialog(CGUIComponent* _MainWindow, TOpenURLHook _OpenURL);
    // A dialog that closes without Ok gives the render surface back the
    // stored frame-rate limit, however it was closed.
    ~CAdvancedGraphicsOptionsDialog() override;

    void draw(int Surface, int x, int y) override;
    void handleEvent(int Event) override;

    // The engine buttons in the order DirectX5, DirectX9, OpenGL.
    CGUITextButton* getEngineButton(int Index) const { return EngineButtons[Index]; }
    CGUIRadioButtonGroup* getEngineGroup() const { return EngineGroup.get(); }
    CGUIButtonSlider* getAmbientLight() const { return AmbientLight; }
    CGUIButtonSlider* getFramerate() const { return Framerate; }
    CGUICheckbox* getLightEffectsBox() const { return LightEffectsBox; }
    CGUICheckbox* getNoStretchingBox() const { return NoStretchingBox; }
    CGUICheckbox* getAntialiasingBox() const { return AntialiasingBox; }
    CGUICheckbox* getMousePointerBox() const { return MousePointerBox; }
    // The three drawn texts as the last draw made them.
    const char* getAmbientLightText() const { return AmbientLightText; }
    const char* getFramerateText() const { return FramerateText; }
    const char* getCurrentFramerateText() const { return CurrentFramerateText; }

private:
    // Engine buttons pressed and enabled, antialiasing enabled, by the engine in use.
    void showEngine();

    TOpenURLHook OpenURL;
    CGUIComponent* MainWindow = nullptr;
    std::unique_ptr<CGUIRadioButtonGroup> EngineGroup;
    CGUITextButton* EngineButtons[3] = {};
    CGUIButtonSlider* AmbientLight = nullptr;
    CGUICheckbox* LightEffectsBox = nullptr;
    CGUICheckbox* NoStretchingBox = nullptr;
    CGUICheckbox* AntialiasingBox = nullptr;
    CGUICheckbox* MousePointerBox = nullptr;
    CGUIButtonSlider* Framerate = nullptr;
    bool Stored = false;
    char AmbientLightText[256] = {};
    char FramerateText[256] = {};
    char CurrentFramerateText[256] = {};
};
