/*
 * Draws the panel's text from glyph strips. drawGlyphs upper-cases and fits the text, picks a
 * strip by size, fetches a copy in the wanted colour and places one cell per character at a fixed
 * advance. strip measures an image when it changes and empties the tint cache, so it has to be
 * called before tinted.
 */
#include "presets/PresetBrowser.h"

#include "framework/ArtImage.h"
#include "framework/Skin.h"

#include <cmath>

namespace tf
{

// The gap after the last character is not counted: 3 characters at size 10 take 3 * 8.32 - 1.92 =
// 23.04.
float PresetBrowser::GlyphFont::textWidth (int characters, float size) noexcept
{
    return characters > 0 ? (float) characters * advance (size) - gap (size) : 0.0f;
}

// Gives -1 for characters outside the charset, lower case included, so check the result before
// using it as an index.
int PresetBrowser::GlyphFont::glyphIndex (juce::juce_wchar c) noexcept
{
    for (int i = 0; i < glyphCount; ++i)
        if ((juce::juce_wchar) glyphCharset[i] == c)
            return i;
    return -1;
}

juce::String PresetBrowser::GlyphFont::fitText (const juce::String& upperText, float size, float limit)
{
    auto t = upperText;
    if (limit > 0.0f && textWidth (t.length(), size) > limit)
    {
        // Leaves room for the two dots. "BIG BASS" at size 10 with limit 50 shrinks to "BIG ", as
        // 6 characters take 48, and trimming makes it "BIG..". A limit of zero or less means no
        // limit.
        while (t.isNotEmpty() && limit < textWidth (t.length() + 2, size))
            t = t.dropLastCharacters (1);
        t = t.trimEnd() + "..";
    }
    return t;
}

void PresetBrowser::GlyphFont::measure (GlyphStrip& strip, const juce::Image& image, bool large)
{
    strip = GlyphStrip();
    strip.image = image;
    strip.cellWidth = image.getWidth() / glyphCount;
    strip.height = image.getHeight();
    const double nominal = (large ? 10.0 : 8.0) * 1.6;
    // Strip pixels per design unit, as a whole number: a large strip 32 pixels high gives 32 / 16
    // = 2.
    strip.scale = (float) std::nearbyint ((double) strip.height / nominal);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int i = 0; i < glyphCount; ++i)
    {
        // A cell without ink, such as the space, keeps last at -1, which turns hasInk off. Pixels
        // with alpha 40 or less don't count as ink.
        int first = strip.cellWidth, last = -1;
        for (int y = 0; y < strip.height; ++y)
            for (int k = 0; k < strip.cellWidth; ++k)
                if (pixels.getPixelColour (i * strip.cellWidth + k, y).getAlpha() > 40)
                {
                    first = juce::jmin (first, k);
                    last = juce::jmax (last, k);
                }
        strip.firstInk[(size_t) i] = first;
        strip.lastInk[(size_t) i] = last;
        strip.hasInk[(size_t) i] = last >= 0;
    }
}

PresetBrowser::GlyphStrip& PresetBrowser::GlyphFont::strip (const qv::Skin& skin, bool wantLarge, float pixelScale)
{
    auto& result = wantLarge ? large : small;
    const auto* art = skin.findImage (wantLarge ? "presetsGlyphsLarge" : "presetsGlyphsSmall");
    // Without usable art the strip stays as it was, possibly empty, so callers must check its
    // image.
    if (art == nullptr)
        return result;
    const auto& variant = art->getImageForScale (pixelScale);
    if (! variant.isValid())
        return result;
    if (result.image.isValid() && result.image.getWidth() == variant.getWidth() && result.image == variant)
        return result;

    measure (result, variant, wantLarge);
    // Tinted copies are keyed by size and colour only, so a new strip of the same size would
    // otherwise find the old one's copies.
    tintedImages.clear();
    return result;
}

const juce::Image& PresetBrowser::GlyphFont::tinted (const GlyphStrip& s, juce::Colour colour)
{
    const std::pair<int, juce::uint32> key { s.image.getWidth() * 1000 + s.image.getHeight(), colour.getARGB() };
    if (auto found = tintedImages.find (key); found != tintedImages.end())
        return found->second;

    juce::Image image (juce::Image::ARGB, juce::jmax (1, s.image.getWidth()), juce::jmax (1, s.image.getHeight()), true);
    if (s.image.isValid())
    {
        const juce::Image::BitmapData source (s.image, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < s.image.getHeight(); ++y)
            for (int x = 0; x < s.image.getWidth(); ++x)
                if (const auto alpha = source.getPixelColour (x, y).getAlpha(); alpha != 0)
                    target.setPixelColour (x, y, colour.withAlpha (alpha));
    }
    return tintedImages.emplace (key, std::move (image)).first->second;
}

//======================================================================================================================
void PresetBrowser::PaintContext::drawGlyphs (const juce::String& text, float x, float y, float z, juce::Colour colour,
                                              int alignment, float limit) const
{
    const auto t = GlyphFont::fitText (text.toUpperCase(), z, limit);
    if (t.trim().isEmpty())
        return;

    auto& s = font.strip (skin, z > 9.0f, artScale);
    if (! s.image.isValid() || s.cellWidth <= 0)
        return;

    const auto a = GlyphFont::advance (z);
    if (alignment == alignRight)
        x -= GlyphFont::textWidth (t.length(), z);
    else if (alignment == alignCentre)
    {
        int first = -1, last = -1;
        for (int i = 0; i < t.length(); ++i)
        {
            const auto g = GlyphFont::glyphIndex (t[i]);
            if (g >= 0 && s.hasInk[(size_t) g])
            {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first < 0)
            return;
        const auto leftInk = (float) first * a + (float) s.firstInk[(size_t) GlyphFont::glyphIndex (t[first])] / s.scale;
        const auto rightInk = (float) last * a + (float) (s.lastInk[(size_t) GlyphFont::glyphIndex (t[last])] + 1) / s.scale;
        x -= (leftInk + rightInk) / 2.0f;
    }

    const auto& image = font.tinted (s, colour);
    const auto cellScale = scale / s.scale;
    if (! ((float) s.cellWidth * cellScale > 0.0f && (float) s.height * cellScale > 0.0f))
        return;

    for (int i = 0; i < t.length(); ++i)
    {
        const auto g = GlyphFont::glyphIndex (t[i]);
        if (g < 0 || ! s.hasInk[(size_t) g])
            continue;
        const auto at = map (x + (float) i * a, y - 0.3f * z);
        const auto cell = image.getClippedImage ({ g * s.cellWidth, 0, s.cellWidth, s.height });
        graphics.drawImageTransformed (cell, juce::AffineTransform::scale (cellScale)
                                                 .translated (snap (at.x), snap (at.y)));
    }
}

} // namespace tf
