// The DirectDraw-style layer: surfaces and their memory, blits that refuse
// what lies outside a surface, keys, the primary in the window, the flip
// chain, losses, display modes and the Direct3D device's blended strips.
#include "platform/DirectDraw.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Platform;

namespace
{
// Each test starts from reset controls, an 800x600 32-bit desktop, a 200x100 client area whose
// origin is (50, 20) on the screen, two display modes and a DirectDraw object at the normal
// cooperative level.
class DirectDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDirectDrawControls();
        Host.Desktop = TVideoMode{800, 600, 32, 60};
        Host.ClientWidth = 200;
        Host.ClientHeight = 100;
        Host.OriginX = 50;
        Host.OriginY = 20;
        // The order here is the order EnumDisplayModes reports; the second mode has refresh rate
        // 0.
        Host.Modes = {{640, 480, 16, 60}, {800, 600, 32, 0}};
        ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &DD, nullptr, nullptr));
        ASSERT_EQ(DD_OK, DD->SetCooperativeLevel(&Host, DDSCL_NORMAL));
    }

    void TearDown() override
    {
        if (DD != nullptr)
            DD->Release();
        ResetDirectDrawControls();
    }

    // A surface of the given size, offscreen in video memory unless Caps says otherwise; on
    // failure the EXPECT records it and the result is null.
    IDirectDrawSurface4* Make(int Width, int Height,
                              uint32_t Caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY)
    {
        TDDSurfaceDesc Desc;
        Desc.Flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        Desc.Width = Width;
        Desc.Height = Height;
        Desc.Caps = Caps;
        IDirectDrawSurface4* Surface = nullptr;
        EXPECT_EQ(DD_OK, DD->CreateSurface(&Desc, &Surface, nullptr));
        return Surface;
    }

    // A colour fill of R alone; Colour is a raw pixel value in the surface's format.
    static void Fill(IDirectDrawSurface4* S, TDDRect R, uint32_t Colour)
    {
        TDDBltFX FX;
        FX.FillColor = Colour;
        EXPECT_EQ(DD_OK, S->Blt(&R, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &FX));
    }

    // Locks the whole surface for each read, so it is slow inside loops. It copies one pixel's
    // bytes into a zeroed V, so a 16-bit pixel leaves the upper bytes zero.
    static uint32_t At(IDirectDrawSurface4* S, int X, int Y)
    {
        TDDSurfaceDesc Desc;
        EXPECT_EQ(DD_OK, S->Lock(nullptr, &Desc, DDLOCK_WAIT, nullptr));
        int Bytes = Desc.PixelFormat.RGBBitCount / 8;
        uint32_t V = 0;
        std::memcpy(&V, Desc.Surface + Y * Desc.Pitch + X * Bytes, static_cast<size_t>(Bytes));
        S->Unlock(nullptr);
        return V;
    }

    TFakeWindowHost Host;
    IDirectDraw4* DD = nullptr;
};

// A device on Target whose viewport covers Width x Height and whose blend
// multiplies the target by the drawn colour, as the light map sets it up.
struct TMultiplyingDevice
{
    // Any failure returns early and leaves Device null, which the tests check with ASSERT_NE. With
    // SRCBLEND zero and DESTBLEND source colour, each pixel becomes target times drawn colour.
    TMultiplyingDevice(IDirectDraw4* DD, IDirectDrawSurface4* Target, int Width, int Height)
    {
        if (DD->QueryInterface(&D3D) != DD_OK ||
            D3D->CreateDevice(IID_IDirect3DHALDevice, Target, &Device, nullptr) != DD_OK ||
            D3D->CreateViewport(&Viewport, nullptr) != DD_OK)
            return;
        Device->AddViewport(Viewport);
        TD3DViewport Data;
        Data.Width = Width;
        Data.Height = Height;
        Viewport->SetViewport(&Data);
        Device->SetCurrentViewport(Viewport);
        Device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        Device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ZERO);
        Device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    }
    ~TMultiplyingDevice() { release(); }

    // Nulls each pointer after releasing it, so the destructor's second call does nothing; tests
    // call it before releasing Target so the device goes before its target surface.
    void release()
    {
        if (Viewport != nullptr)
            Viewport->Release();
        if (Device != nullptr)
            Device->Release();
        if (D3D != nullptr)
            D3D->Release();
        Viewport = nullptr;
        Device = nullptr;
        D3D = nullptr;
    }

    IDirect3D3* D3D = nullptr;
    IDirect3DDevice3* Device = nullptr;
    IDirect3DViewport3* Viewport = nullptr;
};
} // namespace

