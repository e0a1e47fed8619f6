/*
 * The DirectDraw engine behind CSurface. init opens DirectDraw and the frame timing; create runs
 * setVideoMode and then createSurfaces. createSurfaces makes the primary and screen surfaces,
 * tries a Direct3D device on TEMP_SURFACE for light effects and keeps it only if a real test draw
 * passes, and then makes the scratch, cache, automap and sprite cache surfaces. Drawing goes
 * either through Blt calls in bltWithRetries or through locked pixel writes in writePixels, and
 * both retry while the surface is busy. The Surface, Rect and KeyColour slots and the file-level
 * memory kinds are indexed by surface number. present copies or flips SCREEN_SURFACE to the
 * display, and restoreSurfaces rebuilds everything once any surface is lost.
 */
#include "render/SurfaceDX.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Stopwatch.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/DirectDrawDisplay.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace Platform;

namespace
{
// 1 video memory, 2 elsewhere, 0 not created; by surface number.
int SurfaceMemoryKind[NUMBER_OF_SURFACES + 1] = {};
// Counts the calls to createSurface that succeeded. createSurfaces reports it through CATCH_WRAP1,
// so an error shows how far creation got. It is set to 2 once primary and screen exist, and
// lowered when a render-target TEMP_SURFACE is given up.
int CreatedSurfaceCount = 0;

// A surface that stays busy longer than this is given up for this call, so a
// stuck driver cannot hang the client's only thread.
constexpr int MAX_BUSY_TRIES = 1000;

// The light-map vertex: pre-transformed, with diffuse and specular colours
// and one pair of texture coordinates.
struct TLightVertex
{
    float X;
    float Y;
    float Z;
    float Rhw;
    uint32_t Diffuse;
    uint32_t Specular;
    float U;
    float V;
};
static_assert(sizeof(TLightVertex) == 32);

// Tells DrawPrimitive how each vertex is laid out. XYZRHW means the positions are already in
// pixels, so no transform or viewport matrix applies to them.
constexpr uint32_t LIGHT_VERTEX_FORMAT = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Packs the colour as ARGB with 8 bits each, after masking every value to its low 8 bits. For
// example, Rgb {255, 128, 0} with Alpha 255 gives 0xFFFF8000.
uint32_t Packed(const int* Rgb, int Alpha)
{
    return (static_cast<uint32_t>(Alpha & 255) << 24) | (static_cast<uint32_t>(Rgb[0] & 255) << 16) |
           (static_cast<uint32_t>(Rgb[1] & 255) << 8) | static_cast<uint32_t>(Rgb[2] & 255);
}

// The four vertices of one quad: top-left, top-right, bottom-left, bottom-right.
void MakeQuad(TLightVertex Quad[4], int X, int Y, int Width, int Height, const int* Corners, int Alpha)
{
    const float Left = static_cast<float>(X), Top = static_cast<float>(Y);
    const float Right = static_cast<float>(X + Width), Bottom = static_cast<float>(Y + Height);
    const float Xs[4] = {Left, Right, Left, Right};
    const float Ys[4] = {Top, Top, Bottom, Bottom};
    for (int i = 0; i < 4; ++i)
        Quad[i] = TLightVertex{Xs[i],
                               Ys[i],
                               0.0f,
                               1.0f,
                               Packed(Corners + 3 * i, Alpha),
                               0xFF000000u,
                               static_cast<float>(i & 1),
                               static_cast<float>(i >> 1)};
}

void Yield()
{
    // Sleeping zero milliseconds gives up the rest of the time slice, so the driver can finish the
    // work that keeps the surface busy.
    SleepMilliseconds(0);
}

// Repeats Attempt while the surface answers busy, a bounded number of times;
// true when it succeeded.
template <typename TAttempt> bool RetryWhileBusy(TAttempt Attempt)
{
    // Attempt runs at most MAX_BUSY_TRIES times. Any answer other than DD_OK or DDERR_SURFACEBUSY
    // ends the loop at once with false.
    for (int Try = 0; Try < MAX_BUSY_TRIES; ++Try)
    {
        HRESULT Result = Attempt();
        if (Result == DD_OK)
            return true;
        if (Result != DDERR_SURFACEBUSY)
            return false;
        Yield();
    }
    return false;
}

bool LockWithRetries(IDirectDrawSurface4* Target, TDDSurfaceDesc& Desc)
{
    // Locks the whole surface (the rectangle is null). On success Desc holds the pointer, pitch,
    // size and pixel format, and the caller must Unlock.
    return RetryWhileBusy([&]
                          { return Target->Lock(nullptr, &Desc, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr); });
}

void WritePixelValue(uint8_t* At, int Bytes, uint32_t Value)
{
    // Writes the low byte first. For example, Bytes 2 and Value 0xF800 write 0x00 and then 0xF8.
    for (int i = 0; i < Bytes; ++i)
        At[i] = static_cast<uint8_t>(Value >> (8 * i));
}

uint32_t ChannelBits(uint32_t Mask, int Value)
{
    // A format without this channel takes no bits from it.
    if (Mask == 0)
        return 0;
    // The mask's lowest run of one bits: where the channel starts and how wide it is.
    int Shift = std::countr_zero(Mask);
    int Width = std::countr_one(Mask >> Shift);
    // Keeps the top Width bits of the 8-bit value at the channel's place. With mask 0xF800, Shift
    // is 11 and Width is 5, so Value 200 gives 200 >> 3 = 25, and 25 << 11 = 0xC800. A channel
    // wider than 8 bits gets the 8 bits at its low end.
    return (static_cast<uint32_t>(Value & 255) >> (8 - std::min(Width, 8))) << Shift;
}

uint32_t ColorValue(const TDDPixelFormat& Format, int R, int G, int B)
{
    // Below 16 bits every colour maps to 0, so no real colour value is produced there.
    if (Format.RGBBitCount < 16)
        return 0;
    // In a 565 format, white gives 0xF800 | 0x07E0 | 0x001F = 0xFFFF.
    return ChannelBits(Format.RBitMask, R) | ChannelBits(Format.GBitMask, G) |
           ChannelBits(Format.BBitMask, B);
}

} // namespace

CSurface* CreateSurfaceDX()
{
    // The new object belongs to the caller; the factory is used for engine number 0.
    return new CSurfaceDX();
}

