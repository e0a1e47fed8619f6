// Feeds arbitrary bytes to the script tokenizer and to the configuration
// loader. A file that loads must survive being saved and loaded again.
#include "foundation/Configuration.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/Paths.h"
#include "foundation/Script.h"
#include "foundation/Version.h"
#include "tests/support/TestHooks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
std::string Folder;

void WriteInput(const std::string& Path, const uint8_t* Data, size_t Size)
{
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr)
        std::abort();
    if (Size > 0 && std::fwrite(Data, 1, Size, File) != Size)
        std::abort();
    std::fclose(File);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InstallQuietHooks();
    std::string Pattern =
        (std::filesystem::temp_directory_path() / "nemra-configuration-fuzz-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr)
        std::abort();
    Folder = Pattern;
    std::atexit(
        []
        {
            std::error_code Ignored;
            std::filesystem::remove_all(Folder, Ignored);
        });
    std::strcpy(UserDirectory, Folder.c_str());
    std::strcpy(ProgramDirectory, Folder.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::string Live = GetFileName(false, CFG_FILE);
    WriteInput(Live, Data, Size);

    TScriptReader Script;
    try
    {
        Script.open(Live.c_str());
        for (int i = 0; i < 100000; ++i)
        {
            Script.nextToken();
            if (Script.Token == TOKEN_END)
                break;
        }
    }
    catch (const TMyException&)
    {
    }
    Script.close();

    // The client loads once per run; the lists that the defaults leave alone
    // are emptied here so that runs do not pile up.
    OpenChannelList.clear();
    int Version = 0;
    if (LoadConfiguration(Version))
    {
        SaveConfiguration();
        OpenChannelList.clear();
        int Again = 0;
        if (!LoadConfiguration(Again) || Again != CLIENT_VERSION)
            std::abort();
    }
    std::remove(GetFileName(true, CFG_FILE));
    return 0;
}
