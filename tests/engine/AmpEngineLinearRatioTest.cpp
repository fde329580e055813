#include "engine/AmpEngine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int callSamples = 64;

    // Direct cabinet, microphone on the cone, rack off: what is left is the amp itself.
    EngineParams ampOnly()
    {
        EngineParams p;
        p.cab = 0;
        p.micDistance = 0.0;
        p.rackOn = false;
        return p;
    }

    // The level of a -60 dBFS sine after the whole chain, where every valve is linear; by projection over
    // whole periods once the coupling filters and the DC blocker have settled.
    double sineLevel (const EngineParams& p, double hz)
    {
        const ScopedFlushDenormals flush;
        auto engine = std::make_unique<AmpEngine>();
        engine->setTargetParams (p);
        engine->prepare (rate);
        engine->setParameters (p);

        constexpr int settle = 24000, measure = 12000;         // 0.25 s: whole periods at 100 Hz, 500 Hz, 5 kHz
        std::vector<float> left (callSamples), right (callSamples);
        float* channels[] = { left.data(), right.data() };
        long double c = 0.0L, s = 0.0L;

        for (int start = 0; start < settle + measure; start += callSamples)
        {
            for (int i = 0; i < callSamples; ++i)
                left[(size_t) i] = (float) (1e-3 * std::sin (2.0 * M_PI * hz * (start + i) / rate));

            engine->process (channels, 1, 2, 0, callSamples);

            for (int i = 0; i < callSamples; ++i)
            {
                const int n = start + i;

                if (n >= settle)
                {
                    c += left[(size_t) i] * std::cos (2.0 * M_PI * hz * n / rate);
                    s += left[(size_t) i] * std::sin (2.0 * M_PI * hz * n / rate);
                }
            }
        }

        return (double) std::sqrt (c * c + s * s);
    }
}

TEST (AmpEngineLinearRatios, EachControlMovesOnlyItsOwnStage)
{
    struct Case { const char* what; void (*from) (EngineParams&); void (*to) (EngineParams&); double hz, expectDb, tolerance; };

    // Figures of the tone stack and of the power amp's loop, each evaluated alone from its circuit; the
    // level controls are plain gains (x1.99526 for +6 dB).
    const Case cases[] = {
        { "bass 0 -> 10",      [] (EngineParams& p) { p.bass = 0.0; },     [] (EngineParams& p) { p.bass = 10.0; },     100.0,  16.17, 0.1 },
        { "treble 0 -> 10",    [] (EngineParams& p) { p.treble = 0.0; },   [] (EngineParams& p) { p.treble = 10.0; },   5000.0, 13.83, 0.1 },
        { "mid 0 -> 10",       [] (EngineParams& p) { p.mid = 0.0; },      [] (EngineParams& p) { p.mid = 10.0; },      500.0,  6.30,  0.1 },
        { "presence 0 -> 10",  [] (EngineParams& p) { p.presence = 0.0; }, [] (EngineParams& p) { p.presence = 10.0; }, 5000.0, 5.05,  0.1 },
        { "presence 0 -> 10",  [] (EngineParams& p) { p.presence = 0.0; }, [] (EngineParams& p) { p.presence = 10.0; }, 100.0,  -0.02, 0.1 },
        { "output +6 dB",      [] (EngineParams& p) { p.output = 0.0; },   [] (EngineParams& p) { p.output = 6.0; },    500.0,  6.0,   1e-4 },
        { "clean input +6 dB", [] (EngineParams& p) { p.drive = 0; },      [] (EngineParams& p) { p.drive = 0; p.input = 6.0; }, 500.0, 6.0, 1e-3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SCOPED_TRACE (c.hz);
        auto low = ampOnly(), high = ampOnly();
        c.from (low);
        c.to (high);
        EXPECT_NEAR (20.0 * std::log10 (sineLevel (high, c.hz) / sineLevel (low, c.hz)), c.expectDb, c.tolerance);
    }
}
