#include "app/Status.h"

#include "app/ControlState.h"
#include "app/ErrorReports.h"
#include "app/InputObjects.h"
#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Network.h"
#include "state/Reports.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const char LINK_PATTERN[] =
    "(([a-z0-9_$\\+-]+\\.)+(xn\\-\\-hlcj6aya9esc7a|xn\\-\\-hgbk6aj7f53bba|xn\\-\\-11b5bs3a9aj6g|"
    "xn\\-\\-80akhbyknj4f|xn\\-\\-9t4b11yi5a|xn\\-\\-kgbechtv|xn\\-\\-jxalpdlp|xn\\-\\-g6w251d|"
    "xn\\-\\-deba0ad|xn\\-\\-0zwm56d|xn\\-\\-zckzah|travel|museum|name|mobi|jobs|info|coop|asia|arpa|"
    "aero|tel|pro|org|net|mil|int|gov|edu|com|cat|biz|zw|zm|za|yu|yt|ye|ws|wf|vu|vn|vi|vg|ve|vc|va|uz|uy|"
    "us|uk|ug|ua|tz|tw|tv|tt|tr|tp|to|tn|tm|tl|tk|tj|th|tg|tf|td|tc|sz|sy|sv|su|st|sr|so|sn|sm|sl|sk|sj|"
    "si|sh|sg|se|sd|sc|sb|sa|rw|ru|rs|ro|re|qa|py|pw|pt|ps|pr|pn|pm|pl|pk|ph|pg|pf|pe|pa|om|nz|nu|nr|np|"
    "no|nl|ni|ng|nf|ne|nc|na|mz|my|mx|mw|mv|mu|mt|ms|mr|mq|mp|mo|mn|mm|ml|mk|mh|mg|me|md|mc|ma|ly|lv|lu|"
    "lt|ls|lr|lk|li|lc|lb|la|kz|ky|kw|kr|kp|kn|km|ki|kh|kg|ke|jp|jo|jm|je|it|is|ir|iq|io|in|im|il|ie|id|"
    "hu|ht|hr|hn|hm|hk|gy|gw|gu|gt|gs|gr|gq|gp|gn|gm|gl|gi|gh|gg|gf|ge|gd|gb|ga|fr|fo|fm|fk|fj|fi|eu|et|"
    "es|er|eg|ee|ec|dz|do|dm|dk|dj|de|cz|cy|cx|cv|cu|cr|co|cn|cm|cl|ck|ci|ch|cg|cf|cd|cc|ca|bz|by|bw|bv|"
    "bt|bs|br|bo|bn|bm|bj|bi|bh|bg|bf|be|bd|bb|ba|az|ax|aw|au|at|as|ar|aq|ao|an|am|al|ai|ag|af|ae|ad|ac)|"
    "[0-9][0-9]?[0-9]?\\.[0-9][0-9]?[0-9]?\\.[0-9][0-9]?[0-9]?\\.[0-9][0-9]?[0-9]?)";

static_assert(sizeof(LINK_PATTERN) - 1 == 1122, "the link pattern is complete");

namespace
{
// The link pattern, read once into a form that finds every link of a text in
// one pass: server texts reach the filter on the main thread, so the time
// must grow with the text's length and no faster, whatever a sender writes.
// It finds exactly what the pattern's leftmost-longest matches find.
class TLinkMatcher
{
public:
    // False when the pattern does not have the expected form; the matcher
    // then finds nothing.
    bool read(const char* Pattern);
    // Calls Link(Begin, End) for every link of Copy, a lower-cased text in
    // which every character outside the URL set is "_", left to right, each
    // search starting where the previous link ended.
    template <typename TVisitor> void findLinks(const char* Copy, size_t Length, TVisitor&& Link) const;

private:
    // The endings as a tree of their characters, walked along a label.
    static constexpr int CHARACTERS = 37; // a-z, 0-9, "-"
    struct TNode
    {
        std::array<int16_t, CHARACTERS> Next;
        bool Ending = false;
        TNode() { Next.fill(-1); }
    };
    static int characterIndex(char c);
    // The length of the longest ending that begins the text at Begin, 0 when none.
    size_t longestEnding(const char* Text, size_t Begin, size_t End) const;

