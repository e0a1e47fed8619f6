/*
 * Implements the Direct3D 9 drawing engine. Every off-screen surface is an A8R8G8B8 texture, the
 * screen is the device's back buffer, and blits become textured quads collected in a vertex batch.
 * The batch is drawn when the render target, the texture or the filter changes, when it fills, and
 * before fills, reads and presents. Colour keys are never tested while drawing: uploads turn
 * key-coloured pixels transparent using the key stored by doSetColorKey, and alpha blending hides
 * them later. The expected order is init, setVideoMode, createSurfaces, then drawing, with
 * releaseSurfaces tearing down. The file-scope variables below hold the batch, the selected
 * texture and target, the keys and the memory kinds shared by all these calls.
 */
#include "render/SurfaceDX9.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Stopwatch.h"
#include "platform/Direct3D9.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/DirectDrawDisplay.h"

#include <algorithm>
#include <cstring>

using namespace Platform;

namespace
{
// The side of the upload texture and of the automap picture it carries. Blits whose source is
// SCREEN_SURFACE use it as the source size.
constexpr int AUTOMAP_SIZE = 106;
// Pre-transformed screen positions, a diffuse colour and one texture coordinate pair, in the
// layout TD3DVertex is filled with in addTexturedQuad and drawLightMap.
constexpr uint32_t VERTEX_FORMAT = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Marks that nothing has been selected, so the next selectTexture or selectRenderTarget always
// sets the device state.
constexpr int NO_SURFACE = -1;

// The library, loaded when needed and freed with the device.
TDirect3DCreate9 Direct3DCreate9Entry = nullptr;
// Loaded lazily by LoadDirect3D9 and cleared by FreeDirect3D9, which releaseSurfaces calls after
// the device is gone.
void* Direct3D9Library = nullptr;

// Indexed by surface number. createTexture fills it in creation order, and init and
// releaseSurfaces reset it to MEMORY_NONE.
int TextureMemoryKind[NUMBER_OF_SURFACES_DX9] = {};
// Counts textures made since createSurfaces last reset it, so it picks the TextureMemoryKind entry
// of the next texture.
int CreatedSurfaceCount9 = 0;
// Per surface the key as (255, R, G, B), or 0 while none was set.
D3DCOLOR SurfaceColorKey[NUMBER_OF_SURFACES_DX9] = {};
// Kept for the lifetime of the device they were passed to.
D3DPRESENT_PARAMETERS PresentParameters;

// Quads waiting to be drawn. curVertex counts the vertices in use and grows six per quad.
TD3DVertex VertexBatch[MAX_BATCH_VERTICES];
int curVertex = 0;
// The texture and render target last set on the device. selectTexture and selectRenderTarget
// compare against them to skip needless state changes and flushes.
int SelectedTexture = NO_SURFACE;
int SelectedTarget = NO_SURFACE;
// Vertices written into LightMapBuffer for the part of the light map being drawn.
int LightMapVertexCount = 0;

// Loads the library once but looks the entry point up on every call. The result is false when
// either step fails.
bool LoadDirect3D9()
{
    if (Direct3D9Library == nullptr)
        Direct3D9Library = LoadDirect3D9Library();
    if (Direct3D9Library != nullptr)
        Direct3DCreate9Entry = GetDirect3DCreate9(Direct3D9Library);
    return Direct3DCreate9Entry != nullptr;
}

// Clears both handles, so the next LoadDirect3D9 loads the library again.
void FreeDirect3D9()
{
    if (Direct3D9Library != nullptr)
        FreeDirect3D9Library(Direct3D9Library);
    Direct3D9Library = nullptr;
    Direct3DCreate9Entry = nullptr;
}

// Releases and nulls the pointer, so a second call on the same pointer does nothing.
template <typename T> void ReleaseInterface(T*& Interface)
{
    if (Interface != nullptr)
        Interface->Release();
    Interface = nullptr;
}

// The key of a surface as the upload conversion compares it: no key matches nothing.
void KeyOf(int Surface, int Key[3])
{
    D3DCOLOR C = SurfaceColorKey[Surface];
    // doSetColorKey always stores alpha 255, so any key that was set is nonzero. For example, a
    // key of (255, 0, 255) is stored as 0xFFFF00FF and comes back as {255, 0, 255}.
    if (C == 0)
    {
        Key[0] = Key[1] = Key[2] = -1;
        return;
    }
    Key[0] = static_cast<int>((C >> 16) & 255);
    Key[1] = static_cast<int>((C >> 8) & 255);
    Key[2] = static_cast<int>(C & 255);
}

// The presentation parameters of the device (and of the probe's test device).
D3DPRESENT_PARAMETERS PresentParametersFor(TWindowHost* Window, int Width, int Height, D3DFORMAT Format,
                                           bool Windowed)
{
    D3DPRESENT_PARAMETERS Parameters;
    Parameters.BackBufferWidth = Width;
    Parameters.BackBufferHeight = Height;
    Parameters.BackBufferFormat = Format;
    Parameters.BackBufferCount = 1;
    Parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    // The copy swap effect is the one under which present() may pass a source rectangle to
    // Present.
    Parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    Parameters.hDeviceWindow = Window;
    Parameters.Windowed = Windowed;
    Parameters.EnableAutoDepthStencil = false;
    Parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // Zero lets the runtime choose the rate, and zero is the value windowed devices require.
    Parameters.FullScreen_RefreshRateInHz = 0;
    // Presents without waiting for the vertical retrace.
    Parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return Parameters;
}

// Clamps to a byte: 300 becomes 255, and -5 becomes 0.
uint8_t Component(int Value)
{
    return static_cast<uint8_t>(std::clamp(Value, 0, 255));
}
} // namespace

CSurface* CreateSurfaceDX9()
{
    return new CSurfaceDX9();
}

