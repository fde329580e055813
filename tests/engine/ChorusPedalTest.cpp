/*
 * Drives a ChorusLine one sample at a time to check its ring size, sweep, mix and idle feeding.
 * setSpeed turns a knob position into rate and depth through computeEngineLaws, and makeChorus
 * does so right after prepare, when the depth is taken over at once instead of gliding. From then
 * on process sounds the effect, while feed only keeps the ring filled so that switching on finds
 * real history.
 */
#include "engine/ChorusPedal.h"
#include "engine/EngineLaws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // The laws are in hertz and seconds, so the fixed 48000 serves lines prepared at other rates
    // too; the line itself converts to samples.
    void setSpeed (ChorusLine& c, double chorusSpeed)
    {
        EngineParams p;
        p.chorusSpeed = chorusSpeed;
        const auto laws = computeEngineLaws (p, 48000.0);
        c.setLaw (laws.chorusRateHz, laws.chorusDepthSeconds);
    }

    ChorusLine makeChorus (double rate, double chorusSpeed)
    {
        ChorusLine c;
        c.prepare (rate);
        setSpeed (c, chorusSpeed);
        return c;
    }
}

TEST (ChorusPedal, LineHoldsTheLongestDelayAtEveryRate)
{
    struct Case { double rate; size_t length; };
    for (const auto& k : { Case { 8000.0, 128 }, Case { 44100.0, 512 }, Case { 48000.0, 512 },
                           Case { 176400.0, 2048 }, Case { 192000.0, 2048 }, Case { 384000.0, 4096 } })
    {
        // Speed 0 has the deepest sweep, 3 ms, and so the longest read. At 44100 Hz that is 441 +
        // 2 = 443 samples, which needs a ring of 512; the length is a power of two so that a mask
        // can wrap the index.
        const auto c = makeChorus (k.rate, 0.0);
        EXPECT_EQ (c.line.storage.size(), k.length) << k.rate;
        EXPECT_EQ ((size_t) c.line.mask + 1, k.length) << k.rate;
        // The longest read, centre plus depth plus the interpolation's second tap, stays inside the ring.
        EXPECT_LE (0.007 * k.rate + c.depthTarget + 2.0, (double) k.length) << k.rate;
    }
}

TEST (ChorusPedal, SpeedSetsRateAndDepth)
{
    struct Case { double chorusSpeed, hz, depthSeconds; };
    for (const auto& k : { Case { 0.0, 0.15, 0.003 }, Case { 3.0, 0.42949, 0.0018511 }, Case { 10.0, 5.0, 0.0006 } })
    {
        for (const double rate : { 48000.0, 192000.0 })
        {
            SCOPED_TRACE (testing::Message() << "speed " << k.chorusSpeed << " at " << rate);
            const auto c = makeChorus (rate, k.chorusSpeed);
            EXPECT_NEAR (c.phaseIncrement * rate, k.hz, 1e-5);
            EXPECT_NEAR (c.depthTarget / rate, k.depthSeconds, 1e-7);
            EXPECT_EQ (c.depth, c.depthTarget);
        }
    }

    // Once snapped, later knob moves glide with 50 ms.
    auto c = makeChorus (48000.0, 0.0);
    // Moves only the target: depth is still 144 samples until process runs. One sample then covers
    // 1/2400 of the way to 28.8, roughly, and gives about 143.952.
    setSpeed (c, 10.0);
    EXPECT_EQ (c.depth, 0.003 * 48000.0);
    c.process (0.0, 1.0);
    EXPECT_NEAR (c.depth, 144.0 + (28.8 - 144.0) * (1.0 - std::exp (-1.0 / 2400.0)), 1e-9);
}

TEST (ChorusPedal, FullyOnMixesDryAndWetEqually)
{
    auto c = makeChorus (48000.0, 3.0);
    double y = 0.0;
    // 960 samples are 20 ms, longer than any delay in the sweep, so the line holds nothing but
    // ones and the low-pass has settled.
    for (int n = 0; n < 960; ++n)
        y = c.process (1.0, 1.0);
    EXPECT_NEAR (y, 2.0 * ChorusLine::mix, 1e-6);
}

