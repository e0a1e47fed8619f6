#include "app/ErrorReports.h"

#include "app/ErrorFileTiming.h"

#include "app/MainFrame.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/SystemIdentification.h"
#include "foundation/SystemInformation.h"
#include "foundation/TextUtils.h"
#include "foundation/Version.h"
#include "platform/Clock.h"
#include "platform/Directories.h"
#include "platform/Stream.h"
#include "platform/FileLock.h"
#include "render/Surface.h"
#include "state/Account.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

TErrorFileTiming ErrorFileTiming;
#ifdef NEMRA_TEST_HOOKS
void (*ErrorFileTakeOutPause)() = nullptr;
#endif

namespace
{
// The last ten server message types; the index is the next slot to write,
// which holds the oldest one.
uint8_t LastPacketType[10] = {};
int LastPacketTypeIndex = 0;

// The records in use are always 0..n-1; one blank record is always there.
std::vector<TErrorReport> Reports(1, TErrorReport{});

int LastTitled()
{
    for (int Index = static_cast<int>(Reports.size()) - 1; Index >= 0; --Index)
        if (Reports[static_cast<size_t>(Index)].Title[0] != 0)
            return Index;
    return -1;
}

template <size_t Size> void CopyCut(char (&Field)[Size], const char* Text)
{
    std::snprintf(Field, Size, "%s", Text);
}

const char* EngineName(int Engine)
{
    switch (Engine)
    {
    case 0:
        return "DirectX5";
    case 1:
        return "OpenGL";
    case 2:
        return "DirectX9";
    default:
        return nullptr;
    }
}

void OutputPlayer(std::ostream& Stream)
{
    TAccountManager& Account = TAccountManager::getInstance();
    if (Account.Characters.empty())
        return;
    auto Active = Account.getActiveCharacter();
    if (Active == Account.charactersEnd())
        return;
    Stream << "Player Name: " << Active->getName() << " (" << Active->getWorldName() << ")\n";
    char Address[32];
    FormatText(Address, sizeof(Address), "%s:%d", Active->getHostData().getIPAddress().c_str(),
               static_cast<int>(Active->getHostData().Port));
    Stream << "Player Action:";
    char Code[8];
    for (const char* c = Address; *c != 0; ++c)
    {
        std::snprintf(Code, sizeof(Code), " %03u", static_cast<unsigned>(static_cast<unsigned char>(*c)));
        Stream << Code;
    }
    Stream << "\n";
}

// One part of a report; a part that fails leaves its "(exception)" line and
// the rest still follows.
template <typename TPart> void Guarded(std::ostream& Stream, const char* Name, TPart Part)
{
    try
    {
        Part();
    }
    catch (...)
    {
        Stream << Name << ": (exception)\n";
    }
}
} // namespace

void RecordPacketType(int Type)
{
    try
    {
        ASSERT2(LastPacketTypeIndex >= 0 && LastPacketTypeIndex < 10, LastPacketType[0], LastPacketTypeIndex);
        LastPacketType[LastPacketTypeIndex] = static_cast<uint8_t>(Type);
        LastPacketTypeIndex = (LastPacketTypeIndex + 1) % 10;
    }
    CATCH_WRAP1(LastPacketTypeIndex);
}

void ResetPacketTypes()
{
    std::memset(LastPacketType, 0, sizeof(LastPacketType));
    LastPacketTypeIndex = 0;
}

void OutputControlErrorInformations(std::ostream& Stream)
{
    Stream << "Operating System: " << GetOperatingSystemName(SystemInformation.OperatingSystem) << " in "
           << SystemInformation.Country << "\n";
    Stream << "Processor: " << SystemInformation.getProcessorDescription() << "\n";
    Stream << "Video Card: " << SystemInformation.getGraphicsDescription() << "\n";
    bool Any = false;
    for (uint8_t Type : LastPacketType)
        Any = Any || Type != 0;
    if (!Any)
        return;
    Stream << "Last Packet Types:";
    char Code[8];
    for (int n = 9; n >= 0; --n)
    {
        std::snprintf(Code, sizeof(Code), " %03u", static_cast<unsigned>(LastPacketType[(LastPacketTypeIndex + n) % 10]));
        Stream << Code;
    }
    Stream << "\n";
}

