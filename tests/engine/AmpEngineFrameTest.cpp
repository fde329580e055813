/*
 * Pins down how the engine handles its calls: channel counts, call lengths, restarts, parameter
 * glides, bad samples and memory use. An engine is set up with prepareWith, fed through render or
 * renderMono, and its output compared with a second engine or a known value. A beforeCall hook can
 * change targets or read inner state between calls, the latter through AmpEngineTestAccess.
 * Smoothing moves once per call, so the way a signal is cut into calls matters to the result while
 * a control is moving.
 */
#include "engine/AmpEngine.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Reads the engine's inner state where a behaviour cannot be seen at the output alone.
struct AmpEngineTestAccess
{
    // This is a reference into the live engine, not a copy: a test that follows a value over
    // several calls must store the number itself, as the hooks do with push_back.
    static const EngineParams& current (const AmpEngine& e)        { return e.currentParams; }
    static const EngineParams& designed (const AmpEngine& e)       { return e.designedParams; }
    static const GainRamp& rackInputGain (const AmpEngine& e)      { return e.rack.inputGain; }
    static bool rackRunning (const AmpEngine& e)                   { return e.rack.running; }
    static bool stateLoaded (const AmpEngine& e)                   { return e.stateLoaded; }
    static bool secondChannelLive (const AmpEngine& e)             { return e.secondChannelLive; }
    // Here n is the length of a call in samples. Index 0 is a valid entry too, for calls that
    // carry no samples.
    static double smoothingCoefficient (const AmpEngine& e, int n) { return e.smoothingCoefficients[(size_t) n]; }
    static double outputGain (const AmpEngine& e)                  { return e.laws.outputGain; }
    // Plants a NaN in filter memory from inside, so the guard on the engine's state can be tried
    // with input that is finite throughout.
    static void poisonPowerAmpOutput (AmpEngine& e)
    {
        e.outputChannels[0].decimator.toDouble.previousOutput[2] = std::numeric_limits<double>::quiet_NaN();
    }
};

namespace
{
    using Access = AmpEngineTestAccess;
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    struct Stereo
    {
        std::vector<float> left, right;
    };

    // Runs the input through the engine in calls of the given lengths (cycled), as the processor would.
    Stereo render (AmpEngine& engine, const std::vector<float>& left, const std::vector<float>& right,
                   int numInputs, int numOutputs, std::vector<int> callLengths = { 64 },
                   const std::function<void (AmpEngine&, int)>& beforeCall = {})
    {
        // process works in place, so these copies serve as input and output while the caller's
        // vectors stay intact for later comparison. Both inputs must be equally long, as the loop
        // goes by the left one. With a single output, the right copy is returned as it was passed
        // in.
        Stereo out { left, right };
        size_t done = 0;

        for (int call = 0; done < left.size(); ++call)
        {
            // The hook runs ahead of process, so in call k it sees the state that call k - 1 left
            // and can set the targets for call k. That is why hooks that record a value skip call
            // 0.
            if (beforeCall)
                beforeCall (engine, call);

            // The lengths repeat until the input is used up, and the last call is trimmed: 100
            // samples with { 37, 27 } run as 37, 27 and 36. A length must be above 0, or done
            // would stand still.
            const int n = (int) std::min ((size_t) callLengths[(size_t) call % callLengths.size()], left.size() - done);
            float* channels[] = { out.left.data(), out.right.data() };
            engine.process (channels, numInputs, numOutputs, (int) done, n);
            done += (size_t) n;
        }

        return out;
    }

    // The second buffer is needed even with one input, since process writes the right output there
    // when numOutputs is 2.
    Stereo renderMono (AmpEngine& engine, const std::vector<float>& input, int numOutputs = 2, std::vector<int> callLengths = { 64 },
                       const std::function<void (AmpEngine&, int)>& beforeCall = {})
    {
        return render (engine, input, std::vector<float> (input.size(), 0.0f), 1, numOutputs, callLengths, beforeCall);
    }

