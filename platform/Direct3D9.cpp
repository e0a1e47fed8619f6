/*
 * Implements the subset of Direct3D 9 the client uses, on top of SDL's 2D renderer.
 * Direct3DCreate9 gives an IDirect3D9 whose CreateDevice wraps an SDL renderer in an
 * IDirect3DDevice9; the back buffer and every texture are SDL textures. draw turns pre-transformed
 * triangles into SDL vertices, moved by half a pixel and cut at the target's edges, and Present
 * copies the back buffer to the window. Objects are reference counted, a texture's level surface
 * sharing its texture's count, and a device's destructor detaches the textures and buffers the
 * client still holds. D3D9Controls, read from the environment and changed through
 * Direct3D9Controls, can take away the library, the display or texture memory, while
 * TDirect3D9Registry turns SDL's reset events into device states.
 */
#include "platform/Direct3D9.h"

#include "platform/GLHost.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{
// The end-to-end tests play on a virtual display, where only Mesa draws
// OpenGL; NEMRA_MESA_COUNTS_AS_HARDWARE=1 lets engine 2 run there.
TDirect3D9Controls ControlsOfEnvironment()
{
    // Only the exact value "1" turns the setting on; any other value, or no variable at all,
    // leaves it off.
    TDirect3D9Controls Start;
    const char* Mesa = std::getenv("NEMRA_MESA_COUNTS_AS_HARDWARE");
    Start.MesaCountsAsHardware = Mesa != nullptr && std::strcmp(Mesa, "1") == 0;
    return Start;
}

// Built once at static initialisation; ResetDirect3D9Controls later replaces it with a
// default-constructed TDirect3D9Controls, which drops the environment's setting.
TDirect3D9Controls D3D9Controls = ControlsOfEnvironment();
// Set through takeDisplay; while it is true, CreateDevice fails with D3DERR_DEVICELOST.
bool DisplayTaken = false;
// Stands for the loaded library; only its address matters.
int LibraryToken = 0;

// The only vertex layout draw accepts: screen-space position, diffuse colour and one pair of
// texture coordinates, laid out as TD3DVertex.
constexpr uint32_t VERTEX_FORMAT = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

SDL_Rect ToSDL(const D3DRECT& R)
{
    // D3DRECT's right and bottom are exclusive, so they become width and height, e.g. {10, 20, 30,
    // 25} gives x 10, y 20, w 20, h 5.
    return SDL_Rect{R.left, R.top, R.right - R.left, R.bottom - R.top};
}

bool Inside(const D3DRECT& R, int Width, int Height)
{
    // True when the rectangle is non-empty and lies wholly within a Width x Height surface.
    return R.left >= 0 && R.top >= 0 && R.left < R.right && R.top < R.bottom && R.right <= Width &&
           R.bottom <= Height;
}

