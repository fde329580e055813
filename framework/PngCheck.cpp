/*
 * Walks a PNG in memory chunk by chunk, checking each length and CRC before the contents are used,
 * then inflates the image data to prove that its rows are all there. The header has to be accepted
 * first, because the later checks depend on its colour type and dimensions. Image data is gathered
 * from its chunks into one block, and only the end chunk hands that block and the header to the
 * row reader. No pixels are kept; the result is just yes or no.
 */
#include "framework/PngCheck.h"

#include <array>

namespace qv
{

namespace
{
    constexpr juce::uint8 signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    // The product of width and height may reach this limit but not pass it: 16384 by 16384 is
    // exactly 1 << 28 and is accepted.
    constexpr juce::uint64 largestPixelCount = (juce::uint64) 1 << 28;

    juce::uint32 readBigEndian (const juce::uint8* p) noexcept
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
    }

    juce::uint32 crc32 (const juce::uint8* p, size_t size) noexcept
    {
        // The table is built on the first call and kept; initialisation of a local static happens
        // once even when threads arrive together.
        static const auto table = []
        {
            std::array<juce::uint32, 256> t {};

            for (juce::uint32 n = 0; n < 256; ++n)
            {
                auto c = n;

                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

                t[n] = c;
            }

            return t;
        }();

        juce::uint32 c = 0xffffffffu;

        for (size_t i = 0; i < size; ++i)
            c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);

        return c ^ 0xffffffffu;
    }

    struct Header
    {
        juce::uint32 width = 0, height = 0;
        int bitDepth = 0, colourType = 0, interlace = 0;

        // Samples per pixel. Greyscale and palette images both take the default of 1, since a
        // palette index is a single sample; unknown colour types land there too, but isValid
        // refuses them.
        int channels() const noexcept
        {
            switch (colourType)
            {
                case 2:  return 3;
                case 4:  return 2;
                case 6:  return 4;
                default: return 1;
            }
        }

        bool isValid() const noexcept
        {
            const auto depthAllowed = [this] (std::initializer_list<int> depths)
            {
                for (int d : depths)
                    if (d == bitDepth)
                        return true;

                return false;
            };

            const bool depthOk = colourType == 0 ? depthAllowed ({ 1, 2, 4, 8, 16 })
                               : colourType == 3 ? depthAllowed ({ 1, 2, 4, 8 })
                               : (colourType == 2 || colourType == 4 || colourType == 6) && depthAllowed ({ 8, 16 });

            // Width is widened before the multiplication, because two sides of up to 31 bits would
            // overflow a 32-bit product.
            return depthOk && width > 0 && height > 0 && width <= 0x7fffffffu && height <= 0x7fffffffu
                && (juce::uint64) width * height <= largestPixelCount;
        }

        // Rounds up to whole bytes, as rows start on a byte boundary: 10 pixels of one 1-bit
        // channel give (10 + 7) / 8 = 2. The filter byte is not included.
        juce::uint64 rowBytes (juce::uint64 pixels) const noexcept
        {
            return (pixels * (juce::uint64) channels() * (juce::uint64) bitDepth + 7) / 8;
        }
    };

    // Reads every row (filter byte and pixels) of one image or one interlace pass.
    bool readRows (juce::InputStream& in, juce::HeapBlock<char>& row, juce::uint64 rowBytes, juce::uint64 rows)
    {
        if (rowBytes == 0 || rows == 0)
            return true;

        // One byte more than the pixels, for the filter byte that leads each row. The caller's
        // buffer is reused from pass to pass.
        row.realloc ((size_t) rowBytes + 1);

        for (juce::uint64 y = 0; y < rows; ++y)
        {
            // A short read means the stream ended or failed before the row was full; PNG defines
            // filter types 0 to 4 only.
            if (in.read (row.get(), (int) rowBytes + 1) != (int) rowBytes + 1 || (juce::uint8) row[0] > 4)
                return false;
        }

        return true;
    }

    bool imageDataIsComplete (const Header& header, const juce::MemoryBlock& compressed)
    {
        // The stream reads the block in place without copying it, and the decompressor does not
        // own the stream, so both must outlive the decompressor; the declaration order sees to
        // that.
        juce::MemoryInputStream source (compressed, false);
        juce::GZIPDecompressorInputStream in (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::HeapBlock<char> row;

        if (header.interlace == 0)
            return readRows (in, row, header.rowBytes (header.width), header.height);

        // Adam7: start and step of each pass, across and down.
        constexpr int passes[7][4] = { { 0, 8, 0, 8 }, { 4, 8, 0, 8 }, { 0, 4, 4, 8 }, { 2, 4, 0, 4 },
                                       { 0, 2, 2, 4 }, { 1, 2, 0, 2 }, { 0, 1, 1, 2 } };

        for (const auto& p : passes)
        {
            // Division rounded up, guarded so that the unsigned subtraction cannot wrap. For width
            // 5, the second pass (start 4, step 8) has (5 - 4 + 7) / 8 = 1 column; for width 4 it
            // has none.
            const auto across = header.width > (juce::uint32) p[0] ? (header.width - (juce::uint32) p[0] + (juce::uint32) p[1] - 1) / (juce::uint32) p[1] : 0;
            const auto down = header.height > (juce::uint32) p[2] ? (header.height - (juce::uint32) p[2] + (juce::uint32) p[3] - 1) / (juce::uint32) p[3] : 0;

            if (across > 0 && ! readRows (in, row, header.rowBytes (across), down))
                return false;
        }

        return true;
    }
}

