/*
 * Sets up a headless test harness for modal boxes and dialogs. SetUp swaps an 800x600 reference
 * surface in for the DirectX5 engine. It installs screen and dialog services that point at a main
 * window recording every event it gets, gives the player files a temporary user folder, and
 * connects a loopback peer whose packets use KEY. Tests post messages and pump the queue as the
 * program's loop would, then press keys or click, and read back main events, queued messages,
 * decoded packets, the memory clipboard and opened URLs. TWiringRows objects register table rows
 * that RunWiringRow plays one by one, resetting boxes and queues between rows; TearDown restores
 * every global SetUp changed.
 */
#include "tests/dialogs/DialogHarness.h"

#include "tests/net/NetTestSupport.h"

#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/FrameDrawing.h"
#include "app/MessageDispatcher.h"
#include "app/ScreenServices.h"
#include "dialogs/DialogFactory.h"
#include "dialogs/ModalDialogData.h"
#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/Worlds.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Links.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "tests/support/ReferenceSurface.h"
#include "screen/GuiEvents.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace DialogTest
{
namespace
{
// The same key is handed to the connection in SetUp and to the packet decoder in sent, so the sent
// packets can be read back.
const uint8_t KEY[16] = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr int VIEW_WIDTH = 800;
constexpr int VIEW_HEIGHT = 600;

// Lets the plain function RecordOpenedURL reach the running harness; between tests it is null and
// addresses are dropped.
CDialogHarness* Current = nullptr;

// Installed as the DirectX5 surface factory, so GetSurface builds a reference surface of the
// view's size.
CSurface* NewReference()
{
    return new CReferenceSurface(VIEW_WIDTH, VIEW_HEIGHT);
}

// A null address is recorded as an empty string, so the count of opened addresses stays exact.
void RecordOpenedURL(const char* Address)
{
    if (Current != nullptr)
        Current->OpenedURLs.emplace_back(Address != nullptr ? Address : "");
}

// The main-window events that close the open box in the game screen.
bool ClosesTheBox(int Event)
{
    // Exit, unsaved exit and abort are not in this list, so boxes that send them stay in dialog
    // mode, which the wiring rows expect as OPEN.
    return Event == GUI_EVENT_CANCEL || Event == GUI_EVENT_COPY_LINK || Event == GUI_EVENT_EXPORT ||
           Event == GUI_EVENT_LOGOUT || Event == GUI_EVENT_ENTER_WORLD;
}

class CClosingMainWindow : public CRecordingMainWindow
{
public:
    // The base class records the event first; setting the action state to none only marks the box,
    // and the next pump or the row reset closes it.
    void handleEvent(int Event) override
    {
        CRecordingMainWindow::handleEvent(Event);
        if (ClosesTheBox(Event))
            SetActionState(ACTIONSTATE_NONE);
    }
};
} // namespace

// Holds the loopback peer and the globals SetUp replaces, so TearDown can put them back.
struct CDialogHarness::TState
{
    NetTest::TLoopback Peer;
    CSurface* (*SavedFactory)() = nullptr;
    int SavedEngine = 0;
    char SavedUserDirectory[PATH_LENGTH] = {};
    char SavedProgramDirectory[PATH_LENGTH] = {};
    bool Connected = false;
};

CDialogHarness::CDialogHarness() = default;
CDialogHarness::~CDialogHarness() = default;

void CDialogHarness::SetUp()
{
    State = std::make_unique<TState>();
    Current = this;

    InitSkins();
    InitSkinProperties();
    LoadPictureFile((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.pic").c_str());
    // The memory cache is built by the first test in the process; later tests only reset it.
    if (MemoryCacheSize == 0)
        InitMemoryCache();
    else
        ResetMemoryCache();
    InitFonts();
    State->SavedFactory = SurfaceFactories[ENGINE_DIRECTX5];
    State->SavedEngine = CurrentEngine;
    SurfaceFactories[ENGINE_DIRECTX5] = NewReference;
    CurrentEngine = ENGINE_DIRECTX5;
    GetSurface()->init();
    TDisplayMode Mode{VIEW_WIDTH, VIEW_HEIGHT, 32, 60};
    // If this assertion fails, SetUp returns at once; the test body is skipped, but TearDown still
    // runs and restores the saved factory and engine.
    ASSERT_TRUE(GetSurface()->changeMode(TWindowHandle(), WINDOWED_MODE, &Mode, false));
    ResetVideoCache();

    MessageQueue.clearMessages();
    CloseAllModalWindows();
    ActionState = ACTIONSTATE_NONE;
    LastMessageType = 0;
    MouseX = MouseY = 0;
    ViewWidth = VIEW_WIDTH;
    ViewHeight = VIEW_HEIGHT;
    setClock(0);
    UseMemoryClipboard(true);

    Main = new CClosingMainWindow();
    Main->setSize(VIEW_WIDTH, VIEW_HEIGHT);
    TScreenServices Screen;
    Screen.GetMainWindow = [this]() -> CGUIComposite* { return Main; };
    // Boxes always behave as if the game screen is shown, so they close on the main-window events
    // above.
    Screen.IsGameScreenShown = [] { return true; };
    Screen.ActivateConsoleInput = [](bool) {};
    Screen.KeepConsoleInput = [] {};
    Screen.CloseWindow = [](int) {};
    InstallScreenServices(std::move(Screen));
    InstallDialogServices(DialogFactoryServices());
    InstallServerDialogRelease();
    // Addresses from the frame hooks and from the open-URL service both end up in OpenedURLs.
    FrameHooks.OpenURL = RecordOpenedURL;
    FrameHooks.SetViewMode = [this](int Mode) { ViewModes.push_back(Mode); };
    SetOpenURLService(RecordOpenedURL);

    // The directories are fixed char arrays, so they are copied whole and copied back in TearDown.
    std::memcpy(State->SavedUserDirectory, UserDirectory, sizeof(UserDirectory));
    std::memcpy(State->SavedProgramDirectory, ProgramDirectory, sizeof(ProgramDirectory));
    // mkdtemp replaces the XXXXXX in place, which needs the writable buffer that data() gives.
    std::string Pattern = (std::filesystem::temp_directory_path() / "nemra-dialogs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    UserDataDirectory = Pattern;
    std::filesystem::create_directories(UserDataDirectory + "/Automap");
    // Strictly less than the array size leaves room for strcpy's terminating zero.
    ASSERT_LT(UserDataDirectory.size(), sizeof(UserDirectory));
    std::strcpy(UserDirectory, UserDataDirectory.c_str());
    // A change of world finds the generated data files beside the program.
    const std::string DataFolder = std::string(NEMRA_BINARY_DIR) + "/data";
    ASSERT_LT(DataFolder.size(), sizeof(ProgramDirectory));
    std::strcpy(ProgramDirectory, DataFolder.c_str());
    // The built-in world alone, whatever worlds the machine's player has.
    LoadWorldsFrom(TWorldFolders{UserDataDirectory + "/worlds", ""}, "");

    InitNetwork(NetTest::TLoopback::OnConnected, EventPacketReceived, EventConnectionClosed);
    // The peer connects in the game-running state, and the key is set afterwards on that
    // connection.
    State->Connected = State->Peer.connect(GAME_RUNNING);
    ASSERT_TRUE(State->Connected) << "no loopback connection for the client messages";
    SetSymmetricKey(KEY);
}

void CDialogHarness::TearDown()
{
    // The queue is cleared again after going offline, so anything queued during the disconnect is
    // dropped too.
    CloseAllModalWindows();
    ActionState = ACTIONSTATE_NONE;
    MessageQueue.clearMessages();
    Disconnect(true);
    SetConnectionState(OFFLINE);
    MessageQueue.clearMessages();

    SetOpenURLService(nullptr);
    FrameHooks.OpenURL = nullptr;
    FrameHooks.SetViewMode = nullptr;
    InstallDialogServices(TDialogServices());
    InstallScreenServices(TScreenServices());
    delete Main;
    Main = nullptr;

    std::memcpy(UserDirectory, State->SavedUserDirectory, sizeof(UserDirectory));
    std::memcpy(ProgramDirectory, State->SavedProgramDirectory, sizeof(ProgramDirectory));
    // The error_code overload reports failure instead of throwing, so cleanup goes on even if the
    // folder cannot be removed.
    std::error_code Ignored;
    if (!UserDataDirectory.empty())
        std::filesystem::remove_all(UserDataDirectory, Ignored);

    ExitVideoCache();
    // Any exception from exit is swallowed, so DeleteSurface and the factory and engine restore
    // always run.
    try
    {
        GetSurface()->exit();
    }
    catch (...)
    {
        // The surface goes away either way.
    }
    DeleteSurface();
    SurfaceFactories[ENGINE_DIRECTX5] = State->SavedFactory;
    CurrentEngine = State->SavedEngine;

    UseMemoryClipboard(false);
    ReleaseMillisecondsSinceStart();
    ReleaseGUIClock();
    ExitFonts();
    FreePictureFile();
    Current = nullptr;
    State.reset();
}

void WriteWorldFile(const std::string& Folder, const std::string& Id, const std::string& Name,
                    const std::string& Web)
{
    std::ifstream KeyFile(std::string(NEMRA_SOURCE_DIR) + "/tools/testserver/test_key_modulus.txt");
    std::stringstream Key;
    Key << KeyFile.rdbuf();
    std::filesystem::create_directories(Folder);
    std::ofstream(Folder + "/" + Id + ".world")
        << "name = " << Name << "\nlogin = 127.0.0.1\nkey = " << Key.str() << "\nweb = " << Web << "\n";
}

// Changes the note in place on the loaded world list, and also on the current world when its id
// matches.
void SetWorldNote(const std::string& Id, const std::string& Note)
{
    for (const TWorld& World : GetWorlds())
        if (World.Id == Id)
            const_cast<TWorld&>(World).Note = Note;
    if (const TWorld* Current = GetCurrentWorld(); Current != nullptr && Current->Id == Id)
        const_cast<TWorld*>(Current)->Note = Note;
}

void CDialogHarness::post(int Type, intptr_t Data1, intptr_t Data2)
{
    MessageQueue.postMessage(Type, Data1, Data2);
}

// Works like the program's loop. A box whose action state is already none is closed first. Queued
// messages then run one at a time until one opens a modal window. TRelease frees each message's
// data when the loop body ends, even if ExecuteMessage throws. Message types below
// MESSAGE_OBJECT_MENU put the state into dialog mode; others into context-menu mode.
void CDialogHarness::pump()
{
    if (GetModalWindow() != nullptr && GetActionState() == ACTIONSTATE_NONE)
        CloseModalWindow();
    while (GetModalWindow() == nullptr && !MessageQueue.isEmpty())
    {
        std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
        struct TRelease
        {
            TQueuedMessage& Message;
            ~TRelease() { Message.releaseData(); }
        } Release{*Message};
        ExecuteMessage(*Message);
        LastMessageType = Message->Type;
        if (GetModalWindow() != nullptr)
        {
            // Centred on the main window: at 800x600 the box's centre is 400,300.
            CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
            SetActionState(Message->Type < MESSAGE_OBJECT_MENU ? ACTIONSTATE_DIALOG : ACTIONSTATE_CONTEXT_MENU);
        }
    }
}

void CDialogHarness::postAndPump(int Type, intptr_t Data1, intptr_t Data2)
{
    post(Type, Data1, Data2);
    pump();
}

// A null dialog closes the current box and opens nothing, leaving the action state as it was.
void CDialogHarness::open(CGUIModalDialog* Dialog)
{
    if (GetModalWindow() != nullptr)
        CloseModalWindow();
    OpenModalWindow(Dialog);
    if (Dialog == nullptr)
        return;
    CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
    SetActionState(ACTIONSTATE_DIALOG);
}

// Drains the queue into a local queue and posts each message back in the same order. The queue
// ends as it started, and no data is released.
std::vector<int> CDialogHarness::queuedTypes() const
{
    std::vector<int> Types;
    CMessageQueue Copy;
    while (!MessageQueue.isEmpty())
    {
        std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
        Types.push_back(Message->Type);
        Copy.postMessage(*Message);
    }
    while (!Copy.isEmpty())
    {
        std::unique_ptr<TQueuedMessage> Message(Copy.getMessage());
        MessageQueue.postMessage(*Message);
    }
    return Types;
}

// Unlike queuedTypes, this empties the queue and releases each message's data.
std::vector<int> CDialogHarness::takeQueued()
{
    std::vector<int> Types;
    while (!MessageQueue.isEmpty())
    {
        std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
        Types.push_back(Message->Type);
        Message->releaseData();
    }
    return Types;
}

CGUIModalDialog* CDialogHarness::dialog() const
{
    return dynamic_cast<CGUIModalDialog*>(GetModalWindow());
}

// A failed assertion here only returns from this helper; the calling test keeps running with the
// failure recorded.
void CDialogHarness::key(int Key)
{
    ASSERT_NE(dialog(), nullptr) << "no dialog open for key " << Key;
    dialog()->keyPress(Key);
}

void CDialogHarness::drawDialog()
{
    ASSERT_NE(GetModalWindow(), nullptr) << "no dialog open to draw";
    GetModalWindow()->draw(SCREEN_SURFACE, GetModalWindow()->getOffsetX(), GetModalWindow()->getOffsetY());
}

// Clicks the centre of Component. The centre is moved into the frame's coordinates by adding each
// offset up the parent chain. For example, an 80x20 button at 10,5 inside a body at 6,20 gets x =
// 40+10+6 = 56 and y = 10+5+20 = 35.
void CDialogHarness::click(CGUIComponent* Component)
{
    CGUIModalDialog* Frame = dialog();
    ASSERT_NE(Frame, nullptr) << "no dialog open to click in";
    ASSERT_NE(Component, nullptr) << "nothing to click";
    int x = Component->getWidth() / 2;
    int y = Component->getHeight() / 2;
    CGUIComponent* Walk = Component;
    while (Walk != Frame)
    {
        ASSERT_NE(Walk, nullptr) << "the component is not inside the open dialog";
        x += Walk->getOffsetX();
        y += Walk->getOffsetY();
        Walk = Walk->getParent();
    }
    Frame->leftButtonDown(x, y, 0);
    Frame->leftButtonUp(x, y, 0);
}

CGUIButton* CDialogHarness::frameButton(const std::string& Which) const
{
    CGUIModalDialog* Frame = dialog();
    if (Frame == nullptr)
        return nullptr;
    if (Which == "Ok")
        return Frame->getOkButton();
    if (Which == "Cancel")
        return Frame->getCancelButton();
    if (Which == "Third")
        return Frame->getThirdButton();
    if (Which == "Fourth")
        return Frame->getFourthButton();
    return nullptr;
}

void CDialogHarness::clickButton(const std::string& Which)
{
    CGUIButton* Button = frameButton(Which);
    ASSERT_NE(Button, nullptr) << "the dialog has no " << Which << " button";
    click(Button);
}

// Produces the target strings used in the wiring table: "none", or "frame", "body", "main",
// "child" or "other" followed by the event number. A child is anything inside the body.
std::string CDialogHarness::describe(const TGUIEvent& Event) const
{
    const std::string Id = " " + std::to_string(Event.Event);
    CGUIModalDialog* Frame = dialog();
    if (Event.Target == nullptr)
        return "none";
    if (Event.Target == Frame)
        return "frame" + Id;
    if (Frame != nullptr && Event.Target == Frame->getDialog())
        return "body" + Id;
    if (Event.Target == Main)
        return "main" + Id;
    for (CGUIComponent* Walk = Event.Target; Walk != nullptr; Walk = Walk->getParent())
        if (Frame != nullptr && Walk == Frame->getDialog())
            return "child" + Id;
    return "other" + Id;
}

// Enter reports the frame's Enter target only if the frame has an Ok button and the target is set;
// otherwise Enter goes to the body as a key, shown as "body key".
std::string CDialogHarness::targetOf(const std::string& Input) const
{
    CGUIModalDialog* Frame = dialog();
    if (Frame == nullptr)
        return "no dialog";
    if (Input == "Enter")
    {
        if (Frame->getOkButton() != nullptr && !CGUIModalDialog::isTarget(Frame->EnterTarget, NO_TARGET, 0))
            return describe(Frame->EnterTarget);
        return "body key";
    }
    if (Input == "Escape")
        return describe(Frame->EscapeTarget);
    if (CGUIButton* Button = frameButton(Input))
        return describe(Button->Event);
    return "no " + Input + " button";
}

// Sends an end mark, then reads client packets from the peer until the mark comes back; an empty
// read is counted as a lost packet. The packets are decoded with KEY. Offline, or with no
// connection, nothing is read.
std::vector<std::string> CDialogHarness::sent()
{
    if (!State->Connected || ConnectionState == OFFLINE)
        return {};
    NetTest::SendEndMark();
    std::vector<std::vector<uint8_t>> Packets;
    for (;;)
    {
        std::vector<uint8_t> Packet = NetTest::ReadClientPacket(State->Peer);
        if (Packet.empty())
        {
            ADD_FAILURE() << "the connection lost a packet";
            break;
        }
        if (NetTest::IsEndMark(Packet))
            break;
        Packets.push_back(std::move(Packet));
    }
    if (Packets.empty())
        return {};
    std::vector<std::string> Decoded = NetTest::DecodeClientPackets(Packets, KEY);
    EXPECT_EQ(Decoded.size(), Packets.size()) << "the decoder did not answer every packet";
    return Decoded;
}

// The swap empties the main window's record, so each call returns only the events since the last
// one.
std::vector<int> CDialogHarness::takeMainEvents()
{
    std::vector<int> Events;
    Events.swap(Main->Events);
    return Events;
}

std::string CDialogHarness::clipboard() const
{
    const char* Text = GetClipboardText(false);
    return Text != nullptr ? Text : "";
}

// Holds the millisecond clock at the given value until TearDown releases it.
void CDialogHarness::setClock(int Milliseconds)
{
    HoldMillisecondsSinceStart(Milliseconds);
}

// ---- The wiring table ----

std::vector<std::pair<std::string, TWiringRow>>& RegisteredWiringRows()
{
    // A function-local static is built on first use, so rows registered from other files' static
    // initialisers always find it ready.
    static std::vector<std::pair<std::string, TWiringRow>> Rows;
    return Rows;
}

TWiringRows::TWiringRows(const char* Group, std::vector<TWiringRow> Rows)
{
    // Every row is stored under the group name; the object itself only registers them.
    for (TWiringRow& Row : Rows)
        RegisteredWiringRows().emplace_back(Group, std::move(Row));
}

// Plays one row: open, check the target, give the input, then compare the action state, main
// events, queued messages and sent packets, and run the optional check.
void RunWiringRow(CDialogHarness& H, const std::string& Group, const TWiringRow& Row)
{
    SCOPED_TRACE(Group + ": " + Row.Name);
    Row.Open(H);
    if (H.dialog() == nullptr)
    {
        // Without a box there is nothing to press, so the queue is emptied and the next row starts
        // clean.
        ADD_FAILURE() << "no dialog opened";
        H.takeQueued();
        return;
    }
    const std::string Input = Row.Input;
    if (Row.Target != nullptr && Row.Target[0] != 0)
    {
        EXPECT_EQ(H.targetOf(Input), Row.Target);
    }
    // Enter sends 13, Escape sends 27, a single character sends its code, and any longer name
    // clicks that frame button.
    if (Input == "Enter")
        H.key(13);
    else if (Input == "Escape")
        H.key(27);
    else if (Input.size() == 1)
        H.key(static_cast<unsigned char>(Input[0]));
    else
        H.clickButton(Input);
    EXPECT_EQ(GetActionState(), Row.ActionStateAfter);
    EXPECT_EQ(H.takeMainEvents(), Row.MainEvents);
    EXPECT_EQ(H.queuedTypes(), Row.Posted);
    EXPECT_EQ(H.sent(), Row.Sent);
    if (Row.Check)
        Row.Check(H);

    // All rows share one harness, so the box, the action state, the queue and the recorded
    // addresses and view modes are reset here.
    if (GetModalWindow() != nullptr)
        CloseModalWindow();
    SetActionState(ACTIONSTATE_NONE);
    H.takeQueued();
    H.OpenedURLs.clear();
    H.ViewModes.clear();
}
} // namespace DialogTest

namespace
{
class DialogWiring : public DialogTest::CDialogHarness
{
};
} // namespace

// Every registered row of every group of dialogs, one after the other.
TEST_F(DialogWiring, EveryRegisteredRow)
{
    // The rows run in registration order; an empty list fails, so a table that never registered is
    // noticed.
    const auto& Rows = DialogTest::RegisteredWiringRows();
    EXPECT_FALSE(Rows.empty());
    for (const auto& [Group, Row] : Rows)
        DialogTest::RunWiringRow(*this, Group, Row);
}
