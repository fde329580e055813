/*
 * Compares the knob laws with formulas written out again in long double, then with a table of
 * rounded figures at 48 kHz, and checks the linear gain ramp. Both law tests fill an EngineParams
 * and call computeEngineLaws, which maps all knobs at one sample rate. The ramp tests step
 * GainRamp by hand, since its state moves only with advance.
 */
#include "engine/EngineLaws.h"
#include "engine/GainRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Each law written out again from its definition, in long double.
    long double k (double knob)                { return std::fmin (1.0L, std::fmax (0.0L, (long double) knob / 10.0L)); }
    // Exponential taper that hits 0 and 1 exactly at the ends. Knob 5 gives (81^0.5 - 1) / 80 =
    // 0.1, and knob 2.5 gives (3 - 1) / 80 = 0.025.
    long double taper (double knob)            { return (std::pow (81.0L, k (knob)) - 1.0L) / 80.0L; }
    long double dbToGain (long double db)      { return std::pow (10.0L, db / 20.0L); }
    constexpr long double pi = 3.141592653589793238462643383279502884L;

    void expectRelative (double actual, long double expected, const char* what)
    {
        // The floor avoids 0 / 0 when the expected value is 0. It also means an expected 0 accepts
        // practically nothing but 0, so laws that may round near 0 are passed in with 1 added to
        // both sides.
        const long double scale = std::fmax (std::fabs (expected), 1e-300L);
        EXPECT_LT (std::fabs ((long double) actual - expected) / scale, 1e-12L) << what << ": " << actual << " vs " << (double) expected;
    }
}

TEST (EngineLaws, EveryLawFollowsItsFormulaAcrossTheKnobAndBeyond)
{
    // The ends lie outside the knob's range. The laws built on k must hold their end values there,
    // while the two decibel gains and the sustain follow the number unclamped.
    for (double knob : { -1.0, 0.0, 2.5, 5.0, 7.5, 10.0, 11.0 })
    {
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            SCOPED_TRACE (::testing::Message() << "knob " << knob << " at " << rate);
            EngineParams p;
            p.driveTap = p.gain = p.driveVolume = p.master = p.presence = knob;
            p.fuzz = p.fuzzVolume = p.chorusSpeed = p.reverbDecay = p.delayTime = p.delayRepeats = knob;
            p.reverbMix = p.delayMix = p.compSustain = knob;
            p.input = knob * 2.4;
            p.output = -knob * 3.6;
            const auto laws = computeEngineLaws (p, rate);
            // The presence filter runs at four times the host rate, so its pole is computed with a
            // quarter of the sample period.
            const long double T = 1.0L / (4.0L * (long double) rate);

            expectRelative (laws.inputGain, dbToGain ((long double) knob * 2.4L), "input gain");
            expectRelative (laws.driveDivider, (25000.0L * k (knob) + 4700.0L) / (25000.0L * k (knob) + 474700.0L), "drive divider");
            expectRelative (laws.gainLaw, taper (knob), "gain");
            expectRelative (laws.driveVolumeLaw, taper (knob), "drive volume");
            expectRelative (laws.masterGain, taper (knob), "master");
            expectRelative (laws.presencePole, std::exp (-2.0L * pi * 20000.0L * std::pow (0.075L, k (knob)) * T), "presence");
            expectRelative (laws.outputGain, dbToGain (-(long double) knob * 3.6L - 9.0L), "output gain");
            expectRelative (laws.fuzzGain, dbToGain (36.0L * k (knob) + 14.0L), "fuzz gain");
            expectRelative (laws.fuzzVolume, taper (knob) / 1.1L, "fuzz volume");
            expectRelative (laws.chorusRateHz, 0.15L * std::pow (100.0L / 3.0L, k (knob)), "chorus rate");
            expectRelative (laws.chorusDepthSeconds, 0.003L * std::pow (0.2L, k (knob)), "chorus depth");
            expectRelative (laws.reverbDecay, 0.25L + 0.58L * k (knob), "reverb decay");
            // The time runs from 60 ms to 1 s, less 4 samples, and never below 1 sample.
            expectRelative (laws.delaySamples, std::fmax (1.0L, 0.06L * std::pow (50.0L / 3.0L, k (knob)) * (long double) rate - 4.0L), "delay time");
            expectRelative (laws.delayFeedback + 1.0, 1.0L + 0.85L * k (knob), "delay feedback");
            expectRelative (laws.reverbMix + 1.0, 1.0L + k (knob), "reverb mix");
            expectRelative (laws.delayMix + 1.0, 1.0L + k (knob), "delay mix");
            EXPECT_EQ (laws.compSustain, knob);
        }
    }
}

