// Feeds arbitrary automap block files to the loader. The first input byte
// chooses the shape: even puts the rest behind complete field data (so the
// marks are reached at once), odd takes the rest as the whole file. Marks that
// load must come back the same after the block is saved and loaded again; a
// file that does not load must be kept aside whole when the block is saved.
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "world/Automap.h"
#include "tests/support/TestHooks.h"
#include "world/WorldHooks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int BX = 12;
constexpr int BY = 34;
constexpr int BZ = 7;

void WriteInput(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (File == nullptr)
        std::abort();
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), File) != Bytes.size())
        std::abort();
    std::fclose(File);
}

std::vector<uint8_t> ReadBack(const std::string& Path)
{
    std::vector<uint8_t> Bytes;
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (File == nullptr)
        std::abort();
    uint8_t Block[65536];
    size_t Count;
    while ((Count = std::fread(Block, 1, sizeof(Block), File)) > 0)
        Bytes.insert(Bytes.end(), Block, Block + Count);
    std::fclose(File);
    return Bytes;
}

std::vector<TAutomapMark> LiveMarks(const TAutomapBlock& Block)
{
    std::vector<TAutomapMark> Marks;
    for (int i = 0; i < Block.MarkCount; ++i)
    {
        const TAutomapMark& Mark = const_cast<TAutomapBlock&>(Block).Marks.at(i);
        if (Mark.x != 0 || Mark.y != 0)
            Marks.push_back(Mark);
    }
    return Marks;
}

// The scratch folder of this run, removed when the run ends.
std::string ScratchFolder;

void RemoveScratchFolder()
{
    std::error_code Error;
    std::filesystem::remove_all(ScratchFolder, Error);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "nemra-fuzz-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr)
        std::abort();
    ScratchFolder = Pattern;
    std::atexit(RemoveScratchFolder);
    std::strcpy(UserDirectory, Pattern.c_str());
    std::filesystem::create_directory(std::filesystem::path(Pattern) / "Automap");
    TWorldHooks Hooks = QuietWorldHooks();
    Hooks.TellFileProblem = [](const char*, bool) {};
    InstallWorldHooks(Hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    std::vector<uint8_t> File;
    if (Data[0] % 2 == 0)
    {
        File.resize(2 * AUTOMAP_FIELDS);
        for (size_t i = 0; i < File.size(); ++i)
            File[i] = static_cast<uint8_t>(i * 31);
    }
    File.insert(File.end(), Data + 1, Data + Size);
    const std::string Name = GetAutomapFileName(BX, BY, BZ);
    const std::string Aside = Name + DAMAGED_FILE_SUFFIX;
    std::remove(Aside.c_str());
    WriteInput(Name, File);

    try
    {
        InitAutomap();
        TAutomapBlock& Block = GetAutomapBlock(BX, BY, BZ);
        if (Block.MarkCount < 0 || Block.Dirty)
            std::abort();
        if (Block.MarkCount > AUTOMAP_MAX_MARKS)
            std::abort();
        for (int i = 0; i < Block.MarkCount; ++i)
        {
            const TAutomapMark& Mark = Block.Marks.at(i);
            if (strnlen(Mark.Text, sizeof(Mark.Text)) >= sizeof(Mark.Text))
                std::abort();
            // Only marks of the block's own fields and of known icons load.
            if (Mark.x / AUTOMAP_BLOCK_SIZE != BX || Mark.y / AUTOMAP_BLOCK_SIZE != BY ||
                Mark.Type < 0 || Mark.Type >= AUTOMAP_MARK_TYPES)
                std::abort();
        }
        std::vector<TAutomapMark> Before = LiveMarks(Block);
        // The export and the round trips are slow; a part of the inputs takes them.
        if (Data[0] % 4 == 2)
        {
            std::string Json;
            ExportAutomapBlock(BX, BY, BZ, Json);
        }
        if (Block.Damaged && Data[0] % 4 < 2)
        {
            Block.Dirty = true;
            if (!SaveAutomap() || ReadBack(Aside) != File)
                std::abort();
        }
        if (Before.empty())
        {
            InitAutomap();
            return 0;
        }

        Block.Dirty = true;
        SaveAutomap();
        InitAutomap();
        const TAutomapBlock& Again = GetAutomapBlock(BX, BY, BZ);
        std::vector<TAutomapMark> After = LiveMarks(Again);
        if (After.size() != Before.size())
            std::abort();
        for (size_t i = 0; i < After.size(); ++i)
        {
            if (After[i].x != Before[i].x || After[i].y != Before[i].y || After[i].Type != Before[i].Type ||
                std::strcmp(After[i].Text, Before[i].Text) != 0)
                std::abort();
        }
        // A file that loaded is never set aside.
        if (std::filesystem::exists(Aside))
            std::abort();
    }
    catch (const TMyException&)
    {
        // Reported failures are fine; crashes and sanitizer reports are not.
    }
    InitAutomap();
    return 0;
}
