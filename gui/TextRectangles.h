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

class CGUIWrappingTextRectangle : public CGUIElement
{
public:
    CGUIWrappingTextRectangle(const char* Text, const TTextStyle& _TextStyle);

    void draw(int Surface, int x, int y) override;
    // Shows no more lines than fit into Height; the rest is cut.
    void limitHeight(int Height);

    const std::vector<std::string>& getLines() const { return Lines; }

private:
    TTextStyle TextStyle;
    std::vector<std::string> Lines;
};

// Breaks every line of Lines, in place, so that none is wider than Width - 1
// pixels: after its last blank that fits; a word wider than that after its
// last '/', '#', '?', '&' or '-' that fits, else where it overflows.
// Markup makes the highlight braces count no width.
void WrapTextLines(std::vector<std::string>& Lines, const TTextStyle& Style, bool Markup, int Width);
