#include "foundation/SystemInformation.h"
#include "foundation/Exception.h"
#include "foundation/SystemIdentification.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::string NameOf(const char (&Name)[10])
{
    return std::string(Name, strnlen(Name, 10));
}
} // namespace

TEST(SystemInformation, ProcessorKeywords)
{
    struct TCase
    {
        const char* Brand;
        uint32_t Flags;
        const char* Name;
        const char* Description;
    };
    const TCase Cases[] = {
        {"INTEL(R) PENTIUM(R) 4 CPU 3.00GHZ", 1u << 4 | 1u << 5, "4 3.00GHZ", "Intel Pentium 4 3.00GHZ"},
        {"  AMD ATHLON(TM) 64 X2 DUAL-CORE PROCESSOR 4200+ ", 1u << 2 | 1u << 14 | 1u << 18, "64 X2 420",
         "Dual Core AMD Athlon 64 X2 420"},
        {"INTEL(R) CORE(TM) I7-8700 CPU @ 3.20GHZ", 1u << 4 | 1u << 12, "-8700 @ 3",
         "Intel Core i7 -8700 @ 3"},
        {"", 0, "", ""},
    };
    for (const TCase& Case : Cases)
    {
        TSystemInformation Information;
        ExtractProcessorKeywords(Case.Brand, Information.ProcessorFlags, Information.ProcessorName);
        EXPECT_EQ(Information.ProcessorFlags, Case.Flags) << Case.Brand;
        EXPECT_EQ(NameOf(Information.ProcessorName), Case.Name) << Case.Brand;
        EXPECT_EQ(Information.getProcessorDescription(), Case.Description) << Case.Brand;
    }

    // A member keyword brings its group's maker into the description only.
    TSystemInformation Xeon;
    Xeon.ProcessorFlags = 1u << 9;
    strcpy(Xeon.ProcessorName, "E5");
    EXPECT_EQ(Xeon.getProcessorDescription(), "Intel Xeon E5");
    EXPECT_EQ(Xeon.ProcessorFlags, 1u << 9);
}

TEST(SystemInformation, GraphicsKeywords)
{
    struct TCase
    {
        const char* Adapter;
        uint32_t Flags;
        const char* Name;
        const char* Description;
    };
    const TCase Cases[] = {
        {"NVIDIA GeForce GTX 560", 1u << 7 | 1u << 9, "560", "NVIDIA GeForce GTX 560"},
        {"ATI Corporation Radeon HD 4850", 1u << 1 | 1u << 5, "4850", "ATI Radeon HD 4850"},
        {"Matrox Graphics Corporation", 1u << 19, "GRAPHICS", "Matrox GRAPHICS"},
        {"Mobile Intel(R) 4 Series Express", 1u << 16 | 1u << 17, "(R) 4 SER", "Mobile Intel (R) 4 SER"},
    };
    for (const TCase& Case : Cases)
    {
        TSystemInformation Information;
        ExtractGraphicsKeywords(Case.Adapter, Information.GraphicsFlags, Information.GraphicsName);
        EXPECT_EQ(Information.GraphicsFlags, Case.Flags) << Case.Adapter;
        EXPECT_EQ(NameOf(Information.GraphicsName), Case.Name) << Case.Adapter;
        EXPECT_EQ(Information.getGraphicsDescription(), Case.Description) << Case.Adapter;
    }
    EXPECT_EQ(GetProcessorFeatureName(0), "Error");
    EXPECT_EQ(GetProcessorFeatureName(29), "Eden");
    EXPECT_EQ(GetProcessorFeatureName(30), "Undefined");
    EXPECT_EQ(GetGraphicsFeatureName(30), "Beyond Last");
    EXPECT_EQ(GetGraphicsFeatureName(31), "Undefined");
    EXPECT_EQ(GetGraphicsFeatureName(-1), "Undefined");
}

