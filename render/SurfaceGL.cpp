/*
 * Draws the program's surfaces through OpenGL. The screen and primary surface go to the window's
 * back buffer; every other surface is a power-of-two texture, edited by first drawing it into the
 * one off-screen framebuffer. selectTarget moves that framebuffer between surfaces, and copyBack
 * saves it into the previous texture when DirtyRect shows something was drawn.
 * CurrentTargetSurface and DirtyRect are file-scope state shared by every method and instance.
 * changeMode releases textures, replaces the context, sets the video mode, then rebuilds textures
 * and framebuffer. Keyed blits ignore their key colours.
 */
#include "render/SurfaceGL.h"

#include "foundation/Exception.h"
#include "foundation/Options.h"
#include "foundation/Stopwatch.h"
#include "platform/GLHost.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>

namespace GL = Platform::GL;

namespace
{
// The surface now bound for drawing. Off-screen surfaces live in the framebuffer while current, so
// their texture is stale until copyBack runs.
int CurrentTargetSurface = SCREEN_SURFACE;
// Bounding box of what was drawn into the current target since it was selected or copied back. It
// is reset inverted, e.g. {640,480,0,0} for a 640x480 surface, so the first addDirtyRect's min/max
// yields exactly that draw's rectangle.
TBoundRect DirtyRect;
// Memory kind of each surface, by surface number.
int SurfaceMemoryKindGL[NUMBER_OF_SURFACES_GL] = {};

// Smallest power of two not below Size: 640 gives 1024, 512 stays 512, and any Size up to 1 gives
// 1.
int PowerOfTwo(int Size)
{
    int Result = 1;
    while (Result < Size)
        Result *= 2;
    return Result;
}

// True while nothing was drawn since the last reset, which is when copyBack can skip the copy.
bool DirtyRectEmpty()
{
    return DirtyRect.left >= DirtyRect.right || DirtyRect.top >= DirtyRect.bottom;
}
} // namespace

// Returns a new engine made with new; init must run before it is used.
CSurface* CreateSurfaceGL()
{
    return new CSurfaceGL();
}

// Sets HasFormat to whether a 32-bit context could be made and returns whether the renderer is
// generic. A known answer from an earlier probe is reused; otherwise a context is made only for
// the question and deleted again.
bool IsOpenGLFormatGeneric(TWindowHandle Window, bool& HasFormat)
{
    // The Direct3D 9 probe may have asked already: a second context would
    // only tell the same. Where no 32-bit format exists after all, the
    // extension check's own context fails instead.
    bool Generic = false;
    if (GL::KnownGenericRenderer(Generic))
    {
        HasFormat = true;
        return Generic;
    }
    HasFormat = GL::CreateContext(Window, 32);
    if (!HasFormat)
        return false;
    Generic = GL::IsGenericRenderer();
    GL::DeleteContext();
    return Generic;
}

// OpenGL counts as supported only when a 32-bit context, its extensions and an off-screen target
// of the fixed size can all be made. Any exception counts as unsupported, and the context is
// deleted on every path once it exists.
bool CheckOpenGLSupport(TWindowHandle Window)
{
    if (!GL::CreateContext(Window, 32))
        return false;
    bool Supported = false;
    try
    {
        if (GL::InitExtensions())
        {
            Supported = GL::CreateOffscreen(GL::OFFSCREEN_WIDTH, GL::OFFSCREEN_HEIGHT);
            GL::DestroyOffscreen();
        }
    }
    catch (...)
    {
        Supported = false;
    }
    GL::DeleteContext();
    return Supported;
}

CSurfaceGL::CSurfaceGL()
{
    // The statistics object is made here, before init starts frame timing.
    FrameStatistics = new TFrameTimeStatistics();
}

CSurfaceGL::~CSurfaceGL()
{
    // The memory-kind table is file-scope, so it is reset here for any engine made later.
    std::fill(std::begin(SurfaceMemoryKindGL), std::end(SurfaceMemoryKindGL), MEMORY_NONE);
}

// Bounds-checked access to a surface's texture record; the handle may still be 0.
CSurfaceGL::TTexture& CSurfaceGL::texture(int Surface)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_GL-1), Surface);
    return Textures[Surface];
}

