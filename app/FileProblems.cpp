/*
 * Routes each file problem to where the player can see it; TGatheredFileProblems objects form a
 * stack through Gathering, each pushing itself when built and restoring the saved outer one when
 * destroyed, so they must end in reverse order of creation. TellFileProblem tries an Everywhere
 * gathering first, then the Server Log, then a box or the innermost gathering, and last keeps
 * unsaved work for the exit.
 */
#include "app/FileProblems.h"

#include "app/ControlState.h"
#include "app/ScreenServices.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "state/Talk.h"

#include <algorithm>
#include <cstdio>

namespace
{
// What was not saved and found nobody to tell, kept for the player's exit.
std::vector<std::string> Unreported;
// The innermost gathering, none when every problem gets its own box.
TGatheredFileProblems* Gathering = nullptr;

void PostBox(const std::string& Text)
{
    MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Error"),
                             reinterpret_cast<intptr_t>(NewMessageText(Text.c_str())));
}

std::string Lines(const std::vector<std::string>& Problems)
{
    std::string Text;
    for (const std::string& Problem : Problems)
        Text += (Text.empty() ? "" : "\n") + Problem;
    return Text;
}
} // namespace

void TellFileProblem(const char* Text, bool NotSaved)
{
    if (Gathering != nullptr && Gathering->Everywhere)
    {
        std::fprintf(stderr, "nemra: %s\n", Text);
        Gathering->Problems.emplace_back(Text);
        return;
    }
    if (ScreenServices.IsGameScreenShown && ScreenServices.IsGameScreenShown())
    {
        // If the Server Log refuses the text, control skips the box branch below and only unsaved
        // work is kept.
        if (AppendToServerLog(Text))
            return;
    }
    else if (GetMainWindow() != nullptr)
    {
        // Nobody sees the Server Log on the title screen.
        std::fprintf(stderr, "nemra: %s\n", Text);
        if (Gathering != nullptr)
            Gathering->Problems.emplace_back(Text);
        else
            PostBox(Text);
        return;
    }
    if (!NotSaved)
        return;
    // What was not saved would otherwise be lost without a word.
    std::fprintf(stderr, "nemra: %s\n", Text);
    // The same text told again is kept only once, in the order first told.
    if (std::find(Unreported.begin(), Unreported.end(), Text) == Unreported.end())
        Unreported.emplace_back(Text);
}

void TellSaveTurnNotes()
{
    for (const std::string& Note : TakeSaveTurnNotes())
        TellFileProblem(Note.c_str(), true);
}

std::vector<std::string> TakeUnreportedFileProblems()
{
    std::vector<std::string> Problems;
    Problems.swap(Unreported);
    return Problems;
}

TGatheredFileProblems::TGatheredFileProblems(bool Everywhere) : Outer(Gathering), Everywhere(Everywhere)
{
    Gathering = this;
}

TGatheredFileProblems::~TGatheredFileProblems()
{
    // Popped before handing over, so the outer gathering is the innermost again even when nothing
    // was gathered here.
    Gathering = Outer;
    if (Problems.empty())
        return;
    if (Outer != nullptr)
        Outer->Problems.insert(Outer->Problems.end(), Problems.begin(), Problems.end());
    else
        PostBox(Lines(Problems));
}

std::string TGatheredFileProblems::take()
{
    const std::string Text = Lines(Problems);
    Problems.clear();
    return Text;
}
