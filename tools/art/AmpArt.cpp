// The amp page: the head on its cabinet in a wood-panelled room (one tall picture that slides), the plates fixed
// to the window, and the microphones and cones the editor moves and swaps.
#include "engine/Choices.h"
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"
#include "tools/art/Drawings.h"
#include "tools/art/Look.h"

namespace art
{

// Paints from back to front as discs about one centre. Every size is a fraction of R, so the cone
// scales with its area. R comes from the width alone, which means the area should be square.
void drawCone (juce::Graphics& g, juce::Rectangle<float> area, const std::string& kind, bool torn)
{
    const auto c = area.getCentre();
    const float R = area.getWidth() * 0.5f;
    auto disc = [&c] (float r) { return juce::Rectangle<float> (2 * r, 2 * r).withCentre (c); };

    // Basket rim with its bolts.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6660), c.x - R, c.y - R, juce::Colour (0xff1a1816), c.x + R, c.y + R, false));
    g.fillEllipse (disc (R));
    for (int i = 0; i < 8; ++i)
    {
        // Eight bolts 45 degrees apart. The start at 22.5 degrees keeps them off the horizontal
        // and vertical axes.
        const auto b = onCircle (c, R * 0.93f, 22.5f + 45.0f * (float) i);
        g.setColour (juce::Colour (0xff0e0c0a));
        g.fillEllipse (b.x - R * 0.03f, b.y - R * 0.03f, R * 0.06f, R * 0.06f);
    }

    // Kinds other than Cream and Black get the green speaker's colours, here and for the dust cap.
    const auto paper = kind == "Cream" ? juce::Colour (0xffd9c49a) : (kind == "Black" ? juce::Colour (0xff1e1c1b) : juce::Colour (0xff4a4c40));
    const auto capColour = kind == "Cream" ? juce::Colour (0xffeadbb8) : (kind == "Black" ? juce::Colour (0xff0c0b0b) : juce::Colour (0xff3c6a3a));

    // Surround, then the cone lit from the upper left with its pressed ribs, then the dust cap.
    g.setGradientFill (juce::ColourGradient (paper.darker (0.6f), c.x, c.y - R * 0.86f, paper.darker (0.2f), c.x, c.y + R * 0.86f, false));
    // Each later disc is smaller and leaves a ring of the one before it. The surround is what
    // stays visible between 0.78 R and 0.86 R.
    g.fillEllipse (disc (R * 0.86f));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (disc (R * 0.8f), R * 0.02f);
    // A radial gradient with its bright middle up and to the left of the cone's own centre, which
    // gives the light its direction.
    juce::ColourGradient cone (paper.brighter (0.35f), c.x - R * 0.35f, c.y - R * 0.4f, paper.darker (0.7f), c.x + R * 0.78f, c.y + R * 0.78f, true);
    g.setGradientFill (cone);
    g.fillEllipse (disc (R * 0.78f));
    // Five rings at 0.39 R to 0.75 R, all inside the cone's edge at 0.78 R. Dark and light
    // alternate, so they read as ridges.
    for (int i = 1; i <= 5; ++i)
    {
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (0.08f));
        g.drawEllipse (disc (R * (0.3f + 0.09f * (float) i)), R * 0.012f);
    }
    // The shadow around the dust cap grows from clear at the centre to dark at 0.3 R. The cap
    // painted next covers it up to 0.24 R, so only a narrow ring remains.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), c.x, c.y, juce::Colours::black.withAlpha (0.35f), c.x + R * 0.3f, c.y, true));
    g.fillEllipse (disc (R * 0.32f));
    g.setGradientFill (juce::ColourGradient (capColour.brighter (0.6f), c.x - R * 0.12f, c.y - R * 0.14f, capColour.darker (0.5f), c.x + R * 0.2f, c.y + R * 0.2f, true));
    g.fillEllipse (disc (R * 0.24f));
    g.setColour (juce::Colours::white.withAlpha (kind == "Black" ? 0.35f : 0.25f));
    g.fillEllipse (disc (R * 0.08f).translated (-R * 0.08f, -R * 0.1f));

    if (torn)
    {
        // A ragged tear running out from the dust cap, a flap of paper folded back along it.
        Noise n (5);
        // The two edges of the tear are collected point by point along a common spine and joined
        // into one outline afterwards.
        std::vector<juce::Point<float>> upper, lower;
        const int steps = 14;
        for (int i = 0; i <= steps; ++i)
        {
            const float t = (float) i / (float) steps;
            // The angle is measured clockwise from the top, as the sine and cosine below show. It
            // turns from -110 degrees, a little below the left, to -40 degrees, at the upper left.
            const float angle = juce::degreesToRadians (-110.0f + 70.0f * t);
            // The tear starts at 0.26 R, just outside the dust cap, and ends at 0.74 R, so its
            // spine stays on the cone's paper.
            const float radius = R * (0.26f + 0.48f * t);
            const auto spine = juce::Point<float> (c.x + radius * std::sin (angle), c.y - radius * std::cos (angle));
            // A unit vector at right angles to the radius. Moving along it by plus or minus half
            // the width gives the two edges.
            const auto across = juce::Point<float> (std::cos (angle), std::sin (angle));
            // The sine is near zero at both ends and largest in the middle, so the tear tapers.
            // The factor 3.1 stays just under pi, which keeps the sine from going negative at t =
            // 1.
            const float half = R * (0.02f + 0.09f * std::sin (t * 3.1f)) + R * n.between (0.0f, 0.025f);
            upper.push_back (spine - across * (half + R * n.between (0.0f, 0.02f)));
            lower.push_back (spine + across * (half * 0.7f + R * n.between (0.0f, 0.02f)));
        }
        juce::Path rip;
        rip.startNewSubPath (upper.front());
        for (const auto& p : upper) rip.lineTo (p);
        // The second edge is walked backwards, so the outline goes out along one side and returns
        // along the other without crossing itself.
        for (auto it = lower.rbegin(); it != lower.rend(); ++it) rip.lineTo (*it);
        rip.closeSubPath();
        g.setColour (juce::Colour (0xff050404));
        g.fillPath (rip);
        juce::Path flap;
        // The fixed indices 4, 7 and 9 need an edge of at least ten points; there are steps + 1 =
        // 15.
        flap.startNewSubPath (upper[4]);
        flap.lineTo (upper[9]);
        // The flap's tip lies beyond the edge, away from the gap, by 0.9 of the gap's width at
        // that point. This makes it look folded back.
        flap.lineTo (upper[7] + (upper[7] - lower[7]) * 0.9f);
        flap.closeSubPath();
        g.setColour (paper.brighter (0.5f));
        g.fillPath (flap);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (flap, juce::PathStrokeType (R * 0.01f));
        g.setColour (paper.brighter (0.8f).withAlpha (0.7f));
        // The torn edge is stroked after the flap, so its pale line also runs over the flap's
        // base.
        g.strokePath (rip, juce::PathStrokeType (R * 0.012f));
        juce::Path tapeStrip;
        // The strip is built around the origin so that the rotation turns it about its own middle;
        // only then is it moved onto the cone.
        tapeStrip.addRectangle (-R * 0.2f, -R * 0.07f, R * 0.4f, R * 0.14f);
        tapeStrip.applyTransform (juce::AffineTransform::rotation (0.9f).translated (c.x + R * 0.05f, c.y - R * 0.1f));
        g.setColour (juce::Colour (0xd0c8c4b8));
        g.fillPath (tapeStrip);
    }
}

