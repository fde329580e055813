/*
 * Checks how an image object picks, decodes, releases and draws PNG variants made for different
 * display scales. Most tests hand generated PNG bytes to setVariant and then judge the result by
 * decoded width, by return value or by pixels read back from a target image. One test goes through
 * a store instead, because the store reports how many decoded bytes it let go. The chunk helpers
 * in the middle damage a PNG at a chosen byte and can repair its checksum, so a test decides
 * whether the CRC or the content behind it stops the decoder.
 */
#include "FrameworkFixtures.h"

#include "framework/ArtImage.h"
#include "framework/ArtStore.h"

using fixtures::near;
using fixtures::pixel;

namespace
{
// The decoded width names the variant: variant k is 10 k pixels wide.
juce::MemoryBlock variantPng (int k)    { return fixtures::makeSolidPng (10 * k, 4, juce::Colours::white); }

// Turns a decoded width back into the variant number: 20 pixels give 20 / 10 = 2. An invalid image
// gives 0, which no real variant can give, so "nothing decoded" has its own answer.
int decodedVariant (const qv::ArtImage& image, float scale)
{
    const auto& decoded = image.getImageForScale (scale);
    return decoded.isValid() ? decoded.getWidth() / 10 : 0;
}
}

TEST (ArtImage, ChoosesTheVariantForADisplayScale)
{
    // The bytes outlive the images built in the loop below, so the test holds whether setVariant
    // copies them or just points at them. Variant k sits at index k - 1.
    const juce::MemoryBlock pngs[] = { variantPng (1), variantPng (2), variantPng (3) };

    struct Case { std::vector<int> present; float scale; int expected; };
    // The rows fit one rule: take the smallest variant present that is not below the scale, or the
    // largest present if none reaches it. With variants 1 and 3, scale 2.0 therefore gives 3, and
    // with variant 1 alone, scale 3.0 gives 1. A hair above a whole scale still counts as that
    // scale (1.0009 gives 1), and zero or negative scales take the lowest variant.
    const Case cases[] = {
        { { 1, 2, 3 }, -1.0f, 1 }, { { 1, 2, 3 }, 0.0f, 1 }, { { 1, 2, 3 }, 1.0f, 1 }, { { 1, 2, 3 }, 1.0009f, 1 },
        { { 1, 2, 3 }, 1.5f, 2 },  { { 1, 2, 3 }, 2.0f, 2 },
        { { 1, 2, 3 }, 2.2f, 3 },  { { 1, 2, 3 }, 3.0f, 3 }, { { 1, 2, 3 }, 3.5f, 3 }, { { 1, 2, 3 }, 9.0f, 3 },
        { { 1, 3 }, 2.0f, 3 }, { { 1, 3 }, 1.0f, 1 }, { { 1, 3 }, 3.5f, 3 },
        { { 2 }, 1.0f, 2 }, { { 2 }, 3.0f, 2 },
        { { 3 }, 1.0f, 3 },
        { { 1 }, 3.0f, 1 },
        { {}, 1.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "variants " << testing::PrintToString (c.present) << " at scale " << c.scale);
        qv::ArtImage image;

        for (int k : c.present)
            image.setVariant (k, pngs[k - 1].getData(), (int) pngs[k - 1].getSize());

        EXPECT_EQ (decodedVariant (image, c.scale), c.expected);
    }
}

TEST (ArtImage, DecodesOnFirstUseAndAgainAfterARelease)
{
    fixtures::ArtTable table;
    table.add ("dial1x_png", fixtures::makeSolidPng (7, 5, juce::Colours::red))
         .add ("dial2x_png", fixtures::makeSolidPng (14, 10, juce::Colours::red));
    qv::ArtStore store (table.source());
    const auto* dial = store.findImage ("dial");
    ASSERT_NE (dial, nullptr);

    EXPECT_EQ (store.releaseDecodedImages(), 0) << "nothing is decoded while the store is built";
    EXPECT_EQ (dial->getImageForScale (2.0f).getWidth(), 14);
    // The returned count is in bytes: 14 * 10 pixels at 4 bytes are 560. Had the 7 x 5 variant
    // been decoded as well, another 140 would be in the sum. The call also empties what it counts,
    // which is why the next one returns 0.
    EXPECT_EQ (store.releaseDecodedImages(), 14 * 10 * 4) << "only the variant asked for was decoded";
    EXPECT_EQ (store.releaseDecodedImages(), 0);
    EXPECT_TRUE (dial->getImageForScale (2.0f).isValid()) << "the next request decodes again";
}

