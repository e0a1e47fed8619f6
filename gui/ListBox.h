// The toolkit's single-selection list: a framed box of text lines, each in
// its own style, scrolled by a button scroll bar at its right edge. It
// reports a changed selection and a double click to its owner, jumps to a
// line by its first letter, shows a line too long for the box as tooltip and
// can edit the selected line in place.
#pragma once

#include "gui/GUI.h"
#include "render/Graphics.h"

#include <string>
#include <vector>

class CGUIButtonScrollbar;
class CGUIEdit;

struct TListboxLine
{
    std::string Text;
    TTextStyle Style;
};

class CGUIListbox : public CGUIComposite
{
public:
    // A width and height of at least 1 also size the box; otherwise the owner sizes it.
    CGUIListbox(int x, int y, int _Width, int _Height, CGUIComponent* SelectTarget, int SelectEventId,
                CGUIComponent* DoubleClickTarget = NO_TARGET, int DoubleClickEventId = 0);
    CGUIListbox(CGUIComponent* SelectTarget, int SelectEventId, CGUIComponent* DoubleClickTarget,
                int DoubleClickEventId);
    ~CGUIListbox() override;

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool mouseWheel(int x, int y, int Code) override;
    void mouseHover(int x, int y) override;
    // Up, Down, Page Up, Page Down, Home, End and a line's first letter
    // select and scroll it into view (the in-place edit keeps all but Up and
    // Down while it is open).
    void keyPress(int Key) override;

    // Makes the box n lines high (at least one), keeping its width.
    virtual void setVisibleLines(int n);
    // Opens the selected line in the in-place edit.
    virtual void beginEdit();
    // Writes a changed edit back into its line and closes the edit.
    virtual void endEdit();

    void addLine(const char* Text, int FontNumber, int R, int G, int B, int Alignment);
    void addLine(const char* Text, const TTextStyle& Style);
    void setLine(int Number, const char* Text, int FontNumber, int R, int G, int B, int Alignment);
    void setLine(int Number, const char* Text, const TTextStyle& Style);
    const char* getLine(int Number, TTextStyle& Style);
    const char* getLineText(int Number);
    // The selected line, -1 for none.
    int getSelectedLine() const;
    // -1 clears the selection; scrolls the line into view; fires no event.
    void selectLine(int Number);
    // Removes every line; the selection number is kept for the next lines.
    void clear();

    int getNumberOfLines() const { return Lines; }
    int getVisibleLines() const { return VisibleLines; }
    int getFirstVisibleLine() const;
    CGUIButtonScrollbar* getScrollBar() const { return ScrollBar; }
    CGUIEdit* getLineEdit() const { return LineEdit; }
    bool isEditing() const { return Editing; }

    // Set by the owner: a double click on a line edits it in place.
    bool Editable = false;

private:
    void init(CGUIComponent* SelectTarget, int SelectEventId, CGUIComponent* DoubleClickTarget,
              int DoubleClickEventId);
    // The line under a point's y, -1 for none.
    int lineAt(int y) const;
    void scrollIntoView(int Line);

    int Lines = 0;
    int TextWidth = 0;
    std::vector<TListboxLine> LineList;
    int Selected = -1;
    TGUIEvent SelectEvent;
    TGUIEvent DoubleClickEvent;
    CGUIButtonScrollbar* ScrollBar = nullptr;
    int VisibleLines = 0;
    bool Editing = false;
    CGUIEdit* LineEdit = nullptr;
    int EditFirstLine = 0;
    // What the edit showed when it opened.
    std::string EditStartText;
};