CSurfaceDX::CSurfaceDX()
{
    FrameStatistics = new TFrameTimeStatistics();
}

CSurfaceDX::~CSurfaceDX()
{
    // The count is file-level and shared, so the next engine object starts again from zero.
    CreatedSurfaceCount = 0;
}

// ---- Set-up, modes and surfaces ----

void CSurfaceDX::init()
{
    try
    {
        // Every slot is emptied before DirectDraw opens, so the asserts in createSurfaces and the
        // null checks in releaseSurfaces see a clean state.
        hWindow = nullptr;
        ViewMode = 0;
        DirectDraw = nullptr;
        Direct3D = nullptr;
        Device = nullptr;
        Viewport = nullptr;
        // createSurfaces reads this size for all sprite cache surfaces, so it must be set before
        // create.
        CacheSurfaceWidth = CacheSurfaceHeight = 320;
        for (int S = 0; S < SURFACE_SLOTS; ++S)
        {
            Surface[S] = nullptr;
            KeyColour[S] = -1;
            SurfaceMemoryKind[S] = MEMORY_NONE;
            Rect[S] = TBoundRect{};
        }
        // Fills the fixed sizes of the scratch, automap and sprite cache rectangles that
        // createSurfaces uses as widths and heights.
        setFixedSurfaceRects(Rect);

        // setVideoMode, createSurfaces and most of the other calls assert or require this object.
        DirectDraw = OpenDirectDraw();
        initFrameTiming();
        // The frame pacing starts with the limit from the ConfineFramerate option.
        setFrameRateLimit(ConfineFramerate);
    }
    CATCH_WRAP();
}

void CSurfaceDX::exit()
{
    try
    {
        // The surfaces and the Direct3D objects were made from DirectDraw, so they go first.
        releaseSurfaces();
        if (DirectDraw != nullptr)
            DirectDraw->Release();
        DirectDraw = nullptr;
    }
    CATCH_WRAP();
}

bool CSurfaceDX::isAvailable()
{
    return true;
}

void CSurfaceDX::updateWindowRect()
{
    try
    {
        // Only a windowed view follows the window; in full screen setVideoMode has already fixed
        // the rectangles to the display size.
        if (ViewMode == WINDOWED_MODE && hWindow != nullptr)
            readClientRect(Rect);
    }
    CATCH_WRAP();
}

