/*
 * Collects the kit's images from an ArtStore and draws text and readout frames with them, turning
 * to plain drawing where an image is missing. A Skin owns none of the images: it only holds
 * pointers obtained from the store, and null stands for a missing one. The drawing functions test
 * those pointers on each call, so a default Skin without a store still works and gives the plain
 * look.
 */
#include "framework/Skin.h"

#include "framework/Palette.h"

namespace qv
{

Skin::Skin (ArtStore* artStore)
    : store (artStore)
{
    if (store == nullptr)
        return;

    knob      = store->findImage ("knob");
    toggle    = store->findImage ("toggle");
    button    = store->findImage ("button");
    lamp      = store->findImage ("lamp");
    bezel     = store->findImage ("bezel");
    glyphs    = store->findImage ("glyphs");
    panel     = store->findImage ("panel");
    lettering = store->findImage ("lettering");
    selector  = store->findImage ("selector");
    description = store->getDescription();
}

// Reaches images by any name, beyond the standard ones cached in the constructor; Selector uses it
// for its own art name.
const ArtImage* Skin::findImage (const juce::String& baseName) const
{
    return store != nullptr ? store->findImage (baseName) : nullptr;
}

float Skin::getPixelScale (juce::Graphics& g) const
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() * scale;
}

// Returns the width of the whole area, not that of the text, so drawGlyphText also returns the
// area's width whenever it falls back to this, even for empty text.
static float drawPlainText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                            int justificationFlags, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (plainFont (area.getHeight()));
    g.drawText (text, area, juce::Justification (justificationFlags), false);
    return area.getWidth();
}

float drawGlyphText (juce::Graphics& g, const Skin& skin, const juce::String& text, juce::Rectangle<float> area,
                     int justificationFlags, float scale, juce::Colour colour)
{
    if (skin.glyphs == nullptr || text.isEmpty())
        return drawPlainText (g, text, area, justificationFlags, colour);

    const auto order = skin.description.getGlyphOrder ("0123456789.-+ ");
    const auto& strip = skin.glyphs->getImageForScale (scale);

    if (! strip.isValid() || order.isEmpty())
        return drawPlainText (g, text, area, justificationFlags, colour);

    // Whole pixels only: the 14 characters of the default order on a 285-pixel strip give cells of
    // 20, and the last 5 pixels are unused. A strip narrower than its character count gives 0 and
    // is caught below.
    const int cellWidth = strip.getWidth() / order.length();
    const int cellHeight = strip.getHeight();

    if (cellWidth <= 0 || cellHeight <= 0)
        return drawPlainText (g, text, area, justificationFlags, colour);

    // Keeps the cell's proportions: a 20 by 40 cell in an area 20 high is drawn 10 wide, so four
    // characters take 40. Nothing shrinks to fit, and longer text runs past the area.
    const float drawnWidth = area.getHeight() / (float) cellHeight * (float) cellWidth;
    const float total = (float) text.length() * drawnWidth;
    float left = area.getX();

    // Vertical flags play no part: cells always fill the area's height from its top.
    if ((justificationFlags & juce::Justification::horizontallyCentred) != 0)
        left += (area.getWidth() - total) * 0.5f;
    else if ((justificationFlags & juce::Justification::right) != 0)
        left += area.getWidth() - total;

    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The step sits in the loop header so that a character without a cell still moves the position
    // on.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); left += drawnWidth)
    {
        const auto c = p.getAndAdvance();
        // The exact character is tried first, so a strip with both cases keeps them apart, while
        // one with capitals only can still show lower-case text.
        auto index = order.indexOfChar (c);

        if (index < 0)
            index = order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));

        if (index >= 0)
            g.drawImage (strip.getClippedImage ({ cellWidth * index, 0, cellWidth, cellHeight }),
                         { left, area.getY(), drawnWidth, area.getHeight() },
                         juce::RectanglePlacement::stretchToFit);
    }

    return total;
}

void drawBezelBackground (juce::Graphics& g, const Skin* skin, juce::Rectangle<float> bounds, float cornerSize)
{
    if (skin != nullptr && skin->bezel != nullptr
         && skin->bezel->draw (g, bounds, skin->getPixelScale (g), juce::RectanglePlacement::stretchToFit))
        return;

    if (skin != nullptr && skin->panel != nullptr)
        return;

    g.setColour (Palette::background.darker (0.4f));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (Palette::outline);
    // The half-pixel inset keeps the one-pixel line inside the bounds, and the clamps stop tiny
    // bounds from giving a negative size.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                            juce::jmax (0.0f, bounds.getHeight() - 1.0f), cornerSize, 1.0f);
}

juce::Font plainFont (float height)    { return juce::Font (height); }
juce::Font boldFont (float height)     { return juce::Font (height, juce::Font::bold); }

} // namespace qv
