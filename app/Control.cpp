#include "app/Control.h"

#include "app/ControlState.h"
#include "app/DialogServices.h"
#include "app/ErrorReports.h"
#include "app/FileProblems.h"
#include "app/FrameDrawing.h"
#include "app/InputObjects.h"
#include "app/InputRouting.h"
#include "app/MessageDispatcher.h"
#include "app/Status.h"
#include "app/ScreenServices.h"
#include "app/ServiceCall.h"
#include "foundation/Clipboard.h"
#include "foundation/Clock.h"
#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/TextUtils.h"
#include "foundation/Version.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/ModalDialog.h"
#include "gui/Shortcuts.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "gui/TutorialHints.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Hooks.h"
#include "net/Network.h"
#include "platform/EndSignals.h"
#include "platform/MessageBox.h"
#include "render/Graphics.h"
#include "state/Inventory.h"
#include "state/Market.h"
#include "state/Reports.h"
#include "state/Talk.h"
#include "world/Automap.h"
#include "world/Light.h"
#include "world/Objects.h"
#include "world/Player.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Set once the exit has saved the options and the explored map.
bool ExitSaved = false;
// Nobody may be there to close a box at exit.
bool ExitUnattended = false;
// The character was told to leave the game during this exit.
bool LogoutSent = false;
// The player chose to end although saves failed at his exit; the files that
// the box which asked him named are not told in a box again.
bool UnsavedExitChosen = false;
// What the last saves of a chosen exit could not save, by ProblemSubject:
// told as not saved yet, and named in its box when one opened.
std::vector<std::string> ShownUnsaved;
// The box that asks whether to try the failed saves again.
TModalWindowId ExitSaveBox = 0;

// How the text of a failed save starts, naming its file.
const std::string NOT_SAVED_START = "Could not save file '";

// What a problem is about: the file a failed save names (the reason may name
// a temporary file that differs from one try to the next), else its text.
std::string ProblemSubject(const std::string& Problem)
{
    const size_t End = Problem.find("'!", NOT_SAVED_START.size());
    return Problem.rfind(NOT_SAVED_START, 0) == 0 && End != std::string::npos ? Problem.substr(0, End + 2)
                                                                              : Problem;
}

// The files that the box before named as not saved yet and that this try
// saved (Subjects: what it could not save), told in one line on standard
// error, where the lines of the box went as well.
void TellSavedOnRetry(const std::vector<std::string>& Subjects)
{
    std::string Saved;
    for (const std::string& Shown : ShownUnsaved)
        if (Shown.rfind(NOT_SAVED_START, 0) == 0 &&
            std::find(Subjects.begin(), Subjects.end(), Shown) == Subjects.end())
            Saved += (Saved.empty() ? "" : ", ") +
                     Shown.substr(NOT_SAVED_START.size() - 1, Shown.size() - NOT_SAVED_START.size());
    if (!Saved.empty())
        std::fprintf(stderr, "nemra: \"Retry\" saved what was not saved yet: %s.\n", Saved.c_str());
}

// What the player can do before "Retry" against the causes that Problems
// name; no advice where none is known to help.
std::string RetryAdvice(const std::string& Problems)
{
    const auto Names = [&](std::initializer_list<int> Codes)
    {
        return std::any_of(Codes.begin(), Codes.end(),
                           [&](int Code)
                           { return Problems.find(SystemReasonInPlayersWords(Code)) != std::string::npos; });
    };
    std::string Steps;
    if (Names({ENOSPC}))
        Steps = "free space on the disk";
    if (Names({EACCES, EPERM, EROFS}))
        Steps += (Steps.empty() ? "" : " and ") + std::string("allow writing to the folder");
    if (Steps.empty())
        return "\"Retry\" tries again.";
    Steps[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Steps[0])));
    return Steps + ", then choose \"Retry\".";
}

void ResetTutorialHighlights()
{
    AutomapHighlightEnd = 0;
    InventoryHighlightEnd = 0;
    ContainerHighlightEnd = 0;
    BattleHighlightEnd = 0;
    StatusBarHighlightEnd = 0;
}
} // namespace

void ControlInit(bool Gamemaster)
{
    try
    {
        ExitSaved = false;
        ExitUnattended = false;
        LogoutSent = false;
        UnsavedExitChosen = false;
        ShownUnsaved.clear();
        ExitSaveBox = 0;
        try
        {
            delete[] ClipboardText;
            ClipboardText = new char[1024]();
            ClipboardTextSize = 1024;
            SeedRandomNumberGenerator();
            InitObjects();
            InitMap();
            InitInventory();
            InitCreatures();
            StatusInit(Gamemaster, OnLinkWarning);
            LensHelpID = 1;
            LensHelpChanged = false;
            // This client runs on Linux; the version is the one every server knows.
            FormatText(VersionText, sizeof(VersionText), "%s Client\n%s%sVersion %d.%02d\n", "Linux", "", "",
                       CLIENT_VERSION / 100, CLIENT_VERSION % 100);
            ResetTutorialHighlights();
            LoadOptions();
            InitTalk();
            InitGraphics();
            InitSkins();
            InitSkinProperties();
            InitNetwork(EventConnected, EventPacketReceived, EventConnectionClosed);
            delete[] PatchData;
            PatchData = nullptr;
            ShortcutCount = 0;
        }
        catch (PROGRAM_ERROR)
        {
            try
            {
                ControlExit();
            }
            catch (...)
            {
                // The start-up's own error is the one the player sees.
            }
            throw;
        }
    }
    CATCH_WRAP();
}

