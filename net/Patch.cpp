/*
 * Receives a data-file download from the server and turns it into a replacement file.
 * AnnounceDownload, reached through ReceiveAdminPatch or ReceiveAdminFile, checks the announced
 * file number and size and allocates PatchData. ReceiveAdminPatchData then appends blocks until
 * PatchDataCount reaches PatchDataSize. At that point it either writes the buffer as the whole
 * file or applies it as a patch to the current file, writing to the twin path from
 * GetFileName(true, ...), checks the result, and queues the replace, reload and reconnect messages
 * or posts an error box. The Patch globals are the state these steps share; a non-null PatchData
 * marks a download under way, and CancelPatch or AbortPatch end one early.
 */
#include "foundation/BinaryFile.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/SafeFile.h"
#include "foundation/TextUtils.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Hooks.h"
#include "net/InternalMessages.h"
#include "net/Network.h"
#include "platform/Directories.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The announced file number, 1 to 3 once accepted; completion uses it again to find the target.
int PatchFileNumber = 0;
// Announced byte count of the download; PatchDataCount counts the bytes received so far and is
// kept from exceeding it.
uint32_t PatchDataSize = 0;
int PatchDataCount = 0;
// Buffer of PatchDataSize bytes, non-null while a download is under way and released through
// FreePatchData.
uint8_t* PatchData = nullptr;
// Chosen at the announcement: true writes the received bytes as the file itself, false treats them
// as a patch stream for ApplyPatch.
bool PatchIsWholeFile = false;
// Percent of the download received, 0 to 100, or -1 when no download is running.
int PatchProgress = -1;

