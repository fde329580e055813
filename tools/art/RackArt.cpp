// The rack page: a wooden rack case with its power and meter unit on top and two bays for the plate reverb and
// the tape-style delay, which the user may swap.
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"
#include "tools/art/Drawings.h"
#include "tools/art/Look.h"

namespace art
{

namespace
{

// Paints the rack page and registers the images made from it. addRackPieces pairs each piece name
// with a painter; those for parts of the page redraw the whole room through drawRackRoom, with the
// power state passed as a flag. The effect units stay out of that room: drawUnitFace paints them
// in the fixed 800 x 150 frame below, and drawRackUnit scales that frame into a given rectangle.
// Most positions come from layout(), so the name of a rectangle is what ties a painting to its
// piece.
const juce::Rectangle<float> unitFrame { 0, 0, 800, 150 };

// Works from the edges of the face it is given, so effect units and the top unit share it. On a
// unit face running from 2 to 798 the screws land at 19 and 781, equally far from both ends of the
// frame.
void rackEars (juce::Graphics& g, juce::Rectangle<float> face)
{
    for (const float x : { face.getX() + 4, face.getRight() - 30 })
        for (const float y : { face.getY() + 22, face.getBottom() - 22 })
        {
            g.setColour (juce::Colour (0xff0c0a08));
            g.fillRoundedRectangle (x + 4, y - 6, 18, 12, 6);
            drawScrew (g, { x + 13, y }, 6.0f, 0.7f);
        }
}

// Drawn in the 800 x 150 frame of a rack slot; the caller scales it to wherever the unit is shown.
void drawUnitFace (juce::Graphics& g, bool reverb, bool on)
{
    const auto face = unitFrame.reduced (2);
    juce::Path p;
    p.addRoundedRectangle (face, 6);
    const auto base = reverb ? juce::Colour (0xff2e4a3a) : juce::Colour (0xffd8c8a0);
    fillVertical (g, p, base.brighter (0.2f), base.darker (0.35f));
    brushedStreaks (g, p, face, reverb ? 71u : 72u, 1.3f, 0.8f, 0.01f, 0.05f, true);
    bevel (g, p, 3.0f, 0.5f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (p, juce::PathStrokeType (2.0f));
    rackEars (g, face);

    const auto ink = reverb ? palette::cream : palette::ink;
    // Both units have their parts placed as if in slot 1, whose corner is (176, 248); a part at
    // page x 200 is drawn at x 24. If that slot moves in the layout, this offset has to move with
    // it.
    const auto o = juce::Point<float> (-176, -248);       // unit parts are laid out in rack coordinates of slot 1
    const auto rocker = layout().rect (reverb ? "rackReverbRocker" : "rackDelayRocker") + o;
    const auto lamp = layout().rect (reverb ? "rackReverbLit" : "rackDelayLit") + o;
    drawRocker (g, rocker, on, juce::Colour (0xff2a2624));
    drawLamp (g, lamp.getCentre(), 6.5f, reverb ? palette::ledGreen : palette::amber, on);
    drawText (g, "ON", Face::condensedBold, 10, { rocker.getX() - 4, rocker.getY() - 14, rocker.getWidth() + 8, 10 }, ink);

    if (reverb)
    {
        // A little picture of the plate hanging on its springs.
        const juce::Rectangle<float> window (130, 34, 200, 82);
        g.setColour (juce::Colour (0xff0e1410));
        g.fillRoundedRectangle (window, 6);
        juce::Path sheet;
        sheet.addRectangle (window.reduced (26, 18));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd0d6d2), window.getX() + 30, window.getY() + 20, juce::Colour (0xff6a726e), window.getRight() - 30, window.getBottom() - 20, false));
        g.fillPath (sheet);
        g.setColour (juce::Colour (0xffa0a8a4));
        for (const auto& c : { window.reduced (26, 18).getTopLeft(), window.reduced (26, 18).getTopRight(),
                               window.reduced (26, 18).getBottomLeft(), window.reduced (26, 18).getBottomRight() })
        {
            const auto corner = window.reduced (8, 6);
            // Each spring runs outwards from a sheet corner to the matching corner of a larger
            // inset, chosen by the side of the window's centre it lies on. The top left corner
            // (156, 52) is left of 230 and above 75, so its spring ends at (138, 40).
            const auto to = juce::Point<float> (c.x < window.getCentreX() ? corner.getX() : corner.getRight(), c.y < window.getCentreY() ? corner.getY() : corner.getBottom());
            g.drawLine ({ c, to }, 1.5f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.drawRoundedRectangle (window.translated (0, 1), 6, 1.0f);
        drawText (g, "PLATE REVERB", Face::serifBold, 26, { 346, 40, 170, 34 }, ink);
        drawText (g, "QUILLMOOR  TF-2", Face::condensedBold, 11, { 346, 82, 170, 12 }, ink.withAlpha (0.7f), juce::Justification::centred, 0.2f);
    }
    else
    {
        // Two tape reels behind a smoked window.
        const juce::Rectangle<float> window (118, 30, 170, 90);
        g.setColour (juce::Colour (0xff1a1410));
        g.fillRoundedRectangle (window, 8);
        for (const float cx : { window.getX() + 44, window.getRight() - 44 })
        {
            const juce::Point<float> c (cx, window.getCentreY());
            g.setColour (juce::Colour (0xff5a3a22));
            g.fillEllipse (c.x - 34, c.y - 34, 68, 68);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e4dc), c.x - 26, c.y - 26, juce::Colour (0xff6a6660), c.x + 26, c.y + 26, false));
            for (int s = 0; s < 3; ++s)
            {
                juce::Path spoke;
                // Wedges of 70 degrees start every 120, so they run 0 to 70, 120 to 190 and 240 to
                // 310, with the brown reel showing between. The inner proportion of 0.25 leaves a
                // hole of radius 6.5, which holds the hub of radius 5.
                spoke.addPieSegment (c.x - 26, c.y - 26, 52, 52, juce::degreesToRadians (120.0f * (float) s), juce::degreesToRadians (120.0f * (float) s + 70.0f), 0.25f);
                g.fillPath (spoke);
            }
            g.setColour (palette::soot);
            g.fillEllipse (c.x - 5, c.y - 5, 10, 10);
        }
        g.setColour (juce::Colour (0xff3a2414));
        g.drawLine (window.getX() + 44, window.getBottom() - 8, window.getRight() - 44, window.getBottom() - 8, 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRoundedRectangle (window.withHeight (30), 8);
        drawText (g, "TAPE DELAY", Face::serifBold, 24, { 298, 42, 136, 30 }, ink);
        drawText (g, "QUILLMOOR  TF-3", Face::condensedBold, 11, { 298, 82, 136, 12 }, ink.withAlpha (0.7f), juce::Justification::centred, 0.2f);
    }

