/*
 * Places, drags, swaps and titles the three pedals, and draws the chorus pedal's lever with the
 * brush around its foot. Rectangles come from the skin in design units and are shifted by
 * pedalOffset. Keys and drops both end in swapPedals, which only sends a new order to the
 * attachment; pedalOrderIndex is read here, not written. The lever is drawn straight from its
 * slider, while the brush follows through a damped spring kept in brushState: initBrush fills it,
 * startSwing starts the timer and swingTick advances it until it rests.
 */
#include "editor/TarnfellEditor.h"

#include "editor/BrushWarp.h"
#include "engine/Choices.h"

namespace
{
bool nonEmpty (juce::Rectangle<float> r) noexcept     { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

// Indexed by pedal number, the value a Pedal casts to, so pedalArt, pedalNames and the grips in
// updatePedalTitles must keep the same order.
const char* const pedalArt[] = { "pedalsComp", "pedalsChorusPlate", "pedalsFuzz" };
const char* const pedalNames[] = { "Plenk", "Sorvo", "Dravo" };
// Indexed by place in the signal, not by pedal number.
const char* const positionWords[] = { "first", "second", "third" };

// A 3 Hz spring with damping ratio 0.45: (2 pi 3)^2 and 2 * 0.45 * 2 pi 3.
constexpr float springStiffness = 355.30576f;
// A damping ratio below 1 lets the brush overshoot: after a 10 degree step it swings about 2
// degrees past the target.
constexpr float springDamping = 16.9646f;
} // namespace

juce::Rectangle<float> TarnfellEditor::pedalRect (int pedal, bool withDrag) const
{
    const auto r = getSkin().description.getRect (pedalArt[juce::jlimit (0, 2, pedal)], {});
    return r.translated (pedalOffset (pedal, withDrag), 0.0f);
}

// Place in the signal, counted from 0. A pedal number that is not in the row also gives 0.
int TarnfellEditor::pedalPosition (int pedal) const
{
    const auto& row = PedalOrderChoice::pedals[(size_t) juce::jlimit (0, PedalOrderChoice::count - 1, pedalOrderIndex)];
    for (int position = 0; position < 3; ++position)
        if ((int) row[(size_t) position] == pedal)
            return position;
    return 0;
}

// Exchanges the two pedals in a copy of the order's row, then looks up which order has that row.
// With a row of 2, 0, 1 and the pair 0 and 1, it searches for 2, 1, 0.
int TarnfellEditor::swappedPedalOrder (int order, int a, int b)
{
    auto row = PedalOrderChoice::pedals[(size_t) juce::jlimit (0, PedalOrderChoice::count - 1, order)];
    for (auto& pedal : row)
    {
        // One chain of tests per entry: with two separate tests, an entry just changed from a to b
        // would be changed straight back.
        if ((int) pedal == a)
            pedal = (Pedal) b;
        else if ((int) pedal == b)
            pedal = (Pedal) a;
    }
    // Two places are enough to tell the orders apart, since the third holds the pedal left over.
    for (int k = 0; k < PedalOrderChoice::count; ++k)
        if (PedalOrderChoice::pedals[(size_t) k][0] == row[0] && PedalOrderChoice::pedals[(size_t) k][1] == row[1])
            return k;
    return 0;
}

void TarnfellEditor::swapPedals (int a, int b)
{
    if (pedalOrderAttachment != nullptr)
        pedalOrderAttachment->setValueAsCompleteGesture ((float) swappedPedalOrder (pedalOrderIndex, a, b));
}

// Swaps the pedal with its neighbour in the signal. False leaves the key unhandled: for other
// keys, and at the ends, such as Right on the first pedal, where 0 - 1 is out of range.
bool TarnfellEditor::pedalKey (int pedal, const juce::KeyPress& key)
{
    int step = 0;
    if (key.isKeyCode (juce::KeyPress::leftKey))
        step = 1;       // the signal runs right to left: one place later
    else if (key.isKeyCode (juce::KeyPress::rightKey))
        step = -1;
    if (step == 0)
        return false;

    const int target = pedalPosition (pedal) + step;
    if (target < 0 || target > 2)
        return false;

    const auto& row = PedalOrderChoice::pedals[(size_t) juce::jlimit (0, PedalOrderChoice::count - 1, pedalOrderIndex)];
    swapPedals (pedal, (int) row[(size_t) target]);
    return true;
}

void TarnfellEditor::beginPedalDrag (int pedal)
{
    // This index is also the drag flag: a negative value means no drag, so the clamp keeps a drag
    // just begun from looking idle.
    draggedPedal = juce::jlimit (0, 2, pedal);
    pedalDragX = 0.0f;
    layoutArt();
    repaint();
}

// designDx is the whole distance since the drag began, not a step since the last call: it replaces
// pedalDragX.
void TarnfellEditor::dragPedal (float designDx)
{
    if (draggedPedal < 0)
        return;

    // From the board's leftmost pedal place (the fuzz's) to its rightmost (the compressor's).
    const auto& art = getSkin().description;
    const auto r = art.getRect (pedalArt[draggedPedal], {});
    // The resting left edge, without the drag, so the limits do not move along with the pedal.
    const float origin = r.getX() + pedalOffset (draggedPedal, false);
    const auto fuzz = art.getRect ("pedalsFuzz", {}), comp = art.getRect ("pedalsComp", {});
    const float lo = fuzz.getX() - origin;
    // With the compressor at 500 and 120 wide, and a pedal 100 wide resting at 300, this is 500 +
    // 120 - 100 - 300 = 220, which brings both right edges to 620.
    const float hi = comp.getX() + comp.getWidth() - r.getWidth() - origin;
    pedalDragX = designDx < lo ? lo : juce::jmin (designDx, hi);
    layoutArt();
    repaint();
}

// Drops the held pedal on the other pedal whose resting rectangle spans its centre. True means a
// swap was asked for; with no target the pedal returns to its place.
bool TarnfellEditor::endPedalDrag()
{
    if (draggedPedal < 0)
        return false;

    const int dragged = draggedPedal;
    const float centre = pedalRect (dragged, true).getCentreX();
    int target = -1;
    for (int i = 0; i < 3; ++i)
    {
        if (i == dragged)
            continue;
        // Only the horizontal position counts. The left edge is in and the right edge out, so a
        // centre on the border of two touching pedals hits just one.
        const auto r = pedalRect (i, false);
        if (centre >= r.getX() && centre < r.getX() + r.getWidth())
            target = i;
    }

    // Cleared before the swap: the order's handler lays the page out inside the set.
    draggedPedal = -1;
    pedalDragX = 0.0f;
    if (target < 0)
    {
        layoutArt();
        repaint();
        return false;
    }
    swapPedals (dragged, target);
    return true;
}

// The place is stored as text, so the titles are out of date after a change of order until this
// runs again.
void TarnfellEditor::updatePedalTitles()
{
    UnitGrip* const grips[] = { &plenkGrip, &sorvoGrip, &dravoGrip };
    for (int pedal = 0; pedal < 3; ++pedal)
    {
        const juce::String name = pedalNames[pedal], word = positionWords[pedalPosition (pedal)];
        grips[pedal]->setTitle (name + " pedal, " + word + " of 3");
        grips[pedal]->setDescription ("The " + name + " pedal, " + word
                                      + " in the signal before the amp. Left and Right swap it with the pedal beside it.");
    }
}

// Degrees by which the lever's art must be turned. With upright 5, from -30 and to 50, the middle
// of the slider gives 80 * 0.5 - 30 - 5 = 5.
float TarnfellEditor::leverAngle() const
{
    // This rectangle holds three angles, not a place.
    const auto swing = getSkin().description.getRect ("pedalsChorusLeverSwing", {});
    const float upright = swing.getX(), from = swing.getY(), to = swing.getWidth();
    auto& slider = const_cast<LeverKnob&> (chorusLever).getSlider();
    const float p = (float) slider.valueToProportionOfLength (slider.getValue());
    return (to - from) * p + from - upright;
}

// Without usable art every point counts as a hit. Otherwise the point is taken into design units
// and turned back about the pivot, so that it can be looked up in the unrotated image.
bool TarnfellEditor::leverHitTest (juce::Point<float> point) const
{
    const auto& description = getSkin().description;
    const auto* art = getSkin().findImage ("pedalsChorusLever");
    const auto rect = description.getRect ("pedalsChorusLever", {});
    if (art == nullptr || ! nonEmpty (rect))
        return true;
    const auto& image = art->getImageForScale (1.0f);
    if (! image.isValid())
        return true;

    const float offset = pedalOffset (1, true);
    const auto pivot = description.getRect ("pedalsChorusLeverPivot", {}).getPosition().translated (offset, 0.0f);
    const auto r = rect.translated (offset, 0.0f);
    const auto area = getDesignArea();
    const float s = getDesignScale();
    auto p = juce::Point<float> ((point.x - (float) area.getX()) / s, (point.y - (float) area.getY()) / s);
    p = p.transformedBy (juce::AffineTransform::rotation (-juce::degreesToRadians (leverAngle()), pivot.x, pivot.y));

    // Within 4 design pixels of an opaque pixel: the lever is thin.
    for (const float dy : { -4.0f, 0.0f, 4.0f })
        for (const float dx : { -4.0f, 0.0f, 4.0f })
        {
            // A plain cast rounds toward zero: -0.4 would become column 0 and pass for a point
            // inside the image.
            const int ix = (int) std::floor ((float) image.getWidth() * (p.x + dx - r.getX()) / r.getWidth());
            const int iy = (int) std::floor ((float) image.getHeight() * (p.y + dy - r.getY()) / r.getHeight());
            if (ix >= 0 && iy >= 0 && ix < image.getWidth() && iy < image.getHeight() && image.getPixelAt (ix, iy).getAlpha() > 40)
                return true;
        }
    return false;
}

void TarnfellEditor::drawChorusPart (juce::Graphics& g, const juce::String& name) const
{
    drawArt (g, name, getSkin().description.getRect (name, {}).translated (pedalOffset (1, true), 0.0f), 0.0f);
}

// Paints from back to front, so the lever lies between the brush's two layers.
void TarnfellEditor::drawLever (juce::Graphics& g, float pixelScale)
{
    const auto& description = getSkin().description;
    const auto area = getDesignArea();
    const float s = getDesignScale();
    const float offset = pedalOffset (1, true);

    drawBrush (g, pixelScale, 0);
    {
        // Confines the clip and the rotation to the lever; the slot's front and the second brush
        // layer need neither.
        juce::Graphics::ScopedSaveState saved (g);
        const auto* clip = getSkin().findImage ("pedalsChorusLeverClip");
        // The clip art serves only when there is no brush. With one, the circle below cuts the
        // lever instead.
        if (! brushState.ready && clip != nullptr)
        {
            const auto& clipImage = clip->getImageForScale (pixelScale);
            const auto r = pixelRectF (description.getRect ("pedalsChorusLeverClip", {}).translated (offset, 0.0f));
            if (clipImage.isValid())
                g.reduceClipRegion (clipImage, juce::AffineTransform::scale (r.getWidth() / (float) clipImage.getWidth(),
                                                                             r.getHeight() / (float) clipImage.getHeight())
                                                   .translated (r.getX(), r.getY()));
        }

        const auto pivotDesign = description.getRect ("pedalsChorusLeverPivot", {}).getPosition();
        const juce::Point<float> pivot ((pivotDesign.x + offset) * s + (float) area.getX(), pivotDesign.y * s + (float) area.getY());
        if (brushState.ready)
        {
            // The lever disappears inside the slot's lip.
            juce::Path outside;
            outside.addRectangle (getLocalBounds().toFloat());
            // Design units up to the last factor: a lip radius of 10, an inset of 0.1 and a size
            // of 5 at scale 2 give (10 + 0.5) * 2 = 21 pixels.
            const float radius = (brushState.lipRadius + brushState.lipInset * brushState.size) * s;
            outside.addEllipse (pivot.x - radius, pivot.y - radius, 2.0f * radius, 2.0f * radius);
            // Even-odd filling makes the area covered twice, the ellipse, count as outside.
            outside.setUsingNonZeroWinding (false);
            g.reduceClipRegion (outside);
        }

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Added after the clips, so they stay still on the pedal while the lever turns.
        g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (leverAngle()), pivot.x, pivot.y));
        drawChorusPart (g, "pedalsChorusLever");
    }
    if (getSkin().findImage ("pedalsChorusSlotFront") != nullptr)
        drawChorusPart (g, "pedalsChorusSlotFront");
    drawBrush (g, pixelScale, 1);
}

