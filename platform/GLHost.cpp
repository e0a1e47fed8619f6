/*
 * Keeps one OpenGL compatibility context on the SDL window of a TWindowHost, an optional offscreen
 * framebuffer whose colour target is a texture, and fixed-function immediate-mode drawing helpers.
 * All state is file-scope: the context and its window, the framebuffer and its texture, and the
 * framebuffer entry points. The order is CreateContext, then InitExtensions, then CreateOffscreen;
 * DeleteContext undoes all three. AskGenericRenderer answers from a throwaway context and
 * remembers the answer per video driver.
 */
#include "platform/GLHost.h"

#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstring>
#include <string>
#include <vector>

namespace Platform::GL
{
namespace
{
// The window the context was made current on, used by SwapWindow and DeleteContext; null whenever
// Context is null.
SDL_Window* ContextWindow = nullptr;
SDL_GLContext Context = nullptr;
// Zero means no offscreen target; DestroyOffscreen puts both back to zero.
GLuint Framebuffer = 0;
GLuint FramebufferTexture = 0;

// Null until InitExtensions fetches them and again after FreeExtensions.
PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;

// The renderer's kind as first asked, and the video driver it holds for.
std::string AskedDriver;
// Holds only while AskedDriver is non-empty and equals the current video driver.
bool AskedGeneric = false;

template <typename T> bool Fetch(T& Entry, const char* Name)
{
    Entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(Name));
    return Entry != nullptr;
}
} // namespace

bool CreateContext(TWindowHost* Window, int BitsPerPixel)
{
    // Any earlier context and its offscreen go first, so the file-scope state never refers to two
    // contexts.
    DeleteContext();
    if (Window == nullptr || !Window->makeOpenGLCapable())
        return false;
    SDL_Window* Target = Window->getSDLWindow();
    if (Target == nullptr)
        return false;
    int Red = 8, Green = 8, Blue = 8;
    // 16 asks for 5-6-5 colour channels; any other value asks for 8 bits each.
    if (BitsPerPixel == 16)
    {
        Red = 5;
        Green = 6;
        Blue = 5;
    }
    // Clears attributes left by earlier requests. The compatibility profile is needed because the
    // helpers below use glBegin and the matrix stack. No depth buffer is asked for, since
    // InitState turns depth testing off.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, Red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, Green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, Blue);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Context = SDL_GL_CreateContext(Target);
    if (Context == nullptr)
        return false;
    // A context that cannot be made current is dropped, so HasContext stays false.
    if (SDL_GL_MakeCurrent(Target, Context) != 0)
    {
        SDL_GL_DeleteContext(Context);
        Context = nullptr;
        return false;
    }
    ContextWindow = Target;
    return true;
}

void DeleteContext()
{
    if (Context == nullptr)
        return;
    // Must run while Context is still set, because DestroyOffscreen does nothing once it is null.
    DestroyOffscreen();
    SDL_GL_MakeCurrent(ContextWindow, nullptr);
    SDL_GL_DeleteContext(Context);
    Context = nullptr;
    ContextWindow = nullptr;
    // The entry points belonged to the deleted context.
    FreeExtensions();
}

bool HasContext()
{
    return Context != nullptr;
}

std::string GetRenderer()
{
    if (Context == nullptr)
        return std::string();
    const GLubyte* Name = glGetString(GL_RENDERER);
    return Name != nullptr ? std::string(reinterpret_cast<const char*>(Name)) : std::string();
}

bool IsGenericRenderer()
{
    return Context != nullptr && IsCurrentRendererGeneric();
}

// Asks whatever context is current, without checking Context; a substring match, so a name like
// "llvmpipe (LLVM …)" counts as generic.
bool IsCurrentRendererGeneric()
{
    const GLubyte* Name = glGetString(GL_RENDERER);
    if (Name == nullptr)
        return false;
    for (const char* Software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(reinterpret_cast<const char*>(Name), Software) != nullptr)
            return true;
    return false;
}

bool KnownGenericRenderer(bool& Generic)
{
    const char* Driver = SDL_GetCurrentVideoDriver();
    // A changed video driver means the remembered answer no longer applies and a probe is needed.
    if (Driver == nullptr || AskedDriver.empty() || AskedDriver != Driver)
        return false;
    Generic = AskedGeneric;
    return true;
}

