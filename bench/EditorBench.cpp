#include "editor/TarnfellEditor.h"
#include "processor/TarnfellProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
std::unique_ptr<TarnfellEditor> openAndPaint (TarnfellProcessor& processor)
{
    std::unique_ptr<TarnfellEditor> editor (static_cast<TarnfellEditor*> (processor.createEditor()));
    editor->setSize (1152, 768);
    juce::Image image (juce::Image::ARGB, 1152, 768, true);
    juce::Graphics g (image);
    editor->paintEntireComponent (g, false);
    return editor;
}

// Opening the editor at the design size, first paint included; the first run is the process's cold open.
void EditorOpen (benchmark::State& state)
{
    TarnfellProcessor processor;
    for (auto _ : state)
        benchmark::DoNotOptimize (openAndPaint (processor));
}
BENCHMARK (EditorOpen)->Name ("EditorOpen/cold")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorOpen)->Name ("EditorOpen/again")->Unit (benchmark::kMillisecond);

// Painting one page at scale 1 or 2, with the decoded art the page holds while it shows.
void PagePaint (benchmark::State& state)
{
    TarnfellProcessor processor;
    auto editor = openAndPaint (processor);
    const int page = (int) state.range (0);
    const auto scale = (float) state.range (1);
    editor->setPage (page);

    auto* store = editor->getSkin().store;
    store->releaseDecodedImages();
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1152 * scale), juce::roundToInt (768 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, false);
    }

    for (auto _ : state)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1152 * scale), juce::roundToInt (768 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image);
    }

    // The art store, with its decoded images, goes with the last editor of the process.
    state.counters["decodedMB"] = (double) store->releaseDecodedImages() / (1024.0 * 1024.0);
}
BENCHMARK (PagePaint)->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 2 } })->ArgNames ({ "page", "scale" })->Unit (benchmark::kMillisecond);
} // namespace
