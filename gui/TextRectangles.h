// Plain text in one style: the common label, split at line feeds and
// optionally shortened to its width, and the wrapped text block of message
// boxes.
#pragma once

#include "gui/GUI.h"
#include "gui/TransparentElement.h"
#include "render/Graphics.h"

#include <string>
#include <vector>

class CGUITextRectangle : public CGUITransparentElement
{
public:
    CGUITextRectangle(const char* _Text, const TTextStyle& _TextStyle, bool ShortenLines, int x, int y,
                      int _Width, int _Height);
    CGUITextRectangle(const TTextStyle& _TextStyle, const char* _Text, int x, int y);
    CGUITextRectangle(const TTextStyle& _TextStyle, const char* _Text);

    void draw(int Surface, int x, int y) override;
    void mouseHover(int x, int y) override;
    virtual void setText(const char* _Text, bool ShortenLines = false);

    int getLineCount() const { return static_cast<int>(Lines.size()); }
    const char* getLine(int Index) const { return Text.data() + Lines[Index]; }
    const char* getFullText() const { return FullText.c_str(); }
    const TTextStyle& getTextStyle() const { return TextStyle; }
    bool isTruncated() const { return Truncated; }

private:
    // The text with every line feed replaced by a terminator.
    std::vector<char> Text;
    std::string FullText;
    TTextStyle TextStyle;
    // Start of each line in Text.
    std::vector<int> Lines;
    bool Truncated = false;
};

class CGUIButtonScrollbar;

// The text block of message boxes: wrapped to the box's width; a text taller
// than the box allows shows as many lines as fit and scrolls through the rest
// by a bar at its right edge, the wheel and the keys, so that no line of it
// is ever out of the player's reach.
class CGUIWrappingTextRectangle : public CGUIComposite
{
public:
    CGUIWrappingTextRectangle(const char* Text, const TTextStyle& _TextStyle);

    void draw(int Surface, int x, int y) override;
    bool mouseWheel(int x, int y, int Code) override;
    // Up, Down, Page Up, Page Down, Home and End scroll.
    void keyPress(int Key) override;
    // Shows no more lines than fit into Height; the rest scroll.
    void limitHeight(int Height);

    // Every line of the text, also those scrolled out of view.
    const std::vector<std::string>& getLines() const { return Lines; }
    int getVisibleLines() const;
    int getFirstVisibleLine() const;
    // Null while the whole text shows.
    CGUIButtonScrollbar* getScrollBar() const { return ScrollBar; }

private:
    // Breaks the text into Lines no wider than Width.
    void wrap(int Width);
    int widestLine() const;

    std::string Text;
    TTextStyle TextStyle;
    std::vector<std::string> Lines;
    CGUIButtonScrollbar* ScrollBar = nullptr;
};

// Breaks every line of Lines, in place, so that none is wider than Width - 1
// pixels: after its last blank that fits; a word wider than that after its
// last '/', '#', '?', '&' or '-' that fits, else where it overflows.
// Markup makes the highlight braces count no width.
void WrapTextLines(std::vector<std::string>& Lines, const TTextStyle& Style, bool Markup, int Width);
