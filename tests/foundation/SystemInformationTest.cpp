/*
 * Tests the system-information record and the identification helpers beside it. Keyword extraction
 * splits a processor brand or graphics adapter string into a flag mask and a ten-character name
 * buffer, and the describe methods build display text from those two fields. serialize packs the
 * record into exactly SYSTEM_INFORMATION_SIZE bytes and throws TMyException on a null buffer.
 * Table tests map vendor strings and numeric processor facts to model ids, and Windows version
 * facts to operating-system ids that GetOperatingSystemName can name. collect runs both on this
 * machine and against a fake tree of kernel files chosen with Platform::SetSystemFilesRoot, which
 * the test clears again right after collecting.
 */
#include "foundation/SystemInformation.h"
#include "foundation/Exception.h"
#include "foundation/SystemIdentification.h"
#include "platform/SystemFacts.h"
#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
// Reads a name buffer of exactly ten chars as text. strnlen stops at the first NUL, or at ten when
// every byte is filled, so a name without a terminator still gives a bounded string.
std::string NameOf(const char (&Name)[10])
{
    return std::string(Name, strnlen(Name, 10));
}
} // namespace

TEST(SystemInformation, ProcessorKeywords)
{
    // One brand string with the flag mask, name and description it must produce.
    struct TCase
    {
        const char* Brand;
        uint32_t Flags;
        const char* Name;
        const char* Description;
    };
    // Each expected name is what is left of the brand once its keywords are taken out, cut to nine
    // characters, so "4200+" ends up as "420" in "64 X2 420". Blanks around the brand are ignored.
    // The empty brand must leave the mask at 0 and both texts empty.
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
        // A new record per case, so the flags and name checked come from this brand only.
        TSystemInformation Information;
        ExtractProcessorKeywords(Case.Brand, Information.ProcessorFlags, Information.ProcessorName);
        EXPECT_EQ(Information.ProcessorFlags, Case.Flags) << Case.Brand;
        EXPECT_EQ(NameOf(Information.ProcessorName), Case.Name) << Case.Brand;
        // The description puts the words for the set flags before the name, which follows
        // verbatim, as "4 3.00GHZ" closes the first case's description.
        EXPECT_EQ(Information.getProcessorDescription(), Case.Description) << Case.Brand;
    }

    // A member keyword brings its group's maker into the description only.
    TSystemInformation Xeon;
    // Flags and name are set by hand here, so only the describing step is exercised: bit 9 alone
    // yields two words, the maker's and the member's.
    Xeon.ProcessorFlags = 1u << 9;
    strcpy(Xeon.ProcessorName, "E5");
    EXPECT_EQ(Xeon.getProcessorDescription(), "Intel Xeon E5");
    EXPECT_EQ(Xeon.ProcessorFlags, 1u << 9);
}

TEST(SystemInformation, GraphicsKeywords)
{
    // One adapter string with its expected mask, name and description.
    struct TCase
    {
        const char* Adapter;
        uint32_t Flags;
        const char* Name;
        const char* Description;
    };
    // Words that are no keyword stay in the name in upper case, but "Corporation" is dropped, so
    // the third adapter keeps only "GRAPHICS". The last case shows the nine-character cut again,
    // with "Series Express" ending as "SER".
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
    // Both feature-name lookups check their index range. Processor names end at 29 and graphics
    // names at 30, and an index past the end, or -1 for graphics, gives "Undefined".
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

    // One byte more than SYSTEM_INFORMATION_SIZE, all 0xEE. The final 0xEE in Expected proves
    // serialize writes that many bytes and not one more.
    std::vector<uint8_t> Bytes(SYSTEM_INFORMATION_SIZE + 1, 0xEE);
    Information.serialize(Bytes.data());
    const std::vector<uint8_t> Expected = {
        109, 'D', 'E', 'U', 0,   0,    3,    0,    0x78, 0x56, 0x34, 0x12, 'A',  'B',  'C', 'D',
        'E', 'F', 'G', 'H', 'I', 0x12, 0x80, 0x80, 0x0C, 0,    0,    0x80, 0,    0,    0,   '5',
        '6', '0', 0,   0,   0,   0,    0,    0,    0x00, 0x04, 0x80, 0x07, 0x38, 0x04, 60,  0xEE};
    EXPECT_EQ(Bytes, Expected);

    // A null buffer must raise TMyException; ADD_FAILURE marks the test failed if serialize
    // returns normally instead.
    try
    {
        Information.serialize(nullptr);
        ADD_FAILURE();
    }
    catch (const TMyException& e)
    {
        // The exception text carries the failed condition after "reason:\n".
        EXPECT_NE(e.getText().find("reason:\nByteArray != NULL"), std::string::npos) << e.getText();
    }
}

