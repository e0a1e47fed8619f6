// The dialog harness with what the option, help and download dialog tests
// add: a configuration that may be written (into the harness's user-data
// directory) and a plain memory render surface for the tests that draw.
#pragma once

#include "DialogHarness.h"

#include "app/ControlState.h"
#include "foundation/MessageQueue.h"

class COptionsDialogTest : public DialogTest::CDialogHarness
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether the configuration file was written since the last call.
    bool configurationSaved();
    // Makes a plain memory surface the render surface until the test ends.
    void useReferenceSurface();

private:
    bool UsesReference = false;
};