// Draws one of three microphones, scaled to the given rectangle. The first two kinds return from
// their own blocks, and any other type name gets the ribbon.
void drawMicrophone (juce::Graphics& g, juce::Rectangle<float> a, const std::string& type)
{
    const float w = a.getWidth(), h = a.getHeight(), x = a.getX(), y = a.getY(), cx = a.getCentreX();
    const juce::Colour chrome1 (0xfff4f2ee), chrome2 (0xff4a4846);

    if (type == "Dynamic")
    {
        // A ball grille on a tapered black body, seen from behind the capsule.
        juce::Path body;
        body.startNewSubPath (cx - w * 0.34f, y + h * 0.4f);
        body.lineTo (cx + w * 0.34f, y + h * 0.4f);
        body.lineTo (cx + w * 0.18f, y + h);
        body.lineTo (cx - w * 0.18f, y + h);
        body.closeSubPath();
        // Both ends of the gradient share the same y, so the shade changes only from left to
        // right, as on a round body.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a4c), cx - w * 0.3f, 0, juce::Colour (0xff0c0c0e), cx + w * 0.3f, 0, false));
        g.fillPath (body);
        g.setColour (juce::Colours::black);
        g.strokePath (body, juce::PathStrokeType (w * 0.03f));
        // The ball reaches down to 0.48 h while the body starts at 0.4 h. Painted second, it hides
        // the body's flat top.
        const juce::Rectangle<float> ball (x + w * 0.04f, y, w * 0.92f, h * 0.48f);
        g.setGradientFill (juce::ColourGradient (chrome1, ball.getX() + ball.getWidth() * 0.3f, ball.getY() + ball.getHeight() * 0.25f, chrome2, ball.getRight(), ball.getBottom(), true));
        g.fillEllipse (ball);
        // The clip lasts until this block returns. The rim drawn at the end is therefore cut as
        // well and shows only the half of its line that lies inside the ball.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path mesh;
        mesh.addEllipse (ball);
        g.reduceClipRegion (mesh);
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        // The lines lean by the ball's height, so the ones that end inside at the lower left must
        // begin outside it at the top. The lower limit on the step keeps the mesh open, and the
        // loop short, in a small picture.
        for (float d = -ball.getWidth(); d < ball.getWidth() * 2; d += juce::jmax (1.2f, w * 0.09f))
        {
            g.drawLine (ball.getX() + d, ball.getY(), ball.getX() + d + ball.getHeight(), ball.getBottom(), juce::jmax (0.4f, w * 0.025f));
            g.drawLine (ball.getX() + d + ball.getHeight(), ball.getY(), ball.getX() + d, ball.getBottom(), juce::jmax (0.4f, w * 0.025f));
        }
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (ball, w * 0.03f);
        return;
    }

    if (type == "Condenser")
    {
        // A large-diaphragm body: gold ring, mesh head and a long cylinder.
        const juce::Rectangle<float> head (x + w * 0.08f, y, w * 0.84f, h * 0.46f);
        // The body starts at 0.44 h and the head ends at 0.46 h. This overlap leaves no gap
        // between them.
        const juce::Rectangle<float> body (x + w * 0.14f, y + h * 0.44f, w * 0.72f, h * 0.56f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d2c4), body.getX(), 0, juce::Colour (0xff5e5a52), body.getRight(), 0, false));
        g.fillRoundedRectangle (body, w * 0.1f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawRoundedRectangle (body, w * 0.1f, w * 0.025f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0d890), head.getX(), 0, juce::Colour (0xff8a6a28), head.getRight(), 0, false));
        // The gold ring is painted before the head, which covers the top of it; about 0.03 h of
        // its 0.05 h stays in view.
        g.fillRect (body.getX(), body.getY(), body.getWidth(), h * 0.05f);
        g.setGradientFill (juce::ColourGradient (chrome1, head.getX() + head.getWidth() * 0.3f, head.getY() + head.getHeight() * 0.2f, chrome2, head.getRight(), head.getBottom(), true));
        g.fillRoundedRectangle (head, w * 0.4f);
        juce::Graphics::ScopedSaveState save (g);
        juce::Path mesh;
        mesh.addRoundedRectangle (head, w * 0.4f);
        g.reduceClipRegion (mesh);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        // The step has a lower limit of 1.2, so the lines stay apart in a small picture and the
        // loop still advances.
        for (float yy = head.getY(); yy < head.getBottom(); yy += juce::jmax (1.2f, h * 0.04f))
            g.drawLine (head.getX(), yy, head.getRight(), yy, juce::jmax (0.4f, h * 0.012f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The outline is stroked under its own clip, so only the inner half of the line appears.
        g.strokePath (mesh, juce::PathStrokeType (w * 0.03f));
        return;
    }

    // Ribbon: a rounded box with slots, on a yoke.
    const juce::Rectangle<float> box (x + w * 0.06f, y, w * 0.88f, h * 0.72f);
    g.setColour (juce::Colour (0xff2a2826));
    // The stem starts 2 units inside the box, which is painted over it, so no seam shows where
    // they meet.
    g.fillRect (cx - w * 0.07f, box.getBottom() - 2, w * 0.14f, h - box.getHeight() + 2);
    g.fillRoundedRectangle (cx - w * 0.3f, y + h * 0.9f, w * 0.6f, h * 0.1f, w * 0.04f);
    g.setGradientFill (juce::ColourGradient (chrome1, box.getX(), box.getY(), chrome2, box.getRight(), box.getBottom(), false));
    g.fillRoundedRectangle (box, w * 0.28f);
    const int slots = 7;
    for (int i = 0; i < slots; ++i)
    {
        // Dividing by slots - 1 puts the first slot at 0.16 of the box's height and the last at
        // 0.84. The count must be at least 2.
        const float yy = box.getY() + box.getHeight() * (0.16f + 0.68f * (float) i / (float) (slots - 1));
        g.setColour (juce::Colour (0xff121110));
        g.fillRoundedRectangle (box.getX() + box.getWidth() * 0.16f, yy - h * 0.014f, box.getWidth() * 0.68f, h * 0.028f, h * 0.01f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (box, w * 0.28f, w * 0.025f);
}

namespace
{

using namespace geometry;

// What a drawing of the head shows. Switch and lamp are separate, so a lit lamp can be drawn
// without moving a switch. By default both switches are on and both lamps are dark.
struct AmpState
{
    bool power = true, drive = true, pilotLit = false, driveLit = false;
};

// Uses the coordinates of the whole tall picture, 1152 wide and 1728 high, with ampFloorY as the
// line where wall meets floor. Later layers cover earlier ones, so the order of the steps matters.
void drawRoom (juce::Graphics& g)
{
    // Wood panelling with a rail, a floor of boards and a rug where the cabinets stand.
    woodPlanks (g, { 0, 0, 1152, ampFloorY }, juce::Colour (0xff6a4024), 48, 101, true);
    // A warm glow at the upper middle that turns to shadow further out. It goes on before the
    // rails and the skirting board, so they keep their full colour.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x30ffd8a0), 576, 200, juce::Colours::black.withAlpha (0.55f), 0, 1180, true));
    g.fillRect (0.0f, 0.0f, 1152.0f, ampFloorY);
    // Two rails, each with a 6-unit strip of shadow directly beneath it.
    for (const float y : { 360.0f, 1000.0f })
    {
        fillVertical (g, juce::Rectangle<float> (0, y, 1152, 18), juce::Colour (0xff8a5a32), juce::Colour (0xff3a2212));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, y + 18, 1152.0f, 6.0f);
    }
    // Skirting board.
    fillVertical (g, juce::Rectangle<float> (0, ampFloorY - 40, 1152, 40), juce::Colour (0xff4a2c18), juce::Colour (0xff24140a));
    woodPlanks (g, { 0, ampFloorY, 1152, 1728 - ampFloorY }, juce::Colour (0xff5e3a20), 34, 103);
    // The floor is darkest against the wall and clears over 80 units, which sets the wall back
    // from the boards.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0, ampFloorY, juce::Colours::transparentBlack, 0, ampFloorY + 80, false));
    g.fillRect (0.0f, ampFloorY, 1152.0f, 80.0f);
    juce::Path rug;
    rug.addEllipse (120, ampFloorY - 10, 912, 120);
    g.setColour (juce::Colour (0xff5a1a14));
    g.fillPath (rug);
    g.setColour (palette::gold.withAlpha (0.35f));
    // The gold line is the rug's own outline made smaller about the rug's centre: 120 + 912 / 2 =
    // 576 across, and 50 below the floor line. With another pivot it would slide off centre.
    g.strokePath (rug, juce::PathStrokeType (3.0f), juce::AffineTransform::scale (0.94f, 0.8f, 576, ampFloorY + 50));
    speckle (g, { 0, ampFloorY, 1152, 548 }, juce::Colours::black.withAlpha (0.2f), 1500, 1.4f, 9);
}

// Draws the panel, scales, captions, switches and lamps, but not the knobs, which are pieces of
// their own. Knobs, switches and lamps take their places from the layout, while the panel, group
// captions and rules are fixed numbers. Moving a control in the layout therefore means checking
// those as well.
void drawHeadControls (juce::Graphics& g, const AmpState& s)
{
    const juce::Rectangle<float> panel (46, 362, 1060, 160);
    juce::Path p;
    p.addRoundedRectangle (panel, 8);
    fillVertical (g, p, juce::Colour (0xffe8cf90), juce::Colour (0xffb08a48));
    brushedStreaks (g, p, panel, 3, 1.5f, 0.8f, 0.02f, 0.07f, false);
    bevel (g, p, 3.0f, 0.5f, 0.5f);
    g.setColour (palette::ink);
    g.strokePath (p, juce::PathStrokeType (1.6f));

    const auto ink = juce::Colour (0xff3a220e);
    // Each pair holds a name in the layout and the caption printed below that knob. The name has
    // to exist in the layout, because the loop looks it up.
    const std::pair<const char*, const char*> knobs[] = { { "knobClean", "CLEAN" }, { "knobGain", "GAIN" }, { "knobDriveLevel", "LEVEL" },
                                                          { "knobBass", "BASS" }, { "knobMid", "MIDDLE" }, { "knobTreble", "TREBLE" },
                                                          { "knobPresence", "PRESENCE" }, { "knobMaster", "MASTER" } };
    for (const auto& [name, caption] : knobs)
    {
        const auto k = layout().rect (name);
        drawKnobScale (g, k.getCentre(), 40, 46, ink);
        // The caption's box is 14 units wider than the knob's on either side, which gives the
        // longer words room while keeping them centred under the knob.
        drawText (g, caption, Face::condensedBold, 12, { k.getX() - 14, k.getBottom() + 10, k.getWidth() + 28, 13 }, ink, juce::Justification::centred, 0.06f);
    }

    // Group captions above the knobs and thin rules between the groups.
    drawText (g, "CLEAN", Face::condensedBold, 11, { 40, 372, 115, 12 }, ink.withAlpha (0.8f));
    drawText (g, "DRIVE CHANNEL", Face::condensedBold, 11, { 150, 372, 290, 12 }, ink.withAlpha (0.8f));
    drawText (g, "TONE", Face::condensedBold, 11, { 460, 372, 400, 12 }, ink.withAlpha (0.8f));
    drawText (g, "POWER", Face::condensedBold, 11, { 950, 372, 140, 12 }, ink.withAlpha (0.8f));
    for (const float x : { 146.0f, 446.0f, 950.0f })
    {
        g.setColour (ink.withAlpha (0.45f));
        g.fillRect (x, 380.0f, 1.5f, 128.0f);
    }

    const auto toggle = layout().rect ("ampToggle");
    // The switch follows s.drive and the lamp below follows s.driveLit, so changing one leaves the
    // other as it was.
    drawToggle (g, toggle, s.drive);
    drawText (g, "ON", Face::condensedBold, 9, { toggle.getX(), toggle.getY() - 4, toggle.getWidth(), 9 }, ink);
    drawText (g, "OFF", Face::condensedBold, 9, { toggle.getX(), toggle.getBottom() + 4, toggle.getWidth(), 9 }, ink);
    drawText (g, "DRIVE", Face::condensedBold, 12, { toggle.getX() - 8, 495, toggle.getWidth() + 70, 13 }, ink);
    const auto lamp = layout().rect ("ampDriveLit");
    drawLamp (g, lamp.getCentre(), 6.5f, palette::amber, s.driveLit);

    const auto power = layout().rect ("ampPower");
    drawToggle (g, power, s.power);
    drawText (g, "ON", Face::condensedBold, 9, { power.getX(), power.getY() - 4, power.getWidth(), 9 }, ink);
    drawText (g, "OFF", Face::condensedBold, 9, { power.getX(), power.getBottom() + 4, power.getWidth(), 9 }, ink);
    drawText (g, "POWER", Face::condensedBold, 12, { power.getX() - 10, 495, power.getWidth() + 20, 13 }, ink);
    const auto pilot = layout().rect ("ampPilotLit");
    // Only s.pilotLit lights the jewel. Turning s.power off moves the switch and nothing else in
    // the drawing.
    drawJewelLamp (g, pilot.getCentre(), 17.0f, juce::Colour (0xffff3a1c), s.pilotLit);
    drawText (g, "PILOT", Face::condensedBold, 12, { pilot.getX() - 10, 495, pilot.getWidth() + 20, 13 }, ink);
}

// Builds the head from back to front: handle, shell, cloth, badge, controls and screws. It is used
// for the head alone, for its switch and lamp variants, and inside the two cabinet drawings that
// include a head, so a change here shows in all of them.
void drawHead (juce::Graphics& g, const AmpState& s)
{
    const auto head = ampHead();
    // The shell begins 24 units below the top of the head's rectangle, which leaves the space
    // above it for the handle.
    const juce::Rectangle<float> box (head.getX(), head.getY() + 24, head.getWidth(), head.getHeight() - 24);

    // The leather handle on top.
    juce::Path handle;
    // The handle reaches from 2 to 32 units below the top, and the shell painted later starts at
    // 24, so its lowest 8 units vanish behind the box.
    handle.addRoundedRectangle (head.getCentreX() - 110, head.getY() + 2, 220, 30, 14);
    g.setColour (palette::soot);
    g.fillPath (handle);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3a24), 0, head.getY() + 2, juce::Colour (0xff24140c), 0, head.getY() + 32, false));
    g.fillRoundedRectangle (head.getCentreX() - 104, head.getY() + 6, 208, 16, 8);
    // The metal ends of the handle also run down to 32 units and are hidden by the shell in the
    // same way.
    for (const float x : { head.getCentreX() - 120, head.getCentreX() + 100 })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeeeae2), x, head.getY() + 14, juce::Colour (0xff5a5650), x + 20, head.getY() + 30, false));
        g.fillRoundedRectangle (x, head.getY() + 14, 20, 18, 4);
    }

    juce::Path shell;
    shell.addRoundedRectangle (box, 18);
    tolexTexture (g, shell, palette::tolex, 12);
    bevel (g, shell, 5.0f, 0.4f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (shell, juce::PathStrokeType (2.5f));

    // Grille cloth with gold piping and the badge.
    const juce::Rectangle<float> cloth (62, 100, 1028, 246);
    juce::Path c;
    c.addRoundedRectangle (cloth, 10);
    grilleCloth (g, c, juce::Colour (0xff5c4428), juce::Colour (0xffe0c080));
    // The shade deepens from y = 160 down to the cloth's lower edge at 100 + 246 = 346. The
    // cloth's path is filled again, so the shade keeps to its rounded corners.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 576, 160, juce::Colours::black.withAlpha (0.45f), 576, 346, false));
    g.fillPath (c);
    g.setColour (palette::gold.withAlpha (0.9f));
    g.strokePath (c, juce::PathStrokeType (3.0f));
    g.setColour (palette::soot.withAlpha (0.7f));
    // The same outline 2.5 units lower and darker gives the gold piping a shadow on the cloth.
    g.strokePath (c, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0, 2.5f));

    // Centred on the page: 396 + 360 / 2 = 576, half of 1152.
    const juce::Rectangle<float> badge (396, 184, 360, 78);
    juce::Path b;
    b.addRoundedRectangle (badge, 12);
    fillShadow (g, b, 6, { 4, 6 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff0b8), badge.getX(), badge.getY(), juce::Colour (0xff8a6420), badge.getX(), badge.getBottom(), false));
    g.fillPath (b);
    bevel (g, b, 3.0f, 0.6f, 0.5f);
    g.setColour (juce::Colour (0xff4a3010));
    g.strokePath (b, juce::PathStrokeType (1.5f));
    // The name is moved up by 6 units to leave room for the small line that starts 18 units above
    // the badge's lower edge.
    drawText (g, "Tarnfell", Face::serifBold, 58, badge.reduced (20, 10).translated (0, -6), palette::tolexDark, juce::Justification::centred, 0.02f);
    drawText (g, "QUILLMOOR AUDIO", Face::condensedBold, 11, { badge.getX(), badge.getBottom() - 18, badge.getWidth(), 11 }, palette::tolexDark, juce::Justification::centred, 0.3f);

    drawHeadControls (g, s);

    for (const auto& p : { box.getTopLeft().translated (22, 22), box.getTopRight().translated (-22, 22),
                           box.getBottomLeft().translated (22, -22), box.getBottomRight().translated (-22, -22) })
        drawScrew (g, p, 5.0f, 0.8f);
}

