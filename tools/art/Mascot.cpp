// Wobbin: a round, furry stagehand who plays along; his four reaction frames share one rectangle.
#include "tools/art/Drawings.h"
#include "tools/art/Look.h"

namespace art
{

namespace
{

const juce::Colour fur { 0xffd9883a }, furDark { 0xff9a5420 }, furLight { 0xfff3c27a }, outline { 0xff2a140a };

// Four cubic curves run clockwise from the top back to it. The widest level sits at 0.12 of the
// half height below c, so the egg is bottom-heavy: with a half height of 88 that is about 10.6 px
// down. Control points next to a join share its x or y, which keeps the outline smooth there.
juce::Path eggShape (juce::Point<float> c, float halfWidth, float halfHeight)
{
    juce::Path p;
    p.startNewSubPath (c.x, c.y - halfHeight);
    p.cubicTo (c.x + halfWidth * 0.62f, c.y - halfHeight, c.x + halfWidth, c.y - halfHeight * 0.35f, c.x + halfWidth, c.y + halfHeight * 0.12f);
    p.cubicTo (c.x + halfWidth, c.y + halfHeight * 0.7f, c.x + halfWidth * 0.55f, c.y + halfHeight, c.x, c.y + halfHeight);
    p.cubicTo (c.x - halfWidth * 0.55f, c.y + halfHeight, c.x - halfWidth, c.y + halfHeight * 0.7f, c.x - halfWidth, c.y + halfHeight * 0.12f);
    p.cubicTo (c.x - halfWidth, c.y - halfHeight * 0.35f, c.x - halfWidth * 0.62f, c.y - halfHeight, c.x, c.y - halfHeight);
    p.closeSubPath();
    return p;
}

// Fills first and strokes second, so the ink lies over the fill. The line is centred on the path,
// so half of the width falls outside the shape. The graphics context is left with the outline
// colour, and callers must set their own before drawing on.
void inked (juce::Graphics& g, const juce::Path& p, juce::Colour fill, float width = 2.6f)
{
    g.setColour (fill);
    g.fillPath (p);
    g.setColour (outline);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The tufts start slightly below the given top point and get drawn before the coat, which then
// hides their flat bases. Spiky hair has more, longer and wider fanned tufts.
void furTufts (juce::Graphics& g, juce::Point<float> top, float size, bool spiky)
{
    const int count = spiky ? 7 : 3;
    for (int i = 0; i < count; ++i)
    {
        // Runs from -0.5 at the left tuft to 0.5 at the right one, with 0 in the middle. The test
        // for a single tuft avoids dividing by zero if the counts are ever changed.
        const float t = count == 1 ? 0.0f : (float) i / (float) (count - 1) - 0.5f;
        const float angle = t * (spiky ? 2.2f : 1.1f);
        // The middle tuft is the longest. With size 14 and spikes it is 21 px, and the outermost
        // ones are 0.8 of that, 16.8 px.
        const float length = size * (spiky ? 1.5f : 1.0f) * (1.0f - std::abs (t) * 0.4f);
        // The abs term lowers the outer tufts so that the row follows the curve of the head.
        const auto base = juce::Point<float> (top.x + t * size * 2.6f, top.y + std::abs (t) * size * 0.9f + 4.0f);
        // The angle counts from straight up. Since y grows downwards, the cosine is negated.
        const auto tip = base + juce::Point<float> (std::sin (angle), -std::cos (angle)) * length;
        juce::Path tuft;
        tuft.startNewSubPath (base.x - size * 0.32f, base.y);
        tuft.quadraticTo (base.x - size * 0.1f, (base.y + tip.y) * 0.5f, tip.x, tip.y);
        tuft.quadraticTo (base.x + size * 0.12f, (base.y + tip.y) * 0.5f, base.x + size * 0.32f, base.y);
        tuft.closeSubPath();
        inked (g, tuft, fur.brighter (0.05f), 2.2f);
    }
}

// Squeezed and happy eyes are bare strokes and return early; the other kinds share the white
// eyeball. The left flag means left in the picture and matters only for the squeezed chevron,
// which has to be mirrored.
void eye (juce::Graphics& g, juce::Point<float> c, float r, MascotPose::Eyes kind, bool left)
{
    using Eyes = MascotPose::Eyes;
    g.setColour (outline);

    if (kind == Eyes::squeezed)
    {
        // Screwed shut: a chevron pointing to the nose.
        const float s = left ? 1.0f : -1.0f;
        juce::Path p;
        // With s = 1 the tip lies to the right of c, which is towards the nose for the left eye; s
        // = -1 flips it for the other one.
        p.startNewSubPath (c.x - s * r * 0.8f, c.y - r * 0.55f);
        p.lineTo (c.x + s * r * 0.6f, c.y);
        p.lineTo (c.x - s * r * 0.8f, c.y + r * 0.55f);
        g.strokePath (p, juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    if (kind == Eyes::happy)
    {
        juce::Path p;
        // Arc angles run clockwise from twelve o'clock, so -1.3 to 1.3 radians gives the upper
        // part of an ellipse, a closed lid arched upwards.
        p.addCentredArc (c.x, c.y + r * 0.3f, r * 0.75f, r * 0.65f, 0.0f, -1.3f, 1.3f, true);
        g.strokePath (p, juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    const float rr = kind == Eyes::wide ? r * 1.18f : r;
    juce::Path white;
    white.addEllipse (c.x - rr, c.y - rr * 1.08f, rr * 2.0f, rr * 2.16f);
    inked (g, white, juce::Colour (0xfffffbf0), 2.4f);

    if (kind == Eyes::dazed)
    {
        // A spiral: still ringing.
        juce::Path spiral;
        for (int i = 0; i <= 40; ++i)
        {
            // The angle grows to 16.8 radians, about 2.7 turns, while the radius grows from 0.08
            // to 0.8 of rr, so the spiral ends before it reaches the rim of the white.
            const float a = (float) i * 0.42f, rad = rr * 0.08f + rr * 0.018f * (float) i;
            const auto p = juce::Point<float> (c.x + rad * std::cos (a), c.y + rad * std::sin (a));
            if (i == 0) spiral.startNewSubPath (p); else spiral.lineTo (p);
        }
        g.setColour (outline);
        g.strokePath (spiral, juce::PathStrokeType (1.8f));
        return;
    }

    // Pupils scale with r and not with the enlarged rr, so a wide eye gets a bigger white and a
    // smaller pupil at once: for r = 16 the pupil radius drops from about 7.7 to 4.8.
    const float pupil = kind == Eyes::wide ? r * 0.3f : r * 0.48f;
    // The shift is the same for both eyes and not mirrored, so they look in one direction, a
    // little right and down.
    const auto look = c + juce::Point<float> (r * 0.18f, r * 0.12f);
    g.setColour (juce::Colour (0xff3a2414));
    g.fillEllipse (look.x - pupil, look.y - pupil, pupil * 2, pupil * 2);
    g.setColour (outline);
    g.fillEllipse (look.x - pupil * 0.6f, look.y - pupil * 0.6f, pupil * 1.2f, pupil * 1.2f);
    g.setColour (juce::Colours::white);
    // Drawn last and up to the left of the pupil's centre, to agree with the light direction of
    // the pictures.
    g.fillEllipse (look.x - pupil * 0.7f, look.y - pupil * 0.85f, pupil * 0.7f, pupil * 0.7f);
}

// Sizes are fixed pixels around c. Each case draws its own shape and returns, so a new mouth kind
// needs its own case, or the face stays without a mouth.
void mouth (juce::Graphics& g, juce::Point<float> c, MascotPose::Mouth kind)
{
    using Mouth = MascotPose::Mouth;
    juce::Path p;

    switch (kind)
    {
        case Mouth::smile:
            p.startNewSubPath (c.x - 16, c.y - 2);
            // A quadratic curve only goes halfway to its control point: ends at -2 and a control
            // at 12 put the lowest point at c.y + 5.
            p.quadraticTo (c.x, c.y + 12, c.x + 16, c.y - 2);
            g.setColour (outline);
            g.strokePath (p, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            return;
        case Mouth::grin:
            p.startNewSubPath (c.x - 20, c.y - 4);
            p.quadraticTo (c.x, c.y + 22, c.x + 20, c.y - 4);
            p.closeSubPath();
            inked (g, p, juce::Colour (0xff6a1c14), 2.6f);
            g.setColour (juce::Colour (0xffe86a5a));
            g.fillEllipse (c.x - 7, c.y + 3, 14, 6);
            return;
        case Mouth::gasp:
            p.addEllipse (c.x - 9, c.y - 6, 18, 22);
            inked (g, p, juce::Colour (0xff5a160f), 2.6f);
            return;
        case Mouth::wince:
            p.startNewSubPath (c.x - 18, c.y + 2);
            // Six steps of 6 px cover the 36 px from c.x - 18 to c.x + 18, with odd points up and
            // even points down, which makes the zigzag of clenched teeth.
            for (int i = 1; i <= 6; ++i)
                p.lineTo (c.x - 18 + 6.0f * (float) i, c.y + ((i % 2) == 1 ? -4.0f : 4.0f));
            g.setColour (outline);
            g.strokePath (p, juce::PathStrokeType (2.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            return;
        case Mouth::wobbly:
            p.startNewSubPath (c.x - 14, c.y + 2);
            p.cubicTo (c.x - 6, c.y - 6, c.x + 2, c.y + 8, c.x + 14, c.y - 1);
            g.setColour (outline);
            g.strokePath (p, juce::PathStrokeType (2.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            return;
    }
}

// Laid out flat with the neck to the left, then turned about the body centre. Positive angles turn
// clockwise on screen, so the neck end rises. The saved state drops the rotation on return, and
// the arms drawn afterwards use the mascot's coordinates again.
void guitar (juce::Graphics& g, juce::Point<float> bodyCentre, float angleRadians)
{
    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (juce::AffineTransform::rotation (angleRadians, bodyCentre.x, bodyCentre.y));
    const float x = bodyCentre.x, y = bodyCentre.y;

    // Neck and headstock first, so the body covers the joint.
    juce::Path neck;
    // The neck ends at x - 20 while the body begins at x - 36, so 16 px are tucked under it.
    neck.addRoundedRectangle (x - 120, y - 6, 100, 12, 2);
    inked (g, neck, juce::Colour (0xff6b3d1e), 2.2f);
    for (int f = 1; f < 9; ++f)
    {
        g.setColour (juce::Colour (0xffd8d0c0).withAlpha (0.8f));
        // Frets sit 11 px apart from x - 109. The eighth, at x - 32, disappears under the body.
        g.fillRect (x - 120 + (float) f * 11.0f, y - 5.0f, 1.2f, 10.0f);
    }
    juce::Path head;
    head.startNewSubPath (x - 120, y - 7);
    head.lineTo (x - 146, y - 11);
    head.lineTo (x - 148, y + 9);
    head.lineTo (x - 120, y + 7);
    head.closeSubPath();
    inked (g, head, juce::Colour (0xff3a2010), 2.2f);
    for (int k = 0; k < 3; ++k)
    {
        g.setColour (palette::cream);
        g.fillEllipse (x - 143.0f + (float) k * 8.0f, y - 15.0f, 5.0f, 5.0f);
    }

    juce::Path body;
    // The ellipses overlap between x - 4 and x + 14, so the fill reads as one body with its larger
    // end away from the neck.
    body.addEllipse (x - 36, y - 30, 50, 60);
    body.addEllipse (x - 4, y - 38, 62, 76);
    juce::Path outlineBody;
    outlineBody.addEllipse (x - 36, y - 30, 50, 60);
    juce::Path united = body;
    g.setColour (juce::Colour (0xff8a1a10));
    // A radial gradient: the distance between the two points, 50 px, is its radius, and the middle
    // colour lies 27.5 px from the centre.
    juce::ColourGradient burst (juce::Colour (0xffffb040), x + 10, y, juce::Colour (0xff5a0c08), x + 60, y, true);
    burst.addColour (0.55, juce::Colour (0xffd8401c));
    g.setGradientFill (burst);
    g.fillPath (united);
    g.setColour (outline);
    g.strokePath (united, juce::PathStrokeType (2.4f));
    g.setColour (juce::Colour (0xff1a0c06));
    g.fillEllipse (x - 14, y - 9, 18, 18);
    g.setColour (juce::Colour (0xff2a1a12));
    g.fillRoundedRectangle (x + 26, y - 14, 8, 28, 2);
    for (int s = 0; s < 4; ++s)
    {
        g.setColour (juce::Colour (0xfff0e8d8).withAlpha (0.85f));
        // Strings come last so that they cross the frets, the hole and the bridge. Offsets from
        // -4.5 to 4.5 keep them within the 12 px neck.
        g.drawLine (x - 144, y - 4.5f + (float) s * 3.0f, x + 30, y - 4.5f + (float) s * 3.0f, 0.7f);
    }
}

// The point p is the centre of the note's head. The stem's right edge meets the head's right edge
// at half a size, and the flag starts at the top of that edge.
void musicNote (juce::Graphics& g, juce::Point<float> p, float size)
{
    g.setColour (palette::amber);
    g.fillEllipse (p.x - size * 0.5f, p.y - size * 0.35f, size, size * 0.7f);
    g.fillRect (p.x + size * 0.36f, p.y - size * 1.8f, size * 0.14f, size * 1.8f);
    juce::Path flag;
    flag.startNewSubPath (p.x + size * 0.5f, p.y - size * 1.8f);
    flag.quadraticTo (p.x + size * 1.1f, p.y - size * 1.4f, p.x + size * 0.9f, p.y - size * 0.9f);
    g.strokePath (flag, juce::PathStrokeType (size * 0.16f));
}

void star (juce::Graphics& g, juce::Point<float> c, float r)
{
    juce::Path p;
    p.addStar (c, 5, r * 0.45f, r, 0.3f);
    inked (g, p, palette::gold, 1.6f);
}

} // namespace

// The area gives only the centre line and the ground; the figure has fixed pixel sizes and is not
// scaled to fit. Parts are painted from back to front, so the order of the blocks decides what
// covers what.
void drawMascot (juce::Graphics& g, juce::Rectangle<float> area, const MascotPose& pose)
{
    const float cx = area.getCentreX(), ground = area.getBottom() - 12.0f;

    // A soft shadow on the boards stays where it is when he jumps, and shrinks.
    const float shadowWidth = 150.0f - pose.lift * 1.2f;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Drawn before the transform below, so lift and tilt do not move it. A lift of 50 narrows it
    // from 150 to 90 px; the width stays positive only for lifts under 125.
    g.fillEllipse (cx - shadowWidth * 0.5f + 6.0f, ground - 8.0f, shadowWidth, 18.0f);

    juce::Graphics::ScopedSaveState save (g);
    // The tilt turns about the point on the ground between the feet, and the lift follows it, so
    // he rises straight up however far he leans.
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (pose.tiltDegrees), cx, ground)
                        .translated (0.0f, -pose.lift));

    // Centre of the coat and the anchor for most parts below. With a half height of 88 the coat
    // ends 8 px above the ground and overlaps the tops of the feet.
    const juce::Point<float> body (cx, ground - 96.0f);

    for (const float side : { -1.0f, 1.0f })
    {
        juce::Path foot;
        foot.addEllipse (cx + side * 30.0f - 24.0f, ground - 16.0f, 48.0f, 20.0f);
        inked (g, foot, furDark);
        g.setColour (outline);
        // Toe lines are moved 12 px outwards from the foot's centre: on the right foot they fall
        // 32, 42 and 52 px from the centre line.
        for (int t = -1; t <= 1; ++t)
            g.drawLine (cx + side * 30.0f + (float) t * 10.0f + side * 12.0f, ground - 2.0f,
                        cx + side * 30.0f + (float) t * 10.0f + side * 12.0f, ground + 2.5f, 1.8f);
    }

    // Ears, then the fur coat, then the face.
    for (const float side : { -1.0f, 1.0f })
    {
        juce::Path ear;
        // Multiplying the x offsets by side mirrors one ear into the other. The coat is painted
        // later and hides the ear's base.
        const auto root = body + juce::Point<float> (side * 44.0f, -70.0f);
        ear.startNewSubPath (root.x - side * 14.0f, root.y + 8.0f);
        ear.quadraticTo (root.x + side * 20.0f, root.y - 30.0f, root.x + side * (pose.spikes ? 34.0f : 26.0f), root.y - (pose.spikes ? 36.0f : 24.0f));
        ear.quadraticTo (root.x + side * 20.0f, root.y + 2.0f, root.x + side * 10.0f, root.y + 18.0f);
        ear.closeSubPath();
        inked (g, ear, fur);
        juce::Path inner;
        inner.addEllipse (root.x + side * 6.0f - 5.0f, root.y - 10.0f, 10.0f, 16.0f);
        g.setColour (juce::Colour (0xffe8a08a));
        g.fillPath (inner);
    }

    furTufts (g, body + juce::Point<float> (0.0f, -88.0f), 14.0f, pose.spikes);

    const auto coat = eggShape (body, 68.0f, 88.0f);
    g.setGradientFill (juce::ColourGradient (fur.brighter (0.35f), body.x - 40, body.y - 70, furDark, body.x + 60, body.y + 80, true));
    g.fillPath (coat);
    {
        // Fur strokes along the coat's edge catch the light on the upper left.
        juce::Graphics::ScopedSaveState clip (g);
        // Fur strokes start inside the coat but run 5 to 10 px outwards, so the clip cuts those
        // that cross the edge.
        g.reduceClipRegion (coat);
        // The fixed seed puts the strokes in the same places for every pose, so the fur does not
        // change between frames. Each stroke takes three numbers in turn; an extra draw would
        // shift the ones after it.
        Noise noise (41);
        for (int i = 0; i < 140; ++i)
        {
            const float a = noise.next() * juce::MathConstants<float>::twoPi;
            const float r = noise.between (0.55f, 1.0f);
            const auto p = body + juce::Point<float> (std::cos (a) * 66.0f * r, std::sin (a) * 86.0f * r);
            const auto d = juce::Point<float> (std::cos (a), std::sin (a)) * noise.between (5.0f, 10.0f);
            // The sum is negative on the upper left half, as y grows downwards: straight left
            // gives -1 and light fur, straight down gives 1 and dark fur.
            g.setColour ((std::cos (a) + std::sin (a) < 0 ? furLight : furDark).withAlpha (0.5f));
            g.drawLine ({ p, p + d }, 1.4f);
        }
        g.setColour (furLight.withAlpha (0.55f));
        g.fillEllipse (body.x - 42, body.y - 2, 84, 80);
    }
    g.setColour (outline);
    // Stroked after the clip has ended, otherwise the outer half of the line would be cut off.
    g.strokePath (coat, juce::PathStrokeType (3.0f));

    // Brows say as much as the eyes.
    const float browLift = pose.eyes == MascotPose::Eyes::wide ? -8.0f : (pose.eyes == MascotPose::Eyes::squeezed ? 4.0f : 0.0f);
    for (const float side : { -1.0f, 1.0f })
    {
        juce::Path brow;
        const auto b = body + juce::Point<float> (side * 25.0f, -62.0f + browLift);
        // This is the end nearer the nose. Squeezed eyes raise it by 7 px compared with the other
        // kinds, which gives the brows a pained slant.
        brow.startNewSubPath (b.x - side * 13.0f, b.y + (pose.eyes == MascotPose::Eyes::squeezed ? -4.0f : 3.0f));
        brow.quadraticTo (b.x, b.y - 6.0f, b.x + side * 14.0f, b.y + 1.0f);
        g.setColour (furDark.darker (0.6f));
        g.strokePath (brow, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    eye (g, body + juce::Point<float> (-24.0f, -38.0f), 16.0f, pose.eyes, true);
    eye (g, body + juce::Point<float> (24.0f, -38.0f), 16.0f, pose.eyes, false);

    juce::Path nose;
    nose.addEllipse (body.x - 8, body.y - 22, 16, 11);
    inked (g, nose, juce::Colour (0xff5a2a18), 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillEllipse (body.x - 4, body.y - 20, 5, 3);

    mouth (g, body + juce::Point<float> (0.0f, -2.0f), pose.mouth);

    // The guitar across his belly, an arm on the neck and a hand on the strings.
    const auto guitarCentre = body + juce::Point<float> (6.0f, 40.0f);
    // At 26 degrees the neck passes under the hand drawn below, about 108 px from the guitar's
    // centre. Changing the angle or the centre means moving both hands as well.
    guitar (g, guitarCentre, juce::degreesToRadians (26.0f));
    juce::Path neckArm;
    neckArm.startNewSubPath (body.x - 56, body.y + 8);
    neckArm.quadraticTo (body.x - 84, body.y + 10, body.x - 90, body.y - 8);
    g.setColour (outline);
    // A 15 px ink stroke under a 10 px fur stroke on the same path leaves a 2.5 px outline on each
    // side. The hand then covers the arm's end.
    g.strokePath (neckArm, juce::PathStrokeType (15.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (fur);
    g.strokePath (neckArm, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path hand;
    hand.addEllipse (body.x - 100, body.y - 18, 20, 18);
    inked (g, hand, fur.brighter (0.1f), 2.2f);
    juce::Path strumArm;
    strumArm.startNewSubPath (body.x + 60, body.y + 6);
    strumArm.quadraticTo (body.x + 58, body.y + 40, body.x + 30, body.y + 46);
    g.setColour (outline);
    g.strokePath (strumArm, juce::PathStrokeType (15.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (fur);
    g.strokePath (strumArm, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path strumHand;
    // Its centre falls on the strings between the sound hole and the bridge once the guitar is
    // turned.
    strumHand.addEllipse (body.x + 18, body.y + 36, 20, 18);
    inked (g, strumHand, fur.brighter (0.1f), 2.2f);

    if (pose.sweat)
    {
        juce::Path drop;
        const auto d = body + juce::Point<float> (52.0f, -60.0f);
        drop.startNewSubPath (d.x, d.y - 10);
        drop.quadraticTo (d.x + 8, d.y + 2, d.x, d.y + 6);
        drop.quadraticTo (d.x - 8, d.y + 2, d.x, d.y - 10);
        inked (g, drop, juce::Colour (0xffa8d8f0), 1.6f);
    }

    if (pose.spikes)
    {
        // Jolt lines around the head.
        g.setColour (palette::cream.withAlpha (0.9f));
        for (int i = 0; i < 6; ++i)
        {
            // Six lines fan from -70 to 70 degrees in steps of 28. The middle pair stands at -14
            // and 14, leaving the space straight above the head free.
            const float a = juce::degreesToRadians (-70.0f + 28.0f * (float) i);
            const auto from = body + juce::Point<float> (std::sin (a), -std::cos (a)) * 100.0f;
            const auto to = body + juce::Point<float> (std::sin (a), -std::cos (a)) * 116.0f;
            g.drawLine ({ from.translated (0, -20), to.translated (0, -20) }, 3.0f);
        }
    }

    if (pose.stars)
    {
        // Still inside the tilt and lift transform, so stars and notes move along with him.
        star (g, body + juce::Point<float> (-52.0f, -98.0f), 9.0f);
        star (g, body + juce::Point<float> (4.0f, -112.0f), 7.0f);
        star (g, body + juce::Point<float> (56.0f, -94.0f), 8.0f);
    }

    if (pose.notes)
    {
        musicNote (g, body + juce::Point<float> (74.0f, -76.0f), 11.0f);
        musicNote (g, body + juce::Point<float> (90.0f, -40.0f), 8.0f);
    }
}

} // namespace art
