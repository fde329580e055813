/*
 * Draws the materials and fittings the pages are made of: lettering, shadows, wood, cloth, lamps,
 * switches and knobs. loadFonts must succeed before text is drawn, because the text functions take
 * their typefaces from a shared map that it fills. The other functions keep nothing between calls.
 * Textures build their own Noise from a seed, so the same arguments repeat the same picture.
 * Fittings take their measures from a radius or an area and so keep their proportions at different
 * sizes.
 */
#include "tools/art/Look.h"

#include <map>
#include <mutex>

namespace art
{

namespace
{
// Filled by loadFonts without taking the lock below, so loading has to be finished before threads
// start to draw text.
std::map<Face, juce::Typeface::Ptr> typefaces;
std::mutex textLock;    // FreeType faces are not safe to share between threads
}

// Needs all five files and stops at the first one that is missing, empty or not a font. Faces
// loaded before that stay in the map, so after a false result some lookups would work and others
// throw.
bool loadFonts (const juce::File& dir)
{
    const std::pair<Face, const char*> files[] = {
        { Face::sans, "DejaVuSans.ttf" },
        { Face::sansBold, "DejaVuSans-Bold.ttf" },
        { Face::condensedBold, "DejaVuSansCondensed-Bold.ttf" },
        { Face::serifBold, "DejaVuSerif-Bold.ttf" },
        { Face::monoBold, "DejaVuSansMono-Bold.ttf" },
    };

    for (const auto& [face, name] : files)
    {
        juce::MemoryBlock data;

        if (! dir.getChildFile (name).loadFileAsData (data) || data.getSize() == 0)
            return false;

        // The typeface is made from the file's bytes, so the fonts need not be installed and the
        // lettering does not depend on the machine's own.
        typefaces[face] = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        if (typefaces[face] == nullptr)
            return false;
    }

    return true;
}

// Lays the text out on a baseline at 0, measures its ink and the height of a capital H, narrows it
// if it is too wide, and moves it into the area. Works on outlines rather than drawn text, so
// callers can fill the result several times, as drawEngraved does.
juce::Path textPath (const juce::String& text, Face face, float height, juce::Rectangle<float> area,
                     juce::Justification justification, float tracking)
{
    // Held until the path is finished, since both the text and the reference letter are read from
    // the shared typeface.
    const std::lock_guard<std::mutex> lock (textLock);
    // at throws for a face that was not loaded, where the index operator would quietly add a null
    // one.
    juce::Font font (typefaces.at (face));
    font.setHeight (height);
    font.setExtraKerningFactor (tracking);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    // A blank text has no ink to measure or place; callers get an empty path, and filling that
    // draws nothing.
    if (path.isEmpty())
        return path;

    // Place by the ink's width and the cap line, so captions sit where the eye expects.
    juce::GlyphArrangement reference;
    reference.addLineOfText (font, "H", 0.0f, 0.0f);
    juce::Path h;
    reference.createPath (h);
    // The baseline is at 0 and y grows downwards, so the top of the H is negative and its negation
    // is the cap height. If the font gives no H, 0.63 of the height stands in.
    const float cap = h.isEmpty() ? height * 0.63f : -h.getBounds().getY();

    const auto ink = path.getBounds();
    // Narrows but does not widen: ink 100 wide in an area of 80 is scaled by 0.8 sideways, and the
    // letters keep their height.
    const float scale = ink.getWidth() > area.getWidth() && ink.getWidth() > 0 ? area.getWidth() / ink.getWidth() : 1.0f;
    const float w = ink.getWidth() * scale;
    float x = area.getX(), top = area.getY();

    // Without a matching flag the text stays at the left and the top.
    if (justification.testFlags (juce::Justification::horizontallyCentred)) x = area.getCentreX() - w * 0.5f;
    else if (justification.testFlags (juce::Justification::right))          x = area.getRight() - w;

    // Uses the cap height and not the ink's own height, so a caption with a descender stands on
    // the same line as its neighbours.
    if (justification.testFlags (juce::Justification::verticallyCentred))   top = area.getCentreY() - cap * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))         top = area.getBottom() - cap;

    // The ink's left edge goes to 0 first, so that the squeeze keeps it there. In an area from y
    // 10 to 40 with a cap height of 10, centring gives top 20 and a baseline at 30.
    path.applyTransform (juce::AffineTransform::translation (-ink.getX(), 0.0f)
                             .scaled (scale, 1.0f)
                             .translated (x, top + cap));
    return path;
}

