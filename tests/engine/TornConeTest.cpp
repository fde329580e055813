/*
 * Feeds test signals through a rattle effect for loud notes and compares its output, state and
 * coefficients with values worked out separately. Output that equals the input bit for bit is the
 * sign of a closed gate, so the opening and closing moments are found as the first or last
 * differing sample. A cone is prepared for a sample rate, then run through processSample, with
 * settle called after each full block of 64 when render drives it. Its state carries over from one
 * render to the next until reset.
 */
#include "engine/TornCone.h"
#include "tests/engine/FilterReference.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    TornCone preparedCone (double rate)
    {
        TornCone cone;
        cone.prepare (rate);
        return cone;
    }

    // The cone comes in by reference, so the caller can read activity afterwards or carry on from
    // the same state. A tail shorter than 64 samples gets no settle: 2000 samples make 31 calls
    // and the last 16 go without.
    std::vector<float> render (TornCone& cone, const std::vector<float>& x)
    {
        std::vector<float> y (x.size());

        for (size_t n = 0; n < x.size(); ++n)
        {
            y[n] = cone.processSample (x[n]);

            if (n % 64 == 63)
                cone.settle();
        }

        return y;
    }

    std::vector<float> sine (size_t length, double hz, double amplitude, double rate)
    {
        const auto d = reference::sine (length, hz, amplitude, rate);
        return std::vector<float> (d.begin(), d.end());
    }

    // K-weighted mean power in dB over [begin, end), measured with the cone's own (separately checked) pre-filter.
    double weightedPowerDb (const std::vector<float>& x, size_t begin, size_t end, double rate)
    {
        KWeighting k;
        designKWeighting (k, rate);
        long double sum = 0.0L;

        for (size_t n = 0; n < end; ++n)
        {
            // The filter runs from sample 0 although the sum starts at begin, so that its start-up
            // transient has time to die away first. end must be greater than begin, since their
            // difference divides the sum.
            const float y = k.process (x[n]);
            if (n >= begin)
                sum += (long double) y * y;
        }

        return 10.0 * std::log10 ((double) (sum / (long double) (end - begin)));
    }

    void expectRelative (double actual, double expected, double tolerance, const char* what)
    {
        // Comparing the ratio with 1 lets one tolerance serve values from about 2e-5 up to 15.8.
        // expected must not be zero.
        EXPECT_NEAR (actual / expected, 1.0, tolerance) << what << ": " << actual << " against " << expected;
    }
}

