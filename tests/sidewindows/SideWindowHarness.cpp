/*
 * Implements the shared fixture and helpers for the side-window tests. SetUp installs a surface
 * that records every filled rectangle before passing it on to the reference surface. It then
 * resets the global state the tests change: the message queue, send buffer, dialog counters,
 * buddies, creatures, player premium state and premium triggers. It also saves the options that
 * TearDown later restores. The helpers drain posted messages and sent bytes, hold the GUI clock,
 * build columns and content windows, and list the identifiers, heights and offsets of a column's
 * children. The test body and window clamp their sizes, and the body records each minimise and
 * maximise call.
 */
#include "SideWindowHarness.h"

#include "../render/GraphicsFixture.h"

#include "app/ControlState.h"
#include "foundation/Exception.h"
#include "foundation/Clock.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/Buttons.h"
#include "gui/DeferredDelete.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "net/Network.h"
#include "screen/MainWindow.h"
#include "sidewindows/ContentWindowFactory.h"
#include "state/Buddies.h"
#include "state/Premium.h"
#include "world/Creatures.h"
#include "world/Player.h"

#include <algorithm>
#include <tuple>

namespace SideWindowTest
{
namespace
{
// The factory handed to UseSurface, so that a recording surface is created in place of the usual
// one.
CSurface* NewRecordingSurface()
{
    return new CRecordingSurface;
}
} // namespace

void CRecordingSurface::fillRectClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B,
                                        int ClipX, int ClipY, int ClipWidth, int ClipHeight, int A)
{
    // Records the requested rectangle, not the clip, then draws it as the reference surface would.
    Filled.push_back({Surface, X, Y, Width, Height, R, G, B, A});
    CReferenceSurface::fillRectClipped(Surface, X, Y, Width, Height, R, G, B, ClipX, ClipY, ClipWidth, ClipHeight,
                                       A);
}

void CRecordingSurface::fillRect(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A)
{
    Filled.push_back({Surface, X, Y, Width, Height, R, G, B, A});
    CReferenceSurface::fillRect(Surface, X, Y, Width, Height, R, G, B, A);
}

void CTestBody::setSize(int _Width, int _Height)
{
    // Only the height is limited, to between 0 and Maximum. For example, with Maximum 100 a
    // request of 150 gives 100 and -5 gives 0. std::clamp needs Maximum to be at least 0.
    CGUIComposite::setSize(_Width, std::clamp(_Height, 0, Maximum));
}

void CTestBody::minimize()
{
    // Recorded before the base call, so Calls lists the calls in the order they began.
    Calls.emplace_back("minimize");
    CGUIContentBody::minimize();
}

void CTestBody::maximize()
{
    Calls.emplace_back("maximize");
    CGUIContentBody::maximize();
}

void CTestWindow::setSize(int _Width, int _Height)
{
    ASSERT(_Height>=0);
    // The height is clamped to Minimum first and then to Maximum, so if Minimum exceeds Maximum,
    // Maximum wins. For example, Minimum 30 and Maximum 20 give 20.
    CGUIComposite::setSize(_Width, std::min(std::max(_Height, Minimum), Maximum));
}

CContentWindow* MakeContentWindow(int Identifier, CTestBody* Body, int Height, bool Resizable)
{
    // The caller receives the new window and hands it to a column or deletes it.
    auto* Window = new CContentWindow(Identifier, Body, Resizable, false);
    Window->setSize(SkinProperties.DialogWindow.Width, Height);
    Window->setCloseButton(
        new CGUIButton(167, 168, "Close this window", false, 0, 0, Window, CContentWindow::EVENT_CLOSE));
    Window->setMinimizeButton(
        new CGUIButton(170, 171, "Maximise or minimise window", false, 0, 0, Window, CContentWindow::EVENT_MINIMIZE));
    // Runs after both buttons are set, so that the layout includes them.
    Window->update();
    return Window;
}

std::vector<int> Identifiers(CGUIComponent* Column)
{
    std::vector<int> Result;
    for (CGUIComponent* Child = Column->getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        auto* Window = dynamic_cast<CSideContentWindow*>(Child);
        // Children that are not side content windows give -1, so the list stays aligned with
        // Heights and Offsets.
        Result.push_back(Window != nullptr ? Window->getIdentifier() : -1);
    }
    return Result;
}

std::vector<int> Heights(CGUIComponent* Column)
{
    std::vector<int> Result;
    for (CGUIComponent* Child = Column->getFirstChild(); Child != nullptr; Child = Child->getNext())
        Result.push_back(Child->getHeight());
    return Result;
}

std::vector<int> Offsets(CGUIComponent* Column)
{
    std::vector<int> Result;
    for (CGUIComponent* Child = Column->getFirstChild(); Child != nullptr; Child = Child->getNext())
        Result.push_back(Child->getOffsetY());
    return Result;
}

