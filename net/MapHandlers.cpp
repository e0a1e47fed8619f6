/*
 * Applies the server's map messages to the kept map around the player: full descriptions, rows and
 * floors after a scroll or floor change, and creates, changes, deletes and moves on single fields.
 * Absolute positions become kept-field indices through GetKeptField, and a position outside the
 * kept map throws, which ends the message. Runs of empty fields are counted in the shared
 * FieldSkipCount, which each description entry point resets before its first field. Creatures
 * leaving a field lose OnMap, changed fields on the player's floor go to the automap, and
 * inconsistent fields throw with a dump of their contents.
 */
#include "net/MapHandlers.h"

#include "foundation/Clock.h"
#include "foundation/Exception.h"
#include "foundation/Utils.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "net/ObjectDescriptions.h"
#include "state/Bubbles.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Effects.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// An x of 0xFFFF marks a creature addressed by its id instead of by a field. It is also the bound
// that the player's coordinates must stay below.
constexpr int OFF_MAP_X = 0xFFFF;
constexpr int HIGHEST_FLOOR = 15;
constexpr int SURFACE_FLOOR = 7;
// A stack position of 255 lets AddObject choose the place instead of inserting at a given index.
constexpr int STACK_POSITION_ANY = 255;

// The highest floor index the kept map uses at the player's floor.
int HighestFloorIndex()
{
    // Above ground every kept floor is used. Below ground only relative floors 0 to 4 are used,
    // the span from two floors above the player to two below.
    return PlayerZ <= SURFACE_FLOOR ? MAPSIZE_Z - 1 : 4;
}

// The kept field of an absolute position of a map-changing message; a
// position the client does not keep ends the message.
void ToKeptField(int x, int y, int z, int& rx, int& ry, int& rz)
{
    if (!GetKeptField(x, y, z, rx, ry, rz))
        throw TMyException(__FILE__, __LINE__, "position outside the kept map", "x", x, "y", y,
                           ("z: " + std::to_string(z)).c_str());
}

// Reads the rest of a field address whose x was read, then the stack
// position, which it returns; a field the client does not keep ends the
// message.
int ReadStackAddress(TByteBufferReader& Reader, int x, int& rx, int& ry, int& rz)
{
    int y = GetWord(Reader);
    int z = GetByte(Reader);
    int StackPosition = GetByte(Reader);
    ToKeptField(x, y, z, rx, ry, rz);
    return StackPosition;
}

void RecordAutomapField(int rx, int ry, int rz)
{
    // Only fields on the player's floor belong to the automap.
    if (rz == GetPlayerFloorIndex())
        UpdateAutomapField(rx, ry);
}

// " (Type,Data)" for every thing of the field in drawing order.
std::string ListCylinderByIteration(int rx, int ry, int rz)
{
    std::string Text;
    TObject Object;
    GetFirstObject(rx, ry, rz, Object);
    // Both this iteration and the by-position listing below are dumped, so any disagreement
    // between the two shows in the report.
    while (Object.Type != 0)
    {
        Text += " (" + std::to_string(Object.Type) + "," + std::to_string(Object.Data) + ")";
        GetNextObject(Object);
    }
    return Text;
}

// Every stack position 0..9 of the field.
std::string ListCylinderByPosition(int rx, int ry, int rz)
{
    std::string Text;
    for (int Position = 0; Position < OBJECTS_PER_POINT; ++Position)
    {
        TObject Object;
        GetObject(rx, ry, rz, Position, Object);
        // An empty slot appears as "(-)" without the leading space that an object gets.
        if (Object.Type == 0)
            Text += "(-)";
        else
            Text += " (" + std::to_string(Object.Type) + "," + std::to_string(Object.Data) + ")";
    }
    return Text;
}

std::string DumpCylinder(const char* Prefix, int rx, int ry, int rz)
{
    return std::string(" ") + Prefix + "Cylinder (1): " + ListCylinderByIteration(rx, ry, rz) + "\n " +
           Prefix + "Cylinder (2): " + ListCylinderByPosition(rx, ry, rz);
}

[[noreturn]] void ThrowMisplacedObject(int rx, int ry, int rz, int StackPosition)
{
    std::string Reason = " hx: " + std::to_string(rx) + " hy: " + std::to_string(ry) +
                         " hz: " + std::to_string(rz) + " Pos: " + std::to_string(StackPosition) + "\n" +
                         DumpCylinder("", rx, ry, rz);
    throw TMyException(__FILE__, __LINE__, "Object is not where it should be", "", 0, "", 0, Reason.c_str());
}

