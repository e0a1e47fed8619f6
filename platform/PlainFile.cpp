#include "platform/PlainFile.h"

#include "platform/Stream.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// The stream reads the file in blocks of at most this size into Buffer:
// without a buffer of its own such a stream asks the system for every single
// byte.
constexpr size_t READ_BLOCK = 262144;
// A plain file of known size gets a buffer that holds it whole and one byte
// more (its end is seen in the same read), in whole pages, not a full block
// for a file of a few lines.
constexpr size_t PAGE = 4096;

struct TLimitedFile
{
    TReadOnlyFile File;
    std::unique_ptr<char[]> Buffer;
    size_t BufferSize = READ_BLOCK;
};

ssize_t ReadLimited(void* Cookie, char* Buffer, size_t Size)
{
    return static_cast<ssize_t>(static_cast<TLimitedFile*>(Cookie)->File.read(Buffer, Size));
}

int SeekLimited(void* Cookie, off64_t* Offset, int Whence)
{
    int64_t Reached = static_cast<TLimitedFile*>(Cookie)->File.seek(*Offset, Whence);
    if (Reached < 0)
        return -1;
    *Offset = Reached;
    return 0;
}

int CloseLimited(void* Cookie)
{
    delete static_cast<TLimitedFile*>(Cookie);
    return 0;
}
} // namespace

TReadOnlyFile::~TReadOnlyFile()
{
    close();
}

bool TReadOnlyFile::open(const char* Path)
{
    close();
    if (Path == nullptr)
    {
        errno = EINVAL;
        return false;
    }
    const int Opened = Sys::Open(Path, O_RDONLY | O_CLOEXEC);
    struct stat Info
    {
    };
    if (Opened < 0 || Sys::StatusOf(Opened, &Info) != 0)
    {
        const int Failure = errno;
        if (Opened >= 0)
            ::close(Opened);
        errno = Failure;
        return false;
    }
    Descriptor = Opened;
    OpenedSize = Info.st_size;
    return true;
}

bool TReadOnlyFile::openPlain(const char* Path, int64_t MostBytes, TPlainFileOpen& Result)
{
    close();
    Result = TPlainFileOpen::FAILED;
    if (Path == nullptr || MostBytes < 0)
    {
        errno = EINVAL;
        return false;
    }
    // Without waiting: opening a pipe for reading would wait for a writer.
    // O_NOCTTY: a terminal opened here must not become the client's.
    const int Opened = Sys::Open(Path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (Opened < 0)
    {
        Result = errno == ENOENT  ? TPlainFileOpen::MISSING
                 : errno == ELOOP ? TPlainFileOpen::NOT_A_FILE
                                  : TPlainFileOpen::FAILED;
        return false;
    }
    struct stat Info
    {
    };
    int Failure = 0;
    if (Sys::StatusOf(Opened, &Info) != 0)
    {
        Failure = errno;
    }
    else if (!S_ISREG(Info.st_mode))
    {
        Result = TPlainFileOpen::NOT_A_FILE;
        Failure = EINVAL;
    }
    else if (Info.st_size > MostBytes)
    {
        Result = TPlainFileOpen::TOO_LARGE;
        Failure = EFBIG;
    }
    if (Failure != 0)
    {
        ::close(Opened);
        errno = Failure;
        return false;
    }
    // Reads of a plain file never wait, with O_NONBLOCK or without.
    Descriptor = Opened;
    Limit = MostBytes;
    OpenedSize = Info.st_size;
    Result = TPlainFileOpen::OPENED;
    return true;
}

void TReadOnlyFile::close()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
    Limit = INT64_MAX;
    Position = 0;
    OpenedSize = 0;
}

