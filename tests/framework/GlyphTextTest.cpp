/*
 * Checks qv::drawGlyphText and qv::Skin by drawing into transparent ARGB images and reading pixels
 * back. GlyphArt turns a generated strip and an optional JSON order into a table, a store and a
 * skin. Each strip cell has its own opaque colour, so a pixel shows which cell was drawn, and zero
 * alpha means that nothing was. The strip and the JSON both follow commonOrder, so a character's
 * index there gives its expected colour.
 */
#include "FrameworkFixtures.h"

#include "framework/Skin.h"

using fixtures::near;
using fixtures::pixel;

namespace
{
// The digits take indices 0 to 9, the four signs 10 to 13, the space 14 and the letters 15 to 40.
// Changing the length changes the strip width and the numbers derived from it.
const juce::String commonOrder ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Neighbours differ by 5 in red and green and by 120 in blue, well beyond the tolerance of 2 used
// below. '-' at index 11 gives (75, 195, 60). Red fits a byte up to index 47, where it reaches
// 255; a longer order would wrap.
juce::Colour cellColour (int index)
{
    return juce::Colour ((juce::uint8) (20 + index * 5), (juce::uint8) (250 - index * 5), (juce::uint8) (index % 2 != 0 ? 60 : 180));
}

std::vector<juce::Colour> cellColours()
{
    std::vector<juce::Colour> colours;

    for (int i = 0; i < commonOrder.length(); ++i)
        colours.push_back (cellColour (i));

    return colours;
}

// 41 cells of 11 x 16: the strip is 451 pixels wide.
struct GlyphArt
{
    // Without the order the table has no common_json, which leaves the store on its default glyph
    // order. The table must be complete before source() is called, and the store must exist before
    // the skin is made from it.
    explicit GlyphArt (bool withOrder = true)
    {
        table.add ("glyphs1x_png", fixtures::makeStripPng (cellColours(), 11, 16));

        if (withOrder)
            table.add ("common_json", fixtures::makeJson ("{ \"glyphs\": { \"order\": \"" + commonOrder + "\" } }"));

        store = std::make_unique<qv::ArtStore> (table.source());
        skin = qv::Skin (store.get());
    }

    // Declaration order matters: members are destroyed in reverse, so the skin and the store go
    // before the table they read from.
    fixtures::ArtTable table;
    std::unique_ptr<qv::ArtStore> store;
    qv::Skin skin;
};

int firstDrawnColumn (const juce::Image& image, int y)
{
    for (int x = 0; x < image.getWidth(); ++x)
        if (pixel (image, x, y).getAlpha() > 0)
            return x;

    return -1;
}

bool anyPixelNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (near (pixel (image, x, y), colour, tolerance))
                return true;

    return false;
}

bool anythingDrawn (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixel (image, x, y).getAlpha() > 0)
                return true;

    return false;
}
}