// The thing at an existing stack position of a kept field.
TObject ThingAt(int rx, int ry, int rz, int StackPosition)
{
    TObject Object;
    // A stack position at or past the field's object count throws with a dump of the field instead
    // of reading a thing that is not there.
    if (StackPosition >= GetMapPoint(rx, ry, rz).getObjectCount())
        ThrowMisplacedObject(rx, ry, rz, StackPosition);
    GetObject(rx, ry, rz, StackPosition, Object);
    return Object;
}

TCreature* CreatureOf(const TObject& Object)
{
    // Data 0 is not a creature id, so it yields null just as a non-creature does.
    if (Object.Type != CREATURE || Object.Data == 0)
        return nullptr;
    return GetCreature(static_cast<uint32_t>(Object.Data));
}

// Reads a thing (object or creature) for the field; false when it named no
// creature and nothing is to be stored.
bool ReadThing(TByteBufferReader& Reader, int rx, int ry, int rz, TObject& Thing)
{
    int Type = GetWord(Reader);
    // All three creature codes go to ReadCreatureData. It returns the id of the described
    // creature, or 0 when there is none to store.
    if (Type == UNKNOWNCREATURE || Type == OUTDATEDCREATURE || Type == CREATURE)
    {
        uint32_t CreatureID = ReadCreatureData(Reader, Type, rx, ry, rz);
        if (CreatureID == 0)
            return false;
        InitObject(Thing, static_cast<int>(CreatureID), CREATURE);
        return true;
    }
    InitObject(Thing, 0, Type);
    ReadObjectData(Reader, Thing);
    // A created object starts its animation from the beginning.
    if (IsObjectAnimated(Thing))
    {
        Thing.Phase = 1;
        Thing.PhaseStart = TickCounter;
    }
    return true;
}

bool IsStep(int dx, int dy, int dz)
{
    // This covers the eight neighbours and also no move at all. For example, (1,-1,0) is a step,
    // while (2,0,0) or any floor change is a jump.
    return std::abs(dx) <= 1 && std::abs(dy) <= 1 && dz == 0;
}

int JumpDirection(int dx, int dy, int OldDirection)
{
    // x decides before y, so (2,-3) faces east. A pure floor change keeps OldDirection.
    if (dx > 0)
        return DIRECTION_EAST;
    if (dx < 0)
        return DIRECTION_WEST;
    if (dy < 0)
        return DIRECTION_NORTH;
    if (dy > 0)
        return DIRECTION_SOUTH;
    return OldDirection;
}

// The walking cost of the ground a step ends on, or -1 without a ground.
int GroundWaypoints(int rx, int ry, int rz)
{
    TObject Ground;
    GetObject(rx, ry, rz, 0, Ground);
    // Only a BANK-flagged type in stack position 0 counts as ground. An empty slot or a creature
    // there gives -1.
    if (Ground.Type == 0 || Ground.Type == CREATURE || !GetTypeFlag(Ground.Type, BANK))
        return -1;
    return GetTypeWaypoints(Ground.Type);
}

void StartJump(TCreature* Creature, int dx, int dy)
{
    // The player's own walk is stopped. Any other creature gets StartCreatureWalk with zero deltas
    // and zero waypoints.
    if (Creature->CreatureID == PlayerID)
        StopPlayerWalk();
    Creature->LookDirection = JumpDirection(dx, dy, Creature->LookDirection);
    if (Creature->CreatureID != PlayerID)
        StartCreatureWalk(Creature, 0, 0, 0);
}

// A step keeps the offsets its walk animation just set; a jump ends any walk.
void MoveRecord(TCreature* Creature, int x, int y, int z, bool Step)
{
    if (!Step)
    {
        SetCreaturePosition(Creature, x, y, z);
        return;
    }
    Creature->X = x;
    Creature->Y = y;
    Creature->Z = z;
}

const char* NO_CREATURE_TEXT =
    "MoveCreature has been received for a coordinate where there is no creature anymore [bug0000017]";
const char* NO_BANK_TEXT =
    "MoveCreature has been received for a coordinate where there is no bank as first object [bug0000484]";

