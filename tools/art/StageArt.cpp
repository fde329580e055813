// The stage: a warm little club stage with the rack, the amp, the pedal board and Wobbin. The plate and every
// patch are cut from one drawing of the stage in the state the patch shows, so they meet without seams.
#include "engine/Choices.h"
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"
#include "tools/art/Drawings.h"
#include "tools/art/Look.h"

namespace art
{

namespace
{

// Draws the stage scene and adds it to a list as one full plate plus patches for what can change
// on it. drawStage paints the layers from back to front for a StageState, whose defaults are the
// state on the plate; addStagePieces makes such a state per patch and changes only the fields the
// patch is about. Cables, microphones and rack units are drawn on their own instead, without the
// stage behind them. Positions come partly from the layout and geometry tables and partly from
// fixed scene units, so the two have to be kept matched by hand.
struct StageState
{
    std::string cab = "4x12";
    int pedalOrder = 0;
    bool ampPower = true, drive = true, rackPower = false;
    int wobbinFrame = 0;
};

const juce::Colour stageInk { 0xff1e0f08 };

// Fills the picture down to stageFloorY and has to run first: drawFloor covers the lower ends of
// its light cones and drawCurtains their tops.
void drawBackWall (juce::Graphics& g)
{
    using namespace geometry;
    const juce::Rectangle<float> wall (0, 0, 1152, stageFloorY);
    woodPlanks (g, wall, juce::Colour (0xff4a2c1c), 38.0f, 11, true);
    // Warm light from a spot above centre stage, falling off into the corners.
    juce::ColourGradient light (juce::Colour (0xffffc070).withAlpha (0.42f), 600, 150, juce::Colours::black.withAlpha (0.62f), 1150, 540, true);
    // The light reaches its dark end about 674 units from (600, 150), so this stop puts a dim
    // brown at about 303. Without it the warm colour would run straight into black.
    light.addColour (0.45, juce::Colour (0xff8a4a20).withAlpha (0.18f));
    g.setGradientFill (light);
    g.fillRect (wall);

    // Spotlight cones from the lighting bar.
    for (const auto& [x, target, width] : { std::tuple<float, float, float> { 430, 426, 210 }, { 720, 710, 300 }, { 180, 175, 230 } })
    {
        // Here x is the can on the lighting bar, target the middle of the lit spot and width its
        // spread at the floor. drawCurtains repeats the x values for the cans and drawFloor the
        // targets for the pools of light, so a spotlight has to be moved in all three.
        juce::Path cone;
        cone.startNewSubPath (x - 12, 58);
        cone.lineTo (x + 12, 58);
        // The cone runs 30 units past the bottom of the wall. The floor is painted over that part,
        // so the beam meets the floor line without a gap.
        cone.lineTo (target + width * 0.5f, stageFloorY + 30);
        cone.lineTo (target - width * 0.5f, stageFloorY + 30);
        cone.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x38ffe0a0), x, 58, juce::Colour (0x00ffe0a0), x, stageFloorY + 30, false));
        g.fillPath (cone);
    }

    // A poster on the wall.
    const juce::Rectangle<float> poster (900, 150, 120, 160);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (poster.translated (4, 6));
    fillVertical (g, poster, juce::Colour (0xffe6c58a), juce::Colour (0xffb88a4e));
    g.setColour (palette::dravo.darker (0.2f));
    g.fillEllipse (poster.getCentreX() - 34, poster.getY() + 20, 68, 68);
    drawText (g, "LIVE", Face::serifBold, 22, { poster.getX(), poster.getY() + 100, poster.getWidth(), 24 }, stageInk);
    drawText (g, "TONIGHT", Face::condensedBold, 13, { poster.getX(), poster.getY() + 128, poster.getWidth(), 16 }, stageInk);
    for (const auto& p : { poster.getTopLeft().translated (8, 8), poster.getTopRight().translated (-8, 8) })
    {
        g.setColour (juce::Colour (0xffb01e14));
        g.fillEllipse (p.x - 3, p.y - 3, 6, 6);
    }
}

