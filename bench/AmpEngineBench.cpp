#include "engine/AmpEngine.h"
#include "engine/Choices.h"
#include "engine/ValveTables.h"

#include <benchmark/benchmark.h>

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
    constexpr int engineCallLength = 64;

    // An order change holds for 15 ms and crossfades for 20 ms: 27 of every 28 calls at 48 kHz run both chains.
    constexpr int callsPerOrderChange = 28;

    EngineParams defaultChain()
    {
        return EngineParams {};
    }

    EngineParams wholeChain()
    {
        EngineParams p;
        p.gain = 10.0;
        p.cab = CabChoice::closed4x12;
        return p;
    }

    EngineParams allPedals()
    {
        EngineParams p;
        p.compOn = p.chorusOn = p.fuzzOn = true;
        return p;
    }

    // Every stage busy, as a musician would play it: all pedals, drive at full gain, 4x12, reverb and delay.
    EngineParams everyStage()
    {
        EngineParams p = wholeChain();
        p.compOn = p.chorusOn = p.fuzzOn = p.reverbOn = p.delayOn = true;
        return p;
    }

    // The clock Google Benchmark reports as CPU time, so the percentage agrees with the printed time.
    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
    }

    // Mono in, stereo out, in 64-sample calls, as the processor drives the engine.
    // A host block of 512 is cut into pieces of 64 by the engine itself.
    void runEngine (benchmark::State& state, const EngineParams& params, double hostRate, bool changeOrder = false,
                    int callLength = engineCallLength)
    {
        // What processBlock sets around the engine.
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);

        auto engine = std::make_unique<AmpEngine>();
        engine->setTargetParams (params);
        engine->prepare (hostRate);
        engine->setParameters (params);

        // A decaying 110 Hz note, a tenth of a second long, played again and again.
        std::vector<float> guitar ((size_t) (hostRate / 10.0));

        for (size_t i = 0; i < guitar.size(); ++i)
            guitar[i] = (float) (0.3 * std::sin (2.0 * M_PI * 110.0 * (double) i / hostRate) * std::exp (-3.0 * (double) i / (double) guitar.size()));

        std::vector<float> left ((size_t) callLength), right ((size_t) callLength);
        float* channels[] = { left.data(), right.data() };
        size_t position = 0;
        int call = 0;
        const double startSeconds = threadSeconds();

        for (auto _ : state)
        {
            if (changeOrder && call++ % callsPerOrderChange == 0)
            {
                auto next = engine->getTargetParams();
                next.pedalOrder = (next.pedalOrder + 1) % PedalOrderChoice::count;
                engine->setTargetParams (next);
            }

            for (int i = 0; i < callLength; ++i)
                left[(size_t) i] = guitar[(position + (size_t) i) % guitar.size()];

            position = (position + (size_t) callLength) % guitar.size();
            engine->process (channels, 1, 2, 0, callLength);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }

        // Time per host sample (printed with its SI prefix), and the share of one core that rate takes.
        const double samples = (double) state.iterations() * callLength;
        const double percent = 100.0 * (threadSeconds() - startSeconds) * hostRate / samples;
        state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["core_percent"] = percent;
        // The console prints counters below 1 with an SI prefix ("350m"); the label keeps the plain figure.
        char label[32];
        std::snprintf (label, sizeof (label), "%.2f%% of a core", percent);
        state.SetLabel (label);
    }

    void wholeChainAt44k (benchmark::State& state)          { runEngine (state, wholeChain(), 44100.0); }
    void wholeChainAt48k (benchmark::State& state)          { runEngine (state, wholeChain(), 48000.0); }
    void wholeChainAt96k (benchmark::State& state)          { runEngine (state, wholeChain(), 96000.0); }
    void defaultChainAt44k (benchmark::State& state)        { runEngine (state, defaultChain(), 44100.0); }
    void defaultChainAt48k (benchmark::State& state)        { runEngine (state, defaultChain(), 48000.0); }
    void defaultChainAt96k (benchmark::State& state)        { runEngine (state, defaultChain(), 96000.0); }
    void defaultChainAt48kIn512Blocks (benchmark::State& state) { runEngine (state, defaultChain(), 48000.0, false, 512); }
    void allPedalsAt48k (benchmark::State& state)           { runEngine (state, allPedals(), 48000.0); }
    void pedalOrderCrossfadeAt48k (benchmark::State& state) { runEngine (state, allPedals(), 48000.0, true); }
    void everyStageAt44k (benchmark::State& state)          { runEngine (state, everyStage(), 44100.0); }
    void everyStageAt48k (benchmark::State& state)          { runEngine (state, everyStage(), 48000.0); }
    void everyStageAt96k (benchmark::State& state)          { runEngine (state, everyStage(), 96000.0); }
    void everyStageAt48kIn512Blocks (benchmark::State& state) { runEngine (state, everyStage(), 48000.0, false, 512); }

    // Construction alone, with the shared valve tables already built by an earlier engine.
    void construct (benchmark::State& state)
    {
        sharedValveTables();

        for (auto _ : state)
        {
            auto engine = std::make_unique<AmpEngine>();
            benchmark::DoNotOptimize (engine.get());
        }
    }

    void prepareAt48k (benchmark::State& state)
    {
        auto engine = std::make_unique<AmpEngine>();

        for (auto _ : state)
        {
            engine->prepare (48000.0);
            engine->setParameters (EngineParams {});
            benchmark::DoNotOptimize (engine.get());
        }
    }
}

BENCHMARK (wholeChainAt44k);
BENCHMARK (wholeChainAt48k);
BENCHMARK (wholeChainAt96k);
BENCHMARK (defaultChainAt44k);
BENCHMARK (defaultChainAt48k);
BENCHMARK (defaultChainAt96k);
BENCHMARK (defaultChainAt48kIn512Blocks);
BENCHMARK (allPedalsAt48k);
BENCHMARK (pedalOrderCrossfadeAt48k);
BENCHMARK (everyStageAt44k);
BENCHMARK (everyStageAt48k);
BENCHMARK (everyStageAt96k);
BENCHMARK (everyStageAt48kIn512Blocks);
BENCHMARK (construct)->Unit (benchmark::kMicrosecond);
BENCHMARK (prepareAt48k)->Unit (benchmark::kMicrosecond);
