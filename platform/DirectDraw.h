// DirectDraw-style surfaces in plain memory for the "DirectX5" render engine:
// a display object with cooperative levels and display modes taken from the
// window host, surfaces with a pixel format (16-bit 5-6-5, 24-bit, 32-bit),
// video or system memory under a settable video-memory budget, a primary
// surface shown in the main window (through the SDL window surface) with a
// clipper or a flip chain, lock, colour fill and colour-keyed blits, and the
// small Direct3D part the light map needs: a device that draws strips of
// pre-transformed Gouraud-shaded vertices with a blend.
//
// Like the interface it stands in for, calls answer result codes rather than
// throwing, refuse rectangles that lie outside a surface (drawing nothing),
// and report lost surfaces and a display taken by another program. Busy and
// still-drawing answers and those losses happen only when a test asks for
// them through DirectDrawControls().
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Platform
{
class TWindowHost;

// The pixels of one surface: zero when made, in pages of their own that the
// system hands out only when first drawn into, so a large surface costs the
// start-up nothing until it is used.
class TPixelStore
{
public:
    TPixelStore() = default;
    ~TPixelStore();
    TPixelStore(const TPixelStore&) = delete;
    TPixelStore& operator=(const TPixelStore&) = delete;
    TPixelStore(TPixelStore&& Other) noexcept { swap(Other); }
    TPixelStore& operator=(TPixelStore&& Other) noexcept
    {
        swap(Other);
        return *this;
    }
    // Size zero bytes in place of what was kept; throws std::bad_alloc when
    // the system has no memory for them.
    void reset(size_t Size);
    void swap(TPixelStore& Other) noexcept
    {
        std::swap(Bytes, Other.Bytes);
        std::swap(Length, Other.Length);
    }
    uint8_t* data() { return Bytes; }
    const uint8_t* data() const { return Bytes; }
    size_t size() const { return Length; }
    uint8_t* begin() { return Bytes; }
    uint8_t* end() { return Bytes + Length; }

private:
    uint8_t* Bytes = nullptr;
    size_t Length = 0;
};
inline void swap(TPixelStore& A, TPixelStore& B) noexcept { A.swap(B); }

using HRESULT = int32_t;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = -1;
constexpr HRESULT DDERR_INVALIDPARAMS = -2;
constexpr HRESULT DDERR_INVALIDRECT = -3;
constexpr HRESULT DDERR_INVALIDMODE = -4;
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = -5;
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = -6;
constexpr HRESULT DDERR_OUTOFMEMORY = -7;
constexpr HRESULT DDERR_SURFACELOST = -8;
constexpr HRESULT DDERR_SURFACEBUSY = -9;
constexpr HRESULT DDERR_WASSTILLDRAWING = -10;
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = -11;
constexpr HRESULT DDERR_NOCOLORKEY = -12;
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = -13;
constexpr HRESULT DDERR_NOTLOCKED = -14;
constexpr HRESULT DDERR_NOTFOUND = -15;
constexpr HRESULT DDERR_UNSUPPORTED = -16;
constexpr HRESULT DDERR_NODIRECTDRAWHW = -17;
constexpr HRESULT DDERR_NOTFLIPPABLE = -18;
constexpr HRESULT DDERR_NOHWND = -19;
constexpr HRESULT E_NOINTERFACE = -20;
constexpr HRESULT D3DERR_SCENE_IN_SCENE = -21;
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = -22;
constexpr HRESULT D3DERR_NOCURRENTVIEWPORT = -23;

// Cooperative levels.
constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr uint32_t DDSCL_NORMAL = 0x8;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

// Which fields of a surface description are valid.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PITCH = 0x8;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_REFRESHRATE = 0x40000;

// Surface capabilities.
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_FLIP = 0x10;
constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x20;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

// Pixel format flags.
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
constexpr uint32_t DDPF_RGB = 0x40;

// Blit, lock, colour-key and status flags.
constexpr uint32_t DDBLT_COLORFILL = 0x400;
constexpr uint32_t DDBLT_KEYSRC = 0x8000;
constexpr uint32_t DDBLT_WAIT = 0x1000000;
constexpr uint32_t DDLOCK_WAIT = 0x1;
constexpr uint32_t DDLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t DDCKEY_SRCBLT = 0x8;
constexpr uint32_t DDGBS_ISBLTDONE = 0x2;

// Driver effects capabilities: stretching and shrinking in each direction.
constexpr uint32_t DDFXCAPS_BLTSHRINKX = 0x00040000;
constexpr uint32_t DDFXCAPS_BLTSHRINKY = 0x00100000;
constexpr uint32_t DDFXCAPS_BLTSTRETCHX = 0x00400000;
constexpr uint32_t DDFXCAPS_BLTSTRETCHY = 0x01000000;

// Answers of a display-mode callback.
constexpr HRESULT DDENUMRET_CANCEL = 0;
constexpr HRESULT DDENUMRET_OK = 1;

// Direct3D: device type, render states, blend factors and their capability
// bits, primitive types and the flexible vertex format bits.
constexpr int IID_IDirect3DHALDevice = 1;
constexpr uint32_t D3DRENDERSTATE_SRCBLEND = 19;
constexpr uint32_t D3DRENDERSTATE_DESTBLEND = 20;
constexpr uint32_t D3DRENDERSTATE_ALPHABLENDENABLE = 27;
constexpr uint32_t D3DBLEND_ZERO = 1;
constexpr uint32_t D3DBLEND_ONE = 2;
constexpr uint32_t D3DBLEND_SRCCOLOR = 3;
constexpr uint32_t D3DBLEND_INVSRCCOLOR = 4;
constexpr uint32_t D3DBLEND_SRCALPHA = 5;
constexpr uint32_t D3DBLEND_INVSRCALPHA = 6;
constexpr uint32_t D3DPBLENDCAPS_ZERO = 0x1;
constexpr uint32_t D3DPBLENDCAPS_ONE = 0x2;
constexpr uint32_t D3DPBLENDCAPS_SRCCOLOR = 0x4;
constexpr uint32_t D3DPBLENDCAPS_INVSRCCOLOR = 0x8;
constexpr uint32_t D3DPBLENDCAPS_SRCALPHA = 0x10;
constexpr uint32_t D3DPBLENDCAPS_INVSRCALPHA = 0x20;
constexpr uint32_t D3DPT_TRIANGLELIST = 4;
constexpr uint32_t D3DPT_TRIANGLESTRIP = 5;
constexpr uint32_t D3DFVF_XYZRHW = 0x4;
constexpr uint32_t D3DFVF_DIFFUSE = 0x40;
constexpr uint32_t D3DFVF_SPECULAR = 0x80;
constexpr uint32_t D3DFVF_TEX1 = 0x100;

struct TDDRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TDDPixelFormat
{
    uint32_t Flags = 0;
    int RGBBitCount = 0;
    uint32_t RBitMask = 0;
    uint32_t GBitMask = 0;
    uint32_t BBitMask = 0;
};

struct TDDSurfaceDesc
{
    uint32_t Flags = 0;
    int Width = 0;
    int Height = 0;
    int Pitch = 0;
    int BackBufferCount = 0;
    int RefreshRate = 0;
    uint8_t* Surface = nullptr; // the first pixel while locked
    TDDPixelFormat PixelFormat;
    uint32_t Caps = 0;
};

struct TDDCaps
{
    uint32_t FXCaps = 0;
    int64_t VideoMemoryTotal = 0;
    int64_t VideoMemoryFree = 0;
};

struct TDDColorKey
{
    uint32_t ColorSpaceLowValue = 0;
    uint32_t ColorSpaceHighValue = 0;
};

struct TDDBltFX
{
    uint32_t FillColor = 0;
};

struct TD3DViewport
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    float ScaleX = 0;
    float ScaleY = 0;
    float MaxX = 0;
    float MaxY = 0;
    float MinZ = 0;
    float MaxZ = 0;
};

