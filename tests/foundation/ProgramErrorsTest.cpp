/*
 * Checks the texts that the error lookup functions build for each program error code and the hints
 * they give for an unusable user data folder. Both tests overwrite the global ProgramDirectory and
 * UserDirectory buffers, because the messages are formatted from them, and copy the saved values
 * back at the end. The first test pins exact texts for sample codes and marks the codes outside 1
 * to 37 as unknown. The second test builds real folders in a temporary directory and expects the
 * hint to name why the folder cannot be used.
 */
#include "foundation/ProgramErrors.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"

#include "FileTestHelpers.h"
#include "InstallSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

TEST(ProgramErrors, MessagesAndHints)
{
    // Saved so that later tests in the same process see the real directories again; the EXPECT
    // checks do not abort, so the restore at the end is always reached.
    char SavedProgram[PATH_LENGTH], SavedUser[PATH_LENGTH];
    strcpy(SavedProgram, ProgramDirectory);
    strcpy(SavedUser, UserDirectory);
    // Fixed paths make every expected message an exact string.
    strcpy(ProgramDirectory, "/opt/nemra");
    strcpy(UserDirectory, "/home/p/.local/share/nemra");

    // The install's data folder as the build lays it out (share/nemra, or
    // share/games/nemra beside games/).
    const std::string Installed =
        (std::filesystem::path("/opt/nemra") / INSTALLED_DATA_FROM_PROGRAM / "Nemra.dat").lexically_normal().string();
    // The data file message names two places, the program folder and the install's data folder;
    // lexically_normal folds any '..' in the relative install part so the expected string matches
    // the form the message prints.
    EXPECT_EQ(std::string(GetProgramErrorMessage(CANNOT_FIND_DAT_FILE)),
              "Cannot find file '/opt/nemra/Nemra.dat'\nor '" + Installed + "'.");
    EXPECT_STREQ(GetProgramErrorMessage(CANNOT_OPEN_PIC_FILE), "Cannot open file '/opt/nemra/Nemra.pic'.");
    EXPECT_STREQ(GetProgramErrorMessage(CANNOT_EXECUTE_PATCHER),
                 "Cannot execute file '/opt/nemra/Patch.exe'.");
    EXPECT_STREQ(GetProgramErrorMessage(CANNOT_RENAME_SHOWERROR),
                 "Cannot rename file '/home/p/.local/share/nemra/impossible_file.txt'.");
    EXPECT_STREQ(GetProgramErrorHint(CANNOT_FIND_DAT_FILE), "Please re-install the program.");
    EXPECT_STREQ(GetProgramErrorHint(CANNOT_RENAME_PATCHER),
                 "Please run Nemra with full administration rights once.");
    EXPECT_STREQ(GetProgramErrorMessage(SEGMENTATION_FAULT), "Segmentation Fault.");
    EXPECT_STREQ(
        GetProgramErrorHint(SURFACES_LOST),
        "Please avoid changing the screen resolution of Windows\nor other programs while Nemra is running.");

    // 0 and 38 sit just outside the known range 1 to 37 checked below, and -1 covers a negative
    // code; all three share the unknown text.
    for (int Code : {0, 38, -1})
    {
        EXPECT_STREQ(GetProgramErrorMessage(Code), "Unknown error.");
        std::string Hint = GetProgramErrorHint(Code);
        // rfind with position 0 returns 0 only when the hint starts with this prefix; the text
        // after it is left open and only its final period is checked.
        EXPECT_EQ(Hint.rfind("Please submit a detailed bugreport including the error code number to ", 0),
                  0u);
        EXPECT_EQ(Hint.back(), '.');
    }
    for (int Code : {11, 12})
    {
        EXPECT_STREQ(GetProgramErrorMessage(Code), "Cannot initialize video graphics mode.");
        EXPECT_STREQ(GetProgramErrorHint(Code), "Please choose another video graphics mode.");
    }
    for (int Code = 13; Code <= 19; ++Code)
    {
        EXPECT_STREQ(GetProgramErrorMessage(Code), "Video surface allocation failed.");
        EXPECT_STREQ(GetProgramErrorHint(Code), "Please choose another video graphics mode.");
    }
    // Every code from 1 to 37 has its own message and a hint without the bug report request, so 37
    // is the last known code.
    for (int Code = 1; Code <= 37; ++Code)
    {
        EXPECT_STRNE(GetProgramErrorMessage(Code), "Unknown error.") << Code;
        EXPECT_EQ(std::string(GetProgramErrorHint(Code)).find("bugreport"), std::string::npos) << Code;
    }

    strcpy(ProgramDirectory, SavedProgram);
    strcpy(UserDirectory, SavedUser);
}

// A user-data folder the client cannot use is named with the reason: missing,
// a file, or not writable (the player gives it with the option path).
TEST(ProgramErrors, UserFolderHintNamesTheCause)
{
    TTempDirectory Folder;
    WriteFile(Folder / "file", "x");
    std::filesystem::create_directory(Folder / "locked");
    // Owner read and execute without write makes the folder unwritable for an ordinary user.
    std::filesystem::permissions(Folder / "locked", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec);
    // Each Hint is a printf format with one %s for the path; the last case is an existing writable
    // folder, which still gets the general write access hint.
    struct TCase
    {
        std::string Path;
        const char* Hint;
    } Cases[] = {
        {Folder / "missing/x", "The user data directory\n'%s'\ndoes not exist. Please create it, or name an "
                               "existing one\nwith the option path."},
        {Folder / "file", "The user data directory\n'%s'\nis a file, not a directory. Please name a directory\n"
                          "with the option path."},
        {Folder / "locked", "You have no write access to the user data directory\n'%s'.\nPlease allow it, or "
                            "name another directory\nwith the option path."},
        {Folder.Path, "Please ensure you have 'write access' to your\nuser specific application data directory "
                      "at\n'%s'"},
    };
    char Saved[PATH_LENGTH];
    strcpy(Saved, UserDirectory);
    for (const TCase& Case : Cases)
    {
        // Labels any failure with the path of the case being checked.
        SCOPED_TRACE(Case.Path);
        // The superuser may write anywhere: no folder is locked for it.
        if (geteuid() == 0 && Case.Path == Folder / "locked")
            continue;
        strcpy(UserDirectory, Case.Path.c_str());
        char Expected[1024];
        // The expected text is built from the same template with the path filled in, so each
        // case's wording is checked in full.
        std::snprintf(Expected, sizeof(Expected), Case.Hint, Case.Path.c_str());
        EXPECT_STREQ(GetProgramErrorHint(CANNOT_CREATE_USER_FOLDER), Expected);
    }
    // Put back so other tests do not see the temporary folder.
    strcpy(UserDirectory, Saved);
}