// Switches CurrentEngine so that GetSurface builds this engine, asks it whether a device can be
// made, then deletes it and restores the saved engine on both the normal and the exception path.
// Returns false only when the library cannot be loaded; Usable carries the answer of isAvailable.
// The window argument is not used.
bool ProbeDirect3D9(TWindowHandle, bool& Usable)
{
    Usable = false;
    if (!LoadDirect3D9())
        return false;
    int Saved = CurrentEngine;
    CurrentEngine = ENGINE_DIRECTX9;
    CSurface* Probe = GetSurface();
    try
    {
        Usable = Probe->isAvailable();
    }
    catch (...)
    {
        DeleteSurface();
        CurrentEngine = Saved;
        throw;
    }
    DeleteSurface();
    CurrentEngine = Saved;
    return true;
}

CSurfaceDX9::CSurfaceDX9()
{
    FrameStatistics = new TFrameTimeStatistics();
}

CSurfaceDX9::~CSurfaceDX9()
{
    // The count lives at file scope and outlives the object, so it is reset here.
    CreatedSurfaceCount9 = 0;
}

// Tries to create a windowed hardware device at desktop size on the probe window, then releases
// both the test device and Direct3D. True only when creation succeeded.
bool CSurfaceDX9::isAvailable()
{
    try
    {
        hWindow = GetProbeWindow();
        if (Direct3DCreate9Entry == nullptr && !LoadDirect3D9())
            return false;
        Direct3D = Direct3DCreate9Entry(D3D_SDK_VERSION);
        if (Direct3D == nullptr)
            return false;
        // Without a window the default TVideoMode gives the back-buffer size.
        TVideoMode Desktop = hWindow != nullptr ? hWindow->getDesktopMode() : TVideoMode{};
        D3DPRESENT_PARAMETERS Test =
            PresentParametersFor(hWindow, Desktop.Width, Desktop.Height, D3DFMT_UNKNOWN, true);
        IDirect3DDevice9* TestDevice = nullptr;
        HRESULT Result = Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWindow,
                                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                                                &Test, &TestDevice);
        bool Made = Result == D3D_OK && TestDevice != nullptr;
        ReleaseInterface(TestDevice);
        ReleaseInterface(Direct3D);
        return Made;
    }
    CATCH_WRAP();
}

void CSurfaceDX9::init()
{
    // The pointers are nulled here without being released. Callers such as restoreSurfaces run
    // releaseSurfaces first.
    try
    {
        // A second init after a lost device starts from a new display object.
        ReleaseInterface(DirectDraw);
        hWindow = nullptr;
        ViewMode = 0;
        Direct3D = nullptr;
        Device = nullptr;
        CurrentTarget = nullptr;
        for (int S = 0; S < NUMBER_OF_SURFACES_DX9; ++S)
        {
            Surface9[S] = nullptr;
            SurfaceLevel[S] = nullptr;
            TextureMemoryKind[S] = MEMORY_NONE;
            SurfaceColorKey[S] = 0;
        }
        // The sprite cache textures are made at this size in createSurfaces.
        CacheSurfaceWidth = CacheSurfaceHeight = 512;
        // createSurfaces sizes its textures from Rect[S].right and Rect[S].bottom, so Rect must be
        // filled before it runs.
        setFixedSurfaceRects(Rect);
        DirectDraw = OpenDirectDraw();
        initFrameTiming();
        setFrameRateLimit(ConfineFramerate);
    }
    CATCH_WRAP();
}

void CSurfaceDX9::exit()
{
    try
    {
        releaseSurfaces();
        ReleaseInterface(DirectDraw);
    }
    CATCH_WRAP();
}

void CSurfaceDX9::updateWindowRect()
{
    // Full-screen rectangles are set by setVideoMode. Only a windowed view with a window reads the
    // client area.
    if (ViewMode != WINDOWED_MODE || hWindow == nullptr)
        return;
    readClientRect(Rect);
}

void CSurfaceDX9::setVideoMode(int VMode, TDisplayMode* GMode)
{
    try
    {
        ASSERT(DirectDraw!=NULL);
        ASSERT(hWindow!=NULL);
        ASSERT(VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE);
        ASSERT(VMode==WINDOWED_MODE || GMode!=NULL);
        // The display object answers for the display of the window drawn into.
        DirectDraw->SetCooperativeLevel(hWindow, DDSCL_NORMAL);
        if (VMode == FULLSCREEN_MODE)
        {
            TDisplayMode* Modes = nullptr;
            // Modes are matched by width and height only, never by depth. If the list is empty the
            // view falls back to windowed. If the list is not empty but holds no match, the first
            // listed mode is written back into GMode. For example, a request for 1366x768 against
            // a list starting with 640x480 becomes 640x480.
            int Count = enumerateDisplayModes(Modes);
            bool Offered = false;
            for (int i = 0; i < Count && !Offered; ++i)
                Offered = Modes[i].Width == GMode->Width && Modes[i].Height == GMode->Height;
            if (!Offered && Count == 0)
            {
                VMode = WINDOWED_MODE;
            }
            else
            {
                if (!Offered)
                {
                    GMode->Width = Modes[0].Width;
                    GMode->Height = Modes[0].Height;
                    GMode->BitsPerPixel = Modes[0].BitsPerPixel;
                }
                FullscreenWidth = GMode->Width;
                FullscreenHeight = GMode->Height;
                FullscreenBitsPerPixel = GMode->BitsPerPixel;
                Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = TBoundRect{0, 0, GMode->Width, GMode->Height};
            }
            // enumerateDisplayModes hands over an array that must be freed with delete[]. A null
            // pointer from an empty list is also fine here.
            delete[] Modes;
        }
        // ViewMode changes only once the checks above have passed, so an exception leaves the old
        // mode in place.
        ViewMode = VMode;
        if (VMode == WINDOWED_MODE)
            updateWindowRect();
    }
    CATCH_WRAP1(VMode);
}

