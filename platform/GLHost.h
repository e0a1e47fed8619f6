// OpenGL for the OpenGL render engine: one compatibility context on the main
// window made through SDL, the extension check, an off-screen framebuffer in
// which off-screen surfaces are edited, and the few immediate-mode drawing
// calls the engine uses. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
class TWindowHost;

namespace GL
{
// The off-screen framebuffer is at least as large as the largest surface
// texture, so that copying a texture's whole area never reads outside it.
constexpr int OFFSCREEN_WIDTH = 1024;
constexpr int OFFSCREEN_HEIGHT = 512;

// Makes a double-buffered context on the window, colour sizes from the bit
// depth, and makes it current. False when the window cannot carry one.
bool CreateContext(TWindowHost* Window, int BitsPerPixel);
void DeleteContext();
bool HasContext();
// The renderer's name; software renderers are the "generic" formats that the
// automatic engine choice passes over.
std::string GetRenderer();
bool IsGenericRenderer();
// The same of whatever context is current, SDL's renderer's among them.
bool IsCurrentRendererGeneric();
// Whether OpenGL on the window is a software renderer, asked of a plain context
// of its own (made with the attributes as they stand) once per video driver;
// false, and nothing remembered, when the window cannot carry a context.
bool AskGenericRenderer(TWindowHost& Window, bool& Generic);
// The answer remembered for the running video driver; false when there is none.
bool KnownGenericRenderer(bool& Generic);

// Checks for the framebuffer-object extension and fetches its entry points.
bool InitExtensions();
void FreeExtensions();

// The off-screen framebuffer with its colour texture.
bool CreateOffscreen(int Width, int Height);
void DestroyOffscreen();
// Draw into (and read from) the off-screen framebuffer or the window.
void BindOffscreen();
void BindWindow();

// Pixel mapping: Width x Height over the viewport; YDown puts row 0 at the top.
void SetProjection(int Width, int Height, bool YDown);
void InitState();

// Textures (RGBA8, clamped to the edge). 0 when none could be made.
unsigned CreateTexture(int Width, int Height, bool Linear);
void DeleteTexture(unsigned Texture);
void BindTexture(unsigned Texture);
// Filter of the texture bound at that moment.
void SetBoundFilter(bool Linear);
void UploadTexture(unsigned Texture, int X, int Y, int Width, int Height, const uint8_t* Rgba);
// Copies Width x Height from the origin of the bound framebuffer into the texture.
void CopyToTexture(unsigned Texture, int Width, int Height);

void Clear(int R, int G, int B, int A);
void FillRect(int Left, int Top, int Right, int Bottom, int R, int G, int B, int A);
// One white textured quad: texture corners (S0, T0) at (Left, Top) .. (S1, T1) at (Right, Bottom).
void TexturedQuad(unsigned Texture, double Left, double Top, double Right, double Bottom, double S0,
                  double T0, double S1, double T1);
// The whole texture drawn 1:1 over Width x Height, transparent texels included.
void TexturedQuadOpaque(unsigned Texture, int Left, int Top, int Width, int Height);
// Quads multiplied onto the target: Rects {x, y, width, height}, Colours twelve
// ints each (top-left, top-right, bottom-left, bottom-right RGB).
void LightQuads(int Count, const int* Rects, const int* Colours);

// Reads pixels of the bound framebuffer, rows from the bottom (OpenGL order).
void ReadPixels(int X, int Y, int Width, int Height, uint8_t* Rgba);
// Reads a whole texture, rows from the top.
void ReadTexture(unsigned Texture, uint8_t* Rgba);
void Finish();
void SwapWindow();
} // namespace GL
} // namespace Platform
