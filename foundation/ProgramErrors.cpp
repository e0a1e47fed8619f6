/*
 * Turns a program error code into the two texts of the error box: a message saying what failed and
 * a hint saying what the player can do. Each text is built in a static buffer of its own, which is
 * cleared and rewritten on every call. A returned text therefore stays valid only until the next
 * call of the same function. Messages that name a file or a folder build its full path through the
 * path functions, and any exception thrown there is caught so that some text always shows. Codes
 * without special handling fall back to fixed sentences, and unlisted codes get "Unknown error."
 * with a request for a bug report.
 */
#include "foundation/ProgramErrors.h"

#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "foundation/Worlds.h"
#include "platform/Directories.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// 1024 bytes each, NUL included; every write passes sizeof so that CopyText and FormatText stay
// within the buffer.
char MessageBuffer[1024];
char HintBuffer[1024];

const char* const SUPPORT_ADDRESS = "support@nemra.example";
const char* const REINSTALL = "Please re-install the program.";
const char* const OTHER_VIDEO_MODE = "Please choose another video graphics mode.";
const char* const ADMINISTRATION_RIGHTS = "Please run Nemra with full administration rights once.";
const char* const RESTART =
    "Please restart Nemra. In case this problem occurs repeatedly\nplease re-install the program.";

// The error box must show even when the path of the file cannot be built.
const char* FullPath(const char* (*BuildPath)(const char*), const char* FileName)
{
    // Any exception falls back to the bare name, for example "Patch.exe" without its folder. A
    // path longer than PATH_LENGTH is one such case, because the path getters throw for it.
    try
    {
        return BuildPath(FileName);
    }
    catch (...)
    {
        return FileName;
    }
}

// Several codes share one sentence, such as all the surface errors. Any code not listed here gets
// "Unknown error.", but codes handled earlier in GetProgramErrorMessage never reach this function.
const char* FixedMessage(int Code)
{
    switch (Code)
    {
    case CANNOT_INIT_SOCKETS:
        return "Cannot initialize Windows Sockets.";
    case CANNOT_INIT_DIRECTX:
        return "Cannot initialize DirectX.";
    case COLOR_DEPTH_TOO_LOW:
        return "Too low color depth detected.";
    case CANNOT_CREATE_CLIPPER:
    case CANNOT_SET_COOPERATIVE_LEVEL:
    case CANNOT_SET_DISPLAY_MODE:
        return "Cannot initialize video graphics mode.";
    case SURFACE_ERROR_13:
    case SURFACE_ERROR_14:
    case SURFACE_ERROR_15:
    case SURFACE_ERROR_16:
    case SURFACE_ERROR_17:
    case SURFACE_ERROR_18:
    case SURFACE_ERROR_19:
    case SURFACES_LOST:
        return "Video surface allocation failed.";
    case CANNOT_FIND_APPLICATION_DIRECTORY:
        return "Cannot find application directory.";
    case CANNOT_FIND_COMMON_DIRECTORY:
        return "Cannot find directory for temporary files.";
    case CANNOT_FIND_USER_DIRECTORY:
        return "Cannot find user's application data directory.";
    case CANNOT_CREATE_USER_FOLDER:
        return "Cannot create folder within user's application data directory.";
    case APPLICATION_CORRUPTED:
        return "The application is corrupted.";
    case CLIENT_ALREADY_RUNNING:
        return "A Nemra client is already running.";
    case CANNOT_OPEN_X_DISPLAY:
        return "Cannot open X Server display.";
    case NO_OPENGL_EXTENSION:
        return "X Server has no OpenGL extension.";
    case NO_TRUECOLOR:
        return "X Server has no TrueColor.";
    case CANNOT_CREATE_OPENGL_CONTEXT:
        return "Cannot create OpenGL context.";
    case SEGMENTATION_FAULT:
        return "Segmentation Fault.";
    case BUS_ERROR:
        return "Bus Error.";
    default:
        return "Unknown error.";
    }
}
} // namespace

