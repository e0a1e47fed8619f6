/*
 * Latin-1 text helpers built on the client's own blank and letter classes, plus bounded in-place
 * editing of C strings. Most routines write into a caller buffer of Count bytes and always leave
 * it terminated. The in-place removers compact the text and zero the freed tail. The number
 * helpers format into fixed buffers, and FormatNumber supplies one sized for any 64-bit value.
 */
#include "foundation/TextUtils.h"

#include "foundation/Exception.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

bool IsSpace(unsigned char c)
{
    return (c >= 9 && c <= 13) || c == 32 || c == 160;
}

bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 196 || c == 214 || c == 220 || c == 223 ||
           c == 228 || c == 246 || c == 252;
}

unsigned char ToLowerChar(unsigned char c)
{
    // Bytes 192 to 222 are moved up by 32 as well as A to Z; ToUpperChar does the reverse for 224
    // to 254.
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222))
        return static_cast<unsigned char>(c + 32);
    return c;
}

unsigned char ToUpperChar(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254))
        return static_cast<unsigned char>(c - 32);
    return c;
}

char* ToLowerText(char* s)
{
    ASSERT(s!=NULL);
    for (char* p = s; *p != 0; ++p)
        *p = static_cast<char>(ToLowerChar(static_cast<unsigned char>(*p)));
    return s;
}

char* CapitalizeText(char* s)
{
    ASSERT(s!=NULL);
    bool WordStart = true;
    for (char* p = s; *p != 0; ++p)
    {
        unsigned char c = static_cast<unsigned char>(*p);
        // Only IsLetter bytes continue a word, so digits and punctuation start a new one: "2nd"
        // becomes "2Nd".
        if (IsLetter(c))
        {
            if (WordStart)
                *p = static_cast<char>(ToUpperChar(c));
            WordStart = false;
        }
        else
        {
            WordStart = true;
        }
    }
    return s;
}

int CompareTextNoCase(const char* s1, const char* s2, int Pos)
{
    ASSERT(s1!=NULL);
    ASSERT(s2!=NULL);
    // With Pos -1 the counter never reaches Pos, so the loop ends only at a difference or at the
    // end of s1. If s2 ends first, its 0 compares lower and 1 is returned.
    for (int i = 0; i != Pos; ++i)
    {
        int a = static_cast<signed char>(ToLowerChar(static_cast<unsigned char>(s1[i])));
        int b = static_cast<signed char>(ToLowerChar(static_cast<unsigned char>(s2[i])));
        if (a > b)
            return 1;
        if (a < b)
            return -1;
        if (s1[i] == 0)
            return 0;
    }
    return 0;
}

char* CopyText(char* Destination, const char* Source, size_t Count)
{
    ASSERT(Destination!=NULL);
    ASSERT(Source!=NULL);
    ASSERT(Count>0);
    size_t Length = strnlen(Source, Count);
    // memmove allows overlapping buffers; writing the last byte as 0 covers a Source of Count
    // bytes or more.
    memmove(Destination, Source, Length);
    memset(Destination + Length, 0, Count - Length);
    Destination[Count - 1] = 0;
    return Destination;
}

namespace
{
int FormatTextList(char* Destination, size_t Count, const char* Format, va_list Arguments)
{
    int Length = vsnprintf(Destination, Count, Format, Arguments);
    Destination[Count - 1] = 0;
    // vsnprintf returns the length it wanted, so a cut text or a negative error both report Count
    // - 1.
    if (Length < 0 || static_cast<size_t>(Length) > Count - 1)
        return static_cast<int>(Count - 1);
    return Length;
}
} // namespace

int FormatText(char* Destination, size_t Count, const char* Format, ...)
{
    ASSERT(Destination!=NULL);
    ASSERT(Format!=NULL);
    ASSERT(Count<=INT_MAX);
    ASSERT(Count>0);
    va_list Arguments;
    va_start(Arguments, Format);
    int Length = FormatTextList(Destination, Count, Format, Arguments);
    va_end(Arguments);
    return Length;
}

void CopyTrimmedText(char* Destination, const char* Source, size_t Count)
{
    ASSERT(Source!=NULL);
    ASSERT(Destination!=NULL);
    ASSERT(Count>0);
    // Leading blanks are skipped before the Count - 1 limit is applied, so they do not use up
    // room.
    while (IsSpace(static_cast<unsigned char>(*Source)))
        ++Source;
    size_t Length = strnlen(Source, Count - 1);
    // memmove because Destination may be Source; trailing blanks are dropped after the cut.
    memmove(Destination, Source, Length);
    Destination[Length] = 0;
    while (Length > 0 && IsSpace(static_cast<unsigned char>(Destination[Length - 1])))
        Destination[--Length] = 0;
}

bool AbbreviateText(int MaxLength, char* Text)
{
    ASSERT(Text!=NULL);
    size_t Length = strlen(Text);
    if (MaxLength >= 0 && Length <= static_cast<size_t>(MaxLength))
        return false;
    if (MaxLength >= 3)
    {
        // For example, MaxLength 5 turns "abcdefgh" into "ab...".
        Text[MaxLength - 3] = '.';
        Text[MaxLength - 2] = '.';
        Text[MaxLength - 1] = '.';
        Text[MaxLength] = 0;
    }
    else
    {
        // Below 3, the text becomes dots only, one per character when it has fewer than 3, e.g.
        // MaxLength 1 turns "ab" into "..".
        size_t Dots = Length < 3 ? Length : 3;
        memset(Text, '.', Dots);
        Text[Dots] = 0;
    }
    return true;
}

