#include "app/DataExport.h"

#include "foundation/Exception.h"
#include "foundation/Json.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "foundation/TextUtils.h"
#include "world/Automap.h"

#include <fstream>
#include <iterator>
#include <string>

namespace
{
void ExportConfigurationBackup(std::ofstream& File)
{
    const std::string Backup = GetFileName(true, CFG_FILE);
    if (!FileExists(Backup.c_str()))
        return;
    std::ifstream Input(Backup, std::ios::binary);
    if (!Input)
        throw TMyException(__FILE__, __LINE__, "cannot read the configuration backup", "", 0, "", 0, "");
    const std::string Text((std::istreambuf_iterator<char>(Input)), std::istreambuf_iterator<char>());
    TJsonObject Object;
    Object.setString("configbackup", Text);
    File << Object.toString() << "\n";
}

void ExportAutomap(std::ofstream& File)
{
    SaveAutomap();
    std::string Text;
    for (const TAutomapFileNumber& Block : GetAutomapFileList())
    {
        Text.clear();
        ExportAutomapBlock(Block.x, Block.y, Block.z, Text);
        File << Text << "\n";
    }
}
} // namespace

void ExportData()
{
    std::ofstream File(GetFileName(false, EXPORT_FILE), std::ios::trunc);
    if (!File)
    {
        char Text[256];
        FormatText(Text, sizeof(Text), "%s",
                   "The file to export your data could not be saved.\nPlease make sure you have writing "
                   "permission for the\ndirectory where your nemra configuration is saved.");
        MessageQueue.postMessageFirst(MESSAGE_MESSAGEBOX, reinterpret_cast<intptr_t>("Export Data"),
                                      reinterpret_cast<intptr_t>(NewMessageText(Text)));
        return;
    }
    try
    {
        ExportConfigurationBackup(File);
    }
    catch (const TMyException& Exception)
    {
        throw TMyException(__FILE__, __LINE__, "failed to export the backup configuration", "", 0, "", 0,
                           Exception);
    }
    try
    {
        ExportAutomap(File);
    }
    catch (const TMyException& Exception)
    {
        throw TMyException(__FILE__, __LINE__, "failed to export automap data", "", 0, "", 0, Exception);
    }
    MessageQueue.postMessageFirst(MESSAGE_EXPORT_SUCCESSFUL, 0, 0);
}
