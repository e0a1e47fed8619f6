// Problems with the player's files (the options, the explored map), told where
// the player looks: in the Server Log while the game screen shows it, else in
// a box as soon as no dialog is open. Without a main window (at the start, or
// on the way out) no box could open: what was not saved is told on standard
// error and kept for the exit's box. The world model reaches this teller
// through its hook.
#pragma once

#include <string>
#include <vector>

// Text names the file; NotSaved marks what was not saved, which is never
// dropped (a file that could not be read is told only where it can be seen).
void TellFileProblem(const char* Text, bool NotSaved);
// Tells what the saves' turns left to tell (see TakeSaveTurnNotes): a save
// that went ahead without its turn. Never dropped, as it is told only once.
void TellSaveTurnNotes();
// What was kept for the exit, in order, each problem once; none is kept
// afterwards.
std::vector<std::string> TakeUnreportedFileProblems();

// While one lives, the problems that would each open a box are gathered
// for one box about them all (a data export saves up to ten blocks of the
// explored map). What nobody takes goes into one box when it ends (or to
// the gathering around it). With Everywhere it gathers also while the game
// screen shows (the saves of an exit the player chose, told in one box that
// asks him).
class TGatheredFileProblems
{
public:
    explicit TGatheredFileProblems(bool Everywhere = false);
    ~TGatheredFileProblems();
    TGatheredFileProblems(const TGatheredFileProblems&) = delete;
    TGatheredFileProblems& operator=(const TGatheredFileProblems&) = delete;

    // The problems gathered so far, one line each (empty when none); they
    // are no longer kept here.
    std::string take();

private:
    friend void TellFileProblem(const char* Text, bool NotSaved);

    std::vector<std::string> Problems;
    TGatheredFileProblems* Outer = nullptr;
    bool Everywhere = false;
};