// The box shared by all cabinets that have speakers. battered changes only the colour of the
// covering; scuffs and tape are added by drawCabinet.
void cabinetShell (juce::Graphics& g, juce::Rectangle<float> box, unsigned int seed, bool battered)
{
    juce::Path shell;
    shell.addRoundedRectangle (box, 14);
    fillShadow (g, shell, 12, { 10, 8 }, 0.6f);
    tolexTexture (g, shell, battered ? juce::Colour (0xff3a2a20) : palette::tolex, seed);
    bevel (g, shell, 5.0f, 0.4f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (shell, juce::PathStrokeType (2.5f));

    for (const auto& c : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
    {
        juce::Path corner;
        // A 44-unit square centred on the corner lies mostly outside the box. constrainedWithin
        // pushes it inside until it sits flush in the corner, so the box must be at least 44 units
        // each way.
        corner.addRoundedRectangle (juce::Rectangle<float> (44, 44).withCentre (c).constrainedWithin (box), 8);
        fillVertical (g, corner, juce::Colour (0xfff0ece4), juce::Colour (0xff5c5852));
        g.setColour (palette::soot);
        g.strokePath (corner, juce::PathStrokeType (1.2f));
        // Repeats the placing of the metal corner, so that the screw lands in its middle. The two
        // calculations have to change together.
        drawScrew (g, juce::Rectangle<float> (44, 44).withCentre (c).constrainedWithin (box).getCentre(), 3.5f, 0.3f);
    }
}

// Draws the board behind the grille with either empty holes or built-in cones. bare takes
// precedence over torn. In a torn cabinet every speaker is a black one, but only the first in the
// list has the rip.
void drawBaffle (juce::Graphics& g, juce::Rectangle<float> baffle, const std::vector<juce::Point<float>>& speakers,
                 bool bare, bool torn)
{
    juce::Path b;
    b.addRoundedRectangle (baffle, 8);
    g.setColour (juce::Colour (0xff161210));
    g.fillPath (b);
    {
        // The clip keeps the specks within the rounded corners. It ends with this block, so the
        // gold edge after it is drawn at full width.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (b);
        // One speck for every 80 square units keeps the density equal on baffles of different
        // sizes. The 1x12's baffle of 1040 by 410 gets 5330.
        speckle (g, baffle, juce::Colours::white.withAlpha (0.05f), (int) (baffle.getWidth() * baffle.getHeight() / 80), 0.8f, 19);
    }
    g.setColour (palette::gold.withAlpha (0.7f));
    g.strokePath (b, juce::PathStrokeType (2.0f));

    for (size_t i = 0; i < speakers.size(); ++i)
    {
        // The same size as the separate cone pictures, so a cone placed on the same centre fits
        // exactly where a built-in one would be.
        const auto area = juce::Rectangle<float> (ampConeSize, ampConeSize).withCentre (speakers[i]);
        if (bare)
        {
            // The empty hole: the dark inside of the box and the edge of the cut baffle.
            g.setColour (juce::Colour (0xff050404));
            // The hole is 4 units smaller on every side than a cone, and the edge line stays
            // within that margin, so a cone laid on top hides both.
            g.fillEllipse (area.reduced (4));
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), area.getX(), area.getY(), juce::Colours::transparentWhite, area.getCentreX(), area.getCentreY(), false));
            g.drawEllipse (area.reduced (4), 4.0f);
        }
        else
            drawCone (g, area, torn ? "Black" : "Green", torn && i == 0);
    }
}

