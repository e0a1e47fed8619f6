/*
 * Owns the four appearance tables and fills them from the data file. The file starts with a
 * signature and four counts. Then come items 100..ItemCount, followed by outfits, effects and
 * missiles, each numbered from 1. Each entry is a run of attribute bytes ended by FLAGS, then its
 * geometry bytes, then its sprite numbers. After reading, the market list is built and sorted by
 * name, and effects 56 and 57 get longer loops. Every load frees earlier tables first, and a
 * failed read frees what it had allocated.
 */
#include "world/Objects.h"

#include "foundation/BinaryFile.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

TCheckedVector<TObjectType>* ObjectProperties = nullptr;
TCheckedVector<TObjectType>* OutfitProperties = nullptr;
TCheckedVector<TObjectType>* EffectProperties = nullptr;
TCheckedVector<TObjectType>* MissileProperties = nullptr;
uint32_t ObjectTypesSignature = 0;
std::vector<int32_t> MarketObjectTypes;

namespace
{
// A single entry never holds more sprites than this.
constexpr int64_t MAX_SPRITES_PER_ENTRY = 16384;
// One byte is left for the terminator that ReadObjectType writes after a market name.
constexpr int MAX_MARKET_NAME_LENGTH = OBJECT_NAME_LENGTH - 1;

void ReadObjectTypeFile(const char* FileName);

// Resetting to null makes a second free harmless and lets Lookup report that the tables are not
// loaded.
template <typename T> void FreeTable(TCheckedVector<T>*& Table)
{
    delete Table;
    Table = nullptr;
}
} // namespace

TObjectType::TObjectType()
{
    // snprintf stays inside Name and always terminates it.
    std::snprintf(Name, sizeof(Name), "%s", "unknown");
}

TObjectType::~TObjectType()
{
    // Each record owns its sprite array, which ReadObjectType creates and BuildAnimationLoop may
    // replace.
    delete[] Sprites;
}

void InitObjects()
{
    try
    {
        // Tables of an earlier load are freed, not forgotten.
        DeleteObjectTypes();
        const char* FileName = GetFileName(false, DAT_FILE);
        // A missing file and an unreadable one are reported with different codes.
        if (!FileExists(FileName))
            throw CANNOT_FIND_DAT_FILE;
        try
        {
            LoadObjectTypes(FileName);
        }
        catch (const TMyException&)
        {
            // Whatever went wrong inside, the file is unusable.
            throw CANNOT_OPEN_DAT_FILE;
        }
    }
    CATCH_WRAP();
}

void ExitObjects()
{
    try
    {
        DeleteObjectTypes();
    }
    CATCH_WRAP();
}

void ReloadObjects()
{
    try
    {
        ExitObjects();
        InitObjects();
    }
    CATCH_WRAP();
}

void LoadObjectTypes(const char* FileName)
{
    try
    {
        ASSERT(FileName!=NULL);
        // Freed here as well, so a direct call also replaces any earlier tables.
        DeleteObjectTypes();
        try
        {
            ReadObjectTypeFile(FileName);
        }
        catch (...)
        {
            // Half-read tables are of no use to anyone; leave the module unloaded.
            DeleteObjectTypes();
            throw;
        }
    }
    CATCH_WRAP();
}

bool CheckObjectTypeFile(const char* FileName)
{
    try
    {
        TBinaryFileReader Reader;
        Reader.open(FileName);
        // The signature is skipped; only the structure is checked.
        Reader.readQuad();
        const int ItemCount = Reader.readWord();
        const int OutfitCount = Reader.readWord();
        const int EffectCount = Reader.readWord();
        const int MissileCount = Reader.readWord();
        // The loader doubles the loops of effects 56 and 57, so they must be there.
        if (ItemCount < 99 || EffectCount < 57)
            return false;
        // Item numbers start at 100, so ItemCount - 99 item entries come first; ItemCount 150
        // gives 51. Each entry is parsed into a scratch record that is thrown away at once, so no
        // global table changes.
        const int Entries = ItemCount - 99 + OutfitCount + EffectCount + MissileCount;
        for (int Entry = 0; Entry < Entries; ++Entry)
        {
            TObjectType Scratch;
            ReadObjectType(Reader, Scratch);
        }
        Reader.close();
        return true;
    }
    catch (...)
    {
        // Any exception counts as an invalid file.
        return false;
    }
}

