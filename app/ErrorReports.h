// Crash reports: the report an unexpected failure appends to the error file
// "Error.txt", the reports of earlier runs read back at start-up, and the
// ring of the last server message types that makes a report useful. The
// stored reports are offered to the player and sent at the next game login.
#pragma once

#include <cstdint>
#include <ostream>

// The most an error file may hold to be read back. Its reports are sent at the
// next login and the file is removed, so the client leaves only the reports of
// the few runs before that, each a few KiB at most; a larger file is not one
// the client wrote.
constexpr int64_t ERROR_FILE_LIMIT = 64 * 1024;

class TMyException;

struct TErrorReport
{
    // A record is in use when its title is not empty.
    char Title[64];
    char Date[26];
    // Every further line, joined with line feeds.
    char Lines[2048];
    // "Comment: " and the player's comment, or empty.
    char Comment[512];
};

// The packet dispatcher records every server message type it reads.
void RecordPacketType(int Type);
void ResetPacketTypes();

// The system and packet part of a report.
void OutputControlErrorInformations(std::ostream& Stream);
// The whole record of one failure as it is appended to the error file.
void WriteErrorReport(std::ostream& Stream, const TMyException& Exception);
// Appends the record to the error file (nothing when it cannot be opened).
void AppendErrorReport(const TMyException& Exception);
// Loads the reports of earlier runs from the error file.
void ReadErrorFile();
// Removes the error file, so that sent or declined reports are not offered again.
void DeleteErrorFile();

void ClearErrorReports();
void SetErrorReportTitle(const char* Title);
void SetErrorReportDate(const char* Date);
void AddErrorReportLine(const char* Line);
void SetErrorReportComment(const char* Comment);
void DiscardErrorReport();
int GetNumberOfErrorReports();
// Empty texts for a number outside the store.
const char* GetErrorReportTitle(int Number);
const char* GetErrorReportDate(int Number);
const char* GetErrorReportLines(int Number);
const char* GetErrorReportComment(int Number);
