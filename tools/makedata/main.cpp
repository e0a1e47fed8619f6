// makedata: writes the client's data files into a directory.
//
//   makedata [--small | --full | --icons] DIRECTORY
//
// --small (the default) writes the set the tests and the run command use;
// --full writes a set of live-world size for the benchmarks; --icons writes
// the program's icon in the sizes of the desktop's icon theme instead.

#include "ByteWriter.h"
#include "DatWriter.h"
#include "ImageWriter.h"
#include "Icons.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    bool FullSize = false;
    bool Icons = false;
    std::string Directory;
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
        else
        {
            std::fprintf(stderr, "usage: makedata [--small | --full | --icons] DIRECTORY\n");
            return 2;
        }
    }
    if (Directory.empty())
    {
        std::fprintf(stderr, "usage: makedata [--small | --full | --icons] DIRECTORY\n");
        return 2;
    }
    if (!MakeDirectories(Directory))
        return 1;
    if (Icons)
        return WriteIcons(Directory) ? 0 : 1;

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