namespace
{
void ReadObjectTypeFile(const char* FileName)
{

    TBinaryFileReader Reader;
    Reader.open(FileName);
    ObjectTypesSignature = Reader.readQuad();
    int ItemCount = Reader.readWord();
    int OutfitCount = Reader.readWord();
    int EffectCount = Reader.readWord();
    int MissileCount = Reader.readWord();

    // The loops below read items 100..ItemCount and the others 1..count, so each table must cover
    // those numbers.
    ObjectProperties = new TCheckedVector<TObjectType>(100, ItemCount);
    OutfitProperties = new TCheckedVector<TObjectType>(1, OutfitCount);
    EffectProperties = new TCheckedVector<TObjectType>(1, EffectCount);
    MissileProperties = new TCheckedVector<TObjectType>(1, MissileCount);

    // The read order is fixed by the file: all items, then outfits, effects and missiles.
    for (int Type = 100; Type <= ItemCount; ++Type)
        ReadObjectType(Reader, ObjectProperties->at(Type));
    for (int Number = 1; Number <= OutfitCount; ++Number)
        ReadObjectType(Reader, OutfitProperties->at(Number));
    for (int Number = 1; Number <= EffectCount; ++Number)
        ReadObjectType(Reader, EffectProperties->at(Number));
    for (int Number = 1; Number <= MissileCount; ++Number)
        ReadObjectType(Reader, MissileProperties->at(Number));
    Reader.close();

    for (int Type = 100; Type <= ItemCount; ++Type)
    {
        const TObjectType& Entry = ObjectProperties->at(Type);
        // Only types whose MarketTradeAs names themselves are listed, so variants that trade as
        // another type do not appear separately.
        if (GetEntryFlag(Entry, MARKET) && Entry.MarketTradeAs == Type)
            MarketObjectTypes.push_back(Type);
    }
    // The list is filled in type order, and stable_sort keeps that order among equal names.
    std::stable_sort(MarketObjectTypes.begin(), MarketObjectTypes.end(), CompareTypeNames);

    // These two effects play their loop twice as long as stored.
    TObjectType& Effect56 = EffectProperties->at(56);
    // CheckObjectTypeFile requires at least 57 effects for these lookups. If either effect has
    // only one phase, BuildAnimationLoop throws and the whole load fails.
    BuildAnimationLoop(Effect56, Effect56.Phases * 2);
    TObjectType& Effect57 = EffectProperties->at(57);
    BuildAnimationLoop(Effect57, Effect57.Phases * 2);
}
} // namespace

void ReadObjectType(TBinaryFileReader& Reader, TObjectType& Entry)
{
    try
    {
        for (;;)
        {
            // Attribute bytes run until the FLAGS byte. Every other byte sets its own flag bit,
            // and only the cases below read data words after it.
            int Attribute = Reader.readByte();
            if (Attribute == FLAGS)
                break;
            Entry.Flags.set(static_cast<size_t>(Attribute));
            switch (Attribute)
            {
            case BANK:
                Entry.Waypoints = Reader.readWord();
                break;
            case WRITE:
            case WRITEONCE:
                Entry.TextLength = Reader.readWord();
                break;
            case LIGHT:
                Entry.LightBrightness = Reader.readWord();
                Entry.LightColor = Reader.readWord();
                break;
            case SHIFT:
                Entry.ShiftX = Reader.readWord();
                Entry.ShiftY = Reader.readWord();
                break;
            case HEIGHT:
                Entry.Elevation = Reader.readWord();
                break;
            case AUTOMAP:
                Entry.AutomapColor = Reader.readWord();
                break;
            case LENSHELP:
                Entry.LensHelp = Reader.readWord();
                break;
            case BODYPOSITION:
                Entry.BodyPosition = Reader.readWord();
                break;
            case MARKET:
            {
                Entry.MarketCategory = Reader.readWord();
                Entry.MarketTradeAs = Reader.readWord();
                Entry.MarketShowAs = Reader.readWord();
                int Length = Reader.readWord();
                // An overlong name rejects the whole file, which keeps the terminator written
                // below inside Name. The market name replaces the "unknown" set by the
                // constructor.
                if (Length > MAX_MARKET_NAME_LENGTH)
                    throw CANNOT_OPEN_DAT_FILE;
                Reader.readBytes(reinterpret_cast<uint8_t*>(Entry.Name), Length);
                Entry.Name[Length] = 0;
                Entry.MarketProfessions = Reader.readWord();
                Entry.MarketMinLevel = Reader.readWord();
                break;
            }
            case DISCARDED:
                // The word is read and dropped so the reader stays at the next attribute.
                Reader.readWord();
                break;
            default:
                break;
            }
        }

        Entry.Width = Reader.readByte();
        Entry.Height = Reader.readByte();
        // Only entries larger than one field store ExactSize; single-field entries get 32.
        if (Entry.Width > 1 || Entry.Height > 1)
            Entry.ExactSize = Reader.readByte();
        else
            Entry.ExactSize = 32;
        Entry.Layers = Reader.readByte();
        Entry.PatternWidth = Reader.readByte();
        Entry.PatternHeight = Reader.readByte();
        Entry.PatternDepth = Reader.readByte();
        Entry.Phases = Reader.readByte();

        // The 64-bit product keeps seven byte-sized counts from overflowing before the limit
        // check. A 0 in any count gives an empty array.
        int64_t Count = static_cast<int64_t>(Entry.Width) * Entry.Height * Entry.Layers * Entry.PatternWidth *
                        Entry.PatternHeight * Entry.PatternDepth * Entry.Phases;
        if (Count > MAX_SPRITES_PER_ENTRY)
            throw CANNOT_OPEN_DAT_FILE;
        ASSERT(Entry.Sprites == NULL);
        // The trailing () zero-fills the array before the reads.
        Entry.Sprites = new uint32_t[static_cast<size_t>(Count)]();
        for (int64_t i = 0; i < Count; ++i)
            Entry.Sprites[i] = Reader.readQuad();
    }
    CATCH_WRAP();
}

