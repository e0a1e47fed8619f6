// Latin-1 text helpers with the client's own character classes, bounded
// copying and formatting into fixed buffers, and number formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Blanks are 9 to 13, 32 and the no-break space 160.
bool IsSpace(unsigned char c);
// A to Z, a to z and the seven German letters.
bool IsLetter(unsigned char c);
unsigned char ToLowerChar(unsigned char c);
unsigned char ToUpperChar(unsigned char c);

char* ToLowerText(char* s);
// Upper-cases the first letter of every word; the rest is left as it is.
char* CapitalizeText(char* s);
// Compares folded bytes as signed values, so bytes from 128 on sort before
// ASCII. Pos is the number of characters to compare, -1 for whole texts.
int CompareTextNoCase(const char* s1, const char* s2, int Pos = -1);

// Bounded copy into a buffer of Count bytes; the result is always terminated
// and the rest of the buffer is zeroed.
char* CopyText(char* Destination, const char* Source, size_t Count);
// Formats into a buffer of Count bytes; returns the length stored, Count - 1
// when the text had to be cut.
int FormatText(char* Destination, size_t Count, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
// Copies Source without its leading and trailing blanks into a buffer of
// Count bytes (it may be Source itself); a longer text is cut to fit.
void CopyTrimmedText(char* Destination, const char* Source, size_t Count);
// Cuts Text to MaxLength characters ending in three dots; true when cut.
bool AbbreviateText(int MaxLength, char* Text);
void ReplaceNewlines(char* Text);
void RemoveCarriageReturns(char* Text);
// Drops everything between '<' and '>' together with the brackets.
void RemoveMarkup(char* Text);
void RemoveBraces(char* Text);
// Replaces every byte of the first Count bytes that may not stand in a web
// address by Replacement; a negative Count means the whole text.
void ReplaceNonURLCharacters(char* Text, int Count, char Replacement);

std::vector<std::string> SplitLines(const std::string& Text);
std::string ReplaceAll(const std::string& Text, const std::string& Search, const std::string& Replacement);

// Decimal with ',' between groups of three digits when the grouped number
// fits into Count bytes; negative numbers get a leading '-'.
void FormatNumberInBuffer(size_t Count, char* Buffer, int64_t Number);
std::string FormatNumber(int64_t Number);
// " h:mm" with the hours at least two places wide; returns the length stored.
int FormatHoursMinutes(int64_t Number, char* Buffer, size_t Count);

// Why a call of the system failed (its error number), in the player's words
// ("the disk is full"): every failure the player is told names it so.
std::string SystemReasonInPlayersWords(int Code);
