// The fixture of the option, help and download dialog tests: the toolkit's
// tables, the client's own dialog services, a recording open-URL hook, a
// configuration file in a scratch folder, and a small control loop that
// executes queued messages the way the control layer does.
#pragma once

#include "app/ControlState.h"
#include "app/ScreenServices.h"
#include "foundation/MessageQueue.h"
#include "gui/GUI.h"
#include "gui/ModalDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class COptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One pass of the control loop: a dialog that set the action state to
    // none (or left the dialog state) is deleted; then messages are executed
    // until one opens a dialog.
    void pump();
    // The open dialog's body when it is a T, else none.
    template <typename T> T* body() const
    {
        auto* Frame = dynamic_cast<CGUIModalDialog*>(ModalWindow);
        return Frame != nullptr ? dynamic_cast<T*>(Frame->getDialog()) : nullptr;
    }
    // The types of the queued messages, front first.
    static std::vector<int> queued();
    // Whether the configuration file was written since the last call.
    bool configurationSaved();
    // Makes a plain memory surface the render surface (engine slot of the
    // engine in use) until the test ends.
    void useReferenceSurface();

    std::vector<std::string> Opened;
    std::string Directory;
    char SavedUserDirectory[4096] = {};

private:
    bool UsesReference = false;
    TScreenServices SavedScreenServices;
};