void CSurfaceDX::setVideoMode(int VMode, TDisplayMode* GMode)
{
    try
    {
        ASSERT(DirectDraw!=NULL);
        ASSERT(hWindow!=NULL);
        ASSERT1(VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE, VMode);
        ASSERT(VMode==WINDOWED_MODE || GMode!=NULL);
        if (VMode == WINDOWED_MODE)
        {
            // Windowed mode shares the desktop: normal cooperative level, and the rectangles come
            // from the client area.
            if (DirectDraw->SetCooperativeLevel(hWindow, DDSCL_NORMAL) != DD_OK)
                throw CANNOT_SET_COOPERATIVE_LEVEL;
            readClientRect(Rect);
        }
        else
        {
            // These are stored before the switch, so they stay set even when the switch then
            // fails.
            FullscreenWidth = GMode->Width;
            FullscreenHeight = GMode->Height;
            FullscreenBitsPerPixel = GMode->BitsPerPixel;
            if (DirectDraw->SetCooperativeLevel(hWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK)
                throw CANNOT_SET_COOPERATIVE_LEVEL;
            // The refresh rate is left to the display.
            if (DirectDraw->SetDisplayMode(GMode->Width, GMode->Height, GMode->BitsPerPixel, 0, 0) != DD_OK)
                throw CANNOT_SET_DISPLAY_MODE;
            // In full screen primary and screen cover the whole display; at 800 x 600 both become
            // {0, 0, 800, 600}.
            Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = TBoundRect{0, 0, GMode->Width, GMode->Height};
            WindowRect = Rect[PRIMARY_SURFACE];
        }
        // This is set only after every step succeeded, so a throw leaves the earlier mode value in
        // place.
        ViewMode = VMode;
    }
    CATCH_WRAP1(VMode);
}

bool CSurfaceDX::createSurface(int Number, int Width, int Height, bool VideoOnly, bool RenderTarget)
{
    // Tries video memory first and falls back to system memory unless VideoOnly is set.
    // RenderTarget adds the cap that a Direct3D device needs to draw into the surface. On false
    // the slot is null.
    TDDSurfaceDesc Desc;
    Desc.Flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    Desc.Width = Width;
    Desc.Height = Height;
    uint32_t Caps = DDSCAPS_OFFSCREENPLAIN | (RenderTarget ? DDSCAPS_3DDEVICE : 0);
    Desc.Caps = Caps | DDSCAPS_VIDEOMEMORY;
    // A remembered key belongs to the previous surface, and -1 makes doSetColorKey set the key
    // again on the new one.
    KeyColour[Number] = -1;
    int Kind = MEMORY_VIDEO;
    if (DirectDraw->CreateSurface(&Desc, &Surface[Number], nullptr) != DD_OK)
    {
        Surface[Number] = nullptr;
        if (VideoOnly)
            return false;
        Desc.Caps = Caps;
        Kind = MEMORY_SYSTEM;
        if (DirectDraw->CreateSurface(&Desc, &Surface[Number], nullptr) != DD_OK)
        {
            Surface[Number] = nullptr;
            return false;
        }
    }
    // Kept by surface number, so a surface given up and made again keeps its own entry.
    SurfaceMemoryKind[Number] = Kind;
    // Only successes are counted.
    ++CreatedSurfaceCount;
    return true;
}

void CSurfaceDX::releaseSurface(int Number)
{
    // Safe on an empty slot. It does not touch CreatedSurfaceCount, which is why giveUpDirect3D
    // lowers the count itself.
    if (Surface[Number] != nullptr)
        Surface[Number]->Release();
    Surface[Number] = nullptr;
    KeyColour[Number] = -1;
    SurfaceMemoryKind[Number] = MEMORY_NONE;
}

// The viewport, the device and Direct3D, in this order.
void CSurfaceDX::releaseDirect3D()
{
    if (Viewport != nullptr)
        Viewport->Release();
    Viewport = nullptr;
    if (Device != nullptr)
        Device->Release();
    Device = nullptr;
    if (Direct3D != nullptr)
        Direct3D->Release();
    Direct3D = nullptr;
}

void CSurfaceDX::giveUpDirect3D(bool TempMade)
{
    // TempMade is true only when the render-target TEMP_SURFACE was actually made. It is released
    // here so that createSurfaces can make a plain one once Direct3D is null.
    if (TempMade)
    {
        --CreatedSurfaceCount;
        releaseSurface(TEMP_SURFACE);
    }
    // The device holds the render target; let both go now rather than at the
    // next release, so the video memory is free for the surfaces still to come.
    releaseDirect3D();
}

bool CSurfaceDX::createSurfaces()
{
    try
    {
        // Every slot must be empty, so after a first creation releaseSurfaces has to run before
        // this is called again.
        ASSERT(DirectDraw!=NULL);
        ASSERT(Direct3D==NULL);
        ASSERT(Surface[PRIMARY_SURFACE]==NULL);
        ASSERT(Surface[SCREEN_SURFACE]==NULL);
        ASSERT(Surface[TEMP_SURFACE]==NULL);
        ASSERT(Surface[CACHE_SURFACE]==NULL);
        ASSERT(Surface[AUTOMAP_SURFACE]==NULL);
        ASSERT(Surface[SPRITE_SURFACE]==NULL);
        ASSERT1(ViewMode==WINDOWED_MODE || ViewMode==FULLSCREEN_MODE, ViewMode);

        CreatedSurfaceCount = 0;
        CheckDisplayColorDepth(DirectDraw);

        // In windowed mode the primary is the desktop itself. SCREEN_SURFACE is off-screen and
        // sized to the desktop mode, not to the window, so updateWindowRect only re-reads the
        // rectangle.
        if (ViewMode == WINDOWED_MODE)
        {
            TDDSurfaceDesc Desc;
            Desc.Flags = DDSD_CAPS;
            Desc.Caps = DDSCAPS_PRIMARYSURFACE;
            if (DirectDraw->CreateSurface(&Desc, &Surface[PRIMARY_SURFACE], nullptr) != DD_OK)
            {
                Surface[PRIMARY_SURFACE] = nullptr;
                throw SURFACE_ERROR_13;
            }
            // The clipper needs the primary that was just made, because attachClipper asserts it.
            attachClipper();
            SurfaceMemoryKind[PRIMARY_SURFACE] = MEMORY_VIDEO;
            TVideoMode Desktop = hWindow->getDesktopMode();
            if (!createSurface(SCREEN_SURFACE, Desktop.Width, Desktop.Height, false, false))
                throw SURFACE_ERROR_14;
        }
        else
        {
            // Full screen uses a flip chain with one back buffer; SCREEN_SURFACE is that attached
            // back buffer, and present flips instead of copying.
            TDDSurfaceDesc Desc;
            Desc.Flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
            Desc.BackBufferCount = 1;
            Desc.Caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            if (DirectDraw->CreateSurface(&Desc, &Surface[PRIMARY_SURFACE], nullptr) != DD_OK)
            {
                Surface[PRIMARY_SURFACE] = nullptr;
                throw SURFACE_ERROR_13;
            }
            if (Surface[PRIMARY_SURFACE]->GetAttachedSurface(DDSCAPS_BACKBUFFER, &Surface[SCREEN_SURFACE]) !=
                DD_OK)
            {
                Surface[SCREEN_SURFACE] = nullptr;
                throw SURFACE_ERROR_14;
            }
            SurfaceMemoryKind[PRIMARY_SURFACE] = SurfaceMemoryKind[SCREEN_SURFACE] = MEMORY_VIDEO;
        }
        // The windowed path counted one surface through createSurface and the full-screen path
        // none, so both now say 2.
        CreatedSurfaceCount = 2;

        // The Direct3D path: the first step that fails ends it, and the engine
        // goes on without light effects.
        if (DirectDraw->QueryInterface(&Direct3D) != DD_OK)
            Direct3D = nullptr;
        if (Direct3D != nullptr)
        {
            const TBoundRect& Temp = Rect[TEMP_SURFACE];
            // The device draws into TEMP_SURFACE, so TEMP is made as a render target here. The
            // same surface also serves as the first scratch surface of the keyed stretch.
            bool TempMade = createSurface(TEMP_SURFACE, Temp.right, Temp.bottom, false, true);
            bool Working = TempMade;
            // Each step runs only while Working is still true, so the first failure skips all
            // later steps.
            Working = Working && Direct3D->CreateDevice(IID_IDirect3DHALDevice, Surface[TEMP_SURFACE],
                                                        &Device, nullptr) == DD_OK;
            Working = Working && Direct3D->CreateViewport(&Viewport, nullptr) == DD_OK &&
                      Device->AddViewport(Viewport) == DD_OK;
            if (Working)
            {
                TD3DViewport Data;
                Data.X = 0;
                Data.Y = 0;
                // The viewport covers the whole TEMP rectangle, and the scale is half its width
                // and height.
                Data.Width = Temp.right - Temp.left;
                Data.Height = Temp.bottom - Temp.top;
                Data.ScaleX = static_cast<float>(Data.Width) * 0.5f;
                Data.ScaleY = static_cast<float>(Data.Height) * 0.5f;
                Data.MaxX = Data.MaxY = 1.0f;
                Data.MinZ = Data.MaxZ = 0.0f;
                Working = Viewport->SetViewport(&Data) == DD_OK;
            }
            if (Working)
            {
                TD3DDeviceDesc Hardware, Emulation;
                // The hardware must offer ZERO as source factor and SRCCOLOR as destination
                // factor, which together give target times drawn colour.
                Working = Device->GetCaps(&Hardware, &Emulation) == DD_OK &&
                          (Hardware.SrcBlendCaps & D3DPBLENDCAPS_ZERO) != 0 &&
                          (Hardware.DestBlendCaps & D3DPBLENDCAPS_SRCCOLOR) != 0;
            }
            // The drawn colour multiplies the target.
            Working = Working && Device->SetCurrentViewport(Viewport) == DD_OK &&
                      Device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1) == DD_OK &&
                      Device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ZERO) == DD_OK &&
                      Device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR) == DD_OK;
            // A real draw and read-back decides in the end, because the caps alone may not match
            // what the driver does.
            Working = Working && testLightEffects();
            if (!Working)
                giveUpDirect3D(TempMade);
        }

        // With Direct3D kept, TEMP_SURFACE already exists as a render target; otherwise it is made
        // here as a plain surface.
        if (Direct3D == nullptr &&
            !createSurface(TEMP_SURFACE, Rect[TEMP_SURFACE].right, Rect[TEMP_SURFACE].bottom, false, false))
            throw SURFACE_ERROR_15;
        if (!createSurface(STRETCH_SURFACE, Rect[STRETCH_SURFACE].right, Rect[STRETCH_SURFACE].bottom, false,
                           false))
            throw SURFACE_ERROR_16;
        if (!createSurface(CACHE_SURFACE, Rect[CACHE_SURFACE].right, Rect[CACHE_SURFACE].bottom, false,
                           false))
            throw SURFACE_ERROR_17;
        if (!createSurface(AUTOMAP_SURFACE, Rect[AUTOMAP_SURFACE].right, Rect[AUTOMAP_SURFACE].bottom, false,
                           false))
            throw SURFACE_ERROR_18;

        CacheSurfaceCount = 0;
        // Numbers SPRITE_SURFACE + i run from 6 to 21, the last of NUMBER_OF_SURFACES 22. The
        // first 8 may fall back to system memory and are required. The rest must be in video
        // memory and stop the loop at the first failure: if i = 10 fails, CacheSurfaceCount stays
        // 10.
        for (int i = 0; i < NUMBER_OF_CACHE_SURFACES; ++i)
        {
            bool VideoOnly = i >= 8;
            if (!createSurface(SPRITE_SURFACE + i, CacheSurfaceWidth, CacheSurfaceHeight, VideoOnly, false))
            {
                if (!VideoOnly)
                    throw SURFACE_ERROR_19;
                break;
            }
            ++CacheSurfaceCount;
        }

        SurfacesLost = false;
        // changeMode clears this before changeModeAnew, so checkContentLost answers true only when
        // this creation ran within that call.
        ContentLost = true;
        return true;
    }
    CATCH_WRAP1(CreatedSurfaceCount);
}

