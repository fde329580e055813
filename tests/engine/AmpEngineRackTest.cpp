#include "engine/AmpEngine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double rate = 48000.0;
    constexpr int callSamples = 64;

    struct Output
    {
        std::vector<float> left, right;

        bool callIsMono (size_t call) const
        {
            const size_t begin = call * callSamples;
            return std::equal (left.begin() + (long) begin, left.begin() + (long) (begin + callSamples), right.begin() + (long) begin);
        }
    };

    // A whole engine per test: prepared, settled on p, then fed in calls of 64 samples with the
    // parameters changed before chosen calls.
    Output render (AmpEngine& engine, const std::vector<float>& input, int numOutputChannels,
                   const std::function<void (size_t call, AmpEngine&)>& beforeCall = {})
    {
        Output out;
        std::vector<float> first (callSamples), second (callSamples);
        float* channels[] = { first.data(), second.data() };

        for (size_t call = 0; (call + 1) * callSamples <= input.size(); ++call)
        {
            if (beforeCall)
                beforeCall (call, engine);

            std::copy (input.begin() + (long) (call * callSamples), input.begin() + (long) ((call + 1) * callSamples), first.begin());
            std::fill (second.begin(), second.end(), 0.0f);
            engine.process (channels, 1, numOutputChannels, 0, callSamples);
            out.left.insert (out.left.end(), first.begin(), first.end());
            out.right.insert (out.right.end(), second.begin(), second.end());
        }

        return out;
    }

    std::unique_ptr<AmpEngine> makeEngine (const EngineParams& p)
    {
        auto engine = std::make_unique<AmpEngine>();
        engine->setTargetParams (p);
        engine->prepare (rate);
        engine->setParameters (p);
        return engine;
    }

    EngineParams rackParams (bool reverbOn, bool delayOn)
    {
        EngineParams p;
        p.rackOn = true;
        p.reverbOn = reverbOn;
        p.delayOn = delayOn;
        p.reverbDecay = 0.0;
        p.delayRepeats = 3.0;
        p.reverbMix = p.delayMix = 6.0;
        return p;
    }

    std::vector<float> guitar (double seconds)
    {
        std::vector<float> x ((size_t) (seconds * rate));
        std::mt19937 random (9);
        std::uniform_real_distribution<float> noise (-0.02f, 0.02f);

        for (size_t n = 0; n < x.size(); ++n)
            x[n] = (float) (0.2 * std::sin (2.0 * pi * 110.0 * (double) n / rate) * std::exp (-(double) (n % 24000) / 12000.0)) + noise (random);

        return x;
    }
}