struct TD3DDeviceDesc
{
    uint32_t SrcBlendCaps = 0; // of triangles
    uint32_t DestBlendCaps = 0;
};

// What the stand-in display and driver do; tests change it to provoke the
// engine's fall-backs. ResetDirectDrawControls() brings back the defaults.
struct TDirectDrawControls
{
    bool RefuseCreate = false; // no display driver
    bool NoDirect3D = false;   // the driver has no 3D part
    bool NoHALDevice = false;  // no hardware device on a render target
    bool RefuseClipper = false;
    bool RefuseCooperativeLevel = false;
    bool BrokenBlend = false; // the device's blends leave the target unchanged
    uint32_t FXCaps = DDFXCAPS_BLTSHRINKX | DDFXCAPS_BLTSHRINKY | DDFXCAPS_BLTSTRETCHX | DDFXCAPS_BLTSTRETCHY;
    uint32_t SrcBlendCaps = 0x3F;
    uint32_t DestBlendCaps = 0x3F;
    int64_t VideoMemory = 64 << 20;  // bytes of off-screen video memory
    int64_t SystemMemory = -1;       // bytes of system memory for surfaces; -1 unlimited
    int BusyAnswers = 0;             // so many lock, blit, flip and status calls answer busy
    bool ExclusiveModeTaken = false; // another program holds the display
};
TDirectDrawControls& DirectDrawControls();
void ResetDirectDrawControls();
// Another program takes the display (every surface is lost) or gives it back.
void TakeExclusiveMode(bool Taken);
// Every surface of every display object is lost, as after a mode switch elsewhere.
void LoseDirectDrawSurfaces();
// The bytes a surface of this size and depth takes (rows padded to 4 bytes).
int64_t DirectDrawSurfaceBytes(int Width, int Height, int BitsPerPixel);
// A pixel value back to 8-bit R, G, B (narrow channels repeat their high bits).
void DirectDrawPixelToRgb(const TDDPixelFormat& Format, uint32_t Value, uint8_t Rgb[3]);
// A row of Width pixels back to RGBA with alpha 255.
void DirectDrawRowToRgba(const TDDPixelFormat& Format, const uint8_t* Row, int Width, uint8_t* Rgba);