    const std::pair<const char*, const char*> knobs[] = { { "rackReverbDecay", "DECAY" }, { "rackReverbMix", "MIX" },
                                                          { "rackDelayTime", "TIME" }, { "rackDelayRepeats", "REPEATS" }, { "rackDelayMix", "MIX" } };
    for (const auto& [name, caption] : knobs)
    {
        // The prefix picks the knobs: two of the five rows for the reverb, three for the delay. A
        // new knob needs a matching prefix to appear. Only its scale and caption are painted here,
        // because the knob is a separate piece.
        if (juce::String (name).startsWith (reverb ? "rackReverb" : "rackDelay"))
        {
            const auto k = layout().rect (name) + o;
            drawKnobScale (g, k.getCentre(), 42, 48, ink);
            drawText (g, caption, Face::condensedBold, 11, { k.getX() - 10, k.getBottom() + 5, k.getWidth() + 20, 11 }, ink, juce::Justification::centred, 0.15f);
        }
    }
}

void drawBay (juce::Graphics& g, juce::Rectangle<float> slot)
{
    g.setColour (juce::Colour (0xff080706));
    g.fillRect (slot);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2420), slot.getX(), slot.getY(), juce::Colour (0xff0a0908), slot.getX(), slot.getBottom(), false));
    g.fillRect (slot.reduced (30, 10));
    for (const float x : { slot.getX(), slot.getRight() - 28 })
    {
        fillVertical (g, juce::Rectangle<float> (x, slot.getY(), 28, slot.getHeight()), juce::Colour (0xff8a8e90), juce::Colour (0xff3a3c3e));
        // Holes start 12 down and repeat every 22 until the slot's bottom edge. Being 10 wide at x
        // + 9, they sit in the middle of the 28 wide rail.
        for (float y = slot.getY() + 12; y < slot.getBottom(); y += 22)
        {
            g.setColour (juce::Colour (0xff0a0a0a));
            g.fillRect (x + 9, y, 10.0f, 8.0f);
        }
    }
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    drawText (g, "EMPTY", Face::condensedBold, 20, slot, juce::Colours::white.withAlpha (0.08f), juce::Justification::centred, 0.6f);
}

