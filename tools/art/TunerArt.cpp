// The tuner panel: a walnut-framed instrument face. The editor draws its ticks, needle and readings on top.
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"
#include "tools/art/Look.h"

namespace art
{

namespace
{

// Paints a recessed readout from the outside in, so each fill covers the middle of the one before.
// The surround reaches 3 units beyond r on every side, and the highlight a little further at the
// bottom, so neighbouring art must leave that margin free.
void window (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0xff3a2a1c));
    g.fillRoundedRectangle (r.expanded (3), 8);
    g.setColour (juce::Colour (0xff0c0806));
    g.fillRoundedRectangle (r, 6);
    // The shadow fades out over the top 12 units. Past its end point the gradient stays
    // transparent, so filling the whole shape leaves the lower part as it was.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.8f), 0, r.getY(), juce::Colours::transparentBlack, 0, r.getY() + 12, false));
    g.fillRoundedRectangle (r, 6);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (r.expanded (3).translated (0, 1), 8, 1.0f);
}

// Paints the whole panel from back to front. The two flags matter only in the last loop, so
// everything above it comes out the same whichever key is lit.
void drawPanel (juce::Graphics& g, bool throughLit, bool silencedLit)
{
    const auto panel = layout().rect ("tunerPanel");
    // Offsets are measured from the panel's top left corner, so the two titles move with the
    // panel.
    auto local = [&panel] (float x, float y, float w, float h) { return juce::Rectangle<float> (panel.getX() + x, panel.getY() + y, w, h); };

    juce::Path frame;
    frame.addRoundedRectangle (panel, 26);
    woodPlanks (g, panel, juce::Colour (0xff6a3e22), 30, 301);
    bevel (g, frame, 6.0f, 0.45f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (frame, juce::PathStrokeType (2.5f));

    const auto face = panel.reduced (22);
    juce::Path f;
    f.addRoundedRectangle (face, 14);
    fillVertical (g, f, juce::Colour (0xff2e221a), juce::Colour (0xff1a120c));
    g.setColour (palette::brass.withAlpha (0.8f));
    g.strokePath (f, juce::PathStrokeType (2.0f));

    drawText (g, "TUNER", Face::serifBold, 24, local (40, 40, 200, 26), palette::cream, juce::Justification::left, 0.15f);
    drawText (g, "QUILLMOOR AUDIO", Face::condensedBold, 10, local (560, 48, 200, 12), palette::cream.withAlpha (0.5f), juce::Justification::right, 0.3f);

    // The dial: a dark fan above the pivot with room for the scale and the needle.
    const auto pivot = layout().rect ("tunerPivot").getPosition();
    juce::Path dial;
    // JUCE measures these angles clockwise from twelve o'clock, so -74 to 74 gives a fan of 148
    // degrees centred straight up. The inner proportion of 0 brings the wedge to a point at the
    // pivot.
    dial.addPieSegment (pivot.x - 186, pivot.y - 186, 372, 372, juce::degreesToRadians (-74.0f), juce::degreesToRadians (74.0f), 0.0f);
    // A radial gradient takes its radius from the distance between its two points: here 190 - 60 =
    // 130, centred 60 above the pivot.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1814), pivot.x, pivot.y - 60, juce::Colour (0xff060504), pivot.x, pivot.y - 190, true));
    g.fillPath (dial);
    g.setColour (palette::brass);
    g.strokePath (dial, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path inTune;
    // The inner proportion of 0.94 leaves only a thin band, from 176 * 0.94 = 165.4 out to 176. It
    // straddles the rim arc at radius 170, which is stroked afterwards and so stays visible across
    // it.
    inTune.addPieSegment (pivot.x - 176, pivot.y - 176, 352, 352, juce::degreesToRadians (-3.5f), juce::degreesToRadians (3.5f), 0.94f);
    g.setColour (juce::Colour (0xff7ed07e).withAlpha (0.35f));
    g.fillPath (inTune);
    juce::Path rim;
    rim.addCentredArc (pivot.x, pivot.y, 170, 170, 0, juce::degreesToRadians (-64.0f), juce::degreesToRadians (64.0f), true);
    g.setColour (palette::brass.withAlpha (0.6f));
    g.strokePath (rim, juce::PathStrokeType (1.5f));
    // The hub comes last because it hides the point where the fan's outlined sides meet.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0d890), pivot.x - 8, pivot.y - 8, juce::Colour (0xff6a4a18), pivot.x + 10, pivot.y + 10, false));
    g.fillEllipse (pivot.x - 13, pivot.y - 13, 26, 26);
    g.setColour (palette::soot);
    g.drawEllipse (pivot.x - 13, pivot.y - 13, 26, 26, 1.5f);

    // The first entry spells out its type so that the braced entries after it can take the same
    // one. An empty caption leaves the window unlabelled.
    for (const auto& [name, caption] : { std::pair<const char*, const char*> { "tunerNote", "NOTE" }, { "tunerSharp", "" },
                                         { "tunerCents", "CENTS" }, { "tunerPitch", "PITCH HZ" } })
    {
        const auto r = layout().rect (name);
        window (g, r);
        if (*caption != 0)
            drawText (g, caption, Face::condensedBold, 10, { r.getX() - 30, r.getY() - 17, r.getWidth() + 60, 10 }, palette::cream.withAlpha (0.75f), juce::Justification::centred, 0.3f);
    }

    for (const auto* name : { "tunerPitchDown", "tunerPitchUp" })
    {
        const auto r = layout().rect (name);
        juce::Path key;
        key.addEllipse (r);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (r.translated (1.5f, 2.5f));
        g.setGradientFill (juce::ColourGradient (palette::cream.brighter (0.2f), r.getX(), r.getY(), juce::Colour (0xffa8946a), r.getRight(), r.getBottom(), false));
        g.fillPath (key);
        g.setColour (palette::soot);
        g.strokePath (key, juce::PathStrokeType (1.2f));
    }

    // Being lit changes the fill, bevel, lamp and caption strength, but no geometry, so lit and
    // unlit keys line up exactly.
    for (const auto& [name, caption, lit] : { std::tuple<const char*, const char*, bool> { "tunerThrough", "SOUND THROUGH", throughLit },
                                              { "tunerSilenced", "SILENCED", silencedLit } })
    {
        const auto r = layout().rect (name);
        juce::Path key;
        key.addRoundedRectangle (r.reduced (2), 8);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (r.reduced (2).translated (2, 3), 8);
        fillVertical (g, key, lit ? juce::Colour (0xff5a4a36) : juce::Colour (0xff3e3228), lit ? juce::Colour (0xff2e2418) : juce::Colour (0xff201810));
        bevel (g, key, 2.0f, lit ? 0.1f : 0.3f, 0.5f);
        g.setColour (palette::soot);
        g.strokePath (key, juce::PathStrokeType (1.4f));
        drawLamp (g, { r.getX() + 24, r.getCentreY() }, 6.0f, palette::ledGreen, lit);
        // Trimming 40 from the left keeps the caption clear of the lamp centred at 24.
        drawText (g, caption, Face::condensedBold, 13, r.withTrimmedLeft (40).withTrimmedRight (10), lit ? palette::cream : palette::cream.withAlpha (0.6f), juce::Justification::centred, 0.15f);
    }
}

} // namespace

// Each piece renders the full panel under its own layout name, with at most one key lit; both lit
// together is never drawn.
void addTunerPieces (Pieces& pieces)
{
    auto clipped = [] (bool through, bool silenced)
    {
        // The flags are captured by value because the returned function outlives this call.
        return [through, silenced] (juce::Graphics& g)
        {
            // The frame's rounded corners stay transparent.
            juce::Path outline;
            // This must match the rectangle and the radius of 26 used for the frame in drawPanel.
            // The clip also removes the outer half of the frame's 2.5 wide outline.
            outline.addRoundedRectangle (layout().rect ("tunerPanel"), 26);
            g.reduceClipRegion (outline);
            drawPanel (g, through, silenced);
        };
    };
    pieces.push_back (cutFrom ("tunerPanel", clipped (false, false)));
    pieces.push_back (cutFrom ("tunerThroughLit", clipped (true, false)));
    pieces.push_back (cutFrom ("tunerSilencedLit", clipped (false, true)));
}

} // namespace art