void CSideWindowTest::SetUp()
{
    CGuiDrawingTest::SetUp();
    // The recording surface must be installed before anything draws. The cast fails if another
    // surface was installed instead.
    ASSERT_TRUE(RenderTest::UseSurface(NewRecordingSurface, nullptr));
    Recording = dynamic_cast<CRecordingSurface*>(GetSurface());
    Surface = Recording;
    ASSERT_NE(Recording, nullptr);
    // Starts every test on an opaque black screen.
    Recording->clear(SCREEN_SURFACE, 0, 0, 0, 255);
    MessageQueue.clearMessages();
    SendWriter.Position = 0;
    OpenDialogCount = 0;
    ContentWindowSizeCount = 0;
    TBuddyManager::getInstance().clear();
    TBuddyManager::getInstance().HideOffline = false;
    // Empties every creature slot, not only the ones a test used.
    for (TCreature& Creature : Creatures)
        Creature = TCreature{};
    PlayerID = 0;
    PlayerIsPremium = false;
    PremiumUntil = 0;
    PlayerStateFlags = 0;
    TPremiumManager::getInstance().Triggers.clear();
    TPremiumManager::getInstance().HighlightStart = 0;
    TPremiumManager::getInstance().HighlightDuration = 0;
    // Captured before the test changes any option, so that TearDown can put the same values back.
    SavedOptions = {ClassicControl, AttackMode, ChaseMode, SecureMode, PvPMode, AutomapZoom};
    InstallSideWindowServices(SideWindowFactoryServices());
}

void CSideWindowTest::TearDown()
{
    // The column is destroyed before deleteDeferred, so anything queued during its destruction is
    // freed in this teardown too.
    Column.reset();
    deleteDeferred();
    // Removes the factory services installed by SetUp.
    InstallSideWindowServices({});
    MessageQueue.clearMessages();
    ActionState = ACTIONSTATE_NONE;
    OpenDialogCount = 0;
    ContentWindowSizeCount = 0;
    TBuddyManager::getInstance().clear();
    TPremiumManager::getInstance().Triggers.clear();
    PlayerIsPremium = false;
    PremiumUntil = 0;
    PlayerStateFlags = 0;
    ClassicControl = SavedOptions.ClassicControl;
    AttackMode = SavedOptions.AttackMode;
    ChaseMode = SavedOptions.ChaseMode;
    SecureMode = SavedOptions.SecureMode;
    PvPMode = SavedOptions.PvPMode;
    AutomapZoom = SavedOptions.AutomapZoom;
    Recording = nullptr;
    CGuiDrawingTest::TearDown();
}

void CSideWindowTest::deleteDeferred()
{
    DeleteDeferredComponents();
}

std::vector<uint8_t> CSideWindowTest::takeSent()
{
    std::vector<uint8_t> Bytes;
    // Skips the first 8 bytes of the buffer. At a position of 8 or less nothing is returned. For
    // example, position 11 gives 3 bytes.
    if (SendWriter.Position > 8)
        Bytes.assign(SendBuffer + 8, SendBuffer + SendWriter.Position);
    // Resets the writer, so each call returns only what was sent since the last call.
    SendWriter.Position = 0;
    return Bytes;
}

int CSideWindowTest::takeSentType()
{
    std::vector<uint8_t> Bytes = takeSent();
    // The first payload byte, or -1 when nothing was sent.
    return Bytes.empty() ? -1 : Bytes[0];
}

std::vector<std::tuple<int, intptr_t, intptr_t>> CSideWindowTest::takePosted()
{
    std::vector<std::tuple<int, intptr_t, intptr_t>> Posted;
    while (!MessageQueue.isEmpty())
    {
        TQueuedMessage* Message = MessageQueue.getMessage();
        // Keeps Type, Data1 and Data2 as copied before releaseData and delete run on the message.
        Posted.emplace_back(Message->Type, Message->Data1, Message->Data2);
        Message->releaseData();
        delete Message;
    }
    return Posted;
}

std::vector<int> CSideWindowTest::openDialogs()
{
    std::vector<int> Result;
    for (int i = 0; i < OpenDialogCount; ++i)
        Result.push_back(OpenDialogList.at(i));
    return Result;
}

void CSideWindowTest::setClock(int Milliseconds)
{
    // Holds the GUI clock at the given milliseconds until it is set again.
    HoldGUIClock(Milliseconds);
}

void CSideWindowTest::setBlinkPhase(bool On)
{
    TickCounter = On ? 3 : 0;
}

CDialogWindow& CSideWindowTest::column(int Height)
{
    // Replaces, and so destroys, any earlier column. The returned reference is valid until the
    // next call or TearDown.
    Column = std::make_unique<CDialogWindow>();
    Column->setSize(SkinProperties.DialogWindow.Width, Height);
    return *Column;
}

void CSideWindowTest::addBuddy(uint32_t ID, const char* Name, int State, int Icon)
{
    TBuddyData& Buddy = TBuddyManager::getInstance().addBuddy(ID);
    Buddy.Name = Name;
    // The icon is truncated to 8 bits.
    Buddy.Icon = static_cast<uint8_t>(Icon);
    Buddy.BuddyState = State;
}

TCreature* CSideWindowTest::addCreature(uint32_t ID, const char* Name, int Health, int CreatureType)
{
    TCreature* Creature = NewCreature(0, ID);
    // Copies at most the size of the creature's name buffer.
    CopyText(Creature->Name, Name, sizeof(Creature->Name));
    Creature->Health = Health;
    Creature->CreatureType = CreatureType;
    return Creature;
}
} // namespace SideWindowTest