TEST(SystemIdentification, ProcessorModelsAndVendors)
{
    // The vendor string must match exactly: a lowercase spelling of a known vendor, like a vendor
    // never seen, gets the fallback 2.
    EXPECT_EQ(GetProcessorVendor("AuthenticAMD"), 4);
    EXPECT_EQ(GetProcessorVendor("GenuineIntel"), 3);
    EXPECT_EQ(GetProcessorVendor("VIA VIA VIA "), 13);
    EXPECT_EQ(GetProcessorVendor("genuineintel"), 2);
    EXPECT_EQ(GetProcessorVendor("SomethingNew"), 2);

    struct TCase
    {
        // The seven inputs in GetProcessorModel's argument order, then the expected model id.
        int Vendor, F, M, EF, EM, P, C, Model;
    };
    // Later inputs refine the id within one vendor: vendor 4 with 15 and 6 gives 90, but 94 or 95
    // once EF is 1 and P is 1 or 2. Vendor 2, the fallback for unknown strings, gives 2 here.
    const TCase Cases[] = {
        {4, 15, 6, 0, 0, 0, 0, 90},  {4, 15, 6, 1, 0, 1, 0, 94},  {4, 15, 6, 1, 0, 2, 0, 95},
        {3, 6, 12, 0, 1, 0, 2, 42},  {3, 6, 12, 0, 1, 0, 3, 43},  {3, 6, 9, 0, 0, 0, 0, 35},
        {3, 6, 2, 0, 1, 0, 0, 44},   {3, 6, 0, 0, 2, 0, 0, 45},   {3, 0, 0, 2, 0, 0, 0, 3},
        {3, 0, 1, 2, 0, 0, 0, 5},    {3, 0, 0, 1, 0, 0, 0, 6},    {3, 15, 2, 1, 0, 0, 0, 57},
        {3, 9, 0, 0, 0, 0, 0, 60},   {5, 6, 10, 0, 0, 0, 0, 110}, {6, 15, 3, 0, 0, 0, 0, 116},
        {6, 15, 3, 1, 0, 0, 0, 118}, {7, 1, 2, 3, 4, 5, 6, 120},  {13, 0, 0, 0, 0, 0, 0, 126},
        {2, 6, 1, 0, 0, 0, 0, 2},
    };
    // The first three inputs are streamed on failure, since several cases share them.
    for (const TCase& c : Cases)
        EXPECT_EQ(GetProcessorModel(c.Vendor, c.F, c.M, c.EF, c.EM, c.P, c.C), c.Model)
            << c.Vendor << " " << c.F << " " << c.M;
}

TEST(SystemIdentification, OperatingSystemNames)
{
    // Names are looked up by id. 109 still has one, while 110 and -1 lie outside and give
    // "Undefined".
    EXPECT_EQ(GetOperatingSystemName(0), "Unaquired");
    EXPECT_EQ(GetOperatingSystemName(14), "Windows 200 Datacenter Server");
    EXPECT_EQ(GetOperatingSystemName(72), "Windows 7");
    EXPECT_EQ(GetOperatingSystemName(108), "Windows CE Family");
    EXPECT_EQ(GetOperatingSystemName(109), "Linux Unknown");
    EXPECT_EQ(GetOperatingSystemName(110), "Undefined");
    EXPECT_EQ(GetOperatingSystemName(-1), "Undefined");
    // On the machine running the tests, detection must give 109, the id named "Linux Unknown"
    // above.
    EXPECT_EQ(DetectOperatingSystem(), 109);
}

