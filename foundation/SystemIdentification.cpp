/*
 * Turns raw system facts into small integer ids and readable names. IdentifyOperatingSystem walks
 * a reported version through its platform, major and minor numbers, product type, suite mask,
 * product kind and architecture down to one id, and GetOperatingSystemName reads an id from
 * OPERATING_SYSTEM_NAMES. DetectProcessor reads the vendor text, brand text and signature bits
 * through CPUID, maps the vendor text to an id with GetProcessorVendor and, for vendor ids 3 to
 * 13, hands the decoded fields to GetProcessorModel, which dispatches to a table per vendor. In
 * every table a case that matches no entry gets that branch's default id.
 */
#include "foundation/SystemIdentification.h"

#include "platform/SystemFacts.h"

#include <cstdint>
#include <cstring>

namespace
{
const char* const OPERATING_SYSTEM_NAMES[] = {
    "Unaquired",
    "Error",
    "Unknown",
    "Windows Unknown",
    "Windows Old Family",
    "Windows 95",
    "Windows 98",
    "Windows ME",
    "Windows Current Family",
    "Windows NT 3.5",
    "Windows NT 4",
    "Windows 2000/XP Family",
    "Windows 2000",
    "Windows 2000 Professional",
    "Windows 200 Datacenter Server",
    "Windows 2000 Advanced Server",
    "Windows 2000 Server",
    "Windows XP",
    "Windows XP Home Edition",
    "Windows XP Professional",
    "Windows Server 2003 Family",
    "Windows Server 2003 R2",
    "Windows Storage Server 2003",
    "Windows Home Server 2003",
    "Windows XP Professional x64 Edition",
    "Windows Server 2003",
    "Windows Server 2003 Datacenter Edition for Itanium-based Systems",
    "Windows Server 2003 Enterprise Edition for Itanium-based Systems",
    "Windows Server 2003 Datacenter x64 Edition",
    "Windows Server 2003 Enterprise x64 Edition",
    "Windows Server 2003 Standard x64 Edition",
    "Windows Server 2003 Compute Cluster Edition",
    "Windows Server 2003 Datacenter Edition",
    "Windows Server 2003 Enterprise Edition",
    "Windows Server 2003 Web Edition",
    "Windows Server 2003 Standard Edition",
    "Windows Vista Family",
    "Windows Vista",
    "Windows Server 2008",
    "Windows Vista Ultimate Edition 32 Bit",
    "Windows Vista Ultimate Edition 64 Bit",
    "Windows Vista Home Premium Edition 32 Bit",
    "Windows Vista Home Premium Edition 64 Bit",
    "Windows Vista Home Basic Edition 32 Bit",
    "Windows Vista Home Basic Edition 64 Bit",
    "Windows Vista Enterprise Edition 32 Bit",
    "Windows Vista Enterprise Edition 64 Bit",
    "Windows Vista Business Edition 32 Bit",
    "Windows Vista Business Edition 64 Bit",
    "Windows Vista Starter Edition 32 Bit",
    "Windows Vista Starter Edition 64 Bit",
    "Windows Server 2008 Cluster Server Edition 32 Bit",
    "Windows Server 2008 Cluster Server Edition 64 Bit",
    "Windows Server 2008 Datacenter Edition 32 Bit",
    "Windows Server 2008 Datacenter Edition 64 Bit",
    "Windows Server 2008 Datacenter Core Edition 32 Bit",
    "Windows Server 2008 Datacenter Core Edition 64 Bit",
    "Windows Server 2008 Enterprise Edition 32 Bit",
    "Windows Server 2008 Enterprise Edition 64 Bit",
    "Windows Server 2008 Enterprise Core Edition 32 Bit",
    "Windows Server 2008 Enterprise Core Edition 64 Bit",
    "Windows Server 2008 Enterprise Edition for Itanium-based Systems",
    "Windows Server 2008 Small Business Server 32 Bit",
    "Windows Server 2008 Small Business Server 64 Bit",
    "Windows Server 2008 Small Business Server Premium Edition 32 Bit",
    "Windows Server 2008 Small Business Server Premium Edition 64 Bit",
    "Windows Server 2008 Standard Edition 32 Bit",
    "Windows Server 2008 Standard Edition 64 Bit",
    "Windows Server 2008 Standard Core Edition 32 Bit",
    "Windows Server 2008 Standard Core Edition 64 Bit",
    "Windows Server 2008 Web Server Edition 32 Bit",
    "Windows Server 2008 Web Server Edition 64 Bit",
    "Windows 7",
    "Windows Server 2008 R2",
    "Windows 7 Ultimate Edition 32 Bit",
    "Windows 7 Ultimate Edition 64 Bit",
    "Windows 7 Home Premium Edition 32 Bit",
    "Windows 7 Home Premium Edition 64 Bit",
    "Windows 7 Home Basic Edition 32 Bit",
    "Windows 7 Home Basic Edition 64 Bit",
    "Windows 7 Enterprise Edition 32 Bit",
    "Windows 7 Enterprise Edition 64 Bit",
    "Windows 7 Business Edition 32 Bit",
    "Windows 7 Business Edition 64 Bit",
    "Windows 7 Starter Edition 32 Bit",
    "Windows 7 Starter Edition 64 Bit",
    "Windows Server 2008 R2 Cluster Server Edition 32 Bit",
    "Windows Server 2008 R2 Cluster Server Edition 64 Bit",
    "Windows Server 2008 R2 Datacenter Edition 32 Bit",
    "Windows Server 2008 R2 Datacenter Edition 64 Bit",
    "Windows Server 2008 R2 Datacenter Core Edition 32 Bit",
    "Windows Server 2008 R2 Datacenter Core Edition 64 Bit",
    "Windows Server 2008 R2 Enterprise Edition 32 Bit",
    "Windows Server 2008 R2 Enterprise Edition 64 Bit",
    "Windows Server 2008 R2 Enterprise Core Edition 32 Bit",
    "Windows Server 2008 R2 Enterprise Core Edition 64 Bit",
    "Windows Server 2008 R2 Enterprise Edition for Itanium-based Systems",
    "Windows Server 2008 R2 Small Business Server 32 Bit",
    "Windows Server 2008 R2 Small Business Server 64 Bit",
    "Windows Server 2008 R2 Small Business Server Premium Edition 32 Bit",
    "Windows Server 2008 R2 Small Business Server Premium Edition 64 Bit",
    "Windows Server 2008 R2 Standard Edition 32 Bit",
    "Windows Server 2008 R2 Standard Edition 64 Bit",
    "Windows Server 2008 R2 Standard Core Edition 32 Bit",
    "Windows Server 2008 R2 Standard Core Edition 64 Bit",
    "Windows Server 2008 R2 Web Server Edition 32 Bit",
    "Windows Server 2008 R2 Web Server Edition 64 Bit",
    "Windows Future Family",
    "Windows CE Family",
    "Linux Unknown",
};

struct TVendorText
{
    const char* Text;
    int Id;
};

// Each 12-character vendor text that CPUID leaf 0 may report, paired with its vendor id; several
// texts share one id.
const TVendorText VENDORS[] = {
    {"GenuineIntel", 3},  {"AMDisbetter!", 4},  {"AMD ISBETTER", 4},  {"AuthenticAMD", 4},
    {"CyrixInstead", 5},  {"GenuineTMx86", 6},  {"TransmetaCPU", 6},  {"UMC UMC UMC ", 7},
    {"NexGenDriven", 8},  {"CentaurHauls", 9},  {"RiseRiseRise", 10}, {"Geode By NSC", 11},
    {"SiS SiS SiS ", 12}, {"VIA VIA VIA ", 13},
};

// The id of Key in a list of (key, id) pairs, or Default.
int Pick(int Key, std::initializer_list<std::pair<int, int>> Table, int Default)
{
    // Entries are tried in order and the first key that matches wins.
    for (const auto& Entry : Table)
    {
        if (Entry.first == Key)
            return Entry.second;
    }
    return Default;
}

// Takes family F, model M, extended family EF, extended model EM and core count C; within a family
// a listed model gets its own id and any other model the family's default.
int IntelModel(int F, int M, int EF, int EM, int C)
{
    switch (F)
    {
    case 0:
        // Family 0 splits by model only with extended family 2; any other extended family gives 6.
        if (EF != 2)
            return 6;
        return M == 0 ? 3 : 5;
    case 3:
        return 7;
    case 4:
        return Pick(M, {{0, 8}, {1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}, {7, 14}, {8, 15}, {9, 16}}, 17);
    case 5:
        return Pick(M, {{0, 18}, {1, 19}, {2, 20}, {3, 21}, {4, 22}, {7, 23}, {8, 24}}, 25);
    case 6:
        // Family 6 uses the model table for extended model 0, a short table for extended model 1,
        // where model 12 is split by core count (3 or more gives 43), and 45 for any higher
        // extended model.
        if (EM == 0)
            return Pick(M,
                        {{0, 26},
                         {1, 27},
                         {3, 28},
                         {5, 29},
                         {6, 30},
                         {7, 31},
                         {8, 32},
                         {9, 35},
                         {10, 33},
                         {11, 34},
                         {13, 36},
                         {14, 37},
                         {15, 38}},
                        39);
        if (EM == 1)
        {
            if (M == 12)
                return C >= 3 ? 43 : 42;
            return Pick(M, {{6, 40}, {7, 41}}, 44);
        }
        return 45;
    case 7:
        return M == 0 ? 46 : 47;
    case 15:
        // Family 15 is split by extended family first, with a model table for 0 and 1 only.
        if (EF == 0)
            return Pick(M, {{0, 48}, {1, 49}, {2, 50}, {3, 51}, {4, 52}, {6, 53}}, 54);
        if (EF == 1)
            return Pick(M, {{0, 55}, {1, 56}, {2, 57}}, 58);
        return 59;
    default:
        return 60;
    }
}

int AmdModel(int F, int M, int EF, int P)
{
    switch (F)
    {
    case 4:
        return Pick(M, {{3, 61}, {7, 62}, {8, 63}, {9, 64}, {10, 65}, {14, 66}, {15, 67}}, 68);
    case 5:
        return Pick(M, {{0, 69}, {1, 70}, {2, 71}, {3, 72}, {6, 73}, {7, 74}, {8, 75}, {9, 76}, {13, 77}},
                    78);
    case 6:
        return Pick(M, {{1, 79}, {2, 80}, {3, 81}, {4, 82}, {6, 83}, {7, 84}, {8, 85}, {10, 86}}, 87);
    case 15:
        // Extended family 0 spreads the models over 88 to 91, e.g. model 5 gives 88 + 1 = 89.
        if (EF == 0)
            return 88 + M % 4;
        // Extended family 1 is told apart by the package value instead of the model.
        if (EF == 1)
            return Pick(P, {{0, 93}, {1, 94}}, 95);
        return 96;
    default:
        return 97;
    }
}

int CyrixModel(int F, int M)
{
    switch (F)
    {
    case 4:
        return Pick(M, {{4, 98}, {9, 99}}, 100);
    case 5:
        return Pick(M, {{2, 101}, {4, 102}}, 103);
    case 6:
        return Pick(M, {{0, 104}, {5, 105}, {6, 106}, {7, 107}, {8, 108}, {9, 109}, {10, 110}}, 111);
    default:
        return 112;
    }
}

int TransmetaModel(int F, int M, int EF)
{
    switch (F)
    {
    case 5:
        return M == 4 ? 113 : 114;
    case 15:
        if (EF == 0)
            return Pick(M, {{2, 115}, {3, 116}}, 117);
        return 118;
    default:
        return 119;
    }
}
} // namespace