// Both forms of each position, kept for the failure report: sx, sy, sz and Dest* are kept-field
// indices, Abs* are absolute, d* are the absolute differences, and rnum is the stack position.
struct TMove
{
    int sx, sy, sz, rnum;
    int DestX, DestY, DestZ;
    int dx, dy, dz;
    int AbsX, AbsY, AbsZ;
    int AbsDestX, AbsDestY, AbsDestZ;
};

[[noreturn]] void ThrowFailedMove(const std::string& Message, const TMove& M, const TCreature* Creature)
{
    auto N = [](int Value) { return std::to_string(Value); };
    std::string Reason = " StartX: " + N(M.sx) + " StartY: " + N(M.sy) + " StartZ: " + N(M.sz) +
                         " RNum: " + N(M.rnum) + "\n DestX: " + N(M.DestX) + " DestY: " + N(M.DestY) +
                         " DestZ: " + N(M.DestZ) + "\n dx: " + N(M.dx) + " dy: " + N(M.dy) +
                         " dz: " + N(M.dz) + "\n abs_sx: " + N(M.AbsX) + " abs_sy: " + N(M.AbsY) +
                         " abs_sz: " + N(M.AbsZ) + "\n abs_zx: " + N(M.AbsDestX) +
                         " abs_zy: " + N(M.AbsDestY) + " abs_zz: " + N(M.AbsDestZ) + "\n";
    try
    {
        // Dumping can itself throw for a bad field. That failure is appended to the text, so the
        // original message is still thrown.
        Reason += DumpCylinder("Start ", M.sx, M.sy, M.sz) + "\n" +
                  DumpCylinder("Destination ", M.DestX, M.DestY, M.DestZ);
    }
    catch (const TMyException& Failure)
    {
        Reason += "Exception during cylinder looping: " + Failure.text();
    }
    // When the creature is known, its id, name, stored position and walk offsets are added.
    if (Creature != nullptr)
        Reason += "\n ID: " + std::to_string(Creature->CreatureID) + " Name: " + Creature->Name +
                  "\n RealX: " + N(Creature->X) + " RealY: " + N(Creature->Y) + " RealZ: " + N(Creature->Z) +
                  "\n DeltaX: " + N(Creature->OffsetX) + " DeltaY: " + N(Creature->OffsetY);
    throw TMyException(__FILE__, __LINE__, Message.c_str(), "", 0, "", 0, Reason.c_str());
}

std::string KindText(const TObject& Object)
{
    switch (Object.Type)
    {
    case UNKNOWNCREATURE:
        return " (UNKNOWNCREATURE, ";
    case OUTDATEDCREATURE:
        return " (OUTDATEDCREATURE, ";
    case CREATURE:
        return " (CREATURE, ";
    default:
        return " (" + std::to_string(Object.Type) + ", ";
    }
}

// dx and dy shift the kept map, and the edge that the shift exposes is then read. The asserts
// check the player's position after the shift, PlayerX - dx and PlayerY - dy.
void ReadRow(TByteBufferReader& Reader, int dx, int dy, int xmin, int ymin, int xmax, int ymax)
{
    // The player's new position must stay a position.
    ASSERT1(In(PlayerX - dx, 0, OFF_MAP_X - 1), PlayerX);
    ASSERT1(In(PlayerY - dy, 0, OFF_MAP_X - 1), PlayerY);
    ScrollMap(dx, dy);
    ReadMapArea(Reader, xmin, ymin, xmax, ymax);
    TalkboxRedrawFlag = true;
}

void FinishFloorChange()
{
    // Every x and y of the kept map is re-recorded in the automap, since the whole view changed
    // with the floor.
    TalkboxRedrawFlag = true;
    StopPlayerWalk();
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            UpdateAutomapField(rx, ry);
}
} // namespace

bool GetKeptField(int x, int y, int z, int& rx, int& ry, int& rz)
{
    // Floors outside 0..15 fail before the conversion. The relative result must also fall inside
    // the kept map, whose floor range follows HighestFloorIndex.
    if (z < 0 || z > HIGHEST_FLOOR)
        return false;
    rx = x;
    ry = y;
    rz = z;
    AbsoluteToRelative(rx, ry, rz);
    return In(rx, 0, MAPSIZE_X - 1) && In(ry, 0, MAPSIZE_Y - 1) && In(rz, 0, HighestFloorIndex());
}

// ---------------------------------------------------------------- descriptions

