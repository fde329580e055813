// The pedal board, seen from above, with Plenk (compressor), Sorvo (chorus) and Dravo (fuzz). Each pedal has
// its own colour and face; the chorus has a lever in a bristle-lined slot instead of a knob.
#include "engine/Choices.h"
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"
#include "tools/art/Drawings.h"
#include "tools/art/Look.h"

namespace art
{

// Draws the pedal board scene and the single pedals in their various states, and adds the pictures
// to a list as named pieces. The pedal numbers 0, 1 and 2 pick colour, name, place, controls and
// layout names throughout; colour and name fall back to 2 for other values. addPedalsPieces sets
// up a PedalState per picture and wraps drawPedal or drawFloorAndBoard in a lambda for it.
// drawLever, bristleAt and brushColour serve both the finished chorus and the separate lever and
// bristle pieces, so a change to them shows in both.
juce::Colour pedalColour (int pedal)
{
    return pedal == 0 ? palette::plenk : (pedal == 1 ? palette::sorvo : palette::dravo);
}

// Gives the name for the order label and for the little pedals in drawStageBoard. The large pedals
// do not use it: drawPedal letters them from its own literals, so a new name has to go in both
// places.
const char* pedalName (int pedal)
{
    return pedal == 0 ? "PLENK" : (pedal == 1 ? "SORVO" : "DRAVO");
}

namespace
{

using namespace geometry;

// What a pedal picture shows beyond its fixed parts. The defaults give an unlit lamp, a released
// switch and an empty chorus slot; lever and bristles are read for pedal 1 alone.
struct PedalState
{
    bool lit = false, pressed = false, lever = false, bristles = false;
};

// The numbers count against the x direction: the places run fuzz, chorus, compressor from left to
// right, which is pedal 2, 1, 0. Do not use a pedal number as a position.
float pedalX (int pedal)                { return pedal == 0 ? compX : (pedal == 1 ? chorusX : fuzzX); }

// Paints the whole 1152 by 768 scene without pedals, from the floor upwards. Only the label at the
// end depends on order; places, shadows and cables stay put.
void drawFloorAndBoard (juce::Graphics& g, int order)
{
    woodPlanks (g, { 0, 0, 1152, 768 }, juce::Colour (0xff5a3a24), 64, 31, true);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 576, 380, juce::Colours::black.withAlpha (0.6f), 0, 0, true));
    g.fillRect (0, 0, 1152, 768);

    // A worn rug under the board.
    juce::Path rug;
    rug.addRoundedRectangle (30, 84, 1092, 640, 16);
    g.setColour (juce::Colour (0xff6a2018));
    g.fillPath (rug);
    g.setColour (palette::gold.withAlpha (0.5f));
    // The scaling is about (576, 404), the rug's own centre, so the gold line sits evenly inside
    // the edge: 1.5 percent of 546 and 2.5 percent of 320 both come to about 8 units. A rug of
    // another size or place needs new figures here.
    g.strokePath (rug, juce::PathStrokeType (3.0f), juce::AffineTransform::scale (0.985f, 0.975f, 576, 404));
    speckle (g, { 30, 84, 1092, 640 }, juce::Colours::black.withAlpha (0.25f), 2200, 1.2f, 77);

    const juce::Rectangle<float> board (56, 112, 1040, 560);
    juce::Path frame;
    frame.addRoundedRectangle (board, 14);
    fillShadow (g, frame, 14, { 10, 14 }, 0.7f);
    fillVertical (g, frame, juce::Colour (0xff8a8e90), juce::Colour (0xff3c3e40));
    bevel (g, frame, 3.0f, 0.5f, 0.5f);
    g.setColour (palette::soot);
    g.strokePath (frame, juce::PathStrokeType (2.0f));

