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
#include "platform/RegularExpression.h"
#include "state/Reports.h"

#include <cstring>
#include <memory>
#include <string>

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
std::unique_ptr<Platform::TRegularExpression> LinkPattern;
std::unique_ptr<char[]> TaintedClipboardText;
void (*LinkWarningHandler)() = nullptr;
} // namespace

void StatusInit(bool Gamemaster, void (*LinkWarning)())
{
    static_cast<void>(Gamemaster); // the game login reads the command line itself
    ASSERT(LinkWarning != NULL);
    LinkWarningHandler = LinkWarning;
    TaintedClipboardText.reset();
    LinkPattern = std::make_unique<Platform::TRegularExpression>();
    // A pattern that does not compile finds no link; every text passes unchanged.
    LinkPattern->compile(LINK_PATTERN);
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
    LinkPattern.reset();
    SetTooltipText(nullptr);
    SetReportTarget(nullptr);
}

bool FilterLinks(char* Text)
{
    ASSERT(Text != NULL);
    if (LinkPattern == nullptr)
        return false;
    const size_t Length = std::strlen(Text);
    std::string Copy(Text, Length);
    ToLowerText(Copy.data());
    ReplaceNonURLCharacters(Copy.data(), -1, '_');
    ASSERT(Copy.size() == Length);
    bool Found = false;
    size_t Search = 0;
    while (Search < Length)
    {
        int Begin = 0;
        int End = 0;
        if (!LinkPattern->findFirst(Copy.c_str() + Search, Begin, End))
            break;
        Found = true;
        if (Begin >= End)
            break;
        const size_t ReplaceBegin = Search + static_cast<size_t>(Begin);
        const size_t ReplaceEnd = Search + static_cast<size_t>(End);
        ASSERT(ReplaceEnd <= Length);
        ReplaceNonURLCharacters(Text + ReplaceBegin, static_cast<int>(ReplaceEnd - ReplaceBegin), '?');
        Search = ReplaceEnd;
    }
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