// The plain outline, with its baseline at y 0 and its start at x 0. No squeeze, tracking or
// alignment is applied, so placing it is up to the caller.
juce::Path rawTextPath (const juce::String& text, Face face, float height)
{
    const std::lock_guard<std::mutex> lock (textLock);
    juce::Font font (typefaces.at (face));
    font.setHeight (height);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void drawText (juce::Graphics& g, const juce::String& text, Face face, float height, juce::Rectangle<float> area,
               juce::Colour colour, juce::Justification justification, float tracking)
{
    g.setColour (colour);
    g.fillPath (textPath (text, face, height, area, justification, tracking));
}

// Fills one outline three times: a light copy slightly lower, a dark copy slightly higher, then
// the colour on top. The thin edges left showing make the letters look cut into the surface.
void drawEngraved (juce::Graphics& g, const juce::String& text, Face face, float height,
                   juce::Rectangle<float> area, juce::Colour colour, juce::Justification justification,
                   float tracking)
{
    const auto path = textPath (text, face, height, area, justification, tracking);
    // The offset is a twentieth of the height but at least 0.6, so small text keeps its edge:
    // height 20 gives 1.0, while height 10 would give 0.5 and is raised to 0.6.
    const float d = juce::jmax (0.6f, height * 0.05f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, d));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, -d * 0.6f));
    g.setColour (colour);
    g.fillPath (path);
}

// Shifts and exclusive ors turn one state into the next, so a seed fixes the whole sequence. A
// state of 0 would stay 0 for good, so the seed must lead to something else.
float Noise::next() noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The low 24 bits fit a float exactly; divided by 2 to the 24th they give a value from 0 up to
    // but not including 1.
    return (float) (state & 0xffffffu) / (float) 0x1000000;
}

void fillShadow (juce::Graphics& g, const juce::Path& shape, float radius, juce::Point<float> offset, float opacity)
{
    // Stacked, growing translucent copies: a soft shadow that scales exactly with the picture.
    const int steps = 8;

    // Goes from the largest copy to the smallest. The outer ones are fainter: with eight steps the
    // largest has about 0.04 of the given opacity and the smallest about 0.25, and the overlap
    // darkens the middle.
    for (int i = steps; i >= 1; --i)
    {
        const float t = (float) i / (float) steps;
        const float grow = radius * t;
        const auto b = shape.getBounds();

        // A shape without width or height has no shadow, and the scale factors below would divide
        // by 0.
        if (b.isEmpty())
            return;

        // Widens the shape by grow on either side of its centre: 100 wide with grow 10 gives a
        // factor of 1.2. Being a scaling, it grows holes and notches too and does not follow the
        // outline at an even distance.
        const float sx = (b.getWidth() + 2.0f * grow) / b.getWidth();
        const float sy = (b.getHeight() + 2.0f * grow) / b.getHeight();
        auto transform = juce::AffineTransform::scale (sx, sy, b.getCentreX(), b.getCentreY())
                             .translated (offset.x, offset.y);
        g.setColour (juce::Colours::black.withAlpha (opacity * (1.0f - t * 0.85f) / (float) steps * 2.2f));
        g.fillPath (shape, transform);
    }
}

// The gradient runs over the shape's own bounds, so the two colours are reached exactly at its top
// and bottom.
void fillVertical (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom)
{
    const auto b = shape.getBounds();
    g.setGradientFill (juce::ColourGradient (top, 0.0f, b.getY(), bottom, 0.0f, b.getBottom(), false));
    g.fillPath (shape);
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRect (area);
}