// The cases are tried in order: a data file that is found nowhere, the world folder, the table of
// file messages, and finally the fixed sentences.
const char* GetProgramErrorMessage(int Code)
{
    // The codes whose message names a file, with the file's full path.
    struct TFileMessage
    {
        int Code;
        const char* Format;
        const char* FileName;
    };
    static const TFileMessage FILE_MESSAGES[] = {
        {CANNOT_OPEN_DAT_FILE, "Cannot open file '%s'.", "Nemra.dat"},
        {CANNOT_OPEN_SPR_FILE, "Cannot open file '%s'.", "Nemra.spr"},
        {CANNOT_OPEN_PIC_FILE, "Cannot open file '%s'.", "Nemra.pic"},
        {CANNOT_FIND_PATCHER, "Cannot find file '%s'.", "Patch.exe"},
        {CANNOT_EXECUTE_PATCHER, "Cannot execute file '%s'.", "Patch.exe"},
        {CANNOT_RENAME_PATCHER, "Cannot rename file '%s'.", "Patch.exe"},
        {CANNOT_RENAME_SHOWERROR, "Cannot rename file '%s'.", "impossible_file.txt"},
    };
    // The whole buffer is cleared, so no part of the previous message is left after the NUL of the
    // new one.
    memset(MessageBuffer, 0, sizeof(MessageBuffer));
    // A data file that is nowhere is named in every place it was looked for.
    if (Code == CANNOT_FIND_DAT_FILE || Code == CANNOT_FIND_SPR_FILE || Code == CANNOT_FIND_PIC_FILE)
    {
        const char* FileName = Code == CANNOT_FIND_DAT_FILE   ? "Nemra.dat"
                               : Code == CANNOT_FIND_SPR_FILE ? "Nemra.spr"
                                                              : "Nemra.pic";
        std::string Text = "Cannot find file";
        const std::vector<std::string> Folders = GetDataFileFolders();
        // With two folders F1 and F2 this gives "Cannot find file 'F1/<name>'\nor 'F2/<name>'." An
        // empty folder list leaves just "Cannot find file."
        for (size_t i = 0; i < Folders.size(); ++i)
            Text += (i == 0 ? " '" : "\nor '") + Folders[i] + "/" + FileName + "'";
        CopyText(MessageBuffer, (Text + ".").c_str(), sizeof(MessageBuffer));
        return MessageBuffer;
    }
    if (Code == CANNOT_USE_WORLD_FOLDER)
    {
        // What stood in the way when the folder was provided, else the folder examined again.
        std::string Text = "Cannot use the folder of the world in play.";
        // The generic sentence stays when no world is in play, and also when WorldFolderRefusal or
        // GetWorldFolder throws (GetWorldFolder does so for an id that is not safe as a folder
        // name).
        try
        {
            if (const TWorld* World = GetCurrentWorld())
            {
                const std::string Why = WorldFolderRefusal(World->Id);
                // An empty refusal means nothing was found standing in the way, so the message
                // blames the creation of the folder and names its full path.
                Text = Why.empty() ? "Cannot create the world's folder '" +
                                         std::string(GetWorldFolder(World->Id)) + "'."
                                   : "The world \"" + World->Name + "\" cannot be played: " + Why + ".";
            }
        }
        catch (...)
        {
        }
        CopyText(MessageBuffer, Text.c_str(), sizeof(MessageBuffer));
        return MessageBuffer;
    }
    for (const TFileMessage& Entry : FILE_MESSAGES)
    {
        if (Entry.Code != Code)
            continue;
        // Data files are named where GetDataFilePath finds them: the first folder that holds the
        // file, else beside the program. The CANNOT_RENAME_SHOWERROR file is named in the common
        // folder, and everything else in the program folder.
        const bool DataFile = Code == CANNOT_OPEN_DAT_FILE || Code == CANNOT_OPEN_SPR_FILE ||
                              Code == CANNOT_OPEN_PIC_FILE;
        const char* Path = FullPath(Code == CANNOT_RENAME_SHOWERROR ? GetCommonFilePath
                                    : DataFile                      ? GetDataFilePath
                                                                    : GetProgramFilePath,
                                    Entry.FileName);
        FormatText(MessageBuffer, sizeof(MessageBuffer), Entry.Format, Path);
        return MessageBuffer;
    }
    // Reached by every code that has neither a table entry nor special handling above.
    CopyText(MessageBuffer, FixedMessage(Code), sizeof(MessageBuffer));
    return MessageBuffer;
}