// The version facts of a Windows machine and the id the client names it by.
TEST(SystemIdentification, WindowsVersionsAndTheirIds)
{
    struct TCase
    {
        // Label streamed when the case fails.
        const char* What;
        TOperatingSystemVersion Version;
        int Id;
    };
    // Platform, major, minor, product type, suite mask, architecture, product kind, second release.
    const TCase Cases[] = {
        {"unknown platform", {-1, 5, 1, 1, 0, 0, 0, false}, 3},
        {"Win32s", {0, 3, 10, 0, 0, 0, 0, false}, 3},
        {"Windows 95", {1, 4, 0, 0, 0, 0, 0, false}, 5},
        {"Windows 95 OSR", {1, 4, 3, 0, 0, 0, 0, false}, 5},
        {"Windows 98", {1, 4, 10, 0, 0, 0, 0, false}, 6},
        {"Windows Me", {1, 4, 90, 0, 0, 0, 0, false}, 7},
        {"old family 4.20", {1, 4, 20, 0, 0, 0, 0, false}, 4},
        {"old family 3.x", {1, 3, 10, 0, 0, 0, 0, false}, 4},
        {"NT 2.x", {2, 2, 0, 0, 0, 0, 0, false}, 8},
        {"NT 3.51", {2, 3, 51, 0, 0, 0, 0, false}, 9},
        {"NT 4", {2, 4, 0, 1, 0, 0, 0, false}, 10},
        {"2000 Professional", {2, 5, 0, 1, 0x80, 0, 0, false}, 13},
        {"2000 Datacenter", {2, 5, 0, 3, 0x82, 0, 0, false}, 14},
        {"2000 Advanced Server", {2, 5, 0, 3, 0x2, 0, 0, false}, 15},
        {"2000 Server", {2, 5, 0, 2, 0, 0, 0, false}, 16},
        {"XP Home", {2, 5, 1, 1, 0x200, 0, 0, false}, 18},
        {"XP Professional", {2, 5, 1, 1, 0, 0, 0, false}, 19},
        {"5.3", {2, 5, 3, 1, 0, 0, 0, false}, 11},
        {"XP x64", {2, 5, 2, 1, 0x82, 9, 0, false}, 24},
        {"5.2 workstation on x86", {2, 5, 2, 1, 0x82, 0, 0, false}, 25},
        {"5.2 workstation, second release", {2, 5, 2, 1, 0, 9, 0, true}, 21},
        {"2003 R2", {2, 5, 2, 3, 0, 0, 0, true}, 35},
        {"2003 R2 Enterprise", {2, 5, 2, 3, 0x2, 0, 0, true}, 33},
        {"Storage Server", {2, 5, 2, 3, 0x2000, 0, 0, false}, 35},
        {"Storage Server as a workstation", {2, 5, 2, 1, 0x2000, 0, 0, false}, 22},
        {"Home Server as a workstation", {2, 5, 2, 1, 0x8000, 0, 0, false}, 23},
        {"a suite mask with more than the storage bit", {2, 5, 2, 1, 0x2002, 0, 0, false}, 25},
        {"2003 Datacenter Itanium", {2, 5, 2, 3, 0x82, 6, 0, false}, 26},
        {"2003 Enterprise Itanium", {2, 5, 2, 3, 0x2, 6, 0, false}, 27},
        {"2003 Itanium", {2, 5, 2, 3, 0, 6, 0, false}, 25},
        {"2003 R2 Itanium", {2, 5, 2, 3, 0, 6, 0, true}, 21},
        {"2003 Datacenter x64", {2, 5, 2, 3, 0x80, 9, 0, false}, 28},
        {"2003 Enterprise x64", {2, 5, 2, 3, 0x2, 9, 0, false}, 29},
        {"2003 Standard x64", {2, 5, 2, 3, 0, 9, 0, false}, 30},
        {"2003 Compute Cluster", {2, 5, 2, 3, 0x4082, 0, 0, false}, 31},
        {"2003 Datacenter", {2, 5, 2, 3, 0x482, 0, 0, false}, 32},
        {"2003 Enterprise", {2, 5, 2, 3, 0x402, 0, 0, false}, 33},
        {"2003 Web", {2, 5, 2, 3, 0x400, 0, 0, false}, 34},
        {"2003 Standard", {2, 5, 2, 3, 0x10, 0, 0, false}, 35},
        {"Vista", {2, 6, 0, 1, 0, 0, 0, false}, 37},
        {"Server 2008", {2, 6, 0, 3, 0, 0, 0, false}, 38},
        {"Vista Home Premium x64", {2, 6, 0, 1, 0, 9, 3, false}, 42},
        {"Vista, unknown kind", {2, 6, 0, 1, 0, 9, 16, false}, 37},
        {"Vista Ultimate", {2, 6, 0, 1, 0, 0, 1, false}, 39},
        {"Vista Ultimate on Itanium", {2, 6, 0, 1, 0, 6, 1, false}, 39},
        {"2008 Itanium", {2, 6, 0, 3, 0, 6, 15, false}, 61},
        {"2008 Itanium on x64", {2, 6, 0, 3, 0, 9, 15, false}, 61},
        {"2008 Small Business Premium x64", {2, 6, 0, 3, 0, 9, 25, false}, 65},
        {"Windows 7", {2, 6, 1, 1, 0, 0, 0, false}, 72},
        {"2008 R2", {2, 6, 1, 3, 0, 0, 0, false}, 73},
        {"7 Starter", {2, 6, 1, 1, 0, 0, 11, false}, 84},
        {"7 Business x64", {2, 6, 1, 1, 0, 9, 6, false}, 83},
        {"2008 R2 Web x64", {2, 6, 1, 3, 0, 9, 17, false}, 106},
        {"2008 R2 Itanium", {2, 6, 1, 3, 0, 9, 15, false}, 96},
        {"Windows 8", {2, 6, 2, 1, 0, 0, 1, false}, 36},
        {"Windows 10", {2, 10, 0, 1, 0, 9, 48, false}, 107},
        {"Windows 7.0", {2, 7, 0, 1, 0, 0, 0, false}, 107},
        {"Windows CE", {3, 5, 0, 0, 0, 0, 0, false}, 108},
        {"platform 4", {4, 6, 0, 1, 0, 0, 0, false}, 3},
    };
    // Suite mask, architecture and the second-release flag decide among the 5.2 ids. Mask 0x82
    // gives 24 on architecture 9 but 25 on 0. The storage bit 0x2000 alone gives 22 as a
    // workstation, while 0x2002 falls back to 25. A product kind missing from the table, like 16
    // on 6.0, gives the plain 37.
    for (const TCase& Case : Cases)
        EXPECT_EQ(IdentifyOperatingSystem(Case.Version), Case.Id) << Case.What;

    // Every edition of the product-kind table, both versions, both widths.
    struct TEdition
    {
        int Kind;
        // Expected ids in the order the loop below builds its four versions.
        int Ids[4];
    };
    const TEdition Editions[] = {
        {1, {39, 40, 74, 75}},    {2, {43, 44, 78, 79}},    {3, {41, 42, 76, 77}},   {4, {45, 46, 80, 81}},
        {6, {47, 48, 82, 83}},    {7, {66, 67, 101, 102}},  {8, {53, 54, 88, 89}},   {9, {62, 63, 97, 98}},
        {10, {57, 58, 92, 93}},   {11, {49, 50, 84, 85}},   {12, {55, 56, 90, 91}},  {13, {68, 69, 103, 104}},
        {14, {59, 60, 94, 95}},   {15, {61, 61, 96, 96}},   {17, {70, 71, 105, 106}}, {18, {51, 52, 86, 87}},
        {25, {64, 65, 99, 100}},
    };
    for (const TEdition& Edition : Editions)
    {
        // k runs through minor 0 and 1 (k / 2) on architecture 0 and 9 (odd k), so Ids holds 6.0
        // on 0, 6.0 on 9, 6.1 on 0, 6.1 on 9. Kind 15 shows an edition whose id is the same on
        // both architectures.
        for (int k = 0; k < 4; ++k)
        {
            // Product type 3 and no second release throughout, so only kind, minor version and
            // architecture vary.
            TOperatingSystemVersion Version{2, 6, k / 2, 3, 0, k % 2 == 1 ? 9 : 0, Edition.Kind, false};
            EXPECT_EQ(IdentifyOperatingSystem(Version), Edition.Ids[k]) << "kind " << Edition.Kind << " " << k;
        }
    }
    // Kinds that are not in the edition table give the plain id of the version: 37 for 6.0 with
    // product type 1, and 73 for 6.1 with product type 3.
    for (int Kind : {0, 5, 16, 19, 24, 26})
    {
        EXPECT_EQ(IdentifyOperatingSystem({2, 6, 0, 1, 0, 9, Kind, false}), 37) << Kind;
        EXPECT_EQ(IdentifyOperatingSystem({2, 6, 1, 3, 0, 0, Kind, false}), 73) << Kind;
    }
}

