/*
 * Checks warpBrush, which turns a brush image and its mask into two layers for a given pair of
 * angles, by comparing stored pixels with a separate reference program and with results worked out
 * by hand. The fixtures make a state, a brush and a mask from simple formulas, and the pixels are
 * read back premultiplied, just as they lie in memory. The state passed to warpBrush also holds
 * its cached layers and render count, so the tests take a new state where they need a new start.
 * The comparison with the formulas runs Python as a child process; the other tests need nothing
 * outside.
 */
#include "editor/BrushWarp.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace
{
// A 24 x 16 brush over the design rectangle (100, 50, 24, 16), the lever's pivot 40 pixels below its middle.
TarnfellEditor::BrushState fixtureState (float swingAngle)
{
    // bendGain is left at its default here; the tests that depend on it set it themselves.
    TarnfellEditor::BrushState b;
    b.ready = true;
    b.pivot = { 112.0f, 90.0f };
    b.lipRadius = 30.0f;
    b.halfWidth = 2.0f;
    b.size = 1.5f;
    b.brushRect = { 100.0f, 50.0f, 24.0f, 16.0f };
    b.angle = swingAngle;
    return b;
}

// Images whose stored, premultiplied channels are written as given.
juce::Image rawImage (int w, int h, const std::function<juce::PixelARGB (int, int)>& pixel)
{
    // The software image type keeps the pixels in plain memory in the layout the cast below relies
    // on. Writing PixelARGB directly also avoids setPixelColour, which would premultiply the
    // channels and change the numbers.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (i, j)) = pixel (i, j);
    return image;
}

juce::Image fixtureBrush()
{
    // Red rises across from 40 to 224, green rises downwards from 30 to 180 and blue falls across
    // from 200 to 85. Every pixel thus has its own colour, and one fetched from the wrong place
    // shows up.
    return rawImage (24, 16, [] (int i, int j)
    {
        return juce::PixelARGB (255, (juce::uint8) (40 + 8 * i), (juce::uint8) (30 + 10 * j), (juce::uint8) (200 - 5 * i));
    });
}

juce::Image fixtureMask()
{
    return rawImage (24, 16, [] (int i, int j)
    {
        // Alpha is 0 on every seventh diagonal and 128 to 255 elsewhere. Red is that alpha times 0
        // to 9 ninths, so it never exceeds it: at (1, 0) alpha is 133 and red is 133 * 3 / 9 = 44.
        const int a = (i + j) % 7 == 0 ? 0 : 128 + (i * 5 + j * 3) % 128;
        const int r = (int) (a * ((i * 3 + j) % 10) / 9.0);
        return juce::PixelARGB ((juce::uint8) a, (juce::uint8) r, 0, 0);
    });
}

using Pixel = std::tuple<int, int, int, int>;     // alpha, red, green, blue

// Reads the raw channels; getPixelAt would undo the premultiplication and lose precision at low
// alpha.
Pixel stored (const juce::Image& image, int i, int j)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto* px = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (i, j));
    return { px->getAlpha(), px->getRed(), px->getGreen(), px->getBlue() };
}

// The layers as the reference program works them out from the formulas.
std::map<std::tuple<int, int, int>, Pixel> referenceLayers (float a, float theta)
{
    juce::ChildProcess python;
    // Only the two angles are passed. The program must know the fixtures' geometry and images by
    // itself, so a change to them here needs the same change there.
    const juce::StringArray command { TARNFELL_PYTHON, TARNFELL_BRUSH_REFERENCE, juce::String (a, 6), juce::String (theta, 6) };
    std::map<std::tuple<int, int, int>, Pixel> pixels;
    // A program that cannot start gives an empty map, which the caller recognises by its size.
    if (! python.start (command))
        return pixels;
    const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput());
    for (const auto& line : lines)
    {
        const auto v = juce::StringArray::fromTokens (line, " ", "");
        // A result line has seven numbers: layer, column and row, then alpha, red, green and blue.
        // Lines of another length, such as the blank one at the end, are passed over.
        if (v.size() == 7)
            pixels[{ v[0].getIntValue(), v[1].getIntValue(), v[2].getIntValue() }]
                = { v[3].getIntValue(), v[4].getIntValue(), v[5].getIntValue(), v[6].getIntValue() };
    }
    return pixels;
}
} // namespace

