/*
 * Checks the compressor's gain computer against figures obtained independently of it: closed
 * formulas, the published K-weighting coefficients and a numerically integrated release law. The
 * tests of steady gain build a Compressor through one helper, feed it a sine sample by sample and
 * turn the linear gain that process returns into decibels. Internal fields are read directly too,
 * so a change of their units or meaning shows up here. Timing matters throughout: fixed make-up
 * applies until the gate count is reached, measured make-up after it, and a short glide joins the
 * two.
 */
#include "engine/CompressorPedal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // The sample rate goes in first and the knobs after it. Release defaults to 5, where
    // releaseScale is exactly 1, so tests that leave it out see unscaled release times.
    Compressor makeCompressor (double sampleRate, double sustain, double release = 5.0)
    {
        Compressor c;
        c.prepare (sampleRate);
        c.setRelease (release);
        c.setSustain (sustain);
        return c;
    }

    double sine (double amplitude, double hz, double sampleRate, int n)
    {
        return amplitude * std::sin (2.0 * pi * hz * n / sampleRate);
    }

    // |H| of a biquad with a0 = 1, evaluated directly in long double.
    long double biquadMagnitude (long double b0, long double b1, long double b2, long double a1, long double a2,
                                 double hz, double sampleRate)
    {
        // z1 is one sample of delay at hz, a unit vector turned back by 2 pi hz / sampleRate, so
        // the biquad's polynomials in z^-1 can be evaluated as they stand.
        const std::complex<long double> z1 = std::polar (1.0L, -2.0L * (long double) pi * hz / sampleRate);
        const auto z2 = z1 * z1;
        return std::abs ((b0 + b1 * z1 + b2 * z2) / (1.0L + a1 * z1 + a2 * z2));
    }

    // The shelf and the high-pass run in series, so their magnitudes multiply before the one
    // conversion to decibels.
    double magnitudeDb (const KWeightingCoefficients& k, double hz, double sampleRate)
    {
        const long double shelf = biquadMagnitude (k.shelfB0, k.shelfB1, k.shelfB2, k.shelfA1, k.shelfA2, hz, sampleRate);
        const long double highPass = biquadMagnitude (k.highPassB0, k.highPassB1, k.highPassB2, k.highPassA1, k.highPassA2, hz, sampleRate);
        return (double) (20.0L * std::log10 (shelf * highPass));
    }

    // The pre-filter's analog prototypes, to which the bilinear map with a prewarped corner is exact.
    double analogKWeightingDb (double hz, double sampleRate)
    {
        using C = std::complex<long double>;
        // f is half the digital angular frequency, and tan (f) is where the bilinear map puts it
        // on the analog axis. Dividing by the tangent at the corner makes p exactly j when hz
        // equals the corner.
        const long double f = (long double) pi * hz / sampleRate;

        const long double shelfK = std::tan ((long double) pi * 1681.974450955533L / sampleRate);
        const long double shelfQ = 0.7071752369554196L;
        // Vh is the shelf's linear gain far above the corner, 10^(4 / 20) or about 1.585. Vb,
        // close to its square root at 1.259, weights the middle term. At low frequencies p
        // vanishes and the shelf tends to 1.
        const long double Vh = std::pow (10.0L, 3.999843853973347L / 20.0L);
        const long double Vb = std::pow (Vh, 0.4996667741545416L);
        const C p (0.0L, std::tan (f) / shelfK);
        const C shelf = (Vh * p * p + Vb * p / shelfQ + 1.0L) / (p * p + p / shelfQ + 1.0L);

        const long double highPassK = std::tan ((long double) pi * 38.13547087602444L / sampleRate);
        const long double highPassQ = 0.5003270373238773L;
        const C q (0.0L, std::tan (f) / highPassK);
        // The published numerator 1, -2, 1 is not divided by a0, which lifts the pass band by a0.
        const long double a0 = 1.0L + highPassK / highPassQ + highPassK * highPassK;
        const C highPass = a0 * q * q / (q * q + q / highPassQ + 1.0L);

        return (double) (20.0L * std::log10 (std::abs (shelf * highPass)));
    }

    double gainDb (double gain)      { return 20.0 * std::log10 (gain); }
}

