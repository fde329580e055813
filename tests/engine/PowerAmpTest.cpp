/*
 * Checks a push-pull power stage with sag and negative feedback against formulas worked out
 * separately in long double: first the lookup curve, then the closed loop's response, envelope
 * timing, overload and reset. The amp holds settings and coefficients and stays const while it
 * runs; what changes from sample to sample lives in a ChannelState, so one amp can serve several
 * channels. A test builds an amp, takes a state from its reset, then feeds that state through
 * processSample or process. settle is a separate call made between samples, which puts a
 * non-finite state back to rest.
 */
#include "engine/PowerAmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
    using Complex = std::complex<long double>;
    constexpr long double pi = 3.141592653589793238462643383279502884L;

    const PowerStageTable& table()  { return sharedValveTables()->power; }

    // One output tube, straight from its law, in long double.
    long double tubeCurrent (long double v)
    {
        // Only the positive part of the grid voltage is compressed: 4 V becomes 4 / (1 + 1) = 2 V,
        // and no drive gets past 4 V. The negative part passes unchanged.
        const long double vp = std::max (v, 0.0L), vn = std::min (v, 0.0L);
        const long double vc = vp / (vp / 4.0L + 1.0L) + vn;
        const long double w = (vc + 66.0L) / 1.5L;
        // A smooth turn-on around -66 V in place of a hard corner. Above w = 30 the exact form
        // differs from w by less than 1e-13, so w stands in for it and exp never sees a large
        // argument.
        const long double d = 1.5L * (w > 30.0L ? w : std::log1p (std::exp (w)));
        const long double j = 0.00056L * d * std::sqrt (d);
        // Follows j while it is small and levels off at 0.25: j = 0.25 itself gives 0.25 / 2^0.25,
        // about 0.21.
        return j / std::pow (1.0L + std::pow (j / 0.25L, 4.0L), 0.25L);
    }

    // Two tubes biased at -45 V and driven in opposite directions. At x = 0 both terms are equal
    // and cancel, and changing the sign of x swaps them, so the result is odd. The divisor is the
    // numerator at x = 400, which pins that end to 1.
    long double pushPull (long double x)
    {
        return (tubeCurrent (x - 45.0L) - tubeCurrent (-45.0L - x)) / (tubeCurrent (400.0L - 45.0L) - tubeCurrent (-445.0L));
    }

    PowerAmp makeAmp (double hostRate, double master, double presence)
    {
        PowerAmp amp;
        // The amp runs at four times the host rate, so its pole below has to be computed for that
        // rate too.
        amp.prepare (4.0 * hostRate);
        // The master taper gives 0 at 0, 0.1 at 5 and 1 at 10.
        amp.masterGain = (std::pow (81.0, master / 10.0) - 1.0) / 80.0;
        // The cutoff falls from 20 kHz at presence 0 to 1500 Hz at presence 10. This filter sits
        // in the feedback path, so a lower cutoff feeds back less treble and leaves the output
        // brighter.
        amp.presencePole = std::exp (-2.0 * M_PI * 20000.0 * std::pow (0.075, presence / 10.0) / (4.0 * hostRate));
        return amp;
    }

    PowerAmp::ChannelState restingState (const PowerAmp& amp)
    {
        PowerAmp::ChannelState s;
        amp.reset (s);
        return s;
    }

    // The loop for signals too small to leave the curve's middle cell: ADAA on a straight line is the mean
    // of the last two inputs, and sag cancels.
    Complex linearLoop (double master, double presence, long double hz, long double rate)
    {
        // One table cell is 800 / 8192 = 0.09765625 V wide. The slope is taken across that cell,
        // as the table interpolates there, and includes the input gain of 30.
        const long double step = 800.0L / 8192.0L, slope = 30.0L * pushPull (step) / step;
        const long double k = std::clamp (presence / 10.0, 0.0, 1.0), m = (std::pow (81.0L, master / 10.0L) - 1.0L) / 80.0L;
        const long double hp = std::exp (-2.0L * pi * 30.0L / rate), lp = std::exp (-2.0L * pi * 12000.0L / rate);
        const long double pp = std::exp (-2.0L * pi * 20000.0L * std::pow (0.075L, k) / rate);
        const Complex zInv = std::polar (1.0L, -2.0L * pi * hz / rate);
        const Complex A = slope * (1.0L + zInv) / 2.0L;
        // The high-pass carries a factor hp in front, so its first response to a step is hp and
        // not 1.
        const Complex HP = hp * (1.0L - zInv) / (1.0L - hp * zInv);
        const Complex LP = (1.0L - lp) / (1.0L - lp * zInv), P = (1.0L - pp) / (1.0L - pp * zInv);
        // The feedback returns one sample late, hence zInv in the denominator, and passes through
        // the presence filter on its way. The master gain stands outside the loop and leaves the
        // loop gain alone.
        return m * A * HP * LP / (1.0L + A * zInv * HP * LP * P);
    }

    // Measures the response by sending one impulse through a resting amp and summing the output
    // against a rotating phasor, which is a Fourier transform at the single frequency hz.
    Complex measuredLoop (double master, double presence, long double hz, double hostRate)
    {
        const auto amp = makeAmp (hostRate, master, presence);
        auto s = restingState (amp);
        // With the input gain of 30 this makes 0.03 V, well inside the 0.0977 V cell next to zero,
        // where the curve is a straight line and the linear model holds.
        constexpr double height = 1e-3;
        Complex sum = 0.0L, phasor = 1.0L;
        const Complex rotation = std::polar (1.0L, -2.0L * pi * hz / (4.0L * hostRate));

        // At a 48 kHz host this covers about 0.68 s, long enough for the 30 Hz high-pass to ring
        // out, so cutting the sum off here costs nothing noticeable.
        for (int i = 0; i < 1 << 17; ++i)
        {
            sum += (long double) amp.processSample (s, i == 0 ? height : 0.0) / height * phasor;
            phasor *= rotation;
        }

        return sum;
    }

    double dB (Complex h)   { return (double) (20.0L * std::log10 (std::abs (h))); }
}

