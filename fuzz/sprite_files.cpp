// The sprite and picture file readers and their run decoder on arbitrary
// bytes: the first byte chooses the file kind, the rest is the file. Damaged
// files must end in program errors or checks, never in a crash.
#include "foundation/Exception.h"
#include "render/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// The readers take a file name: each input goes through one scratch file,
// removed when the run ends.
struct TScratchFile
{
    std::string Path = "/tmp/fuzz_sprite_files_" + std::to_string(getpid()) + ".bin";
    ~TScratchFile() { std::remove(Path.c_str()); }
};

std::string ScratchFile()
{
    static TScratchFile File;
    return File.Path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const std::string Path = ScratchFile();
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr)
        return 0;
    std::fwrite(Data + 1, 1, Size - 1, File);
    std::fclose(File);
    uint8_t Buffer[TILE_BYTES];
    try
    {
        if ((Data[0] & 1) == 0)
        {
            LoadSpriteFile(Path.c_str());
            for (int n = 1; n <= NumberOfSprites && n <= 64; ++n)
            {
                try
                {
                    DecodeSprite(Buffer, n);
                }
                catch (PROGRAM_ERROR)
                {
                }
            }
        }
        else
        {
            LoadPictureFile(Path.c_str());
            for (int p = 1; p <= NumberOfPictures && p <= 16; ++p)
            {
                const TPictureIndexEntry& Picture = GetPictureEntry(p);
                for (int y = 0; y < Picture.TilesY && y < 8; ++y)
                    for (int x = 0; x < Picture.TilesX && x < 8; ++x)
                    {
                        try
                        {
                            DecodePictureTile(p, x, y, Buffer);
                        }
                        catch (PROGRAM_ERROR)
                        {
                        }
                    }
            }
        }
    }
    catch (PROGRAM_ERROR)
    {
    }
    catch (const TMyException&)
    {
    }
    // The runs alone, as they come.
    DecodeRuns(Data + 1, static_cast<int>(std::min<size_t>(Size - 1, 65535)), Buffer);
    return 0;
}