    // The hook-and-loop deck between the rails.
    const auto deck = board.reduced (22, 26);
    juce::Path d;
    d.addRoundedRectangle (deck, 6);
    g.setColour (juce::Colour (0xff1a1818));
    g.fillPath (d);
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (d);
        speckle (g, deck, juce::Colours::white.withAlpha (0.05f), 6000, 0.8f, 5);
        for (float y = deck.getY() + 60; y < deck.getBottom(); y += 120)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRect (deck.getX(), y, deck.getWidth(), 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (deck.getX(), y + 3, deck.getWidth(), 1.0f);
        }
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0, deck.getY(), juce::Colours::transparentBlack, 0, deck.getY() + 18, false));
    g.fillRect (deck.withHeight (18));

    // Where a pedal stands its feet have pressed the deck; the shadows belong to the places, not the pedals.
    for (const float x : { fuzzX, chorusX, compX })
    {
        juce::Path place;
        place.addRoundedRectangle (x, pedalTop, pedalWidth, pedalHeight, 18);
        fillShadow (g, place, 10, { 8, 12 }, 0.8f);
    }

    // Patch cables between the places, and the input and output leads at the board's ends.
    auto cableBetween = [&g] (juce::Point<float> a, juce::Point<float> b, float sag)
    {
        juce::Path c;
        c.startNewSubPath (a);
        // Both control points hang sag units below their own end, so between ends of equal height
        // the cable dips by three quarters of sag: with 40 it falls from y 236 to 266.
        c.cubicTo (a.x + (b.x - a.x) * 0.3f, a.y + sag, a.x + (b.x - a.x) * 0.7f, b.y + sag, b.x, b.y);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.strokePath (c, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), juce::AffineTransform::translation (3, 6));
        g.setColour (juce::Colour (0xff2a2a2c));
        g.strokePath (c, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.strokePath (c, juce::PathStrokeType (2.0f), juce::AffineTransform::translation (-1, -2));
    };
    // Height 236 is the middle of the jacks that drawEnclosure paints from y 224 to 248, and going
    // 8 units inwards ends the cable within their width. Jacks and cables have to be moved
    // together.
    cableBetween ({ fuzzX + pedalWidth - 8, 236 }, { chorusX + 8, 236 }, 40);
    cableBetween ({ chorusX + pedalWidth - 8, 236 }, { compX + 8, 236 }, 40);
    cableBetween ({ compX + pedalWidth - 8, 236 }, { 1110, 180 }, 30);
    cableBetween ({ 42, 180 }, { fuzzX + 8, 236 }, 30);

    // The order label on the front rail: the signal runs from the input at the right to the amp at the left.
    const juce::Rectangle<float> label (352, 632, 448, 28);
    juce::Path tapeStrip;
    tapeStrip.addRectangle (label);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillPath (tapeStrip, juce::AffineTransform::translation (2, 3));
    fillVertical (g, tapeStrip, palette::tape.brighter (0.1f), palette::tape.darker (0.15f));
    const char* words[5] = { "AMP", pedalName (pedalChain (order)[2]), pedalName (pedalChain (order)[1]), pedalName (pedalChain (order)[0]), "IN" };
    const float step = label.getWidth() / 5.0f;
    for (int i = 0; i < 5; ++i)
    {
        const auto cell = juce::Rectangle<float> (label.getX() + step * (float) i, label.getY(), step, label.getHeight());
        const bool isPedal = i >= 1 && i <= 3;
        // pedalChain lists the pedals from the input on, but the label puts the input at the
        // right, so cells 1 to 3 take the entries 2, 1 and 0, as in words. The isPedal test keeps
        // cells 0 and 4 from asking for entries 3 and -1.
        const int pedal = isPedal ? pedalChain (order)[3 - i] : 0;
        drawText (g, words[i], Face::condensedBold, 15, cell.reduced (14, 0), isPedal ? pedalColour (pedal).darker (0.5f) : palette::ink);
        if (i < 4)
        {
            juce::Path arrow;
            const float ax = cell.getRight(), ay = cell.getCentreY();
            arrow.addTriangle (ax - 5, ay, ax + 4, ay - 5, ax + 4, ay + 5);
            g.setColour (palette::ink);
            g.fillPath (arrow);
        }
    }
}

