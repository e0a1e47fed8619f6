// The side-window tests' harness: the toolkit on the reference surface with
// the test fonts (exact text widths, see GuiTestSupport.h) behind a surface
// that also records its filled rectangles, the real message queue, the
// senders' buffer, the GUI clock and blink phase held, the side-window
// services installed, and small builders for creatures, bodies, windows,
// columns, VIP entries and options. Components handed to the deferred delete
// are destroyed by deleteDeferred() and at the end of every test.
#pragma once

#include "../gui/GuiTestSupport.h"
#include "sidewindows/ContentWindows.h"
#include "sidewindows/DialogWindow.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

struct TCreature;

namespace SideWindowTest
{
// One fillRect or fillRectClipped call.
struct TFilledRect
{
    int Surface = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    int R = 0;
    int G = 0;
    int B = 0;
    int A = 0;
    bool operator==(const TFilledRect&) const = default;
};

// The reference surface that keeps every filled rectangle.
class CRecordingSurface : public CReferenceSurface
{
public:
    CRecordingSurface() : CReferenceSurface(640, 480) {}

    void fillRectClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int ClipX,
                         int ClipY, int ClipWidth, int ClipHeight, int A) override;
    void fillRect(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A) override;

    std::vector<TFilledRect> Filled;
};

// A body with set minimum, maximum and initial heights that records its
// minimise and maximise calls.
class CTestBody : public CGUIContentBody
{
public:
    explicit CTestBody(int _Minimum = 20, int _Maximum = INT_MAX, int _Initial = -1)
        : Minimum(_Minimum), Maximum(_Maximum), Initial(_Initial)
    {
    }

    int getMinimumHeight() override { return Minimum; }
    int getMaximumHeight() override { return Maximum; }
    int getInitialHeight() override { return Initial >= 0 ? Initial : Minimum; }
    void setSize(int _Width, int _Height) override;
    void minimize() override;
    void maximize() override;
    void handleEvent(int Event) override { Events.push_back(Event); }

    int Minimum;
    int Maximum;
    int Initial;
    std::vector<std::string> Calls;
    std::vector<int> Events;
};

// A plain side window of fixed minimum height whose closability is set; the
// column tables use it. Sizes below 0 are refused like the component's.
class CTestWindow : public CGenericContentWindow
{
public:
    CTestWindow(int _Identifier, int _Minimum, bool _Closable = true, int _Maximum = INT_MAX)
        : CGenericContentWindow(_Identifier), Minimum(_Minimum), Maximum(_Maximum), Closable(_Closable)
    {
    }

    int getMinimumHeight() override { return Minimum; }
    bool isClosable() override { return Closable; }
    // Keeps the height between the minimum and the maximum.
    void setSize(int _Width, int _Height) override;
    void closing() override { ++ClosingCalls; }

    int Minimum;
    int Maximum;
    bool Closable;
    int ClosingCalls = 0;
};

// A titled window around a CTestBody, sized as the factories size them.
CContentWindow* MakeContentWindow(int Identifier, CTestBody* Body, int Height, bool Resizable = true);

// The identifiers of a column's windows, top to bottom.
std::vector<int> Identifiers(CGUIComponent* Column);
std::vector<int> Heights(CGUIComponent* Column);
std::vector<int> Offsets(CGUIComponent* Column);

class CSideWindowTest : public GuiTest::CGuiDrawingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    CRecordingSurface* recording() const { return Recording; }

    // Destroys what the deferred delete holds, as the frame loop does.
    static void deleteDeferred();
    // The client message written since the last call as its bytes from the
    // type byte on; empty when none was written.
    static std::vector<uint8_t> takeSent();
    // The type byte of takeSent, -1 when nothing was sent.
    static int takeSentType();
    // The queued internal messages as (type, Data1, Data2), released and emptied.
    static std::vector<std::tuple<int, intptr_t, intptr_t>> takePosted();
    // The saved list of open windows.
    static std::vector<int> openDialogs();

    // The GUI clock in milliseconds and the blink phase (on or off).
    static void setClock(int Milliseconds);
    static void setBlinkPhase(bool On);

    // A column of the side width and Height, owned by the test.
    CDialogWindow& column(int Height);

    // A VIP entry at the end of the list.
    static void addBuddy(uint32_t ID, const char* Name, int State, int Icon = 0);
    // A creature record with its name, health and creature type (player ids are
    // below 0x40000000).
    static TCreature* addCreature(uint32_t ID, const char* Name, int Health = 100, int CreatureType = 0);

    // Option values that a test changes, restored afterwards.
    struct TSavedOptions
    {
        bool ClassicControl;
        int AttackMode;
        int ChaseMode;
        bool SecureMode;
        int PvPMode;
        int AutomapZoom;
    };

private:
    CRecordingSurface* Recording = nullptr;
    std::unique_ptr<CDialogWindow> Column;
    TSavedOptions SavedOptions{};
};
} // namespace SideWindowTest