TEST_F(DirectDrawTest, BlitsRefuseRectanglesOutsideEitherSurface)
{
    IDirectDrawSurface4* A = Make(10, 10);
    IDirectDrawSurface4* B = Make(10, 10);
    Fill(A, {0, 0, 10, 10}, 0x111111);
    Fill(B, {0, 0, 10, 10}, 0x222222);
    TDDBltFX FX;
    FX.FillColor = 0xFFFFFF;
    // Right edge past the width, a negative left, zero width, and bottom past the height; each is
    // refused as a fill target, as a blit target and as a blit source.
    const TDDRect Outside[] = {{5, 5, 11, 8}, {-1, 0, 3, 3}, {4, 4, 4, 6}, {0, 9, 2, 12}};
    for (const TDDRect& R : Outside)
    {
        EXPECT_EQ(DDERR_INVALIDRECT, A->Blt(&R, nullptr, nullptr, DDBLT_COLORFILL, &FX));
        TDDRect Inside{0, 0, 3, 3};
        EXPECT_EQ(DDERR_INVALIDRECT, A->Blt(&R, B, &Inside, 0, nullptr));
        EXPECT_EQ(DDERR_INVALIDRECT, A->Blt(&Inside, B, &R, 0, nullptr));
    }
    // No refused call may have written any pixel.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(0x111111u, At(A, x, y));

    // A keyed blit skips the key; a key range skips every value inside it.
    Fill(B, {0, 0, 5, 10}, 0x00FF00);
    TDDColorKey Key;
    Key.ColorSpaceLowValue = Key.ColorSpaceHighValue = 0x00FF00;
    // KEYSRC needs a key set on the source first; without one the blit fails.
    EXPECT_EQ(DDERR_NOCOLORKEY, A->Blt(nullptr, B, nullptr, DDBLT_KEYSRC, nullptr));
    ASSERT_EQ(DD_OK, B->SetColorKey(DDCKEY_SRCBLT, &Key));
    // B's left half is the key, so A keeps 0x111111 there and takes 0x222222 from the right half.
    ASSERT_EQ(DD_OK, A->Blt(nullptr, B, nullptr, DDBLT_KEYSRC, nullptr));
    EXPECT_EQ(0x111111u, At(A, 2, 2));
    EXPECT_EQ(0x222222u, At(A, 7, 2));

    // Within one surface, overlapping areas copy as if through a copy.
    for (int x = 0; x < 10; ++x)
        Fill(A, {x, 0, x + 1, 1}, static_cast<uint32_t>(x));
    TDDRect From{0, 0, 8, 1}, To{2, 0, 10, 1};
    // Source [0, 8) and target [2, 10) overlap; column x must get the old value x - 2, as though
    // the source were read in full before any write.
    ASSERT_EQ(DD_OK, A->Blt(&To, A, &From, 0, nullptr));
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(static_cast<uint32_t>(x - 2), At(A, x, 0));
    A->Release();
    B->Release();
}

// Rows of every width up to a few vector steps, on both depths: each pixel
// keeps the target where the source shows the key, and nothing beside the
// row changes.
TEST_F(DirectDrawTest, KeyedRowsSkipTheKeyAtEveryWidth)
{
    for (int Bits : {32, 16})
    {
        SCOPED_TRACE(Bits);
        Host.Desktop.BitsPerPixel = Bits;
        // The key in each depth's own pixel format.
        const uint32_t Key = Bits == 32 ? 0xFF00FFu : 0xF81Fu;
        IDirectDrawSurface4* From = Make(40, 1);
        IDirectDrawSurface4* To = Make(42, 1);
        for (int x = 0; x < 40; ++x)
            Fill(From, {x, 0, x + 1, 1}, x % 3 == 1 || x % 7 == 0 ? Key : 0x1000u + static_cast<uint32_t>(x));
        TDDColorKey K;
        K.ColorSpaceLowValue = K.ColorSpaceHighValue = Key;
        ASSERT_EQ(DD_OK, From->SetColorKey(DDCKEY_SRCBLT, &K));
        for (int Width = 1; Width <= 40; ++Width)
        {
            Fill(To, {0, 0, 42, 1}, 0x0777u);
            int Start = Width % 5; // the source row starts at every offset of a step
            // The right edge is held at 40: Width 38 starts at 3, so min(40, 41) gives 40 and N is
            // 37.
            TDDRect FromRect{Start, 0, std::min(40, Start + Width), 1};
            int N = FromRect.right - FromRect.left;
            // Starting at column 1 leaves column 0 and everything after 1 + N as border pixels
            // that must stay unchanged.
            TDDRect ToRect{1, 0, 1 + N, 1};
            ASSERT_EQ(DD_OK, To->Blt(&ToRect, From, &FromRect, DDBLT_KEYSRC | DDBLT_WAIT, nullptr));
            for (int x = 0; x < 42; ++x)
            {
                int Source = x - 1 + Start;
                bool Inside = x >= 1 && x < 1 + N;
                // Outside the copied row, Value is set to the key, which makes the expected value
                // the untouched fill 0x0777.
                uint32_t Value = Inside ? At(From, Source, 0) : Key;
                EXPECT_EQ(Value == Key ? 0x0777u : Value, At(To, x, 0)) << Width << " at " << x;
            }
        }
        From->Release();
        To->Release();
    }
}