// Fills the gap between the cabinet and the floor with two posts and wheels. The box has to end
// more than 10 units above ampFloorY, or the posts would have no height.
void drawCasters (juce::Graphics& g, juce::Rectangle<float> box)
{
    for (const float x : { box.getX() + 50, box.getRight() - 50 })
    {
        g.setColour (juce::Colour (0xff2a2624));
        g.fillRect (x - 6, box.getBottom(), 12.0f, ampFloorY - box.getBottom() - 10);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5654), x - 14, ampFloorY - 26, juce::Colour (0xff0e0c0c), x + 14, ampFloorY, false));
        // The wheel is 28 units high and starts 26 above the floor line, so it dips 2 units below
        // the line and looks as if it stands on the boards.
        g.fillEllipse (x - 14, ampFloorY - 26, 28, 28);
    }
}

// The support under the cabinets that have no wheels. The caller chooses its height to fill the
// space down to the floor.
void drawCrate (juce::Graphics& g, juce::Rectangle<float> crate)
{
    juce::Path c;
    c.addRectangle (crate);
    fillShadow (g, c, 8, { 6, 6 });
    // A quarter of the height per plank gives four boards whatever the crate's height.
    woodPlanks (g, crate, juce::Colour (0xff9a6a3a), crate.getHeight() / 4.0f, 55);
    g.setColour (palette::soot);
    g.drawRect (crate, 2.0f);
    g.setColour (juce::Colour (0xff3a2010).withAlpha (0.7f));
    g.drawLine (crate.getX(), crate.getY(), crate.getRight(), crate.getBottom(), 10.0f);
    drawText (g, "FRAGILE", Face::condensedBold, 26, crate.reduced (40, 0).withTrimmedTop (crate.getHeight() * 0.25f).withHeight (30),
              juce::Colour (0xffa02010).withAlpha (0.8f), juce::Justification::centred, 0.2f);
}