bool AskGenericRenderer(TWindowHost& Window, bool& Generic)
{
    if (KnownGenericRenderer(Generic))
        return true;
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || !Window.makeOpenGLCapable() || Window.getSDLWindow() == nullptr)
        return false;
    SDL_Window* Target = Window.getSDLWindow();
    // Saved so the caller's window and context are current again after the probe.
    SDL_Window* PreviousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext Previous = SDL_GL_GetCurrentContext();
    SDL_GLContext Probe = SDL_GL_CreateContext(Target);
    if (Probe == nullptr)
        return false;
    const bool Current = SDL_GL_MakeCurrent(Target, Probe) == 0;
    // If the probe cannot be made current, the function returns false and nothing is remembered.
    Generic = Current && IsCurrentRendererGeneric();
    SDL_GL_MakeCurrent(Target, nullptr);
    SDL_GL_DeleteContext(Probe);
    // Where nothing was current before, nothing is made current again.
    if (Previous != nullptr)
        SDL_GL_MakeCurrent(PreviousWindow, Previous);
    if (!Current)
        return false;
    AskedDriver = Driver;
    AskedGeneric = Generic;
    return true;
}

bool InitExtensions()
{
    FreeExtensions();
    if (Context == nullptr)
        return false;
    // Without the extension every entry point stays null, so CreateOffscreen fails and BindWindow
    // does nothing.
    if (SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") != SDL_TRUE)
        return false;
    bool Fetched = Fetch(GenFramebuffers, "glGenFramebuffers") &&
                   Fetch(DeleteFramebuffers, "glDeleteFramebuffers") &&
                   Fetch(BindFramebuffer, "glBindFramebuffer") &&
                   Fetch(FramebufferTexture2D, "glFramebufferTexture2D") &&
                   Fetch(CheckFramebufferStatus, "glCheckFramebufferStatus");
    // All or none: a non-null GenFramebuffers means all five are set.
    if (!Fetched)
        FreeExtensions();
    return Fetched;
}

void FreeExtensions()
{
    GenFramebuffers = nullptr;
    DeleteFramebuffers = nullptr;
    BindFramebuffer = nullptr;
    FramebufferTexture2D = nullptr;
    CheckFramebufferStatus = nullptr;
}

bool CreateOffscreen(int Width, int Height)
{
    DestroyOffscreen();
    if (Context == nullptr || GenFramebuffers == nullptr)
        return false;
    // The attachment is a nearest-filtered texture cleared to zero bytes.
    FramebufferTexture = CreateTexture(Width, Height, false);
    if (FramebufferTexture == 0)
        return false;
    GenFramebuffers(1, &Framebuffer);
    BindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FramebufferTexture, 0);
    // The status is read while the framebuffer is bound; it is then unbound, so drawing goes to
    // the window until BindOffscreen.
    bool Complete = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!Complete)
    {
        DestroyOffscreen();
        return false;
    }
    return true;
}

void DestroyOffscreen()
{
    if (Context == nullptr)
        return;
    if (Framebuffer != 0 && DeleteFramebuffers != nullptr)
    {
        // The window is bound first so the deleted framebuffer is not left as the draw target.
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        DeleteFramebuffers(1, &Framebuffer);
    }
    Framebuffer = 0;
    if (FramebufferTexture != 0)
        glDeleteTextures(1, &FramebufferTexture);
    FramebufferTexture = 0;
}

void BindOffscreen()
{
    // With no offscreen framebuffer the current binding is left as it is.
    if (Framebuffer == 0)
        return;
    BindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
}

void BindWindow()
{
    if (BindFramebuffer != nullptr)
        BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SetProjection(int Width, int Height, bool YDown)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, Width, Height);
    // YDown puts the origin at the top-left: for 640×480, Y 0 is the top row and 480 the bottom.
    // Otherwise GL's bottom-left origin is kept.
    if (YDown)
        glOrtho(0, Width, Height, 0, -1, 1);
    else
        glOrtho(0, Width, 0, Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void InitState()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Fully transparent texels are discarded. Unpack and pack alignment 1 let tightly packed RGBA
    // rows of any width pass.
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

unsigned CreateTexture(int Width, int Height, bool Linear)
{
    if (Context == nullptr)
        return 0;
    // Drains earlier errors so the check after glTexImage2D sees only its own.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint Texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &Texture);
    if (Texture == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, Texture);
    SetBoundFilter(Linear);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sized in size_t: 640×480 gives 1,228,800 zero bytes, so the texture starts transparent
    // black.
    std::vector<uint8_t> Scratch(static_cast<size_t>(Width) * Height * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, Scratch.data());
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &Texture);
        return 0;
    }
    return Texture;
}

void DeleteTexture(unsigned Texture)
{
    if (Context != nullptr && Texture != 0)
        glDeleteTextures(1, &Texture);
}

void BindTexture(unsigned Texture)
{
    glBindTexture(GL_TEXTURE_2D, Texture);
}