void bevel (juce::Graphics& g, const juce::Path& shape, float width, float lightAlpha, float darkAlpha)
{
    // Light from the upper left: the edge is lit on the top and left, shaded on the bottom and right.
    const auto b = shape.getBounds();
    juce::Graphics::ScopedSaveState save (g);
    // Half of a stroke lies outside the edge it follows. The clip removes that half, which is why
    // the stroke below is given twice the width.
    g.reduceClipRegion (shape);
    juce::ColourGradient light (juce::Colours::white.withAlpha (lightAlpha), b.getX(), b.getY(),
                                juce::Colours::black.withAlpha (darkAlpha), b.getRight(), b.getBottom(), false);
    // Fades to nothing halfway along the diagonal, so the light and dark ends do not mix into grey
    // at the other two corners.
    light.addColour (0.5, juce::Colours::transparentBlack);
    g.setGradientFill (light);
    g.strokePath (shape, juce::PathStrokeType (width * 2.0f));
}

// Paints the boards one after another, with a slightly different tone, grain and seam for each.
// All of it draws on one Noise, so adding or removing a single call changes every later plank for
// the same seed.
void woodPlanks (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float plankSize,
                 unsigned int seed, bool vertical)
{
    Noise noise (seed);
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (area.toNearestIntEdges());
    const float extent = vertical ? area.getWidth() : area.getHeight();
    // Rounds up so the area is covered: 100 across with planks of 30 gives 4, and the clip cuts
    // the 20 that stick out.
    const int planks = juce::jmax (1, (int) std::ceil (extent / plankSize));

    for (int i = 0; i < planks; ++i)
    {
        const float shade = noise.between (-0.09f, 0.09f);
        // Darkening is doubled, so dark boards differ from the base more than light ones do: -0.05
        // becomes darker by 0.1.
        const auto colour = shade > 0 ? base.brighter (shade) : base.darker (-shade * 2.0f);
        auto plank = vertical ? juce::Rectangle<float> (area.getX() + i * plankSize, area.getY(), plankSize, area.getHeight())
                              : juce::Rectangle<float> (area.getX(), area.getY() + i * plankSize, area.getWidth(), plankSize);
        g.setColour (colour);
        g.fillRect (plank);

        // Grain: long faint wavy lines along the plank.
        const int lines = (int) (plankSize / 3.0f);
        // One line for every 3 of plank width, so a plank of 24 gets 8.
        for (int k = 0; k < lines; ++k)
        {
            juce::Path grain;
            const float offset = noise.between (0.1f, 0.9f) * plankSize;
            const float wave = noise.between (0.3f, 1.4f), phase = noise.between (0.0f, 6.28f);
            const float length = vertical ? area.getHeight() : area.getWidth();
            const int segments = 24;

            for (int s = 0; s <= segments; ++s)
            {
                const float along = length * (float) s / (float) segments;
                // The wave turns through 9 radians over the length, a little under one and a half
                // periods, which 24 straight segments follow closely enough to look smooth.
                const float across = offset + wave * std::sin (phase + along / length * 9.0f);
                const auto p = vertical ? juce::Point<float> (plank.getX() + across, area.getY() + along)
                                        : juce::Point<float> (area.getX() + along, plank.getY() + across);
                if (s == 0) grain.startNewSubPath (p); else grain.lineTo (p);
            }

            g.setColour ((noise.next() > 0.5f ? juce::Colours::black : juce::Colour (0xffffe0b0))
                             .withAlpha (noise.between (0.04f, 0.12f)));
            g.strokePath (grain, juce::PathStrokeType (noise.between (0.4f, 1.2f)));
        }

        // The seam between planks: a dark gap with a lit lip.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The gap is drawn over the grain at the plank's leading edge, and the lit strip starts
        // where its 1.2 ends.
        if (vertical) g.fillRect (plank.getX(), plank.getY(), 1.2f, plank.getHeight());
        else          g.fillRect (plank.getX(), plank.getY(), plank.getWidth(), 1.2f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        if (vertical) g.fillRect (plank.getX() + 1.2f, plank.getY(), 1.0f, plank.getHeight());
        else          g.fillRect (plank.getX(), plank.getY() + 1.2f, plank.getWidth(), 1.0f);
    }
}

// Centres are kept inside the area, but a dot near the edge can reach past it by its radius. Clip
// first where that matters, as tolexTexture does.
void speckle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int count, float size,
              unsigned int seed)
{
    Noise noise (seed);

    for (int i = 0; i < count; ++i)
    {
        const float x = area.getX() + noise.next() * area.getWidth();
        const float y = area.getY() + noise.next() * area.getHeight();
        const float r = size * noise.between (0.4f, 1.0f);
        g.setColour (colour.withMultipliedAlpha (noise.between (0.3f, 1.0f)));
        g.fillEllipse (x - r, y - r, 2 * r, 2 * r);
    }
}