// Paints directly in page coordinates, unlike drawUnitFace. The flag reaches only the rocker and
// the red lamp, so the rest of the unit is the same in both states.
void drawTopUnit (juce::Graphics& g, bool on)
{
    const auto unit = geometry::rackTopUnit();
    juce::Path p;
    p.addRoundedRectangle (unit, 6);
    fillVertical (g, p, juce::Colour (0xff3a3634), juce::Colour (0xff161413));
    bevel (g, p, 3.0f, 0.35f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (p, juce::PathStrokeType (2.0f));
    rackEars (g, unit);

    drawRocker (g, layout().rect ("rackPowerRocker"), on, juce::Colour (0xff8a1a12));
    drawLamp (g, layout().rect ("rackPowerLit").getCentre(), 6.5f, palette::ledRed, on);
    drawText (g, "POWER", Face::condensedBold, 11, { 206, 204, 104, 12 }, palette::cream, juce::Justification::centred, 0.2f);

    // A row holds the cap's rectangle, the knob's rectangle and the caption. Cap and caption
    // follow the first, the scale is centred on the second, so both rectangles need the same
    // centre for the rings to be concentric.
    for (const auto& [cap, knob, caption] : { std::tuple<const char*, const char*, const char*> { "rackCapInput", "rackInput", "SEND" },
                                              { "rackCapOutput", "rackOutput", "RETURN" } })
    {
        const auto k = layout().rect (knob);
        const auto c = layout().rect (cap);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5654), c.getX(), c.getY(), juce::Colour (0xff121110), c.getRight(), c.getBottom(), false));
        g.fillEllipse (c.reduced (6));
        g.setColour (palette::soot);
        g.drawEllipse (c.reduced (6), 1.5f);
        drawKnobScale (g, k.getCentre(), 41, 46, palette::cream);
        drawText (g, caption, Face::condensedBold, 11, { c.getX(), c.getBottom() + 4, c.getWidth(), 11 }, palette::cream, juce::Justification::centred, 0.2f);
    }

    // The meter face, lit from behind, without its needle.
    const auto m = layout().rect ("rackMeter");
    const auto pivot = layout().rect ("rackMeterPivot").getPosition();
    g.setColour (juce::Colour (0xff0a0908));
    g.fillRoundedRectangle (m.expanded (5), 5);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a3218), m.getCentreX(), m.getY() + 40, juce::Colour (0xff120c08), m.getCentreX(), m.getY() - 30, true));
    g.fillRect (m);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Keeps arcs and marks that reach past the meter's edge off the metal around it. The clip
        // ends with this block, before the captions under the meter are drawn.
        g.reduceClipRegion (m.toNearestIntEdges());
        juce::Path arc, red;
        // JUCE measures these angles clockwise from straight up. Amber covers -31 to 20 degrees
        // and red 20 to 31, so the two meet without overlapping.
        arc.addCentredArc (pivot.x, pivot.y, 90, 90, 0, juce::degreesToRadians (-31.0f), juce::degreesToRadians (20.0f), true);
        red.addCentredArc (pivot.x, pivot.y, 90, 90, 0, juce::degreesToRadians (20.0f), juce::degreesToRadians (31.0f), true);
        g.setColour (palette::amber);
        g.strokePath (arc, juce::PathStrokeType (1.4f));
        g.setColour (juce::Colour (0xffc01c10));
        g.strokePath (red, juce::PathStrokeType (4.0f));
        const float marks[] = { -29, -20, -11, -3, 5, 12, 20, 28 };
        for (const float deg : marks)
        {
            // The threshold sorts marks by zone: 20 and 28 are drawn red and 9 long, the other six
            // amber and 6 long.
            g.setColour (deg > 19 ? juce::Colour (0xffff4a2a) : palette::amber);
            g.drawLine ({ onCircle (pivot, 90, deg), onCircle (pivot, deg > 19 ? 99.0f : 96.0f, deg) }, 1.3f);
        }
        drawText (g, "VU", Face::serifBold, 16, { m.getCentreX() - 20, m.getBottom() - 30, 40, 16 }, palette::amber);
        drawText (g, "-", Face::sansBold, 12, { m.getX() + 6, m.getY() + 6, 14, 12 }, palette::amber);
        drawText (g, "+", Face::sansBold, 12, { m.getRight() - 20, m.getY() + 6, 14, 12 }, juce::Colour (0xffff4a2a));
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0, m.getY(), juce::Colours::transparentBlack, 0, m.getY() + 16, false));
    g.fillRect (m);
    drawText (g, "LOOP", Face::condensedBold, 11, { m.getX(), m.getBottom() + 10, m.getWidth(), 11 }, palette::cream, juce::Justification::centred, 0.3f);
    drawText (g, "Tarnfell", Face::serifBold, 30, { 820, 130, 130, 40 }, palette::gold);
    drawText (g, "EFFECTS LOOP", Face::condensedBold, 11, { 820, 172, 130, 11 }, palette::cream.withAlpha (0.7f), juce::Justification::centred, 0.2f);
}

