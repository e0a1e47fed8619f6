// An append that fails is taken back whole, also when the system refuses to
// cut the file back: half a crash report or chat line left at the end of the
// file would run into the next text added.
#include "foundation/SafeFile.h"
#include "platform/Directories.h"
#include "platform/FaultSeam.h"
#include "platform/Stream.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#ifdef NEMRA_TEST_HOOKS

using Platform::TCallKind;

namespace
{
class AppendTakenBack : public ::testing::Test
{
protected:
    void SetUp() override { Platform::ClearCallFaults(); }
    void TearDown() override { Platform::ClearCallFaults(); }

    bool Append(const std::string& First, const std::string& Second)
    {
        std::string Failure;
        return AppendToPrivateFile(
            Log.c_str(), [&](std::FILE* File) { return WriteText(File, First) && WriteText(File, Second); },
            Failure);
    }

    std::string TemporaryNames() const
    {
        std::string Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path))
            if (Platform::IsTemporaryFileName(Entry.path().filename().string()))
                Names += Entry.path().filename().string() + " ";
        return Names;
    }

    TTempDirectory Folder;
    const std::string Log = Folder / "Default.txt";
};

TEST_F(AppendTakenBack, AFileThatCannotBeCutBackLosesTheHalfTextAllTheSame)
{
    const std::string Old = "an old line\n";
    struct TCase
    {
        const char* Name;
        int Times;
    } Cases[] = {{"the cut fails once", 1}, {"every cut fails", 0}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        WriteFile(Log, Old);
        // The first half of the line is written, the second refused.
        Platform::FailCall(TCallKind::WRITE, 2, ENOSPC);
        Platform::FailCall(TCallKind::TRUNCATE, 1, EIO, Case.Times);
        EXPECT_FALSE(Append("half a ", "line\n"));
        EXPECT_EQ(Platform::CallsFailed(), 2);
        EXPECT_EQ(ReadFile(Log), Old);
        Platform::ClearCallFaults();
        EXPECT_TRUE(Append("a whole ", "line\n"));
        EXPECT_EQ(ReadFile(Log), Old + "a whole line\n");
        EXPECT_EQ(TemporaryNames(), "");
    }
}
} // namespace

#endif