    // The parameters are handed over both before and after prepare. Calling this on an engine that
    // has already played takes it back to the start, which the repeat test relies on.
    void prepareWith (AmpEngine& engine, const EngineParams& p, double rate = 48000.0)
    {
        engine.setTargetParams (p);
        engine.prepare (rate);
        engine.setParameters (p);
    }

    EngineParams rackPlaying()
    {
        EngineParams p;
        p.reverbOn = true;
        p.delayOn = true;
        return p;
    }

    // A scenario that crosses the parameter work, the rack turning on and off and a restored state.
    void automation (AmpEngine& engine, int call)
    {
        // Everything here follows from the call number alone, so two renders with the same call
        // lengths get the same moves. Call 40, for example, has input 6.0, treble 40 % 17 = 6
        // times 0.6 = 3.6, output -6.0, reverb on, rackInput -4.0, cab 1 and drive 1.
        retarget (engine, [call] (EngineParams& p)
        {
            p.input = call % 40 < 20 ? 6.0 : -3.0;
            p.treble = (call % 17) * 0.6;
            p.output = call > 30 ? -6.0 : 0.0;
            p.reverbOn = call >= 20 && call < 60;
            p.rackInput = call >= 25 ? -4.0 : 0.0;
            p.cab = call < 50 ? 1 : 3;
            p.drive = call % 30 < 15 ? 1 : 0;
        });

        // One restore falls before the reverb comes on and one while it plays, which is from call
        // 20 to 59.
        if (call == 10 || call == 40)
            engine.markStateLoaded();
    }