namespace
{
void TellOptionsNotSaved(const std::string& Why = "", TLaterSave Later = TLaterSave::COMES)
{
    std::string Text = NOT_SAVED_START + GetFileName(false, CFG_FILE) + "'!";
    if (!Why.empty())
    {
        // "Could not save file '…'! It was written, but …"
        std::string Reason = Why;
        Reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Reason[0])));
        Text += " " + Reason + ".";
    }
    if (Later == TLaterSave::ASKED)
        Text += " The options changed since their last save are not saved yet.";
    else if (Later == TLaterSave::NONE)
        Text += " The options changed since their last save are lost.";
    TellFileProblem(Text.c_str(), true);
}

// An earlier damaged copy of the options that makes room is lost to the
// player: told wherever they are, like what was not saved, before it goes.
void TellDroppedCopy(const std::string& Text)
{
    TellFileProblem(Text.c_str(), true);
}

// Saves the options and tells what went wrong.
bool SaveOptionsTelling(TLaterSave Later = TLaterSave::COMES)
{
    std::string Why;
    const bool Saved = SaveConfiguration(TellDroppedCopy, &Why);
    if (!Saved)
        TellOptionsNotSaved(Why, Later);
    return Saved;
}

// The console is gone at exit: a save that failed there is told on standard
// error and in a box (unless nobody is there); the previous files stay.
void ReportExitSaveProblems()
{
    std::string Text;
    for (const std::string& Problem : TakeUnreportedFileProblems())
        if (!UnsavedExitChosen || std::find(ShownUnsaved.begin(), ShownUnsaved.end(),
                                            ProblemSubject(Problem)) == ShownUnsaved.end())
            Text += (Text.empty() ? "" : "\n") + Problem;
    if (!Text.empty() && !ExitUnattended)
        Platform::ShowMessageBox("Error", Text.c_str(), true);
}

// What a repeated end signal leaves unsaved during the exit's saves.
const char UNSAVED_OPTIONS_AND_MAP[] =
    "nemra: ended at once by a repeated signal; the options and the explored map were not saved\n";
const char UNSAVED_MAP[] = "nemra: ended at once by a repeated signal; the explored map was not saved\n";

// The time of the exit's saves, also when one of them throws.
struct TExitSaves
{
    TExitSaves() { Platform::SetUnsavedOnRepeatedSignal(UNSAVED_OPTIONS_AND_MAP); }
    ~TExitSaves() { Platform::SetUnsavedOnRepeatedSignal(nullptr); }
    TExitSaves(const TExitSaves&) = delete;
    TExitSaves& operator=(const TExitSaves&) = delete;
};

// The character leaves the game properly, asked once; a connection that
// fails on the way is closed by the end of the client all the same.
void LogOutOfRunningGame()
{
    try
    {
        if (ConnectionState == GAME_RUNNING && !LogoutSent)
        {
            LogoutSent = true;
            SendQuitGame();
        }
    }
    catch (...)
    {
        std::fprintf(stderr, "nemra: the logout could not be sent\n");
    }
}
} // namespace

void PrepareUnattendedExit()
{
    ExitUnattended = true;
    LogOutOfRunningGame();
}

void SaveOnLostDisplay()
{
    if (ExitSaved)
        return;
    LogOutOfRunningGame();
    try
    {
        SaveOptionsTelling(TLaterSave::NONE);
    }
    catch (...)
    {
        TellOptionsNotSaved("", TLaterSave::NONE);
    }
    try
    {
        // The console that was told of a failure will never be seen.
        if (!SaveAutomap(TLaterSave::NONE))
            std::fprintf(stderr, "nemra: the explored map could not be saved completely\n");
    }
    catch (...)
    {
        std::fprintf(stderr, "nemra: the explored map could not be saved\n");
    }
}

void ControlExit()
{
    try
    {
        if (ScreenServices.DeleteMainWindow)
            ScreenServices.DeleteMainWindow();
        if (GetModalWindow() != nullptr)
            SetActionState(ACTIONSTATE_NONE);
        CloseAllModalWindows();
        ExitSkins();
        ExitGraphics();
        if (HasSurface())
            GetSurface()->exit();
        DeleteSurface();
        FreeMessageOfTheDay();
        // A failure is told once the console is gone, so that it reaches the box.
        // A save that hangs can be left by a second signal from the player.
        const TExitSaves Saves;
        std::string Why;
        const bool OptionsSaved = SaveConfiguration(TellDroppedCopy, &Why);
        Platform::SetUnsavedOnRepeatedSignal(UNSAVED_MAP);
        ExitTalk();
        if (!OptionsSaved)
            TellOptionsNotSaved(Why, TLaterSave::NONE);
        StatusExit();
        ResetMarket();
        ExitMap();
        Platform::SetUnsavedOnRepeatedSignal(nullptr);
        // The game connection goes last: the system may end the session while
        // the saves run (a signal after "Exit"), and the character then leaves
        // the game as on any end by a signal.
        if (Platform::EndSignalCame())
            PrepareUnattendedExit();
        ExitNetwork();
        ExitSaved = true;
        FinishErrorFileTakeOut();
        ExitObjects();
        TellSaveTurnNotes();
        ReportExitSaveProblems();
        delete[] ClipboardText;
        ClipboardText = nullptr;
        ClipboardTextSize = 0;
    }
    CATCH_WRAP();
}