// Draws the bare case in r, and has to come before the controls and lettering that go on it. The
// jacks keep fixed scene heights, while the other parts follow r.
void drawEnclosure (juce::Graphics& g, int pedal, juce::Rectangle<float> r)
{
    const auto colour = pedalColour (pedal);
    juce::Path shell;
    shell.addRoundedRectangle (r, 18);
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.45f), r.getX(), r.getY(), colour.darker (0.55f), r.getRight(), r.getBottom(), false));
    g.fillPath (shell);
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (shell);
        if (pedal == 2)
        {
            // Hammered finish.
            Noise n (91);
            // The noise starts from the same seed on each call, so the plain, lit and pressed
            // pictures rely on getting the same dents; with differing dents a patch would show its
            // edges on the pedal.
            for (int i = 0; i < 700; ++i)
            {
                const float x = r.getX() + n.next() * r.getWidth(), y = r.getY() + n.next() * r.getHeight(), s = n.between (3, 8);
                g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), x - s, y - s, juce::Colours::black.withAlpha (0.16f), x + s, y + s, false));
                g.fillEllipse (x - s, y - s, 2 * s, 2 * s);
            }
        }
        else if (pedal == 1)
            speckle (g, r, juce::Colours::white.withAlpha (0.35f), 900, 0.7f, 63);
        else
        {
            g.setColour (palette::cream.withAlpha (0.9f));
            g.fillRect (r.getX(), r.getY() + 292, r.getWidth(), 5.0f);
            g.fillRect (r.getX(), r.getY() + 301, r.getWidth(), 2.0f);
        }
    }
    bevel (g, shell, 4.0f, 0.45f, 0.55f);
    g.setColour (palette::soot);
    g.strokePath (shell, juce::PathStrokeType (2.2f));

    for (const auto& c : { r.getTopLeft().translated (16, 16), r.getTopRight().translated (-16, 16),
                           r.getBottomLeft().translated (16, -16), r.getBottomRight().translated (-16, -16) })
        drawScrew (g, c, 4.5f, 0.6f);

    // Jacks on both sides, output left, input right.
    for (const float x : { r.getX() - 2, r.getRight() - 10 })
    {
        // The jacks are 12 wide and stand out 2 units past the shell on either side, so they can
        // only be drawn once its clip has been lifted.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0dcd4), x, 226, juce::Colour (0xff5a5650), x, 248, false));
        g.fillRoundedRectangle (x, 224.0f, 12.0f, 24.0f, 3.0f);
    }
}

// Prints the scale and caption around a knob, both placed from the knob's layout rectangle. The
// knob itself is not drawn, as addPedalsPieces delivers it as a piece of its own.
void drawKnobPlace (juce::Graphics& g, const std::string& knob, const char* caption, juce::Colour ink)
{
    const auto k = layout().rect (knob);
    drawKnobScale (g, k.getCentre(), k.getWidth() * 0.5f + 3, k.getWidth() * 0.5f + 9, ink.withAlpha (0.85f));
    drawEngraved (g, caption, Face::condensedBold, 13, { k.getX() - 10, k.getBottom() + 10, k.getWidth() + 20, 14 }, ink);
}

// Draws the lever upright and down to the pivot, without a clip. A caller that wants the stalk to
// end at the slot has to set the clip first, as drawPedal does.
void drawLever (juce::Graphics& g)
{
    const auto p = chorusPivot();
    const float top = p.y - chorusLeverLength;
    juce::Path rod;
    rod.startNewSubPath (p.x - chorusStalkHalfWidth, p.y);
    rod.lineTo (p.x - 3.5f, top);
    rod.lineTo (p.x + 3.5f, top);
    rod.lineTo (p.x + chorusStalkHalfWidth, p.y);
    rod.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6864), p.x - 5, 0, juce::Colour (0xff4a4844), p.x + 5, 0, false));
    g.fillPath (rod);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff8f6f0), p.x - 3, 0, juce::Colour (0x00ffffff), p.x + 1, 0, false));
    g.fillPath (rod);
    g.setColour (palette::soot.withAlpha (0.8f));
    g.strokePath (rod, juce::PathStrokeType (1.0f));

    const float r = 13.0f;
    g.setGradientFill (juce::ColourGradient (palette::cream.brighter (0.3f), p.x - r * 0.5f, top - r * 0.6f, juce::Colour (0xff8a7a5a), p.x + r, top + r, true));
    g.fillEllipse (p.x - r, top - r, 2 * r, 2 * r);
    g.setColour (palette::soot);
    g.drawEllipse (p.x - r, top - r, 2 * r, 2 * r, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillEllipse (p.x - r * 0.55f, top - r * 0.65f, r * 0.6f, r * 0.4f);
}

// Clamps x to 0..1 and eases it, flat at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The
// callers pass values far outside that range and rely on the clamp.
float smooth (float x)                  { x = juce::jlimit (0.0f, 1.0f, x); return (3.0f - 2.0f * x) * x * x; }

