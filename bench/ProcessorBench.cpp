#include "processor/TarnfellProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The whole processBlock as a host calls it: the engine and the frame around it (parameter reads, the dry
// line, the fades, the meters, the tuner capture). Its cost per host sample less the engine's in the
// same setting is the frame's own.
namespace
{
    void runProcessor (benchmark::State& state, bool everyStage)
    {
        const int blockSize = (int) state.range (0);
        constexpr double hostRate = 48000.0;
        TarnfellProcessor processor;

        if (everyStage)
        {
            for (const char* id : { "compOn", "chorusOn", "fuzzOn", "reverbOn", "delayOn" })
                processor.apvts.getRawParameterValue (id)->store (1.0f);

            processor.apvts.getRawParameterValue ("gain")->store (10.0f);
            processor.apvts.getRawParameterValue ("cab")->store (3.0f);
        }

        processor.prepareToPlay (hostRate, blockSize);

        // The same decaying 110 Hz note as the engine's benchmarks, played again and again.
        std::vector<float> guitar ((size_t) (hostRate / 10.0));

        for (size_t i = 0; i < guitar.size(); ++i)
            guitar[i] = (float) (0.3 * std::sin (2.0 * M_PI * 110.0 * (double) i / hostRate) * std::exp (-3.0 * (double) i / (double) guitar.size()));

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;

        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (0, i, guitar[(position + (size_t) i) % guitar.size()]);

            buffer.clear (1, 0, blockSize);
            position = (position + (size_t) blockSize) % guitar.size();
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void processorDefaultChainAt48k (benchmark::State& state) { runProcessor (state, false); }
    void processorEveryStageAt48k (benchmark::State& state)   { runProcessor (state, true); }
}

BENCHMARK (processorDefaultChainAt48k)->Arg (64)->Arg (512);
BENCHMARK (processorEveryStageAt48k)->Arg (64)->Arg (512);