void WriteErrorReport(std::ostream& Stream, const TMyException& Exception)
{
    Stream << "\n+" << std::string(63, '-') << "\n";
    Stream << "Debug Assertion " << CLIENT_VERSION / 100 << "." << (CLIENT_VERSION % 100 < 10 ? "0" : "")
           << CLIENT_VERSION % 100 << " " << Exception.getLocation() << "\n";
    const std::time_t Now = std::time(nullptr);
    char Date[32] = {};
    std::tm Local{};
    if (localtime_r(&Now, &Local) != nullptr)
        std::strftime(Date, sizeof(Date), "%a %b %e %H:%M:%S %Y", &Local);
    Stream << Date << "\n";
    Guarded(Stream, "Graphic Engine",
            [&]
            {
                const char* Name = EngineName(CurrentEngine);
                Stream << "Graphic Engine: " << (Name != nullptr ? Name : std::to_string(CurrentEngine).c_str())
                       << " (" << CurrentEngine << ")\n";
            });
    Guarded(Stream, "OutputControlErrorInformations", [&] { OutputControlErrorInformations(Stream); });
    if (MainFrame != nullptr)
        Guarded(Stream, "OutputErrorInformations", [&] { MainFrame->outputErrorInformations(Stream); });
    Guarded(Stream, "Player Name", [&] { OutputPlayer(Stream); });
    Stream << Exception.text() << "\n";
    Stream << std::string(64, '-');
}