// Direct and 1x12 have their own supports, include the head and return early. The others share the
// code after them and leave the head out, as it is a piece of its own. bare has no effect on
// Direct, which has no speakers.
void drawCabinet (juce::Graphics& g, const std::string& cab, bool bare, const AmpState& s)
{
    if (cab == "Direct")
    {
        // The head on a steel stand, a DI box on its shelf.
        const float top = 548, bottom = ampFloorY;
        // The posts stand 276 units to either side of the page's middle at 576.
        for (const float x : { 300.0f, 852.0f })
        {
            fillVertical (g, juce::Rectangle<float> (x - 8, top, 16, bottom - top), juce::Colour (0xff3a3836), juce::Colour (0xff141312));
            g.setColour (juce::Colour (0xff0c0b0a));
            g.fillRoundedRectangle (x - 40, bottom - 12, 80, 16, 6);
        }
        fillVertical (g, juce::Rectangle<float> (270, top, 612, 20), juce::Colour (0xff5a5856), juce::Colour (0xff1e1d1c));
        fillVertical (g, juce::Rectangle<float> (280, 830, 592, 14), juce::Colour (0xff5a5856), juce::Colour (0xff1e1d1c));
        // The box's lower edge is at 736 + 94 = 830, the top of the shelf, so it rests on it.
        const juce::Rectangle<float> di (500, 736, 150, 94);
        juce::Path d;
        d.addRoundedRectangle (di, 8);
        fillShadow (g, d, 6, { 5, 6 });
        fillVertical (g, d, juce::Colour (0xff3a6a9a), juce::Colour (0xff173048));
        bevel (g, d, 3.0f);
        g.setColour (palette::soot);
        g.strokePath (d, juce::PathStrokeType (1.6f));
        drawText (g, "DIRECT BOX", Face::condensedBold, 14, di.withTrimmedTop (16).withHeight (16), palette::cream, juce::Justification::centred, 0.1f);
        drawJack (g, { di.getX() + 40, di.getBottom() - 30 }, 9);
        drawJack (g, { di.getRight() - 40, di.getBottom() - 30 }, 9);
        juce::Path lead;
        // The lead starts at the centre of the right-hand jack. Moving the jack means moving this
        // point too.
        lead.startNewSubPath (di.getRight() - 40, di.getBottom() - 30);
        lead.cubicTo (720, 900, 760, 1150, 900, 1170);
        g.setColour (juce::Colour (0xff121212));
        g.strokePath (lead, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        drawHead (g, s);
        return;
    }

    if (cab == "1x12")
    {
        const juce::Rectangle<float> body (22, 540, 1108, 470);
        cabinetShell (g, body, 21, false);
        // The baffle becomes 1040 by 410 with its corner at (56, 570). The cloth wings then cover
        // x from 72 to 402 and from 750 to 1080, which leaves 348 units for the speaker, centred
        // on 576.
        const auto baffle = body.reduced (34, 30);
        drawBaffle (g, baffle, ampSpeakers (cab), bare, false);
        // Grille cloth wings beside the speaker.
        for (const auto& wing : { juce::Rectangle<float> (baffle.getX() + 16, baffle.getY() + 16, 330, baffle.getHeight() - 32),
                                  juce::Rectangle<float> (baffle.getRight() - 346, baffle.getY() + 16, 330, baffle.getHeight() - 32) })
        {
            // The wings are painted after the baffle, so they hide its specks and anything of the
            // speaker that reaches under them.
            juce::Path w;
            w.addRoundedRectangle (wing, 8);
            grilleCloth (g, w, juce::Colour (0xff5c4428), juce::Colour (0xffe0c080));
            g.setColour (palette::gold.withAlpha (0.6f));
            g.strokePath (w, juce::PathStrokeType (2.0f));
        }
        drawText (g, "Tarnfell", Face::serifBold, 40, { baffle.getX() + 40, baffle.getY() + 40, 280, 50 }, palette::gold.withAlpha (0.9f));
        // A low amp stand.
        for (const float x : { 120.0f, 1032.0f })
        {
            fillVertical (g, juce::Rectangle<float> (x - 7, body.getBottom(), 14, ampFloorY - body.getBottom()), juce::Colour (0xff3a3836), juce::Colour (0xff121110));
            g.setColour (palette::soot);
            g.fillRoundedRectangle (x - 36, ampFloorY - 10, 72, 14, 6);
        }
        fillVertical (g, juce::Rectangle<float> (90, body.getBottom() + 60, 972, 14), juce::Colour (0xff4a4846), juce::Colour (0xff181716));
        // The head comes last, so it lies over the cabinet wherever the two overlap.
        drawHead (g, s);
        return;
    }

    // All three boxes start at y = 548 and are centred on x = 576: for the 2x12, 196 + 760 / 2. A
    // name other than 2x12 and 4x12 gets the last one.
    const auto box = cab == "2x12" ? juce::Rectangle<float> (196, 548, 760, 420)
                   : cab == "4x12" ? juce::Rectangle<float> (166, 548, 820, 600)
                                   : juce::Rectangle<float> (176, 548, 800, 470);
    // The boxes end at different heights, and each support takes up the rest: the 4x12 rolls on
    // casters, the others stand on a crate that reaches 6 units past the floor line.
    if (cab == "4x12")
        drawCasters (g, box);
    else
        drawCrate (g, { box.getX() + 40, box.getBottom(), box.getWidth() - 80, ampFloorY + 6 - box.getBottom() });

    cabinetShell (g, box, cab == "Torn" ? 33u : 27u, cab == "Torn");
    // The baffle is inset by 30 units at the sides and 26 at the top and bottom, so the covering
    // shows as a frame around it.
    drawBaffle (g, box.reduced (30, 26), ampSpeakers (cab), bare, cab == "Torn");

    // Side handles.
    for (const float x : { box.getX() - 4, box.getRight() - 10 })
    {
        // Each handle is 14 units wide and stands out from its side of the box by 4, with the
        // other 10 lying on it.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e4dc), x, 0, juce::Colour (0xff4a4640), x + 14, 0, false));
        g.fillRoundedRectangle (x, box.getCentreY() - 50, 14, 100, 5);
    }

    if (cab == "Torn")
    {
        // Marks of wear, drawn over the finished cabinet and baffle. Each scuff runs up to 30
        // units sideways but only 6 up or down, so they look like scrapes along the box.
        Noise n (8);
        for (int i = 0; i < 24; ++i)
        {
            const float x = box.getX() + n.next() * box.getWidth(), y = box.getY() + n.next() * box.getHeight();
            g.setColour (juce::Colour (0xffb8a890).withAlpha (0.35f));
            g.drawLine (x, y, x + n.between (-30, 30), y + n.between (-6, 6), 1.2f);
        }
        // Two strips of tape, near opposite corners and turned in opposite directions. As with the
        // cone's tape, each is built around the origin and turned before it is moved.
        for (const auto& [x, y, a] : { std::tuple<float, float, float> { box.getX() + 70, box.getY() + 40, 0.6f }, { box.getRight() - 90, box.getBottom() - 50, -0.5f } })
        {
            juce::Path tapeStrip;
            tapeStrip.addRectangle (-70, -13, 140, 26);
            tapeStrip.applyTransform (juce::AffineTransform::rotation (a).translated (x, y));
            g.setColour (juce::Colour (0xff9a9a94));
            g.fillPath (tapeStrip);
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.strokePath (tapeStrip, juce::PathStrokeType (1.0f));
        }
        drawText (g, "STILL WORKS", Face::condensedBold, 18, { box.getX() + 30, box.getBottom() - 44, 220, 20 }, palette::cream.withAlpha (0.7f));
    }
}

const juce::Colour plateInk { 0xfff2b84a };     // amber lettering: it keeps its colour when the keys are greyed

// Draws one key raised or pressed in. A pressed key loses its drop shadow and bevel and gains a
// darker face, a shadow along its top and an amber bar, so the two states differ in more than
// colour.
void drawKey (juce::Graphics& g, juce::Rectangle<float> k, const juce::String& caption, juce::Colour swatch, bool pressed)
{
    juce::Path key;
    key.addRoundedRectangle (k, 4);
    if (! pressed)
    {
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (k.translated (1.5f, 2.5f), 4);
    }
    fillVertical (g, key, pressed ? juce::Colour (0xffb8a886) : juce::Colour (0xfff4ead2), pressed ? juce::Colour (0xff8a7a5a) : juce::Colour (0xffc8b890));
    if (pressed)
    {
        // The shadow fades out over the top 8 units, as if the plate's edge fell on a sunken key.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), 0, k.getY(), juce::Colours::transparentBlack, 0, k.getY() + 8, false));
        g.fillPath (key);
        g.setColour (palette::amber);
        g.fillRoundedRectangle (k.getX() + 8, k.getBottom() - 6, k.getWidth() - 16, 3, 1.5f);
    }
    else
        bevel (g, key, 2.0f, 0.6f, 0.4f);
    g.setColour (palette::soot);
    g.strokePath (key, juce::PathStrokeType (1.2f));

    // The caption sits 1 unit lower and half a unit further right on a pressed key, so it moves
    // with the face.
    auto text = k.reduced (4, 0).translated (pressed ? 0.5f : 0.0f, pressed ? -1.0f : -2.0f);
    // A caller passes a transparent colour to mean no swatch, so a swatch has to be fully opaque
    // to be drawn.
    if (swatch.isOpaque())
    {
        g.setColour (swatch);
        g.fillEllipse (juce::Rectangle<float> (9, 9).withCentre ({ k.getX() + 11, k.getCentreY() - 2 }));
        g.setColour (palette::soot);
        g.drawEllipse (juce::Rectangle<float> (9, 9).withCentre ({ k.getX() + 11, k.getCentreY() - 2 }), 1.0f);
        // The dot ends 15.5 units from the key's left edge. Trimming 14 from a text box that began
        // at 4 starts the caption at 18, clear of the dot.
        text = text.withTrimmedLeft (14);
    }
    drawText (g, caption, Face::condensedBold, 11, text, palette::ink);
}

// Draws the whole plate with at most one key pressed in each group; -1 matches no index and leaves
// a group raised. The plain plate and all the pressed-key pieces come from this one drawing, so a
// key's surroundings are the same in both.
void drawCabPlate (juce::Graphics& g, int pressedCab, int pressedSpeaker, int pressedMic)
{
    const auto plate = layout().rect ("ampCabPlate");
    juce::Path p;
    p.addRoundedRectangle (plate, 12);
    tolexTexture (g, p, juce::Colour (0xff2a1a12), 45);
    bevel (g, p, 4.0f, 0.3f, 0.6f);
    g.setColour (palette::gold.withAlpha (0.8f));
    // The plate's own outline made smaller about its centre, which places the gold line inside the
    // dark edge drawn next.
    g.strokePath (p, juce::PathStrokeType (2.0f), juce::AffineTransform::scale (0.99f, 0.97f, plate.getCentreX(), plate.getCentreY()));
    g.setColour (palette::soot);
    g.strokePath (p, juce::PathStrokeType (2.0f));

    drawText (g, "CABINET", Face::condensedBold, 13, { 168, 566, 380, 14 }, plateInk, juce::Justification::centred, 0.25f);
    drawText (g, "SPEAKER", Face::condensedBold, 13, { 576, 566, 188, 14 }, plateInk, juce::Justification::centred, 0.25f);
    drawText (g, "MICROPHONE", Face::condensedBold, 13, { 792, 566, 188, 14 }, plateInk, juce::Justification::centred, 0.25f);
    for (const float x : { 562.0f, 778.0f })
    {
        g.setColour (plateInk.withAlpha (0.4f));
        g.fillRect (x, 566.0f, 1.5f, 60.0f);
    }

    // The position in this list is the choice's number, so the order has to follow CabChoice and
    // the list needs at least CabChoice::count entries. The speaker and microphone lists below
    // follow the same rule with their own choices.
    const char* cabs[] = { "DIRECT", "1x12", "2x12", "4x12", "TORN", "IR" };
    for (int i = 0; i < CabChoice::count; ++i)
        drawKey (g, layout().rect ("ampCab" + std::to_string (i) + "Down"), cabs[i], juce::Colours::transparentBlack, i == pressedCab);
    // The swatches repeat the dust cap colours of the green and cream cones. The black one is a
    // shade of its own.
    const std::pair<const char*, juce::Colour> speakers[] = { { "GREEN", juce::Colour (0xff3c6a3a) }, { "CREAM", juce::Colour (0xffeadbb8) }, { "BLACK", juce::Colour (0xff121110) } };
    for (int i = 0; i < SpeakerChoice::count; ++i)
        drawKey (g, layout().rect ("ampSpeaker" + std::to_string (i) + "Down"), speakers[i].first, speakers[i].second, i == pressedSpeaker);
    const char* mics[] = { "DYNAMIC", "COND.", "RIBBON" };
    for (int i = 0; i < MicChoice::count; ++i)
        drawKey (g, layout().rect ("ampMic" + std::to_string (i) + "Down"), mics[i], juce::Colours::transparentBlack, i == pressedMic);

    drawText (g, "IMPULSE RESPONSE", Face::condensedBold, 11, { 230, 672, 692, 12 }, plateInk.withAlpha (0.85f), juce::Justification::centred, 0.3f);
    for (const auto& c : { plate.getTopLeft().translated (14, 14), plate.getTopRight().translated (-14, 14),
                           plate.getBottomLeft().translated (14, -14), plate.getBottomRight().translated (-14, -14) })
        drawScrew (g, c, 4.0f, 0.4f);
}

// One drawing for both the input and the output plate. The plate and its knob are looked up
// separately in the layout, so the scale follows the knob even if it is not in the plate's middle.
void drawLevelPlate (juce::Graphics& g, const std::string& plateName, const std::string& knob, const char* caption)
{
    const auto plate = layout().rect (plateName);
    juce::Path p;
    p.addRoundedRectangle (plate, 10);
    fillShadow (g, p, 6, { 4, 6 });
    fillVertical (g, p, juce::Colour (0xffd8d0c0), juce::Colour (0xff8a8274));
    // The length of the name serves as the number for the streaks: 13 for ampInputPlate and 14 for
    // ampOutputPlate. Renaming a plate can therefore change its surface.
    brushedStreaks (g, p, plate, (unsigned int) plateName.size(), 1.2f, 0.7f, 0.02f, 0.08f, true);
    bevel (g, p, 3.0f, 0.6f, 0.5f);
    g.setColour (palette::soot);
    g.strokePath (p, juce::PathStrokeType (1.6f));
    const auto k = layout().rect (knob);
    drawKnobScale (g, k.getCentre(), 41, 47, palette::ink);
    drawText (g, caption, Face::condensedBold, 14, { plate.getX(), plate.getY() + 16, plate.getWidth(), 14 }, palette::ink, juce::Justification::centred, 0.25f);
    drawText (g, "LEVEL", Face::condensedBold, 10, { plate.getX(), plate.getBottom() - 22, plate.getWidth(), 10 }, palette::ink.withAlpha (0.7f), juce::Justification::centred, 0.3f);
    for (const auto& c : { plate.getTopLeft().translated (12, 12), plate.getTopRight().translated (-12, 12),
                           plate.getBottomLeft().translated (12, -12), plate.getBottomRight().translated (-12, -12) })
        drawScrew (g, c, 3.5f, 0.9f);
}

// A strip of tape with a word and an arrow at both ends. Its four corners are set in by different
// amounts, from 1 to 4 units, so it looks torn off by hand and not like a box.
void drawTapeLabel (juce::Graphics& g, const std::string& name, const char* word, bool up)
{
    const auto r = layout().rect (name);
    juce::Path tapeStrip;
    tapeStrip.startNewSubPath (r.getX() + 2, r.getY() + 3);
    tapeStrip.lineTo (r.getRight() - 3, r.getY() + 1);
    tapeStrip.lineTo (r.getRight() - 1, r.getBottom() - 4);
    tapeStrip.lineTo (r.getX() + 1, r.getBottom() - 2);
    tapeStrip.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The shadow is the same shape moved by 2 and 3 units. It has to come before the tape so that
    // only its edge shows.
    g.fillPath (tapeStrip, juce::AffineTransform::translation (2, 3));
    fillVertical (g, tapeStrip, palette::tape.brighter (0.15f), palette::tape.darker (0.1f));
    drawText (g, word, Face::condensedBold, 15, r.reduced (30, 0), palette::ink, juce::Justification::centred, 0.15f);
    juce::Path arrow;
    const float ax = r.getX() + 18, ay = r.getCentreY();
    // Both triangles have their tip 6 units from the middle line and their base 4 units on the
    // other side; up only decides which way round.
    if (up) arrow.addTriangle (ax - 7, ay + 4, ax + 7, ay + 4, ax, ay - 6);
    else    arrow.addTriangle (ax - 7, ay - 4, ax + 7, ay - 4, ax, ay + 6);
    g.setColour (palette::keyRed);
    g.fillPath (arrow);
    // The first arrow is centred 18 units from the left edge. Moving it by the width less 36 puts
    // the second 18 units from the right edge.
    g.fillPath (arrow, juce::AffineTransform::translation (r.getWidth() - 36, 0));
}

// Draws the strip with its name window left empty: the window's place comes from the layout, but
// no impulse response's name is drawn here.
void drawIrStrip (juce::Graphics& g)
{
    const auto strip = layout().rect ("irStrip");
    juce::Path p;
    p.addRoundedRectangle (strip, 8);
    fillVertical (g, p, juce::Colour (0xff3a2c22), juce::Colour (0xff1a120c));
    bevel (g, p, 3.0f, 0.3f, 0.6f);
    g.setColour (palette::soot);
    g.strokePath (p, juce::PathStrokeType (1.6f));
    drawText (g, "IR", Face::serifBold, 22, { strip.getX() + 6, strip.getY(), 52, strip.getHeight() }, plateInk);

    const auto name = layout().rect ("irName");
    g.setColour (juce::Colour (0xff0a0806));
    g.fillRoundedRectangle (name, 5);
    // A shadow along the top and a faint light line one unit lower make the window look cut into
    // the strip.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0, name.getY(), juce::Colours::transparentBlack, 0, name.getY() + 8, false));
    g.fillRoundedRectangle (name, 5);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (name.translated (0, 1), 5, 1.0f);

    // Drawn like a raised key, but with its own red face and larger corners, so a change to
    // drawKey does not reach it.
    const auto load = layout().rect ("irLoad");
    juce::Path key;
    key.addRoundedRectangle (load, 6);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (load.translated (1.5f, 2.5f), 6);
    fillVertical (g, key, juce::Colour (0xffd84a30), juce::Colour (0xff8a2214));
    bevel (g, key, 2.0f, 0.5f, 0.5f);
    g.setColour (palette::soot);
    g.strokePath (key, juce::PathStrokeType (1.2f));
    drawText (g, "LOAD", Face::condensedBold, 15, load, palette::cream, juce::Justification::centred, 0.2f);
}

} // namespace