// The streaks are spaced over area but show only inside shape. pitch must be above 0 or the loop
// would not advance; a thickness below it leaves bare strips between them.
void brushedStreaks (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, unsigned int seed,
                     float pitch, float thickness, float minAlpha, float maxAlpha, bool vertical)
{
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (shape);
    Noise n (seed);
    const float end = vertical ? area.getRight() : area.getBottom();

    for (float at = vertical ? area.getX() : area.getY(); at < end; at += pitch)
    {
        g.setColour ((n.next() > 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha (n.between (minAlpha, maxAlpha)));
        if (vertical) g.fillRect (at, area.getY(), thickness, area.getHeight());
        else          g.fillRect (area.getX(), at, area.getWidth(), thickness);
    }
}

// Dot counts follow the area, so the grain looks equally dense on small and large panels: 300 x
// 200 gives 1000 dark dots and 500 light ones.
void tolexTexture (juce::Graphics& g, const juce::Path& shape, juce::Colour base, unsigned int seed)
{
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (shape);
    const auto b = shape.getBounds();
    fillVertical (g, b, base.brighter (0.12f), base.darker (0.25f));
    speckle (g, b, juce::Colours::black.withAlpha (0.22f), (int) (b.getWidth() * b.getHeight() / 60.0f), 0.9f, seed);
    // The changed seed gives the light dots their own positions; with the same one they would fall
    // on the dark dots.
    speckle (g, b, juce::Colours::white.withAlpha (0.06f), (int) (b.getWidth() * b.getHeight() / 120.0f), 0.7f, seed + 7);
}

// The weave's step is a fixed 4 design pixels, so a larger panel shows more threads and not
// thicker ones.
void grilleCloth (juce::Graphics& g, const juce::Path& shape, juce::Colour base, juce::Colour thread)
{
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (shape);
    const auto b = shape.getBounds();
    fillVertical (g, b, base.brighter (0.1f), base.darker (0.2f));
    const float step = 4.0f;

    // A basket weave: two diagonal thread families.
    for (float d = -b.getHeight(); d < b.getWidth() + b.getHeight(); d += step)
    {
        // The lines cross at 45 degrees, moving sideways by one height from top to bottom.
        // Starting one height to the left of the shape lets them reach its lower left corner; the
        // clip removes the overshoot.
        g.setColour (thread.withAlpha (0.32f));
        g.drawLine (b.getX() + d, b.getY(), b.getX() + d + b.getHeight(), b.getBottom(), 1.1f);
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.drawLine (b.getX() + d + b.getHeight(), b.getY(), b.getX() + d, b.getBottom(), 0.9f);
    }
}

void drawScrew (juce::Graphics& g, juce::Point<float> c, float r, float slotAngle)
{
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (c.x - r + 0.6f * r * 0.3f, c.y - r + r * 0.35f, 2 * r, 2 * r);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e4da), c.x - r, c.y - r,
                                             juce::Colour (0xff6a6660), c.x + r, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, r * 0.12f);
    // Half of the slot as a vector, 0.75 of the radius long. Adding and subtracting it centres the
    // slot on the screw; the angle is in radians, with 0 lying flat.
    const auto d = juce::Point<float> (std::cos (slotAngle), std::sin (slotAngle)) * (r * 0.75f);
    g.setColour (juce::Colour (0xff2a2622));
    g.drawLine ({ c - d, c + d }, r * 0.32f);
}