void CSurfaceDX9::createTexture(int Width, int Height, bool RenderTarget, IDirect3DTexture9** Texture,
                                PROGRAM_ERROR Error)
{
    // One mip level in the default pool. Surfaces that are drawn into get render-target usage, and
    // the ones writePixels locks get dynamic usage. Failure throws the given error.
    HRESULT Result =
        Device->CreateTexture(Width, Height, 1, RenderTarget ? D3DUSAGE_RENDERTARGET : D3DUSAGE_DYNAMIC,
                              D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, Texture, nullptr);
    if (Result != D3D_OK || *Texture == nullptr)
        throw Error;
    // The upload texture is made second, so the entries line up with the surface numbers.
    if (CreatedSurfaceCount9 < NUMBER_OF_SURFACES_DX9)
        TextureMemoryKind[CreatedSurfaceCount9] = MEMORY_VIDEO;
    ++CreatedSurfaceCount9;
}

// The steps run in order: library and Direct3D, presentation parameters, device, back buffer,
// render states, vertex buffer, then the textures. Any failure throws. Objects made before the
// failure stay held until releaseSurfaces frees them.
bool CSurfaceDX9::createSurfaces()
{
    try
    {
        ASSERT(DirectDraw!=NULL);
        ASSERT(Direct3D==NULL);
        ASSERT(Surface9[PRIMARY_SURFACE]==NULL);
        ASSERT(Surface9[SCREEN_SURFACE]==NULL);
        ASSERT(Surface9[TEMP_SURFACE]==NULL);
        ASSERT(Surface9[CACHE_SURFACE]==NULL);
        ASSERT(Surface9[AUTOMAP_SURFACE]==NULL);
        ASSERT(Surface9[SPRITE_SURFACE]==NULL);
        ASSERT1(ViewMode==WINDOWED_MODE || ViewMode==FULLSCREEN_MODE, ViewMode);

        CreatedSurfaceCount9 = 0;
        CheckDisplayColorDepth(DirectDraw);

        if (Direct3DCreate9Entry == nullptr && !LoadDirect3D9())
            throw SURFACE_ERROR_13;
        Direct3D = Direct3DCreate9Entry(D3D_SDK_VERSION);
        if (Direct3D == nullptr)
            throw SURFACE_ERROR_13;

        // For example, a 1920x1080 desktop with a 2000x900 client area gives a 2000x1080 back
        // buffer.
        if (ViewMode == WINDOWED_MODE)
        {
            TVideoMode Desktop = hWindow->getDesktopMode();
            int ClientWidth = 0, ClientHeight = 0;
            hWindow->getClientSize(ClientWidth, ClientHeight);
            // A back buffer as large as the desktop serves every window size.
            PresentParameters = PresentParametersFor(hWindow, std::max(Desktop.Width, ClientWidth),
                                                     std::max(Desktop.Height, ClientHeight), D3DFMT_UNKNOWN,
                                                     true);
        }
        else
        {
            // Always 32 bits, whatever depth the mode record names.
            PresentParameters =
                PresentParametersFor(hWindow, FullscreenWidth, FullscreenHeight, D3DFMT_A8R8G8B8, false);
        }

        HRESULT Result = Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWindow,
                                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                                                &PresentParameters, &Device);
        // A lost device is reported as SURFACES_LOST instead of the general creation error.
        if (Result == D3DERR_DEVICELOST)
            throw SURFACES_LOST;
        if (Result != D3D_OK || Device == nullptr)
            throw SURFACE_ERROR_13;
        // A new device has no texture, target or queued quads of this code set on it, so the
        // tracking state starts empty.
        SelectedTexture = SelectedTarget = NO_SURFACE;
        curVertex = 0;
        LightMapVertexCount = 0;

        // The back buffer becomes the level of SCREEN_SURFACE, while Surface9[SCREEN_SURFACE]
        // stays null. Reading the screen as a texture goes through UploadTexture instead, as
        // selectTexture shows.
        if (Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &SurfaceLevel[SCREEN_SURFACE]) != D3D_OK)
            throw SURFACE_ERROR_13;
        // setSmoothing does nothing without a device, so it has to come after CreateDevice.
        setSmoothing(Antialiasing);

        // Without its blend the engine cannot draw a single keyed sprite.
        if (Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1) != D3D_OK ||
            Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA) != D3D_OK ||
            Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA) != D3D_OK)
            throw SURFACE_ERROR_13;
        // No lighting and no depth test are used. The output alpha is texture alpha times diffuse
        // alpha, and blit quads use white diffuse, so texels uploaded with alpha 0 leave the
        // target unchanged.
        Device->SetRenderState(D3DRS_LIGHTING, 0);
        Device->SetRenderState(D3DRS_ZENABLE, 0);
        Device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

        // Sized for a full batch. Only the light map draws from this buffer; blits pass
        // VertexBatch straight to DrawPrimitiveUP.
        if (Device->CreateVertexBuffer(MAX_BATCH_VERTICES * sizeof(TD3DVertex),
                                       D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, VERTEX_FORMAT, D3DPOOL_DEFAULT,
                                       &LightMapBuffer, nullptr) != D3D_OK)
            throw SURFACE_ERROR_13;

        // The game-view texture has the same size as TEMP_SURFACE because drawLightQuads copies
        // all of TEMP_SURFACE into it.
        createTexture(Rect[TEMP_SURFACE].right, Rect[TEMP_SURFACE].bottom, true, &Surface9[PRIMARY_SURFACE],
                      SURFACE_ERROR_15);
        Surface9[PRIMARY_SURFACE]->GetSurfaceLevel(0, &SurfaceLevel[PRIMARY_SURFACE]);
        Device->ColorFill(SurfaceLevel[PRIMARY_SURFACE], nullptr, D3DCOLOR_ARGB(255, 255, 0, 0));
        createTexture(AUTOMAP_SIZE, AUTOMAP_SIZE, false, &UploadTexture, SURFACE_ERROR_15);
        // Indexed by S - TEMP_SURFACE, so the loop below needs AUTOMAP_SURFACE to lie at most
        // three surfaces after TEMP_SURFACE.
        const PROGRAM_ERROR Errors[] = {SURFACE_ERROR_15, SURFACE_ERROR_16, SURFACE_ERROR_17,
                                        SURFACE_ERROR_18};
        for (int S = TEMP_SURFACE; S <= AUTOMAP_SURFACE; ++S)
        {
            createTexture(Rect[S].right, Rect[S].bottom, true, &Surface9[S], Errors[S - TEMP_SURFACE]);
            Surface9[S]->GetSurfaceLevel(0, &SurfaceLevel[S]);
        }
        // CacheSurfaceCount grows with each cache texture made, so after a throw it holds the
        // number that exist.
        CacheSurfaceCount = 0;
        for (int i = 0; i < NUMBER_OF_CACHE_SURFACES; ++i)
        {
            int S = SPRITE_SURFACE + i;
            createTexture(CacheSurfaceWidth, CacheSurfaceHeight, false, &Surface9[S], SURFACE_ERROR_19);
            Surface9[S]->GetSurfaceLevel(0, &SurfaceLevel[S]);
            ++CacheSurfaceCount;
        }

        SurfacesLost = false;
        // New textures hold undefined contents. checkContentLost reports this until changeMode
        // clears it.
        ContentLost = true;
        // The format is set once. No stream source is bound because DrawPrimitiveUP supplies its
        // own vertices; drawLightQuads binds the buffer only for its own draw.
        Device->SetFVF(VERTEX_FORMAT);
        Device->SetStreamSource(0, nullptr, 0, 0);
        return true;
    }
    CATCH_WRAP();
}

