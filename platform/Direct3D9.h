// A Direct3D-9-style device for the "DirectX9" render engine, built on SDL's
// 2D renderer: textures are SDL target textures (render targets) or streaming
// textures (dynamic, lockable), the back buffer is a target texture copied to
// the window at Present, and triangle lists of pre-transformed vertices are
// drawn with SDL_RenderGeometry, modulated by their diffuse colour and blended
// by source alpha. Vertex positions follow Direct3D 9: pixel centres lie on
// whole coordinates. The device is accelerated where the machine has a GPU;
// tests ask for SDL's software renderer, whose pixels are repeatable.
//
// Like the interface it stands in for, calls answer result codes rather than
// throwing. A device is lost when SDL reports that its renderer was reset
// (the reset events), or when a test takes the display away; while lost,
// drawing does nothing and Present answers D3DERR_DEVICELOST.
#pragma once

#include "platform/DirectDraw.h"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace Platform
{
class TWindowHost;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_INVALIDCALL = -101;
constexpr HRESULT D3DERR_NOTAVAILABLE = -102;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = -103;
constexpr HRESULT D3DERR_DEVICELOST = -104;
constexpr HRESULT D3DERR_DEVICENOTRESET = -105;

constexpr uint32_t D3D_SDK_VERSION = 32;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;
constexpr int D3DDEVTYPE_HAL = 1;
constexpr uint32_t D3DCREATE_FPU_PRESERVE = 0x2;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

enum D3DFORMAT : uint32_t
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
};

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;
constexpr uint32_t D3DPOOL_DEFAULT = 0;

constexpr uint32_t D3DSWAPEFFECT_COPY = 3;
constexpr uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;
constexpr uint32_t D3DMULTISAMPLE_NONE = 0;
constexpr uint32_t D3DBACKBUFFER_TYPE_MONO = 0;

// Render states.
constexpr uint32_t D3DRS_ZENABLE = 7;
constexpr uint32_t D3DRS_ZWRITEENABLE = 14;
constexpr uint32_t D3DRS_SRCBLEND = 19;
constexpr uint32_t D3DRS_DESTBLEND = 20;
constexpr uint32_t D3DRS_ALPHABLENDENABLE = 27;
constexpr uint32_t D3DRS_LIGHTING = 137;

// Texture stage states, arguments and operations.
constexpr uint32_t D3DTSS_COLOROP = 1;
constexpr uint32_t D3DTSS_COLORARG1 = 2;
constexpr uint32_t D3DTSS_COLORARG2 = 3;
constexpr uint32_t D3DTSS_ALPHAOP = 4;
constexpr uint32_t D3DTSS_ALPHAARG1 = 5;
constexpr uint32_t D3DTSS_ALPHAARG2 = 6;
constexpr uint32_t D3DTA_DIFFUSE = 0;
constexpr uint32_t D3DTA_TEXTURE = 2;
constexpr uint32_t D3DTOP_SELECTARG1 = 2;
constexpr uint32_t D3DTOP_MODULATE = 4;

// Sampler states and filters.
constexpr uint32_t D3DSAMP_MAGFILTER = 5;
constexpr uint32_t D3DSAMP_MINFILTER = 6;
constexpr uint32_t D3DTEXF_POINT = 1;
constexpr uint32_t D3DTEXF_LINEAR = 2;

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

using D3DCOLOR = uint32_t;
constexpr D3DCOLOR D3DCOLOR_ARGB(int A, int R, int G, int B)
{
    return (static_cast<uint32_t>(A & 255) << 24) | (static_cast<uint32_t>(R & 255) << 16) |
           (static_cast<uint32_t>(G & 255) << 8) | static_cast<uint32_t>(B & 255);
}

struct D3DRECT
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct D3DPRESENT_PARAMETERS
{
    int BackBufferWidth = 0;
    int BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    int BackBufferCount = 0;
    uint32_t MultiSampleType = D3DMULTISAMPLE_NONE;
    uint32_t SwapEffect = 0;
    TWindowHost* hDeviceWindow = nullptr;
    bool Windowed = false;
    bool EnableAutoDepthStencil = false;
    uint32_t Flags = 0;
    int FullScreen_RefreshRateInHz = 0;
    uint32_t PresentationInterval = 0;
};

struct D3DLOCKED_RECT
{
    int Pitch = 0;
    void* pBits = nullptr;
};

// The vertex of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 (28 bytes).
struct TD3DVertex
{
    float x, y, z, rhw;
    D3DCOLOR Diffuse;
    float u, v;
};
static_assert(sizeof(TD3DVertex) == 28);