void CSurfaceGL::loadTarget(int S)
{
    // Sets up the off-screen framebuffer at the padded texture size, so texture coordinates map
    // one texel per framebuffer pixel.
    TTexture& T = Textures[S];
    GL::BindOffscreen();
    GL::SetProjection(T.TextureWidth, T.TextureHeight, false);
    GL::InitState();
    // The whole texture, transparent texels included, so the framebuffer holds
    // exactly the surface's picture and nothing of the previous target.
    GL::TexturedQuadOpaque(T.Texture, 0, 0, T.TextureWidth, T.TextureHeight);
}

void CSurfaceGL::copyBack()
{
    // The screen has no texture, and an empty dirty rectangle means the texture is already up to
    // date.
    if (CurrentTargetSurface == SCREEN_SURFACE || DirtyRectEmpty())
        return;
    TTexture& T = Textures[CurrentTargetSurface];
    // The whole padded texture is copied, not only the dirty area; the dirty rectangle only
    // decides whether a copy happens.
    if (T.Texture != 0)
        GL::CopyToTexture(T.Texture, T.TextureWidth, T.TextureHeight);
    const TBoundRect& R = Rect[CurrentTargetSurface];
    // Resets the dirty rectangle inverted so later draws start a new bounding box.
    DirtyRect = TBoundRect{R.right, R.bottom, R.left, R.top};
}

void CSurfaceGL::selectTarget(int S)
{
    int _Surface = S;
    try
    {
        ASSERT1(In(_Surface,0,NUMBER_OF_SURFACES_GL-1), _Surface);
        // Selecting the current target again keeps the framebuffer as it is, with its dirty area.
        if (_Surface == CurrentTargetSurface)
            return;
        // Saves the old target before the framebuffer is reused.
        copyBack();
        if (_Surface == SCREEN_SURFACE || _Surface == PRIMARY_SURFACE)
        {
            GL::BindWindow();
            // A zero width means the window size was never read, as after init.
            if (Rect[SCREEN_SURFACE].right == 0)
                updateWindowRect();
            GL::SetProjection(Rect[SCREEN_SURFACE].right, Rect[SCREEN_SURFACE].bottom, true);
            GL::InitState();
        }
        else
        {
            // An off-screen target needs its texture, or the framebuffer would start from nothing.
            ASSERT1(Textures[_Surface].Texture!=0, _Surface);
            loadTarget(_Surface);
        }
        const TBoundRect& R = Rect[_Surface];
        // A fresh target starts with nothing dirty.
        DirtyRect = TBoundRect{R.right, R.bottom, R.left, R.top};
        CurrentTargetSurface = _Surface;
    }
    CATCH_WRAP2(_Surface, CurrentTargetSurface);
}

void CSurfaceGL::addDirtyRect(int X, int Y, int Width, int Height)
{
    // Grows the dirty box to cover the new rectangle; e.g. {10,20,15,25} plus a 5x5 rectangle at
    // 30,30 becomes {10,20,35,35}.
    DirtyRect.left = std::min(DirtyRect.left, X);
    DirtyRect.top = std::min(DirtyRect.top, Y);
    DirtyRect.right = std::max(DirtyRect.right, X + Width);
    DirtyRect.bottom = std::max(DirtyRect.bottom, Y + Height);
}

void CSurfaceGL::clear(int S, int R, int G, int B, int A)
{
    try
    {
        selectTarget(S);
        GL::Clear(R, G, B, A);
    }
    CATCH_WRAP1(S);
}

void CSurfaceGL::putPixel(int S, int X, int Y, int R, int G, int B)
{
    // A one-pixel rectangle: points land a pixel off on some drivers.
    fillRect(S, X, Y, 1, 1, R, G, B, 255);
}

