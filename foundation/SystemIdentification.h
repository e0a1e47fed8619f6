// The small numbers by which the first login names the user's operating
// system and processor.
#pragma once

#include <string>

constexpr int OPERATING_SYSTEM_LINUX = 109;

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