namespace
{
// Why a report could not be kept, as the player reads it in the crash box.
std::string InPlayersWords(int Code)
{
    switch (Code)
    {
    case ENOSPC:
    case EDQUOT:
        return SystemReasonInPlayersWords(Code);
    case EFBIG:
        return "the error file is as large as the system allows";
    case EROFS:
        return "the disk can only be read";
    case EACCES:
        return "the client may not write the error file";
    case EISDIR:
        return "a folder stands where the error file belongs";
    case ELOOP:
    case EPERM:
    case ENXIO:
        return "something other than a file of yours stands where the error file belongs";
    case ENOENT:
    case ENOTDIR:
        return "the folder of the error file is missing";
    default:
        return "of a system error (" + SystemReasonInPlayersWords(Code) + ")";
    }
}

// What the reports offered in this run were read from.
enum class TErrorFileRead
{
    // Nothing was read: what is there now came later and stays.
    NOTHING,
    // The first bytes of the error file, held in Taken, were offered (or, where
    // no report could be made of them, cannot be offered).
    READ,
    // Something that cannot be read at all stands at its name.
    UNREADABLE,
};
TErrorFileRead ErrorFileRead = TErrorFileRead::NOTHING;
// An error file of any size is opened; only its first part is read at once.
constexpr int64_t ERROR_FILE_ANY_SIZE = INT64_MAX / 2;
std::string Taken;
// The reports in Taken were sent or declined, but another client kept the
// file busy: they leave it as soon as it is free.
bool TakeOutPending = false;
// When the client last tried to take them out (its monotonic clock).
uint64_t LastTakeOutTry = 0;
// The identities of the complete reports in Taken (see ReportIdentity).
std::vector<std::string> TakenIdentities;
// Whether those are in the record of sent reports.
bool TakenRecorded = false;

// The record of the reports that were sent or declined but may still stand
// in the error file (another client kept it busy, the client ended or
// crashed before they left it): one identity a line, honoured before anything
// is offered, and cleared of each once its report has left the error file.
std::string SentRecordPath()
{
    return std::string(GetFileName(false, ERROR_FILE)) + ".sent";
}

// A report's identity: a hash of its text from its first line to its last.
std::string ReportIdentity(const std::string& Text, size_t Start, size_t End)
{
    while (End > Start && (Text[End - 1] == '\n' || Text[End - 1] == '\r'))
        --End;
    uint64_t Hash = 14695981039346656037ULL;
    for (size_t i = Start; i < End; ++i)
    {
        Hash ^= static_cast<unsigned char>(Text[i]);
        Hash *= 1099511628211ULL;
    }
    char Hex[17];
    std::snprintf(Hex, sizeof(Hex), "%016llx", static_cast<unsigned long long>(Hash));
    return Hex;
}

// What the player answered for reports still in an error file (the comment
// written, "Send" chosen), so that a report read again (after another world
// was played) has its answer back.
struct TKeptAnswer
{
    std::string ErrorFile;
    std::string Identity;
    std::string Comment;
    bool Accepted = false;
};
std::vector<TKeptAnswer> KeptAnswers;

// The answer kept for a report of ErrorFile, made when there is none.
TKeptAnswer& KeptAnswer(const std::string& ErrorFile, const std::string& Identity)
{
    for (TKeptAnswer& Kept : KeptAnswers)
        if (Kept.ErrorFile == ErrorFile && Kept.Identity == Identity)
            return Kept;
    return KeptAnswers.emplace_back(TKeptAnswer{ErrorFile, Identity, "", false});
}

bool IsTaken(const std::string& Identity)
{
    return std::find(TakenIdentities.begin(), TakenIdentities.end(), Identity) != TakenIdentities.end();
}

// Forgets the answers for ErrorFile's reports that Keep rejects.
template <typename TKeep> void ForgetAnswers(const std::string& ErrorFile, TKeep Keep)
{
    std::erase_if(KeptAnswers, [&](const TKeptAnswer& Kept)
                  { return Kept.ErrorFile == ErrorFile && !Keep(Kept.Identity); });
}

// Takes one Identity out of List; false when it is not there.
bool TakeIdentity(std::vector<std::string>& List, const std::string& Identity)
{
    for (auto Entry = List.begin(); Entry != List.end(); ++Entry)
        if (*Entry == Identity)
        {
            List.erase(Entry);
            return true;
        }
    return false;
}

// Changes the record with Change under its own lock (another client may
// change it at the same time); false with why in Failure when it could not
// be read or written. An empty record leaves no file.
template <typename TChange> bool ChangeSentRecord(TChange Change, std::string& Failure)
{
    const std::string Path = SentRecordPath();
    Platform::TFileLock Lock;
    if (Lock.lock(Path.c_str(), ErrorFileTiming.AppendWait, true) != Platform::TFileLockResult::LOCKED)
    {
        Failure = "cannot lock '" + Path + "': " + (errno != 0 ? SystemReasonInPlayersWords(errno) : "busy");
        return false;
    }
    std::string Text;
    if (ReadPlayerFile(Path.c_str(), ERROR_FILE_LIMIT, Text, Failure) == TPlayerFileRead::FAILED)
        return false;
    std::vector<std::string> Entries;
    for (size_t Start = 0; Start < Text.size();)
    {
        size_t End = Text.find('\n', Start);
        End = End == std::string::npos ? Text.size() : End;
        if (End - Start == 16)
            Entries.push_back(Text.substr(Start, 16));
        Start = End + 1;
    }
    const std::vector<std::string> Before = Entries;
    Change(Entries);
    if (Entries.empty())
    {
        Platform::RemoveFile(Path.c_str());
        return true;
    }
    if (Entries == Before && !Text.empty())
        return true;
    std::string Lines;
    for (const std::string& Entry : Entries)
        Lines += Entry + "\n";
    TSafeFileWriter Writer;
    if (Writer.open(Path.c_str()) && Writer.write(Lines) && Writer.commit(0600))
        return true;
    Failure = Writer.failure();
    return false;
}

// Takes the identities of Taken out of the record: their reports left the file.
void ClearSentRecord()
{
    std::string Failure;
    if (!TakenRecorded || TakenIdentities.empty())
        return;
    if (!ChangeSentRecord(
            [](std::vector<std::string>& Entries)
            {
                for (const std::string& Identity : TakenIdentities)
                    TakeIdentity(Entries, Identity);
            },
            Failure))
        std::fprintf(stderr, "nemra: the record of sent crash reports keeps reports that left the error file: %s\n",
                     Failure.c_str());
}

// Drops the record being read unless it never got a title: a record without
// one is not stored, and the one before it is complete.
void DropOpenRecord(int State)
{
    if (State >= 2)
        DiscardErrorReport();
}

void PauseBeforeTakingOut()
{
#ifdef NEMRA_TEST_HOOKS
    if (ErrorFileTakeOutPause != nullptr)
        ErrorFileTakeOutPause();
#endif
}

// Locks the error file at Path against the other clients of the player for
// one read or one taking out, waiting up to Wait milliseconds; false, with
// Why told in the log (unless empty), when another one kept it all along or
// the lock could not be had: without it a report another client adds in the
// meantime would go with the replaced file. Nothing or no file at Path needs
// no lock: the read that follows tells what stands there.
bool LockForTakingOut(Platform::TFileLock& Lock, const char* Path, int Wait, const char* Why)
{
    const Platform::TFileLockResult Result = Lock.lock(Path, Wait, false);
    if (Result == Platform::TFileLockResult::LOCKED || Result == Platform::TFileLockResult::MISSING ||
        (Result == Platform::TFileLockResult::FAILED && (errno == EINVAL || errno == ELOOP)))
        return true;
    const int Code = errno;
    if (Why[0] != 0 && Result == Platform::TFileLockResult::TIMED_OUT)
        std::fprintf(stderr, "nemra: another client of yours keeps the error file '%s' busy: %s\n", Path,
                     Why);
    else if (Why[0] != 0)
        std::fprintf(stderr, "nemra: the error file '%s' cannot be locked (%s): %s\n", Path,
                     SystemReasonInPlayersWords(Code).c_str(), Why);
    return false;
}

// Copies the rest of File, from where it stands, into a fresh file over Path;
// false with the reason in Failure.
bool KeepRest(std::FILE* File, const char* Path, std::string& Failure)
{
    TSafeFileWriter Writer;
    if (!Writer.open(Path))
    {
        Failure = Writer.failure();
        return false;
    }
    char Block[65536];
    size_t Count;
    while ((Count = std::fread(Block, 1, sizeof(Block), File)) > 0)
        if (!Writer.write(Block, Count))
        {
            Failure = Writer.failure();
            return false;
        }
    if (std::ferror(File))
    {
        Failure = std::string("cannot read '") + Path + "'";
        return false;
    }
    PauseBeforeTakingOut();
    if (!Writer.commit(0600))
    {
        Failure = Writer.failure();
        return false;
    }
    return true;
}
} // namespace