void ReplaceNewlines(char* Text)
{
    ASSERT(Text!=NULL);
    for (char* p = Text; *p != 0; ++p)
    {
        if (*p == '\n')
            *p = ' ';
    }
}

void RemoveCarriageReturns(char* Text)
{
    ASSERT(Text!=NULL);
    char* Out = Text;
    for (const char* p = Text; *p != 0; ++p)
    {
        if (*p != '\r')
            *Out++ = *p;
    }
    *Out = 0;
}

void RemoveMarkup(char* Text)
{
    ASSERT(Text!=NULL);
    bool InsideTag = false;
    char* Out = Text;
    const char* p = Text;
    for (; *p != 0; ++p)
    {
        // An unclosed '<' drops the rest of the text; a stray '>' is itself dropped.
        if (*p == '<')
            InsideTag = true;
        else if (*p == '>')
            InsideTag = false;
        else if (!InsideTag)
            *Out++ = *p;
    }
    // The bytes freed by compacting are zeroed; RemoveBraces does the same.
    memset(Out, 0, static_cast<size_t>(p - Out));
}

void RemoveBraces(char* Text)
{
    ASSERT(Text!=NULL);
    char* Out = Text;
    const char* p = Text;
    for (; *p != 0; ++p)
    {
        if (*p != '{' && *p != '}')
            *Out++ = *p;
    }
    memset(Out, 0, static_cast<size_t>(p - Out));
}

void ReplaceNonURLCharacters(char* Text, int Count, char Replacement)
{
    ASSERT(Text != NULL);
    size_t Length = strlen(Text);
    // A negative Count becomes a huge unsigned value and is then limited to the text length.
    size_t Limit = static_cast<unsigned int>(Count);
    if (Limit > Length)
        Limit = Length;
    for (size_t i = 0; i < Limit; ++i)
    {
        unsigned char c = static_cast<unsigned char>(Text[i]);
        bool Allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c != 0 && strchr("$+-_.;:/?&= @\n", c) != nullptr);
        if (!Allowed)
            Text[i] = Replacement;
    }
}

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (true)
    {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
        {
            // An empty text yields one empty line; a final newline adds no empty last line, while
            // "a\n\nb" yields "a", "", "b".
            if (Start < Text.size() || Lines.empty())
                Lines.push_back(Text.substr(Start));
            return Lines;
        }
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
}

std::string ReplaceAll(const std::string& Text, const std::string& Search, const std::string& Replacement)
{
    std::string Result = Text;
    if (Search.empty())
        return Result;
    size_t Position = Result.find(Search);
    while (Position != std::string::npos)
    {
        Result.replace(Position, Search.size(), Replacement);
        // The search resumes after the inserted text, so a Replacement containing Search cannot
        // repeat forever.
        Position = Result.find(Search, Position + Replacement.size());
    }
    return Result;
}

void FormatNumberInBuffer(size_t Count, char* Buffer, int64_t Number)
{
    ASSERT(Buffer!=NULL);
    // A server may send a negative value; it is shown with its sign rather
    // than ending the client.
    uint64_t Magnitude = Number < 0 ? 0 - static_cast<uint64_t>(Number) : static_cast<uint64_t>(Number);
    if (Number < 0)
    {
        if (Count <= 1)
        {
            FormatText(Buffer, Count, "-");
            return;
        }
        Buffer[0] = '-';
        ++Buffer;
        --Count;
    }
    int Length = FormatText(Buffer, Count, "%" PRIu64, Magnitude);
    size_t L = static_cast<size_t>(Length);
    // Grouping is skipped when the grouped form might not fit or there are at most 3 digits.
    if (L + L / 3 >= Count || L <= 3)
        return;
    size_t Commas = (L - 1) / 3;
    size_t To = L + Commas;
    Buffer[To] = 0;
    size_t From = L;
    size_t Digits = 0;
    // Digits move right to left, with a comma after every third one. For example, "1234567" (L 7,
    // 2 commas) becomes "1,234,567"; since To never falls behind From, the move works in place.
    while (From > 0)
    {
        Buffer[--To] = Buffer[--From];
        if (++Digits % 3 == 0 && From > 0)
            Buffer[--To] = ',';
    }
}

std::string FormatNumber(int64_t Number)
{
    // 27 bytes hold the worst case: sign, 19 digits, 6 commas and the terminator.
    char Buffer[27];
    FormatNumberInBuffer(sizeof(Buffer), Buffer, Number);
    return std::string(Buffer);
}

int FormatHoursMinutes(int64_t Number, char* Buffer, size_t Count)
{
    ASSERT(Buffer != NULL);
    ASSERT1(Number >= 0, Number);
    // For example, 125 minutes gives " 2:05"; the space flag puts a blank before the hours.
    return FormatText(Buffer, Count, "% 2" PRId64 ":%02" PRId64, Number / 60, Number % 60);
}

std::string SystemReasonInPlayersWords(int Code)
{
    switch (Code)
    {
    // Code 0 gets its own text instead of what strerror returns for 0.
    case 0:
        return "unknown reason";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    default:
        return std::strerror(Code);
    }
}