TEST_F(DirectDrawTest, StretchesPickTheNearestSourcePixel)
{
    IDirectDrawSurface4* A = Make(4, 1);
    IDirectDrawSurface4* B = Make(10, 1);
    for (int x = 0; x < 4; ++x)
        Fill(A, {x, 0, x + 1, 1}, static_cast<uint32_t>(10 + x));
    ASSERT_EQ(DD_OK, B->Blt(nullptr, A, nullptr, 0, nullptr));
    // The table matches sampling each target pixel at its centre: column 4's centre 4.5 times 4 /
    // 10 is 1.8, which falls in source pixel 1, value 11.
    const uint32_t Grown[10] = {10, 10, 11, 11, 11, 12, 12, 13, 13, 13};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Grown[x], At(B, x, 0)) << x;
    TDDRect Half{0, 0, 2, 1};
    // Shrinking ten pixels to two: centres 0.5 and 1.5 times 5 land on B's pixels 2 and 7, which
    // hold 11 and 13.
    ASSERT_EQ(DD_OK, A->Blt(&Half, B, nullptr, 0, nullptr));
    EXPECT_EQ(11u, At(A, 0, 0));
    EXPECT_EQ(13u, At(A, 1, 0));
    A->Release();
    B->Release();
}

TEST_F(DirectDrawTest, MemoryKindsFollowTheBudget)
{
    // The video budget is exactly what Big and Small need, so nothing is left for a third surface.
    DirectDrawControls().VideoMemory =
        DirectDrawSurfaceBytes(30, 10, 32) + DirectDrawSurfaceBytes(10, 10, 32);
    EXPECT_EQ(DirectDrawSurfaceBytes(30, 10, 32), 30 * 4 * 10);
    // Three 24-bit pixels take 9 bytes, which the four-byte row padding rounds up to 12.
    EXPECT_EQ(DirectDrawSurfaceBytes(3, 2, 24), 12 * 2) << "rows are padded to four bytes";
    IDirectDrawSurface4* Big = Make(30, 10);
    IDirectDrawSurface4* Small = Make(10, 10);
    TDDSurfaceDesc Desc;
    Desc.Flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    Desc.Width = Desc.Height = 1;
    Desc.Caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface4* None = nullptr;
    EXPECT_EQ(DDERR_OUTOFVIDEOMEMORY, DD->CreateSurface(&Desc, &None, nullptr));
    // A failed creation leaves the output pointer null.
    EXPECT_EQ(nullptr, None);
    TDDCaps Caps;
    DD->GetCaps(&Caps, nullptr);
    EXPECT_EQ(0, Caps.VideoMemoryFree);
    Big->Release();
    DD->GetCaps(&Caps, nullptr);
    // Releasing Big returns its 30 x 4 x 10 = 1200 bytes to the budget.
    EXPECT_EQ(30 * 4 * 10, Caps.VideoMemoryFree);
    // System memory has its own budget when a test sets one.
    DirectDrawControls().SystemMemory = 0;
    Desc.Caps = DDSCAPS_OFFSCREENPLAIN;
    EXPECT_EQ(DDERR_OUTOFMEMORY, DD->CreateSurface(&Desc, &None, nullptr));
    Small->Release();
}

TEST_F(DirectDrawTest, WindowedPrimaryKeepsOnlyTheClientArea)
{
    TDDSurfaceDesc Desc;
    Desc.Flags = DDSD_CAPS;
    Desc.Caps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface4* Primary = nullptr;
    // A primary surface takes its size from the desktop, not from the window's client area.
    ASSERT_EQ(DD_OK, DD->CreateSurface(&Desc, &Primary, nullptr));
    TDDSurfaceDesc Info;
    Primary->GetSurfaceDesc(&Info);
    EXPECT_EQ(800, Info.Width) << "the primary is the desktop";
    // In a window the primary cannot be locked, only blitted to.
    EXPECT_EQ(DDERR_UNSUPPORTED, Primary->Lock(nullptr, &Info, 0, nullptr));

    IDirectDrawSurface4* Frame = Make(200, 100);
    Fill(Frame, {0, 0, 200, 100}, 0x0000FF);
    // Without a clipper a rectangle beyond the desktop is refused.
    TDDRect Beyond{700, 20, 900, 120};
    // The right edge 900 is past the 800-pixel desktop.
    EXPECT_EQ(DDERR_INVALIDRECT, Primary->Blt(&Beyond, Frame, nullptr, 0, nullptr));
    IDirectDrawClipper* Clipper = nullptr;
    ASSERT_EQ(DD_OK, DD->CreateClipper(0, &Clipper, nullptr));
    Clipper->SetHWnd(0, &Host);
    Primary->SetClipper(Clipper);
    // The primary still uses the clipper after this Release.
    Clipper->Release();
    // Drawn at the window's place on the screen, half of it over the client area.
    TDDRect Half{150, 20, 350, 120};
    // Screen column 150 is client column 150 - 50 = 100, so client columns 100 and up show the
    // frame and those below it do not.
    ASSERT_EQ(DD_OK, Primary->Blt(&Half, Frame, nullptr, 0, nullptr));
    std::vector<uint8_t> Shown;
    int W = 0, H = 0;
    ASSERT_TRUE(Primary->readVisible(Shown, W, H));
    EXPECT_EQ(200, W);
    EXPECT_EQ(100, H);
    // readVisible gives four bytes per pixel; byte 2 is the channel 0x0000FF sets, 0 at client
    // column 99 and 255 at column 100 on row 10.
    EXPECT_EQ(0, Shown[(10 * 200 + 99) * 4 + 2]);
    EXPECT_EQ(255, Shown[(10 * 200 + 100) * 4 + 2]);
    Frame->Release();
    Primary->Release();
}