// The glow reaches 2.2 radii from the centre and the dark ring 1.35, so a lit lamp needs that much
// room around it.
void drawLamp (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour, bool lit)
{
    if (lit)
    {
        juce::ColourGradient glow (colour.withAlpha (0.55f), c.x, c.y, colour.withAlpha (0.0f), c.x + r * 2.2f, c.y, true);
        g.setGradientFill (glow);
        g.fillEllipse (c.x - r * 2.2f, c.y - r * 2.2f, r * 4.4f, r * 4.4f);
    }

    g.setColour (juce::Colour (0xff2a2420));
    g.fillEllipse (c.x - r * 1.35f, c.y - r * 1.35f, r * 2.7f, r * 2.7f);
    // Unlit glass keeps a dull trace of its hue, so the lamp's colour can still be told.
    const auto body = lit ? colour : colour.darker (2.2f).withSaturation (colour.getSaturation() * 0.6f);
    g.setGradientFill (juce::ColourGradient (lit ? body.brighter (0.9f) : body.brighter (0.35f), c.x - r * 0.4f, c.y - r * 0.5f,
                                             lit ? body : body.darker (0.4f), c.x + r, c.y + r, true));
    g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.85f : 0.35f));
    g.fillEllipse (c.x - r * 0.55f, c.y - r * 0.6f, r * 0.5f, r * 0.38f);
}

// Here r is the outside of the bezel and the jewel takes 0.72 of it. The glow goes first, so the
// metal covers its middle and the light shows as a halo out to 1.4 r.
void drawJewelLamp (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour, bool lit)
{
    if (lit)
    {
        juce::ColourGradient glow (colour.withAlpha (0.6f), c.x, c.y, colour.withAlpha (0.0f), c.x + r * 1.4f, c.y, true);
        g.setGradientFill (glow);
        g.fillEllipse (c.x - r * 1.4f, c.y - r * 1.4f, r * 2.8f, r * 2.8f);
    }

    // Chrome bezel, then a faceted jewel.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f0e6), c.x - r, c.y - r,
                                             juce::Colour (0xff5e5a54), c.x + r, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    const float j = r * 0.72f;
    const auto body = lit ? colour : colour.darker (2.0f);
    g.setGradientFill (juce::ColourGradient (lit ? colour.brighter (0.8f) : body.brighter (0.5f), c.x - j * 0.3f, c.y - j * 0.4f,
                                             body.darker (0.3f), c.x + j, c.y + j, true));
    g.fillEllipse (c.x - j, c.y - j, 2 * j, 2 * j);

    for (int i = 0; i < 8; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * (float) i / 8.0f;
        // Eight spokes 45 degrees apart, light and dark in turn, suggest the cut faces.
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (lit ? 0.18f : 0.2f));
        g.drawLine (c.x, c.y, c.x + j * std::cos (a), c.y + j * std::sin (a), j * 0.12f);
    }

    g.setColour (juce::Colours::white.withAlpha (lit ? 0.9f : 0.45f));
    g.fillEllipse (c.x - j * 0.55f, c.y - j * 0.62f, j * 0.5f, j * 0.36f);
}

// The nut is sized by the shorter side and the lever by the height, so a tall, narrow area gives a
// slim nut with a long lever.
void drawToggle (juce::Graphics& g, juce::Rectangle<float> a, bool up)
{
    const auto c = a.getCentre();
    const float r = juce::jmin (a.getWidth(), a.getHeight()) * 0.3f;
    // Hex nut, then the bat.
    juce::Path nut;
    nut.addPolygon (c, 6, r * 1.1f, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeeeae0), c.x - r, c.y - r,
                                             juce::Colour (0xff6e6a64), c.x + r, c.y + r, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (nut, juce::PathStrokeType (r * 0.08f));
    g.setColour (juce::Colour (0xff2e2a26));
    g.fillEllipse (c.x - r * 0.55f, c.y - r * 0.55f, r * 1.1f, r * 1.1f);

    const float length = a.getHeight() * 0.46f;
    const auto tip = juce::Point<float> (c.x, up ? c.y - length : c.y + length);
    juce::Path bat;
    bat.startNewSubPath (c.x - r * 0.28f, c.y);
    bat.lineTo (tip.x - r * 0.42f, tip.y);
    bat.lineTo (tip.x + r * 0.42f, tip.y);
    bat.lineTo (c.x + r * 0.28f, c.y);
    bat.closeSubPath();
    // The round end belongs to the same path as the lever, so the shadow and the metal fill cover
    // both together.
    bat.addEllipse (tip.x - r * 0.45f, tip.y - r * 0.45f, r * 0.9f, r * 0.9f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (bat, juce::AffineTransform::translation (r * 0.25f, r * 0.35f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffcfaf4), tip.x - r * 0.4f, tip.y,
                                             juce::Colour (0xff8a8680), tip.x + r * 0.5f, tip.y, false));
    g.fillPath (bat);
}