// Frames the scene, which is why drawStage calls it last: it has to lie over the wall, the floor
// and anything that reaches the sides. The cans cover the narrow tops of the light cones, which
// start at y 58.
void drawCurtains (juce::Graphics& g)
{
    for (const bool left : { true, false })
    {
        const float x0 = left ? 0.0f : 1088.0f;
        const juce::Rectangle<float> area (x0, 0, 64, 768);
        juce::Path drape;
        drape.addRectangle (area);
        g.setColour (palette::velvet.darker (0.3f));
        g.fillPath (drape);

        for (int f = 0; f < 5; ++f)
        {
            const float fx = x0 + (float) f * 13.0f;
            g.setGradientFill (juce::ColourGradient (palette::velvet.brighter (0.35f), fx + 3, 0, palette::velvet.darker (0.9f), fx + 13, 0, false));
            g.fillRect (fx, 0.0f, 13.0f, 768.0f);
        }

        // The shade lies on the side towards the stage: the left drape darkens to its right edge
        // and the right drape to its left edge, hence the swapped alphas.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (left ? 0.0f : 0.55f), x0, 0,
                                                 juce::Colours::black.withAlpha (left ? 0.55f : 0.0f), x0 + 64, 0, false));
        g.fillRect (area);
    }

    // The valance across the top, with its scalloped hem and gold fringe.
    juce::Path valance;
    valance.startNewSubPath (0, 0);
    valance.lineTo (1152, 0);
    valance.lineTo (1152, 48);
    // Draws the hem from right to left in steps of 96 units. A quadratic curve goes only halfway
    // to its control point, so with the ends at 48 and the control at 74 a scallop hangs down to y
    // 61.
    for (int i = 12; i >= 0; --i)
    {
        const float x = 1152.0f * (float) i / 12.0f;
        valance.quadraticTo (x + 48.0f, 74.0f, x, 48.0f);
    }
    valance.closeSubPath();
    g.setGradientFill (juce::ColourGradient (palette::velvet.darker (0.8f), 0, 0, palette::velvet.brighter (0.1f), 0, 70, false));
    g.fillPath (valance);
    g.setColour (palette::gold.withAlpha (0.85f));
    g.strokePath (valance, juce::PathStrokeType (2.0f));

    // The lighting bar with three cans.
    g.setColour (juce::Colour (0xff1a1410));
    g.fillRect (60.0f, 50.0f, 1032.0f, 6.0f);
    for (const float x : { 180.0f, 430.0f, 720.0f })
    {
        juce::Path can;
        can.addRoundedRectangle (x - 14, 46, 28, 20, 4);
        fillVertical (g, can, juce::Colour (0xff3a3632), juce::Colour (0xff121010));
        g.setColour (juce::Colour (0xfffff0c0));
        g.fillEllipse (x - 9, 60, 18, 7);
    }
}

// Paints the boards, lights and shades them, and then sets the props on top. The tape, set list
// and stage box come after the shading, so they are not darkened by it.
void drawFloor (juce::Graphics& g)
{
    using namespace geometry;
    const juce::Rectangle<float> floor (0, stageFloorY, 1152, 768 - stageFloorY);
    woodPlanks (g, floor, juce::Colour (0xff7a4a26), 26.0f, 23);
    // Pools of light where the spots land, darker towards the front edge.
    for (const auto& [x, w] : { std::pair<float, float> { 426, 250 }, { 710, 340 }, { 175, 240 } })
    {
        // The light fades out sideways at half the pool's width. The ellipse starts 10 units above
        // the floor line, so a little of it also falls on the foot of the wall.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x55ffd890), x, stageFloorY + 40, juce::Colour (0x00ffd890), x + w * 0.5f, stageFloorY + 40, true));
        g.fillEllipse (x - w * 0.5f, stageFloorY - 10, w, 110);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0, stageFloorY + 60, juce::Colours::black.withAlpha (0.6f), 0, 768, false));
    g.fillRect (floor);
    // Where wall meets floor.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0, stageFloorY, juce::Colours::transparentBlack, 0, stageFloorY + 14, false));
    g.fillRect (0.0f, stageFloorY, 1152.0f, 14.0f);
    // Tape marks and a set list.
    g.setColour (palette::tape.withAlpha (0.8f));
    g.fillRect (juce::Rectangle<float> (40, 6).withCentre ({ 300, 690 }));
    g.fillRect (juce::Rectangle<float> (6, 40).withCentre ({ 300, 690 }));
    juce::Path sheet;
    sheet.addRectangle (0, 0, 70, 92);
    // The sheet is built at the origin, turned about its corner by -0.12 radians, about 7 degrees
    // anticlockwise, and only then moved. The other way round, the turn would swing it about the
    // corner of the scene. The written lines repeat this transform and have to change with it.
    sheet.applyTransform (juce::AffineTransform::rotation (-0.12f).translated (920, 640));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (sheet, juce::AffineTransform::translation (3, 4));
    g.setColour (juce::Colour (0xfff4ecd8));
    g.fillPath (sheet);
    for (int i = 0; i < 7; ++i)
    {
        const auto a = juce::Point<float> (8, 14.0f + 10.0f * (float) i).transformedBy (juce::AffineTransform::rotation (-0.12f).translated (920, 640));
        const auto b = juce::Point<float> (i % 3 == 0 ? 44.0f : 60.0f, 14.0f + 10.0f * (float) i).transformedBy (juce::AffineTransform::rotation (-0.12f).translated (920, 640));
        g.setColour (stageInk.withAlpha (0.7f));
        g.drawLine ({ a, b }, 1.6f);
    }

    // The stage box the microphone cable runs to.
    const juce::Rectangle<float> box (1034, 558, 48, 34);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (box.translated (3, 5), 3);
    juce::Path b;
    b.addRoundedRectangle (box, 3);
    fillVertical (g, b, juce::Colour (0xff6a6e70), juce::Colour (0xff2c2e30));
    for (int i = 0; i < 3; ++i)
        drawJack (g, { box.getX() + 10 + 14.0f * (float) i, box.getCentreY() }, 4.0f);
}