void CSurfaceDX::releaseSurfaces()
{
    try
    {
        // Without DirectDraw nothing was made, so there is nothing to release.
        if (DirectDraw == nullptr)
            return;
        // Leaving exclusive mode first gives the display back to the desktop.
        if (ViewMode == FULLSCREEN_MODE && hWindow != nullptr)
            DirectDraw->SetCooperativeLevel(hWindow, DDSCL_NORMAL);
        // In full screen this is the reference to the primary's back buffer.
        releaseSurface(SCREEN_SURFACE);
        // The loop meets SCREEN_SURFACE again, but its slot is already null by then.
        for (int S = 0; S < SURFACE_SLOTS; ++S)
            releaseSurface(S);
        CacheSurfaceCount = 0;
        releaseDirect3D();
        // ViewMode 0 makes present do nothing until setVideoMode runs again.
        ViewMode = 0;
    }
    CATCH_WRAP();
}

bool CSurfaceDX::create(int VMode, TDisplayMode* GMode)
{
    try
    {
        return createOrRelease(VMode, GMode);
    }
    CATCH_WRAP1(VMode);
}

bool CSurfaceDX::restoreSurfaces(int VMode, TDisplayMode* GMode)
{
    try
    {
        ASSERT(DirectDraw!=NULL);
        // While another program holds exclusive mode nothing can be restored; the loss is reported
        // and the call is tried again later.
        if (DirectDraw->TestCooperativeLevel() == DDERR_EXCLUSIVEMODEALREADYSET)
        {
            SurfacesLost = true;
            return false;
        }
        SurfacesLost = false;
        for (int S = 0; S < SURFACE_SLOTS; ++S)
        {
            if (Surface[S] != nullptr && Surface[S]->IsLost() == DDERR_SURFACELOST)
            {
                // Nothing is restored in place: everything is made anew.
                releaseSurfaces();
                // Returns create's result, so a failed re-creation shows up to the caller as
                // false.
                return create(VMode, GMode);
            }
        }
        return true;
    }
    CATCH_WRAP1(VMode);
}

bool CSurfaceDX::changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force)
{
    try
    {
        // True exactly during the frame whose mode switch made the surfaces anew.
        ContentLost = false;
        changeModeAnew(Window, VMode, GMode, Force);
        return true;
    }
    CATCH_WRAP2(VMode, Force);
}

void CSurfaceDX::attachClipper()
{
    try
    {
        ASSERT(DirectDraw!=NULL);
        ASSERT(hWindow!=NULL);
        ASSERT(Surface[PRIMARY_SURFACE]!=NULL);
        IDirectDrawClipper* Clipper = nullptr;
        if (DirectDraw->CreateClipper(0, &Clipper, nullptr) != DD_OK)
            throw CANNOT_CREATE_CLIPPER;
        // The clipper tied to the window limits blits to the primary to the window's visible area.
        Clipper->SetHWnd(0, hWindow);
        Surface[PRIMARY_SURFACE]->SetClipper(Clipper);
        // After SetClipper the primary holds its own reference, so the local one is let go.
        Clipper->Release();
    }
    CATCH_WRAP();
}

int CSurfaceDX::enumerateDisplayModes(TDisplayMode*& Modes)
{
    try
    {
        ASSERT(DirectDraw!=NULL);
        // The count is also kept in DisplayModeCount, which the error wrapper reports.
        DisplayModeCount = ListDisplayModes(DirectDraw, Modes);
        return DisplayModeCount;
    }
    CATCH_WRAP1(DisplayModeCount);
}

void CSurfaceDX::getSurfaceRect(int Number, TRect* Out)
{
    try
    {
        if (!In(Number, 0, NUMBER_OF_SURFACES - 1))
            ThrowAssertion(__FILE__, __LINE__, "In(Surface,0,NUMBER_OF_SURFACES-1) [bug0000290]", "Surface",
                           Number);
        // Turns edges into a size: {10, 20, 110, 70} becomes x 10, y 20, width 100, height 50.
        const TBoundRect& R = Rect[Number];
        *Out = TRect{R.left, R.top, R.right - R.left, R.bottom - R.top};
    }
    CATCH_WRAP1(Number);
}

