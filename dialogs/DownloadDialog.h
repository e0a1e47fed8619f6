// The progress of a file that the login server sends as a patch: which file,
// how far, and "Abort" to cancel the download.
#pragma once

#include "dialogs/OptionsSupport.h"

class CGUIProgressbar;

class CDownloadDialog : public CGUIComposite
{
public:
    // File: the number of the program's file being downloaded.
    explicit CDownloadDialog(int File);

    void draw(int Surface, int x, int y) override;
    void handleEvent(int Event) override;

    CGUIProgressbar* getProgressBar() const { return ProgressBar; }
    const char* getText() const;

private:
    CGUIProgressbar* ProgressBar = nullptr;
    int LastProgress = 0;
    CGUITextRectangle* Text = nullptr;
};