TEST(SystemIdentification, OldWindowsFamily)
{
    // Platforms 0 and 1 count as the old family, while 2 and 3 do not.
    EXPECT_TRUE(IsWindows9x({0, 3, 10, 0, 0, 0, 0, false}));
    EXPECT_TRUE(IsWindows9x({1, 4, 10, 0, 0, 0, 0, false}));
    EXPECT_FALSE(IsWindows9x({2, 5, 1, 1, 0, 0, 0, false}));
    EXPECT_FALSE(IsWindows9x({3, 5, 0, 0, 0, 0, 0, false}));
    EXPECT_FALSE(IsWindows9x(TOperatingSystemVersion())) << "the version could not be asked";
}

TEST(SystemInformation, CollectDescribesThisMachine)
{
    // The values depend on the machine, so only bounds are checked: some memory, a known vendor or
    // the fallback 2, and at least as many logical processors as cores.
    TSystemInformation Information;
    Information.collect();
    EXPECT_EQ(Information.OperatingSystem, 109);
    EXPECT_GT(Information.Memory, 0);
    EXPECT_GE(Information.ProcessorVendor, 2);
    EXPECT_GE(Information.ProcessorModel, 2);
    EXPECT_GE(Information.LogicalProcessors, Information.ProcessorCores);
    uint8_t Bytes[SYSTEM_INFORMATION_SIZE];
    Information.serialize(Bytes);
    // The first serialized byte holds OperatingSystem.
    EXPECT_EQ(Bytes[0], 109);
    EXPECT_FALSE(Information.getProcessorDescription().empty());
}

