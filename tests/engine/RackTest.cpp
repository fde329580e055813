/*
 * Drives the effect rack the way the engine does, in calls of 64 samples fed with 4x oversampled
 * input, and checks its returns, its ramps and the moment it goes idle. A harness owns the rack
 * and a parameter set; a test edits the parameters between calls, and the next call turns them
 * into laws and level ramps before processing. The harness logs the returns per sample and the
 * running flag and wet peak per call. Input buffers are therefore at 192 kHz and logged returns at
 * 48 kHz.
 */
#include "engine/Rack.h"

#include "tests/engine/ClickMetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double rate = 48000.0;
    constexpr int callSamples = 64;

    // The rack as the engine drives it: laws and level ramps once per call, then the call itself.
    struct RackHarness
    {
        Rack rack;
        EngineParams params;
        // The levels last handed to the rack, kept so that a ramp starts only when params holds a
        // new value.
        double inputDb, outputDb;
        std::vector<double> left, right;                // the returns, 0 while idle
        std::vector<bool> runningAfterCall;
        std::vector<double> wetPeakOfCall;              // the largest wet sum before the output gain

        // The laws go in before the reset and the ramps are snapped last, so the first call starts
        // settled at p instead of gliding towards it.
        explicit RackHarness (const EngineParams& p) : params (p), inputDb (p.rackInput), outputDb (p.rackOutput)
        {
            rack.prepare (rate);
            rack.setLaws (computeEngineLaws (params, rate));
            rack.reset();
            rack.snapRamps (params);
        }

        // Feeds whole calls of 256 oversampled samples and drops a shorter remainder. Half a
        // second is 96000 samples, so 375 calls.
        void run (const std::vector<double>& oversampled)
        {
            for (size_t start = 0; start + 4 * callSamples <= oversampled.size(); start += 4 * callSamples)
                call (oversampled.data() + start);
        }

        void call (const double* oversampled)
        {
            // The assignment inside the argument records the level as it is sent, so the calls
            // that follow do not start the ramp over from part way.
            if (params.rackInput != inputDb)
                rack.rampInputTo (inputDb = params.rackInput);

            if (params.rackOutput != outputDb)
                rack.rampOutputTo (outputDb = params.rackOutput);

            rack.setLaws (computeEngineLaws (params, rate));
            rack.process (oversampled, callSamples, params);
            double peak = 0.0;

            for (size_t i = 0; i < (size_t) callSamples; ++i)
            {
                // An idle rack's buffers are not read. A zero goes in instead, which keeps 64
                // entries per call, so a sample index divided by 64 gives its call.
                left.push_back (rack.running ? rack.returnLeft[i] : 0.0);
                right.push_back (rack.running ? rack.returnRight[i] : 0.0);
                peak = std::max ({ peak, std::abs (left.back()), std::abs (right.back()) });
            }

            runningAfterCall.push_back (rack.running);
            // Dividing by the output gain recovers the wet sum from the returns. The gain is read
            // after the call, so the figure is exact only while the output level is not ramping.
            wetPeakOfCall.push_back (peak / rack.outputGain.gain);
        }
    };

    EngineParams rackParams (bool reverbOn, bool delayOn)
    {
        EngineParams p;
        p.rackOn = true;
        p.reverbOn = reverbOn;
        p.delayOn = delayOn;
        return p;
    }

    std::vector<double> oversampledSine (double hz, double amplitude, double seconds)
    {
        std::vector<double> x ((size_t) (4.0 * rate * seconds));

        for (size_t m = 0; m < x.size(); ++m)
            x[m] = amplitude * std::sin (2.0 * pi * hz * (double) m / (4.0 * rate));

        return x;
    }

    // A unit impulse, then noise from sample 4000 to 11999, which is 1000 to 2999 after
    // decimation; the rest is silence for the tails to ring into. The buffer must hold at least
    // 12000 samples, so seconds must be 0.0625 or more.
    std::vector<double> oversampledBurst (double seconds, unsigned seed)
    {
        std::vector<double> x ((size_t) (4.0 * rate * seconds), 0.0);
        std::mt19937 random (seed);
        std::uniform_real_distribution<double> noise (-0.5, 0.5);
        x[0] = 1.0;

        for (size_t m = 4000; m < 12000; ++m)
            x[m] = noise (random);

        return x;
    }

    // Compares without tolerance: -0.0 passes, NaN fails, and an empty vector counts as all zero.
    bool allZero (const std::vector<double>& v)
    {
        return std::all_of (v.begin(), v.end(), [] (double s) { return s == 0.0; });
    }
}