TEST_F(DirectDrawTest, CopiesIntoARealWindowAndFillsAfterThemAllShow)
{
    // The dummy SDL video driver lets the window exist without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TSDLWindowHost Window("copies", 200, 100, false, true);
    ASSERT_NE(nullptr, Window.getSDLWindow());
    ASSERT_EQ(DD_OK, DD->SetCooperativeLevel(&Window, DDSCL_NORMAL));
    TDDSurfaceDesc Desc;
    Desc.Flags = DDSD_CAPS;
    Desc.Caps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface4* Primary = nullptr;
    ASSERT_EQ(DD_OK, DD->CreateSurface(&Desc, &Primary, nullptr));
    IDirectDrawClipper* Clipper = nullptr;
    ASSERT_EQ(DD_OK, DD->CreateClipper(0, &Clipper, nullptr));
    Clipper->SetHWnd(0, &Window);
    Primary->SetClipper(Clipper);
    Clipper->Release();
    int X = 0, Y = 0;
    // Target rectangles are in screen coordinates, so every one is offset by the client origin.
    Window.getClientOrigin(X, Y);

    IDirectDrawSurface4* Blue = Make(200, 100);
    IDirectDrawSurface4* Green = Make(200, 100);
    Fill(Blue, {0, 0, 200, 100}, 0x0000FF);
    Fill(Green, {0, 0, 200, 100}, 0x00FF00);
    // A whole frame, then a fill and a part of another frame over it.
    TDDRect Whole{X, Y, X + 200, Y + 100};
    ASSERT_EQ(DD_OK, Primary->Blt(&Whole, Blue, nullptr, DDBLT_WAIT, nullptr));
    Fill(Primary, {X, Y, X + 50, Y + 100}, 0xFF0000);
    TDDRect Part{X + 150, Y, X + 200, Y + 100};
    TDDRect FromPart{0, 0, 50, 100};
    ASSERT_EQ(DD_OK, Primary->Blt(&Part, Green, &FromPart, DDBLT_WAIT, nullptr));

    std::vector<uint8_t> Shown;
    int W = 0, H = 0;
    ASSERT_TRUE(Primary->readVisible(Shown, W, H));
    ASSERT_EQ(200, W);
    auto Pixel = [&](int PX, int PY)
    {
        // Four bytes per pixel and 200 per row; the first three are taken as red, green, blue.
        const uint8_t* P = Shown.data() + (static_cast<size_t>(PY) * 200 + PX) * 4;
        return std::vector<int>{P[0], P[1], P[2]};
    };
    EXPECT_EQ((std::vector<int>{255, 0, 0}), Pixel(10, 50));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Pixel(100, 50)) << "the first frame stays under the fill";
    EXPECT_EQ((std::vector<int>{0, 255, 0}), Pixel(190, 50));
    Blue->Release();
    Green->Release();
    Primary->Release();
}

