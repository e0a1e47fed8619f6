// What the main loop tells the test log of the input it takes: each event
// after the frame window has handled it, in order, with what a hidden field
// takes left out, and the first frame once.
#ifdef NEMRA_TEST_HOOKS
#include "platform/InputTaken.h"
#include "platform/FrameInput.h"
#include "platform/InputTranslator.h"
#include "platform/MainLoop.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What happened, in order: the frame window's calls and what the watcher was told.
std::vector<std::string> Happened;

const char* KindName(Platform::TInputKind Kind)
{
    switch (Kind)
    {
    case Platform::TInputKind::KEY_DOWN:
        return "key down";
    case Platform::TInputKind::KEY_UP:
        return "key up";
    case Platform::TInputKind::TEXT:
        return "text";
    case Platform::TInputKind::BUTTON_DOWN:
        return "button down";
    case Platform::TInputKind::BUTTON_UP:
        return "button up";
    case Platform::TInputKind::WHEEL:
        return "wheel";
    case Platform::TInputKind::FOCUS_GAINED:
        return "focus gained";
    case Platform::TInputKind::FOCUS_LOST:
        return "focus lost";
    }
    return "?";
}

void Told(const Platform::TInputTaken& Input)
{
    std::string Line = std::string("told ") + KindName(Input.Kind);
    if (Input.Masked)
        Line += " (masked)";
    if (Input.Name != nullptr)
        Line += std::string(" ") + Input.Name;
    if (Input.Kind == Platform::TInputKind::BUTTON_DOWN || Input.Kind == Platform::TInputKind::BUTTON_UP ||
        Input.Kind == Platform::TInputKind::WHEEL)
        Line += " " + std::to_string(Input.X) + "," + std::to_string(Input.Y);
    Happened.push_back(Line);
}

// A frame window that writes its calls into Happened and closes after its
// second idle step.
class TFrame : public Platform::TFrameInput
{
public:
    int keyFlags() const override { return 0; }
    void keyDown(int Code) override { Happened.push_back("frame key down " + std::to_string(Code)); }
    void keyUp(int Code) override { Happened.push_back("frame key up " + std::to_string(Code)); }
    void character(int Char, bool) override { Happened.push_back("frame char " + std::to_string(Char)); }
    void leftButtonDown(int X, int Y) override { Happened.push_back(button("down", X, Y)); }
    void leftDoubleClick(int, int) override {}
    void leftButtonUp(int X, int Y) override { Happened.push_back(button("up", X, Y)); }
    void rightButtonDown(int, int) override {}
    void rightDoubleClick(int, int) override {}
    void rightButtonUp(int, int) override {}
    void captureLost(int, int) override {}
    void mouseWheel(int Delta) override { Happened.push_back("frame wheel " + std::to_string(Delta)); }
    void activationChanged(bool Active) override
    {
        Happened.push_back(Active ? "frame active" : "frame inactive");
    }
    void resized(int, int, bool) override {}
    void displayChanged(int, int) override {}
    void closeRequested() override { Open = false; }
    void endRequested() override { Open = false; }
    void pace() override {}
    void timer() override {}
    void idle() override
    {
        Happened.push_back("frame idle");
        Open = ++Idles < 2;
    }
    bool isOpen() const override { return Open; }

private:
    static std::string button(const char* How, int X, int Y)
    {
        return std::string("frame button ") + How + " " + std::to_string(X) + "," + std::to_string(Y);
    }
    int Idles = 0;
    bool Open = true;
};

SDL_Event Key(Uint32 Type, SDL_Keycode Sym, SDL_Scancode Scancode)
{
    SDL_Event Event{};
    Event.type = Type;
    Event.key.keysym.sym = Sym;
    Event.key.keysym.scancode = Scancode;
    return Event;
}

SDL_Event Text(const char* Typed)
{
    SDL_Event Event{};
    Event.type = SDL_TEXTINPUT;
    SDL_strlcpy(Event.text.text, Typed, sizeof(Event.text.text));
    return Event;
}