namespace
{
// Suite-mask bits.
constexpr uint32_t SUITE_ENTERPRISE = 0x2;
constexpr uint32_t SUITE_DATACENTER = 0x80;
constexpr uint32_t SUITE_PERSONAL = 0x200;
constexpr uint32_t SUITE_BLADE = 0x400;
constexpr uint32_t SUITE_STORAGE_SERVER = 0x2000;
constexpr uint32_t SUITE_COMPUTE_SERVER = 0x4000;
constexpr uint32_t SUITE_HOME_SERVER = 0x8000;
// The product-type value of a workstation and the two architecture values the tests below compare
// against.
constexpr int WORKSTATION = 1;
constexpr int ITANIUM = 6;
constexpr int X64 = 9;

// Editions of Vista (6.0) and 7 (6.1) by product kind: 32-bit and 64-bit id of each.
struct TEdition
{
    int Kind;
    int Vista32, Vista64, Seven32, Seven64;
};
// The Kind values are all distinct, so WindowsSix takes its edition from at most one row, and a
// kind not listed keeps the family id.
const TEdition EDITIONS[] = {
    {1, 39, 40, 74, 75},   {2, 43, 44, 78, 79},   {3, 41, 42, 76, 77},   {4, 45, 46, 80, 81},
    {6, 47, 48, 82, 83},   {7, 66, 67, 101, 102}, {8, 53, 54, 88, 89},   {9, 62, 63, 97, 98},
    {10, 57, 58, 92, 93},  {11, 49, 50, 84, 85},  {12, 55, 56, 90, 91},  {13, 68, 69, 103, 104},
    {14, 59, 60, 94, 95},  {15, 61, 61, 96, 96},  {17, 70, 71, 105, 106}, {18, 51, 52, 86, 87},
    {25, 64, 65, 99, 100},
};

int Windows2000(const TOperatingSystemVersion& V)
{
    // A workstation gets 13 before any suite bit is looked at; servers are split by the datacenter
    // bit, then the enterprise bit.
    if (V.ProductType == WORKSTATION)
        return 13;
    if (V.SuiteMask & SUITE_DATACENTER)
        return 14;
    return V.SuiteMask & SUITE_ENTERPRISE ? 15 : 16;
}

int Windows2003(const TOperatingSystemVersion& V)
{
    int Id = 20;
    // The storage and home server tests compare the whole mask for equality, so any extra bit set
    // falls through to 25; a 64-bit workstation returns at once.
    if (V.SecondRelease)
        Id = 21;
    else if (V.SuiteMask == SUITE_STORAGE_SERVER)
        Id = 22;
    else if (V.SuiteMask == SUITE_HOME_SERVER)
        Id = 23;
    else if (V.ProductType == WORKSTATION && V.Architecture == X64)
        return 24;
    else
        Id = 25;
    // The server editions, also of the second release.
    if (V.ProductType == WORKSTATION)
        return Id;
    // On Itanium a mask with neither datacenter nor enterprise bit keeps the family id chosen
    // above, while x64 always ends in one of three edition ids.
    if (V.Architecture == ITANIUM)
    {
        if (V.SuiteMask & SUITE_DATACENTER)
            return 26;
        return V.SuiteMask & SUITE_ENTERPRISE ? 27 : Id;
    }
    if (V.Architecture == X64)
    {
        if (V.SuiteMask & SUITE_DATACENTER)
            return 28;
        return V.SuiteMask & SUITE_ENTERPRISE ? 29 : 30;
    }
    // Other architectures test the compute-server bit first, so a mask with both compute-server
    // and datacenter bits gives 31.
    if (V.SuiteMask & SUITE_COMPUTE_SERVER)
        return 31;
    if (V.SuiteMask & SUITE_DATACENTER)
        return 32;
    if (V.SuiteMask & SUITE_ENTERPRISE)
        return 33;
    return V.SuiteMask & SUITE_BLADE ? 34 : 35;
}

// Vista (6.0) and 7 (6.1): the family by product type, the edition by product kind.
int WindowsSix(const TOperatingSystemVersion& V)
{
    const bool Seven = V.Minor == 1;
    // The family id is picked by minor version and workstation type first and stays in place when
    // no edition row matches.
    int Id = Seven ? (V.ProductType == WORKSTATION ? 72 : 73) : (V.ProductType == WORKSTATION ? 37 : 38);
    for (const TEdition& Edition : EDITIONS)
    {
        if (Edition.Kind != V.ProductKind)
            continue;
        // Only x64 picks the 64-bit column; every other architecture uses the 32-bit one.
        const bool Wide = V.Architecture == X64;
        Id = Seven ? (Wide ? Edition.Seven64 : Edition.Seven32) : (Wide ? Edition.Vista64 : Edition.Vista32);
    }
    return Id;
}

int WindowsNT(const TOperatingSystemVersion& V)
{
    int Id = 8;
    // Majors below 3 keep 8; major 5 with a minor above 2 gives 11, and major 6 with a minor above
    // 1 gives 36.
    switch (V.Major)
    {
    case 3:
        Id = 9;
        break;
    case 4:
        Id = 10;
        break;
    case 5:
        if (V.Minor == 0)
            Id = Windows2000(V);
        else if (V.Minor == 1)
            Id = V.SuiteMask & SUITE_PERSONAL ? 18 : 19;
        else if (V.Minor == 2)
            Id = Windows2003(V);
        else
            Id = 11;
        break;
    case 6:
        Id = V.Minor == 0 || V.Minor == 1 ? WindowsSix(V) : 36;
        break;
    default:
        break;
    }
    // A major of 7 or more passes through the default branch and is given 107 here.
    return V.Major >= 7 ? 107 : Id;
}
} // namespace