void DeleteObjectTypes()
{
    try
    {
        FreeTable(ObjectProperties);
        FreeTable(OutfitProperties);
        FreeTable(EffectProperties);
        FreeTable(MissileProperties);
        // The market list is cleared with the tables because it holds their type numbers.
        MarketObjectTypes.clear();
    }
    CATCH_WRAP();
}

void BuildAnimationLoop(TObjectType& Entry, int NewPhases)
{
    // A record with one phase has no loop to stretch.
    if (Entry.Phases <= 1)
        ThrowMessage(__FILE__, __LINE__, "BuildAnimationLoop: Appearance type has no animation.");
    if (NewPhases < 1)
        throw TMyException(__FILE__, __LINE__, "BuildAnimationLoop: Invalid number of phases.", "NewPhases",
                           NewPhases, "", 0, "");

    // Sprites of one phase; the file may declare a geometry count of 0.
    size_t PerPhase = static_cast<size_t>(Entry.Width) * Entry.Height * Entry.Layers * Entry.PatternWidth *
                      Entry.PatternHeight * Entry.PatternDepth;
    int LoopLength = Entry.Phases;
    // With PerPhase 0 there is nothing to compare, so LoopLength stays at the stored phase count.
    if (PerPhase > 0)
    {
        // The loop ends at the first later phase whose first sprite equals phase 1's first sprite;
        // only that one sprite is compared. Example: 6 phases, with phase 4 starting like phase 1,
        // give LoopLength 3. NewPhases 12 then repeats phases 1..3 four times.
        for (int i = 1; i < Entry.Phases; ++i)
        {
            if (Entry.Sprites[i * PerPhase] == Entry.Sprites[0])
            {
                LoopLength = i;
                break;
            }
        }
    }

    uint32_t* NewSprites = new uint32_t[PerPhase * static_cast<size_t>(NewPhases)];
    for (int p = 0; p < NewPhases; ++p)
    {
        // Phase is the slowest index of the sprite array, so each phase is one contiguous block of
        // PerPhase sprites.
        size_t From = static_cast<size_t>(p % LoopLength) * PerPhase;
        std::copy(Entry.Sprites + From, Entry.Sprites + From + PerPhase, NewSprites + p * PerPhase);
    }
    delete[] Entry.Sprites;
    Entry.Sprites = NewSprites;
    Entry.Phases = NewPhases;
}

bool CompareTypeNames(int Left, int Right)
{
    const char* LeftName = ObjectProperties->at(Left).Name;
    const char* RightName = ObjectProperties->at(Right).Name;
    // ASCII letters compare without case, as unsigned bytes, up to the terminator or
    // OBJECT_NAME_LENGTH. Equal names give false, as a strict ordering for stable_sort requires.
    for (int i = 0; i < OBJECT_NAME_LENGTH; ++i)
    {
        unsigned char a = static_cast<unsigned char>(LeftName[i]);
        unsigned char b = static_cast<unsigned char>(RightName[i]);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return a < b;
        if (a == 0)
            return false;
    }
    return false;
}
