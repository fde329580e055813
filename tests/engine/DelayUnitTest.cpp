#include "engine/DelayUnit.h"
#include "engine/EngineLaws.h"

#include "tests/engine/ClickMetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Only the target and the feedback are written. The delay in use stays where it is, so on a
    // running unit this call starts a glide.
    void setKnobs (DelayUnit& delay, double timeKnob, double repeatsKnob)
    {
        EngineParams p;
        p.delayTime = timeKnob;
        p.delayRepeats = repeatsKnob;
        const auto laws = computeEngineLaws (p, delay.sampleRate);
        delay.targetSamples = laws.delaySamples;
        delay.feedback = laws.delayFeedback;
    }

    // The order matters: prepare sets the sample rate that setKnobs reads, and reset comes last so
    // that the delay starts on the knob's time instead of gliding to it.
    void prepareDelay (DelayUnit& delay, double rate, double timeKnob, double repeatsKnob)
    {
        delay.prepare (rate);
        setKnobs (delay, timeKnob, repeatsKnob);
        delay.reset();
    }

    struct Stereo
    {
        std::vector<double> left, right;
    };

    // The unit keeps its lines and filters between calls, so a second render carries on from the
    // first.
    Stereo render (DelayUnit& delay, const std::vector<double>& input)
    {
        Stereo out { std::vector<double> (input.size()), std::vector<double> (input.size()) };

        for (size_t n = 0; n < input.size(); ++n)
            delay.process (input[n], out.left[n], out.right[n]);

        return out;
    }

    // The ping-pong loop over whole signals at an integer delay: line 1 holds the filtered,
    // soft-clipped sum of input and fed-back right echo; line 2 the fed-back left echo.
    Stereo referenceEchoes (const std::vector<double>& x, long delay, double feedback, double rate)
    {
        // One-pole coefficients exp (-2 pi fc / rate); at 48 kHz they are 0.632453 and 0.986995,
        // the values checked on the unit below.
        const double lowpassPole = std::exp (-2.0 * pi * 3500.0 / rate), highpassPole = std::exp (-2.0 * pi * 100.0 / rate);
        // The lines hold floats while the filters run in double, so the reference rounds at the
        // same two points as the writes below.
        std::vector<float> line1 (x.size()), line2 (x.size());
        Stereo out { std::vector<double> (x.size()), std::vector<double> (x.size()) };
        double lowpassed = 0.0, previousLowpassed = 0.0, highpassed = 0.0;

        for (long n = 0; n < (long) x.size(); ++n)
        {
            // Both taps are read before this sample is written, so the delay must be at least 1.
            // Until n reaches the delay the lines count as empty.
            const double tapLeft = n >= delay ? line1[(size_t) (n - delay)] : 0.0;
            const double tapRight = n >= delay ? line2[(size_t) (n - delay)] : 0.0;
            const double u = x[(size_t) n] + feedback * tapRight;
            lowpassed = (1.0 - lowpassPole) * u + lowpassPole * lowpassed;
            // The high-pass keeps the change of the low-passed signal and lets it leak away, which
            // removes any constant offset from the loop.
            highpassed = highpassPole * (highpassed + lowpassed - previousLowpassed);
            previousLowpassed = lowpassed;
            // The clip leaves small values nearly unchanged, takes 1 to 0.667 and approaches 2
            // without reaching it.
            line1[(size_t) n] = (float) (highpassed / (1.0 + 0.5 * std::abs (highpassed)));
            line2[(size_t) n] = (float) (feedback * tapLeft);
            out.left[(size_t) n] = tapLeft;
            out.right[(size_t) n] = tapRight;
        }

        return out;
    }

    std::vector<double> sine (double hz, double amplitude, size_t length, double rate)
    {
        std::vector<double> x (length);

        for (size_t n = 0; n < length; ++n)
            x[n] = amplitude * std::sin (2.0 * pi * hz * (double) n / rate);

        return x;
    }
}

