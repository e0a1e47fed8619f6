/*
 * Builds a PNG file in memory from 8-bit RGBA pixels. EncodePng puts a filter byte of 0 before
 * each row and deflates the whole image with zlib, at the level that Packing picks. It then writes
 * the signature and the IHDR, IDAT and IEND chunks through PutChunk. PutChunk frames each chunk
 * with its big-endian length and a CRC-32 of the type and data. PutBigEndian writes every
 * multi-byte number most significant byte first, as PNG requires.
 */
#include "PngWriter.h"

#include <zlib.h>

namespace
{
void PutBigEndian(std::vector<uint8_t>& Out, uint32_t Value)
{
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out.push_back(static_cast<uint8_t>(Value >> Shift));
}

// Type must hold at least four characters; only the first four are written, so the terminating
// zero of a literal such as "IHDR" is left out.
void PutChunk(std::vector<uint8_t>& Out, const char Type[5], const std::vector<uint8_t>& Data)
{
    PutBigEndian(Out, static_cast<uint32_t>(Data.size()));
    const size_t Start = Out.size();
    Out.insert(Out.end(), Type, Type + 4);
    Out.insert(Out.end(), Data.begin(), Data.end());
    // The checksum covers the type and the data.
    uLong Crc = crc32(0L, Out.data() + Start, static_cast<uInt>(Out.size() - Start));
    PutBigEndian(Out, static_cast<uint32_t>(Crc));
}
} // namespace

std::vector<uint8_t> EncodePng(int Width, int Height, const std::vector<uint8_t>& Rgba, TPngPacking Packing)
{
    // A zero or negative size, or a pixel buffer that is not exactly four bytes per pixel, gives
    // an empty result instead of a malformed file.
    if (Width <= 0 || Height <= 0 || Rgba.size() != static_cast<size_t>(Width) * Height * 4)
        return {};
    // Each row starts with its filter type, 0: the bytes as they are.
    std::vector<uint8_t> Raw;
    const size_t Row = static_cast<size_t>(Width) * 4;
    Raw.reserve(static_cast<size_t>(Height) * (Row + 1));
    for (int y = 0; y < Height; ++y)
    {
        Raw.push_back(0);
        Raw.insert(Raw.end(), Rgba.begin() + static_cast<long>(y * Row), Rgba.begin() + static_cast<long>((y + 1) * Row));
    }
    // compressBound gives the largest output deflate can produce for this input; compress2 then
    // stores the real length in Packed, and the buffer is cut to it.
    uLongf Packed = compressBound(static_cast<uLong>(Raw.size()));
    std::vector<uint8_t> Compressed(Packed);
    const int Level = Packing == TPngPacking::SMALLEST ? Z_BEST_COMPRESSION : Z_BEST_SPEED;
    if (compress2(Compressed.data(), &Packed, Raw.data(), static_cast<uLong>(Raw.size()), Level) != Z_OK)
        return {};
    Compressed.resize(Packed);

    std::vector<uint8_t> Png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> Header;
    PutBigEndian(Header, static_cast<uint32_t>(Width));
    PutBigEndian(Header, static_cast<uint32_t>(Height));
    // 8 bits per sample, colour type 6 (RGBA), deflate, adaptive filters, no interlace.
    Header.insert(Header.end(), {8, 6, 0, 0, 0});
    PutChunk(Png, "IHDR", Header);
    PutChunk(Png, "IDAT", Compressed);
    PutChunk(Png, "IEND", {});
    return Png;
}