    // The comparison is by value, so 0.0 equals -0.0 and a NaN fails even against a NaN. A failed
    // ASSERT leaves this helper only; the calling test goes on. The sizes come first because b is
    // indexed by the length of a.
    void expectBitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
    {
        ASSERT_EQ (a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ (a[i], b[i]) << "at " << i;
    }

    bool allFinite (const std::vector<float>& x)
    {
        return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
    }

    // A NaN does not show in the result: comparisons with it are false, so max keeps m. Use
    // allFinite to look for one. An empty vector gives 0.
    float peak (const std::vector<float>& x)
    {
        float m = 0.0f;
        for (float v : x)
            m = std::max (m, std::abs (v));
        return m;
    }
}

TEST (AmpEngineFrame, SilenceInGivesExactSilenceOutInEverySetting)
{
    ScopedFlushDenormals flush;
    std::vector<EngineParams> settings (3);
    settings[1].gain = 10.0;
    settings[2].compOn = settings[2].chorusOn = settings[2].fuzzOn = settings[2].reverbOn = settings[2].delayOn = true;

    // These 15 cabinet and microphone pairs join the default, the high gain and the effects
    // setting above, 18 in total.
    for (int cab = 0; cab <= 4; ++cab)
        for (int mic = 0; mic <= 2; ++mic)
        {
            EngineParams p;
            p.cab = cab;
            p.micType = mic;
            settings.push_back (p);
        }

    // Three seconds at 48 kHz give slow effects time to show any signal of their own making.
    const std::vector<float> zeros (3 * 48000, 0.0f);

    for (size_t s = 0; s < settings.size(); ++s)
    {
        SCOPED_TRACE (s);
        AmpEngine engine;
        prepareWith (engine, settings[s]);
        const auto out = render (engine, zeros, zeros, 2, 2);
        ASSERT_TRUE (std::all_of (out.left.begin(), out.left.end(), [] (float v) { return v == 0.0f; }));
        ASSERT_TRUE (std::all_of (out.right.begin(), out.right.end(), [] (float v) { return v == 0.0f; }));
    }
}

TEST (AmpEngineFrame, ChannelRules)
{
    ScopedFlushDenormals flush;
    const auto burst = guitarBurst (9600);

    {
        SCOPED_TRACE ("rack off: both outputs carry the same samples");
        EngineParams p = rackPlaying();
        // Reverb and delay stay switched on, so it is rackOn alone that keeps the rack from
        // running.
        p.rackOn = false;
        AmpEngine engine;
        prepareWith (engine, p);
        const auto out = renderMono (engine, burst);
        expectBitwiseEqual (out.right, out.left);
        // Two silent channels would also be equal, so the burst has to be heard.
        EXPECT_GT (peak (out.left), 0.01f);
        EXPECT_FALSE (Access::rackRunning (engine));
    }
    {
        SCOPED_TRACE ("rack running, one output: the mean of left and right");
        // Playing changes an engine's state, so the two output layouts need an engine each to
        // start from the same point.
        AmpEngine stereo, mono;
        prepareWith (stereo, rackPlaying());
        prepareWith (mono, rackPlaying());
        const auto both = renderMono (stereo, burst, 2);
        const auto one = renderMono (mono, burst, 1);
        EXPECT_TRUE (Access::rackRunning (stereo));
        EXPECT_TRUE (Access::secondChannelLive (stereo));

        for (size_t i = 0; i < burst.size(); ++i)
            ASSERT_FLOAT_EQ (one.left[i], 0.5f * (both.left[i] + both.right[i])) << i;
    }
    {
        SCOPED_TRACE ("a non-finite input channel counts as 0 in the mean");
        std::vector<float> poisoned (burst.size()), half (burst.size()), zeros (burst.size(), 0.0f);
        for (size_t i = 0; i < burst.size(); ++i)
        {
            // The left input is bad at each sample: NaN, infinity and -infinity in turn. Counted
            // as 0, it leaves a mean of (0 + burst) / 2, which is exactly the half signal the
            // other engine gets as its only input.
            poisoned[i] = i % 3 == 0 ? notANumber : (i % 3 == 1 ? infinity : -infinity);
            half[i] = 0.5f * burst[i];
        }
        AmpEngine a, b;
        prepareWith (a, EngineParams {});
        prepareWith (b, EngineParams {});
        const auto mixed = render (a, poisoned, burst, 2, 2);
        const auto reference = render (b, half, zeros, 1, 2);
        expectBitwiseEqual (mixed.left, reference.left);
        expectBitwiseEqual (mixed.right, reference.right);
    }
    {
        SCOPED_TRACE ("one input channel: whatever the second buffer holds is ignored");
        AmpEngine a, b;
        prepareWith (a, EngineParams {});
        prepareWith (b, EngineParams {});
        const auto clean = render (a, burst, std::vector<float> (burst.size(), 0.0f), 1, 2);
        // NaN is a telling filler: if it were mixed in as 0 the level would halve, and if it got
        // through it would spoil the output, so either way the renders would part.
        const auto dirty = render (b, burst, std::vector<float> (burst.size(), notANumber), 1, 2);
        expectBitwiseEqual (dirty.left, clean.left);
        expectBitwiseEqual (dirty.right, clean.right);
    }
    {
        SCOPED_TRACE ("only the samples from startSample on are touched");
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        std::vector<float> left (100, 0.75f), right (100, -0.75f);
        float* channels[] = { left.data(), right.data() };
        // Start 13 with 50 samples covers 13 to 62, so 63 is the first one after it that must be
        // left alone. Sample 20 is checked below to show that the call wrote at all.
        engine.process (channels, 1, 2, 13, 50);

        for (int i = 0; i < 100; ++i)
        {
            if (i >= 13 && i < 63)
                continue;
            EXPECT_EQ (left[(size_t) i], 0.75f) << i;
            EXPECT_EQ (right[(size_t) i], -0.75f) << i;
        }
        EXPECT_NE (left[20], 0.75f);
    }
}

TEST (AmpEngineFrame, TurnsStereoWithTheRackAndMonoOnceItIsIdle)
{
    AmpEngine engine;
    prepareWith (engine, EngineParams {});
    std::vector<float> left (64, 0.1f), right (64, 0.1f);
    float* channels[] = { left.data(), right.data() };

    engine.process (channels, 1, 2, 0, 64);
    EXPECT_FALSE (Access::rackRunning (engine));
    EXPECT_FALSE (Access::secondChannelLive (engine));

    // The very next call must already run the rack and carry the second channel.
    retarget (engine, [] (EngineParams& p) { p.reverbOn = true; });
    engine.process (channels, 1, 2, 0, 64);
    EXPECT_TRUE (Access::rackRunning (engine));
    EXPECT_TRUE (Access::secondChannelLive (engine));

    // Switched off, the reverb's tail still rings out in stereo; silence lets it die away.
    retarget (engine, [] (EngineParams& p) { p.rackOn = false; });
    engine.process (channels, 1, 2, 0, 64);
    EXPECT_TRUE (Access::rackRunning (engine));

    // The limit is 20 s of audio, 15000 calls, so a tail that does not end fails the checks below
    // instead of hanging the test.
    for (int call = 0; call < 20 * 48000 / 64 && Access::rackRunning (engine); ++call)
    {
        // process left its output in these buffers, and uncleared it would go back in as the next
        // input and feed the tail. The right one can stay, since it is not read with one input.
        std::fill (left.begin(), left.end(), 0.0f);
        engine.process (channels, 1, 2, 0, 64);
    }

    EXPECT_FALSE (Access::rackRunning (engine));
    EXPECT_FALSE (Access::secondChannelLive (engine));
}

TEST (AmpEngineFrame, RendersAreRepeatableAcrossPrepareResetAndRates)
{
    ScopedFlushDenormals flush;
    const auto burst = guitarBurst (6400);
    // A new engine for each render has nothing to carry over, which makes it the yardstick for the
    // engines below that have already played.
    const auto fresh = [&] (double rate)
    {
        AmpEngine engine;
        prepareWith (engine, EngineParams {}, rate);
        return renderMono (engine, burst, 2, { 64 }, automation);
    };
    const auto reference = fresh (48000.0);

    {
        SCOPED_TRACE ("prepare again");
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        // This pass is played only to leave filters, rack and glides in use; its result is
        // dropped.
        renderMono (engine, burst, 2, { 64 }, automation);
        prepareWith (engine, EngineParams {});
        const auto again = renderMono (engine, burst, 2, { 64 }, automation);
        expectBitwiseEqual (again.left, reference.left);
        expectBitwiseEqual (again.right, reference.right);
    }
    {
        SCOPED_TRACE ("reset");
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        renderMono (engine, burst, 2, { 64 }, automation);
        // The automation ends on other settings, such as output -6.0 and cab 3. reset takes no
        // parameters, so the defaults have to be given back first.
        engine.setParameters (EngineParams {});
        engine.reset();
        const auto again = renderMono (engine, burst, 2, { 64 }, automation);
        expectBitwiseEqual (again.left, reference.left);
        expectBitwiseEqual (again.right, reference.right);
    }
    {
        SCOPED_TRACE ("other rates first");
        AmpEngine engine;
        // Whatever depends on the rate must be worked out anew at 48 kHz and not linger from 44.1
        // or 96 kHz.
        for (double rate : { 44100.0, 96000.0 })
        {
            prepareWith (engine, EngineParams {}, rate);
            renderMono (engine, burst, 2, { 64 }, automation);
        }
        prepareWith (engine, EngineParams {}, 48000.0);
        const auto again = renderMono (engine, burst, 2, { 64 }, automation);
        expectBitwiseEqual (again.left, reference.left);
        expectBitwiseEqual (again.right, reference.right);
    }

    // A rate that is zero, negative, NaN or infinite has to render exactly as 48000 does.
    for (double badRate : { 0.0, -1.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (badRate);
        const auto out = fresh (badRate);
        expectBitwiseEqual (out.left, reference.left);
        expectBitwiseEqual (out.right, reference.right);
    }
}

TEST (AmpEngineFrame, CallLengthDoesNotChangeTheSoundWithSteadyControls)
{
    ScopedFlushDenormals flush;
    const auto burst = guitarBurst (4800);
    const auto run = [&] (std::vector<int> lengths)
    {
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        return renderMono (engine, burst, 2, lengths);
    };
    const auto whole = run ({ 64 });
    // With no control moving, the cut into calls may alter rounding but nothing more, hence a
    // bound of a millionth of the peak in place of equality. The peak check below keeps a silent
    // render from passing with a tolerance of 0.
    const float tolerance = 1e-6f * peak (whole.left);
    ASSERT_GT (peak (whole.left), 0.01f);

    // The pair 37 and 27 adds up to 64, so it lines up with the whole calls after each second
    // piece, while 1 is the shortest call that carries a sample.
    for (const auto& lengths : { std::vector<int> { 37, 27 }, std::vector<int> { 1 } })
    {
        SCOPED_TRACE (lengths.size());
        const auto pieces = run (lengths);
        for (size_t i = 0; i < burst.size(); ++i)
        {
            ASSERT_NEAR (pieces.left[i], whole.left[i], tolerance) << i;
            ASSERT_NEAR (pieces.right[i], whole.right[i], tolerance) << i;
        }
    }
}

TEST (AmpEngineFrame, ImpulseComesOutFiveSamplesLate)
{
    EngineParams p;
    p.drive = 0;
    p.cab = 0;
    AmpEngine engine;
    prepareWith (engine, p);
    std::vector<float> impulse (256, 0.0f);
    impulse[10] = 1e-3f;
    const auto out = renderMono (engine, impulse);
    // Magnitudes are compared, as the peak may come out negative.
    const auto largest = std::max_element (out.left.begin(), out.left.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    // The impulse went in at 10, so a peak at 15 means a delay of five samples; the 1.0 allows for
    // the largest sample being a neighbour.
    EXPECT_NEAR ((double) (largest - out.left.begin()), 15.0, 1.0);
}

TEST (AmpEngineFrame, CabinetOnlyRenderRunsTheCabinetSectionInPlace)
{
    EngineParams p;
    p.cab = 0;
    AmpEngine engine;
    engine.prepare (48000.0);
    engine.setRenderMode (AmpEngine::RenderMode::cabinetOnly);
    engine.setParameters (p);

    // Direct has no body, no microphone colour: the impulse comes back as it went in.
    std::vector<float> impulse (256, 0.0f), spare (256, 0.5f);
    impulse[0] = 1.0f;
    const auto expected = impulse;
    // With one output, the spare buffer must come back with its 0.5 untouched, which is checked
    // along with the impulse.
    const auto out = render (engine, impulse, spare, 1, 1);
    expectBitwiseEqual (out.left, expected);
    expectBitwiseEqual (out.right, spare);
}

TEST (AmpEngineFrame, Guards)
{
    ScopedFlushDenormals flush;
    const auto burst = guitarBurst (640);

    {
        SCOPED_TRACE ("a non-finite state silences its call and the engine starts afresh");
        AmpEngine poisoned, reference;
        prepareWith (poisoned, EngineParams {});
        prepareWith (reference, EngineParams {});
        // The engine plays first so that it has state to lose. Afterwards it must match one that
        // has not played, which shows that the restart clears more than the single bad value.
        renderMono (poisoned, burst);
        Access::poisonPowerAmpOutput (poisoned);
        // These 64 samples make exactly one call, so the whole result is the silenced call.
        const auto silenced = renderMono (poisoned, std::vector<float> (burst.begin(), burst.begin() + 64));
        EXPECT_TRUE (std::all_of (silenced.left.begin(), silenced.left.end(), [] (float v) { return v == 0.0f; }));
        EXPECT_TRUE (std::all_of (silenced.right.begin(), silenced.right.end(), [] (float v) { return v == 0.0f; }));

        const auto after = renderMono (poisoned, burst);
        const auto fresh = renderMono (reference, burst);
        expectBitwiseEqual (after.left, fresh.left);
        expectBitwiseEqual (after.right, fresh.right);
    }
    {
        SCOPED_TRACE ("a finite input that overflows with the input gain");
        EngineParams p;
        // 24 dB is a factor of about 15.8, which takes 3e38 to about 4.8e39, well past the float
        // limit of about 3.4e38.
        p.input = 24.0;
        AmpEngine engine;
        prepareWith (engine, p);
        std::vector<float> huge (640);
        for (size_t i = 0; i < huge.size(); ++i)
            huge[i] = i % 2 == 0 ? 3e38f : -3e38f;
        const auto out = renderMono (engine, huge);
        EXPECT_TRUE (allFinite (out.left));
        EXPECT_TRUE (allFinite (out.right));
    }
    {
        SCOPED_TRACE ("a long call runs as pieces of 64");
        AmpEngine longCall, cut;
        prepareWith (longCall, EngineParams {});
        prepareWith (cut, EngineParams {});
        // 200 is 64 + 64 + 64 + 8, so the second engine is given by hand the cut that the first
        // must make itself. The 800 samples go through it four times.
        const auto c = renderMono (longCall, guitarBurst (800), 2, { 200 });
        const auto d = renderMono (cut, guitarBurst (800), 2, { 64, 64, 64, 8 });
        expectBitwiseEqual (c.left, d.left);
        expectBitwiseEqual (c.right, d.right);
    }
    {
        SCOPED_TRACE ("no input channel gives silence, no output channel writes nothing");
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        // The buffers start at 0.5 so that zeros afterwards prove they were written.
        std::vector<float> left (64, 0.5f), right (64, 0.5f);
        float* channels[] = { left.data(), right.data() };
        engine.process (channels, 0, 2, 0, 64);
        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return v == 0.0f; }));
        EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float v) { return v == 0.0f; }));

        std::fill (left.begin(), left.end(), 0.5f);
        retarget (engine, [] (EngineParams& p) { p.output = -20.0; });
        engine.process (channels, 1, 0, 0, 64);
        engine.process (channels, 1, 2, 0, 0);
        engine.process (channels, 1, 2, 0, -5);
        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return v == 0.5f; }));
        // Each of the three calls still took its smoothing step.
        EXPECT_LT (Access::current (engine).output, -3.0);
    }
    {
        SCOPED_TRACE ("before prepare the engine writes zeros");
        AmpEngine engine;
        std::vector<float> left (64, 0.5f), right (64, 0.5f);
        float* channels[] = { left.data(), right.data() };
        engine.process (channels, 2, 2, 0, 64);
        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return v == 0.0f; }));
        EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float v) { return v == 0.0f; }));
    }
    {
        SCOPED_TRACE ("a restored state is taken once");
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        engine.markStateLoaded();
        std::vector<float> left (64, 0.0f), right (64, 0.0f);
        float* channels[] = { left.data(), right.data() };
        engine.process (channels, 1, 2, 0, 64);
        // The flag must be down after a single call, or later calls would take the restored state
        // again.
        EXPECT_FALSE (Access::stateLoaded (engine));
    }
}

