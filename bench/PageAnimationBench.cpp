#include "editor/BrushWarp.h"
#include "processor/TarnfellProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
double benchSeconds = 0.0;

std::unique_ptr<TarnfellEditor> editorOn (TarnfellProcessor& processor, int page)
{
    std::unique_ptr<TarnfellEditor> editor (static_cast<TarnfellEditor*> (processor.createEditor()));
    editor->setSize (1152, 768);
    editor->setPage (page);
    return editor;
}

// Painting only what an animator asked for, as the window would.
void paintArea (TarnfellEditor& editor, juce::Rectangle<int> area, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale)),
                       juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale)), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    g.reduceClipRegion (area);
    editor.paintEntireComponent (g, false);
    benchmark::DoNotOptimize (image);
}
} // namespace

// One remake of both bristle layers at scale 2, the lever swinging.
void BrushWarpFrame (benchmark::State& state)
{
    TarnfellProcessor processor;
    auto editor = editorOn (processor, 1);
    auto& b = editor->brushState;
    const auto& brush = editor->getSkin().findImage ("pedalsChorusBrush")->getImageForScale (2.0f);
    const auto& mask = editor->getSkin().findImage ("pedalsChorusBrushMask")->getImageForScale (2.0f);
    float swing = 0.0f;
    for (auto _ : state)
    {
        swing = swing > 0.3f ? -0.3f : swing + 0.01f;
        b.angle = swing;
        benchmark::DoNotOptimize (warpBrush (b, brush, mask, 2.0f, 0.1f, 0));
    }
}
BENCHMARK (BrushWarpFrame)->Unit (benchmark::kMillisecond);

// A frame of the pedals page while the lever swings: the spring's step, the brush remade and its area painted.
void SwingingLeverFrame (benchmark::State& state)
{
    TarnfellProcessor processor;
    auto editor = editorOn (processor, 1);
    const auto scale = (float) state.range (0);
    auto& b = editor->brushState;
    const auto area = editor->pixelRect (b.brushRect.translated (editor->pedalOffset (1, true), 0.0f)).expanded (2);
    animationClockOverride = [] { return benchSeconds; };
    paintArea (*editor, area, scale);     // the art decoded outside the timing, as it is once the page has shown
    for (auto _ : state)
    {
        if (! editor->leverAnimator.isTimerRunning())
        {
            b.angle = juce::degreesToRadians (editor->leverAngle()) - 0.8f;
            editor->startSwing();
        }
        benchSeconds += 1.0 / 60.0;
        editor->swingTick();
        paintArea (*editor, area, scale);
    }
    animationClockOverride = nullptr;
}
BENCHMARK (SwingingLeverFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// A frame of the Stage with its two animators: the mascot's and the meter's ticks and the areas they repaint.
void StageAnimatorsFrame (benchmark::State& state)
{
    TarnfellProcessor processor;
    auto editor = editorOn (processor, 0);
    const auto scale = (float) state.range (0);
    const auto& art = editor->getSkin().description;
    const auto mascot = editor->pixelRect (art.getRect ("stageWobbinTorn", {})).expanded (2);
    const auto meter = editor->pixelRectF (art.getRect ("stageRackMeter", {})).getSmallestIntegerContainer();
    float level = 0.0f;
    paintArea (*editor, mascot, scale);
    paintArea (*editor, meter, scale);
    for (auto _ : state)
    {
        level = level > 1.0f ? 0.0f : level + 0.05f;
        processor.outputPeak.store (level);
        processor.rackMeterLevel.store (level * 4.0f);
        editor->wobbinTick();
        editor->rackMeterTick();
        paintArea (*editor, mascot, scale);
        paintArea (*editor, meter, scale);
    }
}
BENCHMARK (StageAnimatorsFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