TEST (EngineLaws, ReferenceFiguresAt48k)
{
    struct Case { double knob, taper, presenceHz, fuzzDb, chorusHz, chorusMs, decay, delaySamples, feedback; };
    const Case cases[] = {
        { 0.0,  0.0,   20000.0, 14.0, 0.15,   3.0,   0.25,  2876.0,    0.0 },
        { 2.5,  0.025, 10466.4, 23.0, 0.3604, 2.006, 0.395, 5815.085,  0.2125 },
        { 5.0,  0.1,   5477.2,  32.0, 0.8660, 1.342, 0.54,  11753.551, 0.425 },
        { 7.5,  0.325, 2866.3,  41.0, 2.0809, 0.897, 0.685, 23752.314, 0.6375 },
        { 10.0, 1.0,   1500.0,  50.0, 5.0,    0.6,   0.83,  47996.0,   0.85 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        EngineParams p;
        p.gain = p.presence = p.fuzz = p.chorusSpeed = p.reverbDecay = p.delayTime = p.delayRepeats = c.knob;
        const auto laws = computeEngineLaws (p, 48000.0);
        EXPECT_NEAR (laws.gainLaw, c.taper, 1e-12);
        // Turns the pole back into a corner frequency, using 4 * 48000 = 192000 Hz. Knob 10 gives
        // 20000 * 0.075 = 1500 Hz.
        EXPECT_NEAR (-std::log (laws.presencePole) * 192000.0 / (2.0 * M_PI), c.presenceHz, 0.05);
        EXPECT_NEAR (20.0 * std::log10 (laws.fuzzGain), c.fuzzDb, 1e-9);
        EXPECT_NEAR (laws.chorusRateHz, c.chorusHz, 5e-5);
        EXPECT_NEAR (laws.chorusDepthSeconds * 1000.0, c.chorusMs, 5e-4);
        EXPECT_NEAR (laws.reverbDecay, c.decay, 1e-12);
        EXPECT_NEAR (laws.delaySamples, c.delaySamples, 5e-4);
        EXPECT_NEAR (laws.delayFeedback, c.feedback, 1e-12);
    }

    // The default figures follow from the laws: output at 0 dB gives -9 dB or 0.3548, the divider
    // at half travel is 17200 / 487200 = 0.0353, and the master value is the taper at knob 4.
    const auto defaults = computeEngineLaws (EngineParams {}, 48000.0);
    EXPECT_NEAR (defaults.outputGain, 0.35481339, 5e-9);
    EXPECT_NEAR (defaults.driveDivider, 0.0353037767, 5e-11);
    EXPECT_NEAR (defaults.masterGain, 0.0599943, 5e-8);
    EXPECT_EQ (defaults.inputGain, 1.0);
}

TEST (GainRamp, LengthIsTwentyMillisecondsRoundedHalfAwayFromZero)
{
    struct Case { double rate; int length; };
    // 11025 Hz gives 220.5 and rounds up to 221. The two tiny rates would round to 0, so the
    // length is held at 1 to keep the ramp's step finite.
    const Case cases[] = { { 11025.0, 221 }, { 44100.0, 882 }, { 48000.0, 960 }, { 96000.0, 1920 }, { 10.0, 1 }, { 1.0, 1 } };

    for (const auto& c : cases)
        EXPECT_EQ (GainRamp::lengthFor (c.rate), c.length) << c.rate;
}

TEST (GainRamp, MovesLinearlyAndLandsExactlyAndRestartsFromWhereItIs)
{
    GainRamp ramp;
    ramp.snapTo (1.0);
    const double minus6 = std::pow (10.0, -6.0 / 20.0), plus6 = std::pow (10.0, 6.0 / 20.0);
    ramp.rampTo (minus6, 960);

    for (int n = 1; n <= 480; ++n)
        ASSERT_NEAR (ramp.advance(), 1.0 + (minus6 - 1.0) * n / 960.0, 1e-12) << n;

    EXPECT_NEAR (ramp.gain, 0.7505936, 5e-8);

    // Retargeting halfway must start from the gain reached, 0.7506, and take the full 960 steps
    // again; starting from either end of the old ramp would make a jump.
    ramp.rampTo (plus6, 960);
    const double from = ramp.gain;

    for (int n = 1; n < 960; ++n)
        ASSERT_NEAR (ramp.advance(), from + (plus6 - from) * n / 960.0, 1e-12) << n;

    // The last step must land on the target itself, since a sum of 960 rounded steps could miss it
    // slightly. Further calls hold that value.
    EXPECT_EQ (ramp.advance(), plus6);
    EXPECT_NEAR (plus6, 1.9952623, 5e-8);
    EXPECT_EQ (ramp.advance(), plus6);
    EXPECT_EQ (ramp.remaining, 0);

    GainRamp down;
    down.rampTo (minus6, 960);
    for (int n = 0; n < 959; ++n)
        down.advance();
    EXPECT_EQ (down.advance(), minus6);
    EXPECT_NEAR (minus6, 0.5011872, 5e-8);
}
