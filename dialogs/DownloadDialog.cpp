/*
 * Shows a download from the login server: a text naming the file and a progress bar polled from
 * PatchProgress on every draw. A PatchProgress of NO_DOWNLOAD closes the dialog; other values are
 * clamped to 0 to 100 for the bar. The cancel event, sent by the frame's single "Abort" button and
 * by Escape, cancels the patch and closes.
 */
#include "dialogs/DownloadDialog.h"

#include "dialogs/DialogFactory.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "gui/ModalDialog.h"
#include "gui/ProgressBar.h"
#include "gui/TextRectangles.h"
#include "net/Communication.h"

namespace
{
constexpr const char* FILE_TEXTS[] = {
    "Downloading new program version", "Downloading new patcher",         "Downloading new error dialog",
    "Downloading new object data",     "Downloading new object graphics", "Downloading new pictures",
};
constexpr int NAMED_FILES = static_cast<int>(std::size(FILE_TEXTS));
// PatchProgress while no download runs.
constexpr int NO_DOWNLOAD = -1;
} // namespace

CDownloadDialog::CDownloadDialog(int File)
{
    const auto& Look = SkinProperties.DownloadDialog;
    setSize(Look.Width, Look.Height);
    char Line[250];
    // Files 0 to 5 get their fixed texts; any other number shows "Downloading" followed by the
    // name GetFileName returns.
    if (In(File, 0, NAMED_FILES - 1))
        CopyText(Line, FILE_TEXTS[File], sizeof(Line));
    else
        FormatText(Line, sizeof(Line), "Downloading %s", GetFileName(false, File));
    Text = AddDialogText(this, Line, Look.Text);
    ProgressBar = new CGUIProgressbar();
    addChild(ProgressBar);
    placeChildSized(ProgressBar, Look.ProgressBar.x, Look.ProgressBar.y, Look.ProgressBar.Width,
                    Look.ProgressBar.Height);
    ProgressBar->setMaximum(100);
    update();
}

const char* CDownloadDialog::getText() const
{
    return Text->getFullText();
}

void CDownloadDialog::draw(int Surface, int x, int y)
{
    // PatchProgress is read once so the closing test, the comparison and the bar all use the same
    // value.
    const int Progress = PatchProgress;
    if (Progress == NO_DOWNLOAD)
        CloseDialog();
    else if (Progress != LastProgress)
    {
        int Shown = Progress;
        // Example: a progress of 130 shows a full bar at 100, and -5 an empty one.
        LastProgress = Clamp(Shown, 0, 100);
        ProgressBar->setCurrent(LastProgress);
    }
    CGUIComposite::draw(Surface, x, y);
}

void CDownloadDialog::handleEvent(int Event)
{
    // Other events are ignored and the download dialog stays open.
    if (Event != DIALOG_EVENT_CANCEL)
        return;
    CancelPatch();
    CloseDialog();
}

CGUIModalDialog* DialogFactory::createDownloadDialog(int Value)
{
    auto* Body = new CDownloadDialog(Value);
    auto* Frame = new CGUIModalDialog("Updating ... Please wait", Body);
    Frame->setOkButton("Abort", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Body, DIALOG_EVENT_CANCEL);
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    // Escape aborts the download like the button.
    Frame->EscapeTarget = TGUIEvent(Body, DIALOG_EVENT_CANCEL);
    return Frame;
}