TEST (GlyphText, DrawsOneCellPerCharacterWithTheUpperCaseRetry)
{
    GlyphArt art;
    const juce::Rectangle<float> area (10, 20, 100, 16);

    struct Case { const char* text; const char* cells; };
    const Case cases[] = {
        { "-12.5", "-12.5" },
        { "-1#.5", "-1 .5" },     // '#' is in neither case: a blank cell that still advances
        { "abc",   "ABC" },
        { "5%",    "5%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Image target (juce::Image::ARGB, 160, 50, true);
        float width = 0.0f;
        {
            juce::Graphics g (target);
            width = qv::drawGlyphText (g, art.skin, c.text, area, juce::Justification::left, 1.0f, juce::Colours::red);
        }

        const juce::String text (c.text), cells (c.cells);
        EXPECT_FLOAT_EQ (width, 11.0f * (float) text.length());

        for (int i = 0; i < text.length(); ++i)
        {
            // Samples the middle of each cell. The area is 16 high like the strip, so cells keep
            // their width of 11: cell 2 is read at x = 10 + 22 + 5 = 37, and y = 28 is halfway
            // down from 20.
            const auto centre = pixel (target, 10 + 11 * i + 5, 28);

            if (text[i] == '#')
            {
                EXPECT_EQ (centre.getAlpha(), 0) << "cell " << i;
            }
            else
            {
                EXPECT_TRUE (near (centre, cellColour (commonOrder.indexOfChar (cells[i])), 2)) << "cell " << i;
            }
        }
    }
}

TEST (GlyphText, WithTheDefaultOrderLettersAreBlank)
{
    GlyphArt art (false);
    juce::Image target (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (target);

    // Fourteen cells share the 451 pixels: 32 each.
    EXPECT_FLOAT_EQ (qv::drawGlyphText (g, art.skin, "ab", { 0, 0, 100, 16 }, juce::Justification::left, 1.0f, juce::Colours::red), 64.0f);
    EXPECT_FALSE (anythingDrawn (target));
}

TEST (GlyphText, PlacesTheRunByItsHorizontalFlagsOnly)
{
    GlyphArt art;
    const juce::Rectangle<float> area (10, 20, 100, 16);

    struct Case { int flags; const char* text; int firstColumn; };
    // "-12.5" is 5 * 11 = 55 wide in an area of 100, which leaves 45 spare: left starts at 10,
    // centred at 10 + 22.5, right at 10 + 45. Centring wins when it is combined with right. Ten
    // digits are 110 wide, so centring them starts at 10 - 5 = 5, outside the area.
    const Case cases[] = {
        { juce::Justification::left,                                                    "-12.5", 10 },
        { juce::Justification::horizontallyCentred,                                     "-12.5", 32 },   // 32.5
        { juce::Justification::right,                                                   "-12.5", 55 },
        { juce::Justification::horizontallyCentred | juce::Justification::right,        "-12.5", 32 },
        { juce::Justification::centred,                                                 "-12.5", 32 },
        { juce::Justification::centredRight,                                            "-12.5", 55 },
        { juce::Justification::centred,                                                 "0123456789", 5 },   // wider than the area
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "flags " << c.flags << " text " << c.text);
        juce::Image target (juce::Image::ARGB, 160, 50, true);
        {
            juce::Graphics g (target);
            qv::drawGlyphText (g, art.skin, c.text, area, c.flags, 1.0f, juce::Colours::red);
        }

        EXPECT_EQ (firstDrawnColumn (target, 28), c.firstColumn);
        // Six columns in is well inside the first cell, clear of an edge that covers only half a
        // pixel.
        const int column = c.firstColumn + 6;
        EXPECT_EQ (pixel (target, column, 19).getAlpha(), 0) << "the top is the area's top";
        EXPECT_GT (pixel (target, column, 20).getAlpha(), 0);
        EXPECT_GT (pixel (target, column, 35).getAlpha(), 0);
        EXPECT_EQ (pixel (target, column, 36).getAlpha(), 0);
    }

    juce::Image target (juce::Image::ARGB, 160, 50, true);
    juce::Graphics g (target);
    // A height of 32 doubles the 16 pixel cells, so the width is 5 * 22 = 110. The full run is
    // reported even though the area is only 100 wide.
    EXPECT_FLOAT_EQ (qv::drawGlyphText (g, art.skin, "-12.5", { 0, 0, 100, 32 }, juce::Justification::left, 1.0f, {}), 110.0f)
        << "cells scale with the area's height";
}

TEST (GlyphText, FallsBackToThePlainFont)
{
    const auto ink = juce::Colours::lime;
    GlyphArt art;

    fixtures::ArtTable narrowTable;
    // 40 pixels shared by 41 cells leave less than one whole pixel for each, so the strip cannot
    // be used although the image exists.
    narrowTable.add ("glyphs1x_png", fixtures::makeSolidPng (40, 16, juce::Colours::blue))
               .add ("common_json", fixtures::makeJson ("{ \"glyphs\": { \"order\": \"" + commonOrder + "\" } }"));
    qv::ArtStore narrowStore (narrowTable.source());
    const qv::Skin narrow (&narrowStore);

    struct Case { const qv::Skin& skin; const char* text; bool draws; const char* what; };
    const qv::Skin noArt;
    const Case cases[] = {
        { noArt,    "88", true,  "no glyphs image" },
        { narrow,   "88", true,  "a strip narrower than its cells" },
        { art.skin, "",   false, "empty text" },
        { noArt,    "",   false, "empty text without art" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Image target (juce::Image::ARGB, 80, 40, true);
        float width = 0.0f;
        {
            juce::Graphics g (target);
            width = qv::drawGlyphText (g, c.skin, c.text, { 4, 4, 60, 24 }, juce::Justification::centred, 1.0f, ink);
        }

        // Both the font fallback and empty text report the area's width, not the width of the
        // text.
        EXPECT_FLOAT_EQ (width, 60.0f);
        EXPECT_EQ (anythingDrawn (target), c.draws);

        if (c.draws)
        {
            // Neither skin in the drawing cases has any lime in its art, so a match can only come
            // from the font. One close pixel is enough, since glyph edges are blended.
            EXPECT_TRUE (anyPixelNear (target, ink, 8)) << "the font draws in the given colour";
        }
    }
}

TEST (Skin, TakesTheStandardImagesThatExist)
{
    fixtures::ArtTable table;
    // The knob exists only as 1x and the glyphs only as 2x, which shows that either one is enough.
    // ampKnob has no member in Skin and is reached by name through findImage.
    table.add ("knob1x_png", fixtures::makeSolidPng (4, 4, juce::Colours::red))
         .add ("glyphs2x_png", fixtures::makeSolidPng (4, 4, juce::Colours::red))
         .add ("ampKnob1x_png", fixtures::makeSolidPng (4, 4, juce::Colours::red));
    qv::ArtStore store (table.source());
    const qv::Skin skin (&store);

    EXPECT_NE (skin.knob, nullptr);
    EXPECT_NE (skin.glyphs, nullptr);

    for (const auto* image : { skin.toggle, skin.button, skin.lamp, skin.bezel, skin.panel, skin.lettering, skin.selector })
        EXPECT_EQ (image, nullptr);

    EXPECT_EQ (skin.findImage ("ampKnob"), store.findImage ("ampKnob"));
    EXPECT_EQ (qv::Skin().findImage ("knob"), nullptr);
    EXPECT_EQ (skin.scale, 1.0f);
}

TEST (Skin, PixelScaleIsTheContextScaleTimesTheDesignScale)
{
    qv::Skin skin;
    skin.scale = 1.5f;
    juce::Image target (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (target);
    EXPECT_FLOAT_EQ (skin.getPixelScale (g), 1.5f);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // The added transform doubles the context's scale, so 2 * 1.5 gives 3.
    EXPECT_FLOAT_EQ (skin.getPixelScale (g), 3.0f);
}
