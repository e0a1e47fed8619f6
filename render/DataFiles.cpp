// Reading the sprite and picture files: headers and index tables at start-up,
// single sprites and tiles on demand.
#include "foundation/BinaryFile.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "render/Graphics.h"

#include <cstring>
#include <unordered_map>

// Header values of the loaded files. Both counts are 0 until a load succeeds, and again after the
// matching Free.
uint32_t SpriteFileSignature = 0;
int NumberOfSprites = 0;
uint32_t PictureFileSignature = 0;
int NumberOfPictures = 0;

namespace
{
// Key (3 bytes) and DataLength (2) of a sprite record; DataLength of a tile record.
constexpr uint32_t SPRITE_RECORD_HEADER = 5;
constexpr uint32_t TILE_RECORD_HEADER = 2;

std::string SpriteFileName;
// The sprite index takes no more room than the file's own: the offsets, and
// the colour keys (packed red, green, blue) of the sprites decoded so far.
std::vector<uint32_t> SpriteOffsets;
std::unordered_map<int, uint32_t> SpriteKeys;
std::string PictureFileName;
std::vector<TPictureIndexEntry> PictureIndex;
// Bumped on every picture load, free and restore, so a holder of picture data can tell that the
// table has changed.
uint32_t PictureFileGeneration = 0;

// Starts a tile as all key colour, so every pixel that the runs skip keeps the key.
void FillWithKey(uint8_t* Buffer, int R, int G, int B)
{
    for (int i = 0; i < TILE_PIXELS; ++i)
    {
        Buffer[3 * i] = static_cast<uint8_t>(R);
        Buffer[3 * i + 1] = static_cast<uint8_t>(G);
        Buffer[3 * i + 2] = static_cast<uint8_t>(B);
    }
}

// Runs a read; any failure but a program error means the file is damaged.
template <typename TBody> void ReadAs(PROGRAM_ERROR Damaged, TBody Body)
{
    // A PROGRAM_ERROR thrown inside, whether from an assertion or from the body's own throw of
    // Damaged, passes through unchanged. Any other exception becomes Damaged.
    try
    {
        Body();
    }
    catch (const PROGRAM_ERROR&)
    {
        throw;
    }
    catch (...)
    {
        throw Damaged;
    }
}

// Reads DataLength and the runs at the reader's position into Buffer.
bool ReadRuns(TBinaryFileReader& Reader, uint8_t* Buffer)
{
    // Large enough for any 16-bit DataLength. It is static, so it is not on the stack and every
    // call shares it.
    static uint8_t Record[65536];
    int DataLength = Reader.readWord();
    if (DataLength > 0)
        Reader.readBytes(Record, DataLength);
    return DecodeRuns(Record, DataLength, Buffer);
}
} // namespace

// A run is a 16-bit little-endian count of pixels to skip, a 16-bit count of coloured pixels, then
// that many RGB triples. Example: bytes 02 00 01 00 plus three colour bytes skip pixels 0 and 1
// and write pixel 2 to Buffer bytes 6 to 8, leaving P at 3 and C at 7. An empty record succeeds
// and writes nothing.
bool DecodeRuns(const uint8_t* Data, int DataLength, uint8_t* Buffer)
{
    int P = 0;
    int C = 0;
    while (C < DataLength)
    {
        // A truncated run header counts as damage.
        if (C + 4 > DataLength)
            return false;
        int Transparent = Data[C] | (Data[C + 1] << 8);
        int Coloured = Data[C + 2] | (Data[C + 3] << 8);
        C += 4;
        P += Transparent;
        // Refuses a run that would go past the tile or past the record, before anything is copied.
        if (P + Coloured > TILE_PIXELS || C + 3 * Coloured > DataLength)
            return false;
        std::memcpy(Buffer + 3 * P, Data + C, static_cast<size_t>(3) * Coloured);
        P += Coloured;
        C += 3 * Coloured;
    }
    return true;
}

TSpriteIndexEntry GetSpriteEntry(int SpriteNumber)
{
    ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
    TSpriteIndexEntry Entry;
    Entry.Offset = SpriteOffsets[static_cast<size_t>(SpriteNumber - 1)];
    // Until the sprite has been decoded its key is unknown, and the entry keeps its default key
    // fields.
    auto Key = SpriteKeys.find(SpriteNumber);
    if (Key != SpriteKeys.end())
    {
        // Unpacks the 0xRRGGBB word that DecodeSprite stored.
        Entry.KeyRed = static_cast<int>(Key->second >> 16 & 0xFF);
        Entry.KeyGreen = static_cast<int>(Key->second >> 8 & 0xFF);
        Entry.KeyBlue = static_cast<int>(Key->second & 0xFF);
    }
    return Entry;
}

TPictureIndexEntry& GetPictureEntry(int PictureNumber)
{
    ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
    // A reference into the current table. A later load, free or restore swaps the table out, so it
    // must not be held across them.
    return PictureIndex[static_cast<size_t>(PictureNumber - 1)];
}