int CSurfaceDX::getMemoryKind(int Number)
{
    try
    {
        ASSERT1(In(Number,0,NUMBER_OF_SURFACES-1), Number);
        // 0 means the surface was not made or was released, 1 video memory, 2 system memory.
        return SurfaceMemoryKind[Number];
    }
    CATCH_WRAP1(Number);
}

bool CSurfaceDX::supportsLightEffects()
{
    // Direct3D stays non-null only when every step in createSurfaces and the test draw succeeded.
    return Direct3D != nullptr;
}

bool CSurfaceDX::checkContentLost(int)
{
    return ContentLost;
}

void CSurfaceDX::clear(int, int, int, int, int) {}

void CSurfaceDX::setSmoothing(bool) {}

bool CSurfaceDX::testLightEffects()
{
    if (Direct3D == nullptr)
        return false;
    // A white 32 x 32 square, then a black quad over it. With the multiplying blend the centre
    // pixel at (16, 16) must become black.
    fillRect(TEMP_SURFACE, 0, 0, 32, 32, 255, 255, 255, 255);
    const int Black[12] = {};
    drawShadedQuad(0, 0, 32, 32, Black);
    TDDSurfaceDesc Desc;
    // On a lock failure the test fails and Direct3D is given up.
    if (!LockWithRetries(Surface[TEMP_SURFACE], Desc))
        return false;
    bool Black16 = false;
    int Bits = Desc.PixelFormat.RGBBitCount;
    if (Bits >= 16)
    {
        int Bytes = Bits / 8;
        const uint8_t* Pixel =
            Desc.Surface + 16 * static_cast<size_t>(Desc.Pitch) + 16 * static_cast<size_t>(Bytes);
        // Only a pixel with every byte zero passes; a blend the driver ignored leaves it white.
        Black16 = std::all_of(Pixel, Pixel + Bytes, [](uint8_t Byte) { return Byte == 0; });
    }
    Surface[TEMP_SURFACE]->Unlock(nullptr);
    return Black16;
}

// ---- Drawing ----

uint32_t CSurfaceDX::pixelFromColor(IDirectDrawSurface4* Target, int R, int G, int B)
{
    // The format is read from the target each time, because surfaces can differ in format; an
    // unreadable format gives 0.
    TDDPixelFormat Format;
    if (Target->GetPixelFormat(&Format) != DD_OK)
        return 0;
    return ColorValue(Format, R, G, B);
}

bool CSurfaceDX::isSourceInside(int FromSurface, const TBoundRect& From) const
{
    // Compares against the surface's own Rect, not its allocated size, so parts of a surface
    // outside its used area are never read.
    const TBoundRect& Bounds = Rect[FromSurface];
    return From.left >= Bounds.left && From.top >= Bounds.top && From.right <= Bounds.right &&
           From.bottom <= Bounds.bottom;
}

bool CSurfaceDX::bltWithRetries(int ToSurface, const TBoundRect& To, int FromSurface, const TBoundRect* From,
                                uint32_t Flags, uint32_t FillColor)
{
    IDirectDrawSurface4* Target = Surface[ToSurface];
    // FromSurface -1 means a colour fill without a source. A missing target, or a missing source
    // when one is named, fails at once.
    IDirectDrawSurface4* Source = FromSurface >= 0 ? Surface[FromSurface] : nullptr;
    if (Target == nullptr || (FromSurface >= 0 && Source == nullptr))
        return false;
    TDDRect ToRect{To.left, To.top, To.right, To.bottom};
    TDDRect FromRect;
    if (From != nullptr)
        FromRect = TDDRect{From->left, From->top, From->right, From->bottom};
    TDDBltFX FX;
    FX.FillColor = FillColor;
    return RetryWhileBusy(
        [&]
        {
            // The fill colour structure goes along only for a colour fill.
            return Target->Blt(&ToRect, Source, From != nullptr ? &FromRect : nullptr, Flags | DDBLT_WAIT,
                               (Flags & DDBLT_COLORFILL) != 0 ? &FX : nullptr);
        });
}

void CSurfaceDX::fillRect(int Number, int X, int Y, int Width, int Height, int R, int G, int B, int)
{
    try
    {
        ASSERT1(In(Number,0,NUMBER_OF_SURFACES-1), Number);
        // An empty slot is skipped without error; the alpha parameter plays no part in this
        // engine.
        if (Surface[Number] == nullptr)
            return;
        bltWithRetries(Number, TBoundRect{X, Y, X + Width, Y + Height}, -1, nullptr, DDBLT_COLORFILL,
                       pixelFromColor(Surface[Number], R, G, B));
    }
    CATCH_WRAP1(Number);
}

void CSurfaceDX::fillRectClipped(int Number, int X, int Y, int Width, int Height, int R, int G, int B,
                                 int ClipX, int ClipY, int ClipWidth, int ClipHeight, int A)
{
    try
    {
        // From is only a copy that clipRect requires; only To is used for the fill.
        TBoundRect To{X, Y, X + Width, Y + Height};
        TBoundRect From = To;
        if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
            return;
        fillRect(Number, To.left, To.top, To.right - To.left, To.bottom - To.top, R, G, B, A);
    }
    CATCH_WRAP1(Number);
}

void CSurfaceDX::drawHorizontalLine(int Number, int X, int Y, int Length, int R, int G, int B)
{
    // A line is a fill one pixel high; the vertical one below is a fill one pixel wide.
    fillRect(Number, X, Y, Length, 1, R, G, B, 255);
}

void CSurfaceDX::drawVerticalLine(int Number, int X, int Y, int Length, int R, int G, int B)
{
    fillRect(Number, X, Y, 1, Length, R, G, B, 255);
}

