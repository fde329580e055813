#include "BrowserTestSupport.h"

using Font = tf::PresetBrowser::GlyphFont;

TEST (GlyphFont, WidthsAreAFixedAdvanceLessOneGap)
{
    struct Case { int n; float size; double want; };
    const Case cases[] = { { 0, 10, 0.0 }, { 1, 10, 6.4 }, { 10, 10, 81.28 }, { 13, 10, 106.24 }, { 1, 8, 5.12 },
                           { 2, 10, 14.72 }, { 22, 10, 181.12 } };
    for (const auto& c : cases)
        EXPECT_NEAR (Font::textWidth (c.n, c.size), c.want, 1e-4) << c.n << " at " << c.size;
    EXPECT_NEAR (Font::advance (10), 8.32, 1e-5);
    EXPECT_NEAR (Font::advance (8), 6.656, 1e-5);
    EXPECT_NEAR (Font::gap (10), 1.92, 1e-5);
    EXPECT_NEAR (Font::gap (8), 1.536, 1e-5);
}

TEST (GlyphFont, TextTooWideIsCutAtTheEnd)
{
    struct Case { const char* text; float limit; const char* want; };
    const Case cases[] = {
        { "ABCDEFGHIJKLM", 60, "ABCDE.." },             // width(8) = 64.64 > 60
        { "ABCDEFGHIJKLM", 0, "ABCDEFGHIJKLM" },        // no limit
        { "ABCDEFGHIJKLM", 106.24f, "ABCDEFGHIJKLM" },  // fits exactly
        { "ABCD EFGHIJKLM", 60, "ABCD.." },             // the kept part ends in a blank and loses it
        { "ABCDEFGHIJKLM", 10, ".." },                  // cut to nothing
        { "ABCDEFGHIJ", 86, "ABCDEFGHIJ" },             // a 10-character folder name fits the wide column
        { "ABCDEFGHIJK", 86, "ABCDEFGH.." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Font::fitText (c.text, 10, c.limit), c.want) << c.text << " within " << c.limit;
}

TEST (GlyphFont, MeasuringFindsInkAboveAlphaForty)
{
    tf::PresetBrowser::GlyphStrip strip;
    auto image = syntheticGlyphStrip (11, 16);
    image.setPixelAt (20 * 11 + 9, 3, juce::Colours::white.withAlpha ((juce::uint8) 41));
    Font::measure (strip, image, true);

    EXPECT_EQ (strip.cellWidth, 11);
    EXPECT_EQ (strip.height, 16);
    EXPECT_EQ (strip.scale, 1.0f);
    for (int g = 0; g < 41; ++g)
    {
        const auto blank = g == 13 || g == 14;
        EXPECT_EQ (strip.hasInk[(size_t) g], ! blank) << g;
        EXPECT_EQ (strip.firstInk[(size_t) g], blank ? 11 : g % 4) << g;
        EXPECT_EQ (strip.lastInk[(size_t) g], blank ? -1 : g == 20 ? 9 : g % 4 + 3) << g;
    }

    struct Scale { int width; int height; bool large; float want; };
    const Scale scales[] = { { 451, 16, true, 1 }, { 779, 32, true, 2 }, { 1107, 48, true, 3 }, { 369, 13, false, 1 },
                             { 656, 26, false, 2 }, { 902, 39, false, 3 }, { 451, 40, true, 2 }, { 369, 32, false, 2 },
                             { 40, 16, true, 1 } };
    const int cells[] = { 11, 19, 27, 9, 16, 22, 11, 9, 0 };
    for (size_t i = 0; i < std::size (scales); ++i)
    {
        const auto& s = scales[i];
        Font::measure (strip, juce::Image (juce::Image::ARGB, s.width, s.height, true), s.large);
        EXPECT_EQ (strip.scale, s.want) << s.width << "x" << s.height;
        EXPECT_EQ (strip.cellWidth, cells[i]) << s.width;
    }
}

namespace
{
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::Rectangle<int> box;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                box = any ? box.getUnion (p) : p;
                any = true;
            }
    return box;
}

struct GlyphDrawing : testing::Test
{
    SyntheticArt art;
    tf::PresetBrowser::GlyphFont font;
    qv::Skin* skin = nullptr;

    GlyphDrawing()
    {
        art.add ("presetsGlyphsLarge1x_png", syntheticGlyphStrip (11, 16))
           .add ("presetsGlyphsLarge2x_png", syntheticGlyphStrip (19, 32))
           .add ("presetsGlyphsSmall1x_png", syntheticGlyphStrip (9, 13));
        skin = &art.skin();
    }

