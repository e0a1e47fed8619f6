#include "app/ControlState.h"

#include "app/ScreenServices.h"
#include "gui/EditField.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"

#include <algorithm>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

TModalWindowId GameWorldWaitBox = 0;
TModalWindowId NotRespondingBox = 0;
TModalWindowId ExitDialogBox = 0;

namespace
{
// What makes a dialog the same one when it opens again: its kind, its caption
// and the texts its edit fields started with.
struct TDialogLook
{
    std::string Kind;
    std::vector<std::string> Start;
    bool operator==(const TDialogLook&) const = default;
};

struct TModalEntry
{
    CGUIComponent* Window = nullptr;
    TModalWindowId Id = 0;
    // Only for a window with edit fields.
    TDialogLook Look;
};

// A dialog's typed texts, kept across a lost connection.
struct TKeptDialog
{
    TDialogLook Look;
    std::vector<std::string> Typed;
    std::vector<int> Cursors;
    TKeptDialog() = default;
    TKeptDialog(const TKeptDialog&) = delete;
    TKeptDialog& operator=(const TKeptDialog&) = delete;
    // What was typed may be private: no copy lingers in freed memory.
    ~TKeptDialog()
    {
        for (std::string& Text : Typed)
        {
            volatile char* Bytes = Text.data();
            for (size_t i = 0; i < Text.size(); ++i)
                Bytes[i] = 0;
        }
    }
};

constexpr size_t KEPT_DIALOGS = 4;
// Newest first.
std::list<TKeptDialog> KeptDialogs;

// The edit fields of a window, in the order of its component tree.
void FindEditFields(CGUIComponent* Component, std::vector<CGUIEdit*>& Fields)
{
    if (auto* Field = dynamic_cast<CGUIEdit*>(Component))
    {
        Fields.push_back(Field);
        return;
    }
    auto* Composite = dynamic_cast<CGUIComposite*>(Component);
    if (Composite == nullptr)
        return;
    for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr; Child = Child->getNext())
        FindEditFields(Child, Fields);
}

// A field whose text is the player's to keep: a password never is.
bool Keepable(const CGUIEdit* Field)
{
    return !Field->isReadOnly() && dynamic_cast<const CGUIPasswordEdit*>(Field) == nullptr;
}

TDialogLook LookOf(CGUIComponent* Window, const std::vector<CGUIEdit*>& Fields)
{
    TDialogLook Look;
    if (Fields.empty())
        return Look;
    Look.Kind = typeid(*Window).name();
    if (const auto* Frame = dynamic_cast<const CGUIModalDialog*>(Window))
    {
        Look.Kind += std::string("|") + Frame->getCaption();
        if (CGUIComponent* Body = Frame->getDialog())
            Look.Kind += std::string("|") + typeid(*Body).name();
    }
    for (const CGUIEdit* Field : Fields)
        Look.Start.emplace_back(Field->getText());
    return Look;
}

// Gives a dialog that opens again what the player had typed into it.
void RestoreTyped(const TModalEntry& Entry, const std::vector<CGUIEdit*>& Fields)
{
    auto Kept = std::find_if(KeptDialogs.begin(), KeptDialogs.end(),
                             [&](const TKeptDialog& Dialog) { return Dialog.Look == Entry.Look; });
    if (Kept == KeptDialogs.end())
        return;
    for (size_t i = 0; i < Fields.size(); ++i)
        if (Keepable(Fields[i]))
        {
            Fields[i]->setText(Kept->Typed[i].c_str());
            Fields[i]->setCursor(Kept->Cursors[i]);
        }
    KeptDialogs.erase(Kept);
}

