// The download progress: the file it names, the bar that follows the
// network's progress, the close when no download runs, and the abort.
#include "OptionsFixture.h"

#include "dialogs/DialogFactory.h"
#include "dialogs/DownloadDialog.h"
#include "foundation/Paths.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"
#include "gui/ProgressBar.h"
#include "net/Communication.h"
#include "render/Surface.h"

#include <string>

namespace
{
class DownloadDialogTest : public COptionsDialogTest
{
protected:
    // Draws go to the reference surface so the dialog's draw calls in these tests have a target.
    void SetUp() override
    {
        COptionsDialogTest::SetUp();
        useReferenceSurface();
    }
    void TearDown() override
    {
        COptionsDialogTest::TearDown();
        // The tests set these download globals directly, so they are reset here to keep one test's
        // download from leaking into the next; -1 is the progress value the step table treats as
        // no download running.
        delete[] PatchData;
        PatchData = nullptr;
        PatchDataSize = 0;
        PatchProgress = -1;
    }
};
} // namespace

TEST_F(DownloadDialogTest, NamesTheFile)
{
    const struct
    {
        int File;
        std::string Text;
    } Files[] = {{0, "Downloading new program version"}, {1, "Downloading new patcher"},
                 {2, "Downloading new error dialog"},    {3, "Downloading new object data"},
                 {4, "Downloading new object graphics"}, {5, "Downloading new pictures"},
                 {9, std::string("Downloading ") + GetFileName(false, 9)}};
    for (const auto& File : Files)
    {
        CDownloadDialog Dialog(File.File);
        EXPECT_EQ(File.Text, Dialog.getText()) << File.File;
    }
}

TEST_F(DownloadDialogTest, FollowsTheProgressAndClosesWhenNoneRuns)
{
    const struct
    {
        int Progress;
        int Shown;
        // Each step sets the progress, draws once, then checks the bar and the action state; 140
        // expects a bar of 100, and -1 expects the state to drop to none while the bar keeps its
        // last value.
        int State;
    } Steps[] = {{0, 0, ACTIONSTATE_DIALOG},
                 {37, 37, ACTIONSTATE_DIALOG},
                 {100, 100, ACTIONSTATE_DIALOG},
                 {140, 100, ACTIONSTATE_DIALOG},
                 {-1, 100, ACTIONSTATE_NONE}};
    CDownloadDialog Dialog(3);
    // The dialog state is set first so that the change to none on -1 can be seen.
    ActionState = ACTIONSTATE_DIALOG;
    for (const auto& Step : Steps)
    {
        PatchProgress = Step.Progress;
        Dialog.draw(SCREEN_SURFACE, 0, 0);
        EXPECT_EQ(Step.Shown, Dialog.getProgressBar()->getCurrent()) << Step.Progress;
        EXPECT_EQ(Step.State, ActionState) << Step.Progress;
    }
}

TEST_F(DownloadDialogTest, EscapeAbortsTheDownload)
{
    PatchData = new uint8_t[64]();
    PatchDataSize = 64;
    PatchProgress = 12;
    MessageQueue.postMessage(MESSAGE_DOWNLOAD, 5, 0);
    // A second message is queued behind the download so the test can check that the abort drops
    // it.
    MessageQueue.postMessage(MESSAGE_RELOAD_PICTURES, 0, 0);
    pump();
    ASSERT_NE(nullptr, GetModalWindow());
    // 27 is the Escape key code; pressing it must free the patch data, empty the queue and end the
    // dialog state.
    GetModalWindow()->keyPress(27);
    EXPECT_EQ(nullptr, PatchData) << "the patch is cancelled";
    EXPECT_TRUE(MessageQueue.isEmpty()) << "nothing queued behind the download runs";
    EXPECT_EQ(ACTIONSTATE_NONE, ActionState);
}