namespace
{
// Works out the CRC-32 that PNG uses, lowest bit first, starting from all ones and inverting the
// result. It goes bit by bit without a table, which is fast enough for these tiny images.
juce::uint32 bitwiseCrc (const juce::uint8* p, size_t n)
{
    juce::uint32 c = 0xffffffffu;

    for (size_t i = 0; i < n; ++i)
    {
        c ^= p[i];

        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ ((c & 1) != 0 ? 0xedb88320u : 0u);
    }

    return ~c;
}

// Rewrites the chunk starting at `offset` so its CRC matches again after an edit.
void resealChunk (juce::MemoryBlock& png, size_t offset)
{
    auto* bytes = static_cast<juce::uint8*> (png.getData());
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC. The length
    // is read from the edited bytes, so an edit must leave that field alone or the CRC would land
    // in the wrong place.
    const auto length = ((juce::uint32) bytes[offset] << 24) | ((juce::uint32) bytes[offset + 1] << 16)
                      | ((juce::uint32) bytes[offset + 2] << 8) | bytes[offset + 3];
    // The CRC covers type and data but not the length field, hence the start at offset + 4 and the
    // count of length + 4. For IHDR with 13 data bytes that is 17 bytes, and the CRC goes to
    // offset + 21.
    const auto crc = bitwiseCrc (bytes + offset + 4, length + 4);

    for (int i = 0; i < 4; ++i)
        bytes[offset + 8 + length + (size_t) i] = (juce::uint8) (crc >> (24 - 8 * i));
}

// Finds a chunk by its type name and returns the offset of its length field, 4 bytes before the
// name. The scan starts at 8, behind the PNG signature, so 0 can stand for "not found".
size_t findChunk (const juce::MemoryBlock& png, const char* type)
{
    const auto* bytes = static_cast<const char*> (png.getData());

    for (size_t i = 8; i + 8 <= png.getSize(); ++i)
        if (memcmp (bytes + i + 4, type, 4) == 0)
            return i;

    return 0;
}

// The PNG comes in by value, so the caller's image stays intact and can be damaged afresh for the
// next case. `at` counts from the chunk's first data byte, 8 bytes after its start. Without
// resealing, the old CRC no longer matches the changed byte.
juce::MemoryBlock edited (juce::MemoryBlock png, const char* chunk, size_t at, juce::uint8 value, bool reseal)
{
    const auto offset = findChunk (png, chunk);
    static_cast<juce::uint8*> (png.getData())[offset + 8 + at] = value;

    if (reseal)
        resealChunk (png, offset);

    return png;
}
}