TEST (DelayUnit, LawsAndSizesFollowTheRate)
{
    struct Case { double rate, timeKnob, targetSamples; size_t lineFloats; int fadeOut, fadeIn; };
    // At 48 kHz knob 0 gives 0.06 * 48000 - 4 = 2876 and knob 10 gives 48000 - 4. Line sizes
    // follow the rate and not the knob: 65536 and 524288 are the next powers of two above 48000
    // and 384000. The fades last 5 ms and 20 ms.
    const Case cases[] = {
        { 48000.0, 0.0, 2876.0, 65536, 240, 960 },
        { 48000.0, 5.0, 11753.55, 65536, 240, 960 },
        { 48000.0, 10.0, 47996.0, 65536, 240, 960 },
        { 44100.0, 0.0, 2642.0, 65536, 221, 882 },       // 0.005 x 44100 = 220.5 rounds away from zero
        { 384000.0, 10.0, 383996.0, 524288, 1920, 7680 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, time knob " << c.timeKnob);
        DelayUnit delay;
        prepareDelay (delay, c.rate, c.timeKnob, 0.0);
        EXPECT_NEAR (delay.targetSamples, c.targetSamples, 0.01);
        // Exact equality shows that reset put the delay on its target, with no remainder left to
        // glide.
        EXPECT_EQ (delay.delaySamples, delay.targetSamples);
        EXPECT_EQ (delay.line1.storage.size(), c.lineFloats);
        EXPECT_EQ (delay.line2.storage.size(), c.lineFloats);
        EXPECT_EQ (delay.fadeOutLength, c.fadeOut);
        EXPECT_EQ (delay.fadeInLength, c.fadeIn);
    }

    DelayUnit delay;
    prepareDelay (delay, 48000.0, 0.0, 10.0);
    EXPECT_NEAR (delay.lowpass, 0.632453, 1e-6);
    EXPECT_NEAR (delay.highpass, 0.986995, 1e-6);
    EXPECT_DOUBLE_EQ (delay.feedback, 0.85);
}

TEST (DelayUnit, FirstEchoComesOnTheLeftAfterTheDelay)
{
    DelayUnit delay;
    prepareDelay (delay, 48000.0, 0.0, 0.0);
    std::vector<double> x (12000, 0.0);
    x[0] = 1.0;
    const auto out = render (delay, x);

    // One-pole low-pass at 3.5 kHz, high-pass at 100 Hz and the soft clip, evaluated by hand.
    const double expected[] = { 0.307070, 0.202017, 0.128625, 0.079089 };

    for (size_t j = 0; j < 4; ++j)
        EXPECT_NEAR (out.left[2876 + j], expected[j], 1e-6) << j;

    for (size_t n = 0; n < 2876; ++n)
        ASSERT_LT (std::abs (out.left[n]), 1e-9) << n;

    for (size_t n = 0; n < out.right.size(); ++n)
        ASSERT_EQ (out.right[n], 0.0) << n;

    DelayUnit repeating;
    prepareDelay (repeating, 48000.0, 0.0, 10.0);
    const auto echoes = render (repeating, x);
    // The impulse crosses to the right after two delays, 2 * 2876 = 5752, scaled once by the
    // feedback. It returns to the left after three, at 8628, and the sample before that must still
    // be quiet.
    EXPECT_NEAR (echoes.right[5752], 0.85 * 0.307070, 1e-6);
    EXPECT_LT (std::abs (echoes.left[8627]), 1e-6);
    EXPECT_GT (echoes.left[8628], 0.05);
}

TEST (DelayUnit, MatchesThePingPongLoopAtIntegerDelays)
{
    struct Case { long delay; double repeatsKnob; };
    // A delay of 1 is the shortest the time law gives, and there each tap reads the sample written
    // just before.
    const Case cases[] = { { 2876, 0.0 }, { 2876, 10.0 }, { 1000, 5.0 }, { 1, 10.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay << ", repeats " << c.repeatsKnob);
        // Eight delays plus 4000 samples leave room for several trips round the loop. The fixed
        // seed makes each run see the same noise.
        std::vector<double> x ((size_t) (c.delay * 8 + 4000), 0.0);
        std::mt19937 random (3);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        x[0] = 1.0;

        for (size_t n = 100; n < 600; ++n)
            x[n] = 1.5 * noise (random);        // loud enough to reach the soft clip

        DelayUnit delay;
        prepareDelay (delay, 48000.0, 0.0, c.repeatsKnob);
        // At 48 kHz the knob cannot go below 2876 samples, so the target is written directly.
        // Without snapTime the unit would glide there, and the integer-delay reference would not
        // apply.
        delay.targetSamples = (double) c.delay;
        delay.snapTime();
        const auto out = render (delay, x);
        const auto expected = referenceEchoes (x, c.delay, 0.085 * c.repeatsKnob, 48000.0);

        for (size_t n = 0; n < x.size(); ++n)
        {
            ASSERT_NEAR (out.left[n], expected.left[n], 1e-6) << n;
            ASSERT_NEAR (out.right[n], expected.right[n], 1e-6) << n;
        }
    }
}

TEST (DelayUnit, TimeGlidesOverOneHundredFiftyMilliseconds)
{
    const double rate = 48000.0;
    DelayUnit delay;
    prepareDelay (delay, rate, 0.0, 4.0);
    const double start = delay.delaySamples;
    setKnobs (delay, 10.0, 4.0);
    const double target = delay.targetSamples;
    double left = 0.0, right = 0.0;

    for (int n = 1; n <= 7200; ++n)
    {
        delay.process (0.0, left, right);
        // The remaining distance shrinks by the same factor each sample, with a time constant of
        // 0.15 s or 7200 samples. From 2876 toward 47996 the delay has covered about 28520 of
        // 45120 samples after 7200 steps, the 0.632 checked below.
        const double expected = start + (target - start) * (1.0 - std::exp (-n / (0.15 * rate)));
        ASSERT_NEAR (delay.delaySamples, expected, 1e-6 * target) << n;
    }

    EXPECT_NEAR ((delay.delaySamples - start) / (target - start), 0.632, 0.003);
}

TEST (DelayUnit, GlidingEchoOfASineStaysContinuous)
{
    // The echo is the line read at a moving delay: per sample the read point moves by 1 - dD, and
    // the glide's largest dD is its first step, so the echo's slope can grow by at most that factor.
    // A jump in the time would instead step the echo. A small move gives no click at all.
    struct Case { double fromKnob, toKnob, largestClickRatio; };
    // A ratio of 0 skips the click check; the larger moves are held to the slope bound alone.
    const Case cases[] = { { 5.0, 5.05, 2.0 }, { 5.0, 6.0, 0.0 }, { 8.0, 2.0, 0.0 }, { 0.0, 10.0, 0.0 }, { 10.0, 0.0, 0.0 } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fromKnob << " -> " << c.toKnob);
        DelayUnit delay;
        prepareDelay (delay, rate, c.fromKnob, 0.0);
        const auto x = sine (110.0, 0.1, (size_t) (4.0 * rate), rate);
        std::vector<double> left (x.size()), right (x.size());
        // The change comes at 2.5 s and the event runs to the end of the signal at 4 s. The 0.2 s
        // before the change are the steady reference; even the longest delay, just under 1 s, has
        // filled by then.
        const size_t change = (size_t) (2.5 * rate), eventEnd = change + (size_t) (1.5 * rate), steadyBegin = change - (size_t) (0.2 * rate);
        double firstStep = 0.0;

        for (size_t n = 0; n < x.size(); ++n)
        {
            if (n == change)
            {
                setKnobs (delay, c.toKnob, 0.0);
                // This has to be computed before process moves the delay. From knob 0 to 10 it is
                // 45120 * (1 - exp (-1 / 7200)), about 6.27 samples.
                firstStep = std::abs (delay.targetSamples - delay.delaySamples) * (1.0 - std::exp (-1.0 / (0.15 * rate)));
            }

            delay.process (x[n], left[n], right[n]);
        }

        // Reads left[n - 1], so begin must be at least 1.
        auto largestSlope = [&] (size_t begin, size_t end)
        {
            double largest = 0.0;

            for (size_t n = begin; n < end; ++n)
                largest = std::max (largest, std::abs (left[n] - left[n - 1]));

            return largest;
        };

        // When the delay shrinks, the read point advances by 1 + firstStep samples at most, and
        // the echo's slope grows with it. The factor 1.02 leaves 2 % of room.
        EXPECT_LE (largestSlope (change, eventEnd), 1.02 * (1.0 + firstStep) * largestSlope (steadyBegin, change));

        if (c.largestClickRatio > 0.0)
        {
            EXPECT_LE (clickRatio (left, change, eventEnd, steadyBegin, change), c.largestClickRatio);
        }
    }
}

