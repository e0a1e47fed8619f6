// Text in the client's small mark-up language, laid out as children: one text
// run per stretch of text in one style, skins and tutorial pictures placed in
// the flow, with line feeds and line breaking at the rectangle's width.
//
// A tag is "<", a name of letters, ">" (a switch) or "<", a name, "=",
// decimal digits, ">" (a value). Names compare without case and may be
// abbreviated; anything else after "<" is shown as text.
#pragma once

#include "gui/GUI.h"

#include <string>

enum TFormatTokenType : int
{
    FORMAT_BOLD = 1,
    FORMAT_NORMAL = 2,
    FORMAT_HIGHLIGHT = 3,
    FORMAT_FONT = 10,
    FORMAT_HSPACE = 11,
    FORMAT_INDENT = 12,
    FORMAT_BR = 13,
    FORMAT_COLOR = 14,
    FORMAT_SKIN = 15,
    FORMAT_RED = 16,
    FORMAT_GREEN = 17,
    FORMAT_BLUE = 18,
    FORMAT_TUTORIALHINTIMAGE = 19,
};

// A tag's number stops growing here, so long digit strings cannot overflow;
// every tag's meaningful range lies far below it.
constexpr int FORMAT_NUMBER_LIMIT = 1000000;

// One tag read from a mark-up text.
struct TFormatToken
{
    int TokenType = 0;
    int TokenData = 0;

    // Reads the tag at the start of Text (which starts with "<"); the number
    // of characters of the tag, ">" included, or 0 when Text starts with no
    // complete, known tag.
    int parse(const char* Text);
};

class CGUIFormatTextRectangle : public CGUIComposite
{
public:
    explicit CGUIFormatTextRectangle(const char* _Text);

    // A width or height of 0 or below is automatic: no line breaking, and
    // that side becomes the extent of the laid-out text.
    void setSize(int _Width, int _Height) override;
    // Lays the text out again as children.
    void update() override;
    virtual void setText(const char* _Text, bool Update);

    const std::string& getText() const { return Text; }
    bool isAutoWidth() const { return AutoWidth; }
    bool isAutoHeight() const { return AutoHeight; }

private:
    std::string Text;
    std::string RunBuffer;
    bool AutoWidth = true;
    bool AutoHeight = true;
};