bool AppendErrorReport(const TMyException& Exception, std::string* Why)
{
    // The player's own file only, never reached through a link; a report that
    // cannot be written is skipped. The file never grows past what is read
    // back at once, so the reports already in it are offered at the next start.
    std::ostringstream Report;
    WriteErrorReport(Report, Exception);
    const std::string Text = Report.str();
    // A world only looked at has no folder yet.
    MakeWorldDirectory();
    const std::string Path = GetFileName(false, ERROR_FILE);
    // The lock makes the file when there is none; a report that cannot be
    // written then leaves nothing behind.
    const bool Existed = Platform::EntryExists(Path.c_str());
    // Another client of the player may be taking sent reports out of the file;
    // it must not replace the file under this report. One that never lets go
    // costs a bounded wait, and the report is added all the same.
    Platform::TFileLock Lock;
    if (Lock.lock(Path.c_str(), ErrorFileTiming.AppendWait, true) == Platform::TFileLockResult::TIMED_OUT)
        std::fprintf(stderr,
                     "nemra: another client of yours kept the error file busy for %d ms; the crash report is "
                     "added without waiting longer\n",
                     ErrorFileTiming.AppendWait);
    bool Full = false;
    std::string Failure;
    const bool Written = AppendToPrivateFile(
        Path.c_str(),
        [&](std::FILE* File)
        {
            Full = Platform::TellStream(File) + static_cast<int64_t>(Text.size()) > ERROR_FILE_LIMIT;
            return !Full && Platform::WriteStream(Text.data(), 1, Text.size(), File) == Text.size();
        },
        Failure);
    if (Written)
        return true;
    const int Code = errno;
    if (!Existed)
        Platform::RemoveEmptyFile(Path.c_str());
    if (Full)
        Failure = "the error file holds as many reports as it can keep";
    std::fprintf(stderr, "nemra: the crash report was not kept: %s\n", Failure.c_str());
    if (Why != nullptr)
        *Why = Full ? "the error file is full of earlier reports, which you are asked to submit at your next login"
                    : InPlayersWords(Code);
    return false;
}