TEST_F(DirectDrawTest, FlipChainLossAndTheTakenDisplay)
{
    // Display modes can change only in exclusive mode.
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, DD->SetDisplayMode(640, 480, 16, 0, 0));
    ASSERT_EQ(DD_OK, DD->SetCooperativeLevel(&Host, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
    // 1024x768 is not among Host.Modes, so it is refused; 640x480 at 16 bits is.
    EXPECT_EQ(DDERR_INVALIDMODE, DD->SetDisplayMode(1024, 768, 16, 0, 0));
    ASSERT_EQ(DD_OK, DD->SetDisplayMode(640, 480, 16, 0, 0));
    TDDSurfaceDesc Mode;
    DD->GetDisplayMode(&Mode);
    EXPECT_EQ(16, Mode.PixelFormat.RGBBitCount);
    // The mode reports a 5-6-5 red mask once set.
    EXPECT_EQ(0xF800u, Mode.PixelFormat.RBitMask);

    TDDSurfaceDesc Desc;
    Desc.Flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    Desc.BackBufferCount = 1;
    Desc.Caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface4 *Front = nullptr, *Back = nullptr;
    ASSERT_EQ(DD_OK, DD->CreateSurface(&Desc, &Front, nullptr));
    ASSERT_EQ(DD_OK, Front->GetAttachedSurface(DDSCAPS_BACKBUFFER, &Back));
    Fill(Back, {0, 0, 640, 480}, 0xFC01);
    ASSERT_EQ(DD_OK, Front->Flip(nullptr, 0));
    // After the flip the front shows what was filled into the back buffer.
    EXPECT_EQ(0xFC01u, At(Front, 5, 5));
    // The next flip gets one busy answer and reports that it is still drawing.
    DirectDrawControls().BusyAnswers = 1;
    EXPECT_EQ(DDERR_WASSTILLDRAWING, Front->Flip(nullptr, 0));

    // Another program takes the display: everything is lost until it is given back.
    TakeExclusiveMode(true);
    EXPECT_EQ(DDERR_EXCLUSIVEMODEALREADYSET, DD->TestCooperativeLevel());
    EXPECT_EQ(DDERR_SURFACELOST, Back->IsLost());
    TDDSurfaceDesc Locked;
    EXPECT_EQ(DDERR_SURFACELOST, Back->Lock(nullptr, &Locked, 0, nullptr));
    EXPECT_EQ(DDERR_SURFACELOST, Front->Flip(nullptr, 0));
    TakeExclusiveMode(false);
    EXPECT_EQ(DD_OK, DD->TestCooperativeLevel());
    // Giving the display back restores the cooperative level but not the surfaces.
    EXPECT_EQ(DDERR_SURFACELOST, Back->IsLost()) << "lost surfaces stay lost";
    Back->Release();
    Front->Release();
    ASSERT_EQ(DD_OK, DD->SetCooperativeLevel(&Host, DDSCL_NORMAL));
    // Going back to the normal level leaves fullscreen.
    EXPECT_FALSE(Host.Fullscreen);
}

TEST_F(DirectDrawTest, DisplayModesComeFromTheWindowHost)
{
    std::vector<TDDSurfaceDesc> Seen;
    // Captures nothing, so the vector comes through Context.
    auto Collect = [](TDDSurfaceDesc* Desc, void* Context) -> HRESULT
    {
        static_cast<std::vector<TDDSurfaceDesc>*>(Context)->push_back(*Desc);
        return DDENUMRET_OK;
    };
    ASSERT_EQ(DD_OK, DD->EnumDisplayModes(0, nullptr, &Seen, Collect));
    ASSERT_EQ(2u, Seen.size());
    EXPECT_EQ(640, Seen[0].Width);
    EXPECT_EQ(16, Seen[0].PixelFormat.RGBBitCount);
    // Only a mode with a nonzero refresh rate sets DDSD_REFRESHRATE.
    EXPECT_NE(0u, Seen[0].Flags & DDSD_REFRESHRATE);
    EXPECT_EQ(0u, Seen[1].Flags & DDSD_REFRESHRATE);
}

TEST_F(DirectDrawTest, DeviceDrawsBlendedStripsInsideTheViewport)
{
    IDirectDrawSurface4* Plain = Make(64, 64);
    IDirectDrawSurface4* Target =
        Make(64, 64, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE);
    IDirect3D3* D3D = nullptr;
    ASSERT_EQ(DD_OK, DD->QueryInterface(&D3D));
    IDirect3DDevice3* Device = nullptr;
    // Plain lacks DDSCAPS_3DDEVICE, so no device can be made on it.
    EXPECT_NE(DD_OK, D3D->CreateDevice(IID_IDirect3DHALDevice, Plain, &Device, nullptr));
    ASSERT_EQ(DD_OK, D3D->CreateDevice(IID_IDirect3DHALDevice, Target, &Device, nullptr));
    IDirect3DViewport3* Viewport = nullptr;
    ASSERT_EQ(DD_OK, D3D->CreateViewport(&Viewport, nullptr));
    Device->AddViewport(Viewport);
    TD3DViewport Data;
    // The viewport is 32 wide while the quad is 64, so drawing stops at column 32.
    Data.Width = 32;
    Data.Height = 64;
    Viewport->SetViewport(&Data);

    struct TVertex
    {
        float X, Y, Z, Rhw;
        uint32_t Diffuse;
    };
    const TVertex Quad[4] = {
        {0, 0, 0, 1, 0x808080}, {64, 0, 0, 1, 0x808080}, {0, 64, 0, 1, 0x808080}, {64, 64, 0, 1, 0x808080}};
    const uint32_t Format = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    // Drawing needs BeginScene first, then a current viewport.
    EXPECT_EQ(D3DERR_SCENE_NOT_IN_SCENE, Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, Format, Quad, 4, 0));
    ASSERT_EQ(DD_OK, Device->BeginScene());
    EXPECT_EQ(D3DERR_NOCURRENTVIEWPORT, Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, Format, Quad, 4, 0));
    Device->SetCurrentViewport(Viewport);
    Fill(Target, {0, 0, 64, 64}, 0xC8C8C8);
    Device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    Device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ZERO);
    Device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
    ASSERT_EQ(DD_OK, Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, Format, Quad, 4, 0));
    EXPECT_EQ(DD_OK, Device->EndScene());
    // 200 x 128 / 255 = 100 inside the viewport, unchanged beyond it.
    for (int y : {0, 31, 32, 63})
    {
        EXPECT_EQ(0x646464u, At(Target, 0, y)) << y;
        EXPECT_EQ(0x646464u, At(Target, 31, y)) << y;
        EXPECT_EQ(0xC8C8C8u, At(Target, 32, y)) << y;
    }
    Viewport->Release();
    Device->Release();
    D3D->Release();
    Target->Release();
    Plain->Release();
}