// clipRect trims To to the clip area; From is only a copy to satisfy its parameters. A fill that
// lies wholly outside returns before the target is switched.
void CSurfaceGL::fillRectClipped(int S, int X, int Y, int Width, int Height, int R, int G, int B, int ClipX,
                                 int ClipY, int ClipWidth, int ClipHeight, int A)
{
    try
    {
        TBoundRect To{X, Y, X + Width, Y + Height};
        TBoundRect From = To;
        if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
            return;
        selectTarget(S);
        GL::FillRect(To.left, To.top, To.right, To.bottom, R, G, B, A);
        // The dirty area uses the unclipped rectangle, so it may cover more than was filled.
        addDirtyRect(X, Y, Width, Height);
    }
    CATCH_WRAP1(S);
}

// No clipping is done here; the driver draws whatever part falls inside the target.
void CSurfaceGL::fillRect(int S, int X, int Y, int Width, int Height, int R, int G, int B, int A)
{
    try
    {
        selectTarget(S);
        GL::FillRect(X, Y, X + Width, Y + Height, R, G, B, A);
        addDirtyRect(X, Y, Width, Height);
    }
    CATCH_WRAP1(S);
}

void CSurfaceGL::drawHorizontalLine(int S, int X, int Y, int Length, int R, int G, int B)
{
    // Lines are one-pixel-thick opaque rectangles, so they mark the dirty area too.
    fillRect(S, X, Y, Length, 1, R, G, B, 255);
}

void CSurfaceGL::drawVerticalLine(int S, int X, int Y, int Length, int R, int G, int B)
{
    fillRect(S, X, Y, 1, Length, R, G, B, 255);
}

void CSurfaceGL::upload(int S, int X, int Y, int Width, int Height, const std::vector<uint8_t>& Rgba)
{
    // Precondition: the surface has a texture, so uploads before createSurfaces fail the
    // assertion.
    TTexture& T = texture(S);
    ASSERT1(T.Texture!=0, S);
    // An upload into the target being edited must not be lost at the next copy
    // back: what was drawn goes into the texture first, and the framebuffer
    // takes the texture again afterwards.
    bool Current = S == CurrentTargetSurface && S != SCREEN_SURFACE;
    if (Current)
        copyBack();
    GL::UploadTexture(T.Texture, X, Y, Width, Height, Rgba.data());
    if (Current)
        loadTarget(S);
}

void CSurfaceGL::uploadPixels(int S, int X, int Y, int Width, int Height, const uint8_t* Pixels)
{
    try
    {
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        TTexture& T = texture(S);
        // The automap is written into its texture without becoming the drawing target, so the
        // current target stays where it is.
        if (S != AUTOMAP_SURFACE)
            selectTarget(S);
        // Four bytes per pixel, sized in size_t so Width*Height*4 is not computed in int.
        std::vector<uint8_t> Rgba(static_cast<size_t>(Width) * Height * 4);
        // The surface's ColorKey goes into the conversion; no mask or palette is given for plain
        // uploads.
        ConvertUploadPixels(Width, Height, Pixels, nullptr, nullptr, T.ColorKey, Rgba.data());
        upload(S, X, Y, Width, Height, Rgba);
    }
    CATCH_WRAP1(S);
}

void CSurfaceGL::uploadPixelsMasked(int ToSurface, int X, int Y, int Width, int Height, const uint8_t* Pixels,
                                    const uint8_t* MaskPixels, const TRGBColor* Palette)
{
    try
    {
        // The screen has no texture to receive masked pixels.
        ASSERT(ToSurface!=SCREEN_SURFACE);
        const int x = X, y = Y;
        ASSERT(x>=0 && y>=0 && Width>0 && Height>0);
        TTexture& T = texture(ToSurface);
        selectTarget(ToSurface);
        std::vector<uint8_t> Rgba(static_cast<size_t>(Width) * Height * 4);
        // The mask and palette are handed with the pixels and the surface's ColorKey to the same
        // conversion as plain uploads.
        ConvertUploadPixels(Width, Height, Pixels, MaskPixels, Palette, T.ColorKey, Rgba.data());
        upload(ToSurface, X, Y, Width, Height, Rgba);
    }
    CATCH_WRAP1(ToSurface);
}