void drawRocker (juce::Graphics& g, juce::Rectangle<float> a, bool on, juce::Colour body)
{
    const float corner = a.getWidth() * 0.12f;
    g.setColour (juce::Colour (0xff0e0a08));
    g.fillRoundedRectangle (a, corner);
    auto inner = a.reduced (a.getWidth() * 0.1f, a.getHeight() * 0.07f);
    // The lower half copies the upper one's size and starts at its bottom edge, so the two meet
    // without a gap.
    auto upper = inner.withHeight (inner.getHeight() * 0.5f);
    auto lower = upper.withY (upper.getBottom());
    // The pressed half sinks into the frame and falls into shade; the raised half catches the light.
    fillVertical (g, upper, on ? body.darker (0.6f) : body.brighter (0.35f), on ? body.darker (0.9f) : body);
    fillVertical (g, lower, on ? body.brighter (0.2f) : body.darker (0.7f), on ? body.darker (0.2f) : body.darker (1.1f));
    g.setColour (juce::Colours::white.withAlpha (0.75f));
    const float m = inner.getWidth() * 0.5f;
    g.fillRect (juce::Rectangle<float> (m * 0.2f, inner.getHeight() * 0.02f).withCentre (on ? lower.getCentre() : upper.getCentre()));
    g.drawEllipse (juce::Rectangle<float> (m * 0.35f, m * 0.35f).withCentre (on ? upper.getCentre() : lower.getCentre()), m * 0.06f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (a, corner, a.getWidth() * 0.04f);
}

// Pressing shifts the cap down and to the right, makes it smaller and duller, and drops its
// shadow; the nut stays put, so the two pictures can be swapped without a jump.
void drawFootswitch (juce::Graphics& g, juce::Point<float> c, float r, bool pressed)
{
    const float sink = pressed ? r * 0.08f : 0.0f;
    juce::Path nut;
    nut.addPolygon (c, 6, r * 1.15f, 0.3f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillPath (nut, juce::AffineTransform::translation (r * 0.08f, r * 0.12f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0ece4), c.x - r, c.y - r,
                                             juce::Colour (0xff5c5852), c.x + r, c.y + r, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (nut, juce::PathStrokeType (r * 0.05f));

    // For r 50 the cap goes from 40 to 37 and moves by 4 in both directions.
    const float cap = r * (pressed ? 0.74f : 0.8f);
    const auto cc = c.translated (sink, sink);
    if (! pressed)
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (cc.x - cap + r * 0.12f, cc.y - cap + r * 0.2f, cap * 2, cap * 2);
    }
    g.setGradientFill (juce::ColourGradient (pressed ? juce::Colour (0xffb8b4ac) : juce::Colour (0xfffdfbf6), cc.x - cap * 0.5f, cc.y - cap * 0.6f,
                                             pressed ? juce::Colour (0xff4a4640) : juce::Colour (0xff7a766e), cc.x + cap, cc.y + cap, true));
    g.fillEllipse (cc.x - cap, cc.y - cap, cap * 2, cap * 2);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (cc.x - cap * 0.62f, cc.y - cap * 0.62f, cap * 1.24f, cap * 1.24f, r * 0.05f);
    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.2f : 0.6f));
    g.fillEllipse (cc.x - cap * 0.5f, cc.y - cap * 0.62f, cap * 0.55f, cap * 0.35f);
}