TEST (CompressorPedal, SustainAndReleaseLaws)
{
    // These figures equal slope times (-18 - threshold), held at 0 from below. Sustain 5 has slope
    // 0.875 and threshold -21, giving 0.875 * 3 = 2.625; sustain 4 has its threshold at -18 and
    // lands exactly on 0.
    const double fixedMakeUp[] = { 0, 0, 0, 0, 0, 2.625, 5.4, 8.325, 11.4, 14.625, 18.0 };

    for (int s = 0; s <= 10; ++s)
    {
        SCOPED_TRACE (s);
        const auto c = makeCompressor (48000.0, s);
        EXPECT_NEAR (c.live.threshold, -6.0 - 3.0 * s, 1e-5);
        EXPECT_NEAR (c.live.slope, 0.75 + 0.025 * s, 1e-6);
        EXPECT_NEAR (c.fixedMakeUpDb, fixedMakeUp[s], 1e-5);
        // At a whole sustain value the live row must be the table row bit for bit, hence no
        // tolerance.
        EXPECT_EQ (c.table[(size_t) s].threshold, c.live.threshold);
        EXPECT_EQ (c.table[(size_t) s].slope, c.live.slope);
    }

    // The scale is 4^((knob - 5) / 5): 2.5 gives 4^-0.5 = 0.5. A knob below the range behaves as
    // 0.
    EXPECT_EQ (releaseScale (0.0), 0.25);
    EXPECT_EQ (releaseScale (5.0), 1.0);
    EXPECT_EQ (releaseScale (10.0), 4.0);
    EXPECT_NEAR (releaseScale (2.5), 0.5, 1e-6);
    EXPECT_EQ (releaseScale (-3.0), 0.25);

    auto c = makeCompressor (48000.0, 5.0, 0.0);
    EXPECT_NEAR (c.liveModel.releaseBase, 0.0025, 1e-12);
    EXPECT_NEAR (c.tableModel.releaseBase, 0.0025, 1e-12);
    // The release scale of 0.25 speeds the fall to 110 / 0.25 = 440 per second, or about 0.00917
    // per sample.
    EXPECT_NEAR (c.peakFall, 110.0 / 0.25 / 48000.0, 1e-12);
    // The planted 3.0 proves that the 0.4 read back comes from setRelease itself, even though the
    // knob value is the one already set. No sample has been processed at this point, and the
    // change flag must stay down.
    c.warmTau = 3.0;
    c.setRelease (0.0);
    EXPECT_FALSE (c.releaseChanged);
    EXPECT_EQ (c.warmTau, 0.4);
}

TEST (CompressorPedal, TimesAtTheHostRate)
{
    // The counts are 0.5 s, 1.5 s and 2 ms at the host rate. At 44.1 kHz the glide is 88.2
    // samples, which becomes 88.
    struct Case { double rate; int gateOpenNeeded, warmNeeded, glideLength; };
    for (const auto& k : { Case { 48000.0, 24000, 72000, 96 }, Case { 44100.0, 22050, 66150, 88 } })
    {
        SCOPED_TRACE (k.rate);
        const auto c = makeCompressor (k.rate, 5.0);
        EXPECT_EQ (c.gateOpenNeeded, k.gateOpenNeeded);
        EXPECT_EQ (c.warmNeeded, k.warmNeeded);
        EXPECT_EQ (c.glideLength, k.glideLength);
        EXPECT_NEAR (c.peakRise, 2.0e6 / k.rate, 1e-9);
    }
}

TEST (CompressorPedal, KWeightingIsTheBs1770PreFilter)
{
    // ITU-R BS.1770's published coefficients at 48 kHz.
    const auto k = bs1770PreFilter (48000.0);
    EXPECT_NEAR (k.shelfB0, 1.53512485958697, 1e-12);
    EXPECT_NEAR (k.shelfB1, -2.69169618940638, 1e-12);
    EXPECT_NEAR (k.shelfB2, 1.19839281085285, 1e-12);
    EXPECT_NEAR (k.shelfA1, -1.69065929318241, 1e-12);
    EXPECT_NEAR (k.shelfA2, 0.73248077421585, 1e-12);
    EXPECT_EQ (k.highPassB0, 1.0);
    EXPECT_EQ (k.highPassB1, -2.0);
    EXPECT_EQ (k.highPassB2, 1.0);
    EXPECT_NEAR (k.highPassA1, -1.99004745483398, 1e-12);
    EXPECT_NEAR (k.highPassA2, 0.99007225036621, 1e-12);

    struct Point { double hz, db; };
    for (const auto& p : { Point { 100.0, -1.133 }, Point { 1000.0, 0.698 }, Point { 10000.0, 4.042 } })
        EXPECT_NEAR (magnitudeDb (k, p.hz, 48000.0), p.db, 5e-4) << p.hz;

    // The published coefficients hold for 48 kHz only, so other rates are compared with the analog
    // prototypes. 20 kHz still lies below the 22.05 kHz Nyquist limit of the lowest rate, and 38
    // Hz and 1681.97 Hz sit near the two corners.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto design = bs1770PreFilter (rate);
        for (const double hz : { 10.0, 38.0, 100.0, 500.0, 1681.97, 4000.0, 15000.0, 20000.0 })
            EXPECT_NEAR (magnitudeDb (design, hz, rate), analogKWeightingDb (hz, rate), 1e-9) << rate << " Hz " << hz;
    }
}

