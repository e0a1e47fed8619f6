/*
 * Moves plain text between the client and either the desktop clipboard or an in-memory string
 * chosen by UseMemoryClipboard, converting line ends at the boundary. Reads drop carriage returns,
 * and writes add one before each line feed.
 */
#include "foundation/Clipboard.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "platform/Clipboard.h"

#include <cstring>
#include <new>
#include <string>

char* ClipboardText = nullptr;
size_t ClipboardTextSize = 0;

namespace
{
bool MemoryClipboard = false;
std::string MemoryClipboardText;

bool ReadClipboard(std::string& Text)
{
    if (MemoryClipboard)
    {
        Text = MemoryClipboardText;
        return true;
    }
    return Platform::ReadClipboard(Text);
}

bool WriteClipboard(const char* Text)
{
    if (MemoryClipboard)
    {
        MemoryClipboardText = Text;
        return true;
    }
    return Platform::WriteClipboard(Text);
}
} // namespace

void UseMemoryClipboard(bool On)
{
    MemoryClipboard = On;
    MemoryClipboardText.clear();
}

bool ClipboardHoldsText()
{
    std::string Text;
    // False both for a clipboard that cannot be read and for one whose text is empty or starts
    // with a NUL.
    return ReadClipboard(Text) && Text.c_str()[0] != 0;
}

char* GetClipboardText(bool ReplaceLineFeeds)
{
    std::string Text;
    if (!ReadClipboard(Text))
        return nullptr;
    // Texts end at their first NUL, as on the clipboard of the desktop.
    size_t Needed = strlen(Text.c_str()) + 1;
    // The shared buffer only ever grows; a text no longer than the last one reuses it, so the
    // returned pointer stays the same until a longer text arrives.
    if (ClipboardTextSize < Needed)
    {
        char* help = new (std::nothrow) char[Needed];
        ASSERT(help!=NULL);
        if (ClipboardText != nullptr)
            memcpy(help, ClipboardText, ClipboardTextSize);
        delete[] ClipboardText;
        ClipboardText = help;
        ClipboardTextSize = Needed;
    }
    memcpy(ClipboardText, Text.c_str(), Needed);
    RemoveCarriageReturns(ClipboardText);
    if (ReplaceLineFeeds)
        ReplaceNewlines(ClipboardText);
    return ClipboardText;
}

bool SetClipboardText(const char* text)
{
    ASSERT(text != NULL);
    std::string TempText;
    for (const char* p = text; *p != 0; ++p)
    {
        // "a\nb" is written as "a\r\nb"; GetClipboardText turns it back.
        if (*p == '\n')
            TempText += '\r';
        TempText += *p;
    }
    return WriteClipboard(TempText.c_str());
}
