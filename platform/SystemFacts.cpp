/*
 * Gathers facts about the running machine from the kernel's /proc and /sys files, the PCI name
 * list, uname, the locale, sysconf, the cpuid instruction and SDL. Every file read goes through
 * ForEachLine, which puts SystemFilesRoot before the path, so a test that calls SetSystemFilesRoot
 * first makes every later reader use its own tree, pci.ids included. ReadFirstLine, ReadNumber,
 * PciName and CpuinfoMegahertz are built on ForEachLine. NumberedEntries lists the numbered cpuN,
 * nodeN and cardN folders that the topology and adapter lookups walk through.
 */
#include "platform/SystemFacts.h"

#include "platform/Directories.h"
#include "platform/Stream.h"

#include <SDL.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <set>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Platform
{
namespace
{
// Where the kernel's /proc and /sys trees are read; tests point it at a tree of their own.
std::string SystemFilesRoot;

// Calls Take with each line of the system's file at Path, without its line
// end, until Take answers false; false when the file cannot be opened.
template <typename TTake> bool ForEachLine(const std::string& Path, TTake Take)
{
    // With an empty root, Path is opened exactly as given.
    std::FILE* File = OpenFileForReading((SystemFilesRoot + Path).c_str());
    if (File == nullptr)
        return false;
    char* Line = nullptr;
    size_t Size = 0;
    ssize_t Length;
    // getline grows the one buffer as needed and returns -1 both at the end and on a read error,
    // so an error simply ends the loop early and the function still answers true.
    while ((Length = getline(&Line, &Size, File)) >= 0)
    {
        // Only one trailing line end is cut; a last line that has no line end is passed on whole.
        if (Length > 0 && Line[Length - 1] == '\n')
            --Length;
        if (!Take(std::string(Line, static_cast<size_t>(Length))))
            break;
    }
    free(Line);
    fclose(File);
    return true;
}

bool ReadFirstLine(const std::string& Path, std::string& Line)
{
    // An empty file leaves Read false, so the answer is false even though the file opened.
    bool Read = false;
    ForEachLine(Path,
                [&](std::string First)
                {
                    Line = std::move(First);
                    Read = true;
                    return false;
                });
    return Read;
}

bool ReadNumber(const std::string& Path, long long& Value)
{
    std::string Line;
    if (!ReadFirstLine(Path, Line))
        return false;
    char* End = nullptr;
    // Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal; for example, the PCI vendor
    // file's "0x10de" gives 4318. Any trailing text is ignored. Value is written even when no
    // digits are found (it gets 0), and in that case End stays at the start.
    Value = strtoll(Line.c_str(), &End, 0);
    return End != Line.c_str();
}

// The names below a directory that start with Prefix followed by a digit.
std::set<std::string> NumberedEntries(const char* Directory, const char* Prefix)
{
    // A std::set returns names in string order, so "cpu10" comes before "cpu2". The adapter search
    // below depends on this order when it picks a card.
    std::set<std::string> Names;
    const size_t PrefixLength = strlen(Prefix);
    // A folder that cannot be read names nothing: the facts go without it.
    std::vector<std::string> Listed;
    ReadDirectory((SystemFilesRoot + Directory).c_str(), Listed);
    for (const std::string& Name : Listed)
        if (Name.size() > PrefixLength && Name.compare(0, PrefixLength, Prefix) == 0 &&
            strspn(Name.c_str() + PrefixLength, "0123456789") == Name.size() - PrefixLength)
            Names.insert(Name);
    return Names;
}

// The vendor and device names of a PCI device from the system's PCI name list.
std::string PciName(unsigned Vendor, unsigned Device)
{
    // Both list locations are tried in order; one that opens but names neither the vendor nor the
    // device falls through to the next.
    for (const char* Path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"})
    {
        char VendorKey[8];
        char DeviceKey[8];
        // Each key is 6 characters long, and both lines below compare exactly those 6. Vendor
        // 0x10de gives "10de  " with two spaces, and device 0x1200 gives a tab, "1200" and a
        // space.
        snprintf(VendorKey, sizeof(VendorKey), "%04x  ", Vendor);
        snprintf(DeviceKey, sizeof(DeviceKey), "\t%04x ", Device);
        std::string VendorName;
        std::string DeviceName;
        const bool Opened = ForEachLine(Path,
                                        [&](const std::string& Line)
                                        {
                                            // Until the vendor is found, every line is skipped;
                                            // the vendor's name is whatever follows its
                                            // 6-character key.
                                            if (VendorName.empty())
                                            {
                                                if (Line.compare(0, 6, VendorKey) == 0)
                                                    VendorName = Line.substr(6);
                                                return true;
                                            }
                                            // A non-empty line that starts with neither a tab nor
                                            // '#' is the next vendor's entry, so the device is not
                                            // listed and only the vendor's name is kept. Subsystem
                                            // lines start with two tabs, so they fail the key
                                            // comparison and are passed over.
                                            if (!Line.empty() && Line[0] != '\t' && Line[0] != '#')
                                                return false;
                                            // The list puts two spaces before the name; a line without a
                                            // name names only the maker.
                                            if (Line.compare(0, 6, DeviceKey) != 0)
                                                return true;
                                            // The key takes one of the list's two spaces; the rest
                                            // are skipped here. For "\t1200  GF114 [GeForce GTX
                                            // 560 Ti]", the name starts at index 7.
                                            const size_t Name = Line.find_first_not_of(' ', 6);
                                            DeviceName = Name == std::string::npos
                                                             ? VendorName
                                                             : VendorName + " " + Line.substr(Name);
                                            return false;
                                        });
        // When neither list names the vendor, only four well-known vendor IDs get a name; any
        // other vendor gives an empty string.
        if (!Opened)
            continue;
        if (!DeviceName.empty())
            return DeviceName;
        if (!VendorName.empty())
            return VendorName;
    }
    switch (Vendor)
    {
    case 0x10DE:
        return "NVIDIA";
    case 0x1002:
        return "ATI";
    case 0x8086:
        return "Intel";
    case 0x102B:
        return "Matrox";
    default:
        return "";
    }
}
// The first "cpu MHz" figure of /proc/cpuinfo, the clock the kernel last saw; 0 when there is none.
int CpuinfoMegahertz()
{
    int Megahertz = 0;
    ForEachLine("/proc/cpuinfo",
                [&](const std::string& Line)
                {
                    const size_t Colon = Line.find(':');
                    if (Line.compare(0, 7, "cpu MHz") != 0 || Colon == std::string::npos)
                        return true;
                    // Only the first line that starts with "cpu MHz" and has a colon counts.
                    // strtod skips the spaces after the colon, and the cast drops the fraction, so
                    // "cpu MHz : 2400.123" gives 2400.
                    Megahertz = static_cast<int>(strtod(Line.c_str() + Colon + 1, nullptr));
                    return false;
                });
    return Megahertz;
}
} // namespace

void SetSystemFilesRoot(const std::string& Root)
{
    SystemFilesRoot = Root;
}

std::string GetKernelName()
{
    utsname Names{};
    if (uname(&Names) != 0)
        return std::string();
    return Names.sysname;
}

bool GetCountryAbbreviation(char (&Country)[4])
{
    // Zeroing first leaves Country empty when the answer is false. Because strncpy copies at most
    // 3 bytes, the fourth byte stays 0 and ends the string.
    memset(Country, 0, sizeof(Country));
    // The empty name takes the address category from the environment (LC_ALL, LC_ADDRESS, LANG); a
    // locale that is named there but not installed makes this fail.
    locale_t Locale = newlocale(LC_ADDRESS_MASK, "", static_cast<locale_t>(0));
    if (Locale == static_cast<locale_t>(0))
        return false;
    const char* Abbreviation = nl_langinfo_l(_NL_ADDRESS_COUNTRY_AB3, Locale);
    bool Found = Abbreviation != nullptr && Abbreviation[0] != 0;
    if (Found)
        strncpy(Country, Abbreviation, 3);
    freelocale(Locale);
    return Found;
}

uint64_t GetPhysicalMemory()
{
    long Pages = sysconf(_SC_PHYS_PAGES);
    long PageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 when it cannot answer, so either failure gives 0 rather than a wrapped
    // product.
    if (Pages <= 0 || PageSize <= 0)
        return 0;
    return static_cast<uint64_t>(Pages) * static_cast<uint64_t>(PageSize);
}

bool IsCpuidAvailable()
{
#if defined(__x86_64__) || defined(__i386__)
    // __get_cpuid_max returns the highest basic leaf, which is 0 where the instruction is missing.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

void ExecuteCpuid(uint32_t Leaf, uint32_t (&Registers)[4])
{
#if defined(__x86_64__) || defined(__i386__)
    // The leaf is not checked against the maximum that __get_cpuid_max reports.
    __cpuid(Leaf, Registers[0], Registers[1], Registers[2], Registers[3]);
#else
    (void)Leaf;
    Registers[0] = Registers[1] = Registers[2] = Registers[3] = 0;
#endif
}

TProcessorTopology GetProcessorTopology()
{
    TProcessorTopology Topology;
    std::set<long long> Packages;
    std::set<std::pair<long long, long long>> Cores;
    int Logical = 0;
    // A cpuN folder whose topology files cannot be read, such as an offline processor, is neither
    // counted nor grouped.
    for (const std::string& Cpu : NumberedEntries("/sys/devices/system/cpu", "cpu"))
    {
        std::string Base = "/sys/devices/system/cpu/" + Cpu + "/topology/";
        long long Package = 0;
        long long Core = 0;
        if (!ReadNumber(Base + "physical_package_id", Package) || !ReadNumber(Base + "core_id", Core))
            continue;
        ++Logical;
        Packages.insert(Package);
        // core_id repeats in each package, so cores are counted as distinct (package, core) pairs.
        // Two packages with core_id 0 to 3 each give 8 cores, and 16 logical processors when each
        // core runs two.
        Cores.insert({Package, Core});
    }
    // When no processor could be read, every count stays 0, including the NUMA node count.
    if (Logical == 0)
        return Topology;
    size_t Nodes = NumberedEntries("/sys/devices/system/node", "node").size();
    // A kernel with no node folders is counted as having one node.
    Topology.NumaNodes = Nodes > 0 ? static_cast<int>(Nodes) : 1;
    Topology.Packages = static_cast<int>(Packages.size());
    Topology.Cores = static_cast<int>(Cores.size());
    Topology.LogicalProcessors = Logical;
    return Topology;
}

int GetProcessorClock()
{
    long long Kilohertz = 0;
    // These files give kHz, and base_frequency is preferred; for example, 3600000 becomes 3600
    // MHz. A missing, unreadable or zero value moves on to the next file, and then to
    // /proc/cpuinfo.
    for (const char* Path : {"/sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                             "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"})
    {
        if (ReadNumber(Path, Kilohertz) && Kilohertz > 0)
            return static_cast<int>(Kilohertz / 1000);
    }
    return CpuinfoMegahertz();
}

int GetCurrentProcessorClock()
{
    long long Kilohertz = 0;
    // The current frequency, in kHz, that the frequency driver last set; when it is missing or
    // zero, the figure from /proc/cpuinfo is used.
    if (ReadNumber("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", Kilohertz) && Kilohertz > 0)
        return static_cast<int>(Kilohertz / 1000);
    return CpuinfoMegahertz();
}

bool GetPrimaryDisplayAdapter(TDisplayAdapter& Adapter)
{
    Adapter = TDisplayAdapter();
    std::string Chosen;
    for (const std::string& Card : NumberedEntries("/sys/class/drm", "card"))
    {
        std::string Device = "/sys/class/drm/" + Card + "/device/";
        long long Vendor = 0;
        // A card whose vendor file cannot be read is never chosen.
        if (!ReadNumber(Device + "vendor", Vendor))
            continue;
        long long BootDisplay = 0;
        // The first readable card in string order is taken, and any later card with boot_vga 1
        // replaces it, so when several cards have boot_vga 1 the last one wins.
        if (Chosen.empty() || (ReadNumber(Device + "boot_vga", BootDisplay) && BootDisplay == 1))
            Chosen = Device;
    }
    if (Chosen.empty())
        return false;
    long long Vendor = 0;
    long long DeviceId = 0;
    // These reads are not checked; an unreadable device file leaves 0, which PciName then looks up
    // as the device.
    ReadNumber(Chosen + "vendor", Vendor);
    ReadNumber(Chosen + "device", DeviceId);
    Adapter.Name = PciName(static_cast<unsigned>(Vendor), static_cast<unsigned>(DeviceId));
    long long Memory = 0;
    // Only some drivers provide mem_info_vram_total; without it, VideoMemory stays 0 while the
    // adapter is still reported.
    if (ReadNumber(Chosen + "mem_info_vram_total", Memory) && Memory > 0)
        Adapter.VideoMemory = static_cast<uint64_t>(Memory);
    return true;
}

bool GetPrimaryDisplayMode(int& Width, int& Height, int& RefreshRate)
{
    // All three outputs are zeroed first, so they read 0 whenever the answer is false.
    Width = Height = RefreshRate = 0;
    // Starting the video subsystem only to ask would cost the start-up a
    // second connection to the display; the window starts it anyway.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_DisplayMode Mode{};
    // Display index 0 is taken as the primary display. SDL reports a refresh rate of 0 when it
    // does not know it.
    bool Known = SDL_GetCurrentDisplayMode(0, &Mode) == 0;
    if (Known)
    {
        Width = Mode.w;
        Height = Mode.h;
        RefreshRate = Mode.refresh_rate;
    }
    return Known;
}
} // namespace Platform