// Bristles stand in a band about the slot: free to bend near its middle line, held fast at its edges.
void bristleAt (juce::Point<float> q, float& alpha, float& freedom)
{
    const auto p = chorusPivot();
    const auto d = q - p;
    const float r = d.getDistanceFromOrigin();
    const float degrees = juce::radiansToDegrees (std::atan2 (d.x, -d.y));
    const float off = std::abs (r - chorusLipRadius);
    const float angleEdge = smooth ((56.0f - std::abs (degrees)) / 4.0f);
    alpha = smooth ((13.0f - off) / 2.0f) * angleEdge;
    // Freedom is gone at 10 units off the middle line and at 52 degrees, just before alpha starts
    // to fall. At 8 units off, straight up, alpha is 1 and freedom 0.5; at 12 units alpha is 0.5
    // and freedom 0. A partly covered point therefore never has any freedom, and the hem of the
    // band stays still.
    freedom = smooth ((10.0f - off) / 4.0f) * smooth ((52.0f - std::abs (degrees)) / 6.0f);
}

// Gives an opaque colour for any point; how far the bristles cover it is left to bristleAt, so a
// caller has to bring the two together.
juce::Colour brushColour (juce::Point<float> q)
{
    const auto d = q - chorusPivot();
    const float r = d.getDistanceFromOrigin();
    // Straight up is 0. The 2 added below keeps the strand number from going negative, which the
    // unsigned cast needs, down to -2 radians, far past the 56 degrees where the bristles end.
    // Straight up is strand 520, and a strand is about 0.22 degrees wide.
    const float angle = std::atan2 (d.x, -d.y);
    // One strand per sliver of angle, with its own shade and a glint near its tip.
    const unsigned int strand = (unsigned int) std::floor ((angle + 2.0f) * 260.0f);
    Noise n (strand);
    const float shade = n.between (0.1f, 0.55f);
    const float glint = std::exp (-std::pow ((r - chorusLipRadius + n.between (-4, 4)) / 3.0f, 2.0f)) * n.between (0.1f, 0.5f);
    const float v = juce::jlimit (0.0f, 1.0f, shade * 0.55f + glint);
    return juce::Colour::fromFloatRGBA (v * 0.9f + 0.04f, v * 0.78f + 0.03f, v * 0.95f + 0.06f, 1.0f);
}