namespace
{
// Largest piece CopyFromOldFile moves per read and write, and the size of the buffer it reuses.
constexpr int COPY_BUFFER_SIZE = 8096;

// Why the last download could not be written or was refused, naming the file:
// the text of the box.
std::string PatchFailure;

// Maps a file number to the data file it replaces and the two messages queued once the new file is
// ready.
struct TPatchTarget
{
    int FileType;
    int ReplaceMessage;
    int ReloadMessage;
};

// Data files only: the program and the patcher are never written or run.
bool GetPatchTarget(int Number, TPatchTarget& Target)
{
    // Numbers outside 1 to 3 return false and leave Target unchanged.
    switch (Number)
    {
    case 1:
        Target = {DAT_FILE, MESSAGE_REPLACE_OBJECT_FILE, MESSAGE_RELOAD_OBJECTS};
        return true;
    case 2:
        Target = {SPR_FILE, MESSAGE_REPLACE_SPRITE_FILE, MESSAGE_RELOAD_SPRITES};
        return true;
    case 3:
        Target = {PIC_FILE, MESSAGE_REPLACE_PICTURE_FILE, MESSAGE_RELOAD_PICTURES};
        return true;
    default:
        return false;
    }
}

// Nulling the pointer lets the next announcement pass the PatchData==NULL check and makes a second
// call do nothing.
void FreePatchData()
{
    delete[] PatchData;
    PatchData = nullptr;
}

// Size in bytes found by seeking to the end; -1 when the file cannot be opened or the seek fails,
// 0 for an empty file.
long FileSize(const char* Path)
{
    std::FILE* File = Platform::OpenFileForReading(Path);
    if (File == nullptr)
        return -1;
    long Size = -1;
    if (Platform::SeekStream(File, 0, SEEK_END) == 0)
        Size = Platform::TellStream(File);
    std::fclose(File);
    return Size;
}

// A program update is refused: the player updates the client through the
// system's package manager instead.
void RefuseProgramUpdate()
{
    // The client goes offline, drops the connection and empties the message queue before the box
    // is posted.
    AdminLoginAnswered = true;
    SetConnectionState(OFFLINE);
    Disconnect(false);
    MessageQueue.clearMessages();
    PostMessageBox("Update required",
                   NewMessageText("A new version of the client is available.\n"
                                  "Please update the client through your system's package manager "
                                  "and start it again."));
}

// Validates one announcement and prepares the buffer. Every check throws before any Patch global
// changes, so a refused announcement leaves the earlier state as it was, except
// AdminLoginAnswered, which is set once no download is found running.
void AnnounceDownload(TByteBufferReader& Reader, bool WholeFile)
{
    // The old number and outstanding byte count are taken first, so the assertion can describe the
    // download still in progress.
    int OldNumber = PatchFileNumber;
    int OldOutstanding = static_cast<int>(PatchDataSize) - PatchDataCount;
    int Number = GetByte(Reader);
    uint32_t Size = GetQuad(Reader);
    // Only one download at a time: an announcement while PatchData is held fails here.
    if (PatchData != nullptr)
        ThrowAssertion(__FILE__, __LINE__, "PatchData==NULL", "OldPatchFileNumber", OldNumber,
                       "OldPatchDataSize-OldPatchDataCount", OldOutstanding);
    AdminLoginAnswered = true;
    // Numbers 0 and 4 are not downloaded; the player is sent offline with the update box instead.
    if (Number == 0 || Number == 4)
    {
        RefuseProgramUpdate();
        return;
    }
    if (Number == 5)
        ThrowMessage(__FILE__, __LINE__, "no showerror file under Windows");
    TPatchTarget Target;
    if (!GetPatchTarget(Number, Target))
        ThrowMessage(__FILE__, __LINE__, "unknown patch file number");
    // The size is judged before anything is allocated.
    if (Size == 0)
        ThrowMessage(__FILE__, __LINE__, "empty patch announced");
    // The cap scales with the file being replaced. For a live file of 1,000,000 bytes it is
    // 16,000,000 + 16,777,216 = 32,777,216 bytes, or MAX_PATCH_DATA_SIZE if that is smaller; a
    // missing or empty file keeps MAX_PATCH_DATA_SIZE alone.
    long LiveSize = FileSize(GetFileName(false, Target.FileType));
    uint64_t Limit = MAX_PATCH_DATA_SIZE;
    if (LiveSize > 0)
        Limit = std::min<uint64_t>(Limit, 16 * static_cast<uint64_t>(LiveSize) + (16u << 20));
    if (Size > Limit)
        ThrowAssertion(__FILE__, __LINE__, "PatchDataSize<=Limit", "PatchDataSize", static_cast<int>(Size),
                       "Limit", static_cast<int>(Limit));
    // The nothrow form turns an allocation failure into the message below instead of a
    // std::bad_alloc.
    PatchData = new (std::nothrow) uint8_t[Size];
    if (PatchData == nullptr)
        ThrowMessage(__FILE__, __LINE__, "no memory for the patch data");
    PatchFileNumber = Number;
    PatchDataSize = Size;
    PatchDataCount = 0;
    PatchIsWholeFile = WholeFile;
    PatchProgress = 0;
    PostNetMessageFirst(MESSAGE_DOWNLOAD, Target.FileType, 0);
}

// Reads the patch stream with every length checked against its end.
class TPatchStream
{
public:
    TPatchStream(const uint8_t* Data, uint32_t Size) : Data(Data), Size(Size), Position(0) {}
    bool atEnd() const { return Position >= Size; }
    // Reads Count bytes as a little-endian value: bytes 0x10 0x27 give 0x2710 = 10000. Position
    // never passes Size, so Size - Position cannot wrap, and the check throws before any byte past
    // the end is read.
    uint32_t take(int Count)
    {
        if (Size - Position < static_cast<uint32_t>(Count))
            ThrowMessage(__FILE__, __LINE__, "patch data ends inside an operation");
        uint32_t Value = 0;
        for (int i = 0; i < Count; ++i)
            Value |= uint32_t(Data[Position++]) << (8 * i);
        return Value;
    }
    // Returns a pointer into the patch buffer itself, after the same end check; it lives as long
    // as PatchData.
    const uint8_t* takeBytes(uint32_t Count)
    {
        if (Size - Position < Count)
            ThrowMessage(__FILE__, __LINE__, "patch data ends inside an operation");
        const uint8_t* Bytes = Data + Position;
        Position += Count;
        return Bytes;
    }

private:
    const uint8_t* Data;
    uint32_t Size;
    // Offset of the next unread byte, kept within 0..Size.
    uint32_t Position;
};

// Copies Length bytes from the old file's current position in pieces of at most COPY_BUFFER_SIZE;
// 20000 bytes go as 8096, 8096 and 3808. A failed write throws with the writer's failure text.
void CopyFromOldFile(TBinaryFileReader& OldFile, TSafeFileWriter& NewFile, uint32_t Length,
                     std::vector<uint8_t>& Buffer)
{
    while (Length > 0)
    {
        int Piece = static_cast<int>(std::min<uint32_t>(Length, COPY_BUFFER_SIZE));
        OldFile.readBytes(Buffer.data(), Piece);
        if (!NewFile.write(Buffer.data(), static_cast<size_t>(Piece)))
            ThrowMessage(__FILE__, __LINE__, NewFile.failure().c_str());
        Length -= static_cast<uint32_t>(Piece);
    }
}

// Moves the old file's read position; a skip beyond what a file offset can
// hold fails the patch.
bool SkipInOldFile(TBinaryFileReader& OldFile, uint32_t Length)
{
    // Worked in 64 bits so position plus a 32-bit length cannot wrap; a target past 0x7FFFFFFF is
    // refused before the int passed to seek sees it.
    uint64_t Target = static_cast<uint64_t>(OldFile.getPosition()) + Length;
    if (Target > 0x7FFFFFFFu)
        return false;
    OldFile.seek(static_cast<int>(Target));
    return true;
}

// Runs the installed ValidateDataFile hook on the freshly written twin file. On any refusal,
// including an absent hook or an empty or unopenable file, it sets PatchFailure and deletes the
// twin.
bool ValidateTwin(int FileType)
{
    const char* Twin = GetFileName(true, FileType);
    // A downloaded file that no reader has checked is never trusted.
    bool Checked = static_cast<bool>(NetDataFileHooks.ValidateDataFile);
    if (!Checked)
        std::fprintf(stderr, "nemra: no check of downloaded data files is installed; %s is refused\n", Twin);
    if (!Checked || FileSize(Twin) <= 0 || !NetDataFileHooks.ValidateDataFile(FileType, Twin))
    {
        PatchFailure = std::string("The downloaded file failed its check and was not used:\n") + Twin;
        Platform::RemoveFile(Twin);
        return false;
    }
    return true;
}
} // namespace