// Here powered changes the lamp and the rocker and nothing else. The box, its stand and the top
// unit are in fixed scene units, while lamp, rocker, meter and bays follow the layout, so moving
// the rack means changing both.
void drawStageRack (juce::Graphics& g, bool powered)
{
    const auto slot1 = layout().rect ("stageRackSlot1"), slot2 = layout().rect ("stageRackSlot2");
    const juce::Rectangle<float> box (74, 302, 202, 134);

    // The stand's legs down to the floor.
    g.setColour (juce::Colour (0xff141210));
    for (const float x : { 90.0f, 258.0f })
    {
        g.fillRect (x - 3, box.getBottom(), 6.0f, geometry::stageFloorY + 8 - box.getBottom());
        g.fillRect (x - 14, geometry::stageFloorY + 4, 28.0f, 5.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (64, geometry::stageFloorY - 2, 230, 22);

    juce::Path shell;
    shell.addRoundedRectangle (box, 5);
    fillShadow (g, shell, 6, { 5, 7 });
    tolexTexture (g, shell, juce::Colour (0xff2a2220), 5);
    g.setColour (stageInk);
    g.strokePath (shell, juce::PathStrokeType (1.5f));
    for (const auto& c : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
    {
        g.setColour (palette::steel);
        // Centred on the corner, the square would stick out by half its size. constrainedWithin
        // pushes it back in, so the one at (74, 302) covers 74 to 86 across and 302 to 314 down.
        g.fillRect (juce::Rectangle<float> (12, 12).withCentre (c).constrainedWithin (box));
    }

    // Top unit: lamp, rocker and a little meter face (its needle is the editor's).
    const juce::Rectangle<float> top (84, 310, 182, 40);
    fillVertical (g, top, juce::Colour (0xff3a3430), juce::Colour (0xff1e1a18));
    g.setColour (juce::Colours::black);
    g.drawRect (top, 1.0f);
    const auto lamp = layout().rect ("stageRackPowerDark");
    drawLamp (g, lamp.getCentre(), 3.6f, palette::ledRed, powered);
    drawRocker (g, layout().rect ("stageRackPowerRocker"), powered, juce::Colour (0xff2a2624));
    const auto meter = layout().rect ("stageRackMeter");
    g.setColour (juce::Colours::black);
    g.fillRect (meter.expanded (1.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a3218), meter.getCentreX(), meter.getY() + 16, juce::Colour (0xff120c08), meter.getCentreX(), meter.getY() - 12, true));
    g.fillRect (meter);
    // Only the position of this rectangle is used, as a point. Arc, red zone and ticks share it as
    // their centre, so the scale stays in one piece if the pivot moves.
    const auto pivot = layout().rect ("stageRackMeterPivot").getPosition();
    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, 19, 19, 0, juce::degreesToRadians (-40.0f), juce::degreesToRadians (40.0f), true);
    g.setColour (palette::amber.withAlpha (0.85f));
    g.strokePath (arc, juce::PathStrokeType (0.9f));
    juce::Path red;
    red.addCentredArc (pivot.x, pivot.y, 19, 19, 0, juce::degreesToRadians (18.0f), juce::degreesToRadians (40.0f), true);
    g.setColour (juce::Colour (0xffc02010));
    g.strokePath (red, juce::PathStrokeType (1.8f));
    for (int i = 0; i <= 6; ++i)
    {
        // Seven ticks, about 13.3 degrees apart. The red zone starts at 18 degrees, so the last
        // two, at 26.7 and 40, stand in it.
        const float deg = -40.0f + 80.0f * (float) i / 6.0f;
        g.setColour (palette::amber.withAlpha (0.85f));
        g.drawLine ({ onCircle (pivot, 19, deg), onCircle (pivot, 22, deg) }, 0.8f);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), meter.getX(), meter.getY(), juce::Colours::transparentBlack, meter.getX(), meter.getY() + 8, false));
    g.fillRect (meter);
    drawText (g, "RACK", Face::condensedBold, 7, { 210, 320, 48, 10 }, palette::cream.withAlpha (0.8f));

    // Empty bays behind the units, which the editor draws in loop order.
    for (const auto& slot : { slot1, slot2 })
    {
        g.setColour (juce::Colour (0xff0c0a09));
        g.fillRect (slot);
        g.setColour (palette::darkSteel);
        g.fillRect (slot.withWidth (5));
        g.fillRect (slot.withTrimmedLeft (slot.getWidth() - 5));
    }
}