int64_t TReadOnlyFile::read(void* Buffer, size_t Size, void* Ahead, size_t AheadSize)
{
    if (Descriptor < 0)
    {
        errno = EBADF;
        return -1;
    }
    if (Ahead == nullptr)
        AheadSize = 0;
    // One byte beyond the limit is asked for, so that a file that grew past
    // it is told apart from one that ends there.
    if (Limit != INT64_MAX)
    {
        const int64_t Room = Limit - Position + 1;
        if (Room <= 0)
        {
            errno = EFBIG;
            return -1;
        }
        if (static_cast<uint64_t>(Room) < Size)
            Size = static_cast<size_t>(Room);
        AheadSize = std::min(AheadSize, static_cast<size_t>(Room) - Size);
    }
    char* Into = static_cast<char*>(Buffer);
    size_t Done = 0;
    while (Done < Size)
    {
        iovec Parts[2] = {{Into + Done, Size - Done}, {Ahead, AheadSize}};
        const ssize_t Read = Sys::ReadVector(Descriptor, Parts, AheadSize > 0 ? 2 : 1);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            return -1;
        if (Read == 0)
            break;
        Done += static_cast<size_t>(Read);
    }
    if (Limit != INT64_MAX && Position + static_cast<int64_t>(Done) > Limit)
    {
        Position = Limit + 1;
        errno = EFBIG;
        return -1;
    }
    Position += static_cast<int64_t>(Done);
    return static_cast<int64_t>(Done);
}

int64_t TReadOnlyFile::seek(int64_t Offset, int Whence)
{
    if (Descriptor < 0)
    {
        errno = EBADF;
        return -1;
    }
    const off64_t Reached = Sys::Seek(Descriptor, Offset, Whence);
    if (Reached < 0)
        return -1;
    Position = Reached;
    return Reached;
}

namespace
{
// The stream over a file Cookie holds open; takes Cookie.
std::FILE* StreamOf(TLimitedFile* Cookie)
{
    try
    {
        Cookie->Buffer.reset(new char[Cookie->BufferSize]);
    }
    catch (const std::bad_alloc&)
    {
        delete Cookie;
        errno = ENOMEM;
        return nullptr;
    }
    std::FILE* File = Sys::OpenCookie(Cookie, "rb", {ReadLimited, nullptr, SeekLimited, CloseLimited});
    if (File == nullptr)
    {
        const int Failure = errno;
        delete Cookie;
        errno = Failure;
        return nullptr;
    }
    // The buffer is left as it comes: the stream fills it before it hands out any of it.
    std::setvbuf(File, Cookie->Buffer.get(), _IOFBF, Cookie->BufferSize);
    return File;
}
} // namespace

std::FILE* OpenPlainFileForReading(const char* Path, int64_t Limit, TPlainFileOpen& Result)
{
    TLimitedFile* Cookie = new TLimitedFile;
    if (!Cookie->File.openPlain(Path, Limit, Result))
    {
        const int Failure = errno;
        delete Cookie;
        errno = Failure;
        return nullptr;
    }
    const size_t Whole = static_cast<size_t>(Cookie->File.size()) + 1;
    Cookie->BufferSize = std::min(READ_BLOCK, (Whole + PAGE - 1) / PAGE * PAGE);
    std::FILE* File = StreamOf(Cookie);
    if (File == nullptr)
        Result = TPlainFileOpen::FAILED;
    return File;
}

std::FILE* OpenFileForReading(const char* Path)
{
    TLimitedFile* Cookie = new TLimitedFile;
    if (!Cookie->File.open(Path))
    {
        const int Failure = errno;
        delete Cookie;
        errno = Failure;
        return nullptr;
    }
    return StreamOf(Cookie);
}

std::FILE* OpenFileForWriting(const char* Path)
{
    if (Path == nullptr)
    {
        errno = EINVAL;
        return nullptr;
    }
    const int Descriptor = Sys::Open(Path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Descriptor < 0)
        return nullptr;
    std::FILE* File = Sys::OpenStream(Descriptor, "wb");
    if (File == nullptr)
    {
        const int Failure = errno;
        ::close(Descriptor);
        errno = Failure;
    }
    return File;
}

std::FILE* OpenMemoryForReading(const void* Data, size_t Size)
{
    if (Data == nullptr || Size == 0)
    {
        errno = EINVAL;
        return nullptr;
    }
    return fmemopen(const_cast<void*>(Data), Size, "rb");
}
} // namespace Platform
