// makedata: writes the client's data files into a directory.
//
//   makedata [--small | --full] DIRECTORY
//   makedata --icons DIRECTORY SIZE...
//
// --small (the default) writes the set the tests and the run command use;
// --full writes a set of live-world size for the benchmarks; --icons writes
// the program's icon instead, in the given sizes (the build's list of the
// icon theme's folders).

#include "ByteWriter.h"
#include "DatWriter.h"
#include "ImageWriter.h"
#include "Icons.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char USAGE[] = "usage: makedata [--small | --full] DIRECTORY\n"
                     "       makedata --icons DIRECTORY SIZE...\n";

// A size in pixels written in decimal, nothing else.
std::optional<int> ParseSize(const char* Text)
{
    int Value = 0;
    for (const char* c = Text; *c; ++c)
    {
        if (*c < '0' || *c > '9' || Value > 100000)
            return std::nullopt;
        Value = Value * 10 + (*c - '0');
    }
    if (*Text == 0)
        return std::nullopt;
    return Value;
}
} // namespace

int main(int argc, char** argv)
{
    bool FullSize = false;
    bool Icons = false;
    std::string Directory;
    // The icons' sizes; the data files take none.
    std::vector<int> Sizes;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--small") == 0)
            FullSize = false;
        else if (std::strcmp(argv[i], "--full") == 0)
            FullSize = true;
        else if (std::strcmp(argv[i], "--icons") == 0)
            Icons = true;
        else if (argv[i][0] != '-' && Directory.empty())
            Directory = argv[i];
        else if (const std::optional<int> Size = ParseSize(argv[i]))
            Sizes.push_back(*Size);
        else
        {
            std::fprintf(stderr, "%s", USAGE);
            return 2;
        }
    }
    if (Directory.empty() || Icons == Sizes.empty())
    {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    if (!MakeDirectories(Directory))
        return 1;
    if (Icons)
        return WriteIcons(Directory, Sizes) ? 0 : 1;

    TDatContent Content = BuildDatContent(FullSize);
    TByteWriter Dat;
    if (!EncodeDat(Content, Dat) || !Dat.save(Directory + "/Nemra.dat"))
        return 1;
    std::printf(
        "makedata: %s/Nemra.dat: %zu item types, %zu outfits, %zu effects, %zu missiles, %zu sprites\n",
        Directory.c_str(), Content.Items.size(), Content.Outfits.size(), Content.Effects.size(),
        Content.Missiles.size(), Content.Sprites.size());
    if (!WriteSpriteFile(Content, FullSize, Directory + "/Nemra.spr") ||
        !WritePictureFile(Directory + "/Nemra.pic"))
        return 1;
    return 0;
}
