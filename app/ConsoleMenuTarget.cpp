#include "app/ConsoleMenuTarget.h"

#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "state/Talk.h"
#include "state/TextBuffer.h"

namespace
{
bool IsKnownBuffer(const CTextBuffer* Buffer)
{
    return Buffer != nullptr && (Buffer == GetDefaultTextBuffer() ||
                                 Buffer == GetServerMessagesTextBuffer() || FindFilterByBuffer(Buffer) >= 0);
}

void ReleaseConsoleMenuTarget(TQueuedMessage& Message)
{
    delete reinterpret_cast<TConsoleMenuTarget*>(Message.Data1);
    Message.Data1 = 0;
}
} // namespace

intptr_t NewConsoleMenuTarget(CTextBuffer* Buffer, TTextLine* Line)
{
    ASSERT(Buffer!=NULL);
    ASSERT(Line!=NULL);
    auto* Target = new TConsoleMenuTarget;
    Target->Buffer = Buffer;
    Target->Line = Line;
    Target->StatementID = Line->StatementID;
    Target->Text = Line->getText();
    return reinterpret_cast<intptr_t>(Target);
}

TTextLine* ResolveConsoleMenuTarget(const TConsoleMenuTarget& Target)
{
    if (!IsKnownBuffer(Target.Buffer))
        return nullptr;
    // The buffer is live; walk its lines for the same line with the same text,
    // so that a new line made where a dropped one was is not taken for it.
    auto* Buffer = const_cast<CTextBuffer*>(Target.Buffer);
    for (TTextLine* Line = Buffer->First; Line != nullptr; Line = Line->Next)
    {
        if (Line == Target.Line)
            return Line->StatementID == Target.StatementID && Target.Text == Line->getText() ? Line : nullptr;
    }
    return nullptr;
}

void InstallConsoleMenuRelease()
{
    SetMessageReleaseHook(MESSAGE_CONSOLE_MENU, ReleaseConsoleMenuTarget);
}