int IdentifyOperatingSystem(const TOperatingSystemVersion& Version)
{
    // Platform values 1, 2 and 3 are decoded; any other value gives 3.
    switch (Version.Platform)
    {
    case 1:
        if (Version.Major != 4)
            return 4;
        if (Version.Minor < 10)
            return 5;
        // For example 4.10 gives 6, 4.90 gives 7 and 4.20 gives 4.
        return Version.Minor == 10 ? 6 : Version.Minor == 90 ? 7 : 4;
    case 2:
        return WindowsNT(Version);
    case 3:
        return 108;
    default:
        return 3;
    }
}

bool IsWindows9x(const TOperatingSystemVersion& Version)
{
    // Platform 0 counts here as well, although IdentifyOperatingSystem sends it to its default id.
    return Version.Platform == 0 || Version.Platform == 1;
}

int DetectOperatingSystem()
{
    // An empty kernel name and any exception both give 1; a kernel name other than "Linux" gives
    // 2.
    try
    {
        std::string Kernel = Platform::GetKernelName();
        if (Kernel.empty())
            return 1;
        return Kernel == "Linux" ? OPERATING_SYSTEM_LINUX : 2;
    }
    catch (...)
    {
        return 1;
    }
}

std::string GetOperatingSystemName(int Id)
{
    constexpr int Count = sizeof(OPERATING_SYSTEM_NAMES) / sizeof(OPERATING_SYSTEM_NAMES[0]);
    // A negative or past-the-end id gives "Undefined" instead of reading outside the table.
    if (Id < 0 || Id >= Count)
        return "Undefined";
    return OPERATING_SYSTEM_NAMES[Id];
}