void ReadErrorFile()
{
    TakeOutPending = false;
    ErrorFileRead = TErrorFileRead::NOTHING;
    Taken.clear();
    TakenIdentities.clear();
    TakenRecorded = false;
    const std::string Path = GetFileName(false, ERROR_FILE);
    std::string Failure;
    if (IsNothingAt(Path.c_str()))
    {
        ForgetAnswers(Path, [](const std::string&) { return false; });
        // Whatever was recorded as sent has left the file.
        if (Platform::EntryExists(SentRecordPath().c_str()))
            ChangeSentRecord([](std::vector<std::string>& Entries) { Entries.clear(); }, Failure);
        return;
    }
    // Never half a report that another client is adding: what is offered is
    // what is taken out of the file later.
    Platform::TFileLock Lock;
    if (!LockForTakingOut(Lock, Path.c_str(), ErrorFileTiming.TakeOutWait,
                          "its reports stay and are offered at the next start"))
        return;
    // Only the first part of a larger file is read: reports of a crash storm
    // or of older clients are offered a part at a time.
    TPlainFileOpen Opened = TPlainFileOpen::FAILED;
    std::FILE* File = OpenPlainFile(Path.c_str(), ERROR_FILE_ANY_SIZE, Opened, Failure);
    if (File == nullptr)
    {
        // Only what is no file of the player's goes; a file that the system
        // failed to open keeps its reports for the next start.
        if (Opened == TPlainFileOpen::NOT_A_FILE)
        {
            ErrorFileRead = TErrorFileRead::UNREADABLE;
            std::fprintf(stderr, "nemra: no crash report is offered: %s\n", Failure.c_str());
        }
        else if (Opened != TPlainFileOpen::MISSING && !IsNothingAt(Path.c_str()))
            std::fprintf(stderr, "nemra: no crash report is offered now: %s; they stay and are offered at the next "
                         "start\n", Failure.c_str());
        return;
    }
    std::string Text(static_cast<size_t>(ERROR_FILE_LIMIT) + 1, '\0');
    const size_t Count = std::fread(Text.data(), 1, Text.size(), File);
    const bool ReadFailed = std::ferror(File) != 0;
    const int ReadCode = errno;
    std::fclose(File);
    if (ReadFailed)
    {
        std::fprintf(stderr,
                     "nemra: no crash report is offered now: cannot read '%s': %s; they stay and are "
                     "offered at the next start\n",
                     Path.c_str(), SystemReasonInPlayersWords(ReadCode).c_str());
        return;
    }
    // What was sent or declined before and still stands in the file is
    // never offered again.
    std::vector<std::string> Sent;
    ChangeSentRecord([&](std::vector<std::string>& Entries) { Sent = Entries; }, Failure);
    std::vector<std::string> Unmatched = Sent;
    int AlreadySent = 0;
    Text.resize(Count);
    const bool Cut = Count > static_cast<size_t>(ERROR_FILE_LIMIT);
    if (Cut)
    {
        // Whole lines only; the rest waits for a later start.
        Text.resize(static_cast<size_t>(ERROR_FILE_LIMIT));
        const size_t LastEnd = Text.rfind('\n');
        if (LastEnd != std::string::npos)
            Text.resize(LastEnd + 1);
    }
    int State = 0;
    size_t OpenedAt = 0;
    size_t Start = 0;
    // A complete report: its identity, and whether it was sent before.
    auto Complete = [&](size_t End)
    {
        const std::string Identity = ReportIdentity(Text, OpenedAt, End);
        TakenIdentities.push_back(Identity);
        if (TakeIdentity(Unmatched, Identity))
        {
            DiscardErrorReport();
            ++AlreadySent;
            return;
        }
        const int Last = LastTitled();
        if (Last < 0)
            return;
        TErrorReport& Report = Reports[static_cast<size_t>(Last)];
        CopyCut(Report.Identity, Identity.c_str());
        for (const TKeptAnswer& Kept : KeptAnswers)
            if (Kept.ErrorFile == Path && Kept.Identity == Identity)
            {
                CopyCut(Report.Comment, Kept.Comment.c_str());
                Report.Accepted = Kept.Accepted;
            }
    };
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        End = End == std::string::npos ? Text.size() : End + 1;
        std::string Line = Text.substr(Start, End - Start);
        const size_t LineStart = Start;
        Start = End;
        while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
            Line.pop_back();
        if (!Line.empty())
        {
            if (Line == "Player Position: [" || Line == "Windows Version: ")
                Line += " (truncated input line)";
            if (Line[0] == '-')
            {
                if (State >= 2)
                    Complete(End);
                State = 0;
            }
            else if (Line[0] == '+')
            {
                DropOpenRecord(State);
                State = 1;
                OpenedAt = LineStart;
            }
            else if (State == 1)
            {
                SetErrorReportTitle(Line.c_str());
                State = 2;
            }
            else if (State == 2)
            {
                SetErrorReportDate(Line.c_str());
                State = 3;
            }
            else if (State == 3)
            {
                AddErrorReportLine(Line.c_str());
            }
        }
    }
    // The record that the cut runs through waits for a later start, unless it
    // alone fills the part read: it is then offered as far as it was read.
    if (Cut && State != 0 && Text.find_first_not_of("\r\n") < OpenedAt)
    {
        DropOpenRecord(State);
        Text.resize(OpenedAt);
    }
    else if (State >= 2)
    {
        Complete(Text.size());
    }
    Taken = Text;
    ErrorFileRead = TErrorFileRead::READ;
    // A comment goes with its report: once the report has left the file, so
    // has the comment.
    ForgetAnswers(Path, IsTaken);
    // Entries of reports that have left the file go from the record.
    if (!Unmatched.empty())
        ChangeSentRecord(
            [&](std::vector<std::string>& Entries)
            {
                for (const std::string& Identity : Unmatched)
                    TakeIdentity(Entries, Identity);
            },
            Failure);
    if (AlreadySent > 0)
    {
        std::fprintf(stderr,
                     "nemra: %d crash report(s) in the error file '%s' were sent or declined before; they are not "
                     "offered again and are taken out of it\n",
                     AlreadySent, Path.c_str());
        TakenRecorded = AlreadySent == static_cast<int>(TakenIdentities.size());
        // Nothing else to offer: they leave the file as soon as it is free.
        if (GetNumberOfErrorReports() == 0)
        {
            TakeOutPending = true;
            LastTakeOutTry = 0;
        }
    }
    if (Cut)
        std::fprintf(stderr,
                     "nemra: the error file '%s' holds more than is read at once: the reports in its first part "
                     "(%d) are offered now, the others it holds at a later start\n",
                     Path.c_str(), GetNumberOfErrorReports());
}

