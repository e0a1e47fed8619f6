// What the sweeps of the dialogs, side windows and keys share: the visible
// leaves of a component tree, where they are on the screen, and the mouse as
// the frame window gives it to the control layer (moves, presses, releases,
// drags), the dispatcher's step that opens the dialogs an input leads to, and
// the generated objects and the account that the swept windows show.
#pragma once

#include "app/ControlState.h"
#include "app/FrameDrawing.h"
#include "app/InputRouting.h"
#include "app/MessageDispatcher.h"
#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "render/Graphics.h"
#include "state/Account.h"
#include "state/Buddies.h"
#include "world/Objects.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InputSweep
{
using TPoint = std::pair<int, int>;

// Every leaf with an area, in tree order (the same order each time a window
// is built alike).
inline void CollectElements(CGUIComponent* Component, std::vector<CGUIComponent*>& Elements)
{
    auto* Composite = dynamic_cast<CGUIComposite*>(Component);
    CGUIComponent* Child = Composite != nullptr ? Composite->getFirstChild() : nullptr;
    if (Child == nullptr)
    {
        if (Component->getWidth() > 0 && Component->getHeight() > 0)
            Elements.push_back(Component);
        return;
    }
    for (; Child != nullptr; Child = Child->getNext())
        CollectElements(Child, Elements);
}

inline std::vector<CGUIComponent*> Elements(CGUIComponent* Root)
{
    std::vector<CGUIComponent*> Found;
    if (Root != nullptr)
        CollectElements(Root, Found);
    return Found;
}

// The middle of a component on the screen (Top is the outermost component
// whose offset still counts: the modal window, or the main window).
inline TPoint Middle(CGUIComponent* Component, CGUIComponent* Top)
{
    int x = Component->getWidth() / 2;
    int y = Component->getHeight() / 2;
    for (CGUIComponent* Walk = Component; Walk != nullptr; Walk = Walk->getParent())
    {
        x += Walk->getOffsetX();
        y += Walk->getOffsetY();
        if (Walk == Top)
            break;
    }
    return {x, y};
}

// The innermost component at a point relative to Component, as the routing finds it.
inline CGUIComponent* ComponentAt(CGUIComponent* Component, int x, int y)
{
    auto* Composite = dynamic_cast<CGUIComposite*>(Component);
    if (Composite == nullptr)
        return Component;
    for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr; Child = Child->getNext())
    {
        const int cx = x - Child->getOffsetX();
        const int cy = y - Child->getOffsetY();
        if (cx >= 0 && cy >= 0 && cx < Child->getWidth() && cy < Child->getHeight())
            return ComponentAt(Child, cx, cy);
    }
    return Component;
}

// A point inside Component (at Origin on the screen) that no element covers,
// searched from the middle down; the corner when there is none.
inline TPoint EmptySpace(CGUIComponent* Component, TPoint Origin)
{
    const int Width = Component->getWidth();
    const int Height = Component->getHeight();
    for (int y = Height / 2; y < Height; y += 3)
        for (int x = 4; x < Width; x += 3)
        {
            CGUIComponent* Found = ComponentAt(Component, x, y);
            if (Found == Component || dynamic_cast<CGUIComposite*>(Found) != nullptr)
                return {Origin.first + x, Origin.second + y};
        }
    return {Origin.first + 2, Origin.second + 2};
}

inline void Click(TPoint At, int Flags = 0)
{
    HandleMouseMove(At.first, At.second);
    HandleLeftButtonDown(At.first, At.second, Flags);
    HandleLeftButtonUp(At.first, At.second, Flags);
}

inline void DoubleClick(TPoint At)
{
    Click(At);
    HandleLeftDoubleClick(At.first, At.second, 0);
    HandleLeftButtonUp(At.first, At.second, 0);
}

inline void RightClick(TPoint At)
{
    HandleMouseMove(At.first, At.second);
    HandleRightButtonDown();
    HandleRightButtonUp(At.first, At.second, 0);
}

inline void Wheel(TPoint At)
{
    HandleMouseWheel(At.first, At.second, 1);
    HandleMouseWheel(At.first, At.second, 2);
}

// Press at From, move in steps far enough to start a drag, release at To.
inline void Drag(TPoint From, TPoint To)
{
    HandleMouseMove(From.first, From.second);
    HandleLeftButtonDown(From.first, From.second, 0);
    for (int Step = 1; Step <= 4; ++Step)
        HandleMouseMove(From.first + (To.first - From.first) * Step / 4,
                        From.second + (To.second - From.second) * Step / 4);
    HandleLeftButtonUp(To.first, To.second, 0);
}

// Runs what the player did; the text of the exception it raised, or "" when none.
inline std::string Attempt(const std::function<void()>& Do)
{
    try
    {
        Do();
        return "";
    }
    catch (const TMyException& Error)
    {
        return "the client's exception: " + Error.text();
    }
    catch (const std::exception& Error)
    {
        return std::string("an exception: ") + Error.what();
    }
}

// The generated object types with their sprites, as the client loads them.
inline void LoadGeneratedObjects()
{
    if (ObjectProperties == nullptr)
        LoadObjectTypes((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat").c_str());
    LoadSpriteFile((std::string(NEMRA_BINARY_DIR) + "/data/Nemra.spr").c_str());
}

// The account with its two characters and one VIP entry, "Mira", online.
inline void PrepareAccount(uint32_t Buddy)
{
    TAccountManager& Account = TAccountManager::getInstance();
    Account.Characters.clear();
    Account.ActiveCharacter = -1;
    Account.addCharacter("Tester", "Zorlan", 0, THostData());
    Account.addCharacter("Tester Two", "Zorlan", 0, THostData());
    TBuddyManager& Buddies = TBuddyManager::getInstance();
    Buddies.clear();
    TBuddyData& Entry = Buddies.addBuddy(Buddy);
    Entry.Name = "Mira";
    Entry.Icon = 3;
    Entry.BuddyState = BUDDYSTATE_ONLINE;
}

// The dispatcher's step for what an input posted: the dialogs it leads to
// open one after the other, centred on Main. Menus, logins, file
// replacements and the exit are no dialogs and are dropped.
inline void RunFollowUps(CGUIComponent* Main)
{
    for (int Guard = 0; Guard < 8; ++Guard)
    {
        if (GetModalWindow() != nullptr && GetActionState() == ACTIONSTATE_NONE)
            CloseModalWindow();
        if (GetModalWindow() != nullptr || MessageQueue.isEmpty())
            return;
        std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
        struct TRelease
        {
            TQueuedMessage& Message;
            ~TRelease() { Message.releaseData(); }
        } Release{*Message};
        if (Message->Type >= MESSAGE_OBJECT_MENU)
            continue;
        ExecuteMessage(*Message);
        LastMessageType = Message->Type;
        if (GetModalWindow() != nullptr)
        {
            CentreModalWindow(Main->getWidth() / 2, Main->getHeight() / 2);
            SetActionState(ACTIONSTATE_DIALOG);
        }
    }
}
} // namespace InputSweep