// Announces a patch to apply to the current file; CATCH_WRAP handles anything AnnounceDownload
// throws.
void ReceiveAdminPatch(TByteBufferReader& Reader)
{
    try
    {
        AnnounceDownload(Reader, false);
    }
    CATCH_WRAP();
}

// Announces a file sent whole, to be written as received.
void ReceiveAdminFile(TByteBufferReader& Reader)
{
    try
    {
        AnnounceDownload(Reader, true);
    }
    CATCH_WRAP();
}

// Appends one block and, once the last byte arrives, builds and checks the new file. Of the three
// signatures, the one for the target file type goes to ApplyPatch.
void ReceiveAdminPatchData(TByteBufferReader& Reader, uint32_t ObjectSignature, uint32_t SpriteSignature,
                           uint32_t PictureSignature)
{
    // Declared outside the try so CATCH_WRAP1 can report the size of a failing block.
    int BlockSize = 0;
    try
    {
        ASSERT(PatchData!=NULL);
        BlockSize = GetWord(Reader);
        // The sum is taken in 64 bits so a large count plus a 16-bit block cannot wrap past the
        // check.
        if (static_cast<uint64_t>(PatchDataCount) + static_cast<uint64_t>(BlockSize) > PatchDataSize)
            ThrowAssertion(__FILE__, __LINE__, "PatchDataCount+BlockSize<=PatchDataSize");
        GetBytes(Reader, PatchData + PatchDataCount, BlockSize);
        PatchDataCount += BlockSize;
        // Whole percent, rounded down: 3000 of 12000 bytes gives 25.
        PatchProgress = static_cast<int>(static_cast<double>(PatchDataCount) / PatchDataSize * 100.0);
        // An incomplete download stops here and waits for the next block.
        if (static_cast<uint32_t>(PatchDataCount) != PatchDataSize)
            return;

        TPatchTarget Target{};
        if (!GetPatchTarget(PatchFileNumber, Target))
            ThrowMessage(__FILE__, __LINE__, "unknown patch file number");
        // Types other than DAT and SPR take the picture signature; GetPatchTarget has already
        // limited the type to these three.
        uint32_t Signature = Target.FileType == DAT_FILE   ? ObjectSignature
                             : Target.FileType == SPR_FILE ? SpriteSignature
                                                           : PictureSignature;
        // Cleared so a failure that sets no text of its own gets the temporary-file text below.
        PatchFailure.clear();
        // A world's first login may bring its data files before its folder
        // is made at the login's acceptance.
        MakeWorldDirectory();
        bool Result =
            PatchIsWholeFile ? WriteWholeFile(Target.FileType) : ApplyPatch(Target.FileType, Signature);
        // The buffer is freed whatever the outcome, so the next announcement is accepted.
        FreePatchData();
        if (Result)
            Result = ValidateTwin(Target.FileType);
        if (!Result)
        {
            // The box says why the file was refused and names it, however long.
            if (PatchFailure.empty())
                PatchFailure =
                    std::string("Cannot create temporary file:\n") + GetFileName(true, Target.FileType);
            // The text is copied into a message buffer for the box, then the client goes offline,
            // drops the connection and empties the queue, as a refused program update does.
            char* Text = NewMessageText(PatchFailure.c_str());
            SetConnectionState(OFFLINE);
            Disconnect(false);
            MessageQueue.clearMessages();
            PostMessageBox("Error", Text);
        }
        else
        {
            // On success the replace and wait-for-disconnect messages go through
            // PostNetMessageFirst, and the reload and reconnect through PostNetMessage.
            PostNetMessageFirst(Target.ReplaceMessage, 0, 0);
            PostNetMessageFirst(MESSAGE_WAIT_DISCONNECT, 0, 0);
            PostNetMessage(Target.ReloadMessage, 0, 0);
            PostNetMessage(MESSAGE_RECONNECT, 0, 0);
        }
        // Reached on both outcomes, marking the download finished.
        PatchProgress = -1;
    }
    CATCH_WRAP1(BlockSize);
}

