// The wiring-table rows of the option, help, hint and download dialogs: each
// factory with Enter, Escape and its buttons, and where they lead.
#include "DialogHarness.h"

#include "../render/GraphicsFixture.h"

#include "foundation/MessageQueue.h"
#include "gui/InputState.h"
#include "render/Surface.h"
#include "tests/support/ReferenceSurface.h"

namespace
{
using DialogTest::CDialogHarness;
using DialogTest::TWiringRow;

// The graphics options read the render surface: a memory one while the row runs.
std::function<void(CDialogHarness&)> WithSurface(int Message)
{
    // Installs a 640×480 reference surface, then posts and pumps the message; if the surface
    // cannot be installed, ASSERT_TRUE returns from the lambda before anything is posted.
    return [Message](CDialogHarness& H)
    {
        ASSERT_TRUE(
            RenderTest::UseSurface([]() -> CSurface* { return new CReferenceSurface(640, 480); }, nullptr));
        H.postAndPump(Message);
    };
}
// Used as a row's last field to release the surface that WithSurface installed.
void ReleaseSurface(CDialogHarness&)
{
    RenderTest::ReleaseSurface();
}
// Data1 defaults to 0; the tutorial hint menu rows pass -1, the single hint rows 1 and the
// download rows 3.
std::function<void(CDialogHarness&)> Open(int Message, intptr_t Data1 = 0)
{
    // Captures by value, as the lambda outlives the call that builds the row table.
    return [Message, Data1](CDialogHarness& H) { H.postAndPump(Message, Data1); };
}
// Help rows expect exactly one page opened by the Third button.
void OpenedOnePage(CDialogHarness& H)
{
    EXPECT_EQ(1u, H.OpenedURLs.size());
}

// Each row gives a name, the opener, the input sent, the expected receiver as a string such as
// "body 1", "frame 2" or "body key", and the ActionState expected afterwards; Help rows expect
// DIALOG because their dialog stays open. Where given, the last field takes the harness and runs
// the row's own check or cleanup, here the page count and, for every graphics row, the surface
// release.
const DialogTest::TWiringRows OptionsRows(
    "options",
    {
        {"options menu: Ok", Open(MESSAGE_OPTIONS), "Ok", "body 1", ACTIONSTATE_NONE},
        {"options menu: Enter", Open(MESSAGE_OPTIONS), "Enter", "body 1", ACTIONSTATE_NONE},
        {"options menu: Escape", Open(MESSAGE_OPTIONS), "Escape", "body 1", ACTIONSTATE_NONE},
        {"general options: Ok", Open(MESSAGE_GENERAL_OPTIONS), "Ok", "body 1", ACTIONSTATE_NONE},
        {"general options: Cancel", Open(MESSAGE_GENERAL_OPTIONS), "Cancel", "frame 2", ACTIONSTATE_NONE},
        {"general options: Help", Open(MESSAGE_GENERAL_OPTIONS), "Third", "body 701", ACTIONSTATE_DIALOG, {}, {}, {},
         OpenedOnePage},
        {"console options: Ok", Open(MESSAGE_CONSOLE_OPTIONS), "Ok", "body 1", ACTIONSTATE_NONE},
        {"console options: Escape", Open(MESSAGE_CONSOLE_OPTIONS), "Escape", "frame 2", ACTIONSTATE_NONE},
        {"console options: Help", Open(MESSAGE_CONSOLE_OPTIONS), "Third", "body 701", ACTIONSTATE_DIALOG, {}, {}, {},
         OpenedOnePage},
        {"graphics options: Ok", WithSurface(MESSAGE_GRAPHICS_OPTIONS), "Ok", "body 1", ACTIONSTATE_NONE, {}, {}, {},
         ReleaseSurface},
        {"graphics options: Cancel", WithSurface(MESSAGE_GRAPHICS_OPTIONS), "Cancel", "frame 2", ACTIONSTATE_NONE, {},
         {}, {}, ReleaseSurface},
        {"graphics options: Help", WithSurface(MESSAGE_GRAPHICS_OPTIONS), "Third", "body 701", ACTIONSTATE_DIALOG, {},
         {}, {},
         [](CDialogHarness& H)
         {
             // A Help row with a surface needs both the page check and the release, so they share
             // one hook.
             OpenedOnePage(H);
             RenderTest::ReleaseSurface();
         }},
        {"advanced graphics options: Ok", WithSurface(MESSAGE_ADVANCED_GRAPHICS_OPTIONS), "Ok", "body 1",
         ACTIONSTATE_NONE, {}, {}, {}, ReleaseSurface},
        {"advanced graphics options: Escape", WithSurface(MESSAGE_ADVANCED_GRAPHICS_OPTIONS), "Escape", "body 2",
         ACTIONSTATE_NONE, {}, {}, {}, ReleaseSurface},
        {"advanced graphics options: Help", WithSurface(MESSAGE_ADVANCED_GRAPHICS_OPTIONS), "Third", "body 701",
         ACTIONSTATE_DIALOG, {}, {}, {},
         [](CDialogHarness& H)
         {
             // The same pairing as the graphics Help row, for the advanced dialog.
             OpenedOnePage(H);
             RenderTest::ReleaseSurface();
         }},
        {"hotkey options: Ok", Open(MESSAGE_HOTKEY_OPTIONS), "Ok", "body 1", ACTIONSTATE_NONE},
        {"hotkey options: Escape", Open(MESSAGE_HOTKEY_OPTIONS), "Escape", "frame 2", ACTIONSTATE_NONE},
        {"help menu: Ok", Open(MESSAGE_HELP), "Ok", "frame 1", ACTIONSTATE_NONE},
        {"help menu: Escape", Open(MESSAGE_HELP), "Escape", "frame 2", ACTIONSTATE_NONE},
        {"tutorial hint menu: Ok", Open(MESSAGE_TUTORIAL_HINTS, -1), "Ok", "body 1", ACTIONSTATE_NONE},
        {"tutorial hint menu: Cancel", Open(MESSAGE_TUTORIAL_HINTS, -1), "Cancel", "frame 2", ACTIONSTATE_NONE},
        {"tutorial hint: Close", Open(MESSAGE_TUTORIAL_HINT, 1), "Cancel", "body 2", ACTIONSTATE_NONE},
        {"tutorial hint: Enter", Open(MESSAGE_TUTORIAL_HINT, 1), "Enter", "body key", ACTIONSTATE_NONE},
        {"download: Abort", Open(MESSAGE_DOWNLOAD, 3), "Ok", "body 2", ACTIONSTATE_NONE},
        {"download: Escape aborts", Open(MESSAGE_DOWNLOAD, 3), "Escape", "body 2", ACTIONSTATE_NONE},
    });
} // namespace