void CSurfaceGL::blit(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                      int Height)
{
    // Copied into a TRect only for the size assertion; the blit itself uses the original
    // arguments.
    TRect FromRect{FromX, FromY, Width, Height};
    ASSERT2(FromRect.width>0 && FromRect.height>0, FromRect.width, FromRect.height);
    TRect Bounds;
    // A plain blit is clipped to the whole destination surface.
    getSurfaceRect(ToSurface, &Bounds);
    blitClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, Bounds.x, Bounds.y, Bounds.width,
                Bounds.height);
}

// The key colour arguments are dropped; what shows is decided by the texels' alpha, as for any
// blit.
void CSurfaceGL::blitKeyed(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                           int Height, int, int, int)
{
    blit(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height);
}

// To and From are clipped together, so cutting the destination also cuts the source by the same
// amount.
void CSurfaceGL::blitClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY, int Width,
                             int Height, int ClipX, int ClipY, int ClipWidth, int ClipHeight)
{
    // How far the blit got, for the crash report.
    int DebuggingProgress = 0;
    // Kept outside the try so the catch can report which texture was used.
    unsigned SourceTexture = 0;
    try
    {
        ASSERT(FromSurface != SCREEN_SURFACE);
        DebuggingProgress = 1;
        TTexture& Source = texture(FromSurface);
        SourceTexture = Source.Texture;
        TBoundRect To{X, Y, X + Width, Y + Height};
        TBoundRect From{FromX, FromY, FromX + Width, FromY + Height};
        DebuggingProgress = 2;
        if (!clipRect(ClipX, ClipY, ClipWidth, ClipHeight, &To, &From))
            return;
        DebuggingProgress = 3;
        ASSERT1(Source.Texture!=0, FromSurface);
        // Texture coordinates divide by the padded size: with a 1024-wide texture, From.left 320
        // gives u = 0.3125.
        double TW = Source.TextureWidth, TH = Source.TextureHeight;
        DebuggingProgress = 4;
        selectTarget(ToSurface);
        DebuggingProgress = 5;
        GL::BindTexture(Source.Texture);
        // Smoothing is turned off for an unscaled copy, whatever setSmoothing chose.
        GL::SetBoundFilter(false);
        DebuggingProgress = 6;
        GL::TexturedQuad(Source.Texture, To.left, To.top, To.right, To.bottom, From.left / TW, From.top / TH,
                         From.right / TW, From.bottom / TH);
        DebuggingProgress = 7;
        // Only the clipped rectangle is marked dirty.
        addDirtyRect(To.left, To.top, To.right - To.left, To.bottom - To.top);
    }
    catch (const PROGRAM_ERROR&)
    {
        // Program error codes pass through unchanged; other exceptions are wrapped with the
        // surfaces and progress reached.
        throw;
    }
    catch (const TMyException& Inner)
    {
        char Message[512];
        std::snprintf(Message, sizeof(Message),
                      "exception ocurred (ToSurface: %d FromSurface: %d Texture: %d DebuggingProgress: %d)",
                      ToSurface, FromSurface, static_cast<int>(SourceTexture), DebuggingProgress);
        throw TMyException(__FILE__, __LINE__, Message, "", 0, "", 0, Inner);
    }
    catch (...)
    {
        RethrowWrapped(__FILE__, __LINE__, "ToSurface", ToSurface, "FromSurface", FromSurface);
    }
}

void CSurfaceGL::blitKeyedClipped(int ToSurface, int X, int Y, int FromSurface, int FromX, int FromY,
                                  int Width, int Height, int, int, int, int ClipX, int ClipY, int ClipWidth,
                                  int ClipHeight)
{
    // Keying arguments are dropped, as in blitKeyed.
    blitClipped(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, ClipX, ClipY, ClipWidth,
                ClipHeight);
}