TEST (PowerStageTable, IsOddExactAtItsEndsAndCentreAndRises)
{
    const auto& t = table();
    // Stops the test on a wrong size, since the loop below indexes up to 8192.
    ASSERT_EQ (t.curve.size(), 8193u);
    EXPECT_EQ (t.curve[4096], 0.0);
    EXPECT_EQ (t.curve[8192], 1.0);
    EXPECT_EQ (t.antiderivative (0.0), 0.0);

    for (size_t i = 0; i <= 8192; ++i)
    {
        // Exact equality is deliberate: mirrored entries must be true negatives, or opposite
        // inputs would not give opposite outputs.
        ASSERT_EQ (t.curve[i], -t.curve[8192 - i]) << i;

        if (i > 0)
        {
            ASSERT_GT (t.curve[i], t.curve[i - 1]) << i;
        }

        // Entry i stands for i * 0.09765625 - 400 volts, so entry 4096 is 0 V. The cell width is
        // an exact binary fraction, which keeps rounding out of the voltages.
        ASSERT_NEAR (t.curve[i], (double) pushPull ((long double) i * 0.09765625L - 400.0L), 1e-12) << i;
    }

    struct Point { double volts, expected; };

    for (const auto& p : { Point { 5.0, 0.1646 }, Point { 20.0, 0.6100 }, Point { 45.0, 0.9752 }, Point { 66.0, 0.9967 } })
    {
        SCOPED_TRACE (p.volts);
        EXPECT_NEAR (t.value (p.volts), p.expected, 2e-4);
        EXPECT_NEAR (t.value (-p.volts), -p.expected, 2e-4);
    }
}

TEST (PowerAmp, SmallSignalLoopMatchesTheLinearModel)
{
    // Evaluated independently from the loop's equations at 48 kHz, master 4.
    struct Case { double presence, hz, expectDb; };
    const Case cases[] = {
        { 0.0, 100.0, -30.607 },  { 5.0, 100.0, -30.614 },  { 10.0, 100.0, -30.630 },
        { 0.0, 1000.0, -30.496 }, { 5.0, 1000.0, -30.378 }, { 10.0, 1000.0, -29.286 },
        { 0.0, 5000.0, -30.157 }, { 5.0, 5000.0, -28.070 }, { 10.0, 5000.0, -25.112 },
        { 0.0, 10000.0, -29.341 }, { 5.0, 10000.0, -26.280 }, { 10.0, 10000.0, -26.257 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "presence " << c.presence << " at " << c.hz << " Hz");
        const Complex measured = measuredLoop (4.0, c.presence, c.hz, 48000.0);
        // The listed figures are rounded to three decimals, so this tolerance is wider than the
        // one against the computed model below.
        EXPECT_NEAR (dB (measured), c.expectDb, 0.0015);

        for (double hostRate : { 44100.0, 48000.0, 96000.0 })
        {
            const Complex expected = linearLoop (4.0, c.presence, c.hz, 4.0 * hostRate);
            const Complex got = hostRate == 48000.0 ? measured : measuredLoop (4.0, c.presence, c.hz, hostRate);
            EXPECT_NEAR (dB (got), dB (expected), 1e-4) << hostRate;
            // Dividing the two responses leaves their phase difference, which catches an extra or
            // missing sample of delay that the level alone could hide.
            EXPECT_NEAR ((double) std::arg (got / expected), 0.0, 1e-5) << hostRate;
        }
    }

    // Presence from 0 to 10 brightens the top and leaves the bass.
    EXPECT_NEAR (dB (measuredLoop (4.0, 10.0, 5000.0, 48000.0)) - dB (measuredLoop (4.0, 0.0, 5000.0, 48000.0)), 5.05, 0.01);
    EXPECT_NEAR (dB (measuredLoop (4.0, 10.0, 100.0, 48000.0)) - dB (measuredLoop (4.0, 0.0, 100.0, 48000.0)), -0.02, 0.01);
}

