#pragma once

#include "framework/ArtStore.h"

#include <juce_graphics/juce_graphics.h>

namespace qv
{

// The art kit of one editor: the standard images (each may be missing), the description and the design scale.
struct Skin
{
    Skin() = default;
    explicit Skin (ArtStore* artStore);

    const ArtImage* findImage (const juce::String& baseName) const;

    // The scale every image call takes: the context's physical pixel scale times the design scale.
    float getPixelScale (juce::Graphics& g) const;

    const ArtImage* knob = nullptr;
    const ArtImage* toggle = nullptr;
    const ArtImage* button = nullptr;
    const ArtImage* lamp = nullptr;
    const ArtImage* bezel = nullptr;
    const ArtImage* glyphs = nullptr;
    const ArtImage* panel = nullptr;
    const ArtImage* lettering = nullptr;
    const ArtImage* selector = nullptr;
    ArtDescription description;
    ArtStore* store = nullptr;
    float scale = 1.0f;
};

// Draws text from the "glyphs" strip, one cell per character of "glyphs.order", and returns the width it takes.
// A character missing also in upper case leaves a blank cell. Without usable glyph art the plain font stands in.
float drawGlyphText (juce::Graphics& g, const Skin& skin, const juce::String& text, juce::Rectangle<float> area,
                     int justificationFlags, float scale, juce::Colour colour);

// The frame behind a readout: the "bezel" image when it can be drawn, else a dark rounded box with an outline,
// except over a panel drawing, which is then the background itself.
void drawBezelBackground (juce::Graphics& g, const Skin* skin, juce::Rectangle<float> bounds, float cornerSize);

juce::Font plainFont (float height);
juce::Font boldFont (float height);

} // namespace qv