// Unlike blitClipped, no clipping is done; the source rectangle is stretched over the destination.
void CSurfaceGL::stretchBlit(int ToSurface, int X, int Y, int Width, int Height, int FromSurface, int FromX,
                             int FromY, int FromWidth, int FromHeight)
{
    try
    {
        ASSERT(FromSurface != SCREEN_SURFACE);
        TTexture& Source = texture(FromSurface);
        ASSERT1(Source.Texture!=0, FromSurface);
        double TW = Source.TextureWidth, TH = Source.TextureHeight;
        selectTarget(ToSurface);
        GL::BindTexture(Source.Texture);
        // Smoothing follows Antialiasing, since scaled copies are where filtering shows.
        GL::SetBoundFilter(Antialiasing);
        // E.g. FromX 0 and FromWidth 320 on a 512-wide texture span u from 0 to 0.625 across Width
        // pixels.
        GL::TexturedQuad(Source.Texture, X, Y, X + Width, Y + Height, FromX / TW, FromY / TH,
                         (FromX + FromWidth) / TW, (FromY + FromHeight) / TH);
        addDirtyRect(X, Y, Width, Height);
    }
    CATCH_WRAP2(ToSurface, FromSurface);
}

void CSurfaceGL::stretchBlitKeyed(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                  int FromX, int FromY, int FromWidth, int FromHeight, int R, int G, int B,
                                  int, int, int)
{
    // Equal sizes need no scaling, so the unsmoothed, destination-clipped blitKeyed path is used;
    // the scratch colour is ignored either way.
    if (Width == FromWidth && Height == FromHeight)
    {
        blitKeyed(ToSurface, X, Y, FromSurface, FromX, FromY, Width, Height, R, G, B);
        return;
    }
    // The alpha test does the keying.
    stretchBlit(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight);
}

void CSurfaceGL::stretchBlitKeyedClipped(int ToSurface, int X, int Y, int Width, int Height, int FromSurface,
                                         int FromX, int FromY, int FromWidth, int FromHeight, int R, int G,
                                         int B, int ScratchR, int ScratchG, int ScratchB, int ClipX,
                                         int ClipY, int ClipWidth, int ClipHeight)
{
    // Every argument, clip and scratch colour included, goes to stretchThroughScratch.
    stretchThroughScratch(ToSurface, X, Y, Width, Height, FromSurface, FromX, FromY, FromWidth, FromHeight, R, G, B,
                          ScratchR, ScratchG, ScratchB, ClipX, ClipY, ClipWidth, ClipHeight);
}

void CSurfaceGL::drawLightMap(int S, int Count, const TRect* Rects, const int* Colours)
{
    try
    {
        // A count of zero or less returns before the target is switched.
        if (Count <= 0)
            return;
        selectTarget(S);
        // The rectangles go to the driver as a plain int array, with one colour per rectangle.
        GL::LightQuads(Count, reinterpret_cast<const int*>(Rects), Colours);
        // Every light rectangle widens the dirty area, so the target is copied back on the next
        // switch.
        for (int i = 0; i < Count; ++i)
            addDirtyRect(Rects[i].x, Rects[i].y, Rects[i].width, Rects[i].height);
    }
    CATCH_WRAP2(S, Count);
}

// Only stored: it affects pixels uploaded later, not those already in the texture.
void CSurfaceGL::doSetColorKey(int S, int R, int G, int B)
{
    TTexture& T = texture(S);
    T.ColorKey[0] = R;
    T.ColorKey[1] = G;
    T.ColorKey[2] = B;
}

void CSurfaceGL::setSmoothing(bool On)
{
    // Without a context there is nothing to set; blitClipped and stretchBlit set the filter again
    // on each call.
    if (GL::HasContext())
        GL::SetBoundFilter(On);
}

void CSurfaceGL::updateWindowRect()
{
    int Width = 0, Height = 0, Left = 0, Top = 0;
    // Without a window both rectangles become empty.
    if (hWindow != nullptr)
    {
        hWindow->getClientSize(Width, Height);
        hWindow->getClientOrigin(Left, Top);
    }
    // Screen and primary share one rectangle, the client area from 0,0; WindowRect keeps its
    // desktop position.
    Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = TBoundRect{0, 0, Width, Height};
    WindowRect = TBoundRect{Left, Top, Left + Width, Top + Height};
    // Other targets get the screen projection from selectTarget when the screen is selected again.
    if (GL::HasContext() && CurrentTargetSurface == SCREEN_SURFACE)
        GL::SetProjection(Width, Height, true);
}