// Appends the amp page's pictures to the list. Pieces made with cutFrom are given a drawing in
// page coordinates that often covers far more than the piece itself; those made with standalone
// are given a size and draw from their own corner. The lambdas capture by value, so none of them
// depends on a local of this function still existing.
void addAmpPieces (Pieces& pieces)
{
    // The base state: switches on, lamps dark. The variants below are copies with only the needed
    // fields changed.
    AmpState normal;
    pieces.push_back (cutFrom ("ampGround", [] (juce::Graphics& g) { drawRoom (g); }));
    pieces.push_back (cutFrom ("ampHead", [normal] (juce::Graphics& g) { drawHead (g, normal); }));

    for (const auto& cab : cabNames())
        pieces.push_back (cutFrom ("ampCab" + cab, [cab, normal] (juce::Graphics& g) { drawCabinet (g, cab, false, normal); }));
    // The bare cabinets have open holes of the size the cone pieces cover. Direct and Torn get no
    // such version here.
    for (const auto& cab : { std::string ("1x12"), std::string ("2x12"), std::string ("4x12") })
        pieces.push_back (cutFrom ("ampCab" + cab + "Bare", [cab, normal] (juce::Graphics& g) { drawCabinet (g, cab, true, normal); }));

    // Both lamp pieces use this one drawing with both lamps lit; only the piece's name differs.
    auto lit = normal;
    lit.power = true;
    lit.pilotLit = true;
    lit.driveLit = true;
    pieces.push_back (cutFrom ("ampPilotLit", [lit] (juce::Graphics& g) { drawHead (g, lit); }));
    pieces.push_back (cutFrom ("ampDriveLit", [lit] (juce::Graphics& g) { drawHead (g, lit); }));
    // The copy is taken from normal, not from lit, so the lamps are dark in this piece.
    auto off = normal;
    off.power = false;
    pieces.push_back (cutFrom ("ampPowerDown", [off] (juce::Graphics& g) { drawHead (g, off); }));
    auto driveOff = normal;
    driveOff.drive = false;
    pieces.push_back (cutFrom ("ampToggleDown", [driveOff] (juce::Graphics& g) { drawHead (g, driveOff); }));

    for (const auto& kind : { "Green", "Cream", "Black" })
    {
        // The loop runs over plain character pointers. The copy to std::string allows the name to
        // be joined and is what the lambda captures.
        const std::string k (kind);
        pieces.push_back (standalone ("ampCone" + k, (int) ampConeSize, (int) ampConeSize, [k] (juce::Graphics& g)
        {
            drawCone (g, { 0, 0, ampConeSize, ampConeSize }, k);
        }));
    }

    for (const auto& type : micTypeNames())
    {
        // The same rectangle gives the picture's size and the area drawn into, so the microphone
        // fills its picture.
        const auto size = ampMicSize (type);
        pieces.push_back (standalone ("ampMic" + type, (int) size.getWidth(), (int) size.getHeight(), [type, size] (juce::Graphics& g)
        {
            drawMicrophone (g, size, type);
        }));
    }

    pieces.push_back (standalone ("ampKnob", 75, 75, [] (juce::Graphics& g) { drawKnob (g, { 0, 0, 75, 75 }, KnobStyle::head, {}); }));
    pieces.push_back (standalone ("ampKnobBand", 76, 76, [] (juce::Graphics& g) { drawKnob (g, { 0, 0, 76, 76 }, KnobStyle::band, palette::amber); }));

    pieces.push_back (cutFrom ("ampInputPlate", [] (juce::Graphics& g) { drawLevelPlate (g, "ampInputPlate", "knobInput", "INPUT"); }));
    pieces.push_back (cutFrom ("ampOutputPlate", [] (juce::Graphics& g) { drawLevelPlate (g, "ampOutputPlate", "knobOutput", "OUTPUT"); }));
    // First the plate with nothing pressed, then one piece per key with just that key down. The
    // names carry the choice's number, and drawCabPlate looks up the same names in the layout, so
    // the two have to match.
    pieces.push_back (cutFrom ("ampCabPlate", [] (juce::Graphics& g) { drawCabPlate (g, -1, -1, -1); }));
    for (int i = 0; i < CabChoice::count; ++i)
        pieces.push_back (cutFrom ("ampCab" + std::to_string (i) + "Down", [i] (juce::Graphics& g) { drawCabPlate (g, i, -1, -1); }));
    for (int i = 0; i < SpeakerChoice::count; ++i)
        pieces.push_back (cutFrom ("ampSpeaker" + std::to_string (i) + "Down", [i] (juce::Graphics& g) { drawCabPlate (g, -1, i, -1); }));
    for (int i = 0; i < MicChoice::count; ++i)
        pieces.push_back (cutFrom ("ampMic" + std::to_string (i) + "Down", [i] (juce::Graphics& g) { drawCabPlate (g, -1, -1, i); }));

    // The label's name is given twice, once for the piece and once for the drawing's own layout
    // lookup; both must be the same.
    pieces.push_back (cutFrom ("ampTapeHead", [] (juce::Graphics& g) { drawTapeLabel (g, "ampTapeHead", "HEAD", true); }));
    pieces.push_back (cutFrom ("ampTapeSpeakers", [] (juce::Graphics& g) { drawTapeLabel (g, "ampTapeSpeakers", "SPEAKERS", false); }));
    pieces.push_back (cutFrom ("irStrip", [] (juce::Graphics& g) { drawIrStrip (g); }));
}

} // namespace art
