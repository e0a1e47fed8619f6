// A compiled regular expression in the extended syntax of the system's matcher.
#pragma once

#include <memory>

namespace Platform
{
class TRegularExpression
{
public:
    TRegularExpression();
    ~TRegularExpression();
    TRegularExpression(const TRegularExpression&) = delete;
    TRegularExpression& operator=(const TRegularExpression&) = delete;

    // False when the pattern does not compile; the expression then matches nothing.
    bool compile(const char* Pattern);
    bool isCompiled() const { return Compiled != nullptr; }
    // The leftmost match in a NUL-terminated text: Begin and End are offsets
    // into Text, End one past the last character. False when there is none.
    bool findFirst(const char* Text, int& Begin, int& End) const;

private:
    struct TCompiled;
    std::unique_ptr<TCompiled> Compiled;
};
} // namespace Platform