void CSurfaceGL::setVideoMode(int VMode, TDisplayMode* GMode)
{
    ASSERT(VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE);
    ASSERT(VMode==WINDOWED_MODE || GMode!=NULL);
    int Reached = WINDOWED_MODE;
    // Full screen is tried only with a window and a non-empty mode list; any failure ends in
    // windowed mode below.
    if (VMode == FULLSCREEN_MODE && hWindow != nullptr)
    {
        TDisplayMode* Modes = nullptr;
        int Count = enumerateDisplayModes(Modes);
        if (Count > 0)
        {
            bool Offered = false;
            for (int i = 0; i < Count && !Offered; ++i)
                Offered = Modes[i].Width == GMode->Width && Modes[i].Height == GMode->Height;
            if (!Offered)
            {
                // Not offered: the first mode of the list stands in.
                GMode->Width = Modes[0].Width;
                GMode->Height = Modes[0].Height;
                GMode->BitsPerPixel = Modes[0].BitsPerPixel;
                GMode->RefreshRate = Modes[0].RefreshRate;
            }
            Platform::TVideoMode Wanted{GMode->Width, GMode->Height, GMode->BitsPerPixel, GMode->RefreshRate};
            if (hWindow->enterFullscreen(Wanted))
            {
                FullscreenWidth = GMode->Width;
                FullscreenHeight = GMode->Height;
                FullscreenBitsPerPixel = GMode->BitsPerPixel;
                Reached = FULLSCREEN_MODE;
            }
        }
        // The list was made with new[] by enumerateDisplayModes, so it is freed here on every
        // path.
        delete[] Modes;
    }
    // Windowed, the full-screen fields describe the desktop mode instead.
    if (Reached == WINDOWED_MODE && hWindow != nullptr && hWindow->leaveFullscreen())
    {
        Platform::TVideoMode Desktop = hWindow->getDesktopMode();
        FullscreenWidth = Desktop.Width;
        FullscreenHeight = Desktop.Height;
        FullscreenBitsPerPixel = Desktop.BitsPerPixel;
    }
    // Records the mode reached, not the one asked for; present draws only while this is non-zero.
    ViewMode = Reached;
}

bool CSurfaceGL::createTexture(int S, int Width, int Height)
{
    TTexture& T = Textures[S];
    T.Width = Width;
    T.Height = Height;
    // The texture is padded to powers of two while Width and Height keep the used size: 640x480
    // gets a 1024x512 texture.
    T.TextureWidth = PowerOfTwo(Width);
    T.TextureHeight = PowerOfTwo(Height);
    T.Texture = GL::CreateTexture(T.TextureWidth, T.TextureHeight, Antialiasing);
    if (T.Texture == 0)
        return false;
    // Only a texture actually made counts as video memory.
    SurfaceMemoryKindGL[S] = MEMORY_VIDEO;
    return true;
}

bool CSurfaceGL::createSurfaces()
{
    // One error per fixed surface, indexed by S - TEMP_SURFACE.
    const PROGRAM_ERROR Errors[] = {SURFACE_ERROR_15, SURFACE_ERROR_16, SURFACE_ERROR_17, SURFACE_ERROR_18};
    for (int S = TEMP_SURFACE; S <= AUTOMAP_SURFACE; ++S)
    {
        if (!createTexture(S, Rect[S].right - Rect[S].left, Rect[S].bottom - Rect[S].top))
            throw Errors[S - TEMP_SURFACE];
    }
    CacheSurfaceCount = 0;
    for (int i = 0; i < NUMBER_OF_CACHE_SURFACES; ++i)
    {
        if (!createTexture(SPRITE_SURFACE + i, CacheSurfaceWidth, CacheSurfaceHeight))
            throw SURFACE_ERROR_19;
        // Counted one by one, so after a throw CacheSurfaceCount tells how many cache textures
        // exist.
        ++CacheSurfaceCount;
    }
    if (!GL::CreateOffscreen(GL::OFFSCREEN_WIDTH, GL::OFFSCREEN_HEIGHT))
        throw SURFACE_ERROR_13;
    // Whatever target was being edited lives in textures made anew.
    CurrentTargetSurface = SCREEN_SURFACE;
    GL::BindWindow();
    GL::SetProjection(Rect[SCREEN_SURFACE].right, Rect[SCREEN_SURFACE].bottom, true);
    GL::InitState();
    // All three content-lost flags are raised so callers redraw everything once.
    ContentLost[0] = ContentLost[1] = ContentLost[2] = true;
    return true;
}