TEST (ChorusPedal, DelaySweepsAroundSevenMilliseconds)
{
    // A sawtooth input makes the linear interpolation exact, so the wet signal reads back its own delay.
    // The 7 kHz one-pole adds p / (1 - p) samples of lag to a ramp.
    struct Case { double rate, chorusSpeed; };
    const Case cases[] = { { 48000.0, 10.0 }, { 48000.0, 0.0 }, { 44100.0, 3.0 }, { 192000.0, 10.0 }, { 192000.0, 0.0 } };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << "speed " << k.chorusSpeed << " at " << k.rate);
        auto c = makeChorus (k.rate, k.chorusSpeed);
        const double speed = k.chorusSpeed / 10.0;
        const double lfoHz = 0.15 * std::pow (100.0 / 3.0, speed);
        const double depth = 0.003 * std::pow (0.2, speed) * k.rate;
        const double p = std::exp (-2.0 * pi * 7000.0 / k.rate);
        const double lag = p / (1.0 - p);

        // One sample of delay lowers the ramp by 1/1024, so multiplying by 1024 turns a level
        // difference into samples. Both numbers are powers of two, which keeps the ramp values
        // exact.
        const int period = 8192, slopeInverse = 1024;
        // Skips the stretch after each sawtooth jump where the line still returns the previous
        // ramp. At 48000 Hz that is 484 + 200 = 684 samples.
        const int settle = (int) (0.0101 * k.rate) + 200;
        double shortest = 1.0e9, longest = 0.0, worstError = 0.0;

        for (int n = 0; n < (int) (2.0 * k.rate); ++n)
        {
            const double x = (double) (n % period) / slopeInverse;
            const double wet = c.process (x, 1.0) / ChorusLine::mix - x;
            if (n % period < settle)
                continue;

            const double measured = (x - wet) * slopeInverse;
            // The sine is taken lag samples earlier because the low-pass delivers each reading
            // late. At 48000 Hz p is about 0.4 and lag 0.67, so a centre delay of 336 samples
            // measures as 335.67.
            const double d = 0.007 * k.rate + depth * std::sin (2.0 * pi * lfoHz * (n - lag) / k.rate);
            worstError = std::max (worstError, std::abs (measured - (d - 1.0 + lag)));
            shortest = std::min (shortest, measured);
            longest = std::max (longest, measured);
        }

        EXPECT_LT (worstError, 0.05);
        // Within two seconds every sweep reaches its deepest point: 7 ms plus the depth, less one sample.
        EXPECT_NEAR ((longest - lag + 1.0) / k.rate, 0.007 + depth / k.rate, 0.05 / k.rate);
        // At 0.15 Hz a cycle lasts 6.7 seconds: the sine peaks after 1.7 but reaches its trough
        // only after 5, beyond the two seconds rendered.
        if (lfoHz > 0.2)
        {
            EXPECT_NEAR ((shortest - lag + 1.0) / k.rate, 0.007 - depth / k.rate, 0.05 / k.rate);
        }
    }
}

TEST (ChorusPedal, FeedingKeepsTheLineFullWithoutTouchingTheSignal)
{
    auto fed = makeChorus (48000.0, 3.0);
    auto running = makeChorus (48000.0, 3.0);
    for (int n = 0; n < 2400; ++n)
    {
        const double x = std::sin (2.0 * pi * 220.0 * n / 48000.0);
        fed.feed (x);
        running.process (x, 0.0);
    }

    EXPECT_EQ (fed.phase, 0.0);
    EXPECT_EQ (fed.line.writeIndex, running.line.writeIndex);
    EXPECT_EQ (fed.line.storage, running.line.storage);

    // Switched on, the wet path starts from a full line.
    fed.lowpassState = running.lowpassState;
    // feed leaves the phase at its start, so it is copied along with the low-pass state before the
    // two outputs can match bit for bit.
    fed.phase = running.phase;
    const double x = std::sin (2.0 * pi * 220.0 * 2400 / 48000.0);
    EXPECT_EQ (fed.process (x, 1.0), running.process (x, 1.0));
}
