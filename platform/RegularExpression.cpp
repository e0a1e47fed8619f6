/*
 * Wraps the POSIX regcomp and regexec pair behind an incomplete type: compile builds a TCompiled
 * that findFirst then searches, and TCompiled frees the regex only if it compiled.
 */
#include "platform/RegularExpression.h"

#include <regex.h>

namespace Platform
{
struct TRegularExpression::TCompiled
{
    regex_t Expression;
    bool Valid = false;
    ~TCompiled()
    {
        if (Valid)
            regfree(&Expression);
    }
};

TRegularExpression::TRegularExpression() = default;
TRegularExpression::~TRegularExpression() = default;

bool TRegularExpression::compile(const char* Pattern)
{
    // The old expression goes first, so a failed compile leaves nothing compiled and findFirst
    // then returns false.
    Compiled.reset();
    auto Candidate = std::make_unique<TCompiled>();
    if (Pattern == nullptr || regcomp(&Candidate->Expression, Pattern, REG_EXTENDED) != 0)
        return false;
    Candidate->Valid = true;
    Compiled = std::move(Candidate);
    return true;
}

bool TRegularExpression::findFirst(const char* Text, int& Begin, int& End) const
{
    if (Compiled == nullptr || Text == nullptr)
        return false;
    regmatch_t Match[1];
    if (regexec(&Compiled->Expression, Text, 1, Match, 0) != 0)
        return false;
    Begin = static_cast<int>(Match[0].rm_so);
    End = static_cast<int>(Match[0].rm_eo);
    return Begin >= 0 && End >= Begin;
}
} // namespace Platform