void CSurfaceGL::releaseSurfaces()
{
    for (int S = 0; S < NUMBER_OF_SURFACES_GL; ++S)
    {
        // Every surface slot is visited; slots without a texture only have their fields reset.
        if (Textures[S].Texture != 0)
            GL::DeleteTexture(Textures[S].Texture);
        Textures[S].Texture = 0;
        SurfaceMemoryKindGL[S] = MEMORY_NONE;
    }
    GL::DestroyOffscreen();
    CacheSurfaceCount = 0;
    // Zero makes present a no-op until a video mode is set again.
    ViewMode = 0;
}

bool CSurfaceGL::create(int VMode, TDisplayMode* GMode)
{
    // Only the video mode is set here; textures are made later by restoreSurfaces.
    try
    {
        setVideoMode(VMode, GMode);
        return true;
    }
    catch (...)
    {
        // Release errors are swallowed so the caller always sees SURFACE_ERROR_13.
        try
        {
            releaseSurfaces();
        }
        catch (...)
        {
        }
        throw SURFACE_ERROR_13;
    }
}

bool CSurfaceGL::restoreSurfaces(int, TDisplayMode*)
{
    try
    {
        // Any failure, including a specific code thrown by createSurfaces, reaches the caller as
        // SURFACE_ERROR_13.
        SurfacesLost = false;
        return createSurfaces();
    }
    catch (...)
    {
        throw SURFACE_ERROR_13;
    }
}

void CSurfaceGL::present()
{
    if (ViewMode == 0)
        return;
    GL::SwapWindow();
}

bool CSurfaceGL::changeMode(TWindowHandle Window, int VMode, TDisplayMode* GMode, bool Force)
{
    try
    {
        ASSERT(GMode!=NULL);
        if (Window != nullptr)
            hWindow = Window;
        // Cleared first; the full path below raises all three again in createSurfaces, while the
        // early return leaves only the display-change flag.
        ContentLost[0] = ContentLost[1] = ContentLost[2] = false;
        updateWindowRect();
        if (DisplayChanged || (hWindow != nullptr && hWindow->takeDisplayChanged()))
        {
            DisplayChanged = false;
            ContentLost[2] = true;
        }
        // With a context and the same mode, only the window rectangle and flags are refreshed.
        if (hasContext && !Force && VMode == ViewMode)
            return true;

        // Textures are deleted while the old context still exists, before it is deleted.
        releaseSurfaces();
        if (hasContext)
            GL::DeleteContext();
        hasContext = false;
        // create may change GMode, so the context below is made with the mode actually chosen.
        create(VMode, GMode);
        try
        {
            updateWindowRect();
            if (!GL::CreateContext(hWindow, GMode->BitsPerPixel))
                return false;
            hasContext = true;
            GL::InitState();
            // Missing extensions show when the off-screen target cannot be made.
            GL::InitExtensions();
        }
        catch (const PROGRAM_ERROR&)
        {
            throw;
        }
        catch (...)
        {
            throw SURFACE_ERROR_13;
        }
        // The new context starts drawing to the window, so the saved target must say so before
        // textures are rebuilt.
        CurrentTargetSurface = SCREEN_SURFACE;
        return restoreSurfaces(VMode, GMode);
    }
    CATCH_WRAP1(VMode);
}

int CSurfaceGL::enumerateDisplayModes(TDisplayMode*& Modes)
{
    // The caller owns the returned array and frees it with delete[]; it is allocated even when
    // empty.
    Modes = nullptr;
    if (hWindow == nullptr)
    {
        Modes = new TDisplayMode[0];
        return 0;
    }
    int Bits = hWindow->getDesktopMode().BitsPerPixel;
    std::vector<Platform::TVideoMode> Offered = hWindow->getDisplayModes();
    // Sized for every offered mode, so it may hold more slots than the count returned.
    Modes = new TDisplayMode[Offered.size()];
    int Count = 0;
    for (const Platform::TVideoMode& Mode : Offered)
    {
        // Only modes at the desktop depth and at least 550x450 are kept.
        if (Mode.BitsPerPixel == Bits && Mode.Width >= 550 && Mode.Height >= 450)
            Modes[Count++] = TDisplayMode{Mode.Width, Mode.Height, Mode.BitsPerPixel, Mode.RefreshRate};
    }
    DisplayModeCount = Count;
    return Count;
}

