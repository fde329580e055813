#include "editor/EditorPalette.h"
#include "editor/TarnfellEditor.h"

#include "processor/TarnfellProcessor.h"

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
    rackDragOffset = offset / getDesignScale();
    layoutArt();
    repaint();
}

// A unit dropped more than half way towards the other slot swaps the loop order.
void TarnfellEditor::dropRackUnit()
{
    if (draggedRackUnit < 0)
        return;

    const auto& art = getSkin().description;
    const float slotDistance = art.getRect ("rackSlot2", {}).getY() - art.getRect ("rackSlot1", {}).getY();
    const int slot = pagelayout::rackSlotOf (draggedRackUnit, loopOrderIndex);
    const float towardsOther = slot == 1 ? rackDragOffset.y : -rackDragOffset.y;
    const bool swap = slotDistance > 0.0f && towardsOther > slotDistance * 0.5f;

    draggedRackUnit = -1;
    rackDragOffset = {};

    if (swap && loopOrderAttachment != nullptr)
        loopOrderAttachment->setValueAsCompleteGesture (loopOrderIndex == 0 ? 1.0f : 0.0f);

    layoutArt();
    repaint();
}

bool TarnfellEditor::rackUnitKey (int unit, const juce::KeyPress& key)
{
    const bool first = (unit == 0) == (loopOrderIndex == 0);
    const bool swap = key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey)
                      || (first && key.isKeyCode (juce::KeyPress::downKey))
                      || (! first && key.isKeyCode (juce::KeyPress::upKey));
    if (! swap)
        return false;

    if (loopOrderAttachment != nullptr)
        loopOrderAttachment->setValueAsCompleteGesture (loopOrderIndex == 0 ? 1.0f : 0.0f);
    return true;
}

void TarnfellEditor::rackMeterTick()
{
    const float level = processor.rackMeterLevel.load (std::memory_order_relaxed);
    if (std::abs (level - meterShown) < 1.0e-4f)
        return;
    meterShown = level;
    repaint();
}

// The mascot's reactions belong to the stage's own animation; the stage shows its resting frame until then.
void TarnfellEditor::wobbinTick() {}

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
    }
}

float TarnfellEditor::micCableHeight (const juce::String& cab, float x, float fallback) const
{
    const auto& art = getSkin().description;
    juce::Array<juce::Point<float>> points;
    for (int i = 0; art.hasRect ("stageMicCable" + cab + "Line" + juce::String (i)); ++i)
        points.add (art.getRect ("stageMicCable" + cab + "Line" + juce::String (i), {}).getPosition());

    for (int i = 1; i < points.size(); ++i)
    {
        const auto a = points[i - 1], b = points[i];
        if ((x >= a.x && x <= b.x) || (x >= b.x && x <= a.x))
            return a.x == b.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return fallback;
}

// A plain needle across the window until the rack's own meter drawing replaces it.
void TarnfellEditor::meterNeedle (juce::Graphics& g, const juce::String& window, const juce::String& pivot) const
{
    const auto& art = getSkin().description;
    const auto w = art.getRect (window, {});
    if (! (w.getWidth() > 0.0f && w.getHeight() > 0.0f))
        return;

    const auto p = art.getRect (pivot, {}).getPosition();
    const float angle = -50.0f + 100.0f * juce::jlimit (0.0f, 1.0f, meterShown);
    const auto tip = pointOnCircle (p, (p.y - w.getY()) * 0.9f, angle);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (pixelRect (w));
    g.setColour (juce::Colour (0xff1a1410));
    const float s = getDesignScale();
    g.drawLine ({ pixelRectF ({ p.x, p.y, 0.0f, 0.0f }).getPosition(), pixelRectF ({ tip.x, tip.y, 0.0f, 0.0f }).getPosition() },
                1.5f * s);
}
