#include "art/TarnfellArtData.h"
#include "framework/ArtStore.h"
#include "framework/Skin.h"
#include "presets/PresetBrowser.h"
#include "processor/TarnfellProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// The product's art and a library of 500 user presets in 20 folders beside the 40 factory ones, on a temporary root.
struct BrowserBench
{
    BrowserBench()
    {
        base = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarnfell-bench-" + juce::Uuid().toString());
        processor = std::make_unique<TarnfellProcessor> (base.getChildFile ("Presets"));
        const auto document = processor->buildPresetXml();
        for (int f = 0; f < 20; ++f)
        {
            const auto folder = processor->presetsRoot().getChildFile ("FOLDER " + juce::String (f).paddedLeft ('0', 2));
            folder.createDirectory();
            for (int p = 0; p < 25; ++p)
                document->writeTo (folder.getChildFile ("TONE " + juce::String (p).paddedLeft ('0', 2) + ".tarnfell"));
        }
        store = std::make_unique<qv::ArtStore> (source);
        skin = qv::Skin (store.get());
        browser = std::make_unique<tf::PresetBrowser> (*processor, skin);
        browser->setBounds (0, 0, 1152, 768);
        browser->setDesignArea ({ 0, 0, 1152, 768 }, 1.0f);
    }

    ~BrowserBench()
    {
        browser.reset();
        processor.reset();
        base.deleteRecursively();
    }

    void paint()
    {
        juce::Graphics g (image);
        browser->paint (g);
    }

    juce::File base;
    std::unique_ptr<TarnfellProcessor> processor;
    qv::ArtSource source { TarnfellArtData::namedResourceList, TarnfellArtData::namedResourceListSize,
                           TarnfellArtData::getNamedResource };
    std::unique_ptr<qv::ArtStore> store;
    qv::Skin skin;
    std::unique_ptr<tf::PresetBrowser> browser;
    juce::Image image { juce::Image::ARGB, 1152, 768, true };
};

// Opening reads the whole library from disk, builds the lines and draws the panel once.
void openPanel (benchmark::State& state)
{
    BrowserBench bench;
    bench.browser->widePreference = (int) state.range (0);
    bench.browser->open();
    bench.paint();          // art decoded and glyphs tinted once, as after the first opening
    bench.browser->close();
    for (auto _ : state)
    {
        bench.browser->open();
        bench.paint();
        bench.browser->close();
    }
}

// One page of a long folder: the lines rebuilt, the children placed and the panel drawn.
void scrollOnePage (benchmark::State& state)
{
    BrowserBench bench;
    bench.browser->widePreference = (int) state.range (0);
    bench.browser->open();
    const auto& rows = bench.browser->getRows();
    bench.browser->openRow ((int) rows.size() - 1);
    bench.paint();
    const auto page = juce::jmax (bench.browser->getPresetLines() - 1, 1);
    int direction = 1;
    for (auto _ : state)
    {
        bench.browser->scrollPresets (direction * page);
        bench.paint();
        direction = -direction;
    }
}
} // namespace

BENCHMARK (openPanel)->Arg (0)->Arg (1)->ArgName ("wide")->Unit (benchmark::kMillisecond);
BENCHMARK (scrollOnePage)->Arg (0)->Arg (1)->ArgName ("wide")->Unit (benchmark::kMillisecond);