void CSurfaceDX::writePixels(int Number, int X, int Y, int Width, int Height, const uint8_t* Pixels,
                             const uint8_t* MaskPixels, const TRGBColor* Palette)
{
    IDirectDrawSurface4* Target = Surface[Number];
    if (Target == nullptr)
        return;
    // Recoloured pixels first; a key of -1 matches no pixel, because this
    // engine keys at blit time and writes every other pixel as it is.
    std::vector<uint8_t> Rgba;
    // With a palette the pixels become RGBA with 4 bytes each; without one the RGB input is read
    // directly with 3 bytes each.
    if (Palette != nullptr)
    {
        const int NoKey[3] = {-1, -1, -1};
        Rgba.resize(static_cast<size_t>(Width) * Height * 4);
        ConvertUploadPixels(Width, Height, Pixels, MaskPixels, Palette, NoKey, Rgba.data());
    }
    TDDSurfaceDesc Desc;
    if (!LockWithRetries(Target, Desc))
        return;
    const TDDPixelFormat& Format = Desc.PixelFormat;
    // Below 16 bits nothing is written, but the surface is still unlocked afterwards.
    if (Format.RGBBitCount >= 16)
    {
        int Bytes = Format.RGBBitCount / 8;
        // Only what lies on the surface is written.
        int Columns = std::min(Width, Desc.Width - X);
        int Rows = std::min(Height, Desc.Height - Y);
        for (int y = 0; y < Rows; ++y)
        {
            uint8_t* Out =
                Desc.Surface + static_cast<size_t>(Y + y) * Desc.Pitch + static_cast<size_t>(X) * Bytes;
            for (int x = 0; x < Columns; ++x, Out += Bytes)
            {
                size_t I = static_cast<size_t>(y) * Width + x;
                const uint8_t* C = Palette != nullptr ? Rgba.data() + 4 * I : Pixels + 3 * I;
                WritePixelValue(Out, Bytes, ColorValue(Format, C[0], C[1], C[2]));
            }
        }
    }
    Target->Unlock(nullptr);
}

void CSurfaceDX::putPixel(int Number, int X, int Y, int R, int G, int B)
{
    try
    {
        ASSERT1(In(Number,0,NUMBER_OF_SURFACES-1), Number);
        // Negative coordinates are dropped here because writePixels does not clip them.
        if (X < 0 || Y < 0)
            return;
        const uint8_t Pixel[3] = {static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B)};
        writePixels(Number, X, Y, 1, 1, Pixel, nullptr, nullptr);
    }
    CATCH_WRAP2(X, Y);
}

void CSurfaceDX::uploadPixels(int Number, int X, int Y, int Width, int Height, const uint8_t* Pixels)
{
    try
    {
        ASSERT1(In(Number,0,NUMBER_OF_SURFACES-1), Number);
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        writePixels(Number, X, Y, Width, Height, Pixels, nullptr, nullptr);
    }
    CATCH_WRAP1(Number);
}

void CSurfaceDX::uploadPixelsMasked(int ToSurface, int X, int Y, int Width, int Height, const uint8_t* Pixels,
                                    const uint8_t* MaskPixels, const TRGBColor* Palette)
{
    try
    {
        ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES-1), ToSurface);
        ASSERT(ToSurface!=SCREEN_SURFACE);
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        ASSERT(Palette!=NULL);
        writePixels(ToSurface, X, Y, Width, Height, Pixels, MaskPixels, Palette);
    }
    CATCH_WRAP1(ToSurface);
}

void CSurfaceDX::doSetColorKey(int Number, int R, int G, int B)
{
    try
    {
        ASSERT1(In(Number,0,NUMBER_OF_SURFACES-1), Number);
        IDirectDrawSurface4* Target = Surface[Number];
        // KeyColour caches the last key as 0xRRGGBB, for example 0xFF00FF for (255, 0, 255). The
        // -1 left by createSurface and releaseSurface never equals a packed colour.
        const int Colour = (R & 255) << 16 | (G & 255) << 8 | (B & 255);
        if (Target == nullptr || KeyColour[Number] == Colour)
            return;
        uint32_t Value = pixelFromColor(Target, R, G, B);
        TDDColorKey Key;
        Key.ColorSpaceLowValue = Key.ColorSpaceHighValue = Value;
        // The cache changes only on success, so a failed key is tried again by the next call.
        if (Target->SetColorKey(DDCKEY_SRCBLT, &Key) == DD_OK)
            KeyColour[Number] = Colour;
    }
    CATCH_WRAP1(Number);
}

bool CSurfaceDX::isOpaqueUpload(int Number, const uint8_t* Pixels, int Count, int R, int G, int B)
{
    // The blit compares pixel values: at 15 and 16 bits a colour near the key
    // becomes the key, and below 16 bits every pixel is written as it.
    TDDPixelFormat Format;
    if (!In(Number, 0, NUMBER_OF_SURFACES - 1) || Surface[Number] == nullptr ||
        Surface[Number]->GetPixelFormat(&Format) != DD_OK || Format.RGBBitCount < 16)
        return false;
    // In a 565 format the key (255, 0, 255) gives 0xF81F, and so does the pixel (250, 2, 252).
    // That pixel would vanish in a keyed blit, so the tile is not opaque.
    const uint32_t Key = ColorValue(Format, R, G, B);
    for (int i = 0; i < Count; ++i, Pixels += 3)
        if (ColorValue(Format, Pixels[0], Pixels[1], Pixels[2]) == Key)
            return false;
    return true;
}

void CSurfaceDX::blitPart(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                          int Height, bool Keyed, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES-1), ToSurface);
    ASSERT1(In(FromSurface,0,NUMBER_OF_SURFACES-1), FromSurface);
    // Both clips move From by the same amount as To, so the source keeps matching the target pixel
    // for pixel.
    TBoundRect To{X, Y, X + Width, Y + Height};
    TBoundRect From{FromX, FromY, FromX + Width, FromY + Height};
    if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
        return;
    // DirectDraw refuses a blit that reaches past its target, and an unclipped
    // text does: a glyph's cell is wider than its ink, so the last letter of a
    // text ending at the window's right edge would be lost. The part on the
    // target is drawn.
    const TBoundRect& Target = Rect[ToSurface];
    if (!clipRect(Target.left, Target.top, Target.right - Target.left, Target.bottom - Target.top, &To, &From))
        return;
    // A source area beyond its surface would show what lies past its used part.
    if (!isSourceInside(FromSurface, From))
        return;
    // DDBLT_KEYSRC uses the key that doSetColorKey set on the source surface.
    bltWithRetries(ToSurface, To, FromSurface, &From, Keyed ? DDBLT_KEYSRC : 0, 0);
}

