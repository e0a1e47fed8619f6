/*
 * TSafeFileWriter writes into a temporary file made for the target. Its commit flushes, syncs,
 * closes and renames that file onto the target. Each failure goes through fail, which records the
 * reason with errno and discards the temporary file. The calls must come in the order open, write
 * as often as needed, then commit; the destructor removes anything left uncommitted.
 * CopyFileSafely streams one file through a writer. AppendToPrivateFile notes the file's length
 * before its callback writes and, on failure, CutBack restores that length.
 */
#include "foundation/SafeFile.h"

#include "foundation/TextUtils.h"
#include "platform/Directories.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>

namespace
{
std::string Quoted(const std::string& Path)
{
    return "'" + Path + "'";
}
} // namespace

TSafeFileWriter::~TSafeFileWriter()
{
    // After a successful commit, File is null and Temporary empty, so nothing is removed here.
    discard();
}

bool TSafeFileWriter::fail(const char* What, const std::string& Path)
{
    // errno is read first because the string building below may change it; discard restores it
    // afterwards.
    FailureCode = errno;
    Failure = std::string(What) + " " + Quoted(Path) + ": " + SystemReasonInPlayersWords(FailureCode);
    discard();
    return false;
}

bool TSafeFileWriter::open(const char* Target)
{
    // Reopening discards any earlier temporary file, so none is left behind.
    discard();
    Failure.clear();
    FailureCode = 0;
    // The messages use an empty name when Target is null.
    this->Target = Target != nullptr ? Target : "";
    errno = 0;
    File = Platform::CreateTemporaryFile(Target, Temporary);
    if (File == nullptr)
    {
        Temporary.clear();
        return fail("cannot create a temporary file for", this->Target);
    }
    return true;
}

bool TSafeFileWriter::write(const void* Data, size_t Count)
{
    if (File == nullptr)
    {
        // An earlier reason is kept: after a failure File is null, and each later call would
        // otherwise hide the first cause.
        if (Failure.empty())
            Failure = "no file open for " + Quoted(Target);
        return false;
    }
    errno = 0;
    // A Count of 0 succeeds without touching the stream.
    if (Count > 0 && Platform::WriteStream(Data, 1, Count, File) != Count)
        return fail("cannot write", Temporary);
    return true;
}

bool TSafeFileWriter::commit(int Mode, TCommitTo To)
{
    if (File == nullptr)
    {
        if (Failure.empty())
            Failure = "no file open for " + Quoted(Target);
        return false;
    }
    errno = 0;
    // The default Mode of -1 keeps the mode the temporary file was created with.
    if (Mode >= 0 && !Platform::SetFileMode(File, Mode))
        return fail("cannot set the mode of", Temporary);
    // The stream's buffer, the disk and the close itself can fail as well.
    bool Written = Platform::FlushStream(File) == 0 && !std::ferror(File) && Platform::SyncFile(File);
    // The write's errno is captured before closing can overwrite it. When only the close fails,
    // the close's own errno is reported.
    int WriteCode = errno;
    bool Closed = Platform::CloseStream(File) == 0;
    // File is cleared before fail, so discard does not close the stream twice; it only removes the
    // temporary file.
    File = nullptr;
    if (!Written || !Closed)
    {
        if (!Written)
            errno = WriteCode;
        return fail("cannot write", Temporary);
    }
    errno = 0;
    // FREE_NAME fails rather than replace anything already at the target.
    if (To == TCommitTo::FREE_NAME)
    {
        if (Platform::RenameToFreeName(Temporary.c_str(), Target.c_str()) != Platform::TRenameResult::DONE)
            return fail(("cannot move " + Quoted(Temporary) + " to").c_str(), Target);
    }
    else if (Platform::RenameFile(Temporary.c_str(), Target.c_str()) != Platform::TRenameResult::DONE)
        return fail(("cannot move " + Quoted(Temporary) + " over").c_str(), Target);
    // The temporary name no longer exists, so clearing it keeps discard from removing a file
    // someone else later makes under it.
    Temporary.clear();
    // The new name lasts only once the folder holding it is on the disk; the
    // file itself is in place already.
    Platform::SyncDirectoryOf(Target.c_str());
    return true;
}

void TSafeFileWriter::discard()
{
    // errno is saved and restored so callers still see the error that caused the failure, not one
    // from closing or removing.
    int Code = errno;
    if (File != nullptr)
        Platform::CloseStream(File);
    File = nullptr;
    if (!Temporary.empty())
        Platform::RemoveFile(Temporary.c_str());
    Temporary.clear();
    errno = Code;
}

