// The small numbers by which the first login names the user's operating
// system and processor.
#pragma once

#include <cstdint>
#include <string>

constexpr int OPERATING_SYSTEM_LINUX = 109;

// What a Windows machine reports of its version, the facts from which the
// client names its operating system.
struct TOperatingSystemVersion
{
    // 0 Win32s, 1 Windows 95/98/Me, 2 the NT family, 3 Windows CE; -1 when
    // the version could not be asked.
    int Platform = -1;
    int Major = 0;
    int Minor = 0;
    // 1 workstation, else a server.
    int ProductType = 0;
    uint32_t SuiteMask = 0;
    // 6 Itanium, 9 x64.
    int Architecture = 0;
    // The edition number of the product information; 0 when not offered.
    int ProductKind = 0;
    // The second release of the 2003 server.
    bool SecondRelease = false;
};

// The operating-system id of a Windows version (3 to 108).
int IdentifyOperatingSystem(const TOperatingSystemVersion& Version);
// Whether the version is of the old Windows family (Win32s, 95, 98, Me); false
// when the version is unknown.
bool IsWindows9x(const TOperatingSystemVersion& Version);
// The id of the running system: on Linux 109 "Linux Unknown".
int DetectOperatingSystem();
std::string GetOperatingSystemName(int Id);

struct TProcessorIdentity
{
    int Vendor = 2;
    int Model = 2;
    // The processor's brand text, upper-case; empty when it cannot be asked.
    std::string Brand;
};

bool IsCPUIDAvailable();
TProcessorIdentity DetectProcessor();
// The maker id of a 12-character vendor text; 2 for an unknown maker.
int GetProcessorVendor(const char* VendorText);
int GetProcessorModel(int Vendor, int Family, int Model, int ExtendedFamily, int ExtendedModel, int Package,
                      int Cores);
