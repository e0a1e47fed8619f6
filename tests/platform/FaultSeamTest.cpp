/*
 * Tests the fault-injection seam of the platform layer, built only with NEMRA_TEST_HOOKS. The seam
 * reads fault plans from text of the form kind:nth:error with an optional count, or takes them
 * from FailCall. It then fails the planned calls of each kind with the chosen errno and counts the
 * calls it sees. The fixture gives each test a fresh folder under /tmp and clears plans and counts
 * before and after, so nothing planned in one test fires in another. Tests plan a fault, drive a
 * platform wrapper, then check its result, errno, CallCount or CallsFailed, and what was left on
 * disk.
 */
#include "platform/Directories.h"
#include "platform/FaultSeam.h"
#include "platform/FileLock.h"
#include "platform/PlainFile.h"
#include "platform/Socket.h"
#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;

namespace
{
class FaultSeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears first so that a plan or count left behind by an earlier test in this process
        // cannot fire here.
        Platform::ClearCallFaults();
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array
        // rather than a string literal.
        char Pattern[] = "/tmp/nemra-faultseam-XXXXXX";
        // An ASSERT in SetUp ends the test early when no folder could be made.
        ASSERT_NE(mkdtemp(Pattern), nullptr);
        Root = Pattern;
    }
    void TearDown() override
    {
        Platform::ClearCallFaults();
        // Uses the error_code overload so that a failed removal cannot throw out of TearDown.
        std::error_code Ignored;
        fs::remove_all(Root, Ignored);
    }
    std::string At(const char* Name) const { return (Root / Name).string(); }
    static std::string Content(const std::string& Path)
    {
        std::ifstream File(Path, std::ios::binary);
        // Reads the whole file as bytes; a missing file yields an empty string because the stream
        // fails at once.
        return std::string(std::istreambuf_iterator<char>(File), {});
    }
    static void Write(const std::string& Path, const std::string& Text)
    {
        // The temporary ofstream is closed at the end of the full expression, so the file is
        // complete when Write returns.
        std::ofstream(Path, std::ios::binary) << Text;
    }

    fs::path Root;
};

TEST_F(FaultSeamTest, ReadsItsPlansFromText)
{
    EXPECT_TRUE(Platform::PlanCallFaults("write:3:ENOSPC"));
    EXPECT_TRUE(Platform::PlanCallFaults("open:1:EACCES:0,recv:2:ECONNRESET"));
    // The error may also be given as a number instead of a name.
    EXPECT_TRUE(Platform::PlanCallFaults("fsync:1:5"));
    // Rejected cases: empty text, missing fields, an nth of 0 or not a number, an unknown error
    // name, the unknown kind "seek", a negative count, and a bad entry after a good one.
    for (const char* Wrong : {"", "write", "write:3", "write:0:EIO", "write:x:EIO", "write:1:ENOSUCH", "seek:1:EIO",
                              "write:1:EIO:-1", "write:1:EIO,bad"})
        EXPECT_FALSE(Platform::PlanCallFaults(Wrong)) << Wrong;
    EXPECT_EQ(Platform::ErrorNumberOf("EDQUOT"), EDQUOT);
    EXPECT_STREQ(Platform::ErrorNameOf(EPIPE), "EPIPE");
    EXPECT_STREQ(Platform::CallKindName(TCallKind::UNLINK), "unlink");
    EXPECT_STREQ(Platform::CallKindName(TCallKind::CHMOD), "chmod");
    EXPECT_TRUE(Platform::PlanCallFaults("fdopen:1:ENOMEM,chmod:2:EPERM"));
    EXPECT_TRUE(Platform::PlanCallFaults("stat:1:EIO,ftruncate:1:EIO,fcntl:1:EBADF,flock:1:ENOLCK,poll:1:ENOMEM"));
    EXPECT_TRUE(Platform::PlanCallFaults("lseek:1:EIO,socket:1:EMFILE,getsockopt:1:ENOBUFS,readlink:1:EACCES"));
    EXPECT_TRUE(Platform::PlanCallFaults("fseek:1:EIO,fopencookie:1:ENOMEM,eventfd:1:EMFILE,wakeup:1:EIO"));
    EXPECT_TRUE(Platform::PlanCallFaults("access:1:EACCES,opendir:1:EMFILE,readdir:1:EIO"));
    EXPECT_STREQ(Platform::CallKindName(TCallKind::READDIR), "readdir");
    // Plans that were accepted stay in force, so they are cleared before the test ends.
    Platform::ClearCallFaults();
}