class IDirectDraw4;
class IDirectDrawClipper;

class IDirectDrawSurface4
{
public:
    uint32_t AddRef() { return ++RefCount; }
    uint32_t Release();

    HRESULT Lock(const TDDRect* Rect, TDDSurfaceDesc* Desc, uint32_t Flags, void* Event);
    HRESULT Unlock(const TDDRect* Rect);
    HRESULT GetPixelFormat(TDDPixelFormat* Format);
    HRESULT GetSurfaceDesc(TDDSurfaceDesc* Desc);
    HRESULT IsLost();
    HRESULT SetClipper(IDirectDrawClipper* Clipper);
    HRESULT SetColorKey(uint32_t Flags, const TDDColorKey* Key);
    HRESULT GetAttachedSurface(uint32_t Caps, IDirectDrawSurface4** Out);
    HRESULT Blt(const TDDRect* DestRect, IDirectDrawSurface4* Source, const TDDRect* SourceRect,
                uint32_t Flags, const TDDBltFX* FX);
    HRESULT Flip(IDirectDrawSurface4* Override, uint32_t Flags);
    HRESULT GetBltStatus(uint32_t Flags);

    // What the window shows of a primary surface: its client area as RGBA rows.
    bool readVisible(std::vector<uint8_t>& Rgba, int& Width, int& Height);

private:
    friend class IDirectDraw4;
    friend class IDirect3D3;
    friend class IDirect3DDevice3;
    IDirectDrawSurface4() = default;
    ~IDirectDrawSurface4();

    // The windowed primary keeps only the window's client area, placed at
    // its screen position; refreshed before every use.
    void followWindow();
    // Shows a primary surface's pixels in its window.
    void present();
    // The window a primary surface shows in.
    TWindowHost* shownIn() const;
    // The kept pixels of a windowed primary made what the window shows again,
    // after copies that went straight into the window.
    void catchUpStore();
    HRESULT checkUsable();
    void clipToStore(TDDRect& Dest) const;

    IDirectDraw4* Owner = nullptr;
    uint32_t RefCount = 1;
    uint32_t Caps = 0;
    int Width = 0; // the surface as callers see it
    int Height = 0;
    int StoreWidth = 0; // the pixels kept
    int StoreHeight = 0;
    int OriginX = 0; // screen position of the kept pixels (windowed primary)
    int OriginY = 0;
    int Pitch = 0;
    int BytesPerPixel = 0;
    TDDPixelFormat Format;
    TPixelStore Pixels;
    int64_t Charged = 0; // bytes of the budget this surface takes
    bool InVideoMemory = false;
    bool Lost = false;
    bool Locked = false;
    bool HasKey = false;
    TDDColorKey Key;
    IDirectDrawClipper* Clipper = nullptr;
    IDirectDrawSurface4* BackBuffer = nullptr; // of a flipping primary
    bool WindowedPrimary = false;
    bool StoreBehind = false; // the window shows newer pixels than the kept ones
};

class IDirectDrawClipper
{
public:
    uint32_t AddRef() { return ++RefCount; }
    uint32_t Release();
    HRESULT SetHWnd(uint32_t Flags, TWindowHost* Window);
    TWindowHost* getWindow() const { return Window; }

private:
    friend class IDirectDraw4;
    IDirectDrawClipper() = default;
    uint32_t RefCount = 1;
    TWindowHost* Window = nullptr;
};

class IDirect3D3;
class IDirect3DDevice3;
class IDirect3DViewport3;

class IDirectDraw4
{
public:
    uint32_t AddRef() { return ++RefCount; }
    uint32_t Release();

