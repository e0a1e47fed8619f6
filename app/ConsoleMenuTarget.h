// The target of a console context menu. The console posts the line the player
// clicked as a record of its own, not as a pointer into the view: when the
// message runs, the line is looked up again, and a menu opens only while the
// buffer and its line still exist.
#pragma once

#include <cstdint>
#include <string>

class CTextBuffer;
struct TTextLine;

struct TConsoleMenuTarget
{
    // Identities only; never followed before they are found again.
    const CTextBuffer* Buffer = nullptr;
    const TTextLine* Line = nullptr;
    uint32_t StatementID = 0;
    std::string Text;
};

// A heap record for MESSAGE_CONSOLE_MENU's Data1, owned by the message.
intptr_t NewConsoleMenuTarget(CTextBuffer* Buffer, TTextLine* Line);
// The buffer's line named by the record, or none when it is gone.
TTextLine* ResolveConsoleMenuTarget(const TConsoleMenuTarget& Target);
// Lets the message queue free the record of a console menu message.
void InstallConsoleMenuRelease();
