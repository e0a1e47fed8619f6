/*
 * Reads a TrueType file whole into memory and renders single glyphs from it as anti-aliased
 * coverage maps. load must succeed first: it finds the head, maxp, hhea, cmap, glyf and loca
 * tables and a format-4 Unicode character map, and every later call reads through those offsets.
 * render maps a code point to a glyph index through that map and collects the glyph's contours in
 * font units through outline, which follows composite parts recursively. It then flattens the
 * quadratic curves to line segments in pixel space and fills them by non-zero winding with 4 x 4
 * samples per pixel. Reads of the font's numbers go through the big-endian helpers u16, s16 and
 * u32.
 */
#include "FontRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// Big-endian 16-bit read; an offset whose two bytes would run past the end of the data yields 0
// rather than reading outside the buffer.
uint16_t TTrueTypeFont::u16(size_t Offset) const
{
    if (Offset + 2 > Data.size())
        return 0;
    return static_cast<uint16_t>((Data[Offset] << 8) | Data[Offset + 1]);
}

// The same two bytes taken as signed, e.g. 0xFFFE gives -2.
int16_t TTrueTypeFont::s16(size_t Offset) const
{
    return static_cast<int16_t>(u16(Offset));
}

// Two 16-bit reads joined high half first, so each half falls back to 0 on its own at the end of
// the data.
uint32_t TTrueTypeFont::u32(size_t Offset) const
{
    return (static_cast<uint32_t>(u16(Offset)) << 16) | u16(Offset + 2);
}

// The table directory follows the 12-byte offset table, whose table count sits at byte 4; each
// 16-byte record holds tag, checksum, offset and length, so the offset is at Entry + 8. A tag that
// is not found gives 0, which load treats as a missing table.
size_t TTrueTypeFont::table(const char* Tag) const
{
    int Tables = u16(4);
    for (int i = 0; i < Tables; ++i)
    {
        size_t Entry = 12 + 16 * static_cast<size_t>(i);
        if (Entry + 16 <= Data.size() && std::memcmp(Data.data() + Entry, Tag, 4) == 0)
            return u32(Entry + 8);
    }
    return 0;
}

