// The description of the user's machine: gathered once at start-up, sent as a
// 47-byte block in the first login message and written into crash reports.
#pragma once

#include <cstdint>
#include <string>

constexpr int SYSTEM_INFORMATION_SIZE = 47;

struct TSystemInformation
{
    int OperatingSystem = 0;
    char Country[4] = {};
    int Memory = 0;
    int ProcessorVendor = 0;
    int ProcessorModel = 0;
    uint32_t ProcessorFlags = 0;
    char ProcessorName[10] = {};
    int NumaNodes = 0;
    int ProcessorPackages = 0;
    int ProcessorCores = 0;
    int LogicalProcessors = 0;
    int ProcessorClock = 0;
    int MeasuredProcessorClock = 0;
    uint32_t GraphicsFlags = 0;
    char GraphicsName[10] = {};
    int VideoMemory = 0;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int RefreshRate = 0;

    // Fills the record; the screen values stay 0 until the window has started
    // the video subsystem.
    void collect();
    // The screen values from the video subsystem the window started.
    void readScreenMode();
    // Writes the 47-byte wire form.
    void serialize(uint8_t* ByteArray) const;
    std::string getProcessorDescription() const;
    std::string getGraphicsDescription() const;
};

extern TSystemInformation SystemInformation;

std::string GetProcessorFeatureName(int Index);
std::string GetGraphicsFeatureName(int Index);

// Sets a flag bit for every keyword found in the upper-case name and leaves
// what remains in Name.
void ExtractProcessorKeywords(const std::string& Brand, uint32_t& Flags, char (&Name)[10]);
void ExtractGraphicsKeywords(const std::string& Adapter, uint32_t& Flags, char (&Name)[10]);
