// The single-line text entry and its password form: a framed field with a
// blinking caret, horizontal scrolling, mouse and key selection and the five
// clipboard commands of the edit context menu.
#pragma once

#include "gui/GUI.h"
#include "render/Graphics.h"

#include <vector>

class CGUIFocusGroup;

// The commands of the edit context menu and of the key combinations.
constexpr int EDIT_EVENT_COPY = 16;
constexpr int EDIT_EVENT_CUT = 17;
constexpr int EDIT_EVENT_PASTE = 18;
constexpr int EDIT_EVENT_DELETE = 19;
constexpr int EDIT_EVENT_SELECT_ALL = 20;

class CGUIEdit : public CGUIComposite
{
public:
    CGUIEdit(int _MaxLength, int x, int y, int Width, int Height);
    CGUIEdit(int _MaxLength, bool ReadOnly);
    // Overwrites the typed text before its memory is given back.
    ~CGUIEdit() override;

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool mouseMove(int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    bool leftButtonUp(int x, int y, int Flags) override;
    bool leftDoubleClick(int x, int y, int Flags) override;
    bool rightClick(int x, int y, int Flags) override;
    void keyPress(int Key) override;
    void handleEvent(int Event) override;
    void releaseCapture(CGUIComponent* Child) override;
    // A selection drag taken away from the field ends with it.
    void cancelCapture() override;

    virtual void setText(const char* _Text);
    virtual void clearText();
    virtual void deleteText(int Start, int Length);
    virtual void deleteChar(int Position);
    // Inserts at Position (the caret); returns how many characters went in.
    // The caret does not move.
    virtual int insertText(int Position, const char* Insert, int InsertLength);
    virtual void insertChar(int Position, unsigned char Character);
    virtual void setInactive(bool Flag) { Inactive = Flag; }
    virtual bool isInactive() { return Inactive; }
    virtual void setTextStyle(int FontNumber, int R, int G, int B, int Alignment);
    // The character index under a point of the field.
    virtual int positionAt(int x, int y);

    // Shows the caret; switching it off also clears the selection.
    void setActive(bool Flag);
    void setFocusGroup(CGUIFocusGroup* _FocusGroup);
    bool hasSelection() const { return SelectionStart != -1 && SelectionLength != 0; }
    void setCursor(int Position);
    void clampCursor();
    void setSelectionAnchor(int Position);
    void extendSelection(int Position);
    void clearSelection() { SelectionLength = 0; }

    const char* getText() const { return Text.data(); }
    int getTextLength() const;
    int getMaxLength() const { return MaxLength; }
    int getCursor() const { return Cursor; }
    bool isActive() const { return CaretShown; }
    bool isReadOnly() const { return ReadOnly; }
    CGUIFocusGroup* getFocusGroup() const { return FocusGroup; }
    // The selected range: its lower end and its length.
    int getSelectionLow() const;
    int getSelectionCount() const;

    // Key flags that turn caret movement into selection (usually Shift).
    int SelectKeyMask = 0;
    int SelectionStart = -1;
    int SelectionLength = 0;
    int ScrollStart = 0;

protected:
    // Whether the commands may take a selection away; the password field
    // keeps its text out of every selection command.
    virtual bool allowsSelectionCommands() const { return true; }
    // The four frame entries of the drawing list.
    void updateFrame();
    // Copy of the selected characters through the client's copy service.
    void copySelection();
    // Caret to the selection's lower end, the selection deleted.
    void removeSelection();
    // The background and the frame (and children); false when the field is
    // switched off and shows nothing more.
    bool drawField(int Surface, int x, int y, bool InactiveColour);
    void fillSelection(int Surface, int x, int y, int Width, int Height);
    void drawCaret(int Surface, int x, int y);

    std::vector<char> Text;
    int MaxLength = 0;
    int Cursor = 0;
    bool SingleLinePaste = true;
    CGUIFocusGroup* FocusGroup = nullptr;
    TTextStyle TextStyle;
    bool CaretShown = false;
    bool Selecting = false;
    bool Inactive = false;
    bool ReadOnly = false;

private:
    void init(int _MaxLength, bool _ReadOnly);
    // Zeroes every byte of Text, not just the first.
    void wipeText();
};

// Shows one "*" per character and refuses every command but paste, so the
// typed password never leaves the field.
class CGUIPasswordEdit : public CGUIEdit
{
public:
    explicit CGUIPasswordEdit(int _MaxLength);
    ~CGUIPasswordEdit() override;

    void draw(int Surface, int x, int y) override;
    bool mouseMove(int x, int y) override;
    bool rightClick(int x, int y, int Flags) override;
    void handleEvent(int Event) override;

protected:
    bool allowsSelectionCommands() const override { return false; }

private:
    std::vector<char> MaskText;
};
