/*
 * Opens a DirectDraw 4 object, records whether its driver can stretch blits, checks the colour
 * depth of the current display and collects the usable full-screen modes. EnumDisplayModes calls
 * CollectDisplayMode once per mode. Each accepted mode grows a plain new[] array held in a
 * TModeList, and ListDisplayModes then hands that array and its length to the caller.
 */
#include "render/DirectDrawDisplay.h"

#include "foundation/Exception.h"
#include "platform/DirectDraw.h"
#include "render/Surface.h"

#include <algorithm>

using namespace Platform;

namespace
{
// Context passed through EnumDisplayModes. Modes is owned by whoever holds the list and is
// reallocated one entry longer for each accepted mode.
struct TModeList
{
    TDisplayMode* Modes = nullptr;
    int Count = 0;
};

// Keeps only modes of at least 640 x 480 and at least 16 bits per pixel. It always returns
// DDENUMRET_OK, so one mode being refused never stops the enumeration.
HRESULT CollectDisplayMode(TDDSurfaceDesc* Desc, void* Context)
{
    auto* List = static_cast<TModeList*>(Context);
    // A value the driver does not describe counts as 0, which the filter refuses.
    int Width = (Desc->Flags & DDSD_WIDTH) != 0 ? Desc->Width : 0;
    int Height = (Desc->Flags & DDSD_HEIGHT) != 0 ? Desc->Height : 0;
    int Bits = (Desc->PixelFormat.Flags & DDPF_RGB) != 0 ? Desc->PixelFormat.RGBBitCount : 0;
    int Refresh = (Desc->Flags & DDSD_REFRESHRATE) != 0 ? Desc->RefreshRate : 0;
    if (Width > 639 && Height > 479 && Bits > 15)
    {
        // Each accepted mode replaces the array with a fresh one a single entry longer. Three
        // accepted modes give arrays of 1, 2 and 3 entries, with the old contents copied over and
        // freed each time.
        auto* Grown = new TDisplayMode[static_cast<size_t>(List->Count) + 1];
        std::copy_n(List->Modes, List->Count, Grown);
        delete[] List->Modes;
        List->Modes = Grown;
        List->Modes[List->Count++] = TDisplayMode{Width, Height, Bits, Refresh};
    }
    return DDENUMRET_OK;
}
} // namespace

IDirectDraw4* OpenDirectDraw()
{
    IDirectDraw4* First = nullptr;
    if (DirectDrawCreate(nullptr, &First, nullptr, GetProbeWindow()) != DD_OK || First == nullptr)
        throw CANNOT_INIT_DIRECTX;
    IDirectDraw4* DirectDraw = nullptr;
    // First is released whatever the query returns, because a successful COM QueryInterface gives
    // DirectDraw its own reference.
    HRESULT Query = First->QueryInterface(&DirectDraw);
    First->Release();
    if (Query != DD_OK || DirectDraw == nullptr)
        throw CANNOT_INIT_DIRECTX;

    TDDCaps Driver, Emulation;
    const uint32_t Stretching =
        DDFXCAPS_BLTSHRINKX | DDFXCAPS_BLTSTRETCHX | DDFXCAPS_BLTSHRINKY | DDFXCAPS_BLTSTRETCHY;
    // All four shrink and stretch bits must be set in the driver caps. A failing GetCaps also
    // counts as no stretching.
    bool CanStretch =
        DirectDraw->GetCaps(&Driver, &Emulation) == DD_OK && (Driver.FXCaps & Stretching) == Stretching;
    SetNoStretchingDefault(!CanStretch);
    return DirectDraw;
}

void CheckDisplayColorDepth(IDirectDraw4* DirectDraw)
{
    TDDSurfaceDesc Display;
    // A failing GetDisplayMode is not treated as an error; only a known depth below 16 bits
    // raises.
    if (DirectDraw->GetDisplayMode(&Display) == DD_OK && Display.PixelFormat.RGBBitCount < 16)
        throw COLOR_DEPTH_TOO_LOW;
}

int ListDisplayModes(IDirectDraw4* DirectDraw, TDisplayMode*& Modes)
{
    Modes = nullptr;
    TModeList List;
    // On failure, any modes gathered so far are freed and Modes is left null with a count of 0.
    if (DirectDraw->EnumDisplayModes(0, nullptr, &List, CollectDisplayMode) != DD_OK)
    {
        delete[] List.Modes;
        return 0;
    }
    Modes = List.Modes;
    return List.Count;
}