// Paints the full 1152 x 768 page from back to front. The bays are left empty in either state,
// since the units are separate images that can go into either slot; only drawTopUnit looks at the
// flag.
void drawRackRoom (juce::Graphics& g, bool on)
{
    woodPlanks (g, { 0, 0, 1152, 640 }, juce::Colour (0xff50321e), 48, 201, true);
    woodPlanks (g, { 0, 640, 1152, 128 }, juce::Colour (0xff5e3a20), 30, 203);
    // A radial gradient from (576, 300) out to the corner (0, 0), a radius of about 649. Past that
    // the end colour holds, so the lower corners, about 742 away, stay at 60 percent black.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x28ffd8a0), 576, 300, juce::Colours::black.withAlpha (0.6f), 0, 0, true));
    g.fillRect (0, 0, 1152, 768);

    const auto box = geometry::rackCase();
    juce::Path shell;
    shell.addRoundedRectangle (box, 16);
    fillShadow (g, shell, 16, { 12, 16 }, 0.7f);
    woodPlanks (g, box, juce::Colour (0xff8a5630), 40, 207, true);
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (shell);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), box.getX(), box.getY(), juce::Colours::black.withAlpha (0.3f), box.getRight(), box.getBottom(), false));
        g.fillRect (box);
    }
    bevel (g, shell, 6.0f, 0.4f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (shell, juce::PathStrokeType (2.5f));
    g.setColour (juce::Colour (0xff0a0806));
    g.fillRect (box.reduced (28, 20));
    for (const auto& c : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
    {
        juce::Path corner;
        // The square starts centred on the case's corner and is then pushed inside. For a top left
        // corner at (0, 0) it moves from -20..20 to 0..40 on both axes, so one expression serves
        // all four corners.
        corner.addRoundedRectangle (juce::Rectangle<float> (40, 40).withCentre (c).constrainedWithin (box), 8);
        fillVertical (g, corner, juce::Colour (0xff3a3836), juce::Colour (0xff121110));
    }
    for (const float x : { box.getX() + 60, box.getRight() - 60 })
    {
        g.setColour (palette::soot);
        g.fillRoundedRectangle (x - 30, box.getBottom() - 4, 60, 16, 6);
    }

    drawTopUnit (g, on);
    drawBay (g, layout().rect ("rackSlot1"));
    drawBay (g, layout().rect ("rackSlot2"));
}

} // namespace