bool CopyFileSafely(const char* From, const char* To, int Mode, std::string& Failure, int& Code,
                    TCommitTo Where)
{
    errno = 0;
    std::FILE* Source = Platform::OpenFileForReading(From);
    if (Source == nullptr)
    {
        Code = errno;
        Failure = "cannot read " + Quoted(From) + ": " + SystemReasonInPlayersWords(Code);
        return false;
    }
    TSafeFileWriter Writer;
    bool Good = Writer.open(To);
    char Block[65536];
    size_t Count;
    // The loop stops at the end of the source, at a read error, or at the first failed write.
    while (Good && (Count = std::fread(Block, 1, sizeof(Block), Source)) > 0)
        Good = Writer.write(Block, Count);
    // A read error counts only when every write succeeded; otherwise the writer's failure is
    // reported. errno is taken before fclose can change it.
    bool ReadFailed = Good && std::ferror(Source);
    int ReadCode = errno;
    std::fclose(Source);
    if (ReadFailed)
    {
        Code = ReadCode;
        Failure = "cannot read " + Quoted(From) + ": " + SystemReasonInPlayersWords(Code);
        return false;
    }
    // Nothing is committed after a failure; Writer's destructor then removes the temporary file.
    if (Good)
        Good = Writer.commit(Mode, Where);
    if (!Good)
    {
        Code = Writer.failureCode();
        Failure = Writer.failure();
    }
    return Good;
}

namespace
{
// Cuts File, open for appending at Path, back to its first Size bytes. When
// the system refuses to cut it, a fresh copy of those bytes takes the file's
// place: half a line left at its end would run into the next text added.
bool CutBack(std::FILE* File, const char* Path, long Size)
{
    // When truncating fails, the first Size bytes are copied through a fresh writer and moved over
    // Path. Afterwards errno is set back to the truncation's error.
    if (Platform::TruncateFile(File, Size))
        return true;
    const int Code = errno;
    std::FILE* Source = Platform::OpenFileForReading(Path);
    if (Source == nullptr)
        return false;
    TSafeFileWriter Writer;
    bool Good = Writer.open(Path);
    char Block[65536];
    for (long Left = Size; Good && Left > 0;)
    {
        // At most Left bytes are read. For example, a Size of 100000 reads 65536 and then 34464. A
        // read of 0 bytes ends the loop as a failure.
        const size_t Count = std::fread(Block, 1, std::min<size_t>(sizeof(Block), static_cast<size_t>(Left)), Source);
        Good = Count > 0 && Writer.write(Block, Count);
        Left -= static_cast<long>(Count);
    }
    std::fclose(Source);
    Good = Good && Writer.commit(0600);
    errno = Code;
    return Good;
}
} // namespace

bool AppendToPrivateFile(const char* Path, const std::function<bool(std::FILE*)>& Write, std::string& Failure)
{
    // A file made here that nothing could be written to goes again.
    const bool Existed = Platform::EntryExists(Path);
    errno = 0;
    std::FILE* File = Platform::OpenPrivateFileForAppend(Path);
    if (File == nullptr)
    {
        const int Code = errno;
        Failure = "cannot open " + Quoted(Path) + ": " + SystemReasonInPlayersWords(Code);
        errno = Code;
        return false;
    }
    // Written straight through: a write that fails leaves nothing in a buffer
    // that closing would still write after the file was cut back.
    std::setvbuf(File, nullptr, _IONBF, 0);
    // Before is the length at the end of the file, or -1 when seeking or telling fails.
    const long Before = Platform::SeekStream(File, 0, SEEK_END) == 0 ? Platform::TellStream(File) : -1;
    if (Before < 0)
    {
        const int Code = errno;
        Failure = "cannot read " + Quoted(Path) + ": " + SystemReasonInPlayersWords(Code);
        Platform::CloseStream(File);
        errno = Code;
        return false;
    }
    errno = 0;
    bool Written = false;
    try
    {
        Written = Write(File);
    }
    catch (...)
    {
        // An exception from Write still cuts the file back and closes it before it is passed on.
        CutBack(File, Path, Before);
        Platform::CloseStream(File);
        throw;
    }
    Written = Written && Platform::FlushStream(File) == 0 && !std::ferror(File) && Platform::SyncFile(File);
    // Code is captured before CutBack and closing can change errno.
    const int Code = errno;
    if (!Written)
    {
        // What the file held stays; only the part of this text goes again.
        if (!CutBack(File, Path, Before))
            std::fprintf(stderr, "nemra: '%s' keeps part of a text that could not be added\n", Path);
        Platform::CloseStream(File);
        if (!Existed)
            Platform::RemoveEmptyFile(Path);
        Failure = "cannot write " + Quoted(Path) + ": " + SystemReasonInPlayersWords(Code);
        errno = Code;
        return false;
    }
    // A close that fails after a successful sync is reported, but nothing is cut back.
    if (Platform::CloseStream(File) != 0)
    {
        const int Code = errno;
        Failure = "cannot write " + Quoted(Path) + ": " + SystemReasonInPlayersWords(Code);
        errno = Code;
        return false;
    }
    return true;
}

bool WriteText(std::FILE* File, const std::string& Text)
{
    // Empty text succeeds without a write call.
    return Text.empty() || Platform::WriteStream(Text.data(), 1, Text.size(), File) == Text.size();
}