namespace
{
// Reads one field, or passes an empty field of a run that needs nothing
// more: off the player's floor it has no automap field to record.
[[gnu::always_inline]] inline void ReadField(TByteBufferReader& Reader, int rx, int ry, int rz,
                                             int PlayerFloor)
{
    if (FieldSkipCount > 0 && rz != PlayerFloor)
        --FieldSkipCount;
    else
        ReadFieldData(Reader, rx, ry, rz);
}
} // namespace

void ReadFloors(TByteBufferReader& Reader, int rz)
{
    try
    {
        // FieldSkipCount is not reset here. Callers reset it once, so a run of empty fields can
        // carry from one floor into the next, as in the 2-to-7 loop.
        int PlayerFloor = GetPlayerFloorIndex();
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                ReadField(Reader, rx, ry, rz, PlayerFloor);
    }
    CATCH_WRAP1(rz);
}

void ReadMapArea(TByteBufferReader& Reader, int xmin, int ymin, int xmax, int ymax)
{
    try
    {
        // Reset before the first field, since a run left over from an earlier message would
        // otherwise skip fields of this one.
        FieldSkipCount = 0;
        int PlayerFloor = GetPlayerFloorIndex();
        auto ReadFloor = [&](int rz)
        {
            for (int rx = xmin; rx <= xmax; ++rx)
                for (int ry = ymin; ry <= ymax; ++ry)
                    ReadField(Reader, rx, ry, rz, PlayerFloor);
        };
        // At or above ground, relative floors 0 to 7 are read in rising order.
        if (PlayerZ <= SURFACE_FLOOR)
        {
            for (int rz = 0; rz <= SURFACE_FLOOR; ++rz)
                ReadFloor(rz);
        }
        else
        {
            // Two floors above to two floors below the player, as far as floors exist.
            int Lowest = std::max(PlayerZ - 14, -1) + 1;
            // Examples of Lowest: PlayerZ 8 gives 0 and reads 4 down to 0. PlayerZ 14 gives 1.
            // PlayerZ 15 gives 2, so only floors 13 to 15 are read.
            for (int rz = 4; rz >= Lowest; --rz)
                ReadFloor(rz);
        }
    }
    CATCH_WRAP2(xmin, ymin);
}

void ReceiveFullMap(TByteBufferReader& Reader)
{
    // x and y live outside the try so that the rethrow can report them.
    int x = 0;
    int y = 0;
    try
    {
        x = GetWord(Reader);
        y = GetWord(Reader);
        int z = GetByte(Reader);
        ASSERT1(z <= HIGHEST_FLOOR, z);
        PlayerX = x;
        PlayerY = y;
        PlayerZ = z;
        // The map is cleared and every creature is marked off the map before the read, so only the
        // creatures this description names end up on it.
        ClearMap();
        for (TCreature& Creature : Creatures)
            Creature.OnMap = false;
        ReadMapArea(Reader, 0, 0, MAPSIZE_X - 1, MAPSIZE_Y - 1);
        TalkboxRedrawFlag = true;
        StopPlayerWalk();
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "PlayerX", x, "PlayerY", y);
    }
}

void ReceiveTopRow(TByteBufferReader& Reader)
{
    try
    {
        // North: the map shifts by dy=1 and row 0 is read.
        ReadRow(Reader, 0, 1, 0, 0, MAPSIZE_X - 1, 0);
    }
    CATCH_WRAP();
}

void ReceiveRightRow(TByteBufferReader& Reader)
{
    try
    {
        // East: the map shifts by dx=-1 and column MAPSIZE_X-1 is read.
        ReadRow(Reader, -1, 0, MAPSIZE_X - 1, 0, MAPSIZE_X - 1, MAPSIZE_Y - 1);
    }
    CATCH_WRAP();
}

void ReceiveBottomRow(TByteBufferReader& Reader)
{
    try
    {
        // South: the map shifts by dy=-1 and row MAPSIZE_Y-1 is read.
        ReadRow(Reader, 0, -1, 0, MAPSIZE_Y - 1, MAPSIZE_X - 1, MAPSIZE_Y - 1);
    }
    CATCH_WRAP();
}

void ReceiveLeftRow(TByteBufferReader& Reader)
{
    try
    {
        // West: the map shifts by dx=1 and column 0 is read.
        ReadRow(Reader, 1, 0, 0, 0, 0, MAPSIZE_Y - 1);
    }
    CATCH_WRAP();
}