void CSurfaceDX9::releaseSurfaces()
{
    try
    {
        // Without a display object nothing was created, and the call returns at once.
        if (DirectDraw == nullptr)
            return;
        ReleaseInterface(UploadTexture);
        ReleaseInterface(LightMapBuffer);
        for (int S = 0; S < NUMBER_OF_SURFACES_DX9; ++S)
        {
            ReleaseInterface(Surface9[S]);
            TextureMemoryKind[S] = MEMORY_NONE;
            ReleaseInterface(SurfaceLevel[S]);
        }
        CacheSurfaceCount = 0;
        CurrentTarget = nullptr;
        // What waits in the batch belonged to the old device.
        curVertex = 0;
        LightMapVertexCount = 0;
        SelectedTexture = SelectedTarget = NO_SURFACE;
        // The device, Direct3D and the library go last, after every texture made from them.
        // ViewMode 0 then makes present do nothing.
        ReleaseInterface(Device);
        ReleaseInterface(Direct3D);
        FreeDirect3D9();
        ViewMode = 0;
    }
    CATCH_WRAP();
}

bool CSurfaceDX9::create(int VMode, TDisplayMode* GMode)
{
    try
    {
        return createOrRelease(VMode, GMode);
    }
    CATCH_WRAP1(VMode);
}

bool CSurfaceDX9::restoreSurfaces(int, TDisplayMode*)
{
    try
    {
        // Only a device that reports it can be reset is torn down and re-initialised, leaving
        // SurfacesLost true. Every other answer, including no device at all, clears SurfacesLost.
        // Both paths return true.
        if (Device != nullptr && Device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
        {
            // The device can be made again: drop everything; the next frame builds it anew.
            SurfacesLost = true;
            releaseSurfaces();
            init();
            return true;
        }
        SurfacesLost = false;
        return true;
    }
    CATCH_WRAP();
}

bool CSurfaceDX9::changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force)
{
    try
    {
        // A new window in the same windowed mode only takes the handle: this
        // engine has no clipper (attachClipper is the base's, which does nothing).
        ContentLost = false;
        changeModeAnew(Window, VMode, GMode, Force);
        return true;
    }
    CATCH_WRAP1(VMode);
}

int CSurfaceDX9::enumerateDisplayModes(TDisplayMode*& Modes)
{
    try
    {
        Modes = nullptr;
        ASSERT(DirectDraw!=NULL);
        // The caller owns Modes and frees it with delete[], as setVideoMode does. The count is
        // also kept in DisplayModeCount.
        DisplayModeCount = ListDisplayModes(DirectDraw, Modes);
        return DisplayModeCount;
    }
    CATCH_WRAP();
}

void CSurfaceDX9::getSurfaceRect(int Surface, TRect* Out)
{
    // Out-of-range numbers throw an assertion before Rect is indexed.
    if (!In(Surface, 0, NUMBER_OF_SURFACES_DX9 - 1))
        ThrowAssertion(__FILE__, __LINE__, "In(Surface,0,NUMBER_OF_SURFACES_DX9-1) [bug0000290]", "Surface",
                       Surface);
    // Converts exclusive right and bottom edges to a size. For example, {10, 20, 110, 70} becomes
    // x 10, y 20, width 100, height 50.
    const TBoundRect& R = Rect[Surface];
    *Out = TRect{R.left, R.top, R.right - R.left, R.bottom - R.top};
}

void CSurfaceDX9::setSurfaceRect(int Surface, int X, int Y, int Width, int Height)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_DX9-1), Surface);
    // The texture of surface 0 keeps the size of the game view.
    if (Surface == PRIMARY_SURFACE)
        return;
    Rect[Surface] = TBoundRect{X, Y, X + Width, Y + Height};
}

bool CSurfaceDX9::checkContentLost(int)
{
    // The type argument is ignored, and every surface shares the one flag.
    return ContentLost;
}

int CSurfaceDX9::getMemoryKind(int Surface)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_DX9-1), Surface);
    return TextureMemoryKind[Surface];
}

void CSurfaceDX9::setSmoothing(bool On)
{
    if (Device == nullptr)
        return;
    // A filter change must not reach quads already waiting.
    flushBatch();
    // Linear filtering when on, point filtering when off, for both magnification and minification
    // on stage 0.
    uint32_t Filter = On ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, Filter);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, Filter);
}