    juce::Image draw (const juce::String& text, float x, int alignment, float limit = 0, float size = 10)
    {
        juce::Image image (juce::Image::ARGB, 300, 40, true);
        juce::Graphics g (image);
        tf::PresetBrowser::PaintContext pc { g, *skin, { 0, 0, 300, 40 }, 1.0f, font, 1.0f, 1.0f };
        pc.drawGlyphs (text, x, 10, size, juce::Colours::red, alignment, limit);
        return image;
    }
};
} // namespace

TEST_F (GlyphDrawing, CentringUsesTheInkOfTheFirstAndLastGlyphs)
{
    // O is glyph 29 (ink 1..4), K glyph 25 (ink 1..4): ink spans 1 .. 8.32 + 5 = 13.32, centre 7.16.
    const auto box = inkBounds (draw ("OK", 100, 1));
    const auto left = 100.0f - 7.16f;
    EXPECT_EQ (box.getX(), (int) std::nearbyint (left) + 1);
    EXPECT_EQ (box.getRight(), (int) std::nearbyint (left + 8.32f) + 5);
    EXPECT_EQ (box.getY(), 7) << "the cell's top sits 0.3 z above y";
}

TEST_F (GlyphDrawing, RightAlignmentEndsTheLastBodyAtX)
{
    // "AB" is 14.72 wide: A's cell at 185.28, B's at 193.6; B (glyph 16) has ink in columns 0..3.
    const auto box = inkBounds (draw ("AB", 200, 2));
    EXPECT_EQ (box.getRight(), 194 + 4);
    EXPECT_EQ (box.getX(), 185 + 3) << "A is glyph 15: ink from column 3";
}

TEST_F (GlyphDrawing, BlanksLowerCaseAndUnknownCharacters)
{
    EXPECT_TRUE (inkBounds (draw ("   ", 10, 0)).isEmpty());
    EXPECT_TRUE (inkBounds (draw ("%", 10, 0)).isEmpty());
    EXPECT_EQ (inkBounds (draw ("a", 10, 0)), inkBounds (draw ("A", 10, 0)));
    // "/" keeps its place: the B after it stands where the B of "AB" does.
    EXPECT_EQ (inkBounds (draw ("/B", 10, 0)).getRight(), inkBounds (draw ("AB", 10, 0)).getRight());
    EXPECT_FALSE (inkBounds (draw ("ABCDEFGHIJKLM", 10, 0, 10)).isEmpty()) << "a text cut to nothing draws ..";
}

TEST_F (GlyphDrawing, TintedStripsAreCachedUntilTheVariantChanges)
{
    draw ("AB", 10, 0);
    ASSERT_EQ (font.tintedImages.size(), 1u);
    const auto first = font.tintedImages.begin()->second;
    draw ("CD", 10, 0);
    EXPECT_EQ (font.tintedImages.size(), 1u);
    EXPECT_TRUE (font.tintedImages.begin()->second == first) << "the same pixels, not a copy";
    draw ("AB", 10, 0, 0, 8);
    EXPECT_EQ (font.tintedImages.size(), 1u) << "measuring the small strip empties the cache";
    draw ("AB", 10, 0);
    EXPECT_EQ (font.tintedImages.size(), 2u) << "each strip keeps its own tint";

    // Scale 2 picks the other variant: measured again, the cache emptied.
    juce::Image image (juce::Image::ARGB, 600, 80, true);
    juce::Graphics g (image);
    tf::PresetBrowser::PaintContext pc { g, *skin, { 0, 0, 600, 80 }, 2.0f, font, 1.0f, 2.0f };
    pc.drawGlyphs ("AB", 10, 10, 10, juce::Colours::red, 0, 0);
    EXPECT_EQ (font.large.cellWidth, 19);
    EXPECT_EQ (font.large.scale, 2.0f);
    EXPECT_EQ (font.tintedImages.size(), 1u);
    const auto tint = font.tintedImages.begin()->second;
    EXPECT_EQ (tint.getWidth(), 19 * 41);
    EXPECT_EQ (tint.getPixelAt (16 * 19 + 1, 5), juce::Colours::red);
    EXPECT_EQ (tint.getPixelAt (16 * 19 + 4, 5).getAlpha(), 40) << "alpha kept, colour replaced";
}

TEST (GlyphFontWithoutArt, DrawsNothing)
{
    qv::Skin skin;
    tf::PresetBrowser::GlyphFont font;
    juce::Image image (juce::Image::ARGB, 100, 40, true);
    juce::Graphics g (image);
    tf::PresetBrowser::PaintContext pc { g, skin, { 0, 0, 100, 40 }, 1.0f, font, 1.0f, 1.0f };
    pc.drawGlyphs ("HELLO", 10, 10, 10, juce::Colours::red, 0, 0);
    EXPECT_TRUE (inkBounds (image).isEmpty());
}