bool IsCPUIDAvailable()
{
    return Platform::IsCpuidAvailable();
}

int GetProcessorVendor(const char* VendorText)
{
    // A null text gives 2, the same id as a text that matches no entry.
    if (VendorText == nullptr)
        return 2;
    for (const TVendorText& Vendor : VENDORS)
    {
        // Only the first 12 characters are compared, so a longer text matches on its prefix, while
        // a shorter one ends early and matches nothing.
        if (strncmp(VendorText, Vendor.Text, 12) == 0)
            return Vendor.Id;
    }
    return 2;
}

int GetProcessorModel(int Vendor, int Family, int Model, int ExtendedFamily, int ExtendedModel, int Package,
                      int Cores)
{
    switch (Vendor)
    {
    case 3:
        return IntelModel(Family, Model, ExtendedFamily, ExtendedModel, Cores);
    case 4:
        return AmdModel(Family, Model, ExtendedFamily, Package);
    case 5:
        return CyrixModel(Family, Model);
    case 6:
        return TransmetaModel(Family, Model, ExtendedFamily);
    default:
        // Vendor ids 7 to 13 have no model tables; each maps to one id from 120, e.g. vendor 9
        // gives 122.
        if (Vendor >= 7 && Vendor <= 13)
            return 120 + (Vendor - 7);
        return 2;
    }
}