// The brush stays off unless the pivot, both images and positive sizes are present. The spring
// starts at rest at the lever's present angle, so nothing swings until the lever moves.
void TarnfellEditor::initBrush()
{
    auto& b = brushState;
    b.ready = false;
    const auto& description = getSkin().description;
    if (! description.hasRect ("pedalsChorusLeverPivot") || getSkin().findImage ("pedalsChorusBrush") == nullptr
        || getSkin().findImage ("pedalsChorusBrushMask") == nullptr)
        return;

    b.pivot = description.getRect ("pedalsChorusLeverPivot", {}).getPosition();
    const auto stalk = description.getRect ("pedalsChorusStalk", {});
    b.halfWidth = stalk.getX();
    b.lipRadius = stalk.getY();
    b.size = stalk.getWidth();
    b.brushRect = description.getRect ("pedalsChorusBrush", {});
    b.ready = b.halfWidth > 0.0f && b.lipRadius > 0.0f && b.size > 0.0f && nonEmpty (b.brushRect);
    b.angle = juce::degreesToRadians (leverAngle());
    b.velocity = 0.0f;
    b.lastTarget = -1000000.0f;
}

// A swing under way keeps its own clock. A new one starts from now, or its first tick would count
// idle time as motion.
void TarnfellEditor::startSwing()
{
    if (! brushState.ready || leverAnimator.isTimerRunning())
        return;
    brushState.lastTime = animationNow();
    leverAnimator.startTimerHz (60);
}