const char* GetProgramErrorHint(int Code)
{
    // Most cases below only pick a constant text that is copied at the end. The user-folder case
    // and the default build their text in the buffer and return early.
    memset(HintBuffer, 0, sizeof(HintBuffer));
    const char* Hint = nullptr;
    switch (Code)
    {
    case CANNOT_FIND_DAT_FILE:
    case CANNOT_FIND_SPR_FILE:
    case CANNOT_FIND_PIC_FILE:
    case CANNOT_OPEN_DAT_FILE:
    case CANNOT_OPEN_SPR_FILE:
    case CANNOT_OPEN_PIC_FILE:
    case CANNOT_FIND_APPLICATION_DIRECTORY:
    case CANNOT_FIND_PATCHER:
    case CANNOT_EXECUTE_PATCHER:
    case APPLICATION_CORRUPTED:
        Hint = REINSTALL;
        break;
    case CANNOT_INIT_SOCKETS:
        Hint = "Please check the network settings of your system.";
        break;
    case CANNOT_INIT_DIRECTX:
        Hint = "Please install DirectX version 5.0 or later.";
        break;
    case COLOR_DEPTH_TOO_LOW:
        Hint = "Please switch to a graphics mode with a color depth of at least 16 bit.";
        break;
    case CANNOT_CREATE_CLIPPER:
    case CANNOT_SET_COOPERATIVE_LEVEL:
    case CANNOT_SET_DISPLAY_MODE:
    case SURFACE_ERROR_13:
    case SURFACE_ERROR_14:
    case SURFACE_ERROR_15:
    case SURFACE_ERROR_16:
    case SURFACE_ERROR_17:
    case SURFACE_ERROR_18:
    case SURFACE_ERROR_19:
        Hint = OTHER_VIDEO_MODE;
        break;
    case CANNOT_FIND_COMMON_DIRECTORY:
        Hint = "Please ensure your operation system provides a directory\nfor common application data files.";
        break;
    case CANNOT_FIND_USER_DIRECTORY:
        Hint = "Please ensure your operation system provides a directory\nfor user specific application data "
               "files.";
        break;
    case CANNOT_CREATE_USER_FOLDER:
    {
        // The folder itself is examined, so that the player learns what to fix.
        const char* Text = nullptr;
        // Cleared so that the reason read right after ExamineFolder describes that examination
        // only.
        errno = 0;
        const Platform::TFolderState State = Platform::ExamineFolder(UserDirectory);
        // The reason is worked out for every state, but only the UNKNOWN text has a second %s to
        // take it; the other texts ignore the extra argument.
        const std::string Reason = SystemReasonInPlayersWords(errno);
        switch (State)
        {
        case Platform::TFolderState::MISSING:
            Text = "The user data directory\n'%s'\ndoes not exist. Please create it, or name an existing one\nwith "
                   "the option path.";
            break;
        case Platform::TFolderState::NOT_A_FOLDER:
            Text = "The user data directory\n'%s'\nis a file, not a directory. Please name a directory\nwith the "
                   "option path.";
            break;
        case Platform::TFolderState::NOT_WRITABLE:
            Text = "You have no write access to the user data directory\n'%s'.\nPlease allow it, or name another "
                   "directory\nwith the option path.";
            break;
        case Platform::TFolderState::UNKNOWN:
            Text = "The user data directory\n'%s'\ncannot be looked at: %s.\nPlease name another directory\nwith "
                   "the option path.";
            break;
        // The folder exists and can be written to now, so the hint falls back to a general request
        // to check write access, naming the path.
        case Platform::TFolderState::WRITABLE:
            Text = "Please ensure you have 'write access' to your\nuser specific application data directory "
                   "at\n'%s'";
            break;
        }
        FormatText(HintBuffer, sizeof(HintBuffer), Text, UserDirectory, Reason.c_str());
        return HintBuffer;
    }
    case CANNOT_USE_WORLD_FOLDER:
        Hint = "Each world keeps its explored map, crash reports and data files in a folder\nof its own in "
               "your user data directory. Please move what stands there out of\nthe way (the client makes the "
               "folder anew), or allow your access to it.";
        break;
    case CANNOT_RENAME_PATCHER:
    case CANNOT_RENAME_SHOWERROR:
        Hint = ADMINISTRATION_RIGHTS;
        break;
    case CLIENT_ALREADY_RUNNING:
        Hint = "You can run only one Nemra client at once.";
        break;
    case CANNOT_OPEN_X_DISPLAY:
        Hint = "Please ensure your X Server is running properly.";
        break;
    case NO_OPENGL_EXTENSION:
        Hint = "Please ensure your X Server features an OpenGL extension.";
        break;
    case NO_TRUECOLOR:
        Hint = "Please switch your X Server to TrueColor mode (24 or 32 bit).";
        break;
    case CANNOT_CREATE_OPENGL_CONTEXT:
        Hint = "Please install an accelerated graphic card driver.";
        break;
    case SEGMENTATION_FAULT:
    case BUS_ERROR:
        Hint = RESTART;
        break;
    case SURFACES_LOST:
        Hint = "Please avoid changing the screen resolution of Windows\nor other programs while Nemra is "
               "running.";
        break;
    default:
        // Every code without a hint of its own, unknown codes included, asks for a bug report sent
        // to the support address.
        FormatText(HintBuffer, sizeof(HintBuffer),
                   "Please submit a detailed bugreport including the error code number to %s.",
                   SUPPORT_ADDRESS);
        return HintBuffer;
    }
    // Copying the chosen constant here means both routes hand back HintBuffer, never a constant
    // directly.
    CopyText(HintBuffer, Hint, sizeof(HintBuffer));
    return HintBuffer;
}
