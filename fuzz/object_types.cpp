// The object-type file loader on arbitrary bytes: it must fail cleanly or load.
#include "foundation/Exception.h"
#include "world/Objects.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const std::string Path = "/tmp/nemra-fuzz-types-" + std::to_string(getpid()) + ".dat";
    static const bool Registered = std::atexit([] { std::remove(Path.c_str()); }) == 0;
    (void)Registered;
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr)
        return 0;
    if (Size > 0)
        std::fwrite(Data, 1, Size, File);
    std::fclose(File);
    try
    {
        LoadObjectTypes(Path.c_str());
        // A loaded file must answer its own queries.
        for (int Type : GetMarketObjectTypes())
            GetTypeMarketCategory(Type);
        GetEffectPhases(56);
    }
    catch (const TMyException&)
    {
    }
    catch (PROGRAM_ERROR)
    {
    }
    DeleteObjectTypes();
    return 0;
}