TEST (PowerAmp, EnvelopeAttacksIn30msAndReleasesIn200ms)
{
    const auto amp = makeAmp (48000.0, 10.0, 5.0);
    const long double T = 1.0L / 192000.0L;

    // Driven flat out the stage gives sag itself, 1 - 0.12 e, so the envelope heads for 1 / 1.12.
    {
        auto s = restingState (amp);
        const long double attack = 1.0L - std::exp (-T / 0.03L);

        // 5760 samples are 30 ms at 192 kHz. An input of 1e5 holds the curve at its end.
        for (int i = 0; i < 5760; ++i)
            amp.processSample (s, 1e5);

        // Each step adds attack * (1 - 1.12 e), so the distance to 1 / 1.12 shrinks by 1 - 1.12 *
        // attack per sample. After 30 ms the envelope is near 0.60.
        const long double expected = (1.0L - std::pow (1.0L - 1.12L * attack, 5760.0L)) / 1.12L;
        EXPECT_NEAR (s.envelope, (double) expected, 1e-6);
    }

    // From full, a silent stage lets it fall by the release alone.
    {
        auto s = restingState (amp);
        s.envelope = 1.0;
        const long double release = 1.0L - std::exp (-T / 0.2L);

        // 38400 samples are 200 ms, one release time constant, so the envelope should end near exp
        // (-1), about 0.368.
        for (int i = 0; i < 38400; ++i)
            ASSERT_EQ (amp.processSample (s, 0.0), 0.0);

        EXPECT_NEAR (s.envelope, (double) std::pow (1.0L - release, 38400.0L), 1e-12);
        EXPECT_NEAR (s.envelope, std::exp (-1.0), 1e-4);
    }
}

TEST (PowerAmp, FullSagScalesTheCurveByPointEightEight)
{
    const auto amp = makeAmp (48000.0, 10.0, 5.0);
    const double hp = std::exp (-2.0 * M_PI * 30.0 / 192000.0), lp = std::exp (-2.0 * M_PI * 12000.0 / 192000.0);

    for (double x : { -2.0, -0.3, 0.05, 0.7, 3.0 })
    {
        SCOPED_TRACE (x);
        auto s = restingState (amp);
        s.envelope = 1.0;
        // Sag divides the stage's input and multiplies its output: at full envelope the factor is
        // 1 - 0.12 = 0.88, and x = 0.7 reaches the curve as about 23.9 V.
        const double u = x * 30.0 / 0.88;
        s.stage = { u, table().antiderivative (u) };       // as if u had been held
        // From rest, the first sample leaves the high-pass scaled by hp and the low-pass by 1 -
        // lp, and no feedback has arrived yet. Dividing by both recovers the bare stage output.
        const double y = amp.processSample (s, x) / ((1.0 - lp) * hp);
        EXPECT_NEAR (y, 0.88 * (double) pushPull (u), 2e-5);
    }
}

TEST (PowerAmp, SilenceStaysExactlyZeroAndDcSettlesAway)
{
    const auto amp = makeAmp (48000.0, 10.0, 10.0);
    auto s = restingState (amp);

    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ (amp.processSample (s, 0.0), 0.0);

    EXPECT_EQ (s.envelope, 0.0);
    EXPECT_EQ (s.feedback, 0.0);
    EXPECT_EQ (s.highPassOut, 0.0);
    EXPECT_EQ (s.lowPass, 0.0);

    double y = 1.0;

    // 200 ms of constant input, many time constants of the 30 Hz high-pass.
    for (int i = 0; i < 38400; ++i)
        y = amp.processSample (s, 0.5);

    EXPECT_LT (std::abs (y), 1e-4);
}