void CSurfaceGL::getSurfaceRect(int Surface, TRect* Out)
{
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_GL-1), Surface);
    const TBoundRect& R = Rect[Surface];
    *Out = TRect{R.left, R.top, R.right - R.left, R.bottom - R.top};
}

bool CSurfaceGL::checkContentLost(int Type)
{
    ASSERT1(Type>=0 && Type<3, Type);
    // Reading a flag clears it, so each loss is reported once; Type must be 0, 1 or 2.
    bool Lost = ContentLost[Type];
    ContentLost[Type] = false;
    return Lost;
}

int CSurfaceGL::getMemoryKind(int Surface)
{
    // MEMORY_NONE until createTexture succeeds, and again after releaseSurfaces.
    ASSERT1(In(Surface,0,NUMBER_OF_SURFACES_GL-1), Surface);
    return SurfaceMemoryKindGL[Surface];
}

void CSurfaceGL::init()
{
    try
    {
        ViewMode = 0;
        hWindow = nullptr;
        hasContext = false;
        CacheSurfaceWidth = CacheSurfaceHeight = 512;
        // A zero screen rectangle makes the next switch to the screen read the window size.
        Rect[SCREEN_SURFACE] = TBoundRect{0, 0, 0, 0};
        setFixedSurfaceRects(Rect);
        // Handles are zeroed without deleting, since no context exists yet at init.
        for (TTexture& T : Textures)
            T.Texture = 0;
        if (NoStretching == 2)
            NoStretching = 0;
        initFrameTiming();
        setFrameRateLimit(ConfineFramerate);
    }
    CATCH_WRAP();
}

void CSurfaceGL::exit()
{
    try
    {
        // Textures can only be deleted while a context exists; the context itself is deleted
        // either way.
        if (hasContext)
            releaseSurfaces();
        GL::DeleteContext();
        hasContext = false;
        // Lets the next context start without a stale off-screen target.
        CurrentTargetSurface = SCREEN_SURFACE;
    }
    CATCH_WRAP();
}

std::vector<uint8_t> CSurfaceGL::readSurface(int S)
{
    TRect Area;
    getSurfaceRect(S, &Area);
    std::vector<uint8_t> Out(static_cast<size_t>(Area.width) * Area.height * 4);
    if (S == SCREEN_SURFACE || S == PRIMARY_SURFACE)
    {
        selectTarget(SCREEN_SURFACE);
        std::vector<uint8_t> Rows(Out.size());
        // The driver returns rows from the bottom, so they are reversed: with 480 rows, output row
        // 0 comes from read row 479.
        GL::ReadPixels(0, 0, Area.width, Area.height, Rows.data());
        size_t Row = static_cast<size_t>(Area.width) * 4;
        for (int y = 0; y < Area.height; ++y)
            std::copy_n(Rows.data() + (Area.height - 1 - y) * Row, Row, Out.data() + y * Row);
        return Out;
    }
    // Bring the texture up to date when it is the target being edited.
    if (S == CurrentTargetSurface)
        copyBack();
    TTexture& T = texture(S);
    // The whole padded texture is read, then only the first Area.width texels of each of the first
    // Area.height rows are kept.
    std::vector<uint8_t> Whole(static_cast<size_t>(T.TextureWidth) * T.TextureHeight * 4);
    GL::ReadTexture(T.Texture, Whole.data());
    for (int y = 0; y < Area.height; ++y)
        std::copy_n(Whole.data() + static_cast<size_t>(y) * T.TextureWidth * 4,
                    static_cast<size_t>(Area.width) * 4,
                    Out.data() + static_cast<size_t>(y) * Area.width * 4);
    return Out;
}