    HRESULT QueryInterface(IDirectDraw4** Out);
    HRESULT QueryInterface(IDirect3D3** Out);
    HRESULT GetCaps(TDDCaps* Driver, TDDCaps* Emulation);
    HRESULT SetCooperativeLevel(TWindowHost* Window, uint32_t Flags);
    HRESULT TestCooperativeLevel();
    HRESULT SetDisplayMode(int Width, int Height, int BitsPerPixel, int RefreshRate, uint32_t Flags);
    HRESULT GetDisplayMode(TDDSurfaceDesc* Desc);
    HRESULT EnumDisplayModes(uint32_t Flags, const TDDSurfaceDesc* Template, void* Context,
                             HRESULT (*Callback)(TDDSurfaceDesc* Desc, void* Context));
    HRESULT CreateSurface(const TDDSurfaceDesc* Desc, IDirectDrawSurface4** Out, void* Outer);
    HRESULT CreateClipper(uint32_t Flags, IDirectDrawClipper** Out, void* Outer);

    // Every surface of this object is lost.
    void loseSurfaces();

private:
    friend HRESULT DirectDrawCreate(void* Guid, IDirectDraw4** Out, void* Outer, TWindowHost* Display);
    friend class IDirectDrawSurface4;
    friend void LoseDirectDrawSurfaces();
    IDirectDraw4() = default;
    ~IDirectDraw4();

    TWindowHost* display() const { return Window != nullptr ? Window : Display; }
    bool currentFormat(TDDPixelFormat& Format, int& Width, int& Height);
    HRESULT charge(IDirectDrawSurface4* Surface, bool Video);

    uint32_t RefCount = 1;
    TWindowHost* Display = nullptr; // the window whose display is asked before a level is set
    TWindowHost* Window = nullptr;  // the window of the cooperative level
    uint32_t Level = 0;
    bool ModeSet = false;
    int ModeWidth = 0;
    int ModeHeight = 0;
    int ModeBits = 0;
    int64_t VideoUsed = 0;
    int64_t SystemUsed = 0;
    std::vector<IDirectDrawSurface4*> Surfaces;
};

// Makes the display object. Display is the window whose display the object
// describes until a cooperative level names one; it may be null.
HRESULT DirectDrawCreate(void* Guid, IDirectDraw4** Out, void* Outer, TWindowHost* Display);

class IDirect3DViewport3
{
public:
    uint32_t AddRef() { return ++RefCount; }
    uint32_t Release();
    HRESULT SetViewport(const TD3DViewport* Data);

private:
    friend class IDirect3D3;
    friend class IDirect3DDevice3;
    IDirect3DViewport3() = default;
    uint32_t RefCount = 1;
    TD3DViewport Data;
    bool Set = false;
};

class IDirect3DDevice3
{
public:
    uint32_t AddRef() { return ++RefCount; }
    uint32_t Release();
    HRESULT GetCaps(TD3DDeviceDesc* Hardware, TD3DDeviceDesc* Emulation);
    HRESULT AddViewport(IDirect3DViewport3* Viewport);
    HRESULT SetCurrentViewport(IDirect3DViewport3* Viewport);
    HRESULT SetRenderState(uint32_t State, uint32_t Value);
    HRESULT BeginScene();
    HRESULT EndScene();
    // Pre-transformed vertices: x, y, z, rhw, then the parts the format names.
    HRESULT DrawPrimitive(uint32_t Type, uint32_t VertexFormat, const void* Vertices, uint32_t Count,
                          uint32_t Flags);

private:
    friend class IDirect3D3;
    IDirect3DDevice3() = default;
    ~IDirect3DDevice3();

    struct TVertex
    {
        float X, Y;
        float Colour[4]; // R, G, B, A 0..255
    };
    void drawTriangle(const TVertex& A, const TVertex& B, const TVertex& C);
    // The light map's strip of four: an axis-aligned quad on whole pixels with
    // sides of powers of two, multiplied onto the target, drawn with the same
    // pixels as its two triangles; false (nothing drawn) for any other strip.
    bool drawQuad(const TVertex* Strip);

    uint32_t RefCount = 1;
    IDirectDrawSurface4* Target = nullptr;
    std::vector<IDirect3DViewport3*> Viewports;
    IDirect3DViewport3* Current = nullptr;
    bool InScene = false;
    bool BlendEnabled = false;
    uint32_t SrcBlend = D3DBLEND_ONE;
    uint32_t DestBlend = D3DBLEND_ZERO;
};

class IDirect3D3
{
public:
    uint32_t AddRef() { return ++RefCount; }
    uint32_t Release();
    HRESULT CreateDevice(int DeviceType, IDirectDrawSurface4* Target, IDirect3DDevice3** Out, void* Outer);
    HRESULT CreateViewport(IDirect3DViewport3** Out, void* Outer);

private:
    friend class IDirectDraw4;
    IDirect3D3() = default;
    uint32_t RefCount = 1;
};
} // namespace Platform