// The opening is an arc of 104 degrees turned into an outline 16 wide with round ends. The
// bristles reach up to 13 units either side of the arc and so overlap the rim by 5, which is why
// they come after it.
void drawSlot (juce::Graphics& g, bool bristles)
{
    const auto p = chorusPivot();
    juce::Path slot;
    slot.addCentredArc (p.x, p.y, chorusLipRadius, chorusLipRadius, 0, juce::degreesToRadians (-52.0f), juce::degreesToRadians (52.0f), true);
    const juce::PathStrokeType wide (16.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path opening;
    wide.createStrokedPath (opening, slot);
    g.setColour (juce::Colour (0xff0b0806));
    g.fillPath (opening);
    g.setColour (juce::Colour (0xffd8d4cc));
    g.strokePath (opening, juce::PathStrokeType (2.4f));
    bevel (g, opening, 3.0f, 0.1f, 0.6f);

    if (bristles)
    {
        // Each half-unit cell takes its colour from the point at its middle. Cells outside this
        // area are not visited, so the rectangle has to hold the whole band, or the bristles end
        // in a straight cut.
        const auto area = layout().rect ("pedalsChorusBrush");
        for (float y = area.getY(); y < area.getBottom(); y += 0.5f)
            for (float x = area.getX(); x < area.getRight(); x += 0.5f)
            {
                float alpha, freedom;
                bristleAt ({ x + 0.25f, y + 0.25f }, alpha, freedom);
                if (alpha > 0.0f)
                {
                    g.setColour (brushColour ({ x + 0.25f, y + 0.25f }).withAlpha (alpha));
                    g.fillRect (x, y, 0.5f, 0.5f);
                }
            }
    }
}

// Draws one complete pedal at its place in the scene, with nothing around it. Lamp and footswitch
// are centred on the layout rectangles ending in Lit and Down, the same names under which
// addPedalsPieces adds their patches.
void drawPedal (juce::Graphics& g, int pedal, const PedalState& s)
{
    const juce::Rectangle<float> r (pedalX (pedal), pedalTop, pedalWidth, pedalHeight);
    drawEnclosure (g, pedal, r);
    const auto ink = palette::cream;

    if (pedal == 1)
    {
        const auto p = chorusPivot();
        drawSlot (g, s.bristles);
        drawEngraved (g, "SLOW", Face::condensedBold, 12, { p.x - 112, p.y - 44, 50, 14 }, ink);
        drawEngraved (g, "FAST", Face::condensedBold, 12, { p.x + 62, p.y - 44, 50, 14 }, ink);
        drawEngraved (g, "SPEED", Face::condensedBold, 11, { p.x - 40, p.y - 14, 80, 12 }, ink.withAlpha (0.8f));
        if (s.lever)
        {
            juce::Graphics::ScopedSaveState save (g);
            // The lever may show only outside a circle just under the slot's middle line, so that
            // the stalk seems to come out of the slot. With non-zero winding off, the area inside
            // both the case rectangle and the circle counts twice and drops out. The
            // pedalsChorusLeverClip piece repeats this radius and has to change with it.
            const float lip = chorusLipRadius - 0.3f * chorusStalkSize;
            juce::Path outsideLip;
            outsideLip.addRectangle (r);
            outsideLip.addEllipse (p.x - lip, p.y - lip, 2 * lip, 2 * lip);
            outsideLip.setUsingNonZeroWinding (false);
            g.reduceClipRegion (outsideLip);
            drawLever (g);
        }
    }
    else
    {
        drawKnobPlace (g, pedal == 2 ? "pedalsFuzzFuzz" : "pedalsCompSustain", pedal == 2 ? "FUZZ" : "SUSTAIN", ink);
        drawKnobPlace (g, pedal == 2 ? "pedalsFuzzVolume" : "pedalsCompRelease", pedal == 2 ? "VOLUME" : "RELEASE", ink);
    }

    const auto lit = layout().rect (pedal == 0 ? "pedalsCompLit" : (pedal == 1 ? "pedalsChorusLit" : "pedalsFuzzLit"));
    drawLamp (g, lit.getCentre(), 4.5f, pedal == 1 ? juce::Colour (0xff6ab0ff) : palette::ledRed, s.lit);

    // The name plate: each pedal lettered in its own manner.
    const juce::Rectangle<float> plate (r.getX() + 20, pedal == 1 ? 386.0f : 372.0f, r.getWidth() - 40, 56);
    if (pedal == 2)
    {
        drawText (g, "DRAVO", Face::serifBold, 44, plate.translated (2, 3), juce::Colours::black.withAlpha (0.45f));
        drawText (g, "DRAVO", Face::serifBold, 44, plate, palette::cream);
        drawEngraved (g, "FUZZ", Face::condensedBold, 12, { plate.getX(), plate.getBottom() + 2, plate.getWidth(), 14 }, palette::ink);
    }
    else if (pedal == 0)
    {
        juce::Path badge;
        badge.addRoundedRectangle (plate.reduced (10, 6), 8);
        g.setColour (palette::ink.withAlpha (0.85f));
        g.fillPath (badge);
        drawText (g, "PLENK", Face::condensedBold, 34, plate.reduced (10, 6), palette::cream, juce::Justification::centred, 0.12f);
        drawEngraved (g, "COMPRESSOR", Face::condensedBold, 11, { plate.getX(), plate.getBottom() + 2, plate.getWidth(), 13 }, palette::cream);
    }
    else
    {
        drawText (g, "Sorvo", Face::serifBold, 40, plate.translated (2, 3), juce::Colours::black.withAlpha (0.45f));
        drawText (g, "Sorvo", Face::serifBold, 40, plate, juce::Colour (0xfff4e8ff));
        drawEngraved (g, "CHORUS", Face::condensedBold, 11, { plate.getX(), plate.getBottom() + 2, plate.getWidth(), 13 }, palette::cream);
    }

    const auto down = layout().rect (pedal == 0 ? "pedalsCompDown" : (pedal == 1 ? "pedalsChorusDown" : "pedalsFuzzDown"));
    drawFootswitch (g, down.getCentre(), 30.0f, s.pressed);
    drawText (g, "QUILLMOOR AUDIO", Face::condensedBold, 8, { r.getX(), r.getBottom() - 30, r.getWidth(), 10 }, palette::cream.withAlpha (0.6f));
}

} // namespace