TEST (BrushWarp, BothLayersMatchTheFormulasWithinOneStep)
{
    // At rest, a lag within the drag's reach, and one far beyond it.
    const std::pair<float, float> angles[] = { { 0.3f, 0.3f }, { 0.3f, 0.1f }, { 0.5f, -0.5f } };
    const auto brush = fixtureBrush(), mask = fixtureMask();
    for (const auto& [a, theta] : angles)
    {
        SCOPED_TRACE (juce::String (a) + ", " + juce::String (theta));
        const auto expected = referenceLayers (a, theta);
        // Two layers of 24 x 16 make 768 pixels. Stopping here also keeps the lookup with at below
        // from throwing on a missing key.
        ASSERT_EQ (expected.size(), 2u * 24u * 16u) << "the reference program did not run";
        auto b = fixtureState (theta);
        int worst = 0, covered = 0;
        for (int layer = 0; layer < 2; ++layer)
        {
            const auto image = warpBrush (b, brush, mask, 1.0f, a, layer);
            ASSERT_EQ (image.getWidth(), 24);
            ASSERT_EQ (image.getHeight(), 16);
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 24; ++i)
                {
                    const auto got = stored (image, i, j);
                    const auto& want = expected.at ({ layer, i, j });
                    const int diff = juce::jmax (std::abs (std::get<0> (got) - std::get<0> (want)), std::abs (std::get<1> (got) - std::get<1> (want)),
                                                 std::abs (std::get<2> (got) - std::get<2> (want)), std::abs (std::get<3> (got) - std::get<3> (want)));
                    worst = juce::jmax (worst, diff);
                    // Counts the front layer's pixels that are not transparent in the reference.
                    // Were there none, two empty layers would agree and the comparison would prove
                    // nothing.
                    covered += std::get<0> (want) > 0 && layer == 1 ? 1 : 0;
                }
        }
        // One step is allowed because the two programs may round the same value differently.
        EXPECT_LE (worst, 1);
        EXPECT_GT (covered, 0) << "the front layer has something to compare";
    }
}

TEST (BrushWarp, MaskFreedomAndBendDecideWhatMoves)
{
    // Uniform brush (200, 100, 50); the mask's alpha and red set how much is there and how free it is.
    const struct { int maskRed, maskAlpha; float bendGain; Pixel expected; const char* what; } cases[] = {
        { 0, 128, 0.55f, { 128, 100, 50, 25 }, "red 0: unmoved, unshaded, the brush under the mask" },
        { 0, 0, 0.55f, { 0, 0, 0, 0 }, "outside the mask: transparent" },
        { 255, 255, 0.55f, { 191, 8, 6, 4 }, "free and on the stalk: only the backing" },
    };
    // With one colour everywhere it does not matter where a bristle is fetched from, so the result
    // depends on the mask alone. Unmoved at alpha 128, the brush gives 200 * 128 / 255 = 100, then
    // 50 and 25.
    const auto brush = rawImage (24, 16, [] (int, int) { return juce::PixelARGB (255, 200, 100, 50); });
    for (const auto& c : cases)
    {
        const auto mask = rawImage (24, 16, [&c] (int, int) { return juce::PixelARGB ((juce::uint8) c.maskAlpha, (juce::uint8) c.maskRed, 0, 0); });
        auto b = fixtureState (0.0f);
        b.bendGain = c.bendGain;
        // The pixel under the stalk's bend point, where the pull leaves nothing of the brush.
        b.pivot = { 112.5f, 88.5f };
        // With this pivot, pixel (12, 8) has its middle at (112.5, 58.5) in the design: straight
        // above the pivot and exactly lipRadius, 30, away from it.
        const auto back = warpBrush (b, brush, mask, 1.0f, 0.0f, 0);
        EXPECT_EQ (stored (back, 12, 8), c.expected) << c.what;
    }

    // Without bend the swing does nothing either: only the tip drag moves the bristles.
    const auto mask = fixtureMask();
    auto still = fixtureState (0.1f);
    still.bendGain = 0.0f;
    auto dragged = fixtureState (0.1f);
    dragged.bendGain = 0.0f;
    // The swing angle, 0.1, lags 0.2 behind the lever at 0.3. The state at rest below has no lag,
    // so whatever differs between the two images comes from the drag.
    const auto a = warpBrush (still, fixtureBrush(), mask, 1.0f, 0.3f, 0);
    auto atRest = fixtureState (0.3f);
    atRest.bendGain = 0.0f;
    const auto rest = warpBrush (atRest, fixtureBrush(), mask, 1.0f, 0.3f, 0);
    int moved = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 24; ++i)
        {
            moved += stored (a, i, j) != stored (rest, i, j) ? 1 : 0;
            // Fully transparent pixels are passed over; the others must keep exactly the mask's
            // alpha.
            if (std::get<0> (stored (rest, i, j)) > 0)
                EXPECT_EQ (std::get<0> (stored (rest, i, j)), std::get<0> (stored (mask, i, j))) << "no bend, no swing: all kept";
        }
    EXPECT_GT (moved, 0) << "the tip drag still acts";
}

