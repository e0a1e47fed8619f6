// The four fonts built from an arbitrary picture file, then measured with
// texts that use every glyph and the mark-up. A picture file without usable
// glyph sheets must end in a program error, never in a crash.
#include "foundation/Exception.h"
#include "render/Graphics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// The reader takes a file name: each input goes through one scratch file,
// removed when the run ends.
struct TScratchFile
{
    std::string Path = "/tmp/fuzz_fonts_" + std::to_string(getpid()) + ".pic";
    ~TScratchFile() { std::remove(Path.c_str()); }
};

const std::string& ScratchFile()
{
    static TScratchFile File;
    return File.Path;
}

std::string EveryCharacter()
{
    std::string Text;
    for (int c = 1; c < 256; ++c)
        Text += static_cast<char>(c);
    return Text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitMemoryCache();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string& Path = ScratchFile();
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr)
        return 0;
    if (Size > 0 && std::fwrite(Data, 1, Size, File) != Size)
        std::abort();
    std::fclose(File);
    static const std::string Text = EveryCharacter();
    try
    {
        // Tiles of the previous input's pictures must not stand for this one's.
        ResetMemoryCache();
        LoadPictureFile(Path.c_str());
        InitFonts();
        for (int Font = 1; Font <= NumberOfFonts; ++Font)
        {
            const int Width = GetTextWidth(Text.c_str(), Font, WHOLE_TEXT, true);
            if (Width < 0)
                std::abort();
            if (GetTextFitLength(Font, Text.c_str(), Width / 2, false) > static_cast<int>(Text.size()))
                std::abort();
            GetTextHeight(Font, "one\ntwo {three} four\n");
        }
    }
    catch (PROGRAM_ERROR)
    {
    }
    catch (const TMyException&)
    {
    }
    ExitFonts();
    return 0;
}