// A flat colour multiplies every pixel to round(d x c / 255), whatever the
// span's length and start, on both depths (5-6-5 channels widened first and
// cut back after).
TEST_F(DirectDrawTest, MultipliedSpansRoundEveryPixelAlike)
{
    for (int Bits : {32, 16})
    {
        SCOPED_TRACE(Bits);
        Host.Desktop.BitsPerPixel = Bits;
        IDirectDrawSurface4* Target = Make(64, 24, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        TMultiplyingDevice Multiplier(DD, Target, 64, 24);
        IDirect3DDevice3* Device = Multiplier.Device;
        ASSERT_NE(nullptr, Device);
        // Every pixel a colour of its own.
        TDDSurfaceDesc Desc;
        ASSERT_EQ(DD_OK, Target->Lock(nullptr, &Desc, DDLOCK_WAIT, nullptr));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // A per-pixel value from a multiplicative hash; the 16-bit copy below keeps only
                // its low two bytes.
                uint32_t V = static_cast<uint32_t>(x * 2654435761u + y * 40503u) >> 7;
                std::memcpy(Desc.Surface + y * Desc.Pitch + x * (Bits / 8), &V,
                            static_cast<size_t>(Bits / 8));
            }
        Target->Unlock(nullptr);
        std::vector<uint32_t> Before(64 * 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x)
                Before[static_cast<size_t>(y) * 64 + x] = At(Target, x, y);

        struct TVertex
        {
            float X, Y, Z, Rhw;
            uint32_t Diffuse;
        };
        const int Colour[3] = {201, 77, 254};
        const uint32_t Diffuse = (201u << 16) | (77u << 8) | 254u;
        ASSERT_EQ(DD_OK, Device->BeginScene());
        // Row y spans y + 1 pixels from column y % 5.
        for (int y = 0; y < 24; ++y)
        {
            // Row y covers columns y % 5 up to y % 5 + y: row 7 covers columns 2 to 9.
            float L = static_cast<float>(y % 5), R = L + static_cast<float>(y + 1);
            float T = static_cast<float>(y), B = T + 1;
            const TVertex Quad[4] = {
                {L, T, 0, 1, Diffuse}, {R, T, 0, 1, Diffuse}, {L, B, 0, 1, Diffuse}, {R, B, 0, 1, Diffuse}};
            ASSERT_EQ(DD_OK,
                      Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, Quad, 4, 0));
        }
        Device->EndScene();
        TDDPixelFormat Format;
        Target->GetPixelFormat(&Format);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x)
            {
                uint32_t Old = Before[static_cast<size_t>(y) * 64 + x];
                uint32_t Expected = Old;
                if (x >= y % 5 && x < y % 5 + y + 1)
                {
                    uint8_t Rgb[3];
                    DirectDrawPixelToRgb(Format, Old, Rgb);
                    int Out[3];
                    for (int c = 0; c < 3; ++c)
                        Out[c] = static_cast<int>(std::lround(Rgb[c] * Colour[c] / 255.0));
                    Expected =
                        Bits == 32
                            ? (Old & 0xFF000000u) | static_cast<uint32_t>(Out[0] << 16 | Out[1] << 8 | Out[2])
                            : static_cast<uint32_t>((Out[0] >> 3) << 11 | (Out[1] >> 2) << 5 | Out[2] >> 3);
                }
                ASSERT_EQ(Expected, At(Target, x, y)) << x << "," << y;
            }
        Multiplier.release();
        Target->Release();
    }
}

TEST_F(DirectDrawTest, LongNearlyWhiteSpansKeepTheirBrightness)
{
    IDirectDrawSurface4* Target =
        Make(512, 4, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE);
    TMultiplyingDevice Multiplier(DD, Target, 512, 4);
    IDirect3DDevice3* Device = Multiplier.Device;
    ASSERT_NE(nullptr, Device);
    Fill(Target, {0, 0, 512, 4}, 0xFFFFFF);
    struct TVertex
    {
        float X, Y, Z, Rhw;
        uint32_t Diffuse;
    };
    // Almost white, so a step rounded up would run past 255 over a long span.
    const TVertex Quad[4] = {
        {0, 0, 0, 1, 0xFEFEFE}, {512, 0, 0, 1, 0xFFFFFF}, {0, 4, 0, 1, 0xFEFEFE}, {512, 4, 0, 1, 0xFFFFFF}};
    ASSERT_EQ(DD_OK, Device->BeginScene());
    ASSERT_EQ(DD_OK, Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, Quad, 4, 0));
    // Vertices far off every surface are refused rather than overflowing the edge arithmetic.
    TVertex Far[4] = {Quad[0], Quad[1], Quad[2], Quad[3]};
    Far[1].X = 3.0e9f;
    Far[2].Y = std::nanf("");
    EXPECT_EQ(DDERR_INVALIDPARAMS,
              Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, Far, 4, 0));
    Device->EndScene();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 512; ++x)
            ASSERT_GE(At(Target, x, y) & 0xFF, 0xFEu) << x << "," << y;
    Multiplier.release();
    Target->Release();
}

