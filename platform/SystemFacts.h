// Facts about the user's machine for the system description that the client
// sends with its first login: kernel, locale, memory, processor, display.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
// The kernel's name as uname reports it ("Linux"); empty when unknown.
std::string GetKernelName();

// The three-letter country abbreviation of the user's locale; false when the
// locale names none.
bool GetCountryAbbreviation(char (&Country)[4]);

// Installed physical memory in bytes; 0 when unknown.
uint64_t GetPhysicalMemory();

// Whether the processor identification instruction exists, and its answer
// for a leaf in the order EAX, EBX, ECX, EDX.
bool IsCpuidAvailable();
void ExecuteCpuid(uint32_t Leaf, uint32_t (&Registers)[4]);

struct TProcessorTopology
{
    int NumaNodes = 0;
    int Packages = 0;
    int Cores = 0;
    int LogicalProcessors = 0;
};
// All counts 0 when the topology cannot be read.
TProcessorTopology GetProcessorTopology();

// The rated clock of the first processor in MHz; 0 when unknown.
int GetProcessorClock();
// The clock of the first processor in MHz as the kernel last measured it; 0
// when unknown.
int GetCurrentProcessorClock();

struct TDisplayAdapter
{
    // Maker and model as the PCI names give them, for example
    // "NVIDIA Corporation GF114 [GeForce GTX 560 Ti]".
    std::string Name;
    uint64_t VideoMemory = 0;
};
// The primary graphics adapter; false when there is none to be found.
bool GetPrimaryDisplayAdapter(TDisplayAdapter& Adapter);

// The current mode of the primary display, asked of the video subsystem the
// window started; false while it is not running or cannot answer.
bool GetPrimaryDisplayMode(int& Width, int& Height, int& RefreshRate);

// Where the /proc and /sys files are read from: "" for the running system,
// a folder holding a copy of their tree in tests.
void SetSystemFilesRoot(const std::string& Root);
} // namespace Platform
