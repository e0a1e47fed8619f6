// The reports sent are taken out of the error file only under its lock: when
// the system refuses the lock, another client's report added meanwhile would
// go with the replaced file, so nothing is taken out until the lock is had.
#include "app/ErrorFileTiming.h"
#include "app/ErrorReports.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "platform/FaultSeam.h"

#include "../foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#ifdef NEMRA_TEST_HOOKS

using Platform::TCallKind;

namespace
{
class ErrorFileLock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::ClearCallFaults();
        User.emplace(Folder.Path);
        ClearErrorReports();
        ReadErrorFile();
    }
    void TearDown() override
    {
        ErrorFileTakeOutPause = nullptr;
        ErrorFileTiming = SavedTiming;
        Platform::ClearCallFaults();
        ClearErrorReports();
        ReadErrorFile();
        MessageQueue.clearMessages();
        User.reset();
    }

    TTempDirectory Folder;
    std::optional<TUserFolderIn> User;
    const TErrorFileTiming SavedTiming = ErrorFileTiming;
};

bool AddedDuringTheTakingOut = false;

// Another client of the player adds a report while this one takes the sent
// ones out; the lock keeps it waiting unless the taking out goes on without it.
void AnotherClientAddsAReport()
{
    if (AddedDuringTheTakingOut)
        return;
    AddedDuringTheTakingOut = true;
    AppendErrorReport(TMyException(__FILE__, 300, "the other client's crash", "", 0, "", 0, ""));
}

TEST_F(ErrorFileLock, ARefusedLockTakesNothingOut)
{
    for (int Line : {1, 2})
        ASSERT_TRUE(AppendErrorReport(TMyException(__FILE__, Line, "an earlier crash", "", 0, "", 0, "")));
    ClearErrorReports();
    ReadErrorFile();
    ASSERT_EQ(GetNumberOfErrorReports(), 2);
    // Every lock is refused while the sent reports are to be taken out.
    ErrorFileTiming.AppendWait = 0;
    AddedDuringTheTakingOut = false;
    ErrorFileTakeOutPause = AnotherClientAddsAReport;
    Platform::FailCall(TCallKind::FLOCK, 1, ENOLCK, 0);
    const std::string Before = ReadFile(GetFileName(false, ERROR_FILE));
    DeleteErrorFile();
    EXPECT_GT(Platform::CallsFailed(), 0);
    EXPECT_FALSE(AddedDuringTheTakingOut) << "the file was changed without its lock";
    EXPECT_EQ(ReadFile(GetFileName(false, ERROR_FILE)), Before);

    // With the lock, the sent reports go and a report added meanwhile stays.
    Platform::ClearCallFaults();
    ErrorFileTakeOutPause = nullptr;
    ASSERT_TRUE(AppendErrorReport(TMyException(__FILE__, 300, "the other client's crash", "", 0, "", 0, "")));
    FinishErrorFileTakeOut();
    ClearErrorReports();
    ReadErrorFile();
    ASSERT_EQ(GetNumberOfErrorReports(), 1);
    EXPECT_TRUE(std::string(GetErrorReportTitle(0)).ends_with(" 300")) << GetErrorReportTitle(0);
}
} // namespace

#endif