void drawJack (juce::Graphics& g, juce::Point<float> c, float r)
{
    // The nut's corners lie 1.2 r from the centre, so the jack takes more room than its radius
    // says.
    juce::Path nut;
    nut.addPolygon (c, 6, r * 1.2f, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9e5dc), c.x - r, c.y - r,
                                             juce::Colour (0xff605c56), c.x + r, c.y + r, false));
    g.fillPath (nut);
    g.setColour (juce::Colour (0xff0c0a08));
    g.fillEllipse (c.x - r * 0.55f, c.y - r * 0.55f, r * 1.1f, r * 1.1f);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawEllipse (c.x - r * 0.55f, c.y - r * 0.55f, r * 1.1f, r * 1.1f, r * 0.06f);
}

// Angles count clockwise from straight up, as a knob's do. Cosine is subtracted because y grows
// downwards: around 100, 100 with radius 50, 90 degrees gives 150, 100.
juce::Point<float> onCircle (juce::Point<float> c, float radius, float degreesFromUp)
{
    const float a = juce::degreesToRadians (degreesFromUp);
    return { c.x + radius * std::sin (a), c.y - radius * std::cos (a) };
}

// Covers the same sweep, -150 to 150 degrees, that commonDescription gives for knobs, so marks and
// pointer agree. At least two ticks are needed, since the spacing divides by ticks - 1.
void drawKnobScale (juce::Graphics& g, juce::Point<float> c, float inner, float outer, juce::Colour colour, int ticks)
{
    g.setColour (colour);

    for (int i = 0; i < ticks; ++i)
    {
        const float deg = -150.0f + 300.0f * (float) i / (float) (ticks - 1);
        // With 11 ticks the step is 30 degrees and the long middle mark, number 5, stands upright.
        // An even count has no tick at the top, so its middle mark would sit off to the right.
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        g.drawLine ({ onCircle (c, inner, deg), onCircle (c, major ? outer : inner + (outer - inner) * 0.6f, deg) },
                    major ? 1.6f : 1.1f);
    }
}