TEST (AmpEngineRack, IdleRackGivesBitIdenticalMono)
{
    struct Case { bool rackOn, reverbOn, delayOn; const char* what; };
    const Case cases[] = { { true, false, false, "rack on, both units off" }, { false, true, true, "rack off, both units on" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams p = rackParams (c.reverbOn, c.delayOn);
        p.rackOn = c.rackOn;
        auto engine = makeEngine (p);
        const auto out = render (*engine, guitar (1.0), 2);
        EXPECT_EQ (out.left, out.right);
        EXPECT_EQ (engine->getNeedlePosition(), 0.0);
    }
}

TEST (AmpEngineRack, StereoWhileTheTailRingsThenMonoAgain)
{
    auto engine = makeEngine (rackParams (true, true));
    const size_t switchOff = 400;
    const auto out = render (*engine, guitar (8.0), 2, [&] (size_t call, AmpEngine& e)
    {
        if (call == switchOff)
            retarget (e, [] (EngineParams& p) { p.reverbOn = p.delayOn = false; });
    });

    const size_t calls = out.left.size() / callSamples;
    size_t lastStereo = 0;

    for (size_t call = 0; call < calls; ++call)
        if (! out.callIsMono (call))
            lastStereo = call;

    // The tails keep it stereo well past the switch; once mono it stays mono, dry sound or not.
    EXPECT_FALSE (out.callIsMono (switchOff - 1));
    EXPECT_GT (lastStereo, switchOff + 20);
    EXPECT_LT (lastStereo, calls - 100);
    EXPECT_GT (engine->getNeedlePosition(), -0.02);
}

TEST (AmpEngineRack, OneOutputChannelCarriesTheMeanWhileStereo)
{
    const auto input = guitar (1.0);
    auto stereo = makeEngine (rackParams (true, true));
    auto mono = makeEngine (rackParams (true, true));
    const auto two = render (*stereo, input, 2);
    const auto one = render (*mono, input, 1);
    bool sawStereo = false;

    for (size_t n = 0; n < two.left.size(); ++n)
    {
        ASSERT_EQ (one.left[n], (two.left[n] + two.right[n]) * 0.5f) << n;
        sawStereo |= two.left[n] != two.right[n];
    }

    EXPECT_TRUE (sawStereo);
}

TEST (AmpEngineRack, WetOnsetLagsTheDryPathByTheUnitsDelayOnly)
{
    // Both channels run the same states from the switch on, so they part exactly where the first
    // wet sample reaches the power amp: the plate's pre-delay and first left tap, or the delay time.
    // The 4-sample offsets in both units cancel most of the rack's round trip through the half-bands.
    // The plate's first arrival is tiny (it has passed the bandwidth filter and four diffusers), so
    // it may take a few samples to move a float output: 0.2 ms of slack there. At 60 ms the amp's own
    // dry tail (its coupling filters and DC blocker) is still ringing and hides the echo's first few
    // samples in float; at 1 s it has died away, so that case pins the exact lag.
    struct Case { bool reverbOn; double delayTime; double expectedLag, tolerance; const char* what; };
    const Case cases[] = {
        { true, 5.0, 1001.0, 10.0, "plate: 576 - 4 + 429" },
        { false, 0.0, 2876.0, 6.0, "delay at 60 ms" },
        { false, 10.0, 47996.0, 2.0, "delay at 1 s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineParams p = rackParams (false, false);
        p.delayTime = c.delayTime;
        p.delayRepeats = 0.0;
        auto engine = makeEngine (p);
        const size_t onCall = 10;
        std::vector<float> input ((size_t) (1.2 * rate), 0.0f);
        input[onCall * callSamples] = 0.5f;

        const auto out = render (*engine, input, 2, [&] (size_t call, AmpEngine& e)
        {
            if (call == onCall)
            {
                retarget (e, [&] (EngineParams& p)
                {
                    p.reverbOn = c.reverbOn;
                    p.delayOn = ! c.reverbOn;
                });
            }
        });

        size_t firstDifference = 0;

        for (size_t n = 0; n < out.left.size() && firstDifference == 0; ++n)
            if (out.left[n] != out.right[n])
                firstDifference = n;

        EXPECT_NEAR ((double) firstDifference - (double) (onCall * callSamples), c.expectedLag, c.tolerance);
    }
}

TEST (AmpEngineRack, LoadedStateWhileMonoJumpsTheDelayAtOnce)
{
    // Idle at 1 s; a loaded state brings 60 ms and the delay on. Without the jump the time would
    // still be gliding down from 1 s when the first echo is due.
    for (const bool loaded : { true, false })
    {
        SCOPED_TRACE (loaded);
        EngineParams p = rackParams (false, false);
        p.delayTime = 10.0;
        p.delayRepeats = 0.0;
        auto engine = makeEngine (p);
        const size_t onCall = 10;
        std::vector<float> input ((size_t) (0.5 * rate), 0.0f);
        input[onCall * callSamples] = 0.5f;

        const auto out = render (*engine, input, 2, [&] (size_t call, AmpEngine& e)
        {
            if (call == onCall)
            {
                retarget (e, [] (EngineParams& p)
                {
                    p.delayTime = 0.0;
                    p.delayOn = true;
                });

                if (loaded)
                    e.markStateLoaded();
            }
        });

        size_t firstDifference = 0;

        for (size_t n = 0; n < out.left.size() && firstDifference == 0; ++n)
            if (out.left[n] != out.right[n])
                firstDifference = n;

        if (loaded)
        {
            // The amp's dry tail hides the echo's first few samples in float (see above).
            EXPECT_NEAR ((double) firstDifference - (double) (onCall * callSamples), 2876.0, 6.0);
        }
        else
        {
            EXPECT_TRUE (firstDifference == 0 || firstDifference > onCall * callSamples + 4000);
        }
    }
}

TEST (AmpEngineRack, SwitchedOffUnitStaysSilentWhenTheRackComesBack)
{
    // Rack off with the reverb on; the tail dies and the rack idles; the reverb is switched off and
    // the rack on again. Nothing is wanted, so the output stays bit-identical mono throughout.
    auto engine = makeEngine (rackParams (true, false));
    const auto out = render (*engine, guitar (8.0), 2, [] (size_t call, AmpEngine& e)
    {
        if (call == 100)
            retarget (e, [] (EngineParams& p) { p.rackOn = false; });

        if (call == 4000)
            retarget (e, [] (EngineParams& p) { p.reverbOn = false; });

        if (call == 4100)
            retarget (e, [] (EngineParams& p) { p.rackOn = true; });
    });

    for (size_t call = 3500; call < out.left.size() / callSamples; ++call)
        ASSERT_TRUE (out.callIsMono (call)) << call;
}

TEST (AmpEngineRack, SilenceInGivesExactSilenceOutWithTheRackRunning)
{
    EngineParams p = rackParams (true, true);
    p.reverbDecay = 10.0;
    p.delayRepeats = 10.0;
    auto engine = makeEngine (p);
    const auto out = render (*engine, std::vector<float> ((size_t) rate, 0.0f), 2);

    for (size_t n = 0; n < out.left.size(); ++n)
        ASSERT_TRUE (out.left[n] == 0.0f && out.right[n] == 0.0f) << n;

    EXPECT_EQ (engine->getNeedlePosition(), 0.0);
}
