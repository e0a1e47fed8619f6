// Crash reports: the report an unexpected failure appends to the error file
// "Error.txt", the reports of earlier runs read back at start-up, and the
// ring of the last server message types that makes a report useful. The
// stored reports are offered to the player at the start and sent at the next
// game login only when the player chose to send them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// The most of the error file that is read back at once, and the most the
// client lets it grow to. Its reports are sent at the next login and taken out
// of the file, so it holds only the reports of the few runs before that, each a
// few KiB at most; of a larger one (a crash storm, an older client) the reports
// in its first part are offered, the others at later starts.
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
    // The hash of its text in the error file it was read from, which keeps
    // its comment while it stays there; empty for a report not read from one.
    char Identity[17];
    // The player chose "Send" for it in the world whose error file holds it.
    bool Accepted;
};

// The packet dispatcher records every server message type it reads.
void RecordPacketType(int Type);
void ResetPacketTypes();

// The system and packet part of a report.
void OutputControlErrorInformations(std::ostream& Stream);
// The whole record of one failure as it is appended to the error file.
void WriteErrorReport(std::ostream& Stream, const TMyException& Exception);
// Appends the record to the error file whole, or nothing of it: false then,
// with why in the player's words in Why (where given). Another client that
// takes reports out of the file meanwhile is waited for.
bool AppendErrorReport(const TMyException& Exception, std::string* Why = nullptr);
// Loads the reports of earlier runs from the error file.
void ReadErrorFile();
// Takes what ReadErrorFile read out of the error file, so that sent or
// declined reports are not offered again: the file goes when it holds nothing
// else, and something at its name that could not be read goes too (a folder
// stays). What it held beyond, or gained since, stays: another client adds
// no report while this one checks and replaces the file. While another client
// keeps the file busy they are taken out later (see RetryErrorFileTakeOut).
void DeleteErrorFile();
// Takes out the reports that DeleteErrorFile had to leave, without waiting
// for another client that still keeps the file busy; the client tries now
// and then while it runs.
void RetryErrorFileTakeOut();
// The same at the exit, waiting a little: after it, reports that still could
// not be taken out are named on standard error, to be offered again.
void FinishErrorFileTakeOut();

void ClearErrorReports();
void SetErrorReportTitle(const char* Title);
void SetErrorReportDate(const char* Date);
void AddErrorReportLine(const char* Line);
// The comment goes with the last report: it comes back with the report when
// the error file is read again (another world was played meanwhile) and is
// forgotten once the report was sent, declined or left the file.
void SetErrorReportComment(const char* Comment);
// The player chose "Send" for the reports offered now: they go with the next
// login to the world in play. That choice, too, comes back with a report read
// again, and goes once it was sent, declined or left the file.
void AcceptErrorReports();
// Whether the login may send the reports held now: the player chose "Send"
// for every one of them (none held: nothing is held back). Reports read after
// a change of world were never offered there; they wait in that world's file
// for its next start, which offers them.
bool ErrorReportsAccepted();
void DiscardErrorReport();
int GetNumberOfErrorReports();
// Empty texts for a number outside the store.
const char* GetErrorReportTitle(int Number);
const char* GetErrorReportDate(int Number);
const char* GetErrorReportLines(int Number);
const char* GetErrorReportComment(int Number);