// Draws the head with its switches and lamps as s asks. Each part is offset from head, because
// stageHead places the head by the cab below it. The panel ends 88 units below the top, so the
// head has to be taller than that.
void drawStageHead (juce::Graphics& g, juce::Rectangle<float> head, const StageState& s)
{
    juce::Path shell;
    shell.addRoundedRectangle (head, 6);
    tolexTexture (g, shell, palette::tolex, 3);
    g.setColour (stageInk);
    g.strokePath (shell, juce::PathStrokeType (1.6f));
    bevel (g, shell, 2.0f);

    juce::Path grille;
    const auto cloth = juce::Rectangle<float> (head.getX() + 10, head.getY() + 10, head.getWidth() - 20, 44);
    grille.addRoundedRectangle (cloth, 3);
    grilleCloth (g, grille, juce::Colour (0xff6a5030), juce::Colour (0xffd8b878));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (grille, juce::PathStrokeType (1.2f));
    const auto badge = juce::Rectangle<float> (70, 14).withCentre ({ cloth.getCentreX(), cloth.getCentreY() });
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (badge.translated (1, 2), 2);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6dc90), badge.getX(), badge.getY(), juce::Colour (0xff9a7428), badge.getX(), badge.getBottom(), false));
    g.fillRoundedRectangle (badge, 2);
    drawText (g, "TARNFELL", Face::serifBold, 9, badge, palette::tolexDark);

    const auto panel = juce::Rectangle<float> (head.getX() + 8, head.getY() + 60, head.getWidth() - 16, 28);
    fillVertical (g, panel, juce::Colour (0xfff0d79a), juce::Colour (0xffc8a060));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRect (panel, 0.8f);

    const float cy = panel.getCentreY();
    drawToggle (g, { head.getX() + 14, head.getY() + 62, 16, 24 }, s.drive);
    const auto driveLamp = juce::Point<float> (head.getX() + 44, cy);
    // The drive lamp needs both the drive and the power. Switching the amp off therefore darkens
    // two lamps, this one and the jewel at the far end of the panel, and the stagePowerOff patches
    // have to take in both.
    drawLamp (g, driveLamp, 3.2f, palette::amber, s.drive && s.ampPower);
    for (int k = 0; k < 8; ++k)
    {
        const auto c = juce::Point<float> (head.getX() + 66 + 17.0f * (float) k, cy);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (c.x - 5.5f, c.y - 4.5f, 11, 11);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff4dc), c.x - 3, c.y - 3, juce::Colour (0xff9a8a70), c.x + 4, c.y + 4, false));
        g.fillEllipse (c.x - 5, c.y - 5, 10, 10);
        g.setColour (stageInk);
        // The pointer is turned k radians clockwise from straight up, so the eight knobs all stand
        // differently: knob 0 points up and knob 3 almost straight down.
        g.drawLine (c.x, c.y, c.x + 3.5f * std::sin ((float) k), c.y - 3.5f * std::cos ((float) k), 1.0f);
    }
    drawToggle (g, { head.getX() + 194, head.getY() + 62, 16, 24 }, s.ampPower);
    drawJewelLamp (g, { head.getX() + 222, cy }, 5.5f, juce::Colour (0xffff3a20), s.ampPower);
}