void CSurfaceDX::blit(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                      int Height)
{
    try
    {
        TRect FromRect{FromX, FromY, Width, Height};
        ASSERT2(FromRect.width>0 && FromRect.height>0, FromRect.width, FromRect.height);
        TRect Bounds;
        getSurfaceRect(ToSurface, &Bounds);
        // A plain blit is clipped to the target's whole rectangle.
        blitPart(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, false, Bounds.x, Bounds.y,
                 Bounds.width, Bounds.height);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::blitKeyed(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                           int Height, int R, int G, int B)
{
    try
    {
        TRect FromRect{FromX, FromY, Width, Height};
        ASSERT2(FromRect.width>0 && FromRect.height>0, FromRect.width, FromRect.height);
        TRect Bounds;
        getSurfaceRect(ToSurface, &Bounds);
        // Goes through blitKeyedClipped so the source key is set before the blit.
        blitKeyedClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B, Bounds.x,
                         Bounds.y, Bounds.width, Bounds.height);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::blitClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                             int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        blitPart(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, false, ClipX, ClipY, ClipWidth,
                 ClipHeight);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::blitKeyedClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                  int Width, int Height, int R, int G, int B, int ClipX, int ClipY,
                                  int ClipWidth, int ClipHeight)
{
    try
    {
        // One cache surface holds tiles of several keys: the key changes with the tile.
        doSetColorKey(FromSurface, R, G, B);
        blitPart(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, true, ClipX, ClipY, ClipWidth,
                 ClipHeight);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::stretchBlit(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                             int FromY, int FromWidth, int FromHeight)
{
    try
    {
        ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES-1), ToSurface);
        ASSERT1(In(FromSurface,0,NUMBER_OF_SURFACES-1), FromSurface);
        TBoundRect From{FromX, FromY, FromX + FromWidth, FromY + FromHeight};
        // A source area outside its surface is dropped without drawing.
        if (!isSourceInside(FromSurface, From))
            return;
        bltWithRetries(ToSurface, TBoundRect{X, Y, X + Width, Y + Height}, FromSurface, &From, 0, 0);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::stretchKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                              int FromY, int FromWidth, int FromHeight, int R, int G, int B, int ScratchR,
                              int ScratchG, int ScratchB, const int* Clip)
{
    TRect ToRect{X, Y, Width, Height};
    TRect FromRect{FromX, FromY, FromWidth, FromHeight};
    // Equal sizes need no scaling, so the scratch surfaces stay untouched.
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height)
    {
        if (Clip != nullptr)
            blitKeyedClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B, Clip[0],
                             Clip[1], Clip[2], Clip[3]);
        else
            blitKeyed(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B);
        return;
    }
    // Neither end may be a scratch surface, because the steps below overwrite both of them.
    ASSERT(FromSurface!=TEMP_SURFACE);
    ASSERT(FromSurface!=STRETCH_SURFACE);
    ASSERT(ToSurface!=TEMP_SURFACE);
    ASSERT(ToSurface!=STRETCH_SURFACE);
    ASSERT2(FromRect.width+1<=Rect[TEMP_SURFACE].right && FromRect.height+1<=Rect[TEMP_SURFACE].bottom,
            FromRect.width, FromRect.height);
    ASSERT2(ToRect.width<=Rect[STRETCH_SURFACE].right && ToRect.height<=Rect[STRETCH_SURFACE].bottom, ToRect.width,
            ToRect.height);
    // The key-coloured pixels become the scratch colour, which survives the
    // stretch as a key of its own.
    fillRect(TEMP_SURFACE, 0, 0, FromRect.width + 1, FromRect.height + 1, ScratchR, ScratchG, ScratchB, 255);
    // The keyed blit leaves the scratch colour wherever the source had its key.
    blitKeyed(TEMP_SURFACE, 0, 0, FromSurface, FromX, FromY, FromWidth, FromHeight, R, G, B);
    // The plain stretch scales the scratch colour along with everything else, so it still marks
    // the transparent parts.
    stretchBlit(STRETCH_SURFACE, 0, 0, Width, Height, TEMP_SURFACE, 0, 0, FromWidth, FromHeight);
    if (Clip != nullptr)
        blitKeyedClipped(ToSurface, X, Y, STRETCH_SURFACE, 0, 0, Width, Height, ScratchR, ScratchG, ScratchB,
                         Clip[0], Clip[1], Clip[2], Clip[3]);
    else
        blitKeyed(ToSurface, X, Y, STRETCH_SURFACE, 0, 0, Width, Height, ScratchR, ScratchG, ScratchB);
}

void CSurfaceDX::stretchBlitKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                  int FromX, int FromY, int FromWidth, int FromHeight, int R, int G, int B,
                                  int ScratchR, int ScratchG, int ScratchB)
{
    try
    {
        stretchKeyed(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight, R, G,
                     B, ScratchR, ScratchG, ScratchB, nullptr);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::stretchBlitKeyedClipped(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                         int FromX, int FromY, int FromWidth, int FromHeight, int R, int G,
                                         int B, int ScratchR, int ScratchG, int ScratchB, int ClipX,
                                         int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        const int Clip[4] = {ClipX, ClipY, ClipWidth, ClipHeight};
        stretchKeyed(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight, R, G,
                     B, ScratchR, ScratchG, ScratchB, Clip);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

bool CSurfaceDX::makeKeptStretch(const TKeptStretch& Wanted, int Width, int Height)
{
    // Kept is cleared first, so a failure on any step leaves no claim that the surface holds a
    // copy.
    Kept = TKeptStretch{};
    if (Width < 1 || Height < 1 || !isSourceInside(Wanted.FromSurface, Wanted.From))
        return false;
    const TBoundRect Whole{0, 0, Width, Height};
    // KEPT_SURFACE is made again only when its size differs from the target size.
    if (Surface[KEPT_SURFACE] == nullptr || Rect[KEPT_SURFACE].right != Width ||
        Rect[KEPT_SURFACE].bottom != Height)
    {
        releaseSurface(KEPT_SURFACE);
        Rect[KEPT_SURFACE] = TBoundRect{};
        if (!createSurface(KEPT_SURFACE, Width, Height, false, false))
            return false;
        Rect[KEPT_SURFACE] = Whole;
    }
    // Stretches the source into the kept surface at the target size.
    if (!bltWithRetries(KEPT_SURFACE, Whole, Wanted.FromSurface, &Wanted.From, 0, 0))
        return false;
    Kept = Wanted;
    return true;
}

void CSurfaceDX::stretchBlitKept(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                 int FromX, int FromY, int FromWidth, int FromHeight, uint64_t Tag,
                                 const std::function<void()>& Draw)
{
    try
    {
        ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES-1), ToSurface);
        ASSERT1(In(FromSurface,0,NUMBER_OF_SURFACES-1), FromSurface);
        const TKeptStretch Wanted{Tag, FromSurface,
                                  TBoundRect{FromX, FromY, FromX + FromWidth, FromY + FromHeight}};
        const TBoundRect Whole{0, 0, Width, Height};
        // Surfaces made anew (a lost display, a mode change) hold nothing kept.
        const bool Holds = Surface[KEPT_SURFACE] != nullptr && Kept == Wanted &&
                           Rect[KEPT_SURFACE].right == Width && Rect[KEPT_SURFACE].bottom == Height;
        if (!Holds)
        {
            // Draw fills the source before it is stretched into the kept surface.
            Draw();
            if (!makeKeptStretch(Wanted, Width, Height))
            {
                // Draw has already filled the source, so a direct stretch still gives the same
                // picture.
                stretchBlit(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight);
                return;
            }
        }
        // The same target area as a direct stretch, so the same pixels.
        bltWithRetries(ToSurface, TBoundRect{X, Y, X + Width, Y + Height}, KEPT_SURFACE, &Whole, 0, 0);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX::drawShadedQuad(int X, int Y, int Width, int Height, const int* Corners)
{
    try
    {
        // Used by testLightEffects; alpha 255 is packed, though the blend factors ZERO and
        // SRCCOLOR do not use alpha.
        if (Direct3D == nullptr || Device == nullptr || Device->BeginScene() != DD_OK)
            return;
        TLightVertex Quad[4];
        MakeQuad(Quad, X, Y, Width, Height, Corners, 255);
        Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, LIGHT_VERTEX_FORMAT, Quad, 4, 0);
        Device->EndScene();
    }
    CATCH_WRAP2(X, Y);
}

void CSurfaceDX::drawLightMap(int Number, int Count, const TRect* Rects, const int* Colours)
{
    try
    {
        // The device draws only into TEMP_SURFACE, so any other target is ignored.
        if (Number != TEMP_SURFACE || Direct3D == nullptr || Device == nullptr)
            return;
        if (Device->BeginScene() != DD_OK)
            return;
        for (int i = 0; i < Count; ++i)
        {
            const TRect& Q = Rects[i];
            TLightVertex Quad[4];
            // Each rectangle takes 12 colour values, three for each corner, from Colours.
            MakeQuad(Quad, Q.x, Q.y, Q.width, Q.height, Colours + 12 * static_cast<size_t>(i), 0);
            Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, LIGHT_VERTEX_FORMAT, Quad, 4, 0);
        }
        Device->EndScene();
    }
    CATCH_WRAP1(Count);
}

void CSurfaceDX::present()
{
    try
    {
        // ViewMode is 0 before setVideoMode and after releaseSurfaces.
        if (ViewMode == 0)
            return;
        IDirectDrawSurface4* Primary = Surface[PRIMARY_SURFACE];
        if (Primary == nullptr || Surface[SCREEN_SURFACE] == nullptr)
            return;
        if (ViewMode == WINDOWED_MODE)
        {
            // Waits a bounded time for earlier blits on the primary to finish before the copy.
            for (int Try = 0;
                 Try < MAX_BUSY_TRIES && Primary->GetBltStatus(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING;
                 ++Try)
                Yield();
            // The primary's clipper keeps the copy inside the visible window.
            bltWithRetries(PRIMARY_SURFACE, WindowRect, SCREEN_SURFACE, &Rect[SCREEN_SURFACE], 0, 0);
        }
        else
        {
            // Flips while the hardware answers still drawing, at most MAX_BUSY_TRIES times; other
            // failures end the loop.
            for (int Try = 0; Try < MAX_BUSY_TRIES && Primary->Flip(nullptr, 0) == DDERR_WASSTILLDRAWING;
                 ++Try)
                Yield();
        }
    }
    CATCH_WRAP1(ViewMode);
}

// ---- Read-back for tests and tools ----

int CSurfaceDX::getBitsPerPixel()
{
    // Answers with the first surface whose format can be read, or 0 when there is none.
    for (IDirectDrawSurface4* S : Surface)
    {
        TDDPixelFormat Format;
        if (S != nullptr && S->GetPixelFormat(&Format) == DD_OK)
            return Format.RGBBitCount;
    }
    return 0;
}

std::vector<uint8_t> CSurfaceDX::readSurface(int Number)
{
    try
    {
        ASSERT1(In(Number,0,NUMBER_OF_SURFACES-1), Number);
        std::vector<uint8_t> Rgba;
        IDirectDrawSurface4* Source = Surface[Number];
        if (Source == nullptr)
            return Rgba;
        if (Number == PRIMARY_SURFACE && ViewMode == WINDOWED_MODE)
        {
            int Width = 0, Height = 0;
            // A windowed primary is the desktop, so readVisible reads what is shown on it.
            Source->readVisible(Rgba, Width, Height);
            return Rgba;
        }
        TDDSurfaceDesc Desc;
        if (!LockWithRetries(Source, Desc))
            return Rgba;
        const TBoundRect& R = Rect[Number];
        // Reads the smaller of the used rectangle and the real surface size.
        int Width = std::min(R.right, Desc.Width), Height = std::min(R.bottom, Desc.Height);
        // The buffer starts at 255, so alpha stays opaque wherever the conversion writes only
        // colour.
        Rgba.assign(static_cast<size_t>(std::max(Width, 0)) * std::max(Height, 0) * 4, 255);
        for (int y = 0; y < Height; ++y)
            DirectDrawRowToRgba(Desc.PixelFormat, Desc.Surface + static_cast<size_t>(y) * Desc.Pitch, Width,
                                Rgba.data() + static_cast<size_t>(y) * Width * 4);
        Source->Unlock(nullptr);
        return Rgba;
    }
    CATCH_WRAP1(Number);
}