namespace
{
// Takes what was read out of the error file, waiting up to Wait milliseconds
// for another client; false, with all of it kept for a later try, when that
// one kept the file busy all along.
bool TakeOutRead(int Wait, const char* Why)
{
    const std::string Path = GetFileName(false, ERROR_FILE);
    if (ErrorFileRead == TErrorFileRead::UNREADABLE)
    {
        // Never a folder: only a file, a link or a pipe is removed.
        Platform::RemoveFile(Path.c_str());
        ErrorFileRead = TErrorFileRead::NOTHING;
        return true;
    }
    // Only what was offered goes; what the file holds beyond it (the rest of a
    // large file, a report another client added since) stays for a later start.
    // No other client adds a report between the check and the replacement.
    Platform::TFileLock Lock;
    if (!LockForTakingOut(Lock, Path.c_str(), Wait, Why))
        return false;
    const std::string Offered = std::move(Taken);
    ErrorFileRead = TErrorFileRead::NOTHING;
    Taken.clear();
    TPlainFileOpen Opened = TPlainFileOpen::FAILED;
    std::string Failure;
    std::FILE* File = OpenPlainFile(Path.c_str(), ERROR_FILE_ANY_SIZE, Opened, Failure);
    if (File == nullptr)
    {
        if (Opened == TPlainFileOpen::MISSING || IsNothingAt(Path.c_str()))
            ClearSentRecord();
        else
            std::fprintf(stderr, "nemra: the error file keeps the reports offered from it: %s; %s\n",
                         Failure.c_str(), TakenRecorded ? "they are not offered again" : "they are offered again");
        TakenIdentities.clear();
        return true;
    }
    std::string Head(Offered.size(), '\0');
    const bool Same = std::fread(Head.data(), 1, Head.size(), File) == Head.size() && Head == Offered;
    bool Done = false;
    if (!Same)
    {
        Failure = "it changed since it was read";
    }
    else
    {
        const int Next = std::fgetc(File);
        if (Next == EOF && !std::ferror(File))
        {
            PauseBeforeTakingOut();
            Done = Platform::RemoveFile(Path.c_str());
        }
        else if (Next != EOF && std::ungetc(Next, File) != EOF)
            Done = KeepRest(File, Path.c_str(), Failure);
        if (!Done && Failure.empty())
            Failure = std::string("cannot change '") + Path + "'";
    }
    std::fclose(File);
    if (Done)
        ClearSentRecord();
    else
        std::fprintf(stderr, "nemra: the error file keeps the reports offered from it: %s; %s\n", Failure.c_str(),
                     TakenRecorded ? "they are not offered again" : "they are offered again");
    TakenIdentities.clear();
    return true;
}
} // namespace