// Draws what stands under the head. "Direct" and "Torn" are matched by their exact text; another
// name gets the ordinary cab with green cones and feet, its size and speakers coming from the
// geometry functions.
void drawStageCab (juce::Graphics& g, const std::string& cab)
{
    using namespace geometry;
    const auto box = stageCab (cab);

    if (cab == "Direct")
    {
        // The head stands on a small table, a DI box beside its leg.
        const juce::Rectangle<float> top (box.getX(), box.getY(), box.getWidth(), 10);
        woodPlanks (g, top, palette::darkWood, 10, 7);
        g.setColour (stageInk);
        g.drawRect (top, 1.2f);
        g.setColour (palette::darkWood.darker (0.5f));
        for (const float x : { box.getX() + 10, box.getRight() - 18 })
            g.fillRect (x, top.getBottom(), 8.0f, box.getBottom() - top.getBottom());
        // The DI box is placed from stageFloorY, not from the table, so it stands on the floor
        // whatever the height of box.
        const juce::Rectangle<float> di (box.getX() + 40, stageFloorY - 22, 44, 22);
        juce::Path d;
        d.addRoundedRectangle (di, 3);
        fillVertical (g, d, juce::Colour (0xff3a6a9a), juce::Colour (0xff1a3450));
        g.setColour (stageInk);
        g.strokePath (d, juce::PathStrokeType (1.2f));
        drawText (g, "DI", Face::sansBold, 8, di, palette::cream);
        // Without this return the cab shell would be painted over the table.
        return;
    }

    juce::Path shell;
    shell.addRoundedRectangle (box, 6);
    fillShadow (g, shell, 8, { 7, 4 });
    tolexTexture (g, shell, palette::tolex, cab == "Torn" ? 17u : 9u);
    g.setColour (stageInk);
    g.strokePath (shell, juce::PathStrokeType (1.6f));
    bevel (g, shell, 2.0f);

    const auto baffle = box.reduced (9);
    g.setColour (juce::Colour (0xff141010));
    g.fillRoundedRectangle (baffle, 3);
    const float r = stageSpeakerRadius (cab);
    const auto speakers = stageSpeakers (cab);
    // One radius serves all the speakers of a cab and the list sets how many there are. The last
    // argument is true only for the first cone of the torn cab.
    for (size_t i = 0; i < speakers.size(); ++i)
        drawCone (g, juce::Rectangle<float> (2 * r, 2 * r).withCentre (speakers[i]), cab == "Torn" ? "Black" : "Green",
                  cab == "Torn" && i == 0);

    for (const auto& c : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
    {
        juce::Path corner;
        corner.addRoundedRectangle (juce::Rectangle<float> (14, 14).withCentre (c).constrainedWithin (box), 3);
        fillVertical (g, corner, juce::Colour (0xffe8e4da), juce::Colour (0xff6a665e));
    }

    if (cab == "Torn")
    {
        // Gaffer tape holding it together.
        for (const auto& [x, y, a] : { std::tuple<float, float, float> { box.getX() + 30, box.getY() + 20, 0.5f }, { box.getRight() - 40, box.getBottom() - 30, -0.4f } })
        {
            // The strip is built around the origin so that it turns about its own middle before it
            // is moved into place.
            juce::Path tapeStrip;
            tapeStrip.addRectangle (-30, -6, 60, 12);
            tapeStrip.applyTransform (juce::AffineTransform::rotation (a).translated (x, y));
            g.setColour (juce::Colour (0xff8a8a86));
            g.fillPath (tapeStrip);
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.strokePath (tapeStrip, juce::PathStrokeType (0.8f));
        }
    }
    else
    {
        g.setColour (juce::Colour (0xff0c0a08));
        for (const float x : { box.getX() + 16, box.getRight() - 26 })
            g.fillRoundedRectangle (x, box.getBottom() - 2, 10.0f, 5.0f, 2.0f);
    }
}

// Layers the amp from the floor up. The head's shadow has to come after the cab to fall on it, and
// before the head so as not to darken it. Cab and head are both placed by the cab name, so they
// have to be given the same one.
void drawStageAmp (juce::Graphics& g, const StageState& s)
{
    using namespace geometry;
    const auto head = stageHead (s.cab);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (stageCab (s.cab).getX() - 10, stageFloorY - 8, stageCab (s.cab).getWidth() + 30, 18);
    drawStageCab (g, s.cab);
    juce::Path headShape;
    headShape.addRoundedRectangle (head, 6);
    fillShadow (g, headShape, 6, { 4, 4 });
    drawStageHead (g, head, s);
}

// Shows the signal order in small. On the large board the places are fixed and only the label
// changes, but here the pedals themselves swap positions, with colour and name following the pedal
// number.
void drawStageBoard (juce::Graphics& g, int order)
{
    const juce::Rectangle<float> board (382, 598, 216, 52);
    juce::Path b;
    b.addRoundedRectangle (board, 4);
    fillShadow (g, b, 5, { 4, 6 });
    fillVertical (g, b, juce::Colour (0xff3a3430), juce::Colour (0xff16120f));
    g.setColour (stageInk);
    g.strokePath (b, juce::PathStrokeType (1.4f));

    // Three little pedals, first in the chain at the right.
    for (int position = 0; position < 3; ++position)
    {
        const int pedal = pedalChain (order)[position];
        // The pedals stand at x 536, 468 and 400, counted from the input side at the right. Being
        // 50 wide, they leave gaps of 18 between them.
        const float x = board.getRight() - 62.0f - 68.0f * (float) position;
        const juce::Rectangle<float> p (x, board.getY() + 6, 50, 40);
        juce::Path body;
        body.addRoundedRectangle (p, 4);
        fillShadow (g, body, 3, { 2, 3 });
        fillVertical (g, body, pedalColour (pedal).brighter (0.3f), pedalColour (pedal).darker (0.4f));
        g.setColour (stageInk);
        g.strokePath (body, juce::PathStrokeType (1.2f));
        for (int k = 0; k < 2; ++k)
        {
            g.setColour (juce::Colour (0xff1a1614));
            g.fillEllipse (p.getX() + 10 + 20.0f * (float) k, p.getY() + 6, 10, 10);
        }
        g.setColour (juce::Colour (0xffd8d4cc));
        g.fillEllipse (p.getCentreX() - 5, p.getBottom() - 15, 10, 10);
        drawText (g, pedalName (pedal), Face::condensedBold, 5.5f, { p.getX(), p.getY() + 19, p.getWidth(), 6 }, palette::cream);

        // The lead covers 14 units of the gap to the next pedal on the left, so the last pedal in
        // the chain gets none.
        if (position < 2)
        {
            g.setColour (juce::Colour (0xff101010));
            g.drawLine (x - 2, p.getCentreY() + 4, x - 16, p.getCentreY() + 4, 2.0f);
        }
    }
}

// Paints the full scene for one state. The order of the calls is the order of depth, and a layer
// moved up would cover its neighbours. Even a patch for a single lamp goes through here, so that
// its surroundings match the plate.
void drawStage (juce::Graphics& g, const StageState& s)
{
    drawBackWall (g);
    drawFloor (g);
    drawStageRack (g, s.rackPower);
    drawStageAmp (g, s);
    drawStageBoard (g, s.pedalOrder);

    // The pose is fresh on each call, so a frame sets only what differs from the resting figure.
    // Frame 0 and unknown numbers keep that default.
    MascotPose pose;
    switch (s.wobbinFrame)
    {
        case 1: pose.eyes = MascotPose::Eyes::wide; pose.mouth = MascotPose::Mouth::gasp; pose.lift = 16; pose.spikes = true; break;
        case 2: pose.eyes = MascotPose::Eyes::squeezed; pose.mouth = MascotPose::Mouth::wince; pose.lift = 4; pose.tiltDegrees = -6; pose.sweat = true; break;
        case 3: pose.eyes = MascotPose::Eyes::dazed; pose.mouth = MascotPose::Mouth::wobbly; pose.tiltDegrees = 4; pose.stars = true; break;
        case 4: pose.eyes = MascotPose::Eyes::happy; pose.mouth = MascotPose::Mouth::grin; pose.tiltDegrees = 7; pose.notes = true; break;
        default: break;
    }
    // The rectangle of stageWobbinTorn serves for all the frames, the nod and the plate included,
    // so the figure keeps its place while the pose changes.
    drawMascot (g, layout().rect ("stageWobbinTorn"), pose);
    drawCurtains (g);
}

// Joins the layout points named Line0, Line1 and so on for this cab until a number is missing. The
// numbering must have no gaps: with 0, 1 and 3 in the layout the cable would end at 1. With no
// points the path stays empty.
void drawStageCable (juce::Graphics& g, const std::string& cab)
{
    juce::Path cable;
    for (int i = 0; layout().has ("stageMicCable" + cab + "Line" + std::to_string (i)); ++i)
    {
        const auto p = layout().rect ("stageMicCable" + cab + "Line" + std::to_string (i)).getPosition();
        if (i == 0) cable.startNewSubPath (p); else cable.lineTo (p);
    }
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (cable, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), juce::AffineTransform::translation (1.5f, 3));
    g.setColour (juce::Colour (0xff141414));
    g.strokePath (cable, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (cable, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0, -0.8f));
}