void KeepTyped(const TModalEntry& Entry)
{
    if (Entry.Window == nullptr || Entry.Look.Start.empty())
        return;
    std::vector<CGUIEdit*> Fields;
    FindEditFields(Entry.Window, Fields);
    if (Fields.size() != Entry.Look.Start.size())
        return;
    bool Typed = false;
    for (size_t i = 0; i < Fields.size(); ++i)
        Typed = Typed || (Keepable(Fields[i]) && Entry.Look.Start[i] != Fields[i]->getText());
    if (!Typed)
        return;
    KeptDialogs.remove_if([&](const TKeptDialog& Dialog) { return Dialog.Look == Entry.Look; });
    TKeptDialog& Kept = KeptDialogs.emplace_front();
    Kept.Look = Entry.Look;
    for (const CGUIEdit* Field : Fields)
    {
        Kept.Typed.emplace_back(Keepable(Field) ? Field->getText() : "");
        Kept.Cursors.push_back(Field->getCursor());
    }
    if (KeptDialogs.size() > KEPT_DIALOGS)
        KeptDialogs.pop_back();
}

TModalWindowId LastModalWindowId = 0;
// The window in front with its identity; none (0) when no window is open.
TModalEntry Front;
// The windows waiting behind the one in front, the next to come back last.
std::vector<TModalEntry> Waiting;

// A tooltip explains what lies under the mouse in the window in front; once
// another window comes to the front, it would name what that one covers or
// what is gone. The next hover asks the new front window.
void NewFront()
{
    SetTooltipText(nullptr);
}

// Deletes the window in front; the place is empty afterwards.
void DeleteFront()
{
    CGUIComponent* Window = Front.Window;
    Front = {};
    NewFront();
    delete Window;
}

// Puts Window (none: nothing) in the empty front place with a new identity.
TModalWindowId PutInFront(CGUIComponent* Window)
{
    Front = Window != nullptr ? TModalEntry{Window, ++LastModalWindowId, {}} : TModalEntry{};
    if (Window != nullptr)
    {
        std::vector<CGUIEdit*> Fields;
        FindEditFields(Window, Fields);
        Front.Look = LookOf(Window, Fields);
        if (!Fields.empty() && !KeptDialogs.empty())
            RestoreTyped(Front, Fields);
    }
    NewFront();
    return Front.Id;
}
} // namespace

CGUIComponent* GetModalWindow()
{
    return Front.Window;
}

TModalWindowId OpenModalWindow(CGUIComponent* Window)
{
    if (Window == nullptr)
        return 0;
    if (Front.Window != nullptr)
        Waiting.push_back(Front);
    return PutInFront(Window);
}

TModalWindowId GetModalWindowId()
{
    return Front.Id;
}

bool IsModalWindowOpen(TModalWindowId Id)
{
    return Id != 0 &&
           (Front.Id == Id || std::any_of(Waiting.begin(), Waiting.end(),
                                          [Id](const TModalEntry& Entry) { return Entry.Id == Id; }));
}

void ReplaceModalWindow(CGUIComponent* Window)
{
    DeleteFront();
    PutInFront(Window);
}

void CloseAllModalWindows()
{
    DeleteFront();
    while (!Waiting.empty())
    {
        CGUIComponent* Window = Waiting.back().Window;
        Waiting.pop_back();
        delete Window;
    }
}

void KeepTypedDialogs()
{
    KeepTyped(Front);
    for (const TModalEntry& Entry : Waiting)
        KeepTyped(Entry);
}

void ForgetTypedDialogs()
{
    KeptDialogs.clear();
}

int MoveDestinationX = 0;
int MoveDestinationY = 0;
int MoveDestinationZ = 0;
uint32_t ContextCreatureID = 0;

int HoverStartTick = 0;
int RepeatStartTick = 0;
int RepeatCode = 0;

int LastKey = 0;
bool KeyRepeated = false;

bool ShowFramerate = false;

char VersionText[512] = {};

TFrameHooks FrameHooks;

CStopwatch& KeyRepeatStopwatch()
{
    static CStopwatch Stopwatch(STOPWATCH_MILLISECONDS);
    return Stopwatch;
}

CGUIComposite* GetMainWindow()
{
    return ScreenServices.GetMainWindow ? ScreenServices.GetMainWindow() : nullptr;
}

void CloseModalWindow()
{
    DeleteFront();
    if (!Waiting.empty())
    {
        // A dialog that gave way to a box is back as it was.
        Front = Waiting.back();
        Waiting.pop_back();
        SetActionState(ACTIONSTATE_DIALOG);
    }
    else if (GetMainWindow() != nullptr)
        ScreenServices.ActivateConsoleInput(true);
}
