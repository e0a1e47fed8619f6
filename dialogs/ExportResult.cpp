/*
 * Builds the body of the dialog shown after a successful export: a line of text, a read-only field
 * holding the export file's path, a button that copies that path, a divider and a link to the
 * migration tool's page. The constructor adds every child first and then places each from the look
 * table; update then moves the copy button to the right edge. Keys go to the path field, and the
 * copy event puts the field's text on the clipboard. The factory wraps the body in a modal frame
 * whose Ok button closes it and which has no Cancel button.
 */
#include "dialogs/ExportResult.h"

#include "dialogs/DialogFactory.h"
#include "foundation/Clipboard.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "gui/Buttons.h"
#include "gui/EditField.h"
#include "gui/Frames.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/TextRectangles.h"
#include "foundation/Worlds.h"

#include <cstring>
#include <string>

namespace
{
constexpr int EVENT_COPY = 43;

std::string MigrationToolAddress()
{
    // The address is the web host followed by a fixed account path, so it follows whatever host
    // GetWebHost returns.
    return GetWebHost() + "/account/?subtopic=migrationtool";
}
} // namespace

TExportDataSuccessfulDialog::TExportDataSuccessfulDialog(TLinkCallback OpenURL)
{
    const auto& Look = SkinProperties.ExportDataSuccessfulDialog;
    const std::string Path = GetFileName(false, EXPORT_FILE);
    setSize(Look.Width, Look.Height);

    auto* Text = new CGUITextRectangle(Look.TextStyle, "VIP list and Automap successfully saved to file:\n");
    addChild(Text);
    // Read-only: the player selects and copies the path but cannot change it.
    PathField = new CGUIEdit(static_cast<int>(Path.size()), true);
    PathField->setText(Path.c_str());
    addChild(PathField);
    CopyButton = new CGUITextButton(DIALOG_WIDE_BUTTON_SKIN, "Copy to Clipboard", DIALOG_WIDE_BUTTON_SKIN_PRESSED,
                                    nullptr, 0, 0, this, EVENT_COPY);
    addChild(CopyButton);
    auto* Line = new CGUIDecorateLine(true);
    addChild(Line);
    const std::string Address = MigrationToolAddress();
    auto* Link = new CGUILink("Goto", "Nemra Migration Tool", Address.c_str(), OpenURL, Look.LinkStyle);
    addChild(Link);

    placeChildSized(Text, Look.Text.x, Look.Text.y, Look.Text.Width, Look.Text.Height);
    placeChildSized(PathField, Look.PathField.x, Look.PathField.y, Look.PathField.Width, Look.PathField.Height);
    placeChildSized(Line, Look.Line.x, Look.Line.y, Look.Line.Width, Look.Line.Height);
    placeChildSized(Link, Look.Link.x, Look.Link.y, Look.Link.Width, Look.Link.Height);
    // This x is only a first placement: update, called next, moves the button to the right edge
    // and keeps this y.
    placeChild(CopyButton, Look.CopyButton.x, Look.CopyButton.y);
    update();
}

void TExportDataSuccessfulDialog::update()
{
    const int PositionX = Width - CopyButton->getWidth();
    // The button must be narrower than the body, or it would be placed at or beyond the left edge.
    ASSERT1(PositionX>0, PositionX);
    placeChild(CopyButton, PositionX, CopyButton->getOffsetY());
}

void TExportDataSuccessfulDialog::keyPress(int Key)
{
    PathField->keyPress(Key);
}

void TExportDataSuccessfulDialog::handleEvent(int Event)
{
    if (Event == EVENT_COPY)
        SetClipboardText(PathField->getText());
}

CGUIModalDialog* DialogFactory::createExportSuccessfulDialog()
{
    auto* Frame = new CGUIModalDialog("Export successful", new TExportDataSuccessfulDialog(OpenURL));
    // Ok targets the frame itself, so the body never sees an Ok event; it only has to handle the
    // copy.
    Frame->setOkButton("Ok", DIALOG_BUTTON_SKIN, DIALOG_BUTTON_SKIN_PRESSED, Frame, DIALOG_EVENT_OK);
    // No caption and no target: the frame shows no Cancel button.
    Frame->setCancelButton(nullptr, NO_TARGET, 0);
    return Frame;
}