// Each kind fails exactly its Nth call, with the error chosen, and only for
// as many calls as planned.
TEST_F(FaultSeamTest, FailsTheNthCallOfEachKind)
{
    Write(At("file"), "content");
    struct TCase
    {
        TCallKind Kind;
        int Error;
        std::function<bool(int)> Call; // the Ith call of the kind; true when it succeeded
    };
    // Each lambda performs one whole use of a wrapper. Where a successful call leaves something
    // behind, the call number picks a fresh name so that call 4 does not run into the leftovers of
    // call 1.
    const TCase Cases[] = {
        {TCallKind::OPEN, EACCES,
         [&](int) {
             Platform::TReadOnlyFile File;
             return File.open(At("file").c_str());
         }},
        {TCallKind::READ, EIO,
         [&](int) {
             Platform::TReadOnlyFile File;
             char Buffer[7];
             return File.open(At("file").c_str()) && File.read(Buffer, sizeof(Buffer)) == 7;
         }},
        {TCallKind::WRITE, ENOSPC,
         [&](int) {
             // Unbuffered: the close has nothing left to write.
             std::FILE* File = Platform::OpenFileForWriting(At("written").c_str());
             std::setvbuf(File, nullptr, _IONBF, 0);
             // ferror is checked as well, because a refused write can leave the count at 3 but
             // still mark the stream failed.
             const bool Written = Platform::WriteStream("abc", 1, 3, File) == 3 && !std::ferror(File);
             return Platform::CloseStream(File) == 0 && Written;
         }},
        {TCallKind::FSYNC, EIO,
         [&](int) {
             std::FILE* File = Platform::OpenFileForWriting(At("synced").c_str());
             const bool Synced = Platform::SyncFile(File);
             std::fclose(File);
             return Synced;
         }},
        {TCallKind::RENAME, EROFS,
         [&](int I) {
             Write(At("from"), "x");
             return Platform::RenameFile(At("from").c_str(), At(I % 2 ? "to1" : "to2").c_str()) ==
                    Platform::TRenameResult::DONE;
         }},
        {TCallKind::MKDIR, EDQUOT,
         [&](int I) { return Platform::MakeDirectory(At(("folder" + std::to_string(I)).c_str()), false); }},
        {TCallKind::UNLINK, EACCES,
         [&](int) {
             Write(At("gone"), "x");
             return Platform::RemoveFile(At("gone").c_str());
         }},
        {TCallKind::FDOPEN, ENOMEM,
         [&](int) {
             std::string Temporary;
             // The temporary file's name comes back in Temporary so the test can remove it after a
             // successful call.
             std::FILE* File = Platform::CreateTemporaryFile(At("target").c_str(), Temporary);
             if (File == nullptr)
                 return false;
             std::fclose(File);
             return fs::remove(Temporary);
         }},
        {TCallKind::CHMOD, EPERM,
         [&](int) {
             Write(At("narrowed"), "x");
             return Platform::SetFileMode(At("narrowed").c_str(), 0600);
         }},
        {TCallKind::LINK, ENOSPC,
         [&](int I) {
             Write(At("linked"), "x");
             return Platform::LinkFile(At("linked").c_str(), At(("second" + std::to_string(I)).c_str()).c_str());
         }},
        {TCallKind::STAT, EACCES, [&](int) { return Platform::GetFileMode(At("file").c_str()) >= 0; }},
        {TCallKind::TRUNCATE, EIO,
         [&](int) {
             std::FILE* File = Platform::OpenPrivateFileForAppend(At("cut").c_str());
             const bool Cut = Platform::TruncateFile(File, 0);
             // The errno of the failed truncate is kept across fclose, which may change it,
             // because the loop checks errno after this call.
             const int Error = errno;
             std::fclose(File);
             errno = Error;
             return Cut;
         }},
        {TCallKind::FLOCK, ENOLCK,
         [&](int) {
             Platform::TFileLock Lock;
             return Lock.lock(At("locked").c_str(), 0, true) == Platform::TFileLockResult::LOCKED;
         }},
        {TCallKind::LSEEK, EIO,
         [&](int) {
             Platform::TReadOnlyFile File;
             return File.open(At("file").c_str()) && File.seek(2, SEEK_SET) == 2;
         }},
        {TCallKind::SOCKET, EMFILE,
         [&](int) {
             Platform::TAsyncSocket Socket;
             return Socket.create() == 0;
         }},
        {TCallKind::READLINK, EACCES,
         [&](int) {
             std::string Directory;
             return Platform::GetExecutableDirectory(Directory);
         }},
        {TCallKind::FSEEK, EIO,
         [&](int) {
             std::FILE* File = Platform::OpenFileForReading(At("file").c_str());
             const bool Moved = Platform::SeekStream(File, 0, SEEK_END) == 0;
             const int Error = errno;
             std::fclose(File);
             errno = Error;
             return Moved;
         }},
        {TCallKind::FOPENCOOKIE, ENOMEM,
         [&](int) {
             // The count check below only reaches 4 if each OpenFileForReading makes exactly one
             // fopencookie call.
             std::FILE* File = Platform::OpenFileForReading(At("file").c_str());
             if (File == nullptr)
                 return false;
             std::fclose(File);
             return true;
         }},
        {TCallKind::ACCESS, EACCES, [&](int) { return Platform::PathExists(At("file").c_str()); }},
        {TCallKind::OPENDIR, EMFILE,
         [&](int) {
             std::vector<std::string> Names;
             // Root already holds "file", so an empty listing counts as a failure here.
             return Platform::ReadDirectory(Root.c_str(), Names) && !Names.empty();
         }},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Platform::CallKindName(Case.Kind));
        // This plans two failures starting at the second call. Traced: call 1 succeeds, calls 2
        // and 3 fail, and call 4 succeeds again.
        Platform::FailCall(Case.Kind, 2, Case.Error, 2);
        EXPECT_TRUE(Case.Call(1));
        // errno is reset so that the check below shows call 2 set it, rather than it being left
        // over from before.
        errno = 0;
        EXPECT_FALSE(Case.Call(2));
        EXPECT_EQ(errno, Case.Error);
        EXPECT_FALSE(Case.Call(3));
        EXPECT_TRUE(Case.Call(4));
        // A count of 4 proves that each lambda makes exactly one call of its kind.
        EXPECT_EQ(Platform::CallCount(Case.Kind), 4);
        // Resets plans and counts before the next kind is tried.
        Platform::ClearCallFaults();
    }
}