bool TTrueTypeFont::load(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
    {
        std::fprintf(stderr,
                     "makedata: cannot read the font %s (the package fonts-dejavu-core provides it)\n",
                     Path.c_str());
        return false;
    }
    // One read: the fonts are large and the generator runs in every build.
    File.seekg(0, std::ios::end);
    Data.resize(static_cast<size_t>(File.tellg()));
    File.seekg(0, std::ios::beg);
    File.read(reinterpret_cast<char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    size_t Head = table("head"), Maxp = table("maxp"), Hhea = table("hhea"), Cmap = table("cmap");
    Glyf = table("glyf");
    Loca = table("loca");
    if (Head == 0 || Maxp == 0 || Hhea == 0 || Cmap == 0 || Glyf == 0 || Loca == 0)
    {
        std::fprintf(stderr, "makedata: %s is not a TrueType font\n", Path.c_str());
        return false;
    }
    // Fixed field positions: units per em at head+18, the loca format at head+50 (0 for halved
    // 16-bit offsets, 1 for 32-bit ones), the glyph count at maxp+4 and the ascender at hhea+4.
    UnitsPerEm = u16(Head + 18);
    LocaFormat = s16(Head + 50);
    GlyphCount = u16(Maxp + 4);
    Ascender = s16(Hhea + 4);
    // Encoding records are 8 bytes each after the 4-byte cmap header: platform, encoding, and a
    // subtable offset counted from the cmap start. The first format-4 subtable under Windows
    // Unicode BMP (3, 1) or any Unicode platform (0) is taken.
    int Subtables = u16(Cmap + 2);
    for (int i = 0; i < Subtables; ++i)
    {
        size_t Record = Cmap + 4 + 8 * static_cast<size_t>(i);
        int Platform = u16(Record), Encoding = u16(Record + 2);
        size_t Sub = Cmap + u32(Record + 4);
        if (u16(Sub) == 4 && ((Platform == 3 && Encoding == 1) || Platform == 0))
        {
            Cmap4 = Sub;
            break;
        }
    }
    // A zero units-per-em is refused here because every scale divides by it.
    if (Cmap4 == 0 || UnitsPerEm == 0)
    {
        std::fprintf(stderr, "makedata: %s has no Unicode character map\n", Path.c_str());
        return false;
    }
    return true;
}

// Format 4 covers only the Basic Multilingual Plane, so higher code points give glyph 0, which
// render treats as a character without outline.
uint32_t TTrueTypeFont::glyphIndex(uint32_t CodePoint) const
{
    if (CodePoint > 0xFFFF)
        return 0;
    // The header stores twice the segment count at +6; the end codes start at +14, and a 2-byte
    // pad sits before the start codes, followed by the delta and range-offset arrays of Segments
    // entries each.
    int Segments = u16(Cmap4 + 6) / 2;
    size_t Ends = Cmap4 + 14;
    size_t Starts = Ends + 2 * static_cast<size_t>(Segments) + 2;
    size_t Deltas = Starts + 2 * static_cast<size_t>(Segments);
    size_t RangeOffsets = Deltas + 2 * static_cast<size_t>(Segments);
    // Segments are sorted by end code, so the first one whose end is not below the code point is
    // the only candidate; a start above the code point means the character is unmapped.
    for (int i = 0; i < Segments; ++i)
    {
        if (CodePoint > u16(Ends + 2 * i))
            continue;
        uint32_t Start = u16(Starts + 2 * i);
        if (CodePoint < Start)
            return 0;
        uint16_t Delta = u16(Deltas + 2 * i);
        uint16_t RangeOffset = u16(RangeOffsets + 2 * i);
        // With no range offset the glyph is the code point plus the delta modulo 65536, e.g. code
        // 65 with delta 65507 gives 65572 - 65536 = 36.
        if (RangeOffset == 0)
            return static_cast<uint16_t>(CodePoint + Delta);
        // Otherwise the range offset is a byte distance from its own slot into the glyph id array,
        // and this code point's entry lies 2 * (CodePoint - Start) further on; a zero entry stays
        // unmapped, any other has the delta added.
        size_t At = RangeOffsets + 2 * i + RangeOffset + 2 * (CodePoint - Start);
        uint16_t Glyph = u16(At);
        return Glyph == 0 ? 0 : static_cast<uint16_t>(Glyph + Delta);
    }
    return 0;
}

void TTrueTypeFont::outline(uint32_t Glyph, double DX, double DY, std::vector<std::vector<TPoint>>& Contours,
                            int Depth) const
{
    // Depth stops composite nesting after four levels; a glyph index at or above the glyph count
    // adds no contours.
    if (Glyph >= GlyphCount || Depth > 4)
        return;
    size_t Start, End;
    // Short loca entries hold half the byte offset, hence the doubling. A glyph runs from its own
    // entry to the next one, and an empty range, as for a space, has no outline.
    if (LocaFormat == 0)
    {
        Start = 2u * u16(Loca + 2 * Glyph);
        End = 2u * u16(Loca + 2 * Glyph + 2);
    }
    else
    {
        Start = u32(Loca + 4 * Glyph);
        End = u32(Loca + 4 * Glyph + 4);
    }
    if (End <= Start)
        return;
    size_t G = Glyf + Start;
    // The glyph header is the contour count followed by a four-value bounding box, so contour data
    // starts at +10; a negative count marks a composite.
    int ContourCount = s16(G);
    if (ContourCount < 0)
    {
        // A composite: parts placed by offsets (scales do not occur in the sheets' characters).
        size_t P = G + 10;
        for (;;)
        {
            // Each part is flags, a glyph index, then two offsets: 16-bit words when flag bit 0 is
            // set, signed bytes otherwise. The scale fields (bit 3 one value, bit 6 two, bit 7
            // four) are stepped over, and bit 5 says another part follows.
            uint16_t Flags = u16(P);
            uint16_t Part = u16(P + 2);
            P += 4;
            double OX = 0, OY = 0;
            if (Flags & 1)
            {
                OX = s16(P);
                OY = s16(P + 2);
                P += 4;
            }
            else
            {
                OX = static_cast<int8_t>(Data[P]);
                OY = static_cast<int8_t>(Data[P + 1]);
                P += 2;
            }
            if (Flags & 8)
                P += 2;
            else if (Flags & 0x40)
                P += 4;
            else if (Flags & 0x80)
                P += 8;
            outline(Part, DX + OX, DY + OY, Contours, Depth + 1);
            if ((Flags & 0x20) == 0)
                break;
        }
        return;
    }
    // A simple glyph lists the last point index of each contour, so the point count is the final
    // one plus one.
    std::vector<int> EndPoints(static_cast<size_t>(ContourCount));
    for (int i = 0; i < ContourCount; ++i)
        EndPoints[static_cast<size_t>(i)] = u16(G + 10 + 2 * static_cast<size_t>(i));
    int PointCount = ContourCount > 0 ? EndPoints.back() + 1 : 0;
    size_t P = G + 10 + 2 * static_cast<size_t>(ContourCount);
    // Steps over the instruction length and the hinting instructions it counts; they are never
    // run.
    P += 2 + u16(P);
    std::vector<uint8_t> Flags;
    // Flags are run-length packed: bit 3 means the next byte repeats this flag that many more
    // times. The resize trims any overshoot, or pads with zero flags if the data ran out.
    while (static_cast<int>(Flags.size()) < PointCount && P < Data.size())
    {
        uint8_t Flag = Data[P++];
        Flags.push_back(Flag);
        if (Flag & 8)
        {
            int Repeat = Data[P++];
            for (int r = 0; r < Repeat; ++r)
                Flags.push_back(Flag);
        }
    }
    Flags.resize(static_cast<size_t>(PointCount));
    std::vector<TPoint> Points(static_cast<size_t>(PointCount));
    int Value = 0;
    // X values are deltas from the previous point: bit 1 reads one byte with bit 4 as its sign
    // (set is positive); without bit 1, bit 4 keeps the previous X and a clear bit 4 reads a
    // signed 16-bit delta. E.g. flag 0x13 with byte 5 adds 5, flag 0x03 with byte 5 subtracts 5.
    for (int i = 0; i < PointCount; ++i)
    {
        uint8_t F = Flags[static_cast<size_t>(i)];
        if (F & 2)
            Value += (F & 16) ? Data[P++] : -Data[P++];
        else if ((F & 16) == 0)
        {
            Value += s16(P);
            P += 2;
        }
        Points[static_cast<size_t>(i)].X = Value + DX;
        Points[static_cast<size_t>(i)].OnCurve = (F & 1) != 0;
    }
    Value = 0;
    // All Y values follow the X values and use the same scheme on bits 2 and 5.
    for (int i = 0; i < PointCount; ++i)
    {
        uint8_t F = Flags[static_cast<size_t>(i)];
        if (F & 4)
            Value += (F & 32) ? Data[P++] : -Data[P++];
        else if ((F & 32) == 0)
        {
            Value += s16(P);
            P += 2;
        }
        Points[static_cast<size_t>(i)].Y = Value + DY;
    }
    // Cuts the points at each end index into one contour apiece, the part offset already added.
    int First = 0;
    for (int End : EndPoints)
    {
        Contours.emplace_back(Points.begin() + First, Points.begin() + End + 1);
        First = End + 1;
    }
}

double TTrueTypeFont::ascender(double PixelSize) const
{
    // Font units become pixels by PixelSize / UnitsPerEm, e.g. an ascender of 1901 at 2048 units
    // per em and 16 pixels gives about 14.85.
    return Ascender * PixelSize / UnitsPerEm;
}

TGlyphBitmap TTrueTypeFont::render(uint32_t CodePoint, double PixelSize, double Narrowing, double ShiftX,
                                   double ShiftY, double Flattening) const
{
    TGlyphBitmap Bitmap;
    uint32_t Glyph = glyphIndex(CodePoint);
    // An unmapped character returns the default bitmap of width 0, which callers take as no glyph.
    if (Glyph == 0)
        return Bitmap;
    std::vector<std::vector<TPoint>> Contours;
    outline(Glyph, 0, 0, Contours, 0);
    double Scale = PixelSize / UnitsPerEm;

    // Flatten to line segments in pixel space (y down).
    struct TEdge
    {
        double X0, Y0, X1, Y1;
    };
    std::vector<TEdge> Edges;
    // Add records each edge and widens the bounds that later become the bitmap's rectangle.
    double MinX = 1e9, MinY = 1e9, MaxX = -1e9, MaxY = -1e9;
    auto Add = [&](double X0, double Y0, double X1, double Y1)
    {
        Edges.push_back({X0, Y0, X1, Y1});
        MinX = std::min({MinX, X0, X1});
        MaxX = std::max({MaxX, X0, X1});
        MinY = std::min({MinY, Y0, Y1});
        MaxY = std::max({MaxY, Y0, Y1});
    };
    for (const std::vector<TPoint>& Contour : Contours)
    {
        if (Contour.size() < 2)
            continue;
        // Expand implied on-curve points between two off-curve points.
        std::vector<TPoint> Full;
        size_t N = Contour.size();
        for (size_t i = 0; i < N; ++i)
        {
            const TPoint& A = Contour[i];
            const TPoint& B = Contour[(i + 1) % N];
            Full.push_back(A);
            if (!A.OnCurve && !B.OnCurve)
                Full.push_back({(A.X + B.X) / 2, (A.Y + B.Y) / 2, true});
        }
        // Start at an on-curve point.
        size_t StartAt = 0;
        while (StartAt < Full.size() && !Full[StartAt].OnCurve)
            ++StartAt;
        if (StartAt == Full.size())
            continue;
        std::rotate(Full.begin(), Full.begin() + static_cast<long>(StartAt), Full.end());
        // The first point is repeated at the end so the last line or curve closes the contour.
        Full.push_back(Full[0]);
        // Font y grows upward, so it is negated for the y-down bitmap; Narrowing and Flattening
        // scale each axis before the sub-pixel shift.
        auto PX = [&](const TPoint& P) { return P.X * Scale * Narrowing + ShiftX; };
        auto PY = [&](const TPoint& P) { return -P.Y * Scale * Flattening + ShiftY; };
        for (size_t i = 0; i + 1 < Full.size();)
        {
            const TPoint& A = Full[i];
            const TPoint& B = Full[i + 1];
            // An on-curve next point gives a straight edge. An off-curve one is the control point
            // of a quadratic curve ending at the point after it, on-curve thanks to the expansion
            // above, and the curve is cut into eight straight pieces at t = 1/8 to 1.
            if (B.OnCurve)
            {
                Add(PX(A), PY(A), PX(B), PY(B));
                i += 1;
                continue;
            }
            const TPoint& C = Full[i + 2];
            double LastX = PX(A), LastY = PY(A);
            for (int s = 1; s <= 8; ++s)
            {
                double t = s / 8.0;
                double X = (1 - t) * (1 - t) * PX(A) + 2 * (1 - t) * t * PX(B) + t * t * PX(C);
                double Y = (1 - t) * (1 - t) * PY(A) + 2 * (1 - t) * t * PY(B) + t * t * PY(C);
                Add(LastX, LastY, X, Y);
                LastX = X;
                LastY = Y;
            }
            i += 2;
        }
    }
    if (Edges.empty())
        return Bitmap;
    // The bitmap covers the whole pixels the edges touch, e.g. x from 0.3 to 7.2 gives Left 0 and
    // Width 8; since the outline's origin was at 0, 0 plus the shift, Left and Top are offsets
    // from the pen.
    Bitmap.Left = static_cast<int>(std::floor(MinX));
    Bitmap.Top = static_cast<int>(std::floor(MinY));
    Bitmap.Width = static_cast<int>(std::ceil(MaxX)) - Bitmap.Left;
    Bitmap.Height = static_cast<int>(std::ceil(MaxY)) - Bitmap.Top;
    Bitmap.Coverage.assign(static_cast<size_t>(Bitmap.Width) * Bitmap.Height, 0);
    // Non-zero winding fill, sampled 4 x 4 per pixel.
    const int Sub = 4;
    std::vector<int> Count(static_cast<size_t>(Bitmap.Width) * Bitmap.Height, 0);
    // Each sample row is cut at its centre by the edges crossing it, half-open in y so a shared
    // vertex counts once; edges going down count +1, up -1. Spans between sorted crossings where
    // the running winding is not zero are inside, and each sample column centre in such a span
    // adds one to its pixel's count.
    for (int Row = 0; Row < Bitmap.Height * Sub; ++Row)
    {
        double Y = Bitmap.Top + (Row + 0.5) / Sub;
        std::vector<std::pair<double, int>> Crossings;
        for (const TEdge& E : Edges)
        {
            if ((E.Y0 <= Y && E.Y1 > Y) || (E.Y1 <= Y && E.Y0 > Y))
            {
                double X = E.X0 + (Y - E.Y0) * (E.X1 - E.X0) / (E.Y1 - E.Y0);
                Crossings.push_back({X, E.Y1 > E.Y0 ? 1 : -1});
            }
        }
        std::sort(Crossings.begin(), Crossings.end());
        int Winding = 0;
        for (size_t c = 0; c + 1 < Crossings.size(); ++c)
        {
            Winding += Crossings[c].second;
            if (Winding == 0)
                continue;
            double From = Crossings[c].first, To = Crossings[c + 1].first;
            for (int Column = 0; Column < Bitmap.Width * Sub; ++Column)
            {
                double X = Bitmap.Left + (Column + 0.5) / Sub;
                if (X >= From && X < To)
                    ++Count[static_cast<size_t>(Row / Sub) * Bitmap.Width + Column / Sub];
            }
        }
    }
    // Sixteen samples scale to 0..255: 8 inside give 8 * 255 / 16 = 127, all 16 give 255.
    for (size_t i = 0; i < Count.size(); ++i)
        Bitmap.Coverage[i] = static_cast<uint8_t>(std::min(255, Count[i] * 255 / (Sub * Sub)));
    return Bitmap;
}
