// Paces the speech bubbles of an NPC's answer: every statement goes into the
// NPCs tab at once, the bubbles appear one after another while the player
// stays near the NPC.
#pragma once

#include "foundation/Exception.h"

#include <string>
#include <vector>

struct TPosition
{
    int x = 0;
    int y = 0;
    int z = 0;
};

class TMessageBlock
{
public:
    TMessageBlock(const TPosition& Position, const std::string& Speaker);

    std::string getSpeaker() const { return Speaker; }
    // Adds a statement: into the NPCs tab now, as a bubble when its turn comes.
    void start(const std::string& Text);
    void showNextPart();
    // The work of the internal message that paces the bubbles.
    void update();

    std::vector<std::string> Parts;
    std::string Speaker;
    int x;
    int y;
    int z;
    int TalkboxIndex = -1;
    // The creation number of the bubble in TalkboxIndex, so that only that
    // bubble is removed and never a later one of another speaker in the slot.
    int TalkboxSerial = -1;
    unsigned NextPart = 0;
    int DueTime = 0;
};

class TMessageStorage : public TSingleton<TMessageStorage>
{
public:
    TMessageStorage() = default;
    TMessageStorage(const TMessageStorage&) = delete;
    TMessageStorage& operator=(const TMessageStorage&) = delete;
    virtual ~TMessageStorage();

    // A first statement: the block of a new answer replaces the current one.
    TMessageBlock* setMessage(const std::string& Speaker, const TPosition& Position, const std::string& Text);
    TMessageBlock* findBlock(const std::string& Speaker);
    TMessageBlock* getBlock() const { return Block; }

private:
    TMessageBlock* Block = nullptr;
};

bool IsSpeakerNear(const std::string& Speaker);