namespace
{
// The index of the sprite file: every offset is checked against the file
// before anything is allocated or kept.
void ReadSpriteIndex(const char* FileName, uint32_t& Signature, std::vector<uint32_t>& Index)
{
    ReadAs(CANNOT_OPEN_SPR_FILE,
           [&]
           {
               // Layout: a 4-byte signature, a 4-byte count, then count 4-byte offsets.
               TBinaryFileReader Reader;
               Reader.open(FileName);
               const uint64_t Size = static_cast<uint64_t>(Reader.getSize());
               Signature = Reader.readQuad();
               uint32_t Count = Reader.readQuad();
               // Every size is checked against the file before anything is allocated.
               if (Count > 0x7fffffff || 8 + 4 * static_cast<uint64_t>(Count) > Size)
                   throw CANNOT_OPEN_SPR_FILE;
               Index.resize(Count);
               for (uint32_t& Offset : Index)
               {
                   Offset = Reader.readQuad();
                   // Offset 0 marks a sprite with no record; any other offset must leave room for
                   // the record's 5-byte header. Example: a Count of 3 needs a file of at least 20
                   // bytes.
                   if (Offset != 0 && static_cast<uint64_t>(Offset) + SPRITE_RECORD_HEADER > Size)
                       throw CANNOT_OPEN_SPR_FILE;
               }
               Reader.close();
           });
}

void ReadPictureIndex(const char* FileName, uint32_t& Signature, std::vector<TPictureIndexEntry>& Index)
{
    ReadAs(CANNOT_OPEN_PIC_FILE,
           [&]
           {
               TBinaryFileReader Reader;
               Reader.open(FileName);
               const uint64_t Size = static_cast<uint64_t>(Reader.getSize());
               Signature = Reader.readQuad();
               int Count = Reader.readWord();
               // Bytes taken by the header (4 of signature, 2 of count); it then grows by each
               // entry's size.
               uint64_t Position = 6;
               Index.resize(static_cast<size_t>(Count));
               for (TPictureIndexEntry& Entry : Index)
               {
                   Entry.TilesX = Reader.readByte();
                   Entry.TilesY = Reader.readByte();
                   Entry.KeyRed = Reader.readByte();
                   Entry.KeyGreen = Reader.readByte();
                   Entry.KeyBlue = Reader.readByte();
                   uint64_t Tiles = static_cast<uint64_t>(Entry.TilesX) * Entry.TilesY;
                   // An entry is 5 bytes plus 4 per tile, so a 2 x 3 picture adds 29 bytes. The
                   // running sum is checked before the entry's offset table is allocated.
                   Position += 5 + 4 * Tiles;
                   if (Position > Size)
                       throw CANNOT_OPEN_PIC_FILE;
                   Entry.TileOffsets.resize(Tiles);
                   for (uint32_t& Offset : Entry.TileOffsets)
                   {
                       Offset = Reader.readQuad();
                       // Unlike sprites, no tile offset is exempt: each must leave room for the
                       // 2-byte DataLength.
                       if (static_cast<uint64_t>(Offset) + TILE_RECORD_HEADER > Size)
                           throw CANNOT_OPEN_PIC_FILE;
                   }
               }
               Reader.close();
           });
}
} // namespace

void LoadSpriteFile(const char* FileName)
{
    try
    {
        ASSERT(FileName!=NULL);
        ASSERT(strlen(FileName)<PATH_LENGTH);
        if (!FileExists(FileName))
            throw CANNOT_FIND_SPR_FILE;
        // Reads into locals and swaps them in only when the whole index has been read, so a
        // damaged file leaves the previous file loaded.
        uint32_t Signature = 0;
        std::vector<uint32_t> Index;
        ReadSpriteIndex(FileName, Signature, Index);
        SpriteFileSignature = Signature;
        NumberOfSprites = static_cast<int>(Index.size());
        SpriteOffsets.swap(Index);
        // The keys belong to the old file's sprites; decoding learns them anew.
        SpriteKeys.clear();
        SpriteFileName = FileName;
    }
    CATCH_WRAP();
}

void LoadPictureFile(const char* FileName)
{
    try
    {
        ASSERT(FileName!=NULL);
        ASSERT(strlen(FileName)<PATH_LENGTH);
        if (!FileExists(FileName))
            throw CANNOT_FIND_PIC_FILE;
        uint32_t Signature = 0;
        std::vector<TPictureIndexEntry> Index;
        ReadPictureIndex(FileName, Signature, Index);
        PictureFileSignature = Signature;
        NumberOfPictures = static_cast<int>(Index.size());
        PictureIndex.swap(Index);
        PictureFileName = FileName;
        ++PictureFileGeneration;
    }
    CATCH_WRAP();
}