TProcessorIdentity DetectProcessor()
{
    TProcessorIdentity Identity;
    // Without CPUID the identity is returned as default-constructed.
    if (!IsCPUIDAvailable())
        return Identity;

    uint32_t Registers[4];
    // The vendor text is copied from EBX, EDX and ECX of leaf 0 in that order; the thirteenth byte
    // stays zero to end it.
    char Vendor[13] = {};
    Platform::ExecuteCpuid(0, Registers);
    memcpy(Vendor, &Registers[1], 4);
    memcpy(Vendor + 4, &Registers[3], 4);
    memcpy(Vendor + 8, &Registers[2], 4);

    // Leaves 0x80000002 to 0x80000004 give 16 bytes each, 48 brand bytes in all, with the last
    // byte left as the zero that ends them.
    char Brand[49] = {};
    for (uint32_t Leaf = 0; Leaf < 3; ++Leaf)
    {
        Platform::ExecuteCpuid(0x80000002u + Leaf, Registers);
        memcpy(Brand + 16 * Leaf, Registers, 16);
    }
    Platform::ExecuteCpuid(1, Registers);
    uint32_t Signature = Registers[0];
    Platform::ExecuteCpuid(0x80000008u, Registers);
    uint32_t CoresValue = Registers[2] & 0xFF;
    Platform::ExecuteCpuid(0x80000000u, Registers);
    uint32_t ExtendedSignature = 0;
    // EAX of leaf 0x80000000 gives the highest extended leaf, and the extended signature is read
    // only when that value is in the extended range.
    if (Registers[0] >= 0x80000000u)
    {
        Platform::ExecuteCpuid(0x80000001u, Registers);
        ExtendedSignature = Registers[1];
    }

    Identity.Vendor = GetProcessorVendor(Vendor);
    for (const char* p = Brand; *p != 0; ++p)
        Identity.Brand += *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 32) : *p;
    // The signature gives family in bits 8 to 11, model in bits 4 to 7, extended family in bits 20
    // to 27 and extended model in bits 16 to 19; the package comes from bits 28 to 31 of the
    // extended signature, and a model is decoded only for vendor ids 3 to 13.
    if (Identity.Vendor >= 3 && Identity.Vendor <= 13)
        Identity.Model = GetProcessorModel(
            Identity.Vendor, static_cast<int>(Signature >> 8 & 15), static_cast<int>(Signature >> 4 & 15),
            static_cast<int>(Signature >> 20 & 255), static_cast<int>(Signature >> 16 & 15),
            static_cast<int>(ExtendedSignature >> 28 & 15), static_cast<int>(CoresValue));
    return Identity;
}
