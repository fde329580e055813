#pragma once

#include <juce_graphics/juce_graphics.h>

// One palette, one light (from the upper left, shadows fall down and to the right) and one set of drawing
// habits for every picture of the product.
namespace art
{

namespace palette
{
    const juce::Colour ink        { 0xff1c0e06 };
    const juce::Colour soot       { 0xff120a06 };
    const juce::Colour cream      { 0xfff2e2be };
    const juce::Colour paper      { 0xffe9d6a8 };
    const juce::Colour amber      { 0xffffb347 };
    const juce::Colour gold       { 0xffe8b923 };
    const juce::Colour brass      { 0xffc9a24a };
    const juce::Colour steel      { 0xffa7abae };
    const juce::Colour darkSteel  { 0xff55595c };
    const juce::Colour tolex      { 0xff4a1d16 };
    const juce::Colour tolexDark  { 0xff2a120e };
    const juce::Colour wood       { 0xff8e5b32 };
    const juce::Colour darkWood   { 0xff5a3820 };
    const juce::Colour wall       { 0xff3b2519 };
    const juce::Colour velvet     { 0xff7a1e1c };
    const juce::Colour plenk      { 0xff2e8c86 };
    const juce::Colour sorvo      { 0xff7b5ea7 };
    const juce::Colour dravo      { 0xffd0562a };
    const juce::Colour ledRed     { 0xffff4b2b };
    const juce::Colour ledGreen   { 0xff8cf08a };
    const juce::Colour tape       { 0xffe3cf98 };
    const juce::Colour keyRed     { 0xffb3321f };
}

enum class Face { sans, sansBold, condensedBold, serifBold, monoBold };

// Fonts come from files only, so every machine with the same package draws the same letters.
bool loadFonts (const juce::File& fontDirectory);

// Text as filled outlines fitted into the area: no hinting, so every scale shows the same shapes.
juce::Path textPath (const juce::String& text, Face face, float height, juce::Rectangle<float> area,
                     juce::Justification justification, float tracking = 0.0f);
// The outline of a text with its baseline at y = 0 and its first advance at x = 0.
juce::Path rawTextPath (const juce::String& text, Face face, float height);
void drawText (juce::Graphics& g, const juce::String& text, Face face, float height, juce::Rectangle<float> area,
               juce::Colour colour, juce::Justification justification = juce::Justification::centred,
               float tracking = 0.0f);
// Letters pressed into a surface: a light edge below, a dark one above.
void drawEngraved (juce::Graphics& g, const juce::String& text, Face face, float height,
                   juce::Rectangle<float> area, juce::Colour colour,
                   juce::Justification justification = juce::Justification::centred, float tracking = 0.0f);

// A small deterministic noise source for grain, speckle and fibres.
struct Noise
{
    explicit Noise (unsigned int seed) : state (seed * 2654435761u + 12345u) {}
    float next() noexcept;                                  // 0..1
    float between (float low, float high) noexcept          { return low + (high - low) * next(); }
    unsigned int state;
};

void fillShadow (juce::Graphics& g, const juce::Path& shape, float radius, juce::Point<float> offset,
                 float opacity = 0.55f);
void fillVertical (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom);
void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom);
void bevel (juce::Graphics& g, const juce::Path& shape, float width, float lightAlpha = 0.35f,
            float darkAlpha = 0.45f);

void woodPlanks (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float plankHeight,
                 unsigned int seed, bool vertical = false);
void tolexTexture (juce::Graphics& g, const juce::Path& shape, juce::Colour base, unsigned int seed);
void grilleCloth (juce::Graphics& g, const juce::Path& shape, juce::Colour base, juce::Colour thread);
void speckle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int count, float size,
              unsigned int seed);
// Brushed metal: fine light and dark streaks every `pitch` px across the area, inside the shape only.
void brushedStreaks (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, unsigned int seed,
                     float pitch, float thickness, float minAlpha, float maxAlpha, bool vertical);

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);
void drawJewelLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);
void drawToggle (juce::Graphics& g, juce::Rectangle<float> area, bool up);
void drawRocker (juce::Graphics& g, juce::Rectangle<float> area, bool on, juce::Colour body);
void drawFootswitch (juce::Graphics& g, juce::Point<float> centre, float radius, bool pressed);
void drawJack (juce::Graphics& g, juce::Point<float> centre, float radius);

enum class KnobStyle { head, band, colouredCap, metalCap, chickenHead };
// A knob seen from above, pointer at twelve o'clock, on a transparent square.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, KnobStyle style, juce::Colour accent);
// Tick marks and end dots printed around a knob's place on a panel (the sweep is -150 to +150 degrees).
void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius,
                    juce::Colour colour, int ticks = 11);

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float degreesFromUp);

} // namespace art