void FreeSpriteFile()
{
    // Swapping with empty containers releases their storage.
    std::vector<uint32_t>().swap(SpriteOffsets);
    std::unordered_map<int, uint32_t>().swap(SpriteKeys);
    NumberOfSprites = 0;
}

void FreePictureFile()
{
    std::vector<TPictureIndexEntry>().swap(PictureIndex);
    NumberOfPictures = 0;
    ++PictureFileGeneration;
}

uint32_t GetPictureFileGeneration()
{
    return PictureFileGeneration;
}

void SavePictureFile(TPictureFileBackup& Backup)
{
    Backup.Signature = PictureFileSignature;
    Backup.FileName = PictureFileName;
    // Copies the whole table, so later loads do not change the backup.
    Backup.Index = PictureIndex;
}

void RestorePictureFile(TPictureFileBackup& Backup)
{
    PictureFileSignature = Backup.Signature;
    // Swaps rather than copies: afterwards Backup holds the table that was loaded before the
    // restore.
    PictureFileName.swap(Backup.FileName);
    PictureIndex.swap(Backup.Index);
    NumberOfPictures = static_cast<int>(PictureIndex.size());
    ++PictureFileGeneration;
}

void DecodeSprite(uint8_t* Buffer, int SpriteNumber)
{
    try
    {
        ASSERT2(In(SpriteNumber,1,NumberOfSprites), SpriteNumber, NumberOfSprites);
        ASSERT(Buffer!=NULL);
        const uint32_t Offset = SpriteOffsets[static_cast<size_t>(SpriteNumber - 1)];
        // A sprite with no record decodes as all zero bytes and has no key.
        if (Offset == 0)
        {
            SpriteKeys.erase(SpriteNumber);
            std::memset(Buffer, 0, TILE_BYTES);
            return;
        }
        ReadAs(CANNOT_OPEN_SPR_FILE,
               [&]
               {
                   TBinaryFileReader Reader;
                   Reader.open(SpriteFileName.c_str());
                   // Every decode opens the file anew and seeks to the record: 3 key bytes, then
                   // DataLength and the runs.
                   Reader.seek(static_cast<int>(Offset));
                   const int Red = Reader.readByte();
                   const int Green = Reader.readByte();
                   const int Blue = Reader.readByte();
                   // Packs the key as 0xRRGGBB for GetSpriteEntry.
                   SpriteKeys[SpriteNumber] = static_cast<uint32_t>(Red << 16 | Green << 8 | Blue);
                   FillWithKey(Buffer, Red, Green, Blue);
                   if (!ReadRuns(Reader, Buffer))
                       throw CANNOT_OPEN_SPR_FILE;
                   Reader.close();
               });
    }
    CATCH_WRAP1(SpriteNumber);
}

void DecodePictureTile(int PictureNumber, int TileX, int TileY, uint8_t* Buffer)
{
    try
    {
        ASSERT2(In(PictureNumber,1,NumberOfPictures), PictureNumber, NumberOfPictures);
        ASSERT(Buffer!=NULL);
        const TPictureIndexEntry& Picture = PictureIndex[static_cast<size_t>(PictureNumber - 1)];
        ReadAs(CANNOT_OPEN_PIC_FILE,
               [&]
               {
                   // These asserts run inside ReadAs, so they still come out as program errors,
                   // not as damage.
                   ASSERT(In(TileX,0,Picture.TilesX-1));
                   ASSERT(In(TileY,0,Picture.TilesY-1));
                   TBinaryFileReader Reader;
                   Reader.open(PictureFileName.c_str());
                   // Tiles are stored row by row: with TilesX 4, tile (1,2) is entry 9.
                   Reader.seek(static_cast<int>(
                       Picture.TileOffsets[static_cast<size_t>(TileX + TileY * Picture.TilesX)]));
                   FillWithKey(Buffer, Picture.KeyRed, Picture.KeyGreen, Picture.KeyBlue);
                   if (!ReadRuns(Reader, Buffer))
                       throw CANNOT_OPEN_PIC_FILE;
                   Reader.close();
               });
    }
    CATCH_WRAP2(PictureNumber, TileX);
}

namespace
{
// Reads a file's index into a scratch table: false when the loader would refuse it.
template <typename TEntry>
bool IndexReads(const char* FileName, void (*Read)(const char*, uint32_t&, std::vector<TEntry>&))
{
    // Runs the loader's own index read into scratch values and catches everything, so no global
    // state changes, and program errors give false as well.
    try
    {
        uint32_t Signature = 0;
        std::vector<TEntry> Index;
        Read(FileName, Signature, Index);
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

bool CheckSpriteFile(const char* FileName)
{
    // Makes no separate existence check; a missing file fails inside the read and gives false.
    return IndexReads(FileName, ReadSpriteIndex);
}

bool CheckPictureFile(const char* FileName)
{
    return IndexReads(FileName, ReadPictureIndex);
}