TEST(SystemInformation, WireForm)
{
    TSystemInformation Information;
    Information.OperatingSystem = 109;
    memcpy(Information.Country, "DEU", 4);
    Information.Memory = 65536; // out of 16 bits: sent as 0
    Information.ProcessorVendor = 3;
    Information.ProcessorModel = 300; // out of 8 bits: sent as 0
    Information.ProcessorFlags = 0x12345678;
    memcpy(Information.ProcessorName, "ABCDEFGHI", 9);
    Information.NumaNodes = 1;
    Information.ProcessorPackages = 2;
    Information.ProcessorCores = 8;
    Information.LogicalProcessors = 16;
    Information.ProcessorClock = 3200;
    Information.MeasuredProcessorClock = -1;
    Information.GraphicsFlags = 0x80;
    memcpy(Information.GraphicsName, "560", 3);
    Information.VideoMemory = 1024;
    Information.ScreenWidth = 1920;
    Information.ScreenHeight = 1080;
    Information.RefreshRate = 60;

    std::vector<uint8_t> Bytes(SYSTEM_INFORMATION_SIZE + 1, 0xEE);
    Information.serialize(Bytes.data());
    const std::vector<uint8_t> Expected = {
        109, 'D', 'E', 'U', 0,   0,    3,    0,    0x78, 0x56, 0x34, 0x12, 'A',  'B',  'C', 'D',
        'E', 'F', 'G', 'H', 'I', 0x12, 0x80, 0x80, 0x0C, 0,    0,    0x80, 0,    0,    0,   '5',
        '6', '0', 0,   0,   0,   0,    0,    0,    0x00, 0x04, 0x80, 0x07, 0x38, 0x04, 60,  0xEE};
    EXPECT_EQ(Bytes, Expected);

    try
    {
        Information.serialize(nullptr);
        ADD_FAILURE();
    }
    catch (const TMyException& e)
    {
        EXPECT_NE(e.getText().find("reason:\nByteArray != NULL"), std::string::npos) << e.getText();
    }
}

TEST(SystemIdentification, ProcessorModelsAndVendors)
{
    EXPECT_EQ(GetProcessorVendor("AuthenticAMD"), 4);
    EXPECT_EQ(GetProcessorVendor("GenuineIntel"), 3);
    EXPECT_EQ(GetProcessorVendor("VIA VIA VIA "), 13);
    EXPECT_EQ(GetProcessorVendor("genuineintel"), 2);
    EXPECT_EQ(GetProcessorVendor("SomethingNew"), 2);

    struct TCase
    {
        int Vendor, F, M, EF, EM, P, C, Model;
    };
    const TCase Cases[] = {
        {4, 15, 6, 0, 0, 0, 0, 90},  {4, 15, 6, 1, 0, 1, 0, 94},  {4, 15, 6, 1, 0, 2, 0, 95},
        {3, 6, 12, 0, 1, 0, 2, 42},  {3, 6, 12, 0, 1, 0, 3, 43},  {3, 6, 9, 0, 0, 0, 0, 35},
        {3, 6, 2, 0, 1, 0, 0, 44},   {3, 6, 0, 0, 2, 0, 0, 45},   {3, 0, 0, 2, 0, 0, 0, 3},
        {3, 0, 1, 2, 0, 0, 0, 5},    {3, 0, 0, 1, 0, 0, 0, 6},    {3, 15, 2, 1, 0, 0, 0, 57},
        {3, 9, 0, 0, 0, 0, 0, 60},   {5, 6, 10, 0, 0, 0, 0, 110}, {6, 15, 3, 0, 0, 0, 0, 116},
        {6, 15, 3, 1, 0, 0, 0, 118}, {7, 1, 2, 3, 4, 5, 6, 120},  {13, 0, 0, 0, 0, 0, 0, 126},
        {2, 6, 1, 0, 0, 0, 0, 2},
    };
    for (const TCase& c : Cases)
        EXPECT_EQ(GetProcessorModel(c.Vendor, c.F, c.M, c.EF, c.EM, c.P, c.C), c.Model)
            << c.Vendor << " " << c.F << " " << c.M;
}

TEST(SystemIdentification, OperatingSystemNames)
{
    EXPECT_EQ(GetOperatingSystemName(0), "Unaquired");
    EXPECT_EQ(GetOperatingSystemName(14), "Windows 200 Datacenter Server");
    EXPECT_EQ(GetOperatingSystemName(72), "Windows 7");
    EXPECT_EQ(GetOperatingSystemName(108), "Windows CE Family");
    EXPECT_EQ(GetOperatingSystemName(109), "Linux Unknown");
    EXPECT_EQ(GetOperatingSystemName(110), "Undefined");
    EXPECT_EQ(GetOperatingSystemName(-1), "Undefined");
    EXPECT_EQ(DetectOperatingSystem(), 109);
}

TEST(SystemInformation, CollectDescribesThisMachine)
{
    TSystemInformation Information;
    Information.collect();
    EXPECT_EQ(Information.OperatingSystem, 109);
    EXPECT_GT(Information.Memory, 0);
    EXPECT_GE(Information.ProcessorVendor, 2);
    EXPECT_GE(Information.ProcessorModel, 2);
    EXPECT_GE(Information.LogicalProcessors, Information.ProcessorCores);
    uint8_t Bytes[SYSTEM_INFORMATION_SIZE];
    Information.serialize(Bytes);
    EXPECT_EQ(Bytes[0], 109);
    EXPECT_FALSE(Information.getProcessorDescription().empty());
}
