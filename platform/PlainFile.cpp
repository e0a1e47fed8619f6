#include "platform/PlainFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// The stream reads the file in blocks of this size into Buffer: without a
// buffer of its own such a stream asks the system for every single byte.
constexpr size_t READ_BLOCK = 262144;

struct TLimitedFile
{
    int Descriptor;
    int64_t Limit;
    int64_t Position;
    char Buffer[READ_BLOCK];
};

ssize_t ReadLimited(void* Cookie, char* Buffer, size_t Size)
{
    TLimitedFile& File = *static_cast<TLimitedFile*>(Cookie);
    // One byte beyond the limit is asked for, so that a file that grew past
    // it is told apart from one that ends there.
    const int64_t Room = File.Limit - File.Position + 1;
    if (Room <= 0)
    {
        errno = EFBIG;
        return -1;
    }
    if (static_cast<uint64_t>(Room) < Size)
        Size = static_cast<size_t>(Room);
    ssize_t Read;
    do
        Read = read(File.Descriptor, Buffer, Size);
    while (Read < 0 && errno == EINTR);
    if (Read < 0)
        return -1;
    if (File.Position + Read > File.Limit)
    {
        File.Position = File.Limit + 1;
        errno = EFBIG;
        return -1;
    }
    File.Position += Read;
    return Read;
}

int SeekLimited(void* Cookie, off64_t* Offset, int Whence)
{
    TLimitedFile& File = *static_cast<TLimitedFile*>(Cookie);
    off64_t Reached = lseek64(File.Descriptor, *Offset, Whence);
    if (Reached < 0)
        return -1;
    File.Position = Reached;
    *Offset = Reached;
    return 0;
}

int CloseLimited(void* Cookie)
{
    TLimitedFile* File = static_cast<TLimitedFile*>(Cookie);
    int Result = close(File->Descriptor);
    delete File;
    return Result;
}
} // namespace

std::FILE* OpenPlainFileForReading(const char* Path, int64_t Limit, TPlainFileOpen& Result)
{
    Result = TPlainFileOpen::FAILED;
    if (Path == nullptr || Limit < 0)
    {
        errno = EINVAL;
        return nullptr;
    }
    // Without waiting: opening a pipe for reading would wait for a writer.
    // O_NOCTTY: a terminal opened here must not become the client's.
    int Descriptor = open(Path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (Descriptor < 0)
    {
        Result = errno == ENOENT ? TPlainFileOpen::MISSING
                 : errno == ELOOP ? TPlainFileOpen::NOT_A_FILE
                                  : TPlainFileOpen::FAILED;
        return nullptr;
    }
    struct stat Info
    {
    };
    int Failure = 0;
    if (fstat(Descriptor, &Info) != 0)
    {
        Failure = errno;
    }
    else if (!S_ISREG(Info.st_mode))
    {
        Result = TPlainFileOpen::NOT_A_FILE;
        Failure = EINVAL;
    }
    else if (Info.st_size > Limit)
    {
        Result = TPlainFileOpen::TOO_LARGE;
        Failure = EFBIG;
    }
    if (Failure != 0)
    {
        close(Descriptor);
        errno = Failure;
        return nullptr;
    }
    // Reads of a plain file never wait, with O_NONBLOCK or without.
    // The buffer is left as it comes: the stream fills it before it hands out any of it.
    TLimitedFile* Cookie = new TLimitedFile;
    Cookie->Descriptor = Descriptor;
    Cookie->Limit = Limit;
    Cookie->Position = 0;
    std::FILE* File = fopencookie(Cookie, "rb", {ReadLimited, nullptr, SeekLimited, CloseLimited});
    if (File == nullptr)
    {
        Failure = errno;
        close(Descriptor);
        delete Cookie;
        errno = Failure;
        return nullptr;
    }
    std::setvbuf(File, Cookie->Buffer, _IOFBF, sizeof(Cookie->Buffer));
    Result = TPlainFileOpen::OPENED;
    return File;
}
} // namespace Platform
