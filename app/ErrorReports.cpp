#include "app/ErrorReports.h"

#include "app/MainFrame.h"
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "foundation/PlainFile.h"
#include "foundation/SafeFile.h"
#include "foundation/SystemIdentification.h"
#include "foundation/SystemInformation.h"
#include "foundation/TextUtils.h"
#include "foundation/Version.h"
#include "render/Surface.h"
#include "state/Account.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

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

void AppendErrorReport(const TMyException& Exception)
{
    // The player's own file only, never reached through a link; a report that
    // cannot be written is skipped. The file never grows past what is read
    // back, so the reports already in it are still offered at the next start.
    std::ostringstream Report;
    WriteErrorReport(Report, Exception);
    std::string Failure;
    if (!AppendToPrivateFile(GetFileName(false, ERROR_FILE), Report.str(), Failure, ERROR_FILE_LIMIT))
        std::fprintf(stderr, "nemra: the crash report was not kept: %s\n", Failure.c_str());
}

void ReadErrorFile()
{
    const std::string Path = GetFileName(false, ERROR_FILE);
    if (!FileExists(Path.c_str()))
        return;
    // What cannot be read, or is no file of reports, is left alone.
    std::string Text;
    std::string Failure;
    if (!ReadPlainFile(Path.c_str(), ERROR_FILE_LIMIT, Text, Failure))
        return;
    std::istringstream File(Text);
    int State = 0;
    std::string Line;
    while (std::getline(File, Line))
    {
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (Line.empty())
            continue;
        if (Line == "Player Position: [" || Line == "Windows Version: ")
            Line += " (truncated input line)";
        if (Line[0] == '-')
        {
            State = 0;
        }
        else if (Line[0] == '+')
        {
            if (State != 0)
                DiscardErrorReport();
            State = 1;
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

void DeleteErrorFile()
{
    std::remove(GetFileName(false, ERROR_FILE));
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
    if (Last >= 0)
        std::snprintf(Reports[static_cast<size_t>(Last)].Comment, sizeof(TErrorReport::Comment), "Comment: %s",
                      Comment);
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