TEST (ArtImage, ACorruptOrAbsentImageIsNotAnError)
{
    const auto argb = fixtures::makeSolidPng (9, 7, juce::Colours::orange);
    // An RGB image has no alpha channel, so the written PNG takes the decoder down a different
    // path from the ARGB one above.
    juce::Image opaque (juce::Image::RGB, 9, 7, true);
    juce::MemoryOutputStream rgbOut;
    juce::PNGImageFormat().writeImageToStream (opaque, rgbOut);
    const auto rgb = rgbOut.getMemoryBlock();
    const juce::MemoryBlock ascii ("\x89PNG this is not an image", 27);

    struct Case { juce::MemoryBlock data; bool decodes; const char* what; };
    // In IHDR the data starts with four bytes of width and four of height, so byte 8 is the bit
    // depth, for which PNG has no value 3. Byte 0 is the top byte of the width: 0x80 turns 9 into
    // 0x80000009, beyond the largest width PNG allows. Both are resealed so that the header value
    // itself has to be refused, not the checksum.
    const Case cases[] = {
        { argb,                                       true,  "a PNG with alpha" },
        { rgb,                                        true,  "an opaque PNG" },
        { juce::MemoryBlock (argb.getData(), argb.getSize() / 2),     false, "cut in half" },
        { juce::MemoryBlock (argb.getData(), argb.getSize() - 1),     false, "one byte short" },
        { edited (argb, "IDAT", 3, 0x5a, false),      false, "a changed byte" },
        { edited (argb, "IDAT", 3, 0x5a, true),       false, "broken image data with a matching CRC" },
        { edited (argb, "IHDR", 8, 3, true),          false, "an impossible bit depth" },
        { edited (argb, "IHDR", 0, 0x80, true),       false, "an absurd width" },
        { juce::MemoryBlock (argb.getData(), 8),      false, "only the signature" },
        { ascii,                                      false, "text behind a PNG signature" },
    };

    // One target serves all cases. Drawings pile up in it, which does no harm because this test
    // looks at return values and not at pixels.
    juce::Image target (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (target);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        qv::ArtImage image;
        image.setVariant (1, c.data.getData(), (int) c.data.getSize());
        EXPECT_EQ (image.getImageForScale (1.0f).isValid(), c.decodes);
        // Each drawing method has to report by its return value whether there was an image to
        // draw, so callers can fall back to plain painting.
        EXPECT_EQ (image.draw (g, { 0, 0, 20, 20 }, 1.0f, juce::RectanglePlacement::centred), c.decodes);
        EXPECT_EQ (image.drawFrame (g, { 0, 0, 20, 20 }, 1.0f, 0, 2), c.decodes);
        EXPECT_EQ (image.drawRotated (g, { 0, 0, 20, 20 }, 1.0f, 1.0f), c.decodes);
        EXPECT_EQ (image.getImageForScale (1.0f).isValid(), c.decodes) << "a failed decode is tried again and fails again";
    }

    qv::ArtImage absent;
    EXPECT_EQ (absent.getMaxScale(), 0);
    EXPECT_FALSE (absent.getImageForScale (1.0f).isValid());
    EXPECT_FALSE (absent.draw (g, { 0, 0, 20, 20 }, 1.0f, juce::RectanglePlacement::centred));
}