// Rebuilds the file from the old file and the patch stream in PatchData. Each operation byte holds
// a kind in its top two bits and a length code in its low six: 0x00 copies from the old file, 0x40
// skips in it, 0x80 inserts bytes from the stream, and 0xC0 inserts them and skips the same count
// in the old file. Returns false with PatchFailure set on any failure.
bool ApplyPatch(int FileType, uint32_t Signature)
{
    TSafeFileWriter NewFile;
    TBinaryFileReader OldFile;
    try
    {
        OldFile.open(GetFileName(false, FileType));
        // A zero signature means no version check. Otherwise the old file's first four bytes must
        // equal it, and the position goes back to 0 so the first copy starts at the start of the
        // file.
        if (Signature != 0)
        {
            if (OldFile.readQuad() != Signature)
            {
                PatchFailure = std::string("The patch was made for another version of the file:\n") +
                               GetFileName(false, FileType);
                return false;
            }
            OldFile.seek(0);
        }
        if (!NewFile.open(GetFileName(true, FileType)))
        {
            PatchFailure = std::string("Cannot create temporary file:\n") + NewFile.failure();
            return false;
        }
        std::vector<uint8_t> Buffer(COPY_BUFFER_SIZE);
        TPatchStream Stream(PatchData, PatchDataSize);
        while (!Stream.atEnd())
        {
            int Operation = static_cast<int>(Stream.take(1));
            int N = Operation & 0x3F;
            // Codes 0 to 60 are the length itself; 61, 62 and 63 read it from the next 1, 2 or 4
            // bytes. Byte 0x7D is kind 0x40 with code 61, so the following byte is the skip
            // length.
            uint32_t Length = N <= 60   ? static_cast<uint32_t>(N)
                              : N == 61 ? Stream.take(1)
                              : N == 62 ? Stream.take(2)
                                        : Stream.take(4);
            switch (Operation & 0xC0)
            {
            case 0x00:
                CopyFromOldFile(OldFile, NewFile, Length, Buffer);
                break;
            case 0x40:
                if (!SkipInOldFile(OldFile, Length))
                    ThrowMessage(__FILE__, __LINE__, "patch skips beyond the old file");
                break;
            // Covers 0x80 and 0xC0; the literal bytes are taken from the stream before writing, so
            // a stream ending inside them throws.
            default:
            {
                const uint8_t* Bytes = Stream.takeBytes(Length);
                if (!NewFile.write(Bytes, Length))
                    ThrowMessage(__FILE__, __LINE__, NewFile.failure().c_str());
                if ((Operation & 0xC0) == 0xC0 && !SkipInOldFile(OldFile, Length))
                    ThrowMessage(__FILE__, __LINE__, "patch skips beyond the old file");
                break;
            }
            }
        }
        // The old file is closed before the new one is committed.
        OldFile.close();
        if (NewFile.commit())
            return true;
        PatchFailure = std::string("The downloaded file could not be written:\n") + NewFile.failure();
        return false;
    }
    catch (const TMyException& Failure)
    {
        // Any failure inside, from a short stream to a failed write, is logged and becomes the box
        // text with the twin file's name and the exception text.
        std::fprintf(stderr, "nemra: patch of file type %d failed: %s\n", FileType, Failure.text().c_str());
        PatchFailure = std::string("The patch could not be applied:\n") + GetFileName(true, FileType) + "\n" +
                       Failure.text();
        return false;
    }
}

// Writes the received bytes unchanged as the new file; no signature is compared.
bool WriteWholeFile(int FileType)
{
    TSafeFileWriter NewFile;
    if (!NewFile.open(GetFileName(true, FileType)))
    {
        PatchFailure = std::string("Cannot create temporary file:\n") + NewFile.failure();
        return false;
    }
    if (NewFile.write(PatchData, PatchDataSize) && NewFile.commit())
        return true;
    PatchFailure = std::string("The downloaded file could not be written:\n") + NewFile.failure();
    return false;
}

// Ends a download in progress and also takes the client offline and drops the connection; does
// nothing when no buffer is held.
void CancelPatch()
{
    try
    {
        if (PatchData == nullptr)
            return;
        FreePatchData();
        PatchProgress = -1;
        SetConnectionState(OFFLINE);
        Disconnect(false);
        MessageQueue.clearMessages();
    }
    CATCH_WRAP();
}

// Ends a download without touching the connection and returns whether one was in progress.
bool AbortPatch()
{
    if (PatchData == nullptr)
        return false;
    FreePatchData();
    PatchProgress = -1;
    MessageQueue.clearMessages();
    return true;
}