TEST (AmpEngineFrame, SmoothingCoefficientIsAOnePoleOf20msPerCall)
{
    AmpEngine engine;
    // Before prepare there is no rate to work from, yet the entry already holds a usable 0.1.
    EXPECT_EQ (Access::smoothingCoefficient (engine, 64), 0.1);

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        engine.prepare (rate);
        // Because the step is exponential in n, cutting a call does not alter the glide: at 48 kHz
        // two calls of 32 leave exp(-32 / 960) squared of the distance, the same exp(-64 / 960)
        // that one call of 64 leaves.
        for (int n : { 1, 16, 32, 37, 64 })
            EXPECT_NEAR (Access::smoothingCoefficient (engine, n), (double) (1.0L - std::exp (-(long double) n / (0.02L * rate))), 1e-15) << rate << " " << n;

        // A call without samples takes the step of a full 64, which the three calls in the guard
        // test count on.
        EXPECT_EQ (Access::smoothingCoefficient (engine, 0), Access::smoothingCoefficient (engine, 64));
    }

    engine.prepare (48000.0);
    // At 48 kHz 20 ms is 960 samples: 64 / 960 = 0.066667, and 1 - exp(-0.066667) = 0.064493. At
    // 44.1 kHz it is 882 samples, so the step grows to 0.069992.
    EXPECT_NEAR (Access::smoothingCoefficient (engine, 64), 0.0644930, 5e-8);
    engine.prepare (44100.0);
    EXPECT_NEAR (Access::smoothingCoefficient (engine, 64), 0.0699922, 5e-8);
}

