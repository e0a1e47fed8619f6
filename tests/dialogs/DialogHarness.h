// The dialog tests' harness: the real internal message queue with the control
// layer's step that opens a dialog for a queued message, the real dialog
// factories, a recording main window, the client messages that leave through a
// loopback connection decoded by the test server's decoder, a held clock, spies
// on the web-address and view-mode hooks, a memory clipboard and a temporary
// user-data directory with no worlds but the built-in one. The generated
// fonts, skins and look table are loaded.
//
// The wiring table: every factory with each of its inputs (Enter, Escape,
// each button, or a key) and what follows. A group of dialogs adds its rows
// from its own test file with a registration at namespace scope:
//
//     const DialogTest::TWiringRows LoginRows("login", {
//         {"enter game: Ok", [](CDialogHarness& H) { H.postAndPump(MESSAGE_ENTER_GAME); },
//          "Ok", "body 1", ACTIONSTATE_DIALOG},
//         ...
//     });
//
// The one test DialogWiring.EveryRegisteredRow runs every row of every group
// in a fresh harness state.
#pragma once

#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGUIButton;

namespace DialogTest
{
// The game screen's root window as the dialogs see it: it records the events
// fired on it (the "main N" targets).
class CRecordingMainWindow : public CGUIComposite
{
public:
    void handleEvent(int Event) override { Events.push_back(Event); }
    std::vector<int> Events;
};

class CDialogHarness : public ::testing::Test
{
public:
    CDialogHarness();
    ~CDialogHarness() override;
    void SetUp() override;
    void TearDown() override;

    // ---- The queue and the dispatcher ----
    void post(int Type, intptr_t Data1 = 0, intptr_t Data2 = 0);
    // The dispatcher's step: deletes a dialog that has closed (action state
    // none), then executes queued messages until one opens a window, which
    // is centred on the main window and puts the action state to dialog.
    void pump();
    void postAndPump(int Type, intptr_t Data1 = 0, intptr_t Data2 = 0);
    // Shows a dialog made by a factory as the dispatcher would (null: nothing).
    void open(CGUIModalDialog* Dialog);
    // The types still queued, first to last, left in the queue.
    std::vector<int> queuedTypes() const;
    // Takes every queued message out (releasing its data); their types.
    std::vector<int> takeQueued();

    // ---- The open dialog ----
    CGUIModalDialog* dialog() const;
    template <typename TBody> TBody* body() const
    {
        return dialog() != nullptr ? dynamic_cast<TBody*>(dialog()->getDialog()) : nullptr;
    }
    // A key through the frame, as the control layer passes it.
    void key(int Key);
    // Draws the open dialog at its place on the test surface (a reference
    // surface of the view's size), as a frame of the game does.
    void drawDialog();
    // Presses and releases the left button in the middle of a component of
    // the open dialog (a frame button, or any component inside the body).
    void click(CGUIComponent* Component);
    // Clicks a frame button by name: "Ok", "Cancel", "Third", "Fourth".
    void clickButton(const std::string& Which);
    CGUIButton* frameButton(const std::string& Which) const;
    // Where an event goes, seen from the open dialog: "frame N", "body N",
    // "main N", "child N" (some component inside the body), "none".
    std::string describe(const TGUIEvent& Event) const;
    // Where Enter, Escape or a frame button goes: as describe, or "body key"
    // when Enter is handed on to the body.
    std::string targetOf(const std::string& Input) const;

    // ---- What left the dialogs ----
    // The client messages sent since the last call, one JSON line each as the
    // test server decodes them.
    std::vector<std::string> sent();
    // The events the main window received since the last call.
    std::vector<int> takeMainEvents();
    std::vector<std::string> OpenedURLs;
    std::vector<int> ViewModes;
    std::string clipboard() const;

    // ---- Surroundings ----
    // Holds the milliseconds since start (the GUI clock follows it).
    void setClock(int Milliseconds);
    // The temporary user-data directory (with its Automap folder).
    std::string UserDataDirectory;
    CRecordingMainWindow* Main = nullptr;

private:
    struct TState;
    std::unique_ptr<TState> State;
};

// Writes the world file Folder/Id.world (the folder is made) of a world on
// the local test server with its key: Name and web site Web.
void WriteWorldFile(const std::string& Folder, const std::string& Id, const std::string& Name,
                    const std::string& Web);

// Gives the loaded world Id the note Note, as a world file's note would (in
// the list of worlds and, when it is the one in play, in the current world).
void SetWorldNote(const std::string& Id, const std::string& Note);

// One row of the wiring table.
struct TWiringRow
{
    const char* Name;
    // Opens the dialog: posts its message and pumps, or opens a factory's frame.
    std::function<void(CDialogHarness&)> Open;
    // "Enter", "Escape", "Ok", "Cancel", "Third", "Fourth", or a one-character key such as "y".
    const char* Input;
    // Where the input goes before it is given (targetOf); empty to skip, as for keys.
    const char* Target;
    int ActionStateAfter;
    std::vector<int> MainEvents = {};
    // Internal messages queued afterwards, by type.
    std::vector<int> Posted = {};
    // Client messages sent afterwards, as decoded JSON lines.
    std::vector<std::string> Sent = {};
    // Further checks after the input, with the dialog still there.
    std::function<void(CDialogHarness&)> Check = nullptr;
};

// A row's ActionStateAfter: no dialog, or a dialog still open.
constexpr int NONE = ACTIONSTATE_NONE;
constexpr int OPEN = ACTIONSTATE_DIALOG;

// Registers a group's rows for DialogWiring.EveryRegisteredRow.
struct TWiringRows
{
    TWiringRows(const char* Group, std::vector<TWiringRow> Rows);
};
std::vector<std::pair<std::string, TWiringRow>>& RegisteredWiringRows();
// Runs one row in the harness (which it leaves with no dialog and an empty queue).
void RunWiringRow(CDialogHarness& Harness, const std::string& Group, const TWiringRow& Row);
} // namespace DialogTest