TEST (TornCone, ConstantsAtTheHostRate)
{
    struct Case { double rate, attack, release, powerCoefficient, bandHigh, bandLow, holdDecay; };
    // The first three coefficients follow 1 - exp(-1 / (seconds * rate)): at 48 kHz, 0.8 ms gives
    // 0.0257055, 10 ms gives 0.00208116 and 1 s gives 2.08331e-5. The band pair follows 1 - exp(-2
    // pi hz / rate) with 4200 and 320 Hz.
    const Case cases[] = {
        { 48000.0, 0.0257055, 0.00208116, 2.08331e-5, 0.422923, 0.0410227, 0.99992586 },
        { 44100.0, 0.0279467, 0.00226500, 2.26755e-5, 0.450309, 0.0445686, 0.99991931 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto cone = preparedCone (c.rate);
        expectRelative (cone.attack, c.attack, 5e-6, "attack");
        expectRelative (cone.release, c.release, 5e-6, "release");
        expectRelative (cone.powerCoefficient, c.powerCoefficient, 5e-6, "powerCoefficient");
        expectRelative (cone.bandHigh, c.bandHigh, 5e-6, "bandHigh");
        expectRelative (cone.bandLow, c.bandLow, 5e-6, "bandLow");
        // What counts here is the distance from 1, about 7.4e-5 per sample. A relative tolerance
        // of 5e-6 would let that distance be wrong by nearly 7 %, while 1e-7 holds it to about
        // 0.14 %.
        EXPECT_NEAR (cone.holdDecay, c.holdDecay, 1e-7);
        expectRelative (cone.threshold, 0.0524807, 5e-6, "threshold, -25.6 dB");
        expectRelative (cone.rattleGain, 0.186209, 5e-6, "rattle gain, -14.6 dB");
        expectRelative (cone.drive, 15.848932, 1e-6, "drive");
        // The gate is 0.001 divided by drive and rattle gain: 0.001 / (15.848932 * 0.186209) =
        // 3.38844e-4.
        expectRelative (cone.gate, 3.38844e-4, 5e-6, "gate");
    }
}

TEST (TornCone, KWeightingPairAsTheConeDesignsIt)
{
    struct Case { double rate; float shelf[5]; float highPass[4]; };
    const Case cases[] = {
        { 48000.0, { 1.52929373f, -2.63607049f, 1.15844215f, -1.65375335f, 0.70541873f },
                   { 0.99503037f, -1.99006074f, -1.99004835f, 0.99007313f } },
        { 44100.0, { 1.52453839f, -2.59095213f, 1.12677436f, -1.62368053f, 0.68404116f },
                   { 0.99459266f, -1.98918532f, -1.98917064f, 0.98920000f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        KWeighting k;
        designKWeighting (k, c.rate);
        // The order of these two arrays has to match the columns of Case, as the loops below pair
        // them by index.
        const float shelf[] = { k.shelfB0, k.shelfB1, k.shelfB2, k.shelfA1, k.shelfA2 };
        const float highPass[] = { k.highPassB0, k.highPassB1, k.highPassA1, k.highPassA2 };

        for (size_t i = 0; i < 5; ++i)
            expectRelative (shelf[i], c.shelf[i], 1e-6, "shelf");
        for (size_t i = 0; i < 4; ++i)
            expectRelative (highPass[i], c.highPass[i], 1e-6, "high-pass");
    }
}

TEST (TornCone, QuietSignalsPassUntouched)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto cone = preparedCone (rate);
        // A peak of 0.05 lies under the threshold of 0.0525, so the output must be the input bit
        // for bit, not merely close to it.
        const auto quiet = sine ((size_t) rate, 200.0, 0.05, rate);
        EXPECT_EQ (render (cone, quiet), quiet);
        EXPECT_EQ (cone.activity, 0.0f);

        // Just above the threshold (-25.6 dB) the cone starts to rattle.
        auto louder = preparedCone (rate);
        const auto x = sine ((size_t) rate, 200.0, 0.06, rate);
        float peakActivity = 0.0f;
        std::vector<float> y (x.size());

        // Written out instead of calling render because activity has to be read after each sample;
        // its value at the end would miss the peak.
        for (size_t n = 0; n < x.size(); ++n)
        {
            y[n] = louder.processSample (x[n]);
            peakActivity = std::max (peakActivity, louder.activity);
        }

        EXPECT_NE (y, x);
        EXPECT_NEAR (peakActivity, 0.053, 0.002);
    }
}

// The gate opens on the very sample the envelope of a step first exceeds the threshold:
// 0.5 (1 - (1 - attack)^(n + 1)) > T, with attack = 1 - exp(-1 / (0.0008 rate)).
TEST (TornCone, ALoudNoteOpensTheGateAtOnce)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const long double attack = 1.0L - std::exp (-1.0L / (0.0008L * rate));
        const long double T = std::pow (10.0L, (-6.0L - 28.0L * 0.7L) / 20.0L);
        size_t expectedOpening = 0;

        // At 48 kHz the envelope is 0.5 * (1 - 0.9742945^(n + 1)), which first exceeds 0.0524807
        // at n = 4; at 44.1 kHz that happens at n = 3.
        while (0.5L * (1.0L - std::pow (1.0L - attack, (long double) (expectedOpening + 1))) <= T)
            ++expectedOpening;

        auto cone = preparedCone (rate);
        const std::vector<float> step (2000, 0.5f);
        const auto y = render (cone, step);
        size_t opening = 0;

        // The size check ends the search when the gate stays shut. opening is then 2000 and the
        // comparison below fails without a read past the end.
        while (opening < y.size() && y[opening] == step[opening])
            ++opening;

        EXPECT_EQ (opening, expectedOpening);
        EXPECT_GT (cone.activity, 0.9f);
    }
}

// After a loud note the rattle holds (0.281 s time constant) and stops dead at the gate. From the constants:
// about 16 ms for the envelope to fall below twice the threshold, then ln(gate) / ln(holdDecay) samples.
TEST (TornCone, TheRattleHoldsAndStopsAtTheGate)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const double gate = 0.001 / (std::pow (10.0, 1.2) * std::pow (10.0, (22.0 * 0.7 - 30.0) / 20.0));
        const double envelopeFall = 0.01 * std::log (0.5 / (2.0 * std::pow (10.0, (-6.0 - 28.0 * 0.7) / 20.0)));
        // At either rate this is 0.0156 s for the envelope plus 7.990 * 0.281 = 2.245 s for the
        // hold, about 2.261 s together.
        const double expectedSeconds = envelopeFall + std::log (gate) * -(0.45 * 0.58 + 0.02);

        const size_t noteLength = (size_t) (1.5 * rate);
        auto x = sine (noteLength, 200.0, 0.5, rate);
        // The probe peaks at 0.01, too low to open the gate again, but it is not silence, so a
        // gain other than 1 still shows up as a difference from the input.
        const auto probe = sine ((size_t) (3.5 * rate), 1000.0, 0.01, rate);
        x.insert (x.end(), probe.begin(), probe.end());

        auto cone = preparedCone (rate);
        const auto y = render (cone, x);
        size_t lastDifferent = 0;

        for (size_t n = 0; n < y.size(); ++n)
            if (y[n] != x[n])
                lastDifferent = n;

        // lastDifferent + 1 is the first sample from which output and input agree for good; the
        // note's length is taken off to count from its end.
        const double releaseSeconds = (double) (lastDifferent + 1 - noteLength) / rate;
        EXPECT_NEAR (releaseSeconds, expectedSeconds, 0.03);
        EXPECT_NEAR (releaseSeconds, 2.2597, 0.03);
        EXPECT_EQ (cone.activity, 0.0f);
    }
}