// How the stand-in library and its devices behave; tests change it.
// ResetDirect3D9Controls() brings back the defaults.
struct TDirect3D9Controls
{
    bool LibraryPresent = true;        // the library and its entry point can be loaded
    bool SoftwareDevice = false;       // HAL devices on SDL's software renderer (repeatable pixels)
    int TextureBudget = -1;            // so many more textures can be made; -1 unlimited
    uint32_t RefusedRenderState = 0;   // a render state the device refuses; 0 none
    bool MesaCountsAsHardware = false; // accept OpenGL drawn by Mesa on the CPU as a HAL device
};
TDirect3D9Controls& Direct3D9Controls();
void ResetDirect3D9Controls();
// Another program takes the display: every device is lost, and no device can
// be made while it is away. Giving it back lets lost devices be made anew.
void TakeDirect3D9Display(bool Taken);

class IDirect3DDevice9;
class IDirect3DTexture9;

// Reference counting as the interfaces have it: the last Release deletes.
class TDirect3D9Object
{
public:
    virtual uint32_t AddRef() { return ++RefCount; }
    virtual uint32_t Release();

protected:
    TDirect3D9Object() = default;
    virtual ~TDirect3D9Object() = default;
    TDirect3D9Object(const TDirect3D9Object&) = delete;
    TDirect3D9Object& operator=(const TDirect3D9Object&) = delete;

private:
    uint32_t RefCount = 1;
};

// A level of a texture, or the back buffer.
class IDirect3DSurface9 : public TDirect3D9Object
{
public:
    // A texture's level lives and dies with its texture.
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT LockRect(D3DLOCKED_RECT* Locked, const D3DRECT* Rect, uint32_t Flags);
    HRESULT UnlockRect();

    int getWidth() const { return Width; }
    int getHeight() const { return Height; }
    // The surface's pixels as A8R8G8B8 words, rows from the top.
    bool readPixels(std::vector<uint32_t>& Argb);

private:
    friend class IDirect3D9;
    friend class IDirect3DDevice9;
    friend class IDirect3DTexture9;
    IDirect3DSurface9() = default;
    ~IDirect3DSurface9() override;

    IDirect3DDevice9* Device = nullptr;
    IDirect3DTexture9* Owner = nullptr; // null for the back buffer
    SDL_Texture* Texture = nullptr;     // the back buffer's own
    int Width = 0;
    int Height = 0;
    bool RenderTarget = false;
    bool Dynamic = false;
    // A render target locked through a copy of its pixels.
    std::vector<uint32_t> Shadow;
    D3DRECT LockedRect;
    uint32_t LockFlags = 0;
    bool Locked = false;

    SDL_Texture* texture() const;
};

class IDirect3DTexture9 : public TDirect3D9Object
{
public:
    HRESULT GetSurfaceLevel(uint32_t Level, IDirect3DSurface9** Out);
    HRESULT LockRect(uint32_t Level, D3DLOCKED_RECT* Locked, const D3DRECT* Rect, uint32_t Flags);
    HRESULT UnlockRect(uint32_t Level);

private:
    friend class IDirect3DDevice9;
    friend class IDirect3DSurface9;
    IDirect3DTexture9() = default;
    ~IDirect3DTexture9() override;

    IDirect3DDevice9* Device = nullptr;
    SDL_Texture* Texture = nullptr;
    IDirect3DSurface9* Level0 = nullptr;
};

class IDirect3DVertexBuffer9 : public TDirect3D9Object
{
public:
    HRESULT Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t Flags);
    HRESULT Unlock();

private:
    friend class IDirect3DDevice9;
    IDirect3DVertexBuffer9() = default;
    ~IDirect3DVertexBuffer9() override;

    IDirect3DDevice9* Device = nullptr;
    std::vector<uint8_t> Data;
    uint32_t FVF = 0;
    bool Locked = false;
};