// Two units run the same tone, and only one receives the loaded state. The other shows what the
// echoes would have been, so the fade-out can be checked sample by sample; after the jump, a
// filtered copy of the faded input takes over as the reference.
TEST (DelayUnit, LoadedStateWhileRunningFadesOutJumpsAndFadesIn)
{
    const double rate = 48000.0;
    DelayUnit jumping, steady;
    prepareDelay (jumping, rate, 5.0, 5.0);
    prepareDelay (steady, rate, 5.0, 5.0);
    const auto tone = sine (1000.0, 0.5, (size_t) (2.0 * rate), rate);
    double jumpLeft = 0.0, jumpRight = 0.0, steadyLeft = 0.0, steadyRight = 0.0, steadyMax = 0.0;
    // n runs on through the loops below, so both units and the tone keep their place across each
    // change of state.
    size_t n = 0;

    for (; n < (size_t) rate; ++n)
    {
        jumping.process (tone[n], jumpLeft, jumpRight);
        steady.process (tone[n], steadyLeft, steadyRight);
        steadyMax = std::max ({ steadyMax, std::abs (steadyLeft), std::abs (steadyRight) });
    }

    setKnobs (jumping, 8.0, 5.0);
    const double newTarget = jumping.targetSamples;
    // The new time is already in targetSamples. The call with true marks the unit as running, so
    // it asks for a faded jump where setKnobs alone would glide.
    jumping.takeLoadedState (true);
    EXPECT_EQ (jumping.jumpState, DelayUnit::jumpRequested);

    // Fading out: the same echoes as a unit that keeps its time, under a raised-cosine gain.
    for (int k = 1; k <= 240; ++k, ++n)
    {
        jumping.process (tone[n], jumpLeft, jumpRight);
        steady.process (tone[n], steadyLeft, steadyRight);
        // The gain is 0.5 at k = 120 and exactly 0 at k = 240, so the jump and the clearing of the
        // lines happen in silence. Until then the echoes still come at the old time.
        const double g = 0.5 + 0.5 * std::cos (pi * k / 240.0);
        ASSERT_NEAR (jumpLeft, g * steadyLeft, 1e-12) << k;
        ASSERT_NEAR (jumpRight, g * steadyRight, 1e-12) << k;
    }

    EXPECT_EQ (jumpLeft, 0.0);
    EXPECT_EQ (jumpRight, 0.0);
    EXPECT_EQ (jumping.jumpState, DelayUnit::fadingIn);
    EXPECT_EQ (jumping.delaySamples, newTarget);
    EXPECT_TRUE (std::all_of (jumping.line1.storage.begin(), jumping.line1.storage.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (jumping.line2.storage.begin(), jumping.line2.storage.end(), [] (float v) { return v == 0.0f; }));

    jumping.takeLoadedState (true);         // ignored in the middle of a fade
    EXPECT_EQ (jumping.jumpState, DelayUnit::fadingIn);

    // Fading in: the lines start empty and take the input under a rising raised cosine, so the first
    // echo of the faded input arrives at the new time.
    const size_t fadeInStart = n;
    std::vector<double> fadedInput;
    Stereo out;

    for (; n < tone.size(); ++n)
    {
        const size_t k = n - fadeInStart + 1;
        // k counts from 1, so the first sample already has a small gain and k = 960 reaches 1
        // exactly, with no step to the unfaded input.
        fadedInput.push_back (k <= 960 ? (0.5 - 0.5 * std::cos (pi * (double) k / 960.0)) * tone[n] : tone[n]);
        jumping.process (tone[n], jumpLeft, jumpRight);
        out.left.push_back (jumpLeft);
        out.right.push_back (jumpRight);
        ASSERT_LE (std::max (std::abs (jumpLeft), std::abs (jumpRight)), steadyMax) << n;
    }

    EXPECT_EQ (jumping.jumpState, DelayUnit::normal);

    // Knob 8 gives about 27340.6 samples: 27340 whole ones of exact silence, then an echo read
    // between two stored values.
    const auto whole = (size_t) newTarget;
    const double fraction = newTarget - (double) whole;
    for (size_t k = 0; k < whole; ++k)
        ASSERT_EQ (out.left[k], 0.0) << k;

    // The echo's first samples: the filtered, faded input read at the fractional new delay.
    std::vector<double> firstPass (fadedInput.size());
    {
        const double lowpassPole = std::exp (-2.0 * pi * 3500.0 / rate), highpassPole = std::exp (-2.0 * pi * 100.0 / rate);
        double lowpassed = 0.0, previousLowpassed = 0.0, highpassed = 0.0;

        for (size_t k = 0; k < fadedInput.size(); ++k)
        {
            lowpassed = (1.0 - lowpassPole) * fadedInput[k] + lowpassPole * lowpassed;
            highpassed = highpassPole * (highpassed + lowpassed - previousLowpassed);
            previousLowpassed = lowpassed;
            firstPass[k] = (float) (highpassed / (1.0 + 0.5 * std::abs (highpassed)));
        }
    }

    for (size_t k = 0; k < 960; ++k)
    {
        // A delay of whole + fraction reads between sample k and the older k - 1, leaning to the
        // older one as the fraction grows. Before the first sample the line is empty, hence 0.
        const double a = firstPass[k], b = k > 0 ? firstPass[k - 1] : 0.0;
        ASSERT_NEAR (out.left[whole + k], a + (b - a) * fraction, 1e-6) << k;
    }
}

TEST (DelayUnit, LoadedStateWhileIdleOrAtTheSameTimeDoesNotFade)
{
    DelayUnit delay;
    prepareDelay (delay, 48000.0, 2.0, 5.0);
    setKnobs (delay, 7.0, 5.0);
    // With false the unit counts as idle, so the time snaps at once and no fade is started.
    delay.takeLoadedState (false);
    EXPECT_EQ (delay.delaySamples, delay.targetSamples);
    EXPECT_EQ (delay.jumpState, DelayUnit::normal);

    // A request whose time already holds ends at once: the next sample is processed normally.
    DelayUnit requested, plain;
    prepareDelay (requested, 48000.0, 2.0, 5.0);
    prepareDelay (plain, 48000.0, 2.0, 5.0);
    const auto x = sine (440.0, 0.5, 20000, 48000.0);
    // Both units first fill their lines with the same echoes, so a needless fade or clearing in
    // one of them would show in the comparison.
    render (requested, x);
    render (plain, x);
    requested.takeLoadedState (true);
    const auto afterRequest = render (requested, x);
    const auto afterPlain = render (plain, x);
    EXPECT_EQ (requested.jumpState, DelayUnit::normal);
    EXPECT_EQ (afterRequest.left, afterPlain.left);
    EXPECT_EQ (afterRequest.right, afterPlain.right);
}

TEST (DelayUnit, FullRepeatsStayBoundedAndDieAway)
{
    const double rate = 48000.0;
    DelayUnit delay;
    prepareDelay (delay, rate, 5.0, 10.0);
    std::mt19937 random (5);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double left = 0.0, right = 0.0, largest = 0.0;

    for (int n = 0; n < 10 * (int) rate; ++n)
    {
        delay.process (noise (random), left, right);
        largest = std::max ({ largest, std::abs (left), std::abs (right) });
    }

    // The soft clip keeps every value written to line 1 below 2; line 2 holds 0.85 of those.
    EXPECT_LT (largest, 2.0);
    EXPECT_LT (*std::max_element (delay.line1.storage.begin(), delay.line1.storage.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }), 2.0f);

    // One round trip is a left and a right echo, here 23507 samples. The feedback applies twice on
    // the way, so the amplitude falls to at most 0.85 * 0.85 = 0.7225 per trip.
    const auto roundTrip = (int) (2.0 * delay.targetSamples);
    double previousEnergy = 0.0, energy = 0.0;
    bool fallsEveryTrip = true;
    int trips = 0;

    // Limits the wait to 200 s of signal, 408 trips. If the energy has not fallen below 1e-6 by
    // then, the last check fails.
    for (; trips < 200 * (int) rate / roundTrip; ++trips)
    {
        energy = 0.0;

        for (int n = 0; n < roundTrip; ++n)
        {
            delay.process (0.0, left, right);
            energy += left * left + right * right;
        }

        fallsEveryTrip = fallsEveryTrip && (trips == 0 || energy < previousEnergy);
        previousEnergy = energy;

        if (energy < 1e-6)
            break;
    }

    EXPECT_TRUE (fallsEveryTrip);
    EXPECT_LT (energy, 1e-6);
}

TEST (DelayUnit, SilenceInGivesExactSilenceOut)
{
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        DelayUnit delay;
        prepareDelay (delay, rate, 0.0, 10.0);
        const auto out = render (delay, std::vector<double> ((size_t) (0.5 * rate), 0.0));

        // Compared with exact zero at full feedback, so even a tiny constant added inside the loop
        // would fail.
        for (size_t n = 0; n < out.left.size(); ++n)
            ASSERT_TRUE (out.left[n] == 0.0 && out.right[n] == 0.0) << n;
    }
}