TEST (AmpEngineFrame, AKnobStepGlidesTo63PercentIn20msAndLandsExactly)
{
    // The output level is applied last, so the output of a steady sine follows the glide call by call.
    std::vector<float> sine (64 * 240);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) (0.01 * std::sin (2.0 * M_PI * 1000.0 * (double) i / 48000.0));

    for (int callLength : { 64, 32 })
    {
        SCOPED_TRACE (callLength);
        AmpEngine steady, probe;
        prepareWith (steady, EngineParams {});
        prepareWith (probe, EngineParams {});
        const auto reference = renderMono (steady, sine, 2, { callLength });
        retarget (probe, [] (EngineParams& p) { p.output = -20.0; });
        std::vector<double> perCall;       // the level each call ran with
        const auto probed = renderMono (probe, sine, 2, { callLength }, [&] (AmpEngine& e, int call)
        {
            // Seen from call k, the current level is the one call k - 1 ran with, so perCall[0]
            // belongs to call 0. The last call goes unrecorded.
            if (call > 0)
                perCall.push_back (Access::current (e).output);
        });

        const double c = 1.0 - std::exp (-(double) callLength / 960.0);
        for (size_t call = 0; call + 1 < perCall.size(); ++call)
        {
            const double expected = -20.0 * (1.0 - std::pow (1.0 - c, (double) (call + 1)));
            const double current = perCall[call];
            // Near the end the engine may already stand at exactly -20, a value the formula only
            // approaches, so the last 1e-5 is left out.
            if (std::abs (expected + 20.0) > 1e-5)
            {
                ASSERT_NEAR (current, expected, 1e-9) << call;
            }

            // The call's samples carry that call's level.
            const size_t at = call * (size_t) callLength + (size_t) callLength / 2;
            // Dividing by the steady render leaves the level alone, but close to a zero crossing
            // of the sine the quotient would be mostly rounding.
            if (std::abs (reference.left[at]) > 1e-3f)
            {
                ASSERT_NEAR (probed.left[at] / reference.left[at], std::pow (10.0, current / 20.0), 1e-5) << call;
            }
        }

        // 20 ms in, the glide has gone 63.2 % of the way; below 1e-5 it lands exactly.
        const size_t at20ms = 960 / (size_t) callLength - 1;
        EXPECT_NEAR (perCall[at20ms], -12.642411, 1e-5);

        if (callLength == 64)
        {
            // The landing goes by the distance left before a step. Call 217 starts 1.04e-5 away,
            // so it still steps and ends 9.8e-6 short; call 218 starts within 1e-5 and jumps to
            // the target.
            EXPECT_NE (perCall[217], -20.0);
            EXPECT_EQ (perCall[218], -20.0);
            EXPECT_EQ (perCall.back(), -20.0);
        }
    }
}

