#include "platform/SystemFacts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The graphics adapter is named from the system's PCI name list, whose
// device lines may hold no name at all.
TEST(SystemFacts, DisplayAdapterIsNamedFromThePciList)
{
    char Pattern[] = "/tmp/nemra-systemfacts-XXXXXX";
    ASSERT_NE(mkdtemp(Pattern), nullptr);
    const fs::path Root = Pattern;
    const fs::path Device = Root / "sys/class/drm/card0/device";
    fs::create_directories(Device);
    fs::create_directories(Root / "usr/share/misc");
    std::ofstream(Device / "vendor") << "0x10de\n";
    std::ofstream(Root / "usr/share/misc/pci.ids") << "# list\n10de  NVIDIA Corporation\n\t1234 \n\t1235  GF114 "
                                                      "[GeForce GTX 560 Ti]\n\t1236\n10df  Other\n";
    struct TCase
    {
        const char* Id;
        const char* Name;
    };
    const TCase Cases[] = {
        {"0x1235", "NVIDIA Corporation GF114 [GeForce GTX 560 Ti]"},
        {"0x1234", "NVIDIA Corporation"}, // a line of six characters
        {"0x1236", "NVIDIA Corporation"}, // one without the space
        {"0x9999", "NVIDIA Corporation"}, // not in the list
    };
    Platform::SetSystemFilesRoot(Root.string());
    for (const TCase& Case : Cases)
    {
        std::ofstream(Device / "device") << Case.Id << "\n";
        Platform::TDisplayAdapter Adapter;
        ASSERT_TRUE(Platform::GetPrimaryDisplayAdapter(Adapter)) << Case.Id;
        EXPECT_EQ(Adapter.Name, Case.Name) << Case.Id;
    }
    Platform::SetSystemFilesRoot("");
    fs::remove_all(Root);
}