bool isSoundPng (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || size < sizeof (signature) || memcmp (bytes, signature, sizeof (signature)) != 0)
        return false;

    Header header;
    juce::MemoryBlock compressed;
    bool seenHeader = false, seenPalette = false, seenData = false, dataEnded = false;

    // A chunk takes 12 bytes besides its body: length, type and CRC, four each.
    for (size_t pos = sizeof (signature); pos + 12 <= size;)
    {
        const auto length = readBigEndian (bytes + pos);

        // Written as a subtraction so that a huge length cannot overflow; the loop condition
        // guarantees that size - pos - 12 does not go below zero.
        if (length > 0x7fffffffu || size - pos - 12 < length)
            return false;

        const auto* type = bytes + pos + 4;
        const auto* body = type + 4;

        // The CRC covers the type and the body but not the length field, hence length + 4.
        if (crc32 (type, length + 4) != readBigEndian (body + length))
            return false;

        const juce::String name ((const char*) type, 4);
        pos += 12 + length;

        if (! seenHeader)
        {
            if (name != "IHDR" || length != 13)
                return false;

            header.width = readBigEndian (body);
            header.height = readBigEndian (body + 4);
            header.bitDepth = body[8];
            header.colourType = body[9];
            header.interlace = body[12];

            if (! header.isValid() || body[10] != 0 || body[11] != 0 || header.interlace > 1)
                return false;

            seenHeader = true;
        }
        else if (name == "IEND")
        {
            // The verdict falls here, so bytes after the end chunk are ignored. Inflating comes
            // last, after the cheap tests.
            return length == 0 && seenData && (header.colourType != 3 || seenPalette)
                && imageDataIsComplete (header, compressed);
        }
        else if (name == "IDAT")
        {
            if (dataEnded)
                return false;

            seenData = true;
            compressed.append (body, length);
        }
        else
        {
            // The image data chunks must be consecutive: once data has begun, another kind of
            // chunk closes the run and a later IDAT is refused.
            dataEnded = seenData;

            if (name == "PLTE")
            {
                // A palette comes once, before the image data, with 1 to 256 entries of three
                // bytes.
                if (seenData || seenPalette || length == 0 || length % 3 != 0 || length > 768)
                    return false;

                seenPalette = true;
            }
            else if ((type[0] & 0x20) == 0)
            {
                // A clear bit 5 means an upper-case first letter, PNG's mark for a critical chunk;
                // ancillary ones such as tEXt are passed over.
                return false;   // an unknown critical chunk
            }
        }
    }

    // The bytes ran out before an end chunk was met.
    return false;
}

} // namespace qv
