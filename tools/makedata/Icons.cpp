/*
 * Produces the application icon as square PNG files in several sizes. WriteIcons loads the fonts,
 * then has AppIcon draw the icon once at full size. MaskedIcon turns that into RGBA with round
 * transparent corners and a bronze rim that darkens toward the edge. Reduce averages that single
 * image down to each requested size before it is encoded and saved.
 */
#include "Icons.h"

#include "ByteWriter.h"
#include "Paint.h"
#include "Pictures.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The 256-pixel icon with round corners and a bronze rim, RGBA.
std::vector<uint8_t> MaskedIcon(const TImage& Icon)
{
    const int Size = Icon.Width;
    // The icon is taken as square, using Width for both sides; the corner radius is 18% of the
    // side, about 46 pixels at 256.
    const double Radius = Size * 0.18, Half = Size / 2.0;
    std::vector<uint8_t> Rgba(static_cast<size_t>(Size) * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            // Distance inside the rounded square's edge.
            double Dx = std::max(std::abs(x + 0.5 - Half) - (Half - Radius), 0.0);
            double Dy = std::max(std::abs(y + 0.5 - Half) - (Half - Radius), 0.0);
            // Inside is the distance from the pixel centre to the outline: in a corner the
            // distance to the corner circle, elsewhere the min below with the image edges gives
            // the distance to the nearest straight side.
            double Inside = Radius - std::hypot(Dx, Dy);
            Inside = std::min({Inside, x + 0.5, y + 0.5, Size - x - 0.5, Size - y - 0.5});
            TColour C = Icon.get(x, y);
            // Within 7 pixels of the edge the picture gives way to the rim: plain bronze from 7
            // down to 3.5, then mixed toward dark brown, fully dark at the edge itself.
            if (Inside < 7)
                C = Mix(TColour{146, 104, 52}, TColour{30, 16, 6}, std::clamp((3.5 - Inside) / 3.5, 0.0, 1.0));
            uint8_t* P = &Rgba[(static_cast<size_t>(y) * Size + x) * 4];
            P[0] = static_cast<uint8_t>(C.R);
            P[1] = static_cast<uint8_t>(C.G);
            P[2] = static_cast<uint8_t>(C.B);
            // Alpha uses the same distance as coverage: opaque from half a pixel inside,
            // transparent from half a pixel outside, so the corners fade out smoothly.
            P[3] = static_cast<uint8_t>(std::lround(std::clamp(Inside + 0.5, 0.0, 1.0) * 255));
        }
    return Rgba;
}

// Area-weighted reduction of a square RGBA image; colours are weighted by
// their alpha so that the transparent corners do not darken the rim.
std::vector<uint8_t> Reduce(const std::vector<uint8_t>& Rgba, int From, int To)
{
    // Each target pixel covers a Scale x Scale square of the source, and each source pixel counts
    // by the area it shares with it. E.g. 256 to 48: target pixel 1 spans 5.33 to 10.67, so source
    // pixels 5 and 10 count 0.67 and those between count 1.
    std::vector<uint8_t> Out(static_cast<size_t>(To) * To * 4);
    const double Scale = static_cast<double>(From) / To;
    auto Overlap = [](double A0, double A1, int Pixel) {
        return std::max(0.0, std::min(A1, Pixel + 1.0) - std::max(A0, static_cast<double>(Pixel)));
    };
    for (int ty = 0; ty < To; ++ty)
        for (int tx = 0; tx < To; ++tx)
        {
            const double X0 = tx * Scale, X1 = X0 + Scale, Y0 = ty * Scale, Y1 = Y0 + Scale;
            double Sum[4] = {}, Weight = 0;
            for (int y = static_cast<int>(Y0); y < std::min(From, static_cast<int>(std::ceil(Y1))); ++y)
                for (int x = static_cast<int>(X0); x < std::min(From, static_cast<int>(std::ceil(X1))); ++x)
                {
                    const double W = Overlap(X0, X1, x) * Overlap(Y0, Y1, y);
                    const uint8_t* P = &Rgba[(static_cast<size_t>(y) * From + x) * 4];
                    const double A = P[3] / 255.0;
                    for (int c = 0; c < 3; ++c)
                        Sum[c] += P[c] * A * W;
                    Sum[3] += A * W;
                    Weight += W;
                }
            uint8_t* Q = &Out[(static_cast<size_t>(ty) * To + tx) * 4];
            for (int c = 0; c < 3; ++c)
                Q[c] = static_cast<uint8_t>(Sum[3] > 0 ? std::lround(std::clamp(Sum[c] / Sum[3], 0.0, 255.0)) : 0);
            Q[3] = static_cast<uint8_t>(std::lround(std::clamp(Sum[3] / Weight * 255, 0.0, 255.0)));
        }
    return Out;
}
} // namespace

bool WriteIcons(const std::string& Directory, const std::vector<int>& Sizes)
{
    // All sizes are checked before any file is written, so a bad size in the list stops the run
    // with no icon files written.
    if (!LoadFonts())
        return false;
    const TImage Icon = AppIcon();
    // The icon is drawn once at its largest and only reduced from there.
    for (int Size : Sizes)
        if (Size < 1 || Size > Icon.Width)
        {
            std::fprintf(stderr, "makedata: an icon is 1 to %d pixels wide, not %d\n", Icon.Width, Size);
            return false;
        }
    const std::vector<uint8_t> Full = MaskedIcon(Icon);
    for (int Size : Sizes)
    {
        // The full size is used as drawn; every other size is reduced from the full-size image,
        // never from another reduced one. An empty encoding is reported as a write failure.
        const std::vector<uint8_t> Png =
            EncodePng(Size, Size, Size == Icon.Width ? Full : Reduce(Full, Icon.Width, Size));
        TByteWriter File;
        File.Bytes = Png;
        const std::string Path = Directory + "/" + std::to_string(Size) + "x" + std::to_string(Size) + ".png";
        if (Png.empty() || !File.save(Path))
        {
            std::fprintf(stderr, "makedata: cannot write the icon %s\n", Path.c_str());
            return false;
        }
    }
    return true;
}