TEST (CompressorPedal, KWeightingRunsTheDesign)
{
    for (const double hz : { 100.0, 1000.0, 10000.0 })
    {
        SCOPED_TRACE (hz);
        const double rate = 48000.0;
        auto c = makeCompressor (rate, 5.0);
        // Correlating the output with a complex tone measures its amplitude whatever its phase.
        // The first 2 s let the filters settle; the next 1 s holds 100, 1000 or 10000 full
        // periods, so the image at twice the frequency sums to nothing.
        std::complex<double> sum;
        const int settle = 96000, length = 48000;     // whole periods of all three tones

        for (int n = 0; n < settle + length; ++n)
        {
            const double y = c.kWeight (std::sin (2.0 * pi * hz * n / rate));
            if (n >= settle)
                sum += y * std::polar (1.0, -2.0 * pi * hz * n / rate);
        }

        // A sine of amplitude A correlates to A * length / 2, which is why the sum is doubled and
        // divided by the length.
        EXPECT_NEAR (gainDb (2.0 * std::abs (sum) / length), magnitudeDb (c.kWeighting, hz, rate), 1e-4);
    }
}

TEST (CompressorPedal, StaticGainBeforeTheMakeUpIsMeasured)
{
    // A 1 kHz sine at 0.5 has a mean square of 0.125; sustain 5 is -21 dB at 0.875, with 2.625 dB fixed make-up.
    const double levelDb = 10.0 * std::log10 (0.125);
    // The level is -9.03 dB, 11.97 dB above the threshold, so the expected gain is 2.625 - 0.875 *
    // 11.97, about -7.85 dB.
    const double expectDb = 2.625 - 0.875 * (levelDb + 21.0);

    auto c = makeCompressor (48000.0, 5.0);
    // The loop stops at 23520 samples, just short of the gate count of 24000, so the measured
    // make-up cannot enter. The first 0.2 s are left to the detector to settle.
    for (int n = 0; n < 48000 * 49 / 100; ++n)
    {
        const double g = gainDb (c.process (sine (0.5, 1000.0, 48000.0, n)));
        if (n >= 48000 / 5)
        {
            ASSERT_NEAR (g, expectDb, 0.1) << n;
        }
    }
}

TEST (CompressorPedal, MeasuredMakeUpRestoresTheLoudnessWithoutAJump)
{
    // Each table row loses exactly its own steady reduction, so the measured make-up cancels the compression.
    auto c = makeCompressor (48000.0, 5.0);
    // The net loss under fixed make-up, about 7.85 dB, is what the measured make-up has to win
    // back.
    const double firstLoss = 0.875 * (10.0 * std::log10 (0.125) + 21.0) - 2.625;
    double previous = 0.0, largestStep = 0.0;

    for (int n = 0; n < 48000 * 30; ++n)
    {
        const double g = gainDb (c.process (sine (0.5, 1000.0, 48000.0, n)));
        // The window runs from 0.45 s to 0.55 s and so straddles the 0.5 s gate count, where the
        // make-up changes over.
        if (n > 48000 * 45 / 100 && n < 48000 * 55 / 100)
            largestStep = std::max (largestStep, std::abs (g - previous));
        if (n >= 48000 * 29)
        {
            ASSERT_NEAR (g, 0.0, 0.1) << n;
        }
        previous = g;
    }

    EXPECT_GT (c.dryLoudnessSlow, 0.0);
    // Spread over the 96 samples of the glide, 7.85 dB is about 0.082 dB per sample; the extra
    // 0.01 covers the gain's own ripple.
    EXPECT_LE (largestStep, firstLoss / c.glideLength + 0.01);
}

// A constant 1.0 is 0 dB, which is 36 dB above the sustain 10 threshold of -36. From the fifth
// sample on, the peak reading must be within 1 dB of it and the reduction at least 19 dB, with no
// later dip.
TEST (CompressorPedal, PeaksFarAboveTheThresholdAreClampedAtOnce)
{
    auto c = makeCompressor (48000.0, 10.0);
    for (int n = 0; n < 2000; ++n)
    {
        c.process (1.0);
        if (n >= 4)
        {
            ASSERT_GE (c.peakDb, -1.0) << n;
            ASSERT_GE (c.reductionDb, 19.0) << n;
        }
    }
}

