// The texts of the game view and the console, told to whoever watches them
// as they are drawn, as far as they are drawn, once each time they come into
// view (the test build logs them); by default nobody watches. A watcher
// guards nothing, so none set is no fault.
#pragma once

enum class TShownText
{
    STATUS,  // the status line below the game view
    INFO,    // the server's information text above the middle of the game view
    GAME,    // any other message in the middle of the game view
    CONSOLE, // a display line of a console tab, as drawn (time stamp, speaker, level and text)
};

// Channel names the console tab of a CONSOLE line ("Local Chat", "Server Log",
// "NPCs", the addressee of a private tab, "channel N"), null for the others.
// Texts are Latin-1.
using TTextShownObserver = void (*)(TShownText Kind, const char* Channel, const char* Text);

// Null: nobody watches.
void SetTextShownObserver(TTextShownObserver Observer);
// Whether anybody watches (so that a text is put together only for a watcher).
bool TextShownWatched();
void TellTextShown(TShownText Kind, const char* Channel, const char* Text);