namespace
{
struct TLightVertex
{
    float X, Y, Z, Rhw;
    uint32_t Diffuse;
};

// Every pixel of S a value of its own from Random, below the top byte.
template <typename TRandom> void Scramble(IDirectDrawSurface4* S, TRandom& Random)
{
    TDDSurfaceDesc Desc;
    ASSERT_EQ(DD_OK, S->Lock(nullptr, &Desc, DDLOCK_WAIT, nullptr));
    const int Bytes = Desc.PixelFormat.RGBBitCount / 8;
    for (int y = 0; y < Desc.Height; ++y)
        for (int x = 0; x < Desc.Width; ++x)
        {
            uint32_t V = static_cast<uint32_t>(Random()) & 0xFFFFFF;
            std::memcpy(Desc.Surface + y * Desc.Pitch + x * Bytes, &V, static_cast<size_t>(Bytes));
        }
    S->Unlock(nullptr);
}

// Whole numbers from Low to High, and raw values, from one seeded generator.
struct TPicker
{
    explicit TPicker(uint32_t Seed) : Random(Seed) {}
    // Inclusive of both ends: Pick(1, 90) gives 1 + Random() % 90.
    int operator()(int Low, int High) { return Low + static_cast<int>(Random() % (High - Low + 1)); }
    std::mt19937 Random;
};

// Copies Pitch x Height bytes, row padding included, so comparisons cover the whole memory.
std::vector<uint8_t> Bytes(IDirectDrawSurface4* S)
{
    TDDSurfaceDesc Desc;
    EXPECT_EQ(DD_OK, S->Lock(nullptr, &Desc, DDLOCK_WAIT, nullptr));
    std::vector<uint8_t> Out(Desc.Surface, Desc.Surface + static_cast<size_t>(Desc.Pitch) * Desc.Height);
    S->Unlock(nullptr);
    return Out;
}
} // namespace

// The light map's quads (whole-pixel corners, sides of powers of two) take a
// path of their own; they must give exactly the pixels of the strip's two
// triangles drawn one by one, at the target's and the viewport's edges, with
// colours that clamp, on both depths. Other quads keep the triangles' path.
TEST_F(DirectDrawTest, LightQuadsDrawTheirTwoTrianglesPixels)
{
    // A fixed seed makes every round the same on each run.
    TPicker Pick(2024);
    std::mt19937& Random = Pick.Random;
    for (int Bits : {32, 16})
    {
        SCOPED_TRACE(Bits);
        Host.Desktop.BitsPerPixel = Bits;
        IDirectDrawSurface4* Target = Make(75, 53, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        TMultiplyingDevice Multiplier(DD, Target, 75, 53);
        IDirect3DDevice3* Device = Multiplier.Device;
        ASSERT_NE(nullptr, Device);
        for (int Round = 0; Round < 300; ++Round)
        {
            SCOPED_TRACE(Round);
            TD3DViewport View;
            // Viewports can start off the target or reach past its 75x53 area, to hit clipping at
            // both edges.
            View.X = Pick(-8, 20);
            View.Y = Pick(-8, 20);
            View.Width = Pick(1, 90);
            View.Height = Pick(1, 70);
            Multiplier.Viewport->SetViewport(&View);
            const int Sides[] = {1, 2, 4, 8, 16, 32, 64, 3, 24};
            // W comes from all nine sides, H only from the first seven, powers of two up to 64.
            // Round 7 gives W = 3, H = 1, a quad of the triangles' path; round 10 gives 2 x 16.
            const int W = Sides[Round % 9], H = Sides[(Round / 9 + Round) % 7];
            // Quads may lie partly or wholly off the target.
            const float X = static_cast<float>(Pick(-70, 80)), Y = static_cast<float>(Pick(-70, 60));
            uint32_t Corner[4];
            for (uint32_t& C : Corner)
            {
                // Some corners white or black, so the planes run out of 0..255 between them.
                C = static_cast<uint32_t>(Random()) & 0xFFFFFF;
                if (Random() % 4 == 0)
                    C = Random() % 2 ? 0xFFFFFF : 0;
            }
            const float R = X + static_cast<float>(W), B = Y + static_cast<float>(H);
            const TLightVertex Strip[4] = {
                {X, Y, 0, 1, Corner[0]}, {R, Y, 0, 1, Corner[1]}, {X, B, 0, 1, Corner[2]}, {R, B, 0, 1, Corner[3]}};
            // The strip's two triangles, (0, 1, 2) and (1, 2, 3), as a list drawn one by one.
            const TLightVertex List[6] = {Strip[0], Strip[1], Strip[2], Strip[1], Strip[2], Strip[3]};
            const uint32_t Format = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
            const uint32_t Seed = static_cast<uint32_t>(Random());
            std::mt19937 Pixels(Seed);
            Scramble(Target, Pixels);
            ASSERT_EQ(DD_OK, Device->BeginScene());
            ASSERT_EQ(DD_OK, Device->DrawPrimitive(D3DPT_TRIANGLELIST, Format, List, 6, 0));
            Device->EndScene();
            const std::vector<uint8_t> Triangles = Bytes(Target);
            // Reseeding gives the target the same starting pixels for the strip as for the list.
            Pixels.seed(Seed);
            Scramble(Target, Pixels);
            ASSERT_EQ(DD_OK, Device->BeginScene());
            ASSERT_EQ(DD_OK, Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, Format, Strip, 4, 0));
            Device->EndScene();
            ASSERT_EQ(Triangles, Bytes(Target)) << W << "x" << H << " at " << X << "," << Y;
        }
        Multiplier.release();
        Target->Release();
    }
}