TEST (PowerAmp, ExtremeDriveStaysBoundedSymmetricAndRecovers)
{
    // A fixed seed repeats the same run. The generator is shared by the loops, so the combinations
    // get different stretches of noise.
    std::mt19937 random (5);
    std::uniform_real_distribution<double> noise (-50.0, 50.0);

    for (double hostRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (double master : { 0.0, 4.0, 10.0 })
        {
            for (double presence : { 0.0, 5.0, 10.0 })
            {
                SCOPED_TRACE (::testing::Message() << hostRate << " Hz, master " << master << ", presence " << presence);
                const auto amp = makeAmp (hostRate, master, presence);
                // The drive is half a second of noise, then half a second of square wave, then
                // half a second of silence to show recovery.
                const int rate = (int) (4.0 * hostRate), half = rate / 2;
                auto up = restingState (amp), down = restingState (amp);
                double peak = 0.0, asymmetry = 0.0, tail = 0.0;

                for (int i = 0; i < rate + half; ++i)
                {
                    double x = 0.0;

                    if (i < half)
                        x = noise (random);
                    else if (i < rate)
                        x = (i / (rate / 40)) % 2 == 0 ? 50.0 : -50.0;     // a 20 Hz square

                    // The second channel gets the mirrored input, so with an odd curve the two
                    // outputs should sum to zero.
                    const double a = amp.processSample (up, x), b = amp.processSample (down, -x);
                    ASSERT_TRUE (std::isfinite (a));
                    peak = std::max (peak, std::abs (a));
                    asymmetry = std::max (asymmetry, std::abs (a + b));

                    // Only the last quarter second counts as tail; the first half of the silence
                    // is left for the loop to settle.
                    if (i >= rate + half / 2)
                        tail = std::max (tail, std::abs (a));

                    if (i % 256 == 255)
                    {
                        amp.settle (up);
                        amp.settle (down);
                    }
                }

                EXPECT_LE (peak, 2.0);
                EXPECT_LT (asymmetry, 1e-7);           // ADAA rounding on large, slowly moving inputs
                EXPECT_LT (tail, 1e-6);
            }
        }
    }
}

TEST (PowerAmp, NonFiniteInputOrStateGivesFiniteOutput)
{
    const auto amp = makeAmp (48000.0, 4.0, 5.0);
    auto s = restingState (amp);

    // The state carries over from one bad value to the next, so settle has to leave it usable for
    // the following round.
    for (double x : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300, 1e300 })
    {
        SCOPED_TRACE (x);
        EXPECT_TRUE (std::isfinite (amp.processSample (s, x)));
        amp.settle (s);
        EXPECT_TRUE (std::isfinite (amp.processSample (s, 0.1)));
    }

    // One bad field is enough: settle must bring back the stage history as well, not just the
    // field that went bad.
    s.feedback = std::numeric_limits<double>::quiet_NaN();
    amp.settle (s);
    const auto rest = restingState (amp);
    EXPECT_EQ (s.feedback, rest.feedback);
    EXPECT_EQ (s.stage.xPrev, rest.stage.xPrev);
    EXPECT_EQ (s.stage.fPrev, rest.stage.fPrev);
    EXPECT_EQ (amp.processSample (s, 0.0), 0.0);
}

TEST (PowerAmp, ResetReturnsTheLoopToRest)
{
    const auto amp = makeAmp (48000.0, 6.0, 5.0);
    auto s = restingState (amp);
    std::vector<double> first, second;

    for (int pass = 0; pass < 2; ++pass)
    {
        amp.reset (s);
        EXPECT_EQ (s.stage.xPrev, 0.0);
        EXPECT_EQ (s.stage.fPrev, table().antiderivative (0.0));
        EXPECT_EQ (s.envelope, 0.0);

        auto& out = pass == 0 ? first : second;

        for (int i = 0; i < 5000; ++i)
            out.push_back (amp.processSample (s, 3.0 * std::sin (i * 0.01)));
    }

    // Compared without tolerance, so any state that reset left behind would show.
    EXPECT_EQ (first, second);
}

// The engine runs the two output channels in one loop; each must sound as if it ran alone.
TEST (PowerAmp, BothChannelsTogetherMatchEachAloneBitForBit)
{
    const auto amp = makeAmp (48000.0, 8.0, 3.0);
    constexpr int length = 256;
    std::vector<double> left (length), right (length);

    for (int i = 0; i < length; ++i)
    {
        left[(size_t) i] = 2.0 * std::sin (i * 0.013);
        // Different level, frequency and offset from the left, so swapped or leaking channels
        // could not pass unnoticed.
        right[(size_t) i] = 0.5 * std::sin (i * 0.031) - 1.0;
    }

    auto aloneLeft = restingState (amp), aloneRight = restingState (amp);
    auto togetherLeft = aloneLeft, togetherRight = aloneRight;
    std::vector<double> expectedLeft (length), expectedRight (length), outLeft (length), outRight (length);

    // The states live across the four calls, so what one call leaves behind for the next is
    // compared too.
    for (int call = 0; call < 4; ++call)
    {
        amp.process (aloneLeft, left.data(), expectedLeft.data(), length);
        amp.process (aloneRight, right.data(), expectedRight.data(), length);
        amp.process (togetherLeft, togetherRight, left.data(), right.data(), outLeft.data(), outRight.data(), length);
        ASSERT_EQ (outLeft, expectedLeft) << call;
        ASSERT_EQ (outRight, expectedRight) << call;
    }
}