void DeleteErrorFile()
{
    // Sent or declined: the player's answers for them are done with.
    ForgetAnswers(GetFileName(false, ERROR_FILE),
                  [](const std::string& Identity) { return !IsTaken(Identity); });
    TakeOutPending = false;
    if (ErrorFileRead == TErrorFileRead::NOTHING)
        return;
    // They were sent or declined: never offered again, whatever keeps them
    // in the file, so they are recorded before they go.
    if (!TakenRecorded && !TakenIdentities.empty())
    {
        std::string Failure;
        TakenRecorded = ChangeSentRecord(
            [](std::vector<std::string>& Entries)
            {
                std::vector<std::string> Recorded = Entries;
                for (const std::string& Identity : TakenIdentities)
                    if (!TakeIdentity(Recorded, Identity))
                        Entries.push_back(Identity);
            },
            Failure);
        if (!TakenRecorded)
            std::fprintf(stderr, "nemra: the sent crash reports could not be recorded: %s\n", Failure.c_str());
    }
    if (!TakeOutRead(ErrorFileTiming.TakeOutWait, "the reports sent from it are taken out later"))
    {
        TakeOutPending = true;
        LastTakeOutTry = Platform::MonotonicMilliseconds();
    }
}

void RetryErrorFileTakeOut()
{
    if (!TakeOutPending)
        return;
    const uint64_t Now = Platform::MonotonicMilliseconds();
    if (Now - LastTakeOutTry < static_cast<uint64_t>(ErrorFileTiming.TakeOutRetry))
        return;
    LastTakeOutTry = Now;
    if (TakeOutRead(0, ""))
        TakeOutPending = false;
}

