/*
 * Test builds only: keeps three callbacks in file-scope variables, an input watcher, a query for
 * whether typing is hidden, and a first-frame watcher. HandleInput asks InputMaskedNow before the
 * frame window handles the event, then passes that answer to TellInputTaken. TellInputTaken turns
 * the SDL event into a TInputTaken and calls the watcher. TellFrameShown calls the first-frame
 * watcher once, until a new one is set.
 */
#include "platform/InputTaken.h"

#ifdef NEMRA_TEST_HOOKS
#include <SDL2/SDL.h>

namespace Platform
{
namespace
{
TInputTakenObserver InputObserver = nullptr;
TInputMaskedQuery MaskedQuery = nullptr;
TFirstFrameObserver FirstFrameObserver = nullptr;
// Set by TellFrameShown and cleared by SetFirstFrameObserver, so each newly set observer is told
// once.
bool FirstFrameTold = false;

// Whether a key types a character (its name would tell it): the layout's
// printable keys and the whole numeric pad. Enter, Tab, Backspace, Escape,
// Delete, the arrows, function keys and modifiers type none.
bool TypesCharacter(const SDL_Keysym& Key)
{
    // Keypad keys count as typing, whether or not Num Lock is on.
    if (Key.scancode >= SDL_SCANCODE_KP_DIVIDE && Key.scancode <= SDL_SCANCODE_KP_PERIOD)
        return true;
    if (Key.scancode >= SDL_SCANCODE_KP_00 && Key.scancode <= SDL_SCANCODE_KP_HEXADECIMAL)
        return true;
    // Keys below space (Return, Tab, Backspace, Escape) and Delete are excluded. So is any key
    // whose symbol carries SDLK_SCANCODE_MASK, such as arrows, function keys and modifiers.
    return Key.sym >= SDLK_SPACE && Key.sym != SDLK_DELETE && (Key.sym & SDLK_SCANCODE_MASK) == 0;
}

const char* ButtonName(Uint8 Button)
{
    switch (Button)
    {
    case SDL_BUTTON_LEFT:
        return "left";
    case SDL_BUTTON_RIGHT:
        return "right";
    case SDL_BUTTON_MIDDLE:
        return "middle";
    case SDL_BUTTON_X1:
        return "x1";
    case SDL_BUTTON_X2:
        return "x2";
    default:
        return "other";
    }
}
} // namespace

void SetInputTakenObserver(TInputTakenObserver New)
{
    InputObserver = New;
}

void SetInputMaskedQuery(TInputMaskedQuery New)
{
    MaskedQuery = New;
}

void SetFirstFrameObserver(TFirstFrameObserver New)
{
    FirstFrameObserver = New;
    FirstFrameTold = false;
}

bool InputMaskedNow()
{
    // Masking only matters while an input watcher is set. Without a query, everything counts as
    // hidden.
    return InputObserver != nullptr && (MaskedQuery == nullptr || MaskedQuery());
}

void TellInputTaken(const SDL_Event& Event, bool Masked)
{
    if (InputObserver == nullptr)
        return;
    // Name stays null and X and Y stay 0 unless a case below fills them in.
    TInputTaken Input{TInputKind::KEY_DOWN, nullptr, 0, 0, false};
    switch (Event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Input.Kind = Event.type == SDL_KEYDOWN ? TInputKind::KEY_DOWN : TInputKind::KEY_UP;
        // Only keys that type a character are masked. Enter keeps its name even inside a secret
        // field.
        Input.Masked = Masked && TypesCharacter(Event.key.keysym);
        if (!Input.Masked)
            Input.Name = SDL_GetKeyName(Event.key.keysym.sym);
        break;
    case SDL_TEXTINPUT:
        Input.Kind = TInputKind::TEXT;
        Input.Masked = Masked;
        if (!Masked)
            Input.Name = Event.text.text;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Input.Kind = Event.type == SDL_MOUSEBUTTONDOWN ? TInputKind::BUTTON_DOWN : TInputKind::BUTTON_UP;
        Input.Name = ButtonName(Event.button.button);
        Input.X = Event.button.x;
        Input.Y = Event.button.y;
        break;
    case SDL_MOUSEWHEEL:
        Input.Kind = TInputKind::WHEEL;
        // The wheel's notch count travels in X. Y stays 0.
        Input.X = Event.wheel.y;
        break;
    case SDL_WINDOWEVENT:
        // Only focus changes are reported. Every other window event returns without telling the
        // watcher.
        if (Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Input.Kind = TInputKind::FOCUS_GAINED;
        else if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Input.Kind = TInputKind::FOCUS_LOST;
        else
            return;
        break;
    default:
        return;
    }
    InputObserver(Input);
}

void TellFrameShown()
{
    if (FirstFrameTold || FirstFrameObserver == nullptr)
        return;
    // The flag is set before the call, so a call to TellFrameShown made from inside the observer
    // does nothing.
    FirstFrameTold = true;
    FirstFrameObserver();
}
} // namespace Platform
#endif
