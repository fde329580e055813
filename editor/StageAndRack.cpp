/*
 * Moves the two rack units between their slots, drives the rack meter's needle and picks the stage
 * figure's frame. A drag lives in draggedRackUnit and rackDragOffset, and a drop or a key flips
 * the order through loopOrderAttachment. updateStageTimers decides by page which timers run;
 * rackMeterTick and wobbinTick take levels from the processor's atomics and repaint only on a
 * visible change.
 */
#include "editor/TarnfellEditor.h"

#include "processor/TarnfellProcessor.h"

namespace
{
bool nonEmpty (juce::Rectangle<float> r) noexcept     { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

float levelDb (float level)
{
    return level > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (level)) : -100.0f;
}

// The rack meter's value at which the needle stands at 28 degrees.
constexpr double meterFullScale = 4.3506156232;
} // namespace

void TarnfellEditor::startRackDrag (int unit)
{
    draggedRackUnit = juce::jlimit (0, 1, unit);
    rackDragOffset = {};
    layoutArt();
    repaint();
}

void TarnfellEditor::dragRackUnit (juce::Point<float> offset)
{
    if (draggedRackUnit < 0)
        return;
    // offset is the whole movement since the drag began; dividing by the scale gives design units.
    rackDragOffset = offset / getDesignScale();
    layoutArt();
    repaint();
}

bool TarnfellEditor::dropRackUnit()
{
    if (draggedRackUnit < 0)
        return false;

    const auto& art = getSkin().description;
    // Slots are numbered 1 and 2, hence 3 - slot for the other one.
    const int slot = pagelayout::rackSlotOf (draggedRackUnit, loopOrderIndex);
    const auto own = art.getRect ("rackSlot" + juce::String (slot), {});
    const auto other = art.getRect ("rackSlot" + juce::String (3 - slot), {});
    // Left and top edges count, right and bottom ones do not.
    const bool hit = other.contains (own.getCentre() + rackDragOffset);

    // Cleared before the order is set, so that a layout made during that call finds no drag in
    // progress.
    draggedRackUnit = -1;
    rackDragOffset = {};

    if (hit && loopOrderAttachment != nullptr)
        loopOrderAttachment->setValueAsCompleteGesture ((float) (1 - loopOrderIndex));
    else
        layoutArt();
    repaint();
    return hit;
}

// Return and Space swap from either slot, Down only from slot 1 and Up only from slot 2. Other
// keys are left unhandled.
bool TarnfellEditor::rackUnitKey (int unit, const juce::KeyPress& key)
{
    const bool inSlot1 = pagelayout::rackSlotOf (unit, loopOrderIndex) == 1;
    const bool swap = key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey)
                      || (inSlot1 && key.isKeyCode (juce::KeyPress::downKey))
                      || (! inSlot1 && key.isKeyCode (juce::KeyPress::upKey));
    if (! swap)
        return false;

    if (loopOrderAttachment != nullptr)
        loopOrderAttachment->setValueAsCompleteGesture ((float) (1 - loopOrderIndex));
    return true;
}

void TarnfellEditor::rackMeterTick()
{
    const float v = (float) ((double) processor.rackMeterLevel.load (std::memory_order_relaxed) / meterFullScale);
    // Compared with the value last painted, not last read, so a slow drift still adds up to a
    // repaint. The step is 0.057 degrees of needle.
    if (std::abs (v - meterShown) < 0.001f)
        return;
    meterShown = v;
    repaint (pixelRectF (getSkin().description.getRect (page == 0 ? "stageRackMeter" : "rackMeter", {})).getSmallestIntegerContainer());
}

// From -29 degrees at 0 through 28 at 1, stopping at 31, which is reached at about 1.05.
float TarnfellEditor::needleAngle (float shown)
{
    return juce::jmin (shown * 57.0f - 29.0f, 31.0f);
}

