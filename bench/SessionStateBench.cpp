#include "processor/BoundedXml.h"
#include "processor/IrStateElement.h"
#include "processor/SessionState.h"
#include "processor/TarnfellProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Just below the longest state text the processor reads, as its guard works it out.
constexpr size_t stateBudget = 8 + ((size_t) largestIrSampleBytes * 8 + 5) / 6 + 65536 - 64;

juce::MemoryBlock blockOf (const std::string& text)
{
    juce::MemoryBlock block;
    const juce::uint32 header[2] = { 0x21324356, (juce::uint32) text.size() };
    block.append (header, sizeof (header));
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

// The longest state the product writes: the longest response at the highest rate in stereo, names of 255 quotes.
juce::MemoryBlock longestWritten()
{
    const juce::String name = juce::String::repeatedString ("\"", 255);
    TarnfellProcessor p;
    auto record = std::make_unique<IrRecord>();
    record->samples.setSize (2, 384001);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 384001; ++i)
            record->samples.setSample (c, i, (float) ((i % 2001) * 7 % 2001 + c - 1000) / 1000.0f);
    record->sampleRate = 384000.0;
    record->name = name;
    p.installIr (std::move (record), {});
    p.setCurrentPreset (name, name, false);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The slowest text the guard lets through: every element with its most attributes, each at the longest length
// and made of entities, which JUCE appends one character at a time, up to the longest state.
juce::MemoryBlock slowestAccepted()
{
    const std::string value = [] { std::string v; while (v.size() + 5 <= (size_t) longestXmlAttribute) v += "&amp;"; return v; }();
    std::string text = "<STATE>";
    for (int e = 0; e + 2 < mostXmlNodes; ++e)
    {
        std::string element = "<PARAM";
        for (int a = 0; a < mostXmlAttributes; ++a)
            element += " a" + std::to_string (a) + "=\"" + value + "\"";
        element += "/>";
        if (text.size() + element.size() + 8 > stateBudget)
            break;
        text += element;
    }
    return blockOf (text + "</STATE>");
}

// The guard and JUCE's parser, as setStateInformation runs them before anything else.
void parse (benchmark::State& state, const juce::MemoryBlock& block)
{
    for (auto _ : state)
    {
        if (! isCompleteXmlBlock (block.getData(), (int) block.getSize()))
            state.SkipWithError ("the guard refused the state");
        benchmark::DoNotOptimize (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()));
    }
    state.counters["bytes"] = (double) block.getSize();
}

void restore (benchmark::State& state, const juce::MemoryBlock& block)
{
    TarnfellProcessor p;
    for (auto _ : state)
        p.setStateInformation (block.getData(), (int) block.getSize());
}

void parseLongestWritten (benchmark::State& state) { static const auto block = longestWritten(); parse (state, block); }
void parseSlowestAccepted (benchmark::State& state) { static const auto block = slowestAccepted(); parse (state, block); }
void restoreLongestWritten (benchmark::State& state) { static const auto block = longestWritten(); restore (state, block); }
void restoreSlowestAccepted (benchmark::State& state) { static const auto block = slowestAccepted(); restore (state, block); }
} // namespace

BENCHMARK (parseLongestWritten)->Unit (benchmark::kMillisecond);
BENCHMARK (parseSlowestAccepted)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreLongestWritten)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreSlowestAccepted)->Unit (benchmark::kMillisecond);