void TarnfellEditor::swingTick()
{
    auto& b = brushState;
    if (! b.ready || page != 1)
    {
        leverAnimator.stopTimer();
        return;
    }

    const float target = juce::degreesToRadians (leverAngle());
    const double now = animationNow();
    // A stalled message thread is integrated as 50 ms at most.
    double dt = juce::jlimit (0.0, 0.05, now - b.lastTime);
    b.lastTime = now;
    const float before = b.angle;

    while (dt > 0.0)
    {
        // Short steps keep the motion much the same at uneven tick rates; a 50 ms gap takes about
        // 12 of them.
        const float h = (float) juce::jmin (dt, 1.0 / 240.0);
        // The velocity goes first and the angle uses the new value, which keeps the integration
        // stable at this step.
        b.velocity += ((target - b.angle) * springStiffness - b.velocity * springDamping) * h;
        b.angle += b.velocity * h;
        dt -= h;
    }

    // Both limits are distances at the lip: with a size of 10 and a lip radius of 20, the brush
    // rests within 0.005 rad and below 0.01 rad/s. The speed must be tested too, since a swinging
    // brush crosses the target at its fastest.
    if (0.01f * b.size > std::abs (target - b.angle) * b.lipRadius && 0.02f * b.size > std::abs (b.velocity) * b.lipRadius)
    {
        b.angle = target;
        b.velocity = 0.0f;
        leverAnimator.stopTimer();
    }

    // Compared with the angle before the steps, so the final snap onto the target is painted too.
    if (b.angle != before)
    {
        const auto r = pixelRect (b.brushRect.translated (pedalOffset (1, true), 0.0f));
        repaint (r.getX() - 2, r.getY() - 2, juce::jmax (0, r.getWidth() + 4), juce::jmax (0, r.getHeight() + 4));
    }
}

void TarnfellEditor::drawBrush (juce::Graphics& g, float pixelScale, int layer)
{
    if (! brushState.ready)
        return;
    const auto* brush = getSkin().findImage ("pedalsChorusBrush");
    const auto* mask = getSkin().findImage ("pedalsChorusBrushMask");
    if (brush == nullptr || mask == nullptr)
        return;

    const auto image = warpBrush (brushState, brush->getImageForScale (pixelScale), mask->getImageForScale (pixelScale),
                                  pixelScale, juce::degreesToRadians (leverAngle()), layer);
    if (image.isValid())
        g.drawImage (image, pixelRectF (brushState.brushRect.translated (pedalOffset (1, true), 0.0f)),
                     juce::RectanglePlacement::stretchToFit);
}