class IDirect3DDevice9 : public TDirect3D9Object
{
public:
    HRESULT TestCooperativeLevel();
    HRESULT GetBackBuffer(uint32_t SwapChain, uint32_t BackBuffer, uint32_t Type, IDirect3DSurface9** Out);
    HRESULT SetRenderState(uint32_t State, uint32_t Value);
    HRESULT SetTextureStageState(uint32_t Stage, uint32_t Type, uint32_t Value);
    HRESULT SetSamplerState(uint32_t Sampler, uint32_t Type, uint32_t Value);
    HRESULT CreateTexture(int Width, int Height, uint32_t Levels, uint32_t Usage, D3DFORMAT Format,
                          uint32_t Pool, IDirect3DTexture9** Out, void* SharedHandle);
    HRESULT CreateVertexBuffer(uint32_t Length, uint32_t Usage, uint32_t FVF, uint32_t Pool,
                               IDirect3DVertexBuffer9** Out, void* SharedHandle);
    HRESULT SetRenderTarget(uint32_t Index, IDirect3DSurface9* Target);
    HRESULT SetTexture(uint32_t Stage, IDirect3DTexture9* Texture);
    HRESULT SetFVF(uint32_t FVF);
    HRESULT SetStreamSource(uint32_t Stream, IDirect3DVertexBuffer9* Buffer, uint32_t Offset,
                            uint32_t Stride);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT DrawPrimitiveUP(uint32_t Type, uint32_t PrimitiveCount, const void* Vertices, uint32_t Stride);
    HRESULT DrawPrimitive(uint32_t Type, uint32_t StartVertex, uint32_t PrimitiveCount);
    HRESULT Clear(uint32_t Count, const D3DRECT* Rects, uint32_t Flags, D3DCOLOR Colour, float Z,
                  uint32_t Stencil);
    HRESULT ColorFill(IDirect3DSurface9* Surface, const D3DRECT* Rect, D3DCOLOR Colour);
    HRESULT Present(const D3DRECT* SourceRect, const D3DRECT* DestRect, TWindowHost* Override,
                    const void* DirtyRegion);

    // What the window shows after the last Present, as A8R8G8B8 rows; false
    // where the picture cannot be read back (an accelerated window).
    bool readPresented(std::vector<uint32_t>& Argb, int& Width, int& Height);
    // The name of the SDL renderer behind the device.
    const char* getRendererName() const;

private:
    friend class IDirect3D9;
    friend class IDirect3DSurface9;
    friend class IDirect3DTexture9;
    friend class IDirect3DVertexBuffer9;
    friend struct TDirect3D9Registry;
    IDirect3DDevice9() = default;
    ~IDirect3DDevice9() override;

    enum TState
    {
        DEVICE_OK,
        DEVICE_LOST,
        DEVICE_NOT_RESET,
    };

    bool usable() const { return State == DEVICE_OK; }
    // Points SDL at Target for one operation; the current render target comes back after it.
    bool bind(SDL_Texture* Target);
    void rebind();
    HRESULT draw(const TD3DVertex* Vertices, uint32_t Stride, uint32_t Count);
    // Textured triangles with varying colours on the software renderer, whose
    // own triangle texturing misses texel centres: drawn here in memory.
    void drawInMemory(const TD3DVertex* Vertices, uint32_t Count, int Blend);
    bool readTexture(SDL_Texture* Source, int Width, int Height, std::vector<uint32_t>& Argb);
    bool isSoftware() const;
    HRESULT copyOrDraw(SDL_Texture* Source, const std::vector<SDL_Vertex>& Converted);

    SDL_Renderer* Renderer = nullptr;
    bool BorrowedRenderer = false;     // SDL's renderer behind the window's surface
    SDL_Surface* OwnSurface = nullptr; // the software device's output, copied into the window
    TWindowHost* Window = nullptr;
    bool Fullscreen = false;
    TState State = DEVICE_OK;
    IDirect3DSurface9* BackBuffer = nullptr;
    IDirect3DSurface9* RenderTarget = nullptr;
    IDirect3DTexture9* Texture = nullptr;
    IDirect3DVertexBuffer9* Stream = nullptr;
    uint32_t StreamOffset = 0;
    uint32_t StreamStride = 0;
    uint32_t FVF = 0;
    bool InScene = false;
    bool BlendEnabled = false;
    uint32_t SrcBlend = D3DBLEND_ONE;
    uint32_t DestBlend = D3DBLEND_ZERO;
    uint32_t ColorOp = D3DTOP_MODULATE;
    uint32_t AlphaOp = D3DTOP_SELECTARG1;
    uint32_t MagFilter = D3DTEXF_POINT;
    // What the device made and the client has not released yet.
    std::vector<IDirect3DTexture9*> Textures;
    std::vector<IDirect3DVertexBuffer9*> Buffers;
};

class IDirect3D9 : public TDirect3D9Object
{
public:
    HRESULT CreateDevice(uint32_t Adapter, int DeviceType, TWindowHost* FocusWindow, uint32_t BehaviorFlags,
                         D3DPRESENT_PARAMETERS* Parameters, IDirect3DDevice9** Out);

private:
    friend IDirect3D9* Direct3DCreate9(uint32_t SdkVersion);
    IDirect3D9() = default;
    ~IDirect3D9() override = default;
};

// The library loaded at run time: a handle (null when it is not installed),
// its entry point (null when missing) and its release.
using TDirect3DCreate9 = IDirect3D9* (*)(uint32_t SdkVersion);
void* LoadDirect3D9Library();
TDirect3DCreate9 GetDirect3DCreate9(void* Library);
void FreeDirect3D9Library(void* Library);
IDirect3D9* Direct3DCreate9(uint32_t SdkVersion);
} // namespace Platform
