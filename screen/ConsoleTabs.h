// The tab row of the chat console: one tab per open chat buffer, side by side;
// tabs that do not fit wait in a hidden list on either side. A tab marks new
// text, can be dragged to another place, and leaves its channel on the server
// when it is deleted.
#pragma once

#include "gui/GUI.h"

#include <string>

class CTextBuffer;
class CConsoleTabWindow;

// The tab row's scroll events (the console's move buttons).
constexpr int TABS_EVENT_MOVE_RIGHT = 5;
constexpr int TABS_EVENT_MOVE_LEFT = 6;
constexpr int TABS_EVENT_SHOW_FIRST = 25;
constexpr int TABS_EVENT_SHOW_LAST = 26;

class CConsoleTab : public CGUIElement
{
public:
    // The tab deletes the buffer (through the chat model) when it goes.
    CConsoleTab(const char* _Caption, CTextBuffer* _TextBuffer, CGUIComponent* Target, int EventID);
    ~CConsoleTab() override;

    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override { return leftButtonDown(x, y, Flags); }
    bool rightClick(int x, int y, int Flags) override;
    void mouseHover(int x, int y) override;
    void releaseCapture(CGUIComponent* Child) override;
    void cancelCapture() override;

    void setCaption(const char* Text);
    // The full caption, also when the tab shows a shortened one.
    const char* getCaption() const { return Abbreviated ? FullCaption.c_str() : Caption.c_str(); }
    const char* getShownCaption() const { return Caption.c_str(); }
    void setActive(bool _Active);
    bool isActive() const { return Active; }
    bool hasNewText() const { return NewText; }
    int getFlashUntil() const { return FlashUntil; }
    CTextBuffer* getTextBuffer() const { return TextBuffer; }

private:
    CConsoleTabWindow* row() const;

    CTextBuffer* TextBuffer;
    int LineCount = -1;
    std::string Caption;
    std::string FullCaption;
    bool Pressed = false;
    int PressX = 0;
    int PressY = 0;
    bool Active = false;
    bool NewText = false;
    int FlashUntil = 0;
    TGUIEvent Event;
    bool Abbreviated = false;
};

class CConsoleTabWindow : public CGUIComposite
{
public:
    CConsoleTabWindow();
    ~CConsoleTabWindow() override;

    void addChild(CGUIComponent* Child) override;
    void appendChild(CGUIComponent* Child) override;
    void removeChild(CGUIComponent* Child) override;
    void deleteChild(CGUIComponent* Child) override;
    void insertChildAfter(CGUIComponent* After, CGUIComponent* Child) override;
    void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) override;
    bool isChild(CGUIComponent* Child) override;
    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool lensHelpHitTest(int x, int y) override;
    void handleEvent(int Event) override;
    // Lays the visible tabs side by side; a dragged tab exchanges places with
    // a neighbour whose middle it crosses.
    virtual void arrangeTabs(CGUIComponent* Dragged);

    void selectTab(CConsoleTab* Tab);
    CConsoleTab* findTab(const CTextBuffer* Buffer);
    void showTab(CConsoleTab* Tab);
    CConsoleTab* getCurrentTab() const { return CurrentTab; }
    // Over the tabs hidden on one side: any with new text, any still flashing.
    void hasNewTextLeft(bool& NewText, bool& Flashing);
    void hasNewTextRight(bool& NewText, bool& Flashing);
    bool hasHiddenLeft() const { return LeftTabs->getFirstChild() != nullptr; }
    bool hasHiddenRight() const { return RightTabs->getFirstChild() != nullptr; }
    CGUIComposite* getLeftTabs() const { return LeftTabs; }
    CGUIComposite* getRightTabs() const { return RightTabs; }
    // The channels to rejoin at the next login, left to right.
    void saveOpenChannels();
    // Read and cleared by the console each frame.
    bool takeChanged();

private:
    // The list (this row or a hidden one) that holds the tab.
    CGUIComposite* listOf(CGUIComponent* Tab);
    bool moveRight();
    bool moveLeft();

    CGUIComponent* DraggedTab = nullptr;
    CConsoleTab* CurrentTab = nullptr;
    CGUIComposite* LeftTabs;
    CGUIComposite* RightTabs;
    bool Busy = false;
    bool Changed = false;
};