// Scaling is applied before the move, so the frame's origin lands on the top left of area. Width
// and height scale separately, and an area that is not 16:3 stretches the face. The saved state
// keeps the transform away from later drawing.
void drawRackUnit (juce::Graphics& g, juce::Rectangle<float> area, bool reverb, bool on)
{
    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (juce::AffineTransform::scale (area.getWidth() / unitFrame.getWidth(), area.getHeight() / unitFrame.getHeight())
                        .translated (area.getX(), area.getY()));
    drawUnitFace (g, reverb, on);
}

void addRackPieces (Pieces& pieces)
{
    pieces.push_back (cutFrom ("rackPlate", [] (juce::Graphics& g) { drawRackRoom (g, false); }));
    pieces.push_back (cutFrom ("rackBay1", [] (juce::Graphics& g) { drawRackRoom (g, false); }));
    pieces.push_back (cutFrom ("rackBay2", [] (juce::Graphics& g) { drawRackRoom (g, false); }));
    pieces.push_back (cutFrom ("rackPowerDark", [] (juce::Graphics& g) { drawRackRoom (g, false); }));
    // The lit lamp and the rocker come from the powered room, while the plate comes from the
    // unpowered one. Laid over the plate, they show the unit switched on.
    pieces.push_back (cutFrom ("rackPowerLit", [] (juce::Graphics& g) { drawRackRoom (g, true); }));
    pieces.push_back (cutFrom ("rackPowerRocker", [] (juce::Graphics& g) { drawRackRoom (g, true); }));
    pieces.push_back (cutFrom ("rackCapInput", [] (juce::Graphics& g) { drawRackRoom (g, false); }));
    pieces.push_back (cutFrom ("rackCapOutput", [] (juce::Graphics& g) { drawRackRoom (g, false); }));
    pieces.push_back (cutFrom ("rackMeter", [] (juce::Graphics& g) { drawRackRoom (g, false); }));

    const auto slot = layout().rect ("rackSlot1");
    for (const bool reverb : { true, false })
    {
        const std::string unit = reverb ? "rackReverb" : "rackDelay";
        // The unit switched off. The painter does no scaling, so the slot's size in the layout has
        // to agree with the 800 x 150 frame.
        pieces.push_back (standalone (unit, (int) slot.getWidth(), (int) slot.getHeight(), [reverb] (juce::Graphics& g) { drawUnitFace (g, reverb, false); }));
        // Puts the lit unit at its place on the page, where the layout's rectangles apply. With an
        // 800 x 150 slot at (176, 248), the offset removed in drawUnitFace is added back, and the
        // rocker lands on its own rectangle.
        auto inSlot = [reverb, slot] (juce::Graphics& g) { drawRackUnit (g, slot, reverb, true); };
        pieces.push_back (cutFrom (unit + "Rocker", inSlot));
        pieces.push_back (cutFrom (unit + "Lit", inSlot));
    }

    for (const auto& [name, knob] : { std::pair<const char*, const char*> { "rackKnobReverbDecay", "rackReverbDecay" }, { "rackKnobReverbMix", "rackReverbMix" },
                                      { "rackKnobDelayTime", "rackDelayTime" }, { "rackKnobDelayRepeats", "rackDelayRepeats" },
                                      { "rackKnobDelayMix", "rackDelayMix" }, { "rackKnobInput", "rackInput" }, { "rackKnobOutput", "rackOutput" } })
    {
        const auto size = layout().pixels (knob);
        // Of the names above, only rackInput and rackOutput match; the reverb and delay knobs get
        // the metal cap.
        const bool big = juce::String (knob).startsWith ("rackIn") || juce::String (knob).startsWith ("rackOut");
        pieces.push_back (standalone (name, size.getWidth(), size.getHeight(), [size, big] (juce::Graphics& g)
        {
            drawKnob (g, size.withZeroOrigin().toFloat(), big ? KnobStyle::colouredCap : KnobStyle::metalCap, palette::darkSteel);
        }));
    }
}

} // namespace art