// ---------------------------------------------------------------------------
// The batch

void CSurfaceDX9::selectRenderTarget(int Surface)
{
    // Quads already queued belong to the old target, so they are drawn before it changes.
    // CurrentTarget is updated even when the target stays the same.
    if (Surface != SelectedTarget)
    {
        flushBatch();
        Device->SetRenderTarget(0, SurfaceLevel[Surface]);
        SelectedTarget = Surface;
    }
    CurrentTarget = SurfaceLevel[Surface];
}

void CSurfaceDX9::selectTexture(int Surface)
{
    if (Surface == SelectedTexture)
        return;
    flushBatch();
    // The back buffer cannot be sampled, so SCREEN_SURFACE as a source means the upload texture.
    Device->SetTexture(0, Surface == SCREEN_SURFACE ? UploadTexture : Surface9[Surface]);
    SelectedTexture = Surface;
}

void CSurfaceDX9::addTexturedQuad(float X0, float Y0, float X1, float Y1, float ULeft, float URight,
                                  float VTop, float VBottom)
{
    // A quad takes six vertices. The method throws rather than write past the end of VertexBatch.
    if (curVertex + 6 > MAX_BATCH_VERTICES)
        ThrowMessage(__FILE__, __LINE__, "bad current vertex number");
    // White diffuse leaves the texture colour and alpha unchanged under modulation.
    const D3DCOLOR White = D3DCOLOR_ARGB(255, 255, 255, 255);
    TD3DVertex* V = VertexBatch + curVertex;
    // The quad is split into two triangles: top-left, top-right, bottom-right, then bottom-right,
    // bottom-left, top-left. z and rhw are 1 for screen-space positions.
    V[0] = TD3DVertex{X0, Y0, 1.0f, 1.0f, White, ULeft, VTop};
    V[1] = TD3DVertex{X1, Y0, 1.0f, 1.0f, White, URight, VTop};
    V[2] = TD3DVertex{X1, Y1, 1.0f, 1.0f, White, URight, VBottom};
    V[3] = V[2];
    V[4] = TD3DVertex{X0, Y1, 1.0f, 1.0f, White, ULeft, VBottom};
    V[5] = V[0];
    curVertex += 6;
    if (curVertex == MAX_BATCH_VERTICES)
        flushBatch();
}

void CSurfaceDX9::flushBatch()
{
    // Records which step failed, and the wrapped exception carries it.
    int DebugProgress = 0;
    try
    {
        if (curVertex == 0 || Device == nullptr)
            return;
        ASSERT(curVertex%3 == 0);
        DebugProgress = 1;
        if (Device->BeginScene() != D3D_OK)
            ThrowMessage(__FILE__, __LINE__, "begin scene failed");
        DebugProgress = 2;
        // One triangle per three vertices: two quads are 12 vertices, drawn as 4 triangles. On
        // failure curVertex is not reset.
        if (Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(curVertex / 3), VertexBatch,
                                    sizeof(TD3DVertex)) != D3D_OK)
        {
            // The scene is closed before throwing so it is not left open on the device.
            Device->EndScene();
            ThrowMessage(__FILE__, __LINE__, "draw primitive failed");
        }
        DebugProgress = 3;
        if (Device->EndScene() != D3D_OK)
            ThrowMessage(__FILE__, __LINE__, "end scene failed");
        curVertex = 0;
    }
    CATCH_WRAP1(DebugProgress);
}

// ---------------------------------------------------------------------------
// Fills

void CSurfaceDX9::colourFill(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_DX9-1), Surface);
    if (Width <= 0 || Height <= 0 || Device == nullptr)
        return;
    // ColorFill bypasses the batch. selectRenderTarget flushes only when the target changes, so
    // the extra flush also draws quads queued for this same target before the fill.
    selectRenderTarget(Surface);
    flushBatch();
    if (CurrentTarget == nullptr)
        return;
    // The area is clipped to the target's size. For example, X -5 with width 20 on a 100-wide
    // target fills columns 0 to 15.
    D3DRECT Area{std::max(X, 0), std::max(Y, 0), std::min(X + Width, CurrentTarget->getWidth()),
                 std::min(Y + Height, CurrentTarget->getHeight())};
    if (Area.left >= Area.right || Area.top >= Area.bottom)
        return;
    // ColorFill writes the colour and alpha directly, without blending.
    Device->ColorFill(CurrentTarget, &Area, D3DCOLOR_ARGB(A, R, G, B));
}

void CSurfaceDX9::clear(int Surface, int R, int G, int B, int A)
{
    try
    {
        ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_DX9-1), Surface);
        if (Device == nullptr)
            return;
        selectRenderTarget(Surface);
        flushBatch();
        // Clears the whole selected target, whatever its rectangle.
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(A, R, G, B), 1.0f, 0);
    }
    CATCH_WRAP1(Surface);
}

void CSurfaceDX9::putPixel(int Surface, int X, int Y, int R, int G, int B)
{
    try
    {
        colourFill(Surface, X, Y, 1, 1, R, G, B, 255);
    }
    CATCH_WRAP1(Surface);
}

void CSurfaceDX9::fillRect(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int A)
{
    try
    {
        // The alpha is stored in the target: a fill with alpha 0 makes a hole for later blits.
        colourFill(Surface, X, Y, Width, Height, R, G, B, A);
    }
    CATCH_WRAP1(Surface);
}

void CSurfaceDX9::fillRectClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B,
                                  int ClipX, int ClipY, int ClipWidth, int ClipHeight, int A)
{
    try
    {
        // A zero size returns early. Negative sizes are left to clipRect.
        if (Width == 0 || Height == 0)
            return;
        TBoundRect To{X, Y, X + Width, Y + Height};
        // From is only a copy for clipRect's second rectangle, and the method discards it.
        TBoundRect From = To;
        if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
            return;
        colourFill(Surface, To.left, To.top, To.right - To.left, To.bottom - To.top, R, G, B, A);
    }
    CATCH_WRAP1(Surface);
}