// The microphone on its stand: the mic image holds the head and the stand down to the tripod.
void drawStageMicOnStand (juce::Graphics& g, juce::Rectangle<float> r, const std::string& type)
{
    const float cx = r.getCentreX();
    const float headHeight = type == "Dynamic" ? 18.0f : 24.0f;
    // The stand ends at a fixed floor height, not at the bottom of r. The feet reach 3 units below
    // it, so r has to extend at least that far for the piece to hold them.
    const float footY = geometry::stageMicFloorY;
    g.setColour (juce::Colour (0xff1c1c1c));
    // The pole starts 2 units above the lower end of the microphone's head, which is drawn last
    // and hides the joint.
    g.fillRect (cx - 1.2f, r.getY() + headHeight - 2, 2.4f, footY - (r.getY() + headHeight - 2));
    for (const float side : { -1.0f, 1.0f })
        g.drawLine (cx, footY - 6, cx + side * (r.getWidth() * 0.5f - 1), footY + 2, 2.2f);
    g.drawLine (cx, footY - 6, cx, footY + 3, 2.2f);
    const float w = type == "Dynamic" ? 12.0f : 14.0f;
    drawMicrophone (g, { cx - w * 0.5f, r.getY(), w, headHeight }, type);
}

// Draws a lead hanging down with a bulge to the right. The curve starts 3 units in, swings out by
// about 5 more and has a stroke 1.3 to either side, so lead needs to be about 10 units wide to
// hold it.
void drawStageLead (juce::Graphics& g, juce::Rectangle<float> lead)
{
    juce::Path p;
    const float x = lead.getX() + 3;
    p.startNewSubPath (x, lead.getY());
    p.cubicTo (x + 5, lead.getY() + lead.getHeight() * 0.3f, x + 7, lead.getY() + lead.getHeight() * 0.7f, x + 2, lead.getBottom() - 2);
    g.setColour (juce::Colour (0xff101010));
    g.strokePath (p, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.strokePath (p, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (-0.6f, 0));
}

// The cable leaves at the upper left, swings out towards the right edge and comes back near the
// left at the bottom. The small grey clip is drawn last and covers its start.
void drawStageDrape (juce::Graphics& g, juce::Rectangle<float> drape)
{
    juce::Path p;
    p.startNewSubPath (drape.getX() + 5, drape.getY() + 2);
    p.cubicTo (drape.getX() + 22, drape.getY() + 6, drape.getRight(), drape.getBottom() - 4, drape.getX() + 6, drape.getBottom() - 6);
    g.setColour (juce::Colour (0xff101010));
    g.strokePath (p, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xffb0b0b0));
    g.fillRoundedRectangle (drape.getX() + 3, drape.getY(), 6, 4, 1);
}

} // namespace