TEST (AmpEngineFrame, ToneStackIsRedesignedOnlyPastItsTolerance)
{
    {
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        retarget (engine, [] (EngineParams& p) { p.treble = 5.0 + 5e-5; });
        // The 300 calls let the glide finish, so the current treble reaches its target exactly
        // while the design stays where it was, 5e-5 away.
        renderMono (engine, std::vector<float> (64 * 300, 0.0f));
        EXPECT_EQ (Access::current (engine).treble, 5.0 + 5e-5);
        EXPECT_EQ (Access::designed (engine).treble, 5.0);
    }
    {
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        retarget (engine, [] (EngineParams& p) { p.treble = 5.0 + 5e-4; });
        std::vector<double> designed;
        renderMono (engine, std::vector<float> (64 * 5, 0.0f), 2, { 64 }, [&] (AmpEngine& e, int call)
        {
            if (call > 0)
                designed.push_back (Access::designed (e).treble);
        });
        // The design follows the gliding value, not the target. After three calls treble is 5e-4 *
        // (1 - 0.9355^3) = 9.06e-5 off and the old design stands; the fourth brings it to
        // 1.170e-4, and the redesign takes that value.
        EXPECT_EQ (designed[0], 5.0);
        EXPECT_EQ (designed[2], 5.0);
        EXPECT_NEAR (designed[3], 5.0 + 1.170e-4, 1e-7);
    }
    {
        AmpEngine engine;
        prepareWith (engine, EngineParams {});
        retarget (engine, [] (EngineParams& p) { p.toneShunt = true; });
        renderMono (engine, std::vector<float> (64, 0.0f));
        // A switch has no tolerance to exceed, so one call is enough.
        EXPECT_TRUE (Access::designed (engine).toneShunt);
    }
}

