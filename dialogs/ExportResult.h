// The result of the data export: where the file was written, a button that
// copies the path and a link to the migration tool's page.
#pragma once

#include "gui/GUI.h"
#include "gui/Links.h"

class CGUIEdit;
class CGUITextButton;

class TExportDataSuccessfulDialog : public CGUIComposite
{
public:
    // OpenURL opens the migration tool's page.
    explicit TExportDataSuccessfulDialog(TLinkCallback OpenURL);

    // Keeps the copy button at the right edge, level with the path.
    void update() override;
    // Every key goes to the path field, which selects and copies but never edits.
    void keyPress(int Key) override;
    // 43 copies the path to the clipboard.
    void handleEvent(int Event) override;

    CGUIEdit* getPathField() const { return PathField; }
    CGUITextButton* getCopyButton() const { return CopyButton; }

private:
    CGUIEdit* PathField = nullptr;
    CGUITextButton* CopyButton = nullptr;
};