// An unkeyed stretch copies a target row whose source row is the one above's;
// it must give the pixels of the keyed stretch, which draws every row, when
// the key is nowhere in the source.
TEST_F(DirectDrawTest, StretchedRowsMatchTheKeyedStretchWithoutKeyPixels)
{
    TPicker Pick(77);
    std::mt19937& Random = Pick.Random;
    for (int Bits : {32, 16})
    {
        SCOPED_TRACE(Bits);
        Host.Desktop.BitsPerPixel = Bits;
        IDirectDrawSurface4* From = Make(40, 30);
        IDirectDrawSurface4* To = Make(90, 70);
        // The top byte is never set by Scramble, so this key matches no pixel.
        TDDColorKey K;
        // Scramble never sets a 32-bit pixel's top byte, and 0xFFFFFF is out of a 16-bit pixel's
        // range.
        K.ColorSpaceLowValue = K.ColorSpaceHighValue = Bits == 32 ? 0xFF000000u : 0xFFFFFFu;
        ASSERT_EQ(DD_OK, From->SetColorKey(DDCKEY_SRCBLT, &K));
        for (int Round = 0; Round < 200; ++Round)
        {
            SCOPED_TRACE(Round);
            Scramble(From, Random);
            const int FL = Pick(0, 39), FT = Pick(0, 29);
            // Each rectangle is at least one pixel wide and tall and stays inside its surface.
            const TDDRect FromRect{FL, FT, Pick(FL + 1, 40), Pick(FT + 1, 30)};
            const int TL = Pick(0, 89), TT = Pick(0, 69);
            const TDDRect ToRect{TL, TT, Pick(TL + 1, 90), Pick(TT + 1, 70)};
            Scramble(To, Random);
            const std::vector<uint8_t> Before = Bytes(To);
            ASSERT_EQ(DD_OK, To->Blt(&ToRect, From, &FromRect, DDBLT_KEYSRC | DDBLT_WAIT, nullptr));
            const std::vector<uint8_t> Keyed = Bytes(To);
            // The unkeyed stretch is drawn over the keyed result, so the bytes must stay the same.
            ASSERT_EQ(DD_OK, To->Blt(&ToRect, From, &FromRect, DDBLT_WAIT, nullptr));
            ASSERT_EQ(Keyed, Bytes(To));
            // Shows the keyed blit wrote something, so the equality above is not two no-ops.
            EXPECT_NE(Before, Keyed);
        }
        From->Release();
        To->Release();
    }
}

// A new surface reads as black, yet its memory is left to the system until it
// is drawn into: filling the pixels at creation costs the start-up a page
// fault for every page of every surface.
TEST_F(DirectDrawTest, NewSurfacesAreBlackWithoutTouchingTheirPages)
{
    IDirectDrawSurface4* S = Make(1024, 1024, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    ASSERT_NE(nullptr, S);
    TDDSurfaceDesc Desc;
    ASSERT_EQ(DD_OK, S->Lock(nullptr, &Desc, DDLOCK_WAIT, nullptr));
    const auto First = reinterpret_cast<uintptr_t>(Desc.Surface);
    const size_t Bytes = static_cast<size_t>(Desc.Pitch) * 1024;
    S->Unlock(nullptr);
    const long Page = sysconf(_SC_PAGESIZE);
    // mincore takes a page-aligned start, so the range is widened down to the first page boundary.
    const auto Start = First & ~static_cast<uintptr_t>(Page - 1);
    const size_t Length = First + Bytes - Start;
    std::vector<unsigned char> Resident((Length + Page - 1) / Page);
    // The low bit of each entry marks a page that is resident.
    ASSERT_EQ(0, mincore(reinterpret_cast<void*>(Start), Length, Resident.data()));
    const auto Touched = std::count_if(Resident.begin(), Resident.end(), [](unsigned char R) { return (R & 1) != 0; });
    // At most two pages may be resident, for example the partly used pages at either end of the
    // range.
    EXPECT_LE(Touched, 2) << "of " << Resident.size() << " pages";
    // Reads after the residency check, since reading would fault pages in.
    EXPECT_EQ(0u, At(S, 0, 0));
    EXPECT_EQ(0u, At(S, 1023, 1023));
    Fill(S, TDDRect{0, 0, 1024, 1024}, 0x123456);
    EXPECT_EQ(0x123456u, At(S, 517, 700));
    S->Release();
}