// Appends this scene's pieces to the list. The lambdas hold copies of their pedal and state, so
// each stays right however late it is run.
void addPedalsPieces (Pieces& pieces)
{
    pieces.push_back (cutFrom ("pedalsBoard", [] (juce::Graphics& g) { drawFloorAndBoard (g, 0); }));
    for (int n = 1; n < PedalOrderChoice::count; ++n)
        pieces.push_back (cutFrom ("pedalsBoardOrder" + std::to_string (n), [n] (juce::Graphics& g) { drawFloorAndBoard (g, n); }));

    struct Named { const char* base; int pedal; };
    for (const auto& [base, pedal] : { Named { "pedalsComp", 0 }, Named { "pedalsChorus", 1 }, Named { "pedalsFuzz", 2 } })
    {
        // A C++17 lambda cannot capture a structured binding, hence the plain copy.
        const int p = pedal;
        const std::string name (base);
        PedalState plain;
        plain.bristles = true;
        if (p == 1)
        {
            // Only the whole chorus picture includes the lever. Its lamp and switch patches come
            // from plain, with bristles but no lever, and pedalsChorusPlate has neither, which
            // leaves the slot open for the separate pieces below.
            auto whole = plain;
            whole.lever = true;
            pieces.push_back (cutFrom (name, [p, whole] (juce::Graphics& g) { drawPedal (g, p, whole); }));
            PedalState bare;
            pieces.push_back (cutFrom ("pedalsChorusPlate", [p, bare] (juce::Graphics& g) { drawPedal (g, p, bare); }));
        }
        else
            pieces.push_back (cutFrom (name, [p, plain] (juce::Graphics& g) { drawPedal (g, p, plain); }));

        auto lit = plain;
        lit.lit = true;
        pieces.push_back (cutFrom (name + "Lit", [p, lit] (juce::Graphics& g) { drawPedal (g, p, lit); }));
        auto pressed = plain;
        pressed.pressed = true;
        pieces.push_back (cutFrom (name + "Down", [p, pressed] (juce::Graphics& g) { drawPedal (g, p, pressed); }));
    }

    for (const auto& [name, knob] : { std::pair<const char*, const char*> { "pedalsKnobFuzz", "pedalsFuzzFuzz" },
                                      { "pedalsKnobFuzzVolume", "pedalsFuzzVolume" },
                                      { "pedalsKnobSustain", "pedalsCompSustain" },
                                      { "pedalsKnobRelease", "pedalsCompRelease" } })
    {
        // The size comes from the knob's rectangle on the pedal, but the drawing starts at (0, 0),
        // as a standalone piece has no scene around it.
        const auto size = layout().pixels (knob);
        pieces.push_back (standalone (name, size.getWidth(), size.getHeight(), [size] (juce::Graphics& g)
        {
            drawKnob (g, size.withZeroOrigin().toFloat(), KnobStyle::chickenHead, {});
        }));
    }

    pieces.push_back (cutFrom ("pedalsChorusLever", [] (juce::Graphics& g) { drawLever (g); }));
    pieces.push_back (cutFrom ("pedalsChorusLeverClip", [] (juce::Graphics& g)
    {
        // Where the lever may show while the bristles are not drawn: everything above the slot's lip.
        const auto p = chorusPivot();
        const float lip = chorusLipRadius - 0.3f * chorusStalkSize;
        juce::Path region;
        region.addRectangle (layout().rect ("pedalsChorusLeverClip"));
        region.addEllipse (p.x - lip, p.y - lip, 2 * lip, 2 * lip);
        region.setUsingNonZeroWinding (false);
        g.setColour (juce::Colours::white);
        g.fillPath (region);
    }));
    // This colour is opaque right to the edges of the area; the shape of the bristles is only in
    // the mask piece that follows.
    pieces.push_back (shaded ("pedalsChorusBrush", "pedalsChorusBrush", [] (juce::Point<float> q) { return brushColour (q); }));
    pieces.push_back (shaded ("pedalsChorusBrushMask", "pedalsChorusBrush", [] (juce::Point<float> q)
    {
        float alpha, freedom;
        bristleAt (q, alpha, freedom);
        // Red holds how far a bristle can bend and alpha how much it covers. As freedom is 0
        // wherever alpha is below 1, red keeps its value even if the image stores colours
        // multiplied by alpha.
        return juce::Colour::fromFloatRGBA (freedom, 0.0f, 0.0f, alpha);
    }));
}

} // namespace art