// Both processor clocks are the kernel's figures: the rated one from cpufreq's
// base or highest frequency, the measured one from its current frequency, each
// falling back to the "cpu MHz" line of /proc/cpuinfo. Nothing is timed.
TEST(SystemInformation, ProcessorClocksComeFromTheKernel)
{
    // Kilohertz texts for the three cpufreq files and the /proc/cpuinfo text, where nullptr leaves
    // that file out. Rated and Measured are the expected clocks in megahertz.
    struct TCase
    {
        const char* BaseKilohertz;
        const char* MaximumKilohertz;
        const char* CurrentKilohertz;
        const char* Cpuinfo;
        int Rated;
        int Measured;
    };
    // Kilohertz are divided by 1000 and truncated, so 1234567 gives 1234. The first case shows
    // base_frequency winning over cpuinfo_max_freq (3000, not 4200) and cpufreq winning over
    // cpuinfo. With no cpufreq file, the cpuinfo figure 2893.204 serves for both as 2893. With no
    // file at all, both are 0.
    const TCase Cases[] = {
        {"3000000\n", "4200000\n", "1234567\n", "cpu MHz\t\t: 2893.204\n", 3000, 1234},
        {nullptr, "4200000\n", "800000\n", nullptr, 4200, 800},
        {nullptr, nullptr, nullptr, "processor\t: 0\ncpu MHz\t\t: 2893.204\n", 2893, 2893},
        {nullptr, nullptr, nullptr, nullptr, 0, 0},
    };
    for (const TCase& Case : Cases)
    {
        // Every case has a different rated clock, so it names the failing case.
        SCOPED_TRACE(Case.Rated);
        // A fresh temporary root per case, so no file of an earlier case remains.
        TTempDirectory Root;
        const std::string Frequencies = Root / "sys/devices/system/cpu/cpu0/cpufreq";
        std::filesystem::create_directories(Frequencies);
        std::filesystem::create_directories(Root / "proc");
        if (Case.BaseKilohertz != nullptr)
            WriteFile(Frequencies + "/base_frequency", Case.BaseKilohertz);
        if (Case.MaximumKilohertz != nullptr)
            WriteFile(Frequencies + "/cpuinfo_max_freq", Case.MaximumKilohertz);
        if (Case.CurrentKilohertz != nullptr)
            WriteFile(Frequencies + "/scaling_cur_freq", Case.CurrentKilohertz);
        if (Case.Cpuinfo != nullptr)
            WriteFile(Root / "proc/cpuinfo", Case.Cpuinfo);
        // The fake root is set only around collect and cleared right after, so no later collect
        // reads this case's files.
        Platform::SetSystemFilesRoot(Root.Path);
        TSystemInformation Information;
        Information.collect();
        Platform::SetSystemFilesRoot("");
        EXPECT_EQ(Information.ProcessorClock, Case.Rated);
        EXPECT_EQ(Information.MeasuredProcessorClock, Case.Measured);
    }
}

// Before the window starts the video subsystem the screen values stay 0;
// collecting never starts it for a question of its own.
TEST(SystemInformation, ScreenModeWaitsForTheWindow)
{
    TSystemInformation Information;
    // A nonzero width set beforehand proves collect writes the 0 rather than leaving the field as
    // it was.
    Information.ScreenWidth = 1;
    Information.collect();
    EXPECT_EQ(Information.ScreenWidth, 0);
    EXPECT_EQ(Information.ScreenHeight, 0);
    EXPECT_EQ(Information.RefreshRate, 0);
}
