/*
 * Finds the link pattern in a lowered copy of Text whose non-URL characters became '_', then turns
 * the non-URL characters of each matched span of Text itself into '?'. It returns whether anything
 * matched.
 */
#include "tests/support/ReferenceLinkFilter.h"

#include "foundation/TextUtils.h"

bool ReferenceFilterLinks(const Platform::TRegularExpression& Pattern, std::string& Text)
{
    std::string Copy = Text;
    ToLowerText(Copy.data());
    ReplaceNonURLCharacters(Copy.data(), -1, '_');
    bool Found = false;
    size_t Search = 0;
    while (Search < Copy.size())
    {
        int Begin = 0;
        int End = 0;
        if (!Pattern.findFirst(Copy.c_str() + Search, Begin, End))
            break;
        Found = true;
        // An empty match would leave Search where it is, so the scan stops there.
        if (Begin >= End)
            break;
        ReplaceNonURLCharacters(Text.data() + Search + Begin, End - Begin, '?');
        Search += static_cast<size_t>(End);
    }
    return Found;
}
