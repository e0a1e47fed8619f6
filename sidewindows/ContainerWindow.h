// The body of an open container's side window: a grid of slots four wide
// that shows the container view's page, a scroll bar, and a footer with the
// page number and paging buttons while the container comes in pages. The
// body keeps no copy of the contents; it looks the view up on every draw and
// every click, and turns clicks, drops and wheel turns into client messages
// and the control layer's internal messages.
#pragma once

#include "sidewindows/ContentWindows.h"
#include "world/Objects.h"

class CGUIButton;
class CGUIButtonScrollbar;
class CGUIDecorateLine;
class CGUITextRectangle;
class TContainerView;

class TContainerWindow : public CGUIContentBody
{
public:
    class TWindowContent;
    class TWindowFooter;

    explicit TContainerWindow(int _ID);
    ~TContainerWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    void handleEvent(int Event) override;
    int getInitialHeight() override;
    int getMaximumHeight() override;
    virtual void scrollToTop();

    // Lays the children out in the body's present size.
    void layoutChildren();

    int getID() const { return ID; }
    bool isFooterShown();
    TWindowContent* getContent() const { return Content; }
    TWindowFooter* getFooter() const { return Footer; }
    bool isUpRequestAllowed() const { return UpRequestAllowed; }

private:
    int ID;
    int LastTotalObjects = 0;
    bool UpRequestAllowed = false;
    TWindowContent* Content = nullptr;
    TWindowFooter* Footer = nullptr;
};

class TContainerWindow::TWindowContent : public CGUIComposite
{
public:
    explicit TWindowContent(int _ID);

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    bool lensHelpHitTest(int x, int y) override;
    // The height of a whole page and of the page's objects.
    virtual int getPageHeight();
    virtual int getContentHeight();
    virtual void scrollToTop();

    // With Limit, a height above both the present height and the page's is
    // cut back to the larger of them.
    void resize(int _Width, int _Height, bool Limit);
    // The page slot under the point or -1; with OccupiedOnly only slots that
    // hold an object.
    int getSlotAt(int x, int y, bool OccupiedOnly);
    // A copy of the object in a page slot; an empty object for any other slot.
    TObject getObjectAt(int Position);

    int getScrollPosition() const;
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }

private:
    int ID;
    CGUIButtonScrollbar* Scrollbar = nullptr;
};

class TContainerWindow::TWindowFooter : public CGUIComposite
{
public:
    explicit TWindowFooter(int _ID);
    ~TWindowFooter() override;

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    void handleEvent(int Event) override;

    CGUITextRectangle* getPageText() const { return PageText; }
    CGUIButton* getPreviousButton() const { return PreviousButton; }
    CGUIButton* getNextButton() const { return NextButton; }

private:
    int ID;
    CGUIDecorateLine* Line = nullptr;
    CGUITextRectangle* PageText = nullptr;
    CGUIButton* PreviousButton = nullptr;
    CGUIButton* NextButton = nullptr;
};

// The height of the rows that n slots take.
int ContainerSlotsHeight(int Slots);