// The piece names are put together from cab, microphone and order names and have to match the
// layout's names to the letter, since some are looked up there directly.
void addStagePieces (Pieces& pieces)
{
    const StageState rest;
    pieces.push_back (cutFrom ("stagePlate", [rest] (juce::Graphics& g) { drawStage (g, rest); }));

    for (const auto& cab : cabNames())
    {
        StageState s;
        s.cab = cab;
        pieces.push_back (cutFrom ("stageAmp" + cab, [s] (juce::Graphics& g) { drawStage (g, s); }));
        auto off = s;
        off.ampPower = false;
        pieces.push_back (cutFrom ("stagePowerOff" + cab, [off] (juce::Graphics& g) { drawStage (g, off); }));
        auto driveOff = s;
        driveOff.drive = false;
        pieces.push_back (cutFrom ("stageDriveOff" + cab, [driveOff] (juce::Graphics& g) { drawStage (g, driveOff); }));
        // This is the same picture as the piece before, added under a second name. The lamp looks
        // no different with the power off, as it needs both switches on.
        pieces.push_back (cutFrom ("stageDriveLampDark" + cab, [driveOff] (juce::Graphics& g) { drawStage (g, driveOff); }));
    }

    // Starts at 1, because the plate and the amp patches already show order 0.
    for (int n = 1; n < PedalOrderChoice::count; ++n)
    {
        StageState s;
        s.pedalOrder = n;
        pieces.push_back (cutFrom ("stageBoardOrder" + std::to_string (n), [s] (juce::Graphics& g) { drawStage (g, s); }));
        // A board patch also carries whatever of the amp lies within its area, hence one per cab.
        // The piece without a cab name uses the default 4x12 and so shows the same scene as the
        // one ending in 4x12. This list is written out, unlike the loop over cabNames above, so a
        // new cab has to be added by hand.
        for (const auto& cab : { "1x12", "4x12", "Direct", "Torn" })
        {
            auto c = s;
            c.cab = cab;
            pieces.push_back (cutFrom ("stageBoardOrder" + std::to_string (n) + cab, [c] (juce::Graphics& g) { drawStage (g, c); }));
        }
    }

    const char* frames[] = { "stageWobbinTorn", "stageWobbinTornF2", "stageWobbinTornF3", "stageWobbinNod" };
    // Frame 0 is the resting figure on the plate, so the names belong to frames 1 to 4, and their
    // order has to match the cases in drawStage: stageWobbinNod is frame 4, the happy one with
    // notes.
    for (int f = 0; f < 4; ++f)
    {
        StageState s;
        s.wobbinFrame = f + 1;
        pieces.push_back (cutFrom (frames[f], [s] (juce::Graphics& g) { drawStage (g, s); }));
    }

    StageState racked;
    racked.rackPower = true;
    pieces.push_back (cutFrom ("stageRackPowerDark", [rest] (juce::Graphics& g) { drawStage (g, rest); }));
    pieces.push_back (cutFrom ("stageRackPowerLit", [racked] (juce::Graphics& g) { drawStage (g, racked); }));
    pieces.push_back (cutFrom ("stageRackPowerRocker", [racked] (juce::Graphics& g) { drawStage (g, racked); }));
    // The meter face does not depend on rackPower, so either state would give the same piece.
    pieces.push_back (cutFrom ("stageRackMeter", [racked] (juce::Graphics& g) { drawStage (g, racked); }));

    for (const auto& [name, reverb, on] : { std::tuple<const char*, bool, bool> { "stageUnitReverb", true, false }, { "stageUnitReverbOn", true, true },
                                            { "stageUnitDelay", false, false }, { "stageUnitDelayOn", false, true } })
    {
        // Both units take the size of the first bay, although the loop order can put them in
        // either. They fit without scaling only as long as the second bay is the same size.
        const auto slot = layout().pixels ("stageRackSlot1");
        const bool isReverb = reverb, isOn = on;
        pieces.push_back (standalone (name, slot.getWidth(), slot.getHeight(), [slot, isReverb, isOn] (juce::Graphics& g)
        {
            drawRackUnit (g, slot.withZeroOrigin().toFloat(), isReverb, isOn);
        }));
    }

    // These pieces are drawn without the stage, so they carry no cab, lamp or board state with
    // them and need only a name per cab and type.
    for (const auto& cab : micCabNames())
    {
        pieces.push_back (cutFrom ("stageMicCable" + cab, [cab] (juce::Graphics& g) { drawStageCable (g, cab); }));

        for (const auto& type : micTypeNames())
        {
            // Type Dynamic with a cab 4x12 would give stageMicDynamic4x12, and from it the names
            // ending in Lead and Drape. Each rectangle is looked up here and copied into its
            // lambda, so the drawing uses the same area the name stands for.
            const std::string m = "stageMic" + type + cab;
            const auto base = layout().rect (m);
            pieces.push_back (cutFrom (m, [base, type] (juce::Graphics& g) { drawStageMicOnStand (g, base, type); }));
            const auto lead = layout().rect (m + "Lead");
            pieces.push_back (cutFrom (m + "Lead", [lead] (juce::Graphics& g) { drawStageLead (g, lead); }));
            const auto drape = layout().rect (m + "Drape");
            pieces.push_back (cutFrom (m + "Drape", [drape] (juce::Graphics& g) { drawStageDrape (g, drape); }));
        }
    }
}

} // namespace art