// Acts on whichever texture is bound.
void SetBoundFilter(bool Linear)
{
    GLint Filter = Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter);
}

void UploadTexture(unsigned Texture, int X, int Y, int Width, int Height, const uint8_t* Rgba)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Texture);
    // Rgba holds Width×Height×4 bytes, packed as InitState's unpack alignment allows.
    glTexSubImage2D(GL_TEXTURE_2D, 0, X, Y, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Rgba);
}

void CopyToTexture(unsigned Texture, int Width, int Height)
{
    glBindTexture(GL_TEXTURE_2D, Texture);
    // Copies from the read buffer's lower-left corner into the texture's origin.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, Width, Height);
}

void Clear(int R, int G, int B, int A)
{
    glDisable(GL_TEXTURE_2D);
    // Channels 0..255 become 0..1; 128 gives about 0.502.
    glClearColor(static_cast<float>(R) / 255.0f, static_cast<float>(G) / 255.0f,
                 static_cast<float>(B) / 255.0f, static_cast<float>(A) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void FillRect(int Left, int Top, int Right, int Bottom, int R, int G, int B, int A)
{
    glDisable(GL_TEXTURE_2D);
    glColor4ub(static_cast<GLubyte>(R), static_cast<GLubyte>(G), static_cast<GLubyte>(B),
               static_cast<GLubyte>(A));
    glRecti(Left, Top, Right, Bottom);
}

void TexturedQuad(unsigned Texture, double Left, double Top, double Right, double Bottom, double S0,
                  double T0, double S1, double T1)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Texture);
    // White, so GL_MODULATE leaves the texels unchanged; S0,T0 go with Left,Top and S1,T1 with
    // Right,Bottom.
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_QUADS);
    glTexCoord2d(S0, T0);
    glVertex2d(Left, Top);
    glTexCoord2d(S0, T1);
    glVertex2d(Left, Bottom);
    glTexCoord2d(S1, T1);
    glVertex2d(Right, Bottom);
    glTexCoord2d(S1, T0);
    glVertex2d(Right, Top);
    glEnd();
}

void TexturedQuadOpaque(unsigned Texture, int Left, int Top, int Width, int Height)
{
    // With alpha test off every texel is drawn. The texture's own filter is read, forced to
    // nearest for this quad, then restored; any value other than GL_LINEAR is restored as nearest.
    glDisable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, Texture);
    GLint Filter = GL_NEAREST;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &Filter);
    SetBoundFilter(false);
    TexturedQuad(Texture, Left, Top, Left + Width, Top + Height, 0, 0, 1, 1);
    SetBoundFilter(Filter == GL_LINEAR);
    glEnable(GL_ALPHA_TEST);
}

void LightQuads(int Count, const int* Rects, const int* Colours)
{
    glDisable(GL_TEXTURE_2D);
    // Multiplies what is already drawn by the vertex colour: 255 keeps a channel and 128 roughly
    // halves it.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_BLEND);
    glBegin(GL_QUADS);
    for (int i = 0; i < Count; ++i)
    {
        // Four ints per quad (x, y, width, height) and twelve colour ints per quad: RGB triples at
        // offsets 0, 3, 6 and 9 for the corners at (x,y), (x+w,y), (x,y+h) and (x+w,y+h).
        const int* Rect = Rects + 4 * i;
        const int* C = Colours + 12 * i;
        auto Colour = [](const int* P) {
            glColor4ub(static_cast<GLubyte>(P[0]), static_cast<GLubyte>(P[1]), static_cast<GLubyte>(P[2]),
                       255);
        };
        Colour(C);
        glVertex2i(Rect[0], Rect[1]);
        Colour(C + 6);
        glVertex2i(Rect[0], Rect[1] + Rect[3]);
        Colour(C + 9);
        glVertex2i(Rect[0] + Rect[2], Rect[1] + Rect[3]);
        Colour(C + 3);
        glVertex2i(Rect[0] + Rect[2], Rect[1]);
    }
    glEnd();
    glDisable(GL_BLEND);
}

void ReadPixels(int X, int Y, int Width, int Height, uint8_t* Rgba)
{
    // Alignment 1 means Rgba needs exactly Width×Height×4 bytes; GL returns rows bottom-up.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(X, Y, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Rgba);
}

void ReadTexture(unsigned Texture, uint8_t* Rgba)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, Texture);
    // Rgba must hold the whole of level 0 at four bytes per texel.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, Rgba);
}

void Finish()
{
    glFinish();
}

void SwapWindow()
{
    // Does nothing without a context.
    if (ContextWindow != nullptr)
        SDL_GL_SwapWindow(ContextWindow);
}
} // namespace Platform::GL