TEST (AmpEngineFrame, RackLevelRampsLinearlyOver20ms)
{
    AmpEngine engine;
    prepareWith (engine, rackPlaying());
    retarget (engine, [] (EngineParams& p) { p.rackInput = -6.0; });
    const double target = std::pow (10.0, -6.0 / 20.0);
    std::vector<double> gains;
    renderMono (engine, std::vector<float> (64 * 20, 0.0f), 2, { 32 }, [&] (AmpEngine& e, int call)
    {
        if (call > 0)
            gains.push_back (Access::rackInputGain (e).gain);
    });

    // The ramp is straight in gain, not in dB: half way from 1 to 0.5012 is 0.7506, whereas -3 dB
    // would be 0.7079. Calls of 32 make 30 steps of it, and index 29 is the first to hold the
    // target.
    EXPECT_NEAR (gains[14], 1.0 + (target - 1.0) * 0.5, 1e-12);     // after 480 samples
    EXPECT_NE (gains[28], target);
    EXPECT_EQ (gains[29], target);                                  // after 960
    EXPECT_EQ (gains.back(), target);
}

TEST (AmpEngineFrame, ProcessAllocatesNothing)
{
    ScopedFlushDenormals flush;
    const auto burst = guitarBurst (64 * 80);
    AmpEngine engine;
    prepareWith (engine, EngineParams {});
    // Buffers and engine are set up before counting starts, so only what happens during the calls
    // can show in the counts.
    Stereo out { burst, burst };
    long allocations = 0, deallocations = 0;

    {
        testing_support::ScopedAllocationCount count;

        for (int call = 0; call < 80; ++call)
        {
            automation (engine, call);
            engine.setRenderMode (call >= 70 ? AmpEngine::RenderMode::cabinetOnly : AmpEngine::RenderMode::full);
            // The loop mixes one and two inputs and outputs with calls of 0, 1 and 64 samples, and
            // the last ten calls run cabinet-only.
            const int numOutputs = call % 7 == 3 ? 1 : 2;
            const int length = call == 5 ? 0 : (call % 11 == 4 ? 1 : 64);
            float* channels[] = { out.left.data() + 64 * call, out.right.data() + 64 * call };
            engine.process (channels, 1 + call % 2, numOutputs, 0, length);
        }

        float* channels[] = { out.left.data(), out.right.data() };
        // This single call of 5120 samples still runs in the cabinet-only mode that the loop ended
        // with.
        engine.process (channels, 2, 2, 0, (int) out.left.size());
        Access::poisonPowerAmpOutput (engine);
        // The full path is back for the poisoned call, so the guard's silencing and restart are
        // counted too.
        engine.setRenderMode (AmpEngine::RenderMode::full);
        engine.process (channels, 2, 2, 0, 64);

        // The counts are read while the counter is alive and checked after it is gone, since the
        // test framework may allocate in its own checks.
        allocations = count.allocations();
        deallocations = count.deallocations();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
}