// A renderer that only calls itself accelerated: OpenGL drawn by Mesa on the CPU.
bool RendersOnTheCPU(SDL_Renderer* Renderer)
{
    SDL_RendererInfo Info;
    // A renderer that cannot be queried is treated as drawing on the CPU, so a hardware device
    // refuses it.
    if (SDL_GetRendererInfo(Renderer, &Info) != 0 || (Info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return true;
    // Only SDL's OpenGL renderer is checked further; any other renderer not flagged as software
    // counts as hardware.
    if (std::strncmp(Info.name, "opengl", 6) != 0)
        return false;
    return GL::IsCurrentRendererGeneric();
}

// Whether SDL's OpenGL renderer on the window would draw on the CPU, asked of
// a plain context before that renderer is made: making the renderer also
// compiles its shaders, most of a tenth of a second of the start on a machine
// whose device is then refused anyway. False where SDL would pick another
// renderer or no context can be made; the renderer itself is asked then.
bool OpenGLRendererOnTheCPU(TWindowHost& Window)
{
    const char* Chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Another driver has been named, so SDL will not use OpenGL; the renderer is checked once it
    // exists.
    if (Chosen != nullptr && SDL_strcasecmp(Chosen, "opengl") != 0)
        return false;
    bool Generic = false;
    // A failed probe gives false, whatever Generic holds.
    return GL::AskGenericRenderer(Window, Generic) && Generic;
}

// Two triangles that cover an axis-aligned rectangle with one colour and
// texture coordinates one texel per pixel: the source and destination
// rectangles of that copy. SDL's software renderer turns such a pair into a
// rectangle copy itself but truncates the texel coordinates, so a corner that
// float arithmetic puts a hair below a whole texel picks the texel before it.
bool UnstretchedCopy(const SDL_Vertex* V, int TexWidth, int TexHeight, SDL_Rect& From, SDL_Rect& To)
{
    // The bounding box of the six vertices.
    float X[2] = {V[0].position.x, V[0].position.x}, Y[2] = {V[0].position.y, V[0].position.y};
    for (int k = 1; k < 6; ++k)
    {
        X[0] = std::min(X[0], V[k].position.x), X[1] = std::max(X[1], V[k].position.x);
        Y[0] = std::min(Y[0], V[k].position.y), Y[1] = std::max(Y[1], V[k].position.y);
    }
    float U[2] = {-1, -1}, T[2] = {-1, -1};
    bool Corner[2][2] = {};
    for (int k = 0; k < 6; ++k)
    {
        const SDL_Vertex& P = V[k];
        // Every vertex must sit on a corner of that box and carry the first vertex's colour; Side
        // is its column and Edge its row.
        int Side = P.position.x == X[0] ? 0 : P.position.x == X[1] ? 1 : -1;
        int Edge = P.position.y == Y[0] ? 0 : P.position.y == Y[1] ? 1 : -1;
        if (Side < 0 || Edge < 0 || std::memcmp(&P.color, &V[0].color, sizeof(SDL_Color)) != 0)
            return false;
        // Vertices in one column must share u, and those in one row must share v; otherwise the
        // picture would be sheared or rotated.
        if ((U[Side] >= 0 && U[Side] != P.tex_coord.x) || (T[Edge] >= 0 && T[Edge] != P.tex_coord.y))
            return false;
        U[Side] = P.tex_coord.x, T[Edge] = P.tex_coord.y;
        Corner[Side][Edge] = true;
    }
    // Two triangles that leave a corner unused do not cover the rectangle.
    if (!(Corner[0][0] && Corner[0][1] && Corner[1][0] && Corner[1][1]))
        return false;
    auto Whole = [](double Value, long& Out) {
        Out = std::lround(Value);
        // Positions and texel coordinates must lie within 1/64 of a whole number to count as
        // exact.
        return std::fabs(Value - static_cast<double>(Out)) < 1.0 / 64;
    };
    long X0, Y0, X1, Y1, S0, S1, R0, R1;
    if (!Whole(X[0], X0) || !Whole(X[1], X1) || !Whole(Y[0], Y0) || !Whole(Y[1], Y1) ||
        !Whole(double(U[0]) * TexWidth, S0) || !Whole(double(U[1]) * TexWidth, S1) ||
        !Whole(double(T[0]) * TexHeight, R0) || !Whole(double(T[1]) * TexHeight, R1))
        return false;
    // The texel span must equal the pixel span in both directions. E.g. x 10..42 with u 0..0.5 on
    // a 64-wide texture gives texels 0..32: 32 wide, like the 32 pixels. A mirrored or scaled pair
    // fails here and is drawn as triangles.
    if (X1 <= X0 || Y1 <= Y0 || S1 - S0 != X1 - X0 || R1 - R0 != Y1 - Y0)
        return false;
    From = SDL_Rect{int(S0), int(R0), int(S1 - S0), int(R1 - R0)};
    To = SDL_Rect{int(X0), int(Y0), int(X1 - X0), int(Y1 - Y0)};
    return true;
}

} // namespace

// The living devices, for the reset events and the display taken away.
struct TDirect3D9Registry
{
    // A function-local static, built on first use.
    static std::vector<IDirect3DDevice9*>& devices()
    {
        static std::vector<IDirect3DDevice9*> Devices;
        return Devices;
    }

    // SDL reset the renderer: its textures' pictures are gone, and the
    // device must be made anew.
    static int watch(void*, SDL_Event* Event)
    {
        if (Event->type == SDL_RENDER_TARGETS_RESET || Event->type == SDL_RENDER_DEVICE_RESET)
            for (IDirect3DDevice9* Device : devices())
                Device->State = IDirect3DDevice9::DEVICE_NOT_RESET;
        // SDL ignores the return value of an event watch.
        return 1;
    }

    static void add(IDirect3DDevice9* Device)
    {
        // The watch is installed with the first device and removed with the last.
        if (devices().empty())
            SDL_AddEventWatch(watch, nullptr);
        devices().push_back(Device);
    }

    static void remove(IDirect3DDevice9* Device)
    {
        auto& List = devices();
        List.erase(std::remove(List.begin(), List.end(), Device), List.end());
        if (List.empty())
            SDL_DelEventWatch(watch, nullptr);
    }

    static void takeDisplay(bool Taken)
    {
        DisplayTaken = Taken;
        for (IDirect3DDevice9* Device : devices())
        {
            // Taking the display loses every device. Giving it back moves only lost devices to
            // DEVICE_NOT_RESET, so the client must reset them before drawing; devices already
            // awaiting a reset stay that way.
            if (Taken)
                Device->State = IDirect3DDevice9::DEVICE_LOST;
            else if (Device->State == IDirect3DDevice9::DEVICE_LOST)
                Device->State = IDirect3DDevice9::DEVICE_NOT_RESET;
        }
    }
};

TDirect3D9Controls& Direct3D9Controls()
{
    return D3D9Controls;
}

void ResetDirect3D9Controls()
{
    // Also gives the display back, which marks lost devices as needing a reset.
    D3D9Controls = TDirect3D9Controls{};
    TDirect3D9Registry::takeDisplay(false);
}

void TakeDirect3D9Display(bool Taken)
{
    TDirect3D9Registry::takeDisplay(Taken);
}

uint32_t TDirect3D9Object::Release()
{
    // Deletes the object when the last reference goes; the count returned is the one left.
    uint32_t Left = --RefCount;
    if (Left == 0)
        delete this;
    return Left;
}

void* LoadDirect3D9Library()
{
    // The token's address serves as the library handle while LibraryPresent holds.
    return D3D9Controls.LibraryPresent ? &LibraryToken : nullptr;
}

TDirect3DCreate9 GetDirect3DCreate9(void* Library)
{
    // Only the handle that LoadDirect3D9Library gave yields the creator function.
    return Library == &LibraryToken && D3D9Controls.LibraryPresent ? Direct3DCreate9 : nullptr;
}

void FreeDirect3D9Library(void*) {}

IDirect3D9* Direct3DCreate9(uint32_t SdkVersion)
{
    // A different SDK version is refused just like a missing library.
    if (!D3D9Controls.LibraryPresent || SdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new IDirect3D9();
}

HRESULT IDirect3D9::CreateDevice(uint32_t Adapter, int DeviceType, TWindowHost* FocusWindow, uint32_t,
                                 D3DPRESENT_PARAMETERS* Parameters, IDirect3DDevice9** Out)
{
    // These failures return before *Out is touched; every later failure leaves it null.
    if (Out == nullptr || Parameters == nullptr || Adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    *Out = nullptr;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // hDeviceWindow wins over the focus window, and at most one back buffer is supported.
    TWindowHost* Window = Parameters->hDeviceWindow != nullptr ? Parameters->hDeviceWindow : FocusWindow;
    if (Window == nullptr || Parameters->BackBufferCount > 1)
        return D3DERR_INVALIDCALL;
    if (DisplayTaken)
        return D3DERR_DEVICELOST;
    int Width = Parameters->BackBufferWidth, Height = Parameters->BackBufferHeight;
    // A zero or negative back-buffer size takes the window's client size.
    if (Width <= 0 || Height <= 0)
        Window->getClientSize(Width, Height);
    if (Width <= 0 || Height <= 0)
        return D3DERR_INVALIDCALL;

    auto* Device = new IDirect3DDevice9();
    Device->Window = Window;
    if (!Parameters->Windowed)
    {
        // Full screen needs the 32-bit A8R8G8B8 format and a mode the window accepts at the
        // requested refresh rate. Fullscreen is set only after success, so releasing a failed
        // device does not leave a mode it never entered.
        if (Parameters->BackBufferFormat != D3DFMT_A8R8G8B8 ||
            !Window->enterFullscreen(TVideoMode{Width, Height, 32, Parameters->FullScreen_RefreshRateInHz}))
        {
            // Release runs the destructor, which undoes whatever part of the device was made.
            Device->Release();
            return D3DERR_NOTAVAILABLE;
        }
        Device->Fullscreen = true;
    }
    // Batching makes SDL queue its drawing, which is why draw flushes before changing a texture's
    // settings.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The back buffer is a target texture, so the renderer must support target textures.
    uint32_t Wanted = SDL_RENDERER_TARGETTEXTURE;
    if (D3D9Controls.SoftwareDevice)
    {
        // The software device draws into memory of its own and shows it
        // through the window's surface, which it shares with engine 0.
        Device->OwnSurface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (Device->OwnSurface != nullptr)
            Device->Renderer = SDL_CreateSoftwareRenderer(Device->OwnSurface);
    }
    else if (SDL_Window* SDLWindow = Window->getSDLWindow())
    {
        // A window shown through its surface before (engine 0) may already have
        // SDL's own renderer behind that surface; a window has only one, so
        // the device draws with it and leaves it to SDL afterwards.
        Device->Renderer = SDL_GetRenderer(SDLWindow);
        // The device never destroys a borrowed renderer.
        Device->BorrowedRenderer = Device->Renderer != nullptr;
        // A hardware device needs hardware: a CPU driver is refused before
        // SDL's renderer is made for nothing.
        if (Device->Renderer == nullptr && !D3D9Controls.MesaCountsAsHardware && OpenGLRendererOnTheCPU(*Window))
        {
            Device->Release();
            return D3DERR_NOTAVAILABLE;
        }
        SDLWindow = Window->getSDLWindow();
        if (Device->Renderer == nullptr && SDLWindow != nullptr)
            Device->Renderer = SDL_CreateRenderer(SDLWindow, -1, Wanted | SDL_RENDERER_ACCELERATED);
        // A hardware device needs hardware.
        if (Device->Renderer != nullptr && !D3D9Controls.MesaCountsAsHardware &&
            RendersOnTheCPU(Device->Renderer))
        {
            // A CPU renderer the device made itself is destroyed; a borrowed one is only let go.
            // Either way the device then fails below.
            if (!Device->BorrowedRenderer)
                SDL_DestroyRenderer(Device->Renderer);
            Device->Renderer = nullptr;
        }
    }
    SDL_RendererInfo Info;
    // Whichever path was taken, the device needs a renderer that can draw into textures.
    if (Device->Renderer == nullptr || SDL_GetRendererInfo(Device->Renderer, &Info) != 0 ||
        (Info.flags & SDL_RENDERER_TARGETTEXTURE) == 0)
    {
        Device->Release();
        return D3DERR_NOTAVAILABLE;
    }
    auto* Back = new IDirect3DSurface9();
    Back->Device = Device;
    Back->Width = Width;
    Back->Height = Height;
    Back->RenderTarget = true;
    // The back buffer has an SDL texture of its own; the level surfaces of textures have none and
    // use their owner's.
    Back->Texture = SDL_CreateTexture(Device->Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      Width, Height);
    Device->BackBuffer = Back;
    if (Back->Texture == nullptr)
    {
        // Release also frees the back-buffer surface, through the destructor.
        Device->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // With blending off, Present copies the back buffer as it is, alpha included.
    SDL_SetTextureBlendMode(Back->Texture, SDL_BLENDMODE_NONE);
    // One reference is held through BackBuffer and one through RenderTarget, and each is released
    // separately.
    Back->AddRef();
    Device->RenderTarget = Back;
    Device->rebind();
    SDL_SetRenderDrawColor(Device->Renderer, 0, 0, 0, 255);
    // The back buffer starts opaque black.
    SDL_RenderClear(Device->Renderer);
    // Only devices that were fully made are registered for reset events.
    TDirect3D9Registry::add(Device);
    *Out = Device;
    return D3D_OK;
}

IDirect3DDevice9::~IDirect3DDevice9()
{
    // Removing a device that was never registered changes nothing.
    TDirect3D9Registry::remove(this);
    if (RenderTarget != nullptr)
        RenderTarget->Release();
    RenderTarget = nullptr;
    if (Texture != nullptr)
        Texture->Release();
    Texture = nullptr;
    if (Stream != nullptr)
        Stream->Release();
    Stream = nullptr;
    // The back buffer's SDL texture is destroyed here and the surface is cut from the device. A
    // surface the client still holds through GetBackBuffer then fails its locks and reads.
    if (BackBuffer != nullptr)
    {
        if (BackBuffer->Texture != nullptr)
            SDL_DestroyTexture(BackBuffer->Texture);
        BackBuffer->Texture = nullptr;
        BackBuffer->Device = nullptr;
        BackBuffer->Release();
        BackBuffer = nullptr;
    }
    // Whatever the client still holds stays an empty shell.
    for (IDirect3DTexture9* Left : Textures)
    {
        // The pointers are cleared so the texture destructors neither touch the device's list nor
        // destroy an SDL texture; an owned renderer destroys its textures with itself below.
        Left->Device = nullptr;
        Left->Texture = nullptr;
        Left->Level0->Device = nullptr;
    }
    for (IDirect3DVertexBuffer9* Left : Buffers)
        Left->Device = nullptr;
    // A borrowed renderer goes back to drawing on the window.
    if (Renderer != nullptr && BorrowedRenderer)
        SDL_SetRenderTarget(Renderer, nullptr);
    else if (Renderer != nullptr)
        SDL_DestroyRenderer(Renderer);
    // Freed only after the software renderer that draws into it.
    if (OwnSurface != nullptr)
        SDL_FreeSurface(OwnSurface);
    if (Fullscreen && Window != nullptr)
        Window->leaveFullscreen();
}

bool IDirect3DDevice9::bind(SDL_Texture* Target)
{
    // Callers that bind another texture follow with rebind, so SDL keeps drawing into
    // RenderTarget.
    return SDL_SetRenderTarget(Renderer, Target) == 0;
}

void IDirect3DDevice9::rebind()
{
    // A null target means the window.
    SDL_SetRenderTarget(Renderer, RenderTarget != nullptr ? RenderTarget->texture() : nullptr);
}

const char* IDirect3DDevice9::getRendererName() const
{
    SDL_RendererInfo Info;
    if (Renderer == nullptr || SDL_GetRendererInfo(Renderer, &Info) != 0)
        return "";
    return Info.name;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    switch (State)
    {
    case DEVICE_OK:
        return D3D_OK;
    case DEVICE_LOST:
        return D3DERR_DEVICELOST;
    case DEVICE_NOT_RESET:
        break;
    }
    return D3DERR_DEVICENOTRESET;
}

HRESULT IDirect3DDevice9::GetBackBuffer(uint32_t SwapChain, uint32_t Buffer, uint32_t Type,
                                        IDirect3DSurface9** Out)
{
    if (Out == nullptr || SwapChain != 0 || Buffer != 0 || Type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // The caller owns the added reference and must Release it.
    BackBuffer->AddRef();
    *Out = BackBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(uint32_t RenderState, uint32_t Value)
{
    // A RefusedRenderState of zero refuses nothing; otherwise that one state is refused before any
    // other check.
    if (D3D9Controls.RefusedRenderState != 0 && RenderState == D3D9Controls.RefusedRenderState)
        return D3DERR_INVALIDCALL;
    switch (RenderState)
    {
    case D3DRS_ALPHABLENDENABLE:
        BlendEnabled = Value != 0;
        break;
    case D3DRS_SRCBLEND:
        SrcBlend = Value;
        break;
    case D3DRS_DESTBLEND:
        DestBlend = Value;
        break;
    case D3DRS_LIGHTING:
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
        // Pre-transformed vertices are neither lit nor depth-tested here.
        break;
    default:
        // Any other state is refused.
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(uint32_t Stage, uint32_t Type, uint32_t Value)
{
    if (Stage != 0)
        return D3DERR_INVALIDCALL;
    switch (Type)
    {
    case D3DTSS_COLOROP:
        ColorOp = Value;
        break;
    case D3DTSS_ALPHAOP:
        AlphaOp = Value;
        break;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
        // The texture and diffuse arguments are fixed, so only the operations vary:
        // D3DTOP_SELECTARG1 takes the texture alone, and any other value modulates it by the
        // diffuse colour.
        if (Value != D3DTA_TEXTURE)
            return D3DERR_INVALIDCALL;
        break;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
        if (Value != D3DTA_DIFFUSE)
            return D3DERR_INVALIDCALL;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(uint32_t Sampler, uint32_t Type, uint32_t Value)
{
    if (Sampler != 0 || (Value != D3DTEXF_POINT && Value != D3DTEXF_LINEAR))
        return D3DERR_INVALIDCALL;
    // The minification filter is accepted but not kept; only MagFilter decides SDL's scale mode.
    if (Type == D3DSAMP_MAGFILTER)
        MagFilter = Value;
    else if (Type != D3DSAMP_MINFILTER)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(int Width, int Height, uint32_t Levels, uint32_t Usage,
                                        D3DFORMAT Format, uint32_t Pool, IDirect3DTexture9** Out, void*)
{
    if (Out == nullptr)
        return D3DERR_INVALIDCALL;
    *Out = nullptr;
    bool Target = (Usage & D3DUSAGE_RENDERTARGET) != 0;
    bool Dynamic = (Usage & D3DUSAGE_DYNAMIC) != 0;
    // A texture must be exactly one of render target or dynamic, with one level, the ARGB format
    // and the default pool.
    if (Width <= 0 || Height <= 0 || Levels > 1 || Format != D3DFMT_A8R8G8B8 || Pool != D3DPOOL_DEFAULT ||
        Target == Dynamic)
        return D3DERR_INVALIDCALL;
    if (!usable())
        return D3DERR_DEVICELOST;
    // A TextureBudget of zero refuses every texture. A positive budget counts down with each
    // texture made, and a negative one is never decremented, so it limits nothing. E.g. a budget
    // of 2 allows two textures and fails the third.
    if (D3D9Controls.TextureBudget == 0)
        return D3DERR_OUTOFVIDEOMEMORY;
    SDL_Texture* Made =
        SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888,
                          Target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (Made == nullptr)
        return D3DERR_OUTOFVIDEOMEMORY;
    if (D3D9Controls.TextureBudget > 0)
        --D3D9Controls.TextureBudget;
    // A new texture is transparent black, on every renderer alike.
    if (Target)
    {
        // The clear goes to the new texture, and the device's target is restored afterwards.
        bind(Made);
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 0);
        SDL_RenderClear(Renderer);
        rebind();
    }
    else
    {
        void* Pixels = nullptr;
        int Pitch = 0;
        if (SDL_LockTexture(Made, nullptr, &Pixels, &Pitch) == 0)
        {
            // Rows are cleared one at a time because Pitch may exceed Width * 4.
            for (int y = 0; y < Height; ++y)
                std::memset(static_cast<uint8_t*>(Pixels) + static_cast<size_t>(y) * Pitch, 0,
                            static_cast<size_t>(Width) * 4);
            SDL_UnlockTexture(Made);
        }
    }
    auto* Texture = new IDirect3DTexture9();
    Texture->Device = this;
    Texture->Texture = Made;
    auto* Level = new IDirect3DSurface9();
    Level->Device = this;
    // With Owner set, the level's AddRef and Release count on the texture.
    Level->Owner = Texture;
    Level->Width = Width;
    Level->Height = Height;
    Level->RenderTarget = Target;
    Level->Dynamic = Dynamic;
    Texture->Level0 = Level;
    // Recorded so the device's destructor can detach it.
    Textures.push_back(Texture);
    *Out = Texture;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(uint32_t Length, uint32_t, uint32_t VertexFormat, uint32_t Pool,
                                             IDirect3DVertexBuffer9** Out, void*)
{
    if (Out == nullptr || Length == 0 || Pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    *Out = nullptr;
    if (!usable())
        return D3DERR_DEVICELOST;
    auto* Buffer = new IDirect3DVertexBuffer9();
    Buffer->Device = this;
    // The buffer holds Length zero bytes; the usage argument is ignored.
    Buffer->Data.assign(Length, 0);
    Buffer->FVF = VertexFormat;
    Buffers.push_back(Buffer);
    *Out = Buffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(uint32_t Index, IDirect3DSurface9* Target)
{
    if (Index != 0 || Target == nullptr || !Target->RenderTarget || Target->Device != this)
        return D3DERR_INVALIDCALL;
    // AddRef comes before Release, so setting the current target again never drops its count to
    // zero.
    Target->AddRef();
    if (RenderTarget != nullptr)
        RenderTarget->Release();
    RenderTarget = Target;
    rebind();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(uint32_t Stage, IDirect3DTexture9* NewTexture)
{
    if (Stage != 0 || (NewTexture != nullptr && NewTexture->Device != this))
        return D3DERR_INVALIDCALL;
    // The same order as for render targets; a null texture unbinds.
    if (NewTexture != nullptr)
        NewTexture->AddRef();
    if (Texture != nullptr)
        Texture->Release();
    Texture = NewTexture;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(uint32_t VertexFormat)
{
    FVF = VertexFormat;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(uint32_t Index, IDirect3DVertexBuffer9* Buffer, uint32_t Offset,
                                          uint32_t Stride)
{
    if (Index != 0 || (Buffer != nullptr && Buffer->Device != this))
        return D3DERR_INVALIDCALL;
    if (Buffer != nullptr)
        Buffer->AddRef();
    if (Stream != nullptr)
        Stream->Release();
    Stream = Buffer;
    // Offset and stride are checked only when DrawPrimitive reads the buffer.
    StreamOffset = Offset;
    StreamStride = Stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    // Scenes do not nest, and draw is refused outside one.
    if (InScene)
        return D3DERR_INVALIDCALL;
    InScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    if (!InScene)
        return D3DERR_INVALIDCALL;
    InScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::draw(const TD3DVertex* Vertices, uint32_t Stride, uint32_t Count)
{
    if (!InScene || FVF != VERTEX_FORMAT || Stride != sizeof(TD3DVertex))
        return D3DERR_INVALIDCALL;
    // A lost device accepts drawing and drops it, while Clear and Present report the loss.
    if (!usable())
        return D3D_OK;
    SDL_BlendMode Mode;
    // Only three blend pairs have an SDL equivalent: replace, alpha blending and colour
    // modulation. Any other pair is refused.
    if (!BlendEnabled || (SrcBlend == D3DBLEND_ONE && DestBlend == D3DBLEND_ZERO))
        Mode = SDL_BLENDMODE_NONE;
    else if (SrcBlend == D3DBLEND_SRCALPHA && DestBlend == D3DBLEND_INVSRCALPHA)
        Mode = SDL_BLENDMODE_BLEND;
    else if (SrcBlend == D3DBLEND_ZERO && DestBlend == D3DBLEND_SRCCOLOR)
        Mode = SDL_BLENDMODE_MOD;
    else
        return D3DERR_INVALIDCALL;
    SDL_Texture* Source = Texture != nullptr ? Texture->Texture : nullptr;
    if (Source != nullptr)
    {
        SDL_BlendMode OldMode;
        SDL_ScaleMode OldScale;
        SDL_ScaleMode Scale = MagFilter == D3DTEXF_LINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        SDL_GetTextureBlendMode(Source, &OldMode);
        SDL_GetTextureScaleMode(Source, &OldScale);
        // The texture's blend mode and scale mode are changed only when they differ from what it
        // has.
        if (OldMode != Mode || OldScale != Scale)
        {
            // Queued drawing must keep the texture's earlier settings.
            SDL_RenderFlush(Renderer);
            SDL_SetTextureBlendMode(Source, Mode);
            SDL_SetTextureScaleMode(Source, Scale);
        }
    }
    else
    {
        // Untextured triangles use the renderer's draw blend mode instead.
        SDL_SetRenderDrawBlendMode(Renderer, Mode);
    }
    if (Count % 3 != 0)
        return D3DERR_INVALIDCALL;
    if (Source != nullptr && isSoftware())
    {
        // Triangles reaching past the target are cut below, and SDL's software
        // renderer copies cut pieces with truncated texel coordinates: those
        // are drawn here exactly, as shaded ones are.
        bool Uniform = true, Inside = RenderTarget != nullptr;
        // Uniform compares each vertex's colour with the first one's; Inside requires every vertex
        // to lie within the target, edges included.
        for (uint32_t i = 0; i < Count && Uniform && Inside; ++i)
        {
            Uniform = Vertices[i].Diffuse == Vertices[0].Diffuse;
            Inside = Vertices[i].x >= 0 && Vertices[i].y >= 0 && Vertices[i].x <= RenderTarget->Width &&
                     Vertices[i].y <= RenderTarget->Height;
        }
        if (!Uniform || !Inside)
        {
            drawInMemory(Vertices, Count, Mode);
            return D3D_OK;
        }
    }
    // The target's size: parts of a triangle beyond it are cut off first.
    double Width = RenderTarget != nullptr ? RenderTarget->Width : 0;
    double Height = RenderTarget != nullptr ? RenderTarget->Height : 0;
    std::vector<SDL_Vertex> Converted;
    Converted.reserve(Count);
    for (uint32_t First = 0; First < Count; First += 3)
    {
        // Pixel centres lie on whole coordinates for the device and half-way
        // for SDL: every value a vertex carries is moved by half a pixel's
        // worth of its gradient, so SDL samples at each pixel what the device
        // would (and texture coordinates stay within 0..1).
        const TD3DVertex* T = Vertices + First;
        // x, y, then u, v, A, R, G, B.
        std::vector<std::array<double, 8>> Polygon(3);
        for (int k = 0; k < 3; ++k)
        {
            Polygon[k][0] = T[k].x;
            Polygon[k][1] = T[k].y;
            Polygon[k][2] = T[k].u;
            Polygon[k][3] = T[k].v;
            for (int c = 0; c < 4; ++c)
                Polygon[k][4 + c] = static_cast<double>((T[k].Diffuse >> (24 - 8 * c)) & 255); // A, R, G, B
        }
        double X1 = T[1].x - T[0].x, Y1 = T[1].y - T[0].y, X2 = T[2].x - T[0].x, Y2 = T[2].y - T[0].y;
        double Det = X1 * Y2 - X2 * Y1;
        double Shift[6] = {};
        // Shift[n] is half the value's change per pixel in x plus its change per pixel in y, both
        // solved from the triangle's two edges. E.g. corners (0,0), (10,0), (0,10) with u 0, 1, 0
        // give Det 100, PerX 0.1 and PerY 0, so u moves by 0.05. A degenerate triangle (Det 0)
        // gets no shift.
        if (Det != 0)
            for (int n = 0; n < 6; ++n)
            {
                double D1 = Polygon[1][2 + n] - Polygon[0][2 + n], D2 = Polygon[2][2 + n] - Polygon[0][2 + n];
                double PerX = (D1 * Y2 - D2 * Y1) / Det;
                double PerY = (D2 * X1 - D1 * X2) / Det;
                Shift[n] = 0.5 * (PerX + PerY);
            }
        // A light quad reaching past the game view's edge carries texture
        // coordinates beyond 0..1 there: clamping those corners would squeeze
        // the picture along that edge, so the triangle is cut at the target's
        // edges instead, where its values are still inside.
        for (int Side = 0; Side < 4 && Width > 0 && Height > 0; ++Side)
        {
            int Axis = Side % 2;
            double Limit = Side < 2 ? 0.0 : (Axis == 0 ? Width : Height);
            auto Inside = [&](const std::array<double, 8>& P) { return Side < 2 ? P[Axis] >= Limit : P[Axis] <= Limit; };
            std::vector<std::array<double, 8>> Cut;
            for (size_t i = 0; i < Polygon.size(); ++i)
            {
                const std::array<double, 8>& P = Polygon[i];
                const std::array<double, 8>& Q = Polygon[(i + 1) % Polygon.size()];
                if (Inside(P))
                    Cut.push_back(P);
                if (Inside(P) != Inside(Q))
                {
                    double F = (Limit - P[Axis]) / (Q[Axis] - P[Axis]);
                    std::array<double, 8> R;
                    for (int n = 0; n < 8; ++n)
                        R[n] = P[n] + F * (Q[n] - P[n]);
                    R[Axis] = Limit;
                    Cut.push_back(R);
                }
            }
            Polygon = std::move(Cut);
        }
        auto Convert = [&](const std::array<double, 8>& P)
        {
            SDL_Vertex S;
            S.position = SDL_FPoint{static_cast<float>(P[0]), static_cast<float>(P[1])};
            S.tex_coord = SDL_FPoint{static_cast<float>(std::clamp(P[2] - Shift[0], 0.0, 1.0)),
                                     static_cast<float>(std::clamp(P[3] - Shift[1], 0.0, 1.0))};
            uint8_t Channel[4];
            for (int c = 0; c < 4; ++c)
                Channel[c] = static_cast<uint8_t>(std::clamp(std::lround(P[4 + c] - Shift[2 + c]), 0L, 255L));
            // When the texture is selected alone, a white (or opaque) vertex colour makes SDL's
            // modulation leave the texel unchanged.
            if (Source != nullptr && ColorOp == D3DTOP_SELECTARG1)
                Channel[1] = Channel[2] = Channel[3] = 255;
            if (Source != nullptr && AlphaOp == D3DTOP_SELECTARG1)
                Channel[0] = 255;
            // The values are kept as A, R, G, B, while SDL_Color wants r, g, b, a.
            S.color = SDL_Color{Channel[1], Channel[2], Channel[3], Channel[0]};
            return S;
        };
        // A triangle inside keeps its three corners as they came.
        for (size_t k = 1; k + 1 < Polygon.size(); ++k)
        {
            Converted.push_back(Convert(Polygon[0]));
            Converted.push_back(Convert(Polygon[k]));
            Converted.push_back(Convert(Polygon[k + 1]));
        }
    }
    if (Converted.empty())
        return D3D_OK;
    // On the software renderer, textured triangles go through copyOrDraw, which copies exact
    // rectangles where it can.
    if (Source != nullptr && isSoftware())
        return copyOrDraw(Source, Converted);
    if (SDL_RenderGeometry(Renderer, Source, Converted.data(), static_cast<int>(Converted.size()), nullptr, 0) != 0)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::copyOrDraw(SDL_Texture* Source, const std::vector<SDL_Vertex>& Converted)
{
    // The texture's size turns texture coordinates into texel positions for UnstretchedCopy.
    int TexWidth = 0, TexHeight = 0;
    SDL_QueryTexture(Source, nullptr, nullptr, &TexWidth, &TexHeight);
    // Pending marks the first vertex not yet drawn; Flush draws from there up to End as geometry.
    size_t Pending = 0;
    auto Flush = [&](size_t End) {
        bool Ok = End == Pending || SDL_RenderGeometry(Renderer, Source, Converted.data() + Pending,
                                                       static_cast<int>(End - Pending), nullptr, 0) == 0;
        Pending = End;
        return Ok;
    };
    // Groups of six vertices are the two triangles that a quad inside the target becomes. A group
    // that is no plain copy stays pending and is drawn with the next flush, which keeps the
    // drawing order.
    for (size_t First = 0; First + 6 <= Converted.size(); First += 6)
    {
        SDL_Rect From, To;
        if (!UnstretchedCopy(Converted.data() + First, TexWidth, TexHeight, From, To))
            continue;
        if (!Flush(First))
            return D3DERR_INVALIDCALL;
        // The vertex colour becomes the texture's colour and alpha modulation for the copy, and
        // the previous values are restored after it.
        Uint8 R, G, B, A;
        SDL_GetTextureColorMod(Source, &R, &G, &B);
        SDL_GetTextureAlphaMod(Source, &A);
        const SDL_Color& C = Converted[First].color;
        SDL_SetTextureColorMod(Source, C.r, C.g, C.b);
        SDL_SetTextureAlphaMod(Source, C.a);
        int Result = SDL_RenderCopy(Renderer, Source, &From, &To);
        SDL_SetTextureColorMod(Source, R, G, B);
        SDL_SetTextureAlphaMod(Source, A);
        if (Result != 0)
            return D3DERR_INVALIDCALL;
        Pending = First + 6;
    }
    // Trailing vertices are drawn here, including a last group shorter than six.
    return Flush(Converted.size()) ? D3D_OK : D3DERR_INVALIDCALL;
}

bool IDirect3DDevice9::isSoftware() const
{
    SDL_RendererInfo Info;
    // A renderer that cannot be queried counts as not software.
    return SDL_GetRendererInfo(Renderer, &Info) == 0 && (Info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool IDirect3DDevice9::readTexture(SDL_Texture* Source, int Width, int Height, std::vector<uint32_t>& Argb)
{
    Argb.assign(static_cast<size_t>(Width) * Height, 0);
    int Access = 0;
    SDL_QueryTexture(Source, nullptr, &Access, nullptr, nullptr);
    // A target texture is read back from the renderer; a streaming one is read by locking it, row
    // by row, since its pitch may be wider.
    if (Access == SDL_TEXTUREACCESS_TARGET)
    {
        bool Read = bind(Source) && SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                         Argb.data(), Width * 4) == 0;
        rebind();
        return Read;
    }
    void* Pixels = nullptr;
    int Pitch = 0;
    if (SDL_LockTexture(Source, nullptr, &Pixels, &Pitch) != 0)
        return false;
    for (int y = 0; y < Height; ++y)
        std::memcpy(Argb.data() + static_cast<size_t>(y) * Width, static_cast<uint8_t*>(Pixels) + y * Pitch,
                    static_cast<size_t>(Width) * 4);
    SDL_UnlockTexture(Source);
    return true;
}

void IDirect3DDevice9::drawInMemory(const TD3DVertex* Vertices, uint32_t Count, int Blend)
{
    // Needs a bound texture and a render target. Both whole pictures are read, changed in memory,
    // and the target is written back in one update.
    IDirect3DSurface9* SourceLevel = Texture->Level0;
    int TW = SourceLevel->Width, TH = SourceLevel->Height;
    int DW = RenderTarget->Width, DH = RenderTarget->Height;
    std::vector<uint32_t> Source, Target;
    if (!readTexture(Texture->Texture, TW, TH, Source) ||
        !readTexture(RenderTarget->texture(), DW, DH, Target))
        return;
    bool Linear = MagFilter == D3DTEXF_LINEAR;
    bool SelectColour = ColorOp == D3DTOP_SELECTARG1, SelectAlpha = AlphaOp == D3DTOP_SELECTARG1;
    // Coordinates outside the texture clamp to its edge texels.
    auto Texel = [&](int x, int y)
    { return Source[static_cast<size_t>(std::clamp(y, 0, TH - 1)) * TW + std::clamp(x, 0, TW - 1)]; };
    for (uint32_t First = 0; First + 2 < Count; First += 3)
    {
        const TD3DVertex* T = Vertices + First;
        double Area = (T[1].x - T[0].x) * static_cast<double>(T[2].y - T[0].y) -
                      (T[2].x - T[0].x) * static_cast<double>(T[1].y - T[0].y);
        // A triangle with no area draws nothing.
        if (Area == 0)
            continue;
        // Each weight is a plane over the target: W[e] = A x + B y + C.
        double EA[3], EB[3], EC[3];
        bool TopLeft[3];
        for (int e = 0; e < 3; ++e)
        {
            const TD3DVertex& P = T[(e + 1) % 3];
            const TD3DVertex& Q = T[(e + 2) % 3];
            // W[e] is the weight of vertex e: one at that vertex, zero on the opposite edge from P
            // to Q, with the three weights summing to one everywhere. Dividing by the signed Area
            // keeps them positive inside for either winding.
            EA[e] = -(Q.y - P.y) / Area;
            EB[e] = (Q.x - P.x) / Area;
            EC[e] = ((Q.y - P.y) * P.x - (Q.x - P.x) * P.y) / Area;
            // Edge directions are brought to one winding, so the top-left test works the same for
            // both.
            double DX = (Q.x - P.x) * (Area > 0 ? 1 : -1), DY = (Q.y - P.y) * (Area > 0 ? 1 : -1);
            // A pixel centre on an edge belongs to the triangle on its top or left side only.
            TopLeft[e] = (DY == 0 && DX > 0) || DY < 0;
        }
        // The values the vertices carry, interpolated the same way: u, v, then A, R, G, B.
        double Value[3][6];
        for (int k = 0; k < 3; ++k)
        {
            // Texture coordinates are scaled to texels, so sampling works in texel units.
            Value[k][0] = T[k].u * TW;
            Value[k][1] = T[k].v * TH;
            for (int c = 0; c < 4; ++c)
                Value[k][2 + c] = (T[k].Diffuse >> (24 - 8 * c)) & 255;
        }
        // Pixel centres lie on whole coordinates here, as they do for the device, and the box is
        // clamped to the target.
        int Left = std::max(0, static_cast<int>(std::ceil(std::min({T[0].x, T[1].x, T[2].x}))));
        int Right = std::min(DW - 1, static_cast<int>(std::floor(std::max({T[0].x, T[1].x, T[2].x}))));
        int Top = std::max(0, static_cast<int>(std::ceil(std::min({T[0].y, T[1].y, T[2].y}))));
        int Bottom = std::min(DH - 1, static_cast<int>(std::floor(std::max({T[0].y, T[1].y, T[2].y}))));
        for (int y = Top; y <= Bottom; ++y)
        {
            uint32_t* Row = Target.data() + static_cast<size_t>(y) * DW;
            for (int x = Left; x <= Right; ++x)
            {
                double W[3];
                bool Inside = true;
                for (int e = 0; e < 3 && Inside; ++e)
                {
                    W[e] = EA[e] * x + EB[e] * y + EC[e];
                    Inside = W[e] > 0 || (W[e] == 0 && TopLeft[e]);
                }
                if (!Inside)
                    continue;
                double At[6];
                for (int n = 0; n < 6; ++n)
                    At[n] = W[0] * Value[0][n] + W[1] * Value[1][n] + W[2] * Value[2][n];
                double Sampled[4]; // A, R, G, B
                // Point sampling takes the texel containing the position. Linear sampling offsets
                // by half a texel so texel centres sit at .5; e.g. u 10.5 falls exactly on texel
                // 10, and u 10.75 mixes texels 10 and 11 in the ratio 3:1.
                if (!Linear)
                {
                    uint32_t P =
                        Texel(static_cast<int>(std::floor(At[0])), static_cast<int>(std::floor(At[1])));
                    for (int c = 0; c < 4; ++c)
                        Sampled[c] = (P >> (24 - 8 * c)) & 255;
                }
                else
                {
                    double PU = At[0] - 0.5, PV = At[1] - 0.5;
                    int X0 = static_cast<int>(std::floor(PU)), Y0 = static_cast<int>(std::floor(PV));
                    double FA = PU - X0, FB = PV - Y0;
                    uint32_t P00 = Texel(X0, Y0), P10 = Texel(X0 + 1, Y0), P01 = Texel(X0, Y0 + 1),
                             P11 = Texel(X0 + 1, Y0 + 1);
                    for (int c = 0; c < 4; ++c)
                    {
                        int Shift = 24 - 8 * c;
                        Sampled[c] = (1 - FA) * (1 - FB) * ((P00 >> Shift) & 255) +
                                     FA * (1 - FB) * ((P10 >> Shift) & 255) +
                                     (1 - FA) * FB * ((P01 >> Shift) & 255) +
                                     FA * FB * ((P11 >> Shift) & 255);
                    }
                }
                double Result[4];
                for (int c = 0; c < 4; ++c)
                {
                    bool Select = c == 0 ? SelectAlpha : SelectColour;
                    // With D3DTOP_SELECTARG1 the texel is taken as it is; otherwise it is
                    // multiplied by the interpolated vertex colour.
                    Result[c] = Select ? Sampled[c] : Sampled[c] * At[2 + c] / 255.0;
                }
                uint32_t& Out = Row[x];
                double Alpha = Result[0] / 255.0;
                uint32_t Written = 0;
                for (int c = 0; c < 4; ++c)
                {
                    int Shift = 24 - 8 * c;
                    double Old = (Out >> Shift) & 255;
                    double New = Result[c];
                    // Alpha blending weights the new colour by its alpha over the old one and adds
                    // the old alpha scaled by one minus the new alpha. Modulation keeps the old
                    // alpha and multiplies the colours. With no blending the result is written as
                    // it is. Each channel is rounded to the nearest integer in 0..255.
                    if (Blend == SDL_BLENDMODE_BLEND)
                        New = c == 0 ? Result[0] + Old * (1 - Alpha) : Result[c] * Alpha + Old * (1 - Alpha);
                    else if (Blend == SDL_BLENDMODE_MOD)
                        New = c == 0 ? Old : Result[c] * Old / 255.0;
                    Written |= static_cast<uint32_t>(std::clamp(static_cast<int>(New + 0.5), 0, 255))
                               << Shift;
                }
                Out = Written;
            }
        }
    }
    // The whole target is written back; pixels outside the triangles keep the values read from it.
    SDL_UpdateTexture(RenderTarget->texture(), nullptr, Target.data(), DW * 4);
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(uint32_t Type, uint32_t PrimitiveCount, const void* Vertices,
                                          uint32_t Stride)
{
    if (Type != D3DPT_TRIANGLELIST || Vertices == nullptr)
        return D3DERR_INVALIDCALL;
    // A triangle list of N primitives has 3 N vertices.
    return draw(static_cast<const TD3DVertex*>(Vertices), Stride, PrimitiveCount * 3);
}

HRESULT IDirect3DDevice9::DrawPrimitive(uint32_t Type, uint32_t StartVertex, uint32_t PrimitiveCount)
{
    // A locked buffer cannot be drawn from.
    if (Type != D3DPT_TRIANGLELIST || Stream == nullptr || Stream->Locked)
        return D3DERR_INVALIDCALL;
    size_t Start = StreamOffset + static_cast<size_t>(StartVertex) * StreamStride;
    size_t End = Start + static_cast<size_t>(PrimitiveCount) * 3 * StreamStride;
    // The byte range the vertices are read from must lie inside the buffer; e.g. 2 triangles at
    // stride 32 from offset 0 need 192 bytes.
    if (End > Stream->Data.size())
        return D3DERR_INVALIDCALL;
    return draw(reinterpret_cast<const TD3DVertex*>(Stream->Data.data() + Start), StreamStride,
                PrimitiveCount * 3);
}

HRESULT IDirect3DDevice9::Clear(uint32_t Count, const D3DRECT* Rects, uint32_t Flags, D3DCOLOR Colour, float,
                                uint32_t)
{
    // Only target clears are done; the depth and stencil values are ignored.
    if ((Flags & D3DCLEAR_TARGET) == 0 || (Count > 0 && Rects == nullptr))
        return D3DERR_INVALIDCALL;
    if (!usable())
        return D3DERR_DEVICELOST;
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    // D3DCOLOR is ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7. Blending is off, so
    // alpha is written as given.
    SDL_SetRenderDrawColor(Renderer, static_cast<uint8_t>(Colour >> 16), static_cast<uint8_t>(Colour >> 8),
                           static_cast<uint8_t>(Colour), static_cast<uint8_t>(Colour >> 24));
    // With no rectangles, the whole current target is cleared.
    if (Count == 0)
    {
        SDL_RenderClear(Renderer);
        return D3D_OK;
    }
    for (uint32_t i = 0; i < Count; ++i)
    {
        SDL_Rect R = ToSDL(Rects[i]);
        SDL_RenderFillRect(Renderer, &R);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* Surface, const D3DRECT* Rect, D3DCOLOR Colour)
{
    if (Surface == nullptr || Surface->Device != this)
        return D3DERR_INVALIDCALL;
    // No rectangle means the whole surface.
    D3DRECT Area = Rect != nullptr ? *Rect : D3DRECT{0, 0, Surface->Width, Surface->Height};
    // Like the real call: a rectangle reaching outside the surface fills nothing.
    if (!Inside(Area, Surface->Width, Surface->Height))
        return D3DERR_INVALIDCALL;
    if (!usable())
        return D3DERR_DEVICELOST;
    // A dynamic surface is filled through a lock, row by row at the lock's pitch; any other
    // surface is filled by drawing into its texture.
    if (Surface->Dynamic)
    {
        D3DLOCKED_RECT Locked;
        if (Surface->LockRect(&Locked, &Area, 0) != D3D_OK)
            return D3DERR_INVALIDCALL;
        for (int y = 0; y < Area.bottom - Area.top; ++y)
        {
            auto* Row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Locked.pBits) + y * Locked.Pitch);
            std::fill(Row, Row + (Area.right - Area.left), Colour);
        }
        Surface->UnlockRect();
        return D3D_OK;
    }
    if (!bind(Surface->texture()))
        return D3DERR_INVALIDCALL;
    SDL_Rect R = ToSDL(Area);
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Renderer, static_cast<uint8_t>(Colour >> 16), static_cast<uint8_t>(Colour >> 8),
                           static_cast<uint8_t>(Colour), static_cast<uint8_t>(Colour >> 24));
    SDL_RenderFillRect(Renderer, &R);
    rebind();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const D3DRECT* SourceRect, const D3DRECT* DestRect, TWindowHost*,
                                  const void*)
{
    if (!usable())
        return D3DERR_DEVICELOST;
    // The source defaults to the whole back buffer and is cut to it; an empty or inverted area is
    // refused.
    D3DRECT From = SourceRect != nullptr ? *SourceRect : D3DRECT{0, 0, BackBuffer->Width, BackBuffer->Height};
    From.right = std::min(From.right, BackBuffer->Width);
    From.bottom = std::min(From.bottom, BackBuffer->Height);
    if (From.left >= From.right || From.top >= From.bottom)
        return D3DERR_INVALIDCALL;
    if (!bind(nullptr))
        return D3DERR_INVALIDCALL;
    SDL_Rect Source = ToSDL(From);
    SDL_Rect Dest{0, 0, 0, 0};
    SDL_Window* Shown = Window != nullptr ? Window->getSDLWindow() : nullptr;
    // Dest sits at the origin. Its size is DestRect's if given, else the window's client size for
    // the software device, else the renderer's output size, and the copy is stretched to it.
    if (DestRect != nullptr)
        Dest = ToSDL(*DestRect);
    else if (OwnSurface != nullptr)
        Window->getClientSize(Dest.w, Dest.h);
    else
        SDL_GetRendererOutputSize(Renderer, &Dest.w, &Dest.h);
    SDL_RenderCopy(Renderer, BackBuffer->Texture, &Source, &Dest);
    SDL_RenderPresent(Renderer);
    rebind();
    // The software renderer drew into OwnSurface; the part covering Dest is copied to the window's
    // surface to show it.
    if (OwnSurface != nullptr && Shown != nullptr)
    {
        SDL_Surface* Surface = SDL_GetWindowSurface(Shown);
        if (Surface == nullptr)
            return D3DERR_INVALIDCALL;
        SDL_SetSurfaceBlendMode(OwnSurface, SDL_BLENDMODE_NONE);
        SDL_Rect Part{0, 0, std::min(Dest.x + Dest.w, OwnSurface->w),
                      std::min(Dest.y + Dest.h, OwnSurface->h)};
        SDL_BlitSurface(OwnSurface, &Part, Surface, nullptr);
        SDL_UpdateWindowSurface(Shown);
    }
    return D3D_OK;
}

bool IDirect3DDevice9::readPresented(std::vector<uint32_t>& Argb, int& Width, int& Height)
{
    // Only the software device keeps a picture of its own to read back.
    if (OwnSurface == nullptr)
        return false;
    SDL_Surface* Shown = OwnSurface;
    // With an SDL window, the window's surface is read at its own size; without one, OwnSurface is
    // read, cut to the client size.
    if (Window->getSDLWindow() != nullptr)
        Shown = SDL_GetWindowSurface(Window->getSDLWindow());
    else
        Window->getClientSize(Width, Height);
    if (Shown == nullptr)
        return false;
    if (Shown != OwnSurface)
    {
        Width = Shown->w;
        Height = Shown->h;
    }
    Width = std::min(Width, Shown->w);
    Height = std::min(Height, Shown->h);
    Argb.assign(static_cast<size_t>(Width) * Height, 0);
    return SDL_ConvertPixels(Width, Height, Shown->format->format, Shown->pixels, Shown->pitch,
                             SDL_PIXELFORMAT_ARGB8888, Argb.data(), Width * 4) == 0;
}

IDirect3DSurface9::~IDirect3DSurface9() = default;

uint32_t IDirect3DSurface9::AddRef()
{
    // A level surface shares its texture's count; the back buffer keeps a count of its own.
    return Owner != nullptr ? Owner->AddRef() : TDirect3D9Object::AddRef();
}

uint32_t IDirect3DSurface9::Release()
{
    return Owner != nullptr ? Owner->Release() : TDirect3D9Object::Release();
}

SDL_Texture* IDirect3DSurface9::texture() const
{
    return Owner != nullptr ? Owner->Texture : Texture;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* Result, const D3DRECT* Rect, uint32_t Flags)
{
    // Only one lock at a time, and a surface whose device is gone cannot be locked.
    if (Result == nullptr || Device == nullptr || Locked)
        return D3DERR_INVALIDCALL;
    D3DRECT Area = Rect != nullptr ? *Rect : D3DRECT{0, 0, Width, Height};
    if (!Inside(Area, Width, Height))
        return D3DERR_INVALIDCALL;
    if (Dynamic)
    {
        void* Pixels = nullptr;
        int Pitch = 0;
        SDL_Rect R = ToSDL(Area);
        if (SDL_LockTexture(texture(), &R, &Pixels, &Pitch) != 0)
            return D3DERR_INVALIDCALL;
        Result->pBits = Pixels;
        Result->Pitch = Pitch;
    }
    else if (Owner == nullptr)
    {
        // The lockable back buffer: its pixels are read out and written back at unlock.
        Shadow.assign(static_cast<size_t>(Area.right - Area.left) * (Area.bottom - Area.top), 0);
        SDL_Rect R = ToSDL(Area);
        if (!Device->bind(Texture) ||
            SDL_RenderReadPixels(Device->Renderer, &R, SDL_PIXELFORMAT_ARGB8888, Shadow.data(), R.w * 4) != 0)
        {
            Device->rebind();
            return D3DERR_INVALIDCALL;
        }
        Device->rebind();
        Result->pBits = Shadow.data();
        Result->Pitch = R.w * 4;
    }
    else
    {
        // Render-target textures cannot be locked.
        return D3DERR_INVALIDCALL;
    }
    // Remembered for UnlockRect, which writes the shadow back to this area unless the lock was
    // read-only.
    LockedRect = Area;
    LockFlags = Flags;
    Locked = true;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect()
{
    if (!Locked)
        return D3DERR_INVALIDCALL;
    // The lock ends even when the device is gone.
    Locked = false;
    if (Device == nullptr)
        return D3DERR_INVALIDCALL;
    if (Dynamic)
    {
        SDL_UnlockTexture(texture());
        return D3D_OK;
    }
    if ((LockFlags & D3DLOCK_READONLY) == 0)
    {
        SDL_Rect R = ToSDL(LockedRect);
        SDL_UpdateTexture(Texture, &R, Shadow.data(), R.w * 4);
    }
    Shadow.clear();
    return D3D_OK;
}

bool IDirect3DSurface9::readPixels(std::vector<uint32_t>& Argb)
{
    if (Device == nullptr || texture() == nullptr)
        return false;
    Argb.assign(static_cast<size_t>(Width) * Height, 0);
    if (Dynamic)
    {
        D3DLOCKED_RECT Locked;
        // A dynamic surface is read by locking it read-only and copying each row at the lock's
        // pitch.
        if (LockRect(&Locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return false;
        for (int y = 0; y < Height; ++y)
            std::memcpy(Argb.data() + static_cast<size_t>(y) * Width,
                        static_cast<uint8_t*>(Locked.pBits) + static_cast<size_t>(y) * Locked.Pitch,
                        static_cast<size_t>(Width) * 4);
        UnlockRect();
        return true;
    }
    bool Read =
        Device->bind(texture()) && SDL_RenderReadPixels(Device->Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                        Argb.data(), Width * 4) == 0;
    Device->rebind();
    return Read;
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    // The device's list is updated and the SDL texture destroyed only while the device lives; a
    // detached texture leaves its SDL texture alone.
    if (Device != nullptr)
    {
        auto& List = Device->Textures;
        List.erase(std::remove(List.begin(), List.end(), this), List.end());
        if (Texture != nullptr)
            SDL_DestroyTexture(Texture);
    }
    // The level surface belongs to its texture and goes with it.
    delete Level0;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(uint32_t Level, IDirect3DSurface9** Out)
{
    if (Out == nullptr || Level != 0)
        return D3DERR_INVALIDCALL;
    // The level keeps its texture alive: releasing it releases the texture.
    AddRef();
    *Out = Level0;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(uint32_t Level, D3DLOCKED_RECT* Locked, const D3DRECT* Rect,
                                    uint32_t Flags)
{
    if (Level != 0)
        return D3DERR_INVALIDCALL;
    return Level0->LockRect(Locked, Rect, Flags);
}

HRESULT IDirect3DTexture9::UnlockRect(uint32_t Level)
{
    if (Level != 0)
        return D3DERR_INVALIDCALL;
    return Level0->UnlockRect();
}

IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9()
{
    if (Device != nullptr)
    {
        auto& List = Device->Buffers;
        List.erase(std::remove(List.begin(), List.end(), this), List.end());
    }
}

HRESULT IDirect3DVertexBuffer9::Lock(uint32_t Offset, uint32_t Size, void** Result, uint32_t)
{
    // Size is compared with what is left after Offset, so a large Offset plus Size cannot wrap
    // around; e.g. with 64 bytes, Offset 60 and Size 8 is refused. The lock flags are ignored.
    if (Result == nullptr || Locked || Offset > Data.size() || Size > Data.size() - Offset)
        return D3DERR_INVALIDCALL;
    *Result = Data.data() + Offset;
    // Being locked only blocks DrawPrimitive and a second Lock.
    Locked = true;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Unlock()
{
    if (!Locked)
        return D3DERR_INVALIDCALL;
    Locked = false;
    return D3D_OK;
}
} // namespace Platform
