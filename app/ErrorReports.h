// The crash reports of earlier runs, read back from the error file at start-up:
// offered to the player and then sent to the game server.
#pragma once

#include <string>

struct TErrorReport
{
    std::string Title;
    std::string Date;
    std::string Lines;
    // The player's comment, empty until given.
    std::string Comment;
};

int GetNumberOfErrorReports();
const TErrorReport& GetErrorReport(int Index);
void AddErrorReport(TErrorReport Report);
void ClearErrorReports();
// Deletes the error file, so that sent reports are not offered again.
void DeleteErrorFile();
