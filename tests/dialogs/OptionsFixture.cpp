/*
 * Gives the option dialog tests their setup: SetUp starts the harness and then sets
 * ConfigurationLoaded, TearDown releases the render surface only when useReferenceSurface
 * installed one, and configurationSaved tells whether the config file exists.
 */
#include "OptionsFixture.h"

#include "../render/GraphicsFixture.h"

#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "render/Surface.h"
#include "tests/support/ReferenceSurface.h"

#include <cstdio>

void COptionsDialogTest::SetUp()
{
    CDialogHarness::SetUp();
    ConfigurationLoaded = true;
}

void COptionsDialogTest::TearDown()
{
    if (UsesReference)
        RenderTest::ReleaseSurface();
    UsesReference = false;
    ConfigurationLoaded = false;
    CDialogHarness::TearDown();
}

bool COptionsDialogTest::configurationSaved()
{
    std::string File = UserDataDirectory + "/Nemra.cfg";
    bool Saved = FileExists(File.c_str());
    // Deleting the file makes the next call see only a newer write.
    std::remove(File.c_str());
    return Saved;
}

void COptionsDialogTest::useReferenceSurface()
{
    UsesReference = true;
    ASSERT_TRUE(RenderTest::UseSurface([]() -> CSurface* { return new CReferenceSurface(640, 480); }, nullptr));
}
