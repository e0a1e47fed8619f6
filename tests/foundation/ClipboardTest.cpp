/*
 * Checks the conversions between Latin-1 and UTF-8, clipboard access through SDL's video
 * subsystem, which turns line breaks into carriage-return pairs and back, and the clipboard held
 * in memory, which keeps text exactly as given.
 */
#include "foundation/Clipboard.h"
#include "platform/Latin1.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

TEST(Clipboard, Latin1AndUtf8)
{
    EXPECT_EQ(Platform::Latin1ToUtf8("a\xe4\xff"), "a\xc3\xa4\xc3\xbf");
    struct TCase
    {
        const char* Utf8;
        const char* Latin1;
    };
    // Each character outside Latin-1, and each broken sequence, becomes one '?'. In "\xc3(" the
    // lead byte alone becomes '?', and the '(' after it survives.
    const TCase Cases[] = {
        {"a\xc3\xa4\xc3\xbf", "a\xe4\xff"},
        {"\xe2\x82\xac", "?"},         // the euro sign lies outside Latin-1
        {"x\xf0\x9f\x98\x80y", "x?y"}, // as does an emoji
        {"\xc3", "?"},                 // cut-off sequence
        {"\x80z", "?z"},               // stray continuation byte
        {"\xc3(", "?("},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Platform::Utf8ToLatin1(Case.Utf8), Case.Latin1) << Case.Utf8;
}

TEST(Clipboard, LineEndsAndGrowth)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        EXPECT_EQ(GetClipboardText(false), nullptr); // no display to ask
        EXPECT_FALSE(SetClipboardText("x"));
    }

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The global buffer and its size are saved, and restored at the end. A 4-byte start buffer
    // forces GetClipboardText to grow it for the converted text.
    char* Saved = ClipboardText;
    size_t SavedSize = ClipboardTextSize;
    ClipboardText = new char[4]();
    ClipboardTextSize = 4;

    EXPECT_TRUE(SetClipboardText("a\nb\r\nc\xe4"));
    char* Raw = SDL_GetClipboardText();
    // Only '\n' is rewritten, so an existing "\r\n" becomes "\r\r\n"; on reading, every carriage
    // return is dropped again.
    EXPECT_STREQ(Raw, "a\r\nb\r\r\nc\xc3\xa4");
    SDL_free(Raw);

    char* Text = GetClipboardText(false);
    EXPECT_EQ(Text, ClipboardText);
    EXPECT_STREQ(Text, "a\nb\nc\xe4");
    EXPECT_GE(ClipboardTextSize, 9u);
    // With true, each line break comes back as a single space.
    EXPECT_STREQ(GetClipboardText(true), "a b c\xe4");

    EXPECT_TRUE(SetClipboardText(""));
    EXPECT_STREQ(GetClipboardText(false), "");

    delete[] ClipboardText;
    ClipboardText = Saved;
    ClipboardTextSize = SavedSize;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Clipboard, MemoryClipboardKeepsLineEndsAndTellsWhetherItHoldsText)
{
    UseMemoryClipboard(true);
    // Empty text counts as holding nothing.
    EXPECT_FALSE(ClipboardHoldsText());
    EXPECT_TRUE(SetClipboardText("one\ntwo"));
    EXPECT_TRUE(ClipboardHoldsText());
    EXPECT_STREQ(GetClipboardText(false), "one\ntwo");
    EXPECT_STREQ(GetClipboardText(true), "one two");
    EXPECT_TRUE(SetClipboardText(""));
    EXPECT_FALSE(ClipboardHoldsText());
    UseMemoryClipboard(false);
}