void FinishErrorFileTakeOut()
{
    if (!TakeOutPending)
        return;
    TakeOutPending = false;
    if (!TakeOutRead(ErrorFileTiming.TakeOutWait,
                     TakenRecorded ? "the reports sent from it stay in it until a later start takes them out; "
                                     "they are not offered again"
                                   : "the reports sent from it stay in it and are offered again at the next start"))
    {
        ErrorFileRead = TErrorFileRead::NOTHING;
        Taken.clear();
    }
}

void ClearErrorReports()
{
    for (TErrorReport& Report : Reports)
        Report = TErrorReport{};
}

void SetErrorReportTitle(const char* Title)
{
    ASSERT(Title != NULL);
    const size_t Next = static_cast<size_t>(LastTitled() + 1);
    if (Next >= Reports.size())
        Reports.resize(Next + 1, TErrorReport{});
    CopyCut(Reports[Next].Title, Title);
}

void SetErrorReportDate(const char* Date)
{
    ASSERT(Date != NULL);
    const int Last = LastTitled();
    if (Last >= 0)
        CopyCut(Reports[static_cast<size_t>(Last)].Date, Date);
}

void AddErrorReportLine(const char* Line)
{
    ASSERT(Line != NULL);
    const int Last = LastTitled();
    if (Last < 0)
        return;
    char(&Lines)[2048] = Reports[static_cast<size_t>(Last)].Lines;
    size_t Length = std::strlen(Lines);
    if (Length >= sizeof(Lines) - 1)
        return;
    if (Length > 0)
        Lines[Length++] = '\n';
    std::snprintf(Lines + Length, sizeof(Lines) - Length, "%s", Line);
}

void SetErrorReportComment(const char* Comment)
{
    ASSERT(Comment != NULL);
    const int Last = LastTitled();
    if (Last < 0)
        return;
    TErrorReport& Report = Reports[static_cast<size_t>(Last)];
    std::snprintf(Report.Comment, sizeof(TErrorReport::Comment), "Comment: %s", Comment);
    if (Report.Identity[0] != 0)
        KeptAnswer(GetFileName(false, ERROR_FILE), Report.Identity).Comment = Report.Comment;
}

void AcceptErrorReports()
{
    const std::string ErrorFile = GetFileName(false, ERROR_FILE);
    for (int Number = 0; Number < GetNumberOfErrorReports(); ++Number)
    {
        TErrorReport& Report = Reports[static_cast<size_t>(Number)];
        Report.Accepted = true;
        if (Report.Identity[0] != 0)
            KeptAnswer(ErrorFile, Report.Identity).Accepted = true;
    }
}

bool ErrorReportsAccepted()
{
    for (int Number = 0; Number < GetNumberOfErrorReports(); ++Number)
        if (!Reports[static_cast<size_t>(Number)].Accepted)
            return false;
    return true;
}

void DiscardErrorReport()
{
    const int Last = LastTitled();
    if (Last >= 0)
        Reports[static_cast<size_t>(Last)] = TErrorReport{};
}

int GetNumberOfErrorReports()
{
    return LastTitled() + 1;
}

namespace
{
const TErrorReport* ReportAt(int Number)
{
    if (Number < 0 || Number >= static_cast<int>(Reports.size()))
        return nullptr;
    return &Reports[static_cast<size_t>(Number)];
}
} // namespace

const char* GetErrorReportTitle(int Number)
{
    const TErrorReport* Report = ReportAt(Number);
    return Report != nullptr ? Report->Title : "";
}

const char* GetErrorReportDate(int Number)
{
    const TErrorReport* Report = ReportAt(Number);
    return Report != nullptr ? Report->Date : "";
}

const char* GetErrorReportLines(int Number)
{
    const TErrorReport* Report = ReportAt(Number);
    return Report != nullptr ? Report->Lines : "";
}

const char* GetErrorReportComment(int Number)
{
    const TErrorReport* Report = ReportAt(Number);
    return Report != nullptr ? Report->Comment : "";
}