TEST (TornCone, TheRattleKeepsTheLoudnessAndLivesInItsBand)
{
    const double rate = 48000.0;
    const auto x = sine ((size_t) (1.5 * rate), 200.0, 0.5, rate);
    auto cone = preparedCone (rate);
    const auto y = render (cone, x);
    // Measuring starts after one second, when the slow power averages have had time to build up.
    // The remaining 24000 samples hold 100 whole periods of the note.
    const size_t begin = (size_t) rate, end = y.size();

    EXPECT_NEAR (weightedPowerDb (y, begin, end, rate), weightedPowerDb (x, begin, end, rate), 0.05);

    // Over whole periods of the note (16320 samples hold 68) the difference lives on its harmonics.
    std::vector<double> difference (16320);
    for (size_t n = 0; n < difference.size(); ++n)
        difference[n] = (double) y[begin + n] - (double) x[begin + n];

    long double inBand = 0.0L, above = 0.0L, total = 0.0L;

    for (int harmonic = 1; 200.0 * harmonic < 0.5 * rate; ++harmonic)
    {
        const double hz = 200.0 * harmonic;
        const long double power = std::norm (reference::spectrumAt (difference, hz, rate));
        total += power;
        // Harmonics 2 to 21 (400 to 4200 Hz) count as in band. The 200 Hz fundamental goes into
        // the total alone, which is why the share asked for below is just 0.3.
        if (hz >= 320.0 && hz <= 4200.0)
            inBand += power;
        if (hz > 4200.0)
            above += power;
    }

    // The first-order band leaves the fundamental in; the rest sits in the band and nothing above it.
    EXPECT_GT (total, 0.0L);
    EXPECT_GT ((double) (inBand / total), 0.3);
    EXPECT_LT ((double) (above / total), 1e-3);
}

// The loudness correction scales by 0.25 at the least and 2 at the most, and fades in over the first 0.1 of activity.
TEST (TornCone, CorrectionIsBoundedAndFadesIn)
{
    // Powers set so that the corrected power P is 1e6 times or a tenth of the dry power.
    struct Case { float activity, powerRatio, correction; const char* what; };
    const Case cases[] = {
        { 0.5f, 1e6f, 0.25f, "a rattle far louder than the dry signal" },
        { 0.5f, 0.1f, 2.0f, "a rattle that cancels the dry signal" },
        { 0.05f, 1e6f, 0.25f, "half way into the fade-in" },
        { 0.02f, 0.1f, 2.0f, "a fifth of the way into the fade-in" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto cone = preparedCone (48000.0);
        // processSample decays activity once before using it, so holdDecay belongs in k. With
        // powerDry at 1, the corrected power 1 + 2 k powerCross then comes out as powerRatio.
        const float k = c.activity * cone.holdDecay * cone.rattleGain;
        cone.activity = c.activity;
        cone.powerDry = 1.0f;
        cone.powerCross = (c.powerRatio - 1.0f) / (2.0f * k);
        cone.lowA = 0.3f;

        // The input is far below the threshold, so this one sample does not raise the activity set
        // by hand.
        const float x = 0.001f;
        const float y = cone.processSample (x);
        const float rattle = cone.band * cone.rattleGain * cone.activity;
        const float fade = std::min (1.0f, cone.activity / 0.1f);
        // The square root of 1 / powerRatio would be 0.001 or 3.16, which the limits turn into
        // 0.25 or 2. At activity 0.05 the fade is one half, giving 1 + 0.5 * (0.25 - 1) = 0.625;
        // at 0.02 it is a fifth, giving 1.2.
        EXPECT_NEAR (y / (x + rattle), 1.0f + fade * (c.correction - 1.0f), 1e-4f);
    }
}

TEST (TornCone, SilenceResetAndNonFiniteInput)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto cone = preparedCone (rate);

        for (const float v : render (cone, std::vector<float> ((size_t) rate, 0.0f)))
            ASSERT_EQ (v, 0.0f);

        auto x = sine ((size_t) (rate / 2), 150.0, 0.7, rate);
        const auto first = render (cone, x);
        cone.reset();
        // The first render followed a second of silence, this one follows reset. Equal output
        // means that silence leaves nothing audible behind and that reset clears what the note
        // left.
        EXPECT_EQ (render (cone, x), first);

        x[300] = std::nanf ("");
        x[301] = std::numeric_limits<float>::infinity();
        x[302] = 1e30f;
        cone.reset();
        const auto y = render (cone, x);

        // The call that took the bad samples is lost; the cone starts again at its end.
        for (size_t n = 320; n < y.size(); ++n)
            ASSERT_TRUE (std::isfinite (y[n])) << n;
    }
}