void ReceiveTopFloor(TByteBufferReader& Reader)
{
    try
    {
        ASSERT1(PlayerZ > 0, PlayerZ);
        ASSERT2(PlayerX < OFF_MAP_X - 1 && PlayerY < OFF_MAP_X - 1, PlayerX, PlayerY);
        // Going up a floor adds 1 to both x and y, so the asserts require both to be below 0xFFFE
        // beforehand.
        PlayerZ -= 1;
        PlayerX += 1;
        PlayerY += 1;
        // While still underground, only the new top floor, relative 4, is read. Arriving at floor
        // 7, for example from 8, reads relative floors 2 to 7. Higher up, nothing is read.
        if (PlayerZ > SURFACE_FLOOR)
        {
            ChangeFloor(-1);
            FieldSkipCount = 0;
            ReadFloors(Reader, 4);
        }
        else if (PlayerZ == SURFACE_FLOOR)
        {
            // Back at the surface: the floors above come into view.
            ChangeFloor(-3);
            FieldSkipCount = 0;
            for (int rz = 2; rz <= 7; ++rz)
                ReadFloors(Reader, rz);
        }
        FinishFloorChange();
    }
    CATCH_WRAP();
}

void ReceiveBottomFloor(TByteBufferReader& Reader)
{
    try
    {
        ASSERT1(PlayerZ < HIGHEST_FLOOR, PlayerZ);
        ASSERT2(PlayerX > 0 && PlayerY > 0, PlayerX, PlayerY);
        // Going down a floor subtracts 1 from both x and y, so the asserts require both to be
        // above 0.
        PlayerZ += 1;
        PlayerX -= 1;
        PlayerY -= 1;
        // From PlayerZ 9 down, only relative floor 0, two floors below, is read, and at 14 not
        // even that, since floor 16 does not exist. Arriving at 8 reads relative 2 down to 0,
        // which is floors 8 to 10. On the surface nothing is read.
        if (PlayerZ > SURFACE_FLOOR + 1)
        {
            ChangeFloor(1);
            FieldSkipCount = 0;
            // Floors beyond the lowest do not exist.
            if (PlayerZ < HIGHEST_FLOOR - 1)
                ReadFloors(Reader, 0);
        }
        else if (PlayerZ == SURFACE_FLOOR + 1)
        {
            // Just below ground: the two floors beneath come into view.
            ChangeFloor(3);
            FieldSkipCount = 0;
            for (int rz = 2; rz >= 0; --rz)
                ReadFloors(Reader, rz);
        }
        FinishFloorChange();
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- field changes

void ReceiveFieldData(TByteBufferReader& Reader)
{
    int rx = 0, ry = 0, rz = 0;
    try
    {
        int x = GetWord(Reader);
        int y = GetWord(Reader);
        int z = GetByte(Reader);
        ToKeptField(x, y, z, rx, ry, rz);
        // The field is emptied first, and the skip count is reset because this message carries no
        // run from before.
        ClearMapPoint(rx, ry, rz, false);
        FieldSkipCount = 0;
        // The field reader records the field in the automap.
        ReadFieldData(Reader, rx, ry, rz);
    }
    CATCH_WRAP2(rx, ry);
}

void ReceiveCreateOnMap(TByteBufferReader& Reader)
{
    int rx = 0, ry = 0, rz = 0;
    try
    {
        int x = GetWord(Reader);
        int StackPosition = ReadStackAddress(Reader, x, rx, ry, rz);
        // A given stack position may equal the count, which appends at the top, but it must stay
        // below OBJECTS_PER_POINT.
        if (StackPosition != STACK_POSITION_ANY)
        {
            int Count = GetMapPoint(rx, ry, rz).getObjectCount();
            ASSERT2(StackPosition <= Count && StackPosition < OBJECTS_PER_POINT, StackPosition, Count);
        }
        TObject Thing;
        if (!ReadThing(Reader, rx, ry, rz, Thing))
            return;
        if (StackPosition == STACK_POSITION_ANY)
            AddObject(rx, ry, rz, Thing);
        else
            InsertObject(rx, ry, rz, StackPosition, Thing);
        // When the player's own creature is placed, his walk is stopped.
        if (Thing.Type == CREATURE && static_cast<uint32_t>(Thing.Data) == PlayerID && PlayerID != 0)
            StopPlayerWalk();
        RecordAutomapField(rx, ry, rz);
    }
    CATCH_WRAP2(rx, ry);
}

void ReceiveChangeOnMap(TByteBufferReader& Reader)
{
    int rx = 0, ry = 0, rz = 0;
    try
    {
        int x = GetWord(Reader);
        if (x == OFF_MAP_X)
        {
            // A creature addressed by id: its description changes, its place
            // on the map does not.
            GetQuad(Reader);
            // Only the three creature codes may follow the skipped id; any other type throws.
            int Type = GetWord(Reader);
            if (Type != UNKNOWNCREATURE && Type != OUTDATEDCREATURE && Type != CREATURE)
                throw TMyException(__FILE__, __LINE__, "Received an object when a creature was expected.",
                                   "Type", Type, "", 0, "");
            ReadCreatureDataInPlace(Reader, Type);
            return;
        }
        int StackPosition = ReadStackAddress(Reader, x, rx, ry, rz);
        // The old thing is fetched first, so a stack position past the field throws with a dump
        // before anything is read into it.
        TObject Old = ThingAt(rx, ry, rz, StackPosition);
        TObject Thing;
        if (!ReadThing(Reader, rx, ry, rz, Thing))
            return;
        TCreature* OldCreature = CreatureOf(Old);
        // A creature replaced by anything but itself leaves the map. An update of the same
        // creature keeps OnMap.
        if (OldCreature != nullptr && !(Thing.Type == CREATURE && Thing.Data == Old.Data))
            OldCreature->OnMap = false;
        ChangeObject(rx, ry, rz, StackPosition, Thing);
        RecordAutomapField(rx, ry, rz);
    }
    CATCH_WRAP2(rx, ry);
}

void ReceiveDeleteOnMap(TByteBufferReader& Reader)
{
    int rx = 0, ry = 0, rz = 0;
    try
    {
        int x = GetWord(Reader);
        if (x == OFF_MAP_X)
        {
            uint32_t CreatureID = GetQuad(Reader);
            // Id 0 and unknown ids are ignored.
            if (CreatureID != 0)
                if (TCreature* Creature = GetCreature(CreatureID))
                    Creature->OnMap = false;
            return;
        }
        int StackPosition = ReadStackAddress(Reader, x, rx, ry, rz);
        TObject Old = ThingAt(rx, ry, rz, StackPosition);
        // A deleted creature is marked off the map before its slot is removed.
        if (TCreature* Creature = CreatureOf(Old))
            Creature->OnMap = false;
        DeleteObject(rx, ry, rz, StackPosition);
        RecordAutomapField(rx, ry, rz);
    }
    CATCH_WRAP2(rx, ry);
}

void ReceiveMoveCreature(TByteBufferReader& Reader)
{
    try
    {
        int x = GetWord(Reader);
        int y = 0, z = 0, StackPosition = 0;
        uint32_t CreatureID = 0;
        // The source is either a field address or, after 0xFFFF, a creature id. The destination
        // follows in both cases.
        if (x != OFF_MAP_X)
        {
            y = GetWord(Reader);
            z = GetByte(Reader);
            StackPosition = GetByte(Reader);
        }
        else
            CreatureID = GetQuad(Reader);
        int DestX = GetWord(Reader);
        int DestY = GetWord(Reader);
        int DestZ = GetByte(Reader);

        // The player must stand on its own field unless that field is full
        // and the player was pushed off its stack.
        int px = PlayerX, py = PlayerY, pz = PlayerZ;
        AbsoluteToRelative(px, py, pz);
        bool PlayerFound = false;
        TObject Object;
        // The whole stack is scanned. The throw needs both no player found and an empty top slot,
        // so a field with all OBJECTS_PER_POINT slots used passes.
        GetFirstObject(px, py, pz, Object);
        while (Object.Type != 0)
        {
            if (Object.Type == CREATURE && static_cast<uint32_t>(Object.Data) == PlayerID)
                PlayerFound = true;
            GetNextObject(Object);
        }
        TObject Top;
        GetObject(px, py, pz, OBJECTS_PER_POINT - 1, Top);
        if (!PlayerFound && Top.Type == 0)
        {
            std::string Reason = " hx: " + std::to_string(px) + " hy: " + std::to_string(py) +
                                 " hz: " + std::to_string(pz) + "\n" + DumpCylinder("", px, py, pz);
            throw TMyException(__FILE__, __LINE__, "Player object is not where it should be", "", 0, "", 0,
                               Reason.c_str());
        }

        if (x != OFF_MAP_X)
            MoveCreatureFromField(x, y, z, StackPosition, DestX, DestY, DestZ);
        else
            MoveCreatureByID(CreatureID, DestX, DestY, DestZ);
    }
    CATCH_WRAP();
}

void MoveCreatureFromField(int x, int y, int z, int StackPosition, int DestX, int DestY, int DestZ)
{
    try
    {
        // M collects every value for ThrowFailedMove's report. Both ends of the move must lie in
        // the kept map, or the conversions throw.
        TMove M{};
        M.AbsX = x, M.AbsY = y, M.AbsZ = z;
        M.AbsDestX = DestX, M.AbsDestY = DestY, M.AbsDestZ = DestZ;
        M.rnum = StackPosition;
        M.dx = DestX - x, M.dy = DestY - y, M.dz = DestZ - z;
        ToKeptField(x, y, z, M.sx, M.sy, M.sz);
        ToKeptField(DestX, DestY, DestZ, M.DestX, M.DestY, M.DestZ);
        // The step check uses the absolute deltas, so moving one field diagonally is a step and
        // moving two fields is a jump.
        bool Step = IsStep(M.dx, M.dy, M.dz);

        TObject Moved;
        // Only a stack position inside the field is read. A non-creature found there is named with
        // its type and data in the report.
        if (StackPosition < OBJECTS_PER_POINT)
            GetObject(M.sx, M.sy, M.sz, StackPosition, Moved);
        if (Moved.Type != CREATURE)
        {
            std::string Message = NO_CREATURE_TEXT;
            if (Moved.Type != 0)
                Message += KindText(Moved) + std::to_string(Moved.Data) + ")";
            ThrowFailedMove(Message, M, nullptr);
        }
        TCreature* Creature = CreatureOf(Moved);
        // A creature object whose id is not known is still moved, but no walk or jump is started
        // for it.
        if (Creature != nullptr)
        {
            int Waypoints = 0;
            if (Step)
            {
                Waypoints = GroundWaypoints(M.DestX, M.DestY, M.DestZ);
                if (Waypoints < 0)
                    ThrowFailedMove(NO_BANK_TEXT, M, Creature);
                StartCreatureWalk(Creature, M.dx, M.dy, Waypoints);
            }
            else
                StartJump(Creature, M.dx, M.dy);
            // The record moves by the absolute delta from its own stored X, Y and Z.
            MoveRecord(Creature, Creature->X + M.dx, Creature->Y + M.dy, Creature->Z + M.dz, Step);
        }
        // The thing is deleted at the source and added at the destination, and each field is
        // recorded in the automap when it lies on the player's floor.
        DeleteObject(M.sx, M.sy, M.sz, StackPosition);
        RecordAutomapField(M.sx, M.sy, M.sz);
        AddObject(M.DestX, M.DestY, M.DestZ, Moved);
        RecordAutomapField(M.DestX, M.DestY, M.DestZ);
    }
    CATCH_WRAP();
}

void MoveCreatureByID(uint32_t CreatureID, int DestX, int DestY, int DestZ)
{
    try
    {
        int rx = 0, ry = 0, rz = 0;
        // The destination is checked before the id, so a destination outside the kept map throws
        // even for id 0 or an unknown creature. Otherwise those two are ignored.
        ToKeptField(DestX, DestY, DestZ, rx, ry, rz);
        if (CreatureID == 0)
            return;
        TCreature* Creature = GetCreature(CreatureID);
        if (Creature == nullptr)
            return;
        // The deltas come from the creature's stored position, because no source field is given.
        int dx = DestX - Creature->X;
        int dy = DestY - Creature->Y;
        int dz = DestZ - Creature->Z;
        if (IsStep(dx, dy, dz))
        {
            int Waypoints = GroundWaypoints(rx, ry, rz);
            if (Waypoints < 0)
                throw TMyException(__FILE__, __LINE__, NO_BANK_TEXT, "", 0, "", 0, "");
            StartCreatureWalk(Creature, dx, dy, Waypoints);
        }
        else
            StartJump(Creature, dx, dy);
        MoveRecord(Creature, DestX, DestY, DestZ, IsStep(dx, dy, dz));
        TObject Thing;
        InitObject(Thing, static_cast<int>(CreatureID), CREATURE);
        // The creature's thing is added at the destination; no source field is touched here.
        AddObject(rx, ry, rz, Thing);
        RecordAutomapField(rx, ry, rz);
    }
    CATCH_WRAP();
}