void CSurfaceDX9::drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B)
{
    fillRect(Surface, X, Y, Length, 1, R, G, B, 255);
}

void CSurfaceDX9::drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B)
{
    fillRect(Surface, X, Y, 1, Length, R, G, B, 255);
}

// ---------------------------------------------------------------------------
// Uploads

void CSurfaceDX9::writePixels(IDirect3DTexture9* Texture, int X, int Y, int Width, int Height,
                              const std::vector<uint8_t>& Rgba)
{
    // Only the written area is locked. A failed lock drops the upload without an error.
    D3DRECT Area{X, Y, X + Width, Y + Height};
    D3DLOCKED_RECT Locked;
    if (Texture->LockRect(0, &Locked, &Area, D3DLOCK_NOSYSLOCK) != D3D_OK)
        return;
    for (int Row = 0; Row < Height; ++Row)
    {
        // Each target row starts at its own pitch, which can be wider than Width * 4. Source rows
        // are packed at Width * 4 bytes.
        auto* Out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Locked.pBits) +
                                                static_cast<size_t>(Row) * Locked.Pitch);
        const uint8_t* In = Rgba.data() + static_cast<size_t>(Row) * Width * 4;
        for (int Column = 0; Column < Width; ++Column, In += 4)
            Out[Column] = D3DCOLOR_ARGB(In[3], In[0], In[1], In[2]);
    }
    Texture->UnlockRect(0);
}

void CSurfaceDX9::uploadPixels(int Surface, int X, int Y, int Width, int Height, const uint8_t* Pixels)
{
    try
    {
        ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_DX9-1), Surface);
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        if (Device == nullptr)
            return;
        int Key[3];
        // The surface's current key decides which pixels the conversion makes transparent. A key
        // set later does not change texels already written.
        KeyOf(Surface, Key);
        std::vector<uint8_t> Rgba(static_cast<size_t>(Width) * Height * 4);
        ConvertUploadPixels(Width, Height, Pixels, nullptr, nullptr, Key, Rgba.data());
        // The sprite cache textures are written directly. Every lower surface number goes through
        // the upload texture onto the automap surface.
        if (Surface >= SPRITE_SURFACE)
        {
            ASSERT(x+Width<=Rect[Surface].right && y+Height<=Rect[Surface].bottom);
            // Quads waiting in the batch must still see the texture as it was.
            if (SelectedTexture == Surface)
                flushBatch();
            writePixels(Surface9[Surface], X, Y, Width, Height, Rgba);
            return;
        }
        // The automap's picture goes through the upload texture onto its surface.
        ASSERT(x+Width<=106 && y+Height<=106);
        if (SelectedTexture == SCREEN_SURFACE)
            flushBatch();
        writePixels(UploadTexture, X, Y, Width, Height, Rgba);
        // Point filtering keeps the one-to-one copy unfiltered. The flush after it draws the copy
        // before the user's filter setting is restored.
        setSmoothing(false);
        blit(AUTOMAP_SURFACE, 0, 0, SCREEN_SURFACE, 0, 0, AUTOMAP_SIZE, AUTOMAP_SIZE);
        flushBatch();
        setSmoothing(Antialiasing);
    }
    CATCH_WRAP1(Surface);
}

void CSurfaceDX9::uploadPixelsMasked(int ToSurface, int X, int Y, int Width, int Height,
                                     const uint8_t* Pixels, const uint8_t* MaskPixels,
                                     const TRGBColor* Palette)
{
    try
    {
        ASSERT(ToSurface!=SCREEN_SURFACE);
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        // Only the sprite cache textures can be locked.
        ASSERT1(In(ToSurface,SPRITE_SURFACE,NUMBER_OF_SURFACES_DX9-1), ToSurface);
        ASSERT(x+Width<=Rect[ToSurface].right && y+Height<=Rect[ToSurface].bottom);
        if (Device == nullptr)
            return;
        int Key[3];
        KeyOf(ToSurface, Key);
        std::vector<uint8_t> Rgba(static_cast<size_t>(Width) * Height * 4);
        ConvertUploadPixels(Width, Height, Pixels, MaskPixels, Palette, Key, Rgba.data());
        if (SelectedTexture == ToSurface)
            flushBatch();
        writePixels(Surface9[ToSurface], X, Y, Width, Height, Rgba);
    }
    CATCH_WRAP1(ToSurface);
}

void CSurfaceDX9::doSetColorKey(int ToSurface, int R, int G, int B)
{
    ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES_DX9-1), ToSurface);
    // Alpha 255 keeps every set key nonzero, which is how KeyOf tells it from no key.
    SurfaceColorKey[ToSurface] = D3DCOLOR_ARGB(255, R, G, B);
}

// ---------------------------------------------------------------------------
// Blits

