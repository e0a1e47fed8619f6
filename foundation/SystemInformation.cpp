/*
 * Gathers the machine description into the global SystemInformation record, packs it into the
 * 47-byte login block and turns the packed form back into readable text. collect() asks the
 * platform layer for each fact. Processor brand and adapter names are cut down by keyword
 * extraction into a bit set plus a 9-character remainder. serialize() writes the fields in a fixed
 * order with out-of-range values sent as 0. The two description methods rebuild a text from the
 * flags and the remainder, adding each maker keyword implied by a product keyword.
 */
#include "foundation/SystemInformation.h"

#include "foundation/ByteBuffer.h"
#include "foundation/Exception.h"
#include "foundation/SystemIdentification.h"
#include "foundation/TextUtils.h"
#include "platform/SystemFacts.h"

#include <cstring>
#include <exception>

TSystemInformation SystemInformation;

namespace
{
// Index 0 is the error entry; the position of each keyword is its flag bit. Longer names such as
// "Core 2" come before any shorter keyword that is part of them.
const char* const PROCESSOR_KEYWORDS[] = {
    "Error",           "Mobile",  "Dual Core", "Quad Core", "Intel",   "Pentium",
    "Extreme Edition", "Celeron", "Atom",      "Xeon",      "Itanium", "Core 2",
    "Core i7",         "Core i5", "AMD",       "Alchemy",   "Geode",   "Duron",
    "Athlon",          "Sempron", "Phenom",    "Turion",    "Opteron", "Fusion",
    "Transmeta",       "Crusoe",  "Efficeon",  "VIA",       "Cyrix",   "Eden",
};

// Same layout as the processor table: "Radeon HD" precedes "Radeon" and "GeForce GTX" precedes
// "GeForce", so the longer name is erased first and the shorter one no longer matches.
const char* const GRAPHICS_KEYWORDS[] = {
    "Error",    "ATI",         "Mobility",         "3D Rage",
    "Rage",     "Radeon HD",   "Radeon",           "NVIDIA",
    "Riva",     "GeForce GTX", "GeForce FX",       "GeForce4",
    "GeForce3", "GeForce2",    "GeForce",          "Quadro",
    "Mobile",   "Intel",       "Extreme Graphics", "Matrox",
    "Marvel",   "Millennium",  "Parhelia",         "Voodoo",
    "Velocity", "Virge",       "Savage",           "Chrome",
    "Xabre",    "Volari",      "Beyond Last",
};

// A range of keyword indices First..Last whose presence implies the keyword at index Group,
// usually the maker.
struct TKeywordGroup
{
    int First;
    int Last;
    int Group;
};

const TKeywordGroup PROCESSOR_GROUPS[] = {{5, 13, 4}, {15, 23, 14}, {25, 26, 24}, {28, 29, 27}};
// Both "Mobile" (16) and "Extreme Graphics" (18) imply "Intel" (17), hence two single-index
// groups.
const TKeywordGroup GRAPHICS_GROUPS[] = {{2, 6, 1}, {8, 15, 7}, {16, 16, 17}, {18, 18, 17}, {20, 22, 19}};

std::string UpperCase(std::string Text)
{
    // Only ASCII letters are raised; Latin-1 bytes are left as they are.
    for (char& c : Text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return Text;
}

// Removes leading and trailing blanks and makes every run of blanks inside one blank.
std::string Trim(const std::string& Text)
{
    std::string Result;
    bool PendingBlank = false;
    for (char c : Text)
    {
        if (IsSpace(static_cast<unsigned char>(c)))
        {
            // A blank is remembered only after some text, and a pending blank is written only
            // before the next non-blank, so "  A  B " becomes "A B".
            PendingBlank = !Result.empty();
            continue;
        }
        if (PendingBlank)
            Result += ' ';
        PendingBlank = false;
        Result += c;
    }
    return Result;
}

bool ReplaceFirst(std::string& Text, const char* Search, const char* Replacement)
{
    size_t Position = Text.find(Search);
    if (Position == std::string::npos)
        return false;
    // The rest of the text after the match is kept unchanged.
    Text = Text.substr(0, Position) + Replacement + Text.substr(Position + strlen(Search));
    return true;
}

void TakeKeywords(std::string& Text, const char* const* Keywords, uint32_t& Flags)
{
    // Only indices 1 to 29 are searched; each keyword is erased once, at its first match, and that
    // erasure decides what later, shorter keywords can still match.
    for (int i = 1; i <= 29; ++i)
    {
        std::string Keyword = UpperCase(Keywords[i]);
        size_t Position = Text.find(Keyword);
        if (Position == std::string::npos)
            continue;
        Text.erase(Position, Keyword.size());
        Flags |= 1u << i;
    }
}

void SetName(char (&Name)[10], const std::string& Text)
{
    // Zero-filling first and copying at most 9 bytes keeps the tenth byte a terminator; serialize
    // sends exactly those 9 bytes.
    memset(Name, 0, sizeof(Name));
    memcpy(Name, Text.data(), Text.size() < 9 ? Text.size() : 9);
}

std::string Describe(uint32_t Flags, const char* Name, const char* const* Keywords,
                     const TKeywordGroup* Groups, size_t GroupCount)
{
    // First pass: each set bit inside a group's range adds the group's bit. For example, bit 11
    // ("Core 2") adds bit 4 ("Intel").
    uint32_t AllFlags = Flags;
    for (int i = 1; i <= 29; ++i)
    {
        if ((Flags & 1u << i) == 0)
            continue;
        for (size_t g = 0; g < GroupCount; ++g)
        {
            if (i >= Groups[g].First && i <= Groups[g].Last)
                AllFlags |= 1u << Groups[g].Group;
        }
    }
    std::string Text;
    // Second pass lists keywords in index order, so bits 4 and 11 with name "DUO X1" give "Intel
    // Core 2 DUO X1".
    for (int j = 1; j <= 29; ++j)
    {
        if ((AllFlags & 1u << j) != 0)
        {
            Text += Keywords[j];
            Text += ' ';
        }
    }
    Text.append(Name, strnlen(Name, 10));
    return Text;
}

// Out-of-range values become 0 instead of wrapping; Word does the same for 16 bits, so 70000 MiB
// of memory is sent as 0.
uint8_t Byte(int Value)
{
    return Value >= 0 && Value <= 255 ? static_cast<uint8_t>(Value) : 0;
}
uint16_t Word(int Value)
{
    return Value >= 0 && Value <= 65535 ? static_cast<uint16_t>(Value) : 0;
}
} // namespace

std::string GetProcessorFeatureName(int Index)
{
    // Index 0 yields "Error", the name used when extraction failed.
    if (Index < 0 || Index > 29)
        return "Undefined";
    return PROCESSOR_KEYWORDS[Index];
}

std::string GetGraphicsFeatureName(int Index)
{
    if (Index < 0 || Index > 30)
        return "Undefined";
    return GRAPHICS_KEYWORDS[Index];
}

void ExtractProcessorKeywords(const std::string& Brand, uint32_t& Flags, char (&Name)[10])
{
    Flags = 0;
    try
    {
        std::string Text = Trim(Brand);
        // Each "(R)" and "(TM)" is replaced by a blank so the words around it stay apart. For
        // example, "INTEL(R) CORE(TM)2 DUO CPU X1" becomes "INTEL CORE 2 DUO X1" after the later
        // Trim.
        while (ReplaceFirst(Text, "(R)", " "))
        {
        }
        while (ReplaceFirst(Text, "(TM)", " "))
        {
        }
        ReplaceFirst(Text, "PROCESSOR", " ");
        ReplaceFirst(Text, "CPU", " ");
        size_t Position = Text.find("DUAL-CORE");
        // Offset 4 is the hyphen, so "DUAL-CORE" turns into "DUAL CORE" and matches the
        // upper-cased keyword.
        if (Position != std::string::npos)
            Text[Position + 4] = ' ';
        Position = Text.find("QUAD-CORE");
        if (Position != std::string::npos)
            Text[Position + 4] = ' ';
        Text = Trim(Text);
        // For the example, "INTEL" (bit 4) and "CORE 2" (bit 11) are erased, leaving "DUO X1" as
        // the name.
        TakeKeywords(Text, PROCESSOR_KEYWORDS, Flags);
        SetName(Name, Trim(Text));
    }
    catch (...)
    {
        // Any exception leaves no flags and the name "Error".
        Flags = 0;
        SetName(Name, "Error");
    }
}

void ExtractGraphicsKeywords(const std::string& Adapter, uint32_t& Flags, char (&Name)[10])
{
    Flags = 0;
    try
    {
        // Adapter names are upper-cased here, unlike the processor brand, which is taken as
        // already upper-case.
        std::string Text = UpperCase(Adapter);
        ReplaceFirst(Text, "CORPORATION", " ");
        TakeKeywords(Text, GRAPHICS_KEYWORDS, Flags);
        SetName(Name, Trim(Text));
    }
    catch (...)
    {
        Flags = 0;
        SetName(Name, "Error");
    }
}

void TSystemInformation::collect()
{
    OperatingSystem = DetectOperatingSystem();

    if (!Platform::GetCountryAbbreviation(Country))
        memset(Country, 0, sizeof(Country));

    // Bytes shifted by 20 give whole MiB.
    Memory = static_cast<int>(Platform::GetPhysicalMemory() >> 20);

    TProcessorIdentity Processor = DetectProcessor();
    ProcessorVendor = Processor.Vendor;
    ProcessorModel = Processor.Model;
    ExtractProcessorKeywords(Processor.Brand, ProcessorFlags, ProcessorName);

    Platform::TProcessorTopology Topology = Platform::GetProcessorTopology();
    NumaNodes = Topology.NumaNodes;
    ProcessorPackages = Topology.Packages;
    ProcessorCores = Topology.Cores;
    LogicalProcessors = Topology.LogicalProcessors;

    // Both clocks as the kernel states them: timing the processor here would
    // hold up the start by a busy wait.
    ProcessorClock = Platform::GetProcessorClock();
    MeasuredProcessorClock = Platform::GetCurrentProcessorClock();

    // Reset before asking for the adapter so that without one the flags, name and video memory all
    // stay zero.
    GraphicsFlags = 0;
    memset(GraphicsName, 0, sizeof(GraphicsName));
    VideoMemory = 0;
    Platform::TDisplayAdapter Adapter;
    if (Platform::GetPrimaryDisplayAdapter(Adapter))
    {
        ExtractGraphicsKeywords(Adapter.Name, GraphicsFlags, GraphicsName);
        VideoMemory = static_cast<int>(Adapter.VideoMemory >> 20);
    }
    // The screen values can also be refreshed later by calling readScreenMode on its own.
    readScreenMode();
}

void TSystemInformation::readScreenMode()
{
    if (!Platform::GetPrimaryDisplayMode(ScreenWidth, ScreenHeight, RefreshRate))
        ScreenWidth = ScreenHeight = RefreshRate = 0;
}

void TSystemInformation::serialize(uint8_t* ByteArray) const
{
    ASSERT(ByteArray != NULL);
    int Written = 0;
    try
    {
        TByteBufferWriter Writer(ByteArray, SYSTEM_INFORMATION_SIZE);
        Writer.addU8(Byte(OperatingSystem));
        Writer.addBytes(reinterpret_cast<const uint8_t*>(Country), 3);
        Writer.addU16(Word(Memory));
        Writer.addU8(Byte(ProcessorVendor));
        Writer.addU8(Byte(ProcessorModel));
        Writer.addU32(ProcessorFlags);
        Writer.addBytes(reinterpret_cast<const uint8_t*>(ProcessorName), 9);
        // Two counts share one byte, four bits each, keeping only their low 4 bits. For example, 1
        // NUMA node and 2 packages give 0x12.
        Writer.addU8(static_cast<uint8_t>((NumaNodes & 15) * 16 + (ProcessorPackages & 15)));
        Writer.addU8(static_cast<uint8_t>((ProcessorCores & 15) * 16 + (LogicalProcessors & 15)));
        Writer.addU16(Word(ProcessorClock));
        Writer.addU16(Word(MeasuredProcessorClock));
        Writer.addU32(GraphicsFlags);
        Writer.addBytes(reinterpret_cast<const uint8_t*>(GraphicsName), 9);
        Writer.addU16(Word(VideoMemory));
        Writer.addU16(Word(ScreenWidth));
        Writer.addU16(Word(ScreenHeight));
        Writer.addU8(Byte(RefreshRate));
        // The field sizes add up to 47 bytes, which the check below compares with the writer's end
        // position.
        Written = Writer.Position;
    }
    catch (const TMyException& Inner)
    {
        // Every failure while writing is rethrown as TMyException carrying the same message, with
        // the inner error attached.
        throw TMyException(__FILE__, __LINE__, "failed to write to byte array", "", 0, "", 0, Inner);
    }
    catch (const std::exception& Standard)
    {
        throw TMyException(__FILE__, __LINE__, "failed to write to byte array", "", 0, "", 0,
                           Standard.what());
    }
    catch (...)
    {
        ThrowMessage(__FILE__, __LINE__, "failed to write to byte array");
    }
    if (Written != SYSTEM_INFORMATION_SIZE)
        throw TMyException(__FILE__, __LINE__, "position in byte array not matching to byte array size",
                           "(unsigned int) (pByte - ByteArray)", Written, "", 0, "");
}

std::string TSystemInformation::getProcessorDescription() const
{
    try
    {
        return Describe(ProcessorFlags, ProcessorName, PROCESSOR_KEYWORDS, PROCESSOR_GROUPS,
                        sizeof(PROCESSOR_GROUPS) / sizeof(PROCESSOR_GROUPS[0]));
    }
    catch (...)
    {
        return "Error";
    }
}

std::string TSystemInformation::getGraphicsDescription() const
{
    try
    {
        return Describe(GraphicsFlags, GraphicsName, GRAPHICS_KEYWORDS, GRAPHICS_GROUPS,
                        sizeof(GRAPHICS_GROUPS) / sizeof(GRAPHICS_GROUPS[0]));
    }
    catch (...)
    {
        return "Error";
    }
}