TEST (ArtImage, DrawsOneCellOfAStripAndNeverTheLeftoverColumns)
{
    const std::vector<juce::Colour> cells { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    const auto strip = fixtures::makeStripPng (cells, 33, 8, 1, juce::Colours::magenta);
    qv::ArtImage image;
    image.setVariant (1, strip.getData(), (int) strip.getSize());
    // Three cells of 33 columns and one extra magenta column make 100. Dividing 100 by 3 frames
    // gives 33 again, so column 99 belongs to no cell.
    ASSERT_EQ (image.getImageForScale (1.0f).getWidth(), 100);

    // Pairs of requested frame and cell expected: with three frames, 7 is held to the last cell
    // and -1 to the first.
    const std::pair<int, int> frames[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 7, 2 }, { -1, 0 } };

    for (const float stretch : { 1.0f, 2.0f, 3.7f })
    {
        for (const auto quality : { juce::Graphics::mediumResamplingQuality, juce::Graphics::highResamplingQuality })
        {
            for (const auto& [frame, cell] : frames)
            {
                SCOPED_TRACE (testing::Message() << "frame " << frame << ", stretch " << stretch << ", quality " << (int) quality);
                const auto width = 33.0f * stretch, height = 8.0f * stretch;
                // The target leaves at least a pixel free on each side of the drawn area, so
                // colour that spills past the edge is caught too. At stretch 3.7 the area is 122.1
                // wide and the target 125.
                juce::Image target (juce::Image::ARGB, (int) std::ceil (width) + 2, (int) std::ceil (height) + 2, true);
                {
                    // The context lives in its own scope so that it is gone, and its drawing
                    // finished, before pixels are read from the target.
                    juce::Graphics g (target);
                    g.setImageResamplingQuality (quality);
                    ASSERT_TRUE (image.drawFrame (g, { 1.0f, 1.0f, width, height }, 1.0f, frame, 3));
                }

                EXPECT_TRUE (near (pixel (target, (int) (width * 0.5f), (int) (height * 0.5f)), cells[(size_t) cell]));

                // Only the last cell touches the leftover column, so just this one needs the full
                // scan.
                if (cell != 2)
                    continue;

                for (int y = 0; y < target.getHeight(); ++y)
                {
                    for (int x = 0; x < target.getWidth(); ++x)
                    {
                        // Blue and the cleared target both have no red, while magenta has 255.
                        // Interpolation that reads even slightly into the leftover column
                        // therefore shows up as red.
                        ASSERT_LT (pixel (target, x, y).getRed(), 8) << "the leftover column showed at " << x << ", " << y;
                    }
                }
            }
        }
    }

    juce::Image target (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (target);
    EXPECT_FALSE (image.drawFrame (g, { 0, 0, 10, 10 }, 1.0f, 0, 0)) << "no frames";
    // 100 columns shared among 101 frames leave less than one column for each.
    EXPECT_FALSE (image.drawFrame (g, { 0, 0, 10, 10 }, 1.0f, 0, 101)) << "cells narrower than a pixel";
    EXPECT_FALSE (image.drawFrame (g, { 0, 0, 0, 10 }, 1.0f, 0, 3)) << "an empty area";
}

TEST (ArtImage, DrawsRotatedClockwiseAndScaledToTheAreaWidth)
{
    // 2:1, red over blue: turned by pi the red half lies below the centre.
    const auto png = fixtures::makePng (40, 20, [] (int, int y) { return y < 10 ? juce::Colours::red : juce::Colours::blue; });
    qv::ArtImage image;
    image.setVariant (1, png.getData(), (int) png.getSize());

    juce::Image target (juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g (target);
        ASSERT_TRUE (image.drawRotated (g, { 10.0f, 10.0f, 60.0f, 60.0f }, 1.0f, juce::MathConstants<float>::pi));
    }

    // The 40 x 20 image is scaled by 60 / 40 = 1.5 to 60 x 30 and centred on (40, 40), so it
    // covers x 10 to 70 and y 25 to 55. After the half turn red fills y 40 to 55. The samples at x
    // 12 and 67 lie just inside, while x 5 and y 20 lie outside.
    EXPECT_TRUE (near (pixel (target, 40, 50), juce::Colours::red));
    EXPECT_TRUE (near (pixel (target, 40, 30), juce::Colours::blue));
    EXPECT_TRUE (near (pixel (target, 12, 50), juce::Colours::red)) << "scaled to the area's width";
    EXPECT_TRUE (near (pixel (target, 67, 50), juce::Colours::red));
    EXPECT_EQ (pixel (target, 5, 50).getAlpha(), 0);
    EXPECT_EQ (pixel (target, 40, 20).getAlpha(), 0) << "the height follows the width, not the area";

    juce::Image quarter (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (quarter);
        ASSERT_TRUE (image.drawRotated (g, { 0.0f, 0.0f, 40.0f, 40.0f }, 1.0f, juce::MathConstants<float>::halfPi));
    }

    // Here the scale is 1, and the turned image covers x 10 to 30 over the full height. Turning
    // clockwise brings red to x 20 to 30; the other direction would swap the two samples.
    EXPECT_TRUE (near (pixel (quarter, 25, 20), juce::Colours::red)) << "a quarter turn puts the top edge on the right";
    EXPECT_TRUE (near (pixel (quarter, 15, 20), juce::Colours::blue));
}