void CSurfaceDX9::blit(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                       int Height)
{
    try
    {
        TRect FromRect{FromX, FromY, Width, Height};
        ASSERT2(FromRect.width>0 && FromRect.height>0, FromRect.width, FromRect.height);
        TRect Bounds;
        // An unclipped blit is clipped to the whole target surface.
        getSurfaceRect(ToSurface, &Bounds);
        blitClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, Bounds.x, Bounds.y,
                    Bounds.width, Bounds.height);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

// The key arguments are ignored. Transparency comes from the alpha that uploads already gave the
// texture.
void CSurfaceDX9::blitKeyed(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                            int Height, int, int, int)
{
    blit(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height);
}

void CSurfaceDX9::blitClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                              int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES_DX9-1), ToSurface);
        ASSERT1(In(FromSurface,0,NUMBER_OF_SURFACES_DX9-1), FromSurface);
        if (Device == nullptr)
            return;
        TBoundRect To{X, Y, X + Width, Y + Height};
        TBoundRect From{FromX, FromY, FromX + Width, FromY + Height};
        if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
            return;
        selectRenderTarget(ToSurface);
        selectTexture(FromSurface);
        // Each target pixel samples the centre of its source texel; the upload
        // texture stands for the screen as a source.
        float W = FromSurface == SCREEN_SURFACE ? AUTOMAP_SIZE : static_cast<float>(Rect[FromSurface].right);
        float H = FromSurface == SCREEN_SURFACE ? AUTOMAP_SIZE : static_cast<float>(Rect[FromSurface].bottom);
        addTexturedQuad(static_cast<float>(To.left), static_cast<float>(To.top), static_cast<float>(To.right),
                        static_cast<float>(To.bottom), (From.left + 0.5f) / W, (From.right + 0.5f) / W,
                        (From.top + 0.5f) / H, (From.bottom + 0.5f) / H);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX9::blitKeyedClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                   int Width, int Height, int, int, int, int ClipX, int ClipY, int ClipWidth,
                                   int ClipHeight)
{
    blitClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, ClipX, ClipY, ClipWidth,
                ClipHeight);
}

