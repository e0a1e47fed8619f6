/*
 * TMessageStorage keeps at most one TMessageBlock, and setMessage replaces it after removing the
 * bubble of that speaker's previous answer. start logs each statement in the NPC channel and
 * queues it in Parts, and the first part becomes a bubble at once. update, run through the posted
 * pacing message, shows each later part once DueTime passes and drops the rest when the speaker
 * leaves range.
 */
#include "state/MessageStorage.h"

#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "state/Bubbles.h"
#include "state/Talk.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/Player.h"

#include <cstdlib>

namespace
{
// This uses the same scale as DueTime, so the two compare directly.
int Now()
{
    return TickCounter * 100;
}

void PostPacingMessage()
{
    MessageQueue.postMessage(MESSAGE_MESSAGE_STORAGE, 0, 0);
}
} // namespace

TMessageBlock::TMessageBlock(const TPosition& Position, const std::string& _Speaker)
    : Speaker(_Speaker), x(Position.x), y(Position.y), z(Position.z)
{
}

void TMessageBlock::start(const std::string& Text)
{
    Parts.push_back(Text);
    AddText(Speaker.c_str(), 0, Text.c_str(), TALK_FROM_NPC, 0, NPC_CHANNEL_ID, false);
    MessageQueue.postMessage(MESSAGE_SHOW_NPC_CHANNEL, 0, 0);
    // The first part shows at once. A later part shows now only if the previous part's due time
    // has passed; otherwise a pacing message is posted.
    if (NextPart == 0 || Now() > DueTime)
        showNextPart();
    else
        PostPacingMessage();
}

void TMessageBlock::showNextPart()
{
    if (NextPart >= Parts.size())
        return;
    const std::string& Part = Parts[NextPart];
    TalkboxIndex = SetTalkbox(Speaker.c_str(), Part.c_str(), TALK_FROM_NPC, x, y, z);
    TalkboxSerial = TalkboxIndex >= 0 ? Talkbox[TalkboxIndex].Serial : -1;
    NextPart += 1;
    // Example: a 64-character part at TickCounter 10 gives 5000 + 64*4000/256 = 6000, so the next
    // part waits until Now() exceeds 6000.
    DueTime =
        (TickCounter + 40) * 100 + static_cast<int>((static_cast<unsigned>(Part.size()) * 4000u) / 256u);
}

void TMessageBlock::update()
{
    if (NextPart >= Parts.size())
        return;
    if (IsSpeakerNear(Speaker))
    {
        if (Now() > DueTime)
            showNextPart();
        else
            PostPacingMessage();
    }
    else
    {
        // Parts not yet shown are skipped for good, but a later start still shows its own new
        // part.
        NextPart = static_cast<unsigned>(Parts.size());
    }
}

TMessageStorage::~TMessageStorage()
{
    delete Block;
}

TMessageBlock* TMessageStorage::setMessage(const std::string& Speaker, const TPosition& Position,
                                           const std::string& Text)
{
    TMessageBlock* Previous = findBlock(Speaker);
    if (Previous != nullptr && Previous->TalkboxIndex >= 0)
    {
        const TTalkbox& Box = Talkbox[Previous->TalkboxIndex];
        // findBlock matches only the same speaker, so another speaker's bubble is left alone.
        if (Box.State != TALKBOX_FREE && Box.Serial == Previous->TalkboxSerial)
            DeleteTalkbox(Previous->TalkboxIndex);
    }
    delete Block;
    Block = nullptr;
    Block = new TMessageBlock(Position, Speaker);
    Block->start(Text);
    return Block;
}

TMessageBlock* TMessageStorage::findBlock(const std::string& Speaker)
{
    if (Block != nullptr && Block->Speaker == Speaker)
        return Block;
    return nullptr;
}

bool IsSpeakerNear(const std::string& Speaker)
{
    const TCreature* Creature = GetCreatureByName(Speaker.c_str());
    if (Creature == nullptr)
        return false;
    // The distance is measured from the square that the player's pending step leads to.
    return Creature->Z == PlayerZ && std::abs(PlayerX + PendingStepX - Creature->X) <= 3 &&
           std::abs(PlayerY + PendingStepY - Creature->Y) <= 3;
}
