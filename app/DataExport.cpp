#include "app/DataExport.h"

#include "app/FileProblems.h"

#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/Json.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/TextUtils.h"
#include "world/Automap.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace
{
// False, with the reason in Failure, when the backup is there but cannot be
// read: the export then fails as a whole instead of leaving it out.
bool ExportConfigurationBackup(TSafeFileWriter& File, bool& Written, std::string& Failure)
{
    const std::string Backup = GetFileName(true, CFG_FILE);
    if (IsNothingAt(Backup.c_str()))
        return true;
    std::string Text;
    if (!ReadPlainFile(Backup.c_str(), CONFIGURATION_FILE_LIMIT, Text, Failure))
        return false;
    TJsonObject Object;
    Object.setString("configbackup", Text);
    Written = Written && File.write(Object.toString() + "\n");
    return true;
}

void ExportAutomap(TSafeFileWriter& File, bool& Written)
{
    // Blocks that are not on the disk would be missing from the export.
    if (!SaveAutomap())
    {
        std::fprintf(stderr, "nemra: the automap could not be saved; the export is not written\n");
        Written = false;
        return;
    }
    // A folder that could not be read would pass for a map explored nowhere.
    bool Listed = false;
    const std::vector<TAutomapFileNumber> Blocks = GetAutomapFileList(&Listed);
    if (!Listed)
    {
        // Shown below the box of the failed export.
        const std::string Problem = "Could not read the folder '" + std::string(GetWorldDirectory()) +
                                    "/Automap' of the explored map: " + SystemReasonInPlayersWords(errno) +
                                    "!";
        TellFileProblem(Problem.c_str(), false);
        Written = false;
        return;
    }
    std::string Text;
    // Block by block: the file is never held in memory whole.
    for (const TAutomapFileNumber& Block : Blocks)
    {
        if (!Written)
            return;
        Text.clear();
        ExportAutomapBlock(Block.x, Block.y, Block.z, Text);
        Text += "\n";
        Written = File.write(Text);
    }
}

// The box of a failed export; below it the problems with the explored map's
// files that the export ran into (each of them would have a box of its own).
void PostExportFailure(TGatheredFileProblems& Problems)
{
    std::string Text = "The file to export your data could not be saved.\nPlease make sure you have writing "
                       "permission for the\ndirectory where your nemra configuration is saved.";
    const std::string Lines = Problems.take();
    if (!Lines.empty())
        Text += "\n\n" + Lines;
    MessageQueue.postMessageFirst(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Export Data"),
                                  reinterpret_cast<intptr_t>(NewMessageText(Text.c_str())));
}
} // namespace

void ExportData()
{
    // A full disk fails the save of every changed block: one box tells them all.
    TGatheredFileProblems Problems;
    // Written beside the old export and put in its place only when complete:
    // a full disk or a planted link never costs the player the last good one.
    TSafeFileWriter File;
    if (!File.open(GetFileName(false, EXPORT_FILE)))
    {
        std::fprintf(stderr, "nemra: %s\n", File.failure().c_str());
        PostExportFailure(Problems);
        return;
    }
    bool Written = true;
    try
    {
        std::string Failure;
        if (!ExportConfigurationBackup(File, Written, Failure))
        {
            std::fprintf(stderr, "nemra: %s\n", Failure.c_str());
            PostExportFailure(Problems);
            return;
        }
    }
    catch (const TMyException& Exception)
    {
        throw TMyException(__FILE__, __LINE__, "failed to export the backup configuration", "", 0, "", 0,
                           Exception);
    }
    try
    {
        ExportAutomap(File, Written);
    }
    catch (const TMyException& Exception)
    {
        throw TMyException(__FILE__, __LINE__, "failed to export automap data", "", 0, "", 0, Exception);
    }
    if (!Written || !File.commit())
    {
        if (!File.failure().empty())
            std::fprintf(stderr, "nemra: %s\n", File.failure().c_str());
        PostExportFailure(Problems);
        return;
    }
    // Blocks that could not be read export as unexplored; the box that says
    // so follows the success dialog, before whatever the player had open.
    const std::string Lines = Problems.take();
    if (!Lines.empty())
        MessageQueue.postMessageFirst(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Error"),
                                      reinterpret_cast<intptr_t>(NewMessageText(Lines.c_str())));
    MessageQueue.postMessageFirst(MESSAGE_EXPORT_SUCCESSFUL, 0, 0);
}