// Premultiplied colour may not exceed its alpha, or the pixel would blend too bright. The pairs
// cover a lag in each direction, 0.2 and -0.8, and rest.
TEST (BrushWarp, EveryStoredChannelStaysWithinItsAlpha)
{
    const auto brush = fixtureBrush(), mask = fixtureMask();
    for (const auto& [a, theta] : { std::pair<float, float> { 0.3f, 0.1f }, { -0.6f, 0.2f }, { 0.0f, 0.0f } })
        for (int layer = 0; layer < 2; ++layer)
        {
            auto b = fixtureState (theta);
            // At a scale of 2 the image is 48 x 32, so samples fall between source pixels, where
            // rounding each channel by itself could lift one above its alpha.
            const auto image = warpBrush (b, brush, mask, 2.0f, a, layer);
            for (int j = 0; j < image.getHeight(); ++j)
                for (int i = 0; i < image.getWidth(); ++i)
                {
                    const auto [al, r, g, bl] = stored (image, i, j);
                    ASSERT_TRUE (r <= al && g <= al && bl <= al) << layer << " at " << i << ", " << j;
                }
        }
}

TEST (BrushWarp, TheLayersAreRemadeOnlyWhenSomethingChanged)
{
    const auto brush = fixtureBrush(), mask = fixtureMask();
    auto b = fixtureState (0.1f);
    warpBrush (b, brush, mask, 1.0f, 0.3f, 0);
    warpBrush (b, brush, mask, 1.0f, 0.3f, 1);
    // Two calls but one render: asking for either layer makes both, and the second call only
    // fetches its own.
    EXPECT_EQ (b.renders, 1) << "the same angles give the cached layers";

    b.angle = 0.2f;
    warpBrush (b, brush, mask, 1.0f, 0.3f, 0);
    EXPECT_EQ (b.renders, 2);

    const auto back = warpBrush (b, brush, mask, 2.0f, 0.3f, 0);
    EXPECT_EQ (b.renders, 3);
    EXPECT_EQ (back.getWidth(), 48) << "a new pixel scale, new images";

    // fixtureBrush makes a new image with the very same pixels, and it still causes a render:
    // images are compared by identity and not by content.
    warpBrush (b, fixtureBrush(), mask, 2.0f, 0.3f, 0);
    EXPECT_EQ (b.renders, 4) << "a new source image";

    // Without a source image there is nothing to warp, and the result is a null image even though
    // the state holds layers from before.
    EXPECT_FALSE (warpBrush (b, juce::Image(), mask, 1.0f, 0.3f, 0).isValid());
}
