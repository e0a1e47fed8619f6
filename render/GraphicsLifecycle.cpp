// Start-up, reload after a patch, and shut-down of the graphics data.
#include "foundation/Exception.h"
#include "foundation/Paths.h"
#include "render/Graphics.h"

#include <string>

void InitGraphics()
{
    int MemoryCacheBytes = MEMORY_CACHE_BYTES;
    try
    {
        // Copies: the path buffers rotate.
        std::string Sprites = GetFileName(false, SPR_FILE);
        std::string Pictures = GetFileName(false, PIC_FILE);
        LoadSpriteFile(Sprites.c_str());
        LoadPictureFile(Pictures.c_str());
        InitMemoryCache();
        InitFonts();
    }
    CATCH_WRAP1(MemoryCacheBytes);
}

void ReloadSpriteFile()
{
    try
    {
        // The new index replaces the old one only when the whole file was read.
        std::string Sprites = GetFileName(false, SPR_FILE);
        LoadSpriteFile(Sprites.c_str());
        ResetVideoCache();
        ResetMemoryCache();
    }
    CATCH_WRAP();
}

void ReloadPictureFile()
{
    try
    {
        std::string Pictures = GetFileName(false, PIC_FILE);
        // The old pictures stay at hand until the new file and its fonts are good.
        TPictureFileBackup Old;
        SavePictureFile(Old);
        LoadPictureFile(Pictures.c_str());
        ResetVideoCache();
        ResetMemoryCache();
        try
        {
            InitFonts();
        }
        catch (...)
        {
            RestorePictureFile(Old);
            ResetVideoCache();
            ResetMemoryCache();
            throw;
        }
    }
    CATCH_WRAP();
}

void ExitGraphics()
{
    ExitVideoCache();
    ExitMemoryCache();
    ExitFonts();
    FreePictureFile();
    FreeSpriteFile();
}
