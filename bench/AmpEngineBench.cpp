#include "engine/AmpEngine.h"

#include <benchmark/benchmark.h>

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int callLength = 64;

    EngineParams defaultChain()
    {
        return EngineParams {};
    }

    // Every stage busy, as a musician would play it: all pedals, drive at full gain, 4x12, reverb and delay.
    EngineParams fullChain()
    {
        EngineParams p;
        p.gain = 10.0;
        p.cab = 3;
        p.compOn = p.chorusOn = p.fuzzOn = p.reverbOn = p.delayOn = true;
        return p;
    }

    // Mono in, stereo out, in 64-sample calls at 48 kHz, as the processor drives the engine.
    void runEngine (benchmark::State& state, const EngineParams& params)
    {
        // What processBlock sets around the engine.
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);

        AmpEngine engine;
        engine.targetParams = params;
        engine.prepare (hostRate);
        engine.setParameters (params);

        std::vector<float> guitar (4800);
        for (size_t i = 0; i < guitar.size(); ++i)
            guitar[i] = (float) (0.3 * std::sin (2.0 * M_PI * 110.0 * (double) i / hostRate) * std::exp (-3.0 * (double) i / (double) guitar.size()));

        std::vector<float> left (callLength), right (callLength);
        float* channels[] = { left.data(), right.data() };
        size_t position = 0;

        for (auto _ : state)
        {
            for (int i = 0; i < callLength; ++i)
                left[(size_t) i] = guitar[(position + (size_t) i) % guitar.size()];

            position = (position + callLength) % guitar.size();
            engine.process (channels, 1, 2, 0, callLength);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }

        // Time per host sample (printed with its SI prefix), and the percentage of one core at 48 kHz.
        const double samples = (double) state.iterations() * callLength;
        state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["core_percent"] = benchmark::Counter (samples / hostRate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void defaultChainAt48k (benchmark::State& state)  { runEngine (state, defaultChain()); }
    void fullChainAt48k (benchmark::State& state)     { runEngine (state, fullChain()); }

    void constructAndPrepare (benchmark::State& state)
    {
        for (auto _ : state)
        {
            AmpEngine engine;
            engine.prepare (hostRate);
            engine.setParameters (EngineParams {});
            benchmark::DoNotOptimize (&engine);
        }
    }
}

BENCHMARK (defaultChainAt48k);
BENCHMARK (fullChainAt48k);
BENCHMARK (constructAndPrepare)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