// Draws the knob pointing straight up, the zero of the sweep, so it can be turned from there. The
// witch hat and chicken head styles return early and the rack knobs run to the end; accent matters
// to the band and coloured cap styles.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, KnobStyle style, juce::Colour accent)
{
    const auto c = area.getCentre();
    const float R = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;

    // The shadow stays inside the square: the corners are transparent, and the knob turns about its centre.
    auto disc = [&c] (float r) { return juce::Rectangle<float> (2 * r, 2 * r).withCentre (c); };
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillEllipse (disc (R * 0.96f));
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    // Shifted by 0.03 R and 0.05 R, this disc reaches about 0.958 R from the centre, still within
    // the first one's 0.96 R.
    g.fillEllipse (disc (R * 0.9f).translated (R * 0.03f, R * 0.05f));

    if (style == KnobStyle::head || style == KnobStyle::band)
    {
        // Cream "witch hat": a fluted skirt, a domed cap and a gold insert.
        const float skirt = R * 0.86f;
        juce::Path flutes;
        const int n = 36;
        for (int i = 0; i < n; ++i)
        {
            const float a0 = juce::MathConstants<float>::twoPi * (float) i / (float) n;
            // Alternating radii turn the 36 points into 18 shallow flutes.
            const float rr = (i % 2 == 0) ? skirt : skirt * 0.95f;
            const auto p = juce::Point<float> (c.x + rr * std::sin (a0), c.y - rr * std::cos (a0));
            if (i == 0) flutes.startNewSubPath (p); else flutes.lineTo (p);
        }
        flutes.closeSubPath();
        const auto base = style == KnobStyle::band ? juce::Colour (0xff2b2522) : juce::Colour (0xffe9dcc0);
        g.setGradientFill (juce::ColourGradient (base.brighter (0.35f), c.x - skirt, c.y - skirt,
                                                 base.darker (0.55f), c.x + skirt, c.y + skirt, false));
        g.fillPath (flutes);

        if (style == KnobStyle::band)
        {
            g.setColour (accent);
            g.drawEllipse (disc (skirt * 0.86f), skirt * 0.1f);
        }

        const float cap = R * 0.6f;
        g.setGradientFill (juce::ColourGradient (base.brighter (0.6f), c.x - cap * 0.5f, c.y - cap * 0.7f,
                                                 base.darker (0.35f), c.x + cap, c.y + cap, true));
        g.fillEllipse (disc (cap));
        const float insert = R * 0.3f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff0b0), c.x - insert, c.y - insert,
                                                 juce::Colour (0xff8a6a20), c.x + insert, c.y + insert, false));
        g.fillEllipse (disc (insert));
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.drawEllipse (disc (insert), R * 0.03f);
        // Pointer line from the insert to the rim.
        g.setColour (style == KnobStyle::band ? palette::cream : palette::ink);
        // Runs from 0.33 R to about 0.83 R, clear of the gold insert and just short of the skirt's
        // edge.
        g.drawLine (c.x, c.y - insert * 1.1f, c.x, c.y - skirt * 0.97f, R * 0.08f);
        return;
    }

    if (style == KnobStyle::chickenHead)
    {
        const float r = R * 0.52f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3430), c.x - r, c.y - r,
                                                 juce::Colour (0xff0c0a09), c.x + r, c.y + r, false));
        g.fillEllipse (disc (r));
        juce::Path pointer;
        pointer.startNewSubPath (c.x - r * 0.55f, c.y);
        pointer.quadraticTo (c.x - r * 0.35f, c.y - R * 0.7f, c.x, c.y - R * 0.9f);
        pointer.quadraticTo (c.x + r * 0.35f, c.y - R * 0.7f, c.x + r * 0.55f, c.y);
        pointer.closeSubPath();
        // The gradient set for the disc is still in force, so the pointer and the body are shaded
        // as one piece.
        g.fillPath (pointer);
        g.setColour (palette::cream);
        g.drawLine (c.x, c.y - r * 0.4f, c.x, c.y - R * 0.84f, R * 0.07f);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.fillEllipse (disc (r * 0.5f).translated (-r * 0.25f, -r * 0.3f));
        return;
    }

    // Rack knobs: a knurled skirt under a coloured or a bright metal cap.
    const bool coloured = style == KnobStyle::colouredCap;
    const float body = R * 0.84f;
    const int ridges = coloured ? 48 : 30;
    juce::Path knurl;
    // Two points make one ridge, an outer and an inner one, so 48 ridges take 96 points.
    for (int i = 0; i < ridges * 2; ++i)
    {
        const float a0 = juce::MathConstants<float>::twoPi * (float) i / (float) (ridges * 2);
        const float rr = (i % 2 == 0) ? body : body * 0.965f;
        const auto p = juce::Point<float> (c.x + rr * std::sin (a0), c.y - rr * std::cos (a0));
        if (i == 0) knurl.startNewSubPath (p); else knurl.lineTo (p);
    }
    knurl.closeSubPath();
    const auto metal = coloured ? juce::Colour (0xff1d1a18) : juce::Colour (0xff2a2624);
    g.setGradientFill (juce::ColourGradient (metal.brighter (0.6f), c.x - body, c.y - body,
                                             metal.darker (0.5f), c.x + body, c.y + body, false));
    g.fillPath (knurl);

    const float top = body * 0.78f;
    g.setGradientFill (juce::ColourGradient (coloured ? accent.brighter (0.5f) : juce::Colour (0xffe8e2d4), c.x - top * 0.6f, c.y - top * 0.7f,
                                             coloured ? accent.darker (0.6f) : juce::Colour (0xff77706a), c.x + top, c.y + top, true));
    g.fillEllipse (disc (top));
    // Brushed rings on the cap.
    for (int i = 1; i < 6; ++i)
    {
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (0.06f));
        g.drawEllipse (disc (top * (float) i / 6.0f), top * 0.05f);
    }
    g.setColour (coloured ? palette::cream : palette::ink);
    // Ends at 0.95 of the cap's radius, so the line stays on the cap and does not run onto the
    // knurled skirt.
    g.drawLine (c.x, c.y - top * 0.25f, c.x, c.y - top * 0.95f, R * 0.09f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // Comes last, so the gloss lies over the rings; its shift to the upper left agrees with the
    // bright side of the gradients.
    g.fillEllipse (disc (top * 0.35f).translated (-top * 0.35f, -top * 0.42f));
}

} // namespace art