TEST (CompressorPedal, ReleaseSlowsWithTheTimeSpentCompressing)
{
    // Reference: the continuous law, charge rising with 1 s toward 1, falling with 3.3 s, and over decaying
    // with tau = 0.01 s x scale x 330^charge; the release time is where the integral of 1/tau reaches 1.
    const auto referenceReleaseSeconds = [] (double holdSeconds, double scale)
    {
        const long double dt = 1.0e-5L;
        long double t = 0.0L, integral = 0.0L;
        // Charge after the hold: 0.02 s gives about 0.02, 2 s about 0.865 and 10 s almost 1, so
        // the release starts at anything from roughly 11 ms to 3.3 s at scale 1.
        const long double charge0 = 1.0L - std::exp (-(long double) holdSeconds);
        while (integral < 1.0L)
        {
            // Taking the charge at the middle of each step keeps the integration error far below
            // the test's 0.2 % tolerance.
            const long double charge = charge0 * std::exp (-(t + 0.5L * dt) / 3.3L);
            integral += dt / (0.01L * scale * std::pow (330.0L, charge));
            t += dt;
        }
        return (double) t;
    };

    struct Case { double holdSeconds, compRelease; };
    const Case cases[] = { { 0.02, 5.0 }, { 0.02, 0.0 }, { 0.02, 10.0 }, { 2.0, 5.0 }, { 10.0, 5.0 }, { 10.0, 10.0 } };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << "hold " << k.holdSeconds << " s, release " << k.compRelease);
        const double rate = 48000.0;
        // The row and its release model are driven without a Compressor around them. With slope 1
        // the returned reduction can be compared directly with row.over, and -8 lies 12 dB above
        // the threshold of -20.
        ReleaseModel model;
        model.prepare (1.0 / rate, true, releaseScale (k.compRelease));
        CompressorRow row;
        row.threshold = -20.0;
        row.slope = 1.0;

        const int holdSamples = (int) std::lround (k.holdSeconds * rate);
        for (int n = 0; n < holdSamples; ++n)
            row.reduction (-8.0, -200.0, model);

        const double start = row.over;
        int released = 0;
        // Each call advances the state by one sample, including the last one that ends the loop
        // without being counted, hence released + 1 below.
        while (row.reduction (-100.0, -200.0, model) > start / std::exp (1.0))
            ++released;

        const double expected = referenceReleaseSeconds (k.holdSeconds, releaseScale (k.compRelease));
        EXPECT_NEAR ((released + 1) / rate, expected, 0.002 * expected + 1.0 / rate);
    }
}

TEST (CompressorPedal, SustainChangesGlideTheGain)
{
    // One change falls before the 0.5 s gate count and one after it, so the glide is tested under
    // both kinds of make-up.
    for (const double changeSeconds : { 0.2, 1.0 })
    {
        SCOPED_TRACE (changeSeconds);
        auto c = makeCompressor (48000.0, 5.0);
        const int change = (int) (changeSeconds * 48000.0);
        double previous = 0.0, largestStep = 0.0, steadyStep = 0.0, glideStartDb = 0.0;

        for (int n = 0; n < change + 200; ++n)
        {
            if (n == change)
            {
                c.setSustain (8.0);
                // The offset still to be glided away has to be read before the next process call
                // starts to use it up.
                glideStartDb = c.glideDb;
            }
            const double g = gainDb (c.process (sine (0.5, 1000.0, 48000.0, n)));
            if (n > change - 200 && n < change)
                steadyStep = std::max (steadyStep, std::abs (g - previous));
            if (n >= change)
                largestStep = std::max (largestStep, std::abs (g - previous));
            // Processing sample change is already the first glide step, so the 96th and last is
            // change + 95, where the offset must be exactly 0.
            if (n == change + c.glideLength - 1)
            {
                EXPECT_EQ (c.glideCount, 0);
                EXPECT_EQ (c.glideDb, 0.0);
            }
            previous = g;
        }

        // The old net gain moves to the new one in equal steps over 2 ms, never in one.
        EXPECT_LT (largestStep, std::abs (glideStartDb) / c.glideLength + steadyStep + 1e-4);
    }
}

// Feeding blocks to measure must leave the same state as calling process for each sample, so that
// the pedal can be switched on without settling again. The run lasts 750 * 64 samples, or 1 s,
// which takes it past the gate count, and the next gain must agree bit for bit.
TEST (CompressorPedal, SwitchedOffDetectorStaysSettled)
{
    auto running = makeCompressor (48000.0, 7.0);
    auto measuring = makeCompressor (48000.0, 7.0);
    std::vector<float> block (64);
    int n = 0;

    for (int call = 0; call < 48000 / 64; ++call)
    {
        for (auto& x : block)
        {
            // Rounding to float here gives both compressors identical input; the final sample
            // below is rounded the same way.
            x = (float) sine (0.3, 220.0, 48000.0, n++);
            running.process (x);
        }
        measuring.measure (block.data(), (int) block.size());
    }

    const double x = (float) sine (0.3, 220.0, 48000.0, n);
    EXPECT_EQ (measuring.process (x), running.process (x));
}