// A listing that a failed read of the folder cut short is no listing: what
// it left out would pass for not there.
TEST_F(FaultSeamTest, AListingCutShortIsNoListing)
{
    for (const char* Name : {"a", "b", "c"})
        Write(At(Name), "x");
    std::vector<std::string> Names;
    ASSERT_TRUE(Platform::ReadDirectory(Root.c_str(), Names));
    EXPECT_EQ(Names.size(), 3u);
    const int Reads = Platform::CallCount(TCallKind::READDIR);
    EXPECT_EQ(Reads, 6); // ".", "..", three files and the end
    // Fails each readdir of the next listing in turn, from the one returning "." through the read
    // that reports the end.
    for (int Nth = 1; Nth <= Reads; ++Nth)
    {
        SCOPED_TRACE("readdir call " + std::to_string(Nth) + " fails");
        Platform::FailCall(TCallKind::READDIR, Nth, EIO);
        errno = 0;
        EXPECT_FALSE(Platform::ReadDirectory(Root.c_str(), Names));
        EXPECT_EQ(errno, EIO);
        // Names held three names from the first listing, so this also shows that a failed listing
        // leaves no partial result.
        EXPECT_TRUE(Names.empty());
    }
}

// A refused write of a stream's buffer leaves the stream marked failed and
// what waited in it unwritten, as the system does.
TEST_F(FaultSeamTest, AFailedFlushDropsWhatWaited)
{
    std::FILE* File = Platform::OpenFileForWriting(At("buffered").c_str());
    ASSERT_NE(File, nullptr);
    // Four bytes fit in the stream's buffer, so no write call has happened yet.
    EXPECT_EQ(Platform::WriteStream("kept", 1, 4, File), 4u);
    // The flush below makes the first write call, and that call is refused.
    Platform::FailCall(TCallKind::WRITE, 1, ENOSPC);
    EXPECT_EQ(Platform::FlushStream(File), EOF);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(std::ferror(File));
    EXPECT_EQ(Platform::CloseStream(File), 0); // nothing waits any more
    // The refused bytes never reached the file.
    EXPECT_EQ(Content(At("buffered")), "");

    // A close that has to write what waits fails the same way.
    File = Platform::OpenFileForWriting(At("closed").c_str());
    ASSERT_NE(File, nullptr);
    Platform::FailCall(TCallKind::WRITE, 2, EIO);
    EXPECT_EQ(Platform::WriteStream("text", 1, 4, File), 4u);
    // The close has to flush the four waiting bytes; that write is refused, so the close returns
    // EOF.
    EXPECT_EQ(Platform::CloseStream(File), EOF);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(Content(At("closed")), "");
}

TEST_F(FaultSeamTest, AFailedConnectIsTheSocketsError)
{
    Platform::TAsyncSocket Socket;
    ASSERT_EQ(Socket.create(), 0);
    Platform::FailCall(TCallKind::CONNECT, 1, ENETUNREACH);
    // The injected errno reaches the caller through MapSocketError, not as the raw errno.
    EXPECT_EQ(Socket.connect("127.0.0.1", 9), Platform::MapSocketError(ENETUNREACH));
    // CallsFailed counts planned failures that actually fired, one here.
    EXPECT_EQ(Platform::CallsFailed(), 1);
}
} // namespace

#endif