SDL_Event Button(Uint32 Type, int X, int Y)
{
    SDL_Event Event{};
    Event.type = Type;
    Event.button.button = SDL_BUTTON_LEFT;
    Event.button.clicks = 1;
    Event.button.x = X;
    Event.button.y = Y;
    return Event;
}

SDL_Event Window(SDL_WindowEventID What)
{
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = What;
    return Event;
}

// Runs the main loop over the events, with Hidden as the answer to whether
// the player types into a hidden field (no query at all when null).
std::vector<std::string> RunOver(std::vector<SDL_Event> Events, bool (*Hidden)())
{
    Happened.clear();
    EXPECT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event& Event : Events)
        EXPECT_EQ(1, SDL_PushEvent(&Event));
    Platform::SetInputTakenObserver(Told);
    Platform::SetInputMaskedQuery(Hidden);
    Platform::SetFirstFrameObserver([] { Happened.push_back("told first frame"); });
    TFrame Frame;
    Platform::TInputTranslator Translator;
    Platform::RunMainLoop(Frame, Translator, nullptr);
    Platform::SetInputTakenObserver(nullptr);
    Platform::SetInputMaskedQuery(nullptr);
    Platform::SetFirstFrameObserver(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return Happened;
}

bool NothingHidden()
{
    return false;
}

bool AllHidden()
{
    return true;
}

// Each event is told right after the frame window handled it, never before,
// in the order taken; a mouse move and other window events are not input
// told. The first frame is told once, after the first idle step.
TEST(InputTaken, EachInputIsToldAfterTheFrameHandledItInOrder)
{
    const std::vector<std::string> Expected = {
        "frame active",
        "told focus gained",
        "frame char 13",
        "told key down Return",
        "frame char 97",
        "told text a",
        "frame key up 0",
        "told key up Return",
        "frame button down 10,20",
        "told button down left 10,20",
        "frame button up 11,21",
        "told button up left 11,21",
        "frame idle",
        "told first frame",
        "frame idle",
    };
    SDL_Event Moved{};
    Moved.type = SDL_MOUSEMOTION;
    EXPECT_EQ(Expected, RunOver({Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                                 Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN), Text("a"),
                                 Key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN), Moved,
                                 Window(SDL_WINDOWEVENT_EXPOSED), Button(SDL_MOUSEBUTTONDOWN, 10, 20),
                                 Button(SDL_MOUSEBUTTONUP, 11, 21)},
                                NothingHidden));
}

// While the player types into a hidden field, a text and a key that types a
// character are told without what they were; keys that type nothing keep
// their names. Until a query is set, everything that types counts as hidden.
TEST(InputTaken, WhatAHiddenFieldTakesIsNeverTold)
{
    const std::vector<SDL_Event> Typed = {
        Key(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S),     Text("s"),
        Key(SDL_KEYUP, SDLK_s, SDL_SCANCODE_S),       Key(SDL_KEYDOWN, SDLK_KP_1, SDL_SCANCODE_KP_1),
        Key(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB), Key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)};
    const std::vector<std::string> Hidden = {"told key down (masked)", "told text (masked)",
                                             "told key up (masked)",   "told key down (masked)",
                                             "told key down Tab",      "told key down Left Shift"};
    const std::vector<std::string> Shown = {"told key down S",   "told text s",
                                            "told key up S",     "told key down Keypad 1",
                                            "told key down Tab", "told key down Left Shift"};
    const struct
    {
        bool (*Query)();
        const std::vector<std::string>& Expected;
    } Cases[] = {{AllHidden, Hidden}, {nullptr, Hidden}, {NothingHidden, Shown}};
    for (const auto& Case : Cases)
    {
        std::vector<std::string> Told;
        for (const std::string& Line : RunOver(Typed, Case.Query))
            if (Line.rfind("told ", 0) == 0 && Line != "told first frame")
                Told.push_back(Line);
        EXPECT_EQ(Case.Expected, Told) << (Case.Query == nullptr ? "no query" : "");
    }
}
} // namespace
#endif