bool SaveBeforeChosenExit()
{
    try
    {
        if (ExitUnattended || UnsavedExitChosen || Platform::EndSignalCame())
            return true;
        std::string Text;
        // Options or a block whose file this session never saves over (it
        // could not be read, or an old client's options lack their backup)
        // wait for no retry: the exit's box tells them.
        bool Retryable = false;
        {
            // A save that hangs can be left by a second signal, as the exit's.
            const TExitSaves Saves;
            TGatheredFileProblems Problems(true);
            if (ConfigurationReadFailure().empty() && ConfigurationBackupFailure().empty())
                Retryable = !SaveOptionsTelling(TLaterSave::ASKED);
            Platform::SetUnsavedOnRepeatedSignal(UNSAVED_MAP);
            SaveAutomap(TLaterSave::ASKED);
            for (const TAutomapBlock& Block : AutomapCache)
                Retryable = Retryable || (Block.bx != -1 && Block.Dirty && Block.Unread.empty());
            Text = Problems.take();
        }
        std::vector<std::string> Subjects;
        for (const std::string& Problem : SplitLines(Text))
            Subjects.push_back(ProblemSubject(Problem));
        TellSavedOnRetry(Subjects);
        ShownUnsaved = Subjects;
        // The system ends the session meanwhile: nobody may be there to answer.
        if (!Retryable || Platform::EndSignalCame())
            return true;
        // The logout question that led here, and the box of the try before,
        // have done their work; a dialog of the player's stays behind.
        while (GetModalWindow() != nullptr &&
               (GetModalWindowId() == ExitSaveBox || GetModalWindowId() == ExitDialogBox))
            CloseModalWindow();
        const std::string Question = "Nemra could not save everything before it ends:\n\n" + Text + "\n\n" +
                                     RetryAdvice(Text) +
                                     " \"Exit\" ends Nemra without them, and what is named above is lost.";
        ExitSaveBox = OpenModalWindow(SERVICE(DialogServices, CreateExitSaveDialog)(Question.c_str()));
        // Without the box the exit goes on, and its own box tells the loss.
        if (ExitSaveBox == 0)
            return true;
        PresentModalWindow(true);
        return false;
    }
    CATCH_WRAP();
}

void ExitWithoutFailedSaves()
{
    UnsavedExitChosen = true;
}

void ControlSetFrame(TWindowHandle Window, TFrameHooks Hooks)
{
    FrameWindowHandle = Window;
    FrameHooks = std::move(Hooks);
    CursorKind = CURSOR_ARROW;
    ReloginPending = false;
    ResetPacketTypes();
}

bool SaveOptions()
{
    return SaveOptionsTelling();
}

bool LoadOptions()
{
    int Version = 0;
    if (LoadConfiguration(Version))
    {
        if (ConfigurationBackupFailure().empty())
            return true;
        // The old client's options are read; their only copy stays as it is.
        const std::string Text = "Nemra could not keep the options of your older\nclient for the data export:\n" +
                                 ConfigurationBackupFailure() +
                                 "\n\nThe configuration file is kept as it is and not\nsaved over in this session; "
                                 "the next start\ntries again.";
        MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Keeping old options failed"),
                                 reinterpret_cast<intptr_t>(NewMessageText(Text.c_str())));
        return false;
    }
    if (!ConfigurationReadFailure().empty())
    {
        // The file may be whole: it stays, and the next start reads it again.
        const std::string Text = "Nemra could not read the configuration file:\n" + ConfigurationReadFailure() +
                                 "\n\nAll settings in the options menu such as your\nhotkeys are at their defaults "
                                 "in this session.\nThe file is kept as it is and not saved over.";
        MessageQueue.postMessage(MESSAGE_MESSAGEBOX,
                                 reinterpret_cast<intptr_t>("Reading configuration failed"),
                                 reinterpret_cast<intptr_t>(NewMessageText(Text.c_str())));
        return false;
    }
    const char* Text =
        Version != 0 && Version > CLIENT_VERSION
            ? "Nemra could not load the configuration file as it\nbelongs to a Nemra client newer than "
              "this one.\n\nAll settings in the options menu such as your\nhotkeys have been reset."
            : "Nemra could not load the configuration file.\n\nAll settings in the options menu such "
              "as your\nhotkeys have been reset.";
    MessageQueue.postMessage(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Loading configuration failed"),
                             reinterpret_cast<intptr_t>(NewMessageText(Text)));
    return false;
}
