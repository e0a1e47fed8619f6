// A user-data directory of its own for tests that touch the automap, with an
// empty "Automap" folder and a cache that starts empty and is dropped unsaved.
#pragma once

#include "foundation/Paths.h"
#include "world/Automap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

class TTemporaryAutomap
{
public:
    TTemporaryAutomap()
    {
        char Pattern[] = "/tmp/nemra-automap-XXXXXX";
        if (mkdtemp(Pattern) == nullptr)
            ADD_FAILURE() << "no temporary directory";
        Root = Pattern;
        std::filesystem::create_directory(Root / "Automap");
        std::strcpy(SavedUserDirectory, UserDirectory);
        std::strcpy(UserDirectory, Root.c_str());
        InitAutomap();
    }

    ~TTemporaryAutomap()
    {
        InitAutomap();
        std::strcpy(UserDirectory, SavedUserDirectory);
        std::error_code Error;
        std::filesystem::remove_all(Root, Error);
    }

    // Records a walking cost without marking the block as changed.
    static void SetWaypoints(int x, int y, int z, int Waypoints)
    {
        GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z)
            .Waypoints[(x % AUTOMAP_BLOCK_SIZE) * AUTOMAP_BLOCK_SIZE + y % AUTOMAP_BLOCK_SIZE] =
            static_cast<uint8_t>(Waypoints);
    }

    std::filesystem::path Root;
    char SavedUserDirectory[PATH_LENGTH] = {};
};