    std::vector<TNode> Nodes;
};

int TLinkMatcher::characterIndex(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    if (c == '-')
        return 36;
    return -1;
}

bool TLinkMatcher::read(const char* Pattern)
{
    Nodes.clear();
    // The endings stand in the group after "one or more labels with a full stop".
    static const char LABELS[] = "\\.)+(";
    const char* Start = Pattern != nullptr ? std::strstr(Pattern, LABELS) : nullptr;
    if (Start == nullptr)
        return false;
    Start += sizeof(LABELS) - 1;
    const char* Close = std::strchr(Start, ')');
    if (Close == nullptr)
        return false;
    std::vector<TNode> Tree(1);
    int Node = 0;
    size_t Depth = 0;
    for (const char* p = Start; p <= Close; ++p)
    {
        if (*p == '\\')
            continue;
        if (*p == '|' || p == Close)
        {
            if (Node == 0)
                return false;
            Tree[static_cast<size_t>(Node)].Ending = true;
            Node = 0;
            Depth = 0;
            continue;
        }
        if (++Depth > UINT8_MAX || Tree.size() >= INT16_MAX)
            return false;
        const int Index = characterIndex(*p);
        if (Index < 0)
            return false;
        int Next = Tree[static_cast<size_t>(Node)].Next[static_cast<size_t>(Index)];
        if (Next < 0)
        {
            Next = static_cast<int>(Tree.size());
            Tree[static_cast<size_t>(Node)].Next[static_cast<size_t>(Index)] = static_cast<int16_t>(Next);
            Tree.emplace_back();
        }
        Node = Next;
    }
    Nodes = std::move(Tree);
    return true;
}

size_t TLinkMatcher::longestEnding(const char* Text, size_t Begin, size_t End) const
{
    size_t Longest = 0;
    int Node = 0;
    for (size_t i = Begin; i < End; ++i)
    {
        const int Index = characterIndex(Text[i]);
        if (Index < 0)
            break;
        Node = Nodes[static_cast<size_t>(Node)].Next[static_cast<size_t>(Index)];
        if (Node < 0)
            break;
        if (Nodes[static_cast<size_t>(Node)].Ending)
            Longest = i + 1 - Begin;
    }
    return Longest;
}

bool IsLabelCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A link is either labels, each followed by a full stop, and an ending at the
// start of the next label; or four numbers of one to three digits joined by
// full stops. Both live in a chain of labels joined by single full stops, so
// the text is cut into its labels once and every search walks them forward.
template <typename TVisitor>
void TLinkMatcher::findLinks(const char* Copy, size_t Length, TVisitor&& Link) const
{
    if (Nodes.empty())
        return;
    // Sixteen bytes a label, so that the labels of a server text (at most
    // one per two characters) take one small block.
    struct TLabel
    {
        uint32_t Begin;
        uint32_t End;
        // The last label from here on in the chain that begins with an ending, or -1.
        int32_t LastEnding;
        // The longest ending at the label's start.
        uint8_t Ending;
        // The next label follows after exactly one full stop.
        bool Joined;
    };
    if (Length > UINT32_MAX / 2)
        return;
    std::vector<TLabel> Labels;
    Labels.reserve(Length / 2 + 1);
    for (size_t i = 0; i < Length;)
    {
        if (!IsLabelCharacter(Copy[i]))
        {
            ++i;
            continue;
        }
        const size_t Begin = i;
        while (i < Length && IsLabelCharacter(Copy[i]))
            ++i;
        Labels.push_back({static_cast<uint32_t>(Begin), static_cast<uint32_t>(i), -1,
                          static_cast<uint8_t>(longestEnding(Copy, Begin, i)), false});
    }
    const ptrdiff_t Count = static_cast<ptrdiff_t>(Labels.size());
    for (ptrdiff_t k = Count - 1; k >= 0; --k)
    {
        TLabel& Label = Labels[static_cast<size_t>(k)];
        Label.Joined = k + 1 < Count && Copy[Label.End] == '.' &&
                       Labels[static_cast<size_t>(k + 1)].Begin == Label.End + 1;
        if (Label.Joined && Labels[static_cast<size_t>(k + 1)].LastEnding >= 0)
            Label.LastEnding = Labels[static_cast<size_t>(k + 1)].LastEnding;
        else if (Label.Ending > 0)
            Label.LastEnding = static_cast<int32_t>(k);
    }
    // A whole label of one to three digits.
    auto IsNumber = [&](ptrdiff_t k)
    {
        const TLabel& Label = Labels[static_cast<size_t>(k)];
        if (Label.End - Label.Begin > 3)
            return false;
        for (size_t i = Label.Begin; i < Label.End; ++i)
            if (!IsDigit(Copy[i]))
                return false;
        return true;
    };
    size_t Search = 0;
    ptrdiff_t k = 0;
    while (Search < Length)
    {
        // The first label that reaches past the search position; a search
        // that starts inside a label sees only its rest.
        while (k < Count && Labels[static_cast<size_t>(k)].End <= Search)
            ++k;
        bool Found = false;
        for (; k < Count && !Found; ++k)
        {
            const TLabel& Label = Labels[static_cast<size_t>(k)];
            const size_t Begin = std::max<size_t>(Label.Begin, Search);
            if (!Label.Joined)
                continue;
            // A host name takes this label (or its rest) as its first one and
            // ends with the last ending of the chain: the longest match.
            size_t HostEnd = 0;
            const ptrdiff_t Last = Labels[static_cast<size_t>(k + 1)].LastEnding;
            if (Last >= 0)
                HostEnd = Labels[static_cast<size_t>(Last)].Begin + Labels[static_cast<size_t>(Last)].Ending;
            // An address starts with the last one to three digits of this label.
            size_t AddressBegin = 0;
            size_t AddressEnd = 0;
            if (k + 3 < Count && Labels[static_cast<size_t>(k + 1)].Joined &&
                Labels[static_cast<size_t>(k + 2)].Joined && IsNumber(k + 1) && IsNumber(k + 2) &&
                IsDigit(Copy[Labels[static_cast<size_t>(k + 3)].Begin]))
            {
                size_t Digits = 0;
                while (Digits < 3 && Label.End - Digits > Begin && IsDigit(Copy[Label.End - Digits - 1]))
                    ++Digits;
                const size_t Fourth = Labels[static_cast<size_t>(k + 3)].Begin;
                size_t FourthDigits = 0;
                while (FourthDigits < 3 && Fourth + FourthDigits < Labels[static_cast<size_t>(k + 3)].End &&
                       IsDigit(Copy[Fourth + FourthDigits]))
                    ++FourthDigits;
                if (Digits > 0)
                {
                    AddressBegin = Label.End - Digits;
                    AddressEnd = Fourth + FourthDigits;
                }
            }
            if (HostEnd > 0)
            {
                // The leftmost start wins, then the longer of the two.
                const size_t End =
                    AddressEnd > 0 && AddressBegin == Begin ? std::max(HostEnd, AddressEnd) : HostEnd;
                Link(Begin, End);
                Search = End;
                Found = true;
            }
            else if (AddressEnd > 0)
            {
                Link(AddressBegin, AddressEnd);
                Search = AddressEnd;
                Found = true;
            }
        }
        if (!Found)
            break;
    }
}

TLinkMatcher LinkMatcher;
bool LinkMatcherReady = false;
std::unique_ptr<char[]> TaintedClipboardText;
void (*LinkWarningHandler)() = nullptr;
} // namespace

