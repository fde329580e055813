// The preset panel's pieces: nine-slice frames and windows, tape strips and keys, the tab, and the two glyph
// strips its text is drawn from. All come at scales 1 to 3.
#include "tools/art/ArtPieces.h"
#include "tools/art/Look.h"

namespace art
{

namespace
{

// Makes the preset panel's pieces, from the stretchable shadow, border, windows, tape and keys to
// the tab, the arrows and two strips of white glyphs. Most go through one helper that sets the
// highest scale to 3 and stores a drawing callback. The glyph strips set up their piece by hand,
// because their widths do not grow evenly with scale and come from tables. A character's place in
// this 41-character string is its cell number in a strip, so the string, the loop count and the
// tables have to change together.
const char* const glyphCharset = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";

Piece presetsPiece (const std::string& name, int w, int h, std::function<void (juce::Graphics&)> draw)
{
    return standalone (name, w, h, std::move (draw), 3);
}

// Traces the strip clockwise, with five random points down the right end and five up the left.
// Teeth cut in by at most 3.5 units, so a stretched middle has to start further in than that. The
// same seed gives the same tear.
juce::Path tornStrip (juce::Rectangle<float> r, unsigned int seed)
{
    // Ragged short ends within the stretch insets, straight long edges.
    Noise n (seed);
    juce::Path p;
    p.startNewSubPath (r.getX() + 2, r.getY());
    p.lineTo (r.getRight() - 2, r.getY());
    for (int i = 1; i < 6; ++i)
        p.lineTo (r.getRight() - n.between (0, 3.5f), r.getY() + r.getHeight() * (float) i / 6.0f);
    p.lineTo (r.getRight() - 2, r.getBottom());
    p.lineTo (r.getX() + 2, r.getBottom());
    for (int i = 5; i > 0; --i)
        p.lineTo (r.getX() + n.between (0, 3.5f), r.getY() + r.getHeight() * (float) i / 6.0f);
    p.closeSubPath();
    return p;
}

void drawTape (juce::Graphics& g, float w, float h, juce::Colour colour, unsigned int seed)
{
    // One unit is left free above and below, so the outline is not cut by the edge of the piece.
    const auto strip = tornStrip ({ 0, 1, w, h - 2 }, seed);
    fillVertical (g, strip, colour.brighter (0.15f), colour.darker (0.12f));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.strokePath (strip, juce::PathStrokeType (0.6f));
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // The highlight starts 4 units in, just past the deepest possible tooth, so it cannot run out
    // over a torn end. On a 128-unit tape it spans 4 to 124.
    g.fillRect (4.0f, 2.0f, w - 8.0f, 1.0f);
}

void drawKey (juce::Graphics& g, float w, float h, bool red)
{
    // The key is 3 units smaller than its piece to leave room for the shadow at the right and
    // below. At 96 by 30 the shadow ends at 95 and 29.5, still inside.
    const juce::Rectangle<float> r (1, 1, w - 3, h - 3);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (r.translated (1, 1.5f), 6);
    juce::Path key;
    key.addRoundedRectangle (r, 6);
    if (red)
        fillVertical (g, key, juce::Colour (0xffd24a30), juce::Colour (0xff8a2214));
    else
        fillVertical (g, key, palette::tape.brighter (0.15f), palette::tape.darker (0.2f));
    bevel (g, key, 1.5f, 0.5f, 0.5f);
    g.setColour (palette::soot);
    g.strokePath (key, juce::PathStrokeType (1.0f));
}

void drawTab (juce::Graphics& g, float h, bool closeMark)
{
    juce::Path tab;
    // Only the two left corners are rounded; the right edge stays square, as the side that meets
    // the panel.
    tab.addRoundedRectangle (0, 0, 30, h, 10, 10, true, false, true, false);
    fillVertical (g, tab, juce::Colour (0xff5a3a22), juce::Colour (0xff2e1c10));
    bevel (g, tab, 2.0f, 0.4f, 0.5f);
    g.setColour (palette::gold.withAlpha (0.9f));
    g.strokePath (tab, juce::PathStrokeType (1.5f), juce::AffineTransform::scale (0.9f, 0.96f, 15, h * 0.5f));

    if (closeMark)
    {
        g.setColour (palette::cream);
        g.drawLine (9, h * 0.5f - 6, 21, h * 0.5f + 6, 2.6f);
        g.drawLine (21, h * 0.5f - 6, 9, h * 0.5f + 6, 2.6f);
        return;
    }

    // PRESETS runs up the tab, read with the head tilted left.
    juce::Graphics::ScopedSaveState save (g);
    // A quarter turn anticlockwise about the tab's centre. The text box is laid out lying down and
    // reaches far outside the tab: at height 150 it spans x -50 to 80, which after the turn
    // becomes y 10 to 140. The saved state keeps the turn from affecting later drawing.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 15, h * 0.5f));
    drawText (g, "PRESETS", Face::condensedBold, 13, { 15 - h * 0.5f + 10, h * 0.5f - 8, h - 20, 16 }, palette::cream, juce::Justification::centred, 0.25f);
}

void drawChevron (juce::Graphics& g, bool right)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (3, 4, 25, 25);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a4a2e), 4, 3, juce::Colour (0xff2a1a0e), 26, 27, false));
    g.fillEllipse (2, 2, 25, 25);
    g.setColour (palette::gold.withAlpha (0.8f));
    g.drawEllipse (2, 2, 25, 25, 1.2f);
    juce::Path c;
    // Mirrors the arrow about x 14.5, the centre of the disc. To the right the tip is at 18.5, to
    // the left at 10.5.
    const float s = right ? 1.0f : -1.0f;
    c.startNewSubPath (14.5f - s * 3.5f, 8.5f);
    c.lineTo (14.5f + s * 4.0f, 14.5f);
    c.lineTo (14.5f - s * 3.5f, 20.5f);
    g.setColour (palette::cream);
    g.strokePath (c, juce::PathStrokeType (2.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

// One cell per character: the cap line 0.3 z below the cell's top, the body 0.64 z wide, centred in its cell.
void drawGlyphStrip (juce::Graphics& g, int cellWidth, float z)
{
    const auto reference = rawTextPath ("W", Face::monoBold, 100.0f).getBounds();
    const auto capH = rawTextPath ("H", Face::monoBold, 100.0f).getBounds();
    // Height is scaled by the letter H and width by W, and each glyph gets the same two factors,
    // so narrow letters stay narrow. At z 10 a capital is 10 high and a W 6.4 wide.
    const float sy = z / capH.getHeight();
    const float sx = 0.64f * z / reference.getWidth();
    g.setColour (juce::Colours::white);

    for (int i = 0; i < 41; ++i)
    {
        const juce::String c = juce::String::charToString ((juce::juce_wchar) (juce::uint8) glyphCharset[i]);
        // These two cells stay blank but are still counted, so the characters after them keep
        // their places.
        if (c == "%" || c == " ")
            continue;

        const auto path = rawTextPath (c, Face::monoBold, 100.0f);
        const auto ink = path.getBounds();
        const float cellCentre = (float) i * (float) cellWidth + (float) cellWidth * 0.5f;
        const float baseline = 0.3f * z + z;
        // The order matters: the glyph is centred on its ink while still at its measured size,
        // then scaled, then moved to its cell. At z 10 the baseline is at 13, in a cell 16 high.
        g.fillPath (path, juce::AffineTransform::translation (-(ink.getCentreX()), 0.0f)
                              .scaled (sx, sy)
                              .translated (cellCentre, baseline));
    }
}

Piece glyphStrip (const std::string& name, const int (&widths)[3], const int (&heights)[3], float z0)
{
    Piece p;
    p.name = name;
    p.frame = { 0, 0, widths[0], heights[0] };
    p.maxScale = 3;
    // Scales count from 1, so only 1 to 3 fit the tables, in step with the highest scale set
    // above. The callbacks capture copies of the arrays and do not depend on the caller's.
    p.pixelSize = [widths, heights] (int scale) { return juce::Point<int> (widths[scale - 1], heights[scale - 1]); };
    p.drawPixels = [widths, z0] (juce::Graphics& g, int scale)
    {
        drawGlyphStrip (g, widths[scale - 1] / 41, z0 * (float) scale);
    };
    return p;
}

} // namespace

void addPresetsPieces (Pieces& pieces)
{
    pieces.push_back (presetsPiece ("presetsShadow", 140, 140, [] (juce::Graphics& g)
    {
        // Builds a soft edge from 28 faint layers, each one unit larger on every side. The core
        // lies under all of them and reaches about 0.72 opacity, while the outermost ends 13 units
        // from the piece's edge. The corner radius grows with the layers to keep the curves
        // concentric.
        for (int i = 0; i < 28; ++i)
        {
            const float grow = (float) i;
            g.setColour (juce::Colours::black.withAlpha (0.045f));
            g.fillRoundedRectangle (juce::Rectangle<float> (40, 40, 60, 60).expanded (grow * 1.0f), 12 + grow);
        }
    }));

    pieces.push_back (presetsPiece ("presetsBorder", 64, 64, [] (juce::Graphics& g)
    {
        juce::Path outer;
        outer.addRoundedRectangle (0.5f, 0.5f, 63, 63, 12);
        juce::Graphics::ScopedSaveState save (g);
        // The clip lasts to the end of the callback. It trims the planks to the rounded corners
        // and also hides the outer half of the final outline.
        g.reduceClipRegion (outer);
        woodPlanks (g, { 0, 0, 64, 64 }, juce::Colour (0xff5a361e), 64, 401, true);
        g.setColour (juce::Colour (0xff24160c));
        g.fillRoundedRectangle (14, 14, 36, 36, 4);
        g.setColour (palette::gold.withAlpha (0.85f));
        g.drawRoundedRectangle (12, 12, 40, 40, 5, 1.6f);
        bevel (g, outer, 3.0f, 0.4f, 0.6f);
        g.setColour (palette::soot);
        g.strokePath (outer, juce::PathStrokeType (1.5f));
    }));

    for (const auto& [name, sheet] : { std::pair<const char*, bool> { "presetsWindow", false }, { "presetsWindowSheet", true } })
    {
        const bool isSheet = sheet;
        pieces.push_back (presetsPiece (name, 32, 32, [isSheet] (juce::Graphics& g)
        {
            const juce::Rectangle<float> r (0.5f, 0.5f, 31, 31);
            g.setColour (isSheet ? juce::Colour (0xff3a2616) : juce::Colour (0xff120a06));
            g.fillRoundedRectangle (r, 6);
            // A shade that fades out within the top 7 units, so the window looks sunk into the
            // panel.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0, 0, juce::Colours::transparentBlack, 0, 7, false));
            g.fillRoundedRectangle (r, 6);
            g.setColour (isSheet ? palette::gold.withAlpha (0.8f) : juce::Colour (0xff5a4030));
            g.drawRoundedRectangle (r, 6, 1.2f);
        }));
    }

    // Each tape has its own seed, so the three do not share the same torn ends.
    for (const auto& [name, colour, seed] : { std::tuple<const char*, juce::Colour, unsigned int> { "presetsTape", palette::tape, 1u },
                                              { "presetsTapeUser", juce::Colour (0xffc8d8a8), 2u },
                                              { "presetsTapeChip", palette::gold, 3u } })
    {
        const auto c = colour;
        const auto s = seed;
        pieces.push_back (presetsPiece (name, 128, 18, [c, s] (juce::Graphics& g) { drawTape (g, 128, 18, c, s); }));
    }

    pieces.push_back (presetsPiece ("presetsKeyRed", 96, 30, [] (juce::Graphics& g) { drawKey (g, 96, 30, true); }));
    pieces.push_back (presetsPiece ("presetsKeyTape", 96, 30, [] (juce::Graphics& g) { drawKey (g, 96, 30, false); }));
    pieces.push_back (presetsPiece ("presetsKeyRedSlim", 96, 26, [] (juce::Graphics& g) { drawKey (g, 96, 26, true); }));
    pieces.push_back (presetsPiece ("presetsKeyTapeSlim", 96, 26, [] (juce::Graphics& g) { drawKey (g, 96, 26, false); }));
    pieces.push_back (presetsPiece ("presetsTab", 30, 150, [] (juce::Graphics& g) { drawTab (g, 150, false); }));
    pieces.push_back (presetsPiece ("presetsTabX", 30, 112, [] (juce::Graphics& g) { drawTab (g, 112, true); }));
    pieces.push_back (presetsPiece ("presetsChevronL", 30, 30, [] (juce::Graphics& g) { drawChevron (g, false); }));
    pieces.push_back (presetsPiece ("presetsChevronR", 30, 30, [] (juce::Graphics& g) { drawChevron (g, true); }));

    // Every width is 41 whole cells: 11, 19 and 27 pixels for the large strip, 9, 16 and 22 for
    // the small. A width that is not a multiple of 41 would be rounded down in the division and
    // leave the cells out of step with the strip.
    static const int largeWidths[3] = { 451, 779, 1107 }, largeHeights[3] = { 16, 32, 48 };
    static const int smallWidths[3] = { 369, 656, 902 }, smallHeights[3] = { 13, 26, 39 };
    pieces.push_back (glyphStrip ("presetsGlyphsLarge", largeWidths, largeHeights, 10.0f));
    pieces.push_back (glyphStrip ("presetsGlyphsSmall", smallWidths, smallHeights, 8.0f));
}

} // namespace art
