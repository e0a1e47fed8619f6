// makedata: writes the client's data files into a directory.
//
//   makedata [--small | --full] DIRECTORY
//
// --small (the default) writes the set the tests and the run command use;
// --full writes a set of live-world size for the benchmarks.

#include "ByteWriter.h"
#include "DatWriter.h"
#include "ImageWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    bool FullSize = false;
    std::string Directory;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--small") == 0)
            FullSize = false;
        else if (std::strcmp(argv[i], "--full") == 0)
            FullSize = true;
        else if (argv[i][0] != '-' && Directory.empty())
            Directory = argv[i];
        else
        {
            std::fprintf(stderr, "usage: makedata [--small | --full] DIRECTORY\n");
            return 2;
        }
    }
    if (Directory.empty())
    {
        std::fprintf(stderr, "usage: makedata [--small | --full] DIRECTORY\n");
        return 2;
    }
    if (!MakeDirectories(Directory))
        return 1;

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
