/*
 * Wraps the platform's guarded open of plain files in the client's own wording. Opening gives
 * either a FILE or a sentence naming the path and its cause. Reading collects the whole file in 64
 * KiB blocks. ReadPlayerFile turns the open's result into READ, MISSING, DAMAGED or FAILED, which
 * decides whether a caller treats a file as absent, sets it aside as damaged, or leaves it alone.
 * Each failure path captures errno right after the call that failed, before anything else can
 * change it.
 */
#include "foundation/PlainFile.h"

#include "foundation/Exception.h"
#include "foundation/TextUtils.h"
#include "platform/Directories.h"

#include <cerrno>

std::string DescribePlainFileRefusal(const char* Path, TPlainFileOpen Result, int64_t Limit, int Code)
{
    // A null Path still gives a sentence, with an empty name between the quotes.
    std::string Text = std::string("cannot read '") + (Path != nullptr ? Path : "") + "': ";
    switch (Result)
    {
    case TPlainFileOpen::NOT_A_FILE:
        return Text + "not a plain file";
    case TPlainFileOpen::TOO_LARGE:
        return Text + "larger than " + std::to_string(Limit) + " bytes";
    // MISSING, FAILED and any other result are told by the system's reason for Code.
    default:
        return Text + SystemReasonInPlayersWords(Code);
    }
}

std::FILE* OpenPlainFile(const char* Path, int64_t Limit, TPlainFileOpen& Result, std::string& Failure)
{
    // Cleared so that the code read after a failed open comes from this open and not from an
    // earlier call.
    errno = 0;
    std::FILE* File = Platform::OpenPlainFileForReading(Path, Limit, Result);
    if (File == nullptr)
        Failure = DescribePlainFileRefusal(Path, Result, Limit, errno);
    return File;
}

std::FILE* OpenPlainFileOrThrow(const char* Path, int64_t Limit)
{
    TPlainFileOpen Result;
    std::string Failure;
    std::FILE* File = OpenPlainFile(Path, Limit, Result, Failure);
    if (File == nullptr)
        throw TMyException(__FILE__, __LINE__, "failed to open file", "", 0, "", 0, Failure.c_str());
    return File;
}

bool ReadPlainFile(const char* Path, int64_t Limit, std::string& Content, std::string& Failure,
                   TPlainFileOpen* Result)
{
    Content.clear();
    TPlainFileOpen Opened = TPlainFileOpen::FAILED;
    std::FILE* File = OpenPlainFile(Path, Limit, Opened, Failure);
    if (Result != nullptr)
        *Result = Opened;
    if (File == nullptr)
        return false;
    // Read in blocks until fread returns 0, which happens at the end of the file or on an error;
    // ferror below tells the two apart.
    char Block[65536];
    size_t Count;
    while ((Count = std::fread(Block, 1, sizeof(Block), File)) > 0)
        Content.append(Block, Count);
    bool Read = !std::ferror(File);
    // Taken before fclose, which may set errno itself.
    int Code = errno;
    std::fclose(File);
    if (Read)
        return true;
    // A file that grew past the limit while it was read is too large as well.
    Opened = Code == EFBIG ? TPlainFileOpen::TOO_LARGE : TPlainFileOpen::FAILED;
    if (Result != nullptr)
        *Result = Opened;
    Failure = DescribePlainFileRefusal(Path, Opened, Limit, Code);
    // A partly read file is never handed back as content.
    Content.clear();
    return false;
}

bool IsNothingAt(const char* Path)
{
    return Path != nullptr && Platform::GetEntryKind(Path) == Platform::TEntryKind::MISSING;
}

TPlayerFileRead ReadPlayerFile(const char* Path, int64_t Limit, std::string& Content, std::string& Failure)
{
    TPlainFileOpen Result = TPlainFileOpen::FAILED;
    if (ReadPlainFile(Path, Limit, Content, Failure, &Result))
        return TPlayerFileRead::READ;
    switch (Result)
    {
    case TPlainFileOpen::MISSING:
        return TPlayerFileRead::MISSING;
    case TPlainFileOpen::NOT_A_FILE:
    case TPlainFileOpen::TOO_LARGE:
        return TPlayerFileRead::DAMAGED;
    default:
        // A failed open or read is MISSING only when the system confirms that nothing stands at
        // the name now, for instance a file removed meanwhile; otherwise it is FAILED, so the
        // caller keeps a file that may still be whole.
        return IsNothingAt(Path) ? TPlayerFileRead::MISSING : TPlayerFileRead::FAILED;
    }
}