TEST (Rack, SilenceInGivesExactSilenceOut)
{
    for (const auto& p : { rackParams (true, true), rackParams (true, false), rackParams (false, true) })
    {
        RackHarness h (p);
        // High repeats and decay give any tiny offset in the feedback paths the best chance to
        // build up.
        h.params.delayRepeats = 10.0;
        h.params.reverbDecay = 10.0;
        h.run (std::vector<double> ((size_t) (4 * rate), 0.0));
        EXPECT_TRUE (allZero (h.left) && allZero (h.right));
        // The harness logs zeros for an idle rack, so this shows that the first call's zeros came
        // from a running one.
        EXPECT_TRUE (h.runningAfterCall.front());
        EXPECT_EQ (h.rack.needle.position, 0.0);
    }
}

TEST (Rack, RunsOnlyWhileAUnitIsWanted)
{
    struct Case { bool rackOn, reverbOn, delayOn, runs; const char* what; };
    const Case cases[] = {
        { true, false, false, false, "rack on, both units off" },
        { false, true, true, false, "rack off, both units on" },
        { true, true, false, true, "reverb alone" },
        { true, false, true, true, "delay alone" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams p = rackParams (c.reverbOn, c.delayOn);
        p.rackOn = c.rackOn;
        RackHarness h (p);
        h.run (oversampledSine (220.0, 0.5, 0.5));

        for (const bool running : h.runningAfterCall)
            ASSERT_EQ (running, c.runs);

        if (! c.runs)
        {
            EXPECT_EQ (h.rack.needle.position, 0.0);
            EXPECT_EQ (h.rack.needle.velocity, 0.0);
        }
        else
        {
            // Differing channels show a stereo return and also rule out two silent ones.
            EXPECT_NE (h.left, h.right);
            EXPECT_GT (h.rack.needle.position, 0.0);
        }
    }
}

TEST (Rack, StaysRunningUntilTheFirstCallWhoseWetSumIsBelowTheThreshold)
{
    // A low output level makes the returns fall below the threshold long before the wet sums do:
    // the rack must keep the tails, measured before the output gain.
    for (const double outputDb : { 0.0, -40.0 })
    {
        SCOPED_TRACE (outputDb);
        EngineParams p = rackParams (true, true);
        p.reverbDecay = 0.0;
        p.delayRepeats = 3.0;
        p.rackOutput = outputDb;
        RackHarness h (p);
        h.run (oversampledBurst (0.5, 1));
        const size_t switchedOff = h.runningAfterCall.size();
        h.params.reverbOn = false;
        h.params.delayOn = false;
        h.run (std::vector<double> ((size_t) (4 * 8 * rate), 0.0));

        // Zero stands for not found, which would fail the ASSERT_GT below.
        size_t firstQuiet = 0;
        // At 0 dB the gain is 1, so returns and wet sum are equal and this stays false. At -40 dB
        // the gain is 0.01: a wet sum of 50 times the threshold gives returns at half of it while
        // the rack still has to run.
        bool returnsBelowThresholdWhileRunning = false;

        for (size_t k = switchedOff + 2; k < h.runningAfterCall.size() && firstQuiet == 0; ++k)
        {
            // An idle call was logged as zeros, so its peak of 0 counts as quiet too. The search
            // stops at the first call that was either idle or truly below the threshold.
            if (h.wetPeakOfCall[k] < Rack::silentWetSum)
                firstQuiet = k;
            else
                returnsBelowThresholdWhileRunning |= h.wetPeakOfCall[k] * h.rack.outputGain.gain < Rack::silentWetSum;
        }

        // Ten calls are 640 samples, more than the 480 of a switch-off ramp, so it is the tails
        // that hold the rack and not the fade.
        ASSERT_GT (firstQuiet, switchedOff + 10);

        for (size_t k = switchedOff; k < firstQuiet; ++k)
            ASSERT_TRUE (h.runningAfterCall[k]) << k;

        // The call that first stays below the threshold is already idle, and so is every call after it.
        for (size_t k = firstQuiet; k < h.runningAfterCall.size(); ++k)
            ASSERT_FALSE (h.runningAfterCall[k]) << k;

        EXPECT_EQ (returnsBelowThresholdWhileRunning, outputDb < 0.0);
    }
}

TEST (Rack, LevelsRampLinearlyWhileRunningAndApplyAtOnceWhileIdle)
{
    const double target = std::pow (10.0, -6.0 / 20.0);

    for (const bool running : { true, false })
    {
        SCOPED_TRACE (running);
        RackHarness h (rackParams (running, false));
        // Set after the harness has settled, so the first call sees a changed level and starts a
        // single ramp.
        h.params.rackInput = -6.0;
        const auto x = oversampledSine (220.0, 0.1, 0.1);

        for (int k = 1; k <= 15; ++k)
        {
            h.call (x.data() + 4 * callSamples * (k - 1));
            // Running, the gain moves in a straight line over 960 samples, or 20 ms: after call 1
            // it is 1 - 0.4988 x 64 / 960 = 0.9667, after call 15 it is the target, 0.5012. Idle,
            // the first call already has the target.
            const double expected = running ? 1.0 + (target - 1.0) * (64.0 * k) / 960.0 : target;
            EXPECT_NEAR (h.rack.inputGain.gain, expected, 1e-12) << k;
        }

        EXPECT_EQ (h.rack.inputGain.gain, target);
        EXPECT_EQ (h.rack.inputGain.remaining, 0);
    }
}

TEST (Rack, ReturnIsTheUnitsComposedInLoopOrder)
{
    // Standalone units wired as the loop is meant to be: each hears the dry signal plus the other's
    // previous mono wet output, weighted by the loop order, which glides over 20 ms when toggled.
    struct Case { int startOrder; int toggledOrder; const char* what; };
    const Case cases[] = { { 0, 0, "reverb > delay" }, { 1, 1, "delay > reverb" }, { 0, 1, "toggled in the tail" }, { 1, 0, "toggled back" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams p = rackParams (true, true);
        p.reverbMix = p.delayMix = 7.0;
        p.delayTime = 1.0;
        p.delayRepeats = 6.0;
        p.loopOrder = c.startOrder;
        RackHarness h (p);
        const auto x = oversampledBurst (1.0, 2);
        // Call 400 starts at sample 25600, long after the burst ended at 3000, so the toggle falls
        // in the tails.
        const size_t toggleCall = 400;

        for (size_t k = 0; k < x.size() / (4 * callSamples); ++k)
        {
            if (k == toggleCall)
                h.params.loopOrder = c.toggledOrder;

            h.call (x.data() + 4 * callSamples * k);
        }

        PlateReverb reverb;
        DelayUnit delay;
        Downsampler4x decimator;
        reverb.prepare (rate);
        delay.prepare (rate);
        // Laws first, then reset, in the same order as the harness, so that both sides start from
        // the same delay. The toggle changes only the harness's copy of the parameters, not p.
        const auto laws = computeEngineLaws (p, rate);
        reverb.decay = laws.reverbDecay;
        delay.targetSamples = laws.delaySamples;
        delay.feedback = laws.delayFeedback;
        reverb.reset();
        delay.reset();
        double order = c.startOrder, reverbWet = 0.0, delayWet = 0.0, worst = 0.0;

        for (size_t n = 0; n < h.left.size(); ++n)
        {
            const double dry = decimator.process (x.data() + 4 * n);
            const double wantedOrder = n < toggleCall * callSamples ? c.startOrder : c.toggledOrder;
            // Moves by at most 1/960 per sample and stops at the wanted value, so a toggle from 0
            // reaches 1 after 960 samples without overshoot.
            order = wantedOrder > order ? std::min (wantedOrder, order + 1.0 / 960.0) : std::max (wantedOrder, order - 1.0 / 960.0);

            double rl, rr, dl, dr;
            // Both wet values are still those of the previous sample, because they are updated
            // after both units have run. At order 0 the delay hears the reverb, at order 1 the
            // reverb hears the delay, and halfway each hears half of the other. Updating reverbWet
            // between the two calls would shorten the loop by a sample and break the match.
            reverb.process (dry + order * delayWet, rl, rr);
            delay.process (dry + (1.0 - order) * reverbWet, dl, dr);
            reverbWet = 0.7 * (rl + rr) / 2.0;
            delayWet = 0.7 * (dl + dr) / 2.0;
            // The mix of 7.0 appears here as the weight 0.7. The reference has no level gain, so
            // the rack's input and output levels must stay at their defaults.
            worst = std::max ({ worst, std::abs (h.left[n] - 0.7 * (rl + dl)), std::abs (h.right[n] - 0.7 * (rr + dr)) });
        }

        EXPECT_LE (worst, 1e-9);
    }
}

TEST (Rack, SwitchingOrderOrRackHasNoClick)
{
    struct Case { const char* what; void (*change) (EngineParams&); };
    const Case cases[] = {
        { "loop order toggled", [] (EngineParams& p) { p.loopOrder = 1; } },
        { "rack switched off", [] (EngineParams& p) { p.rackOn = false; } },
        { "reverb switched off", [] (EngineParams& p) { p.reverbOn = false; } },
        { "delay switched off", [] (EngineParams& p) { p.delayOn = false; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams p = rackParams (true, true);
        p.reverbMix = p.delayMix = 7.0;
        p.delayRepeats = 6.0;
        RackHarness h (p);
        const auto x = oversampledSine (110.0, 0.1, 4.0);
        // Three seconds are 144000 samples, so the change comes at call 2250, when the feedback
        // has had time to settle into a steady tone.
        const size_t changeCall = (size_t) (3.0 * rate) / callSamples;

        for (size_t k = 0; k < x.size() / (4 * callSamples); ++k)
        {
            if (k == changeCall)
                c.change (h.params);

            h.call (x.data() + 4 * callSamples * k);
        }

        const size_t change = changeCall * callSamples;
        // Sets the 4800 samples after the change, 100 ms, against the 100 ms before it. That
        // window outlasts both the 480-sample and the 960-sample ramps, so it holds the whole
        // fade.
        EXPECT_LE (clickRatio (h.left, change, change + 4800, change - 4800, change), 2.0);
        EXPECT_LE (clickRatio (h.right, change, change + 4800, change - 4800, change), 2.0);
    }
}

TEST (Rack, OnOffRampsTakeTenMillisecondsAndTheLoopOrderTwenty)
{
    // Repeated steps of 1/480 land within rounding at step 480 and exactly at step 481.
    struct Case { const char* what; void (*change) (EngineParams&); double Rack::*ramp; double end; int steps; };
    const Case cases[] = {
        { "rack off", [] (EngineParams& p) { p.rackOn = false; }, &Rack::rackOnRamp, 0.0, 480 },
        { "reverb off", [] (EngineParams& p) { p.reverbOn = false; }, &Rack::reverbOnRamp, 0.0, 480 },
        { "loop order", [] (EngineParams& p) { p.loopOrder = 1; }, &Rack::loopOrderRamp, 1.0, 960 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RackHarness h (rackParams (true, true));
        c.change (h.params);
        const auto x = oversampledSine (220.0, 0.5, 0.1);
        const double start = h.rack.*c.ramp;

        for (int n = 1; n <= c.steps; ++n)
        {
            // One sample per process call makes the ramp visible after each step. Going from 1 to
            // 0 in 480 steps, n = 240 must give 0.5.
            h.rack.process (x.data() + 4 * n, 1, h.params);
            ASSERT_NEAR (h.rack.*c.ramp, start + (c.end - start) * n / c.steps, 1e-12) << n;
        }

        h.rack.process (x.data(), 1, h.params);
        EXPECT_EQ (h.rack.*c.ramp, c.end);
    }
}

TEST (Rack, AUnitSwitchedOffWhileIdleHearsNothingWhenTheRackReturns)
{
    // Rack off with the reverb on; its tail rings out and the rack idles. The reverb is switched off,
    // then the rack on again: the reverb must not be fed the fading grain of its own ramp.
    for (const bool delayStaysOn : { false, true })
    {
        SCOPED_TRACE (delayStaysOn);
        EngineParams p = rackParams (true, delayStaysOn);
        p.reverbDecay = 0.0;
        p.delayRepeats = 0.0;
        RackHarness h (p);
        h.run (oversampledSine (220.0, 0.5, 0.5));
        h.params.rackOn = false;
        h.run (std::vector<double> ((size_t) (4 * 6 * rate), 0.0));
        ASSERT_FALSE (h.rack.running);

        h.params.reverbOn = false;
        // The reverb's ramp has to reach 0 during these 75 calls, although the rack is idle.
        h.run (std::vector<double> ((size_t) (4 * 0.1 * rate), 0.0));
        h.params.rackOn = true;
        const size_t restart = h.left.size();
        const auto x = oversampledSine (220.0, 0.5, 0.5);

        for (size_t k = 0; k < x.size() / (4 * callSamples); ++k)
        {
            h.call (x.data() + 4 * callSamples * k);
            // Checked after each call, because a fading grain would last 480 samples, less than
            // eight calls, and be gone by the end.
            ASSERT_EQ (h.rack.reverbOnRamp, 0.0) << k;
        }

        const std::vector<double> afterRestart (h.left.begin() + (long) restart, h.left.end());
        // With the delay on there must be sound, which proves that the rack came back; with both
        // units off it has to stay idle and silent.
        EXPECT_EQ (allZero (afterRestart), ! delayStaysOn);
        EXPECT_EQ (h.rack.running, delayStaysOn);
    }
}

TEST (Rack, LoadedStateJumpsTheDelayAtOnceWhileIdleAndFadesWhileRunning)
{
    for (const bool running : { false, true })
    {
        SCOPED_TRACE (running);
        RackHarness h (rackParams (false, running));
        h.run (oversampledSine (220.0, 0.5, 0.1));
        ASSERT_EQ (h.rack.running, running);
        h.params.delayTime = 9.0;
        // Goes straight to the rack and not through call, so the delay can be inspected before a
        // sample is processed. The laws must precede takeLoadedState, since they supply the
        // targetSamples that an idle delay jumps to.
        h.rack.setLaws (computeEngineLaws (h.params, rate));
        const double before = h.rack.delay.delaySamples;
        h.rack.takeLoadedState();

        if (running)
        {
            // While running, the jump is only requested, and the current delay must stay as it
            // was.
            EXPECT_EQ (h.rack.delay.jumpState, DelayUnit::jumpRequested);
            EXPECT_EQ (h.rack.delay.delaySamples, before);
        }
        else
        {
            EXPECT_EQ (h.rack.delay.jumpState, DelayUnit::normal);
            EXPECT_EQ (h.rack.delay.delaySamples, h.rack.delay.targetSamples);
        }
    }
}