void CSurfaceDX9::stretchBlit(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                              int FromY, int FromWidth, int FromHeight)
{
    try
    {
        ASSERT1(In(ToSurface,0,NUMBER_OF_SURFACES_DX9-1), ToSurface);
        ASSERT1(In(FromSurface,0,NUMBER_OF_SURFACES_DX9-1), FromSurface);
        // No clipping is done here, and empty or negative target sizes are skipped.
        if (Device == nullptr || Width <= 0 || Height <= 0)
            return;
        selectRenderTarget(ToSurface);
        selectTexture(FromSurface);
        float W = FromSurface == SCREEN_SURFACE ? AUTOMAP_SIZE : static_cast<float>(Rect[FromSurface].right);
        float H = FromSurface == SCREEN_SURFACE ? AUTOMAP_SIZE : static_cast<float>(Rect[FromSurface].bottom);
        // The source span is spread over the target span. For example, 32 source pixels drawn 64
        // wide step half a texel per target pixel.
        addTexturedQuad(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(X + Width),
                        static_cast<float>(Y + Height), (FromX + 0.5f) / W, (FromX + FromWidth + 0.5f) / W,
                        (FromY + 0.5f) / H, (FromY + FromHeight + 0.5f) / H);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceDX9::stretchBlitKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                   int FromX, int FromY, int FromWidth, int FromHeight, int R, int G, int B,
                                   int, int, int)
{
    // An equal size needs no scaling and goes through blitKeyed. The scratch colour is unused
    // either way.
    if (Width == FromWidth && Height == FromHeight)
        blitKeyed(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B);
    else
        stretchBlit(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight);
}

void CSurfaceDX9::stretchBlitKeyedClipped(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                          int FromX, int FromY, int FromWidth, int FromHeight, int R, int G,
                                          int B, int ScratchR, int ScratchG, int ScratchB, int ClipX,
                                          int ClipY, int ClipWidth, int ClipHeight)
{
    try
    {
        if (Width == FromWidth && Height == FromHeight)
        {
            blitKeyedClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B, ClipX, ClipY,
                             ClipWidth, ClipHeight);
            return;
        }
        TRect FromRect{FromX, FromY, FromWidth, FromHeight};
        TRect ToRect{X, Y, Width, Height};
        ASSERT(FromSurface!=TEMP_SURFACE);
        ASSERT(FromSurface!=STRETCH_SURFACE);
        ASSERT(ToSurface!=TEMP_SURFACE);
        ASSERT(ToSurface!=STRETCH_SURFACE);
        // The asserts require TEMP_SURFACE to be one pixel larger than the source rectangle, and
        // STRETCH_SURFACE to hold the target.
        ASSERT(FromRect.width+1<=Rect[TEMP_SURFACE].right && FromRect.height+1<=Rect[TEMP_SURFACE].bottom);
        ASSERT(ToRect.width<=Rect[STRETCH_SURFACE].right && ToRect.height<=Rect[STRETCH_SURFACE].bottom);
        // Alpha 0 keeps the scratch colour transparent through both copies.
        fillRect(TEMP_SURFACE, 0, 0, FromRect.width + 1, FromRect.height + 1, ScratchR, ScratchG, ScratchB,
                 0);
        blitKeyed(TEMP_SURFACE, 0, 0, FromSurface, FromX, FromY, FromWidth, FromHeight, R, G, B);
        fillRect(STRETCH_SURFACE, 0, 0, ToRect.width, ToRect.height, ScratchR, ScratchG, ScratchB, 0);
        stretchBlit(STRETCH_SURFACE, 0, 0, ToRect.width, ToRect.height, TEMP_SURFACE, 0, 0, FromRect.width,
                    FromRect.height);
        // STRETCH_SURFACE was the target just now and is the texture next, so its stretched
        // contents are drawn before it is sampled.
        flushBatch();
        blitKeyedClipped(ToSurface, X, Y, STRETCH_SURFACE, 0, 0, ToRect.width, ToRect.height, ScratchR,
                         ScratchG, ScratchB, ClipX, ClipY, ClipWidth, ClipHeight);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

// ---------------------------------------------------------------------------
// Light map

void CSurfaceDX9::drawLightQuads()
{
    // The copy is needed because TEMP_SURFACE cannot be sampled while it is the render target. It
    // goes into the game-view texture, which has the same size, and the light quads then sample
    // that copy and draw back onto TEMP_SURFACE.
    int W = Rect[TEMP_SURFACE].right, H = Rect[TEMP_SURFACE].bottom;
    stretchBlit(PRIMARY_SURFACE, 0, 0, W, H, TEMP_SURFACE, 0, 0, W, H);
    selectTexture(PRIMARY_SURFACE);
    selectRenderTarget(TEMP_SURFACE);
    // The vertex buffer is bound only for this draw and unbound afterwards, so DrawPrimitiveUP
    // batches are not affected.
    Device->SetStreamSource(0, LightMapBuffer, 0, sizeof(TD3DVertex));
    if (Device->BeginScene() != D3D_OK)
        ThrowMessage(__FILE__, __LINE__, "begin scene failed");
    HRESULT Drawn =
        Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(LightMapVertexCount / 3));
    // The scene is ended and the counter and stream are reset before any throw, so the device is
    // not left mid-draw.
    Device->EndScene();
    LightMapVertexCount = 0;
    Device->SetStreamSource(0, nullptr, 0, 0);
    if (Drawn != D3D_OK)
        ThrowMessage(__FILE__, __LINE__, "draw primitive failed");
}

void CSurfaceDX9::drawLightMap(int Surface, int Count, const TRect* Rects, const int* Colours)
{
    try
    {
        // Only TEMP_SURFACE takes a light map. Other surfaces, a missing device or an empty list
        // draw nothing.
        if (Surface != TEMP_SURFACE || Direct3D == nullptr || Device == nullptr || Count <= 0)
            return;
        float W = static_cast<float>(Rect[TEMP_SURFACE].right);
        float H = static_cast<float>(Rect[TEMP_SURFACE].bottom);
        // The vertex buffer holds 1,600 quads: a larger map is drawn in parts.
        for (int First = 0; First < Count; First += MAX_BATCH_QUADS)
        {
            // For example, with 1,600 quads per part, a Count of 4,000 is drawn as parts of 1,600,
            // 1,600 and 800.
            int Part = std::min(Count - First, MAX_BATCH_QUADS);
            void* Data = nullptr;
            // Discard gives fresh memory for each part, so filling the next part does not disturb
            // the draw of the previous one.
            if (LightMapBuffer->Lock(0, 0, &Data, D3DLOCK_DISCARD) != D3D_OK)
                ThrowMessage(__FILE__, __LINE__, "lock vertex buffer failed");
            auto* V = static_cast<TD3DVertex*>(Data);
            LightMapVertexCount = 0;
            for (int i = First; i < First + Part; ++i)
            {
                const TRect& Q = Rects[i];
                // Twelve values per rectangle, an RGB triple for each corner. As placed below, the
                // corners are top-left, top-right, bottom-left, then bottom-right.
                const int* C = Colours + 12 * static_cast<size_t>(i);
                D3DCOLOR Corner[4];
                for (int k = 0; k < 4; ++k)
                    Corner[k] = D3DCOLOR_ARGB(255, Component(C[3 * k]), Component(C[3 * k + 1]),
                                              Component(C[3 * k + 2]));
                auto Put = [&](int X, int Y, D3DCOLOR Colour)
                {
                    // Texture coordinates use the same pixel-centre mapping as blits, so each
                    // vertex samples the copy at its own pixel.
                    V[LightMapVertexCount++] =
                        TD3DVertex{static_cast<float>(X), static_cast<float>(Y), 1.0f, 1.0f, Colour,
                                   (X + 0.5f) / W,        (Y + 0.5f) / H};
                };
                // The triangle order matches addTexturedQuad.
                Put(Q.x, Q.y, Corner[0]);
                Put(Q.x + Q.width, Q.y, Corner[1]);
                Put(Q.x + Q.width, Q.y + Q.height, Corner[3]);
                Put(Q.x + Q.width, Q.y + Q.height, Corner[3]);
                Put(Q.x, Q.y + Q.height, Corner[2]);
                Put(Q.x, Q.y, Corner[0]);
            }
            LightMapBuffer->Unlock();
            if (LightMapVertexCount > 0)
                drawLightQuads();
        }
    }
    CATCH_WRAP2(Surface, Count);
}

// ---------------------------------------------------------------------------
// Frames

void CSurfaceDX9::present()
{
    try
    {
        // After releaseSurfaces ViewMode is 0, and nothing is presented.
        if (ViewMode == 0 || Device == nullptr)
            return;
        flushBatch();
        // Only the window's part of the back buffer is shown, since in windowed mode the back
        // buffer can be as large as the desktop.
        D3DRECT Source{Rect[SCREEN_SURFACE].left, Rect[SCREEN_SURFACE].top, Rect[SCREEN_SURFACE].right,
                       Rect[SCREEN_SURFACE].bottom};
        // A lost device is noticed by the next changeMode.
        Device->Present(&Source, nullptr, nullptr, nullptr);
    }
    CATCH_WRAP();
}

std::vector<uint8_t> CSurfaceDX9::readSurface(int Surface)
{
    TRect Area;
    getSurfaceRect(Surface, &Area);
    // Out keeps its full size and zeros when the level is missing or cannot be read.
    std::vector<uint8_t> Out(static_cast<size_t>(Area.width) * Area.height * 4);
    flushBatch();
    std::vector<uint32_t> Argb;
    IDirect3DSurface9* Level = SurfaceLevel[Surface];
    if (Level == nullptr || !Level->readPixels(Argb))
        return Out;
    // Only the overlap of the rectangle and the level is copied. Pixels outside the overlap stay
    // zero.
    int Width = std::min(Area.width, Level->getWidth());
    int Height = std::min(Area.height, Level->getHeight());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            // The source stride is the level's width and the output stride is the rectangle's
            // width. Each ARGB pixel becomes R, G, B, A bytes.
            uint32_t P = Argb[static_cast<size_t>(y) * Level->getWidth() + x];
            uint8_t* O = Out.data() + (static_cast<size_t>(y) * Area.width + x) * 4;
            O[0] = static_cast<uint8_t>(P >> 16);
            O[1] = static_cast<uint8_t>(P >> 8);
            O[2] = static_cast<uint8_t>(P);
            O[3] = static_cast<uint8_t>(P >> 24);
        }
    return Out;
}