void TarnfellEditor::wobbinTick()
{
    // Taking the peak also clears it, so each call sees the loudest level since the one before.
    const float peak = processor.outputPeak.exchange (0.0f);
    stageLevel = juce::jmax (stageLevel * 0.8f, peak);
    // The slow level is read before it is raised below. Raised first, it would be no lower than
    // the level, and no attack could stand 6 dB above it.
    const float level = levelDb (stageLevel), slow = levelDb (stageSlowLevel);

    int frame = 0;
    // At -7 dB frame 3 stays if it is showing, while from frame 1 the same level gives frame 2.
    if (cabArtName() == "Torn")
    {
        // Each frame holds 2 dB below where it was reached.
        if (level > -6.0f || (wobbinFrame == 3 && level > -8.0f))
            frame = 3;
        else if (level > -14.0f || ((wobbinFrame == 2 || wobbinFrame == 3) && level > -16.0f))
            frame = 2;
        else
            frame = 1;
        nodTicks = restTicks = 0;
    }
    else
    {
        if (nodTicks > 0)
            --nodTicks;
        else if (restTicks > 0)
            --restTicks;
        // A nod needs an attack well above the slow level, and a rest after the last one.
        if (nodTicks == 0 && restTicks == 0 && level > -36.0f && level > slow + 6.0f)
        {
            // The nod shows for 3 ticks, and the rest counts down only after it, so nods start at
            // least 7 ticks apart.
            nodTicks = 3;
            restTicks = 4;
        }
        frame = nodTicks > 0 ? 4 : 0;
    }

    stageSlowLevel = juce::jmax (stageSlowLevel * 0.96f, stageLevel);

    if (frame == wobbinFrame)
        return;
    wobbinFrame = frame;
    if (artMode && page == 0)
        repaint (pixelRect (getSkin().description.getRect ("stageWobbinTorn", {})).expanded (2));
}

// The one rule for both stage timers, at construction and on every page change.
void TarnfellEditor::updateStageTimers()
{
    if (hasRackMeterArt() && (page == 0 || page == 3))
        startIfIdle (meterAnimator, 40);
    else
        meterAnimator.stopTimer();

    if (artMode && page == 0)
        startIfIdle (stageAnimator, 15);
    else
    {
        stageAnimator.stopTimer();
        stageLevel = stageSlowLevel = 0.0f;
        nodTicks = restTicks = 0;
    }
    // Called directly, so the frame is brought up to date without waiting for a timer.
    wobbinTick();
}

// Reads numbered points up to the first empty rectangle, so a gap ends the cable; they must run
// from left to right. Between (10, 50) and (30, 70), x = 20 gives 60. Beyond either end, the end
// point's height holds.
float TarnfellEditor::micCableHeight (const juce::String& cab, float x, float fallback) const
{
    const auto& art = getSkin().description;
    juce::Array<juce::Point<float>> points;
    for (int i = 0;; ++i)
    {
        const auto r = art.getRect ("stageMicCable" + cab + "Line" + juce::String (i), {});
        if (! nonEmpty (r))
            break;
        points.add (r.getPosition());
    }

    if (points.isEmpty())
        return fallback;
    if (points.getFirst().x >= x)
        return points.getFirst().y;
    for (int i = 1; i < points.size(); ++i)
        if (points[i].x >= x)
        {
            // The previous point's x lies below x, so the span is never zero.
            const auto a = points[i - 1], b = points[i];
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    return points.getLast().y;
}

void TarnfellEditor::meterNeedle (juce::Graphics& g, const juce::String& window, const juce::String& pivotName) const
{
    const auto& art = getSkin().description;
    const auto meter = art.getRect (window, {});
    const auto pivot = art.getRect (pivotName, {});
    const float s = getDesignScale();
    const auto origin = getDesignArea().getPosition().toFloat();

    // 116 is the meter width at which the needle's unit is one pixel.
    const float u = meter.getWidth() * s / 116.0f;
    // The pivot rectangle's width holds the needle's length.
    const float length = s * pivot.getWidth();
    juce::Path needle;
    needle.startNewSubPath (-2.6f * u, 0.0f);
    needle.lineTo (2.6f * u, 0.0f);
    needle.lineTo (0.45f * u, -length);
    needle.lineTo (-0.45f * u, -length);
    needle.closeSubPath();

    // The needle is built pointing up from the origin, so it must turn before it is moved to the
    // pivot.
    const auto place = juce::AffineTransform::rotation (juce::degreesToRadians (needleAngle (meterShown)))
                           .translated (pivot.getX() * s + origin.x, pivot.getY() * s + origin.y);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (pixelRect (meter));
    const juce::Colour ink (0xff0d0b08);
    // The shadow's shift comes after the rotation, so it falls to the lower right at every angle.
    g.setColour (ink.withAlpha (0.28f));
    g.fillPath (needle, place.translated (1.6f * u, 0.8f * u));
    g.setColour (ink);
    g.strokePath (needle, juce::PathStrokeType (1.1f * u), place);
    g.setColour (juce::Colour (0xffe6dcc4));
    g.fillPath (needle, place);
}
