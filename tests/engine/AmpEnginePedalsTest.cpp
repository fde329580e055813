/*
 * Runs the whole engine while its pedal parameters change between calls, checking that the output
 * stays finite, that processing leaves the heap alone and that an order change makes no click.
 * Both tests process a sine in place and retarget before each call. The first counts allocations
 * over the sweep; the second compares second differences after the change with those of a steady
 * stretch before it.
 */
#include "engine/AmpEngine.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/ClickMetric.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    std::vector<float> tone (double hz, double dbfs, int length)
    {
        std::vector<float> x ((size_t) length);
        for (int n = 0; n < length; ++n)
            x[(size_t) n] = (float) (std::pow (10.0, dbfs / 20.0) * std::sin (2.0 * pi * hz * n / 48000.0));
        return x;
    }

    void prepareWith (AmpEngine& engine, const EngineParams& p)
    {
        engine.setTargetParams (p);
        engine.prepare (48000.0);
        engine.setParameters (p);
    }
}

TEST (AmpEnginePedals, OrderSweepsAndSwitchesStayFiniteAndAllocateNothing)
{
    ScopedFlushDenormals flush;
    AmpEngine engine;
    prepareWith (engine, EngineParams {});
    auto left = tone (220.0, -12.0, 64 * 400);
    auto right = left;
    long allocations = 0, deallocations = 0;

    {
        // Buffers and engine exist before counting starts, and the totals are copied out before
        // the expectations, whose own allocations would otherwise count.
        testing_support::ScopedAllocationCount count;

        for (int call = 0; call < 400; ++call)
        {
            // Changes come faster than an order change lasts, so most arrive during a crossfade.
            retarget (engine, [call] (EngineParams& p)
            {
                // The order steps every 15 calls, at most 960 samples or 20 ms; call 100 gives 100
                // / 15 = 6, so order 0 again.
                p.pedalOrder = (call / 15) % 6;
                p.compOn = call % 50 < 30;
                p.chorusOn = call % 70 >= 20;
                p.fuzzOn = call % 90 < 45;
                p.compSustain = (call % 11);
                p.chorusSpeed = (call % 7) * 1.5;
            });
            float* channels[] = { left.data() + 64 * call, right.data() + 64 * call };
            // Every ninth call processes 17 samples; the remaining 47 keep their finite input.
            engine.process (channels, 1, 2, 0, call % 9 == 4 ? 17 : 64);
        }

        allocations = count.allocations();
        deallocations = count.deallocations();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
    EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return std::isfinite (v); }));
}

TEST (AmpEnginePedals, OrderChangeThroughTheEngineDoesNotClick)
{
    // Compressor and chorus move from the host rate to the four-times side of the fuzz.
    ScopedFlushDenormals flush;
    EngineParams p;
    p.compOn = p.chorusOn = true;
    p.drive = 0;
    AmpEngine engine;
    prepareWith (engine, p);

    // 48000 is 750 calls of 64, so the change falls exactly on a call boundary.
    const int change = 48000;
    auto left = tone (110.0, -20.0, change + 4800);
    auto right = left;

    for (int done = 0; done < (int) left.size(); done += 64)
    {
        retarget (engine, [&] (EngineParams& p) { p.pedalOrder = done < change ? 0 : 4; });
        float* channels[] = { left.data(), right.data() };
        engine.process (channels, 1, 2, done, 64);
    }

    const std::vector<double> out (left.begin(), left.end());
    EXPECT_LE (clickRatio (out, change, change + 2400, change - 4800, change), 3.0);
}