void StatusInit(bool Gamemaster, void (*LinkWarning)())
{
    static_cast<void>(Gamemaster); // the game login reads the command line itself
    ASSERT(LinkWarning != NULL);
    LinkWarningHandler = LinkWarning;
    TaintedClipboardText.reset();
    // A pattern that cannot be read finds no link; every text passes unchanged.
    LinkMatcherReady = LinkMatcher.read(LINK_PATTERN);
    ClearObjectRecords();
    TickCounter = 0;
    ContextCreatureID = 0;
    ConnectionState = OFFLINE;
    PatchProgress = -1;
    SetActionState(ACTIONSTATE_NONE);
    SetTooltipText(nullptr);
    RepeatCode = 0;
    RepeatStartTick = 0;
    SetReportTarget(nullptr);
}

void StatusExit()
{
    ClearErrorReports();
    TaintedClipboardText.reset();
    LinkMatcherReady = false;
    SetTooltipText(nullptr);
    SetReportTarget(nullptr);
}

bool FilterLinks(char* Text)
{
    ASSERT(Text != NULL);
    if (!LinkMatcherReady)
        return false;
    const size_t Length = std::strlen(Text);
    std::string Copy(Text, Length);
    ToLowerText(Copy.data());
    ReplaceNonURLCharacters(Copy.data(), -1, '_');
    ASSERT(Copy.size() == Length);
    bool Found = false;
    LinkMatcher.findLinks(Copy.c_str(), Length,
                          [&](size_t Begin, size_t End)
                          {
                              Found = true;
                              ASSERT(Begin < End);
                              ASSERT(End <= Length);
                              // The replacement stops at the link's end without measuring the rest
                              // of the text, which keeps many links in one text cheap.
                              const char Following = Text[End];
                              Text[End] = 0;
                              ReplaceNonURLCharacters(Text + Begin, -1, '?');
                              Text[End] = Following;
                          });
    return Found;
}

void CopyToClipboard(int Length, const char* Text)
{
    ASSERT(Text != NULL);
    if (Length < 0)
        Length = 0;
    // Never read past the text's end, whatever length the caller gives.
    const size_t Count = strnlen(Text, static_cast<size_t>(Length));
    TaintedClipboardText = std::make_unique<char[]>(Count + 1);
    std::memcpy(TaintedClipboardText.get(), Text, Count);
    TaintedClipboardText[Count] = 0;
    if (FilterLinks(TaintedClipboardText.get()))
    {
        if (LinkWarningHandler != nullptr)
            LinkWarningHandler();
        return;
    }
    SetClipboardText(TaintedClipboardText.get());
}

void CopyToClipboard(const char* Text)
{
    ASSERT(Text != NULL);
    CopyToClipboard(static_cast<int>(std::strlen(Text)), Text);
}

void CopyTaintedClipboardText()
{
    ASSERT(TaintedClipboardText != nullptr);
    SetClipboardText(TaintedClipboardText.get());
}
