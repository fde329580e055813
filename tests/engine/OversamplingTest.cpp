/*
 * Checks the four-times up- and downsampler against a transfer function worked out directly from
 * the same half-band coefficient lists. branch splits a list into two allpass chains, halfBand
 * joins them into one stage's response and cascade multiplies the two stages; the frequency tests
 * compare that value with a Fourier sum over the real output. The time-domain tests pin settling,
 * delay and impulse values as plain numbers. Flushing and DelayLine are tested by reading and
 * writing their state directly.
 */
#include "engine/DelayLine.h"
#include "engine/Downsampler4x.h"
#include "engine/Upsampler4x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <numeric>
#include <vector>

namespace
{
    using Complex = std::complex<long double>;
    constexpr long double pi = 3.141592653589793238462643383279502884L;

    // Takes every second coefficient from index first on: a set of six splits into 0, 2, 4 for the
    // A chain and 1, 3, 5 for the B chain.
    template <size_t N>
    std::vector<long double> branch (const std::array<double, N>& set, size_t first)
    {
        std::vector<long double> a;
        for (size_t j = first; j < N; j += 2)
            a.push_back ((long double) set[j]);
        return a;
    }

    // The half-band H(z) = (A(z^2) + z^-1 B(z^2)) / 2 built straight from the coefficient list,
    // each section (a + z^-1) / (1 + a z^-1); f in cycles per sample of the stage's high rate.
    template <size_t N>
    Complex halfBand (const std::array<double, N>& set, long double f)
    {
        const Complex zInverse = std::polar (1.0L, -2.0L * pi * f);
        const Complex zInverse2 = zInverse * zInverse;
        const auto allpassChain = [&] (const std::vector<long double>& coefficients)
        {
            Complex product = 1.0L;
            for (auto a : coefficients)
                product *= (a + zInverse2) / (1.0L + a * zInverse2);
            return product;
        };
        return 0.5L * (allpassChain (branch (set, 0)) + zInverse * allpassChain (branch (set, 1)));
    }

    long double decibels (Complex h)
    {
        return 20.0L * std::log10 (std::abs (h));
    }

    // The four-times cascade as one filter at the four-times rate (f per four-times sample): the
    // four-coefficient stage there, the six-coefficient stage at half that rate.
    Complex cascade (long double f)
    {
        return halfBand (halfBandCoefficients6, 2.0L * f) * halfBand (halfBandCoefficients4, f);
    }

    std::vector<double> upsampledImpulse (int numHostSamples)
    {
        Upsampler4x up;
        std::vector<double> out (4 * (size_t) numHostSamples);
        for (int i = 0; i < numHostSamples; ++i)
            up.process (i == 0 ? 1.0 : 0.0, out.data() + 4 * i);
        return out;
    }

    // Amplitude of a tone that has settled in x, by correlation over a whole number of its periods.
    double toneAmplitude (const std::vector<double>& x, size_t from, double cyclesPerSample)
    {
        Complex sum = 0.0L;
        // The phase uses the absolute index n, so starting at from turns the sum but leaves its
        // magnitude alone. Other tones cancel only if they too complete whole periods in the
        // window.
        for (size_t n = from; n < x.size(); ++n)
            sum += (long double) x[n] * std::polar (1.0L, -2.0L * pi * (long double) cyclesPerSample * (long double) n);
        // A sine of amplitude A sums to A * N / 2 over N samples, hence the factor 2 / N.
        return (double) (2.0L * std::abs (sum) / (long double) (x.size() - from));
    }
}

TEST (HalfBandDesign, EachSetIsFlatInItsPassbandAndRejectsItsStopband)
{
    // Edges are fractions of the stage's own rate. With a 48 kHz host the six-coefficient stage
    // runs at 96 kHz, so its stop edge of 0.29 is 27.84 kHz, just below the 28 kHz image of a 20
    // kHz tone.
    struct Case { const char* set; bool six; double passEdge, passLossDb, stopEdge, stopDb; };
    const Case cases[] = {
        { "six coefficients",  true,  0.22, 0.00002, 0.29,   -94.8 },
        { "four coefficients", false, 0.22, 0.0086,  0.3125, -76.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set);
        const auto response = [&] (long double f)
        {
            return c.six ? halfBand (halfBandCoefficients6, f) : halfBand (halfBandCoefficients4, f);
        };

        for (long double f = 0.0L; f <= c.passEdge; f += 0.0005L)
            ASSERT_LT (std::abs (decibels (response (f))), c.passLossDb) << (double) f;

        for (long double f = c.stopEdge; f <= 0.5L; f += 0.0005L)
            ASSERT_LT (decibels (response (f)), c.stopDb) << (double) f;

        // At a quarter of the rate z^-2 is -1, so each section gives (a - 1) / (1 - a) = -1
        // whatever its coefficient. Both chains have the same number of sections and so the same
        // sign, and z^-1 turns one of them by 90 degrees: the magnitude is 0.5 * sqrt (2), which
        // is -3.0103 dB.
        EXPECT_NEAR ((double) decibels (response (0.25L)), -3.0103, 1e-3);
    }
}

TEST (Upsampler4x, ImpulseResponseIsTheCascadeOfBothHalfBands)
{
    // The allpass chains ring for a long time, but 4096 host samples leave nothing measurable.
    const auto h = upsampledImpulse (4096);

    for (long double f : { 0.0L, 0.01L, 0.05L, 0.1L, 0.12L, 0.2L, 0.3L, 0.45L })
    {
        Complex dtft = 0.0L;
        for (size_t n = 0; n < h.size(); ++n)
            dtft += (long double) h[n] * std::polar (1.0L, -2.0L * pi * f * (long double) n);

        // Zero-stuffing then filtering: each stage contributes twice its half-band, DC gain 4.
        const Complex expected = 4.0L * cascade (f);
        // The difference is taken between complex values, so an error in phase or delay fails as
        // surely as one in magnitude.
        EXPECT_NEAR ((double) std::abs (dtft - expected), 0.0, 1e-12) << (double) f;
    }
}

TEST (Upsampler4x, ImagesOfHostRateTonesAreRejected)
{
    // Tone at the host rate -> image frequencies at the four-times rate, all for a 48 kHz host.
    struct Case { double toneHz; std::vector<double> imagesHz; };
    // Images sit at multiples of 48 kHz plus or minus the tone: 10 kHz gives 48 - 10 = 38, 48 + 10
    // = 58 and 96 - 10 = 86 kHz.
    const Case cases[] = {
        { 1000.0,  { 47000.0, 49000.0, 95000.0 } },
        { 10000.0, { 38000.0, 58000.0, 86000.0 } },
        { 18000.0, { 30000.0, 78000.0 } },
        { 20000.0, { 28000.0, 76000.0 } },
    };
    // 2000 samples let the filters settle; the 4800 after them last 0.1 s, in which every multiple
    // of 10 Hz completes whole periods, as toneAmplitude needs.
    constexpr int numHost = 4800 + 2000;

    for (const auto& c : cases)
    {
        Upsampler4x up;
        std::vector<double> out (4 * (size_t) numHost);
        for (int i = 0; i < numHost; ++i)
            up.process (std::sin (2.0 * (double) pi * c.toneHz * i / 48000.0), out.data() + 4 * i);

        for (double image : c.imagesHz)
        {
            SCOPED_TRACE (::testing::Message() << c.toneHz << " Hz -> " << image << " Hz");
            const double measuredDb = 20.0 * std::log10 (toneAmplitude (out, 4 * 2000, image / 192000.0));
            // Zero-stuffing spreads the tone over four images; the filter's gain of 4 restores each.
            const double expectedDb = (double) decibels (cascade ((long double) image / 192000.0L));
            EXPECT_LT (measuredDb, -75.0);
            EXPECT_NEAR (measuredDb, expectedDb, 0.5);
        }
    }
}

TEST (Downsampler4x, AliasesOfFourTimesRateTonesAreRejected)
{
    struct Case { double toneHz, aliasHz; };
    // The alias is the distance to the nearest multiple of 48 kHz: 28 kHz folds to 48 - 28 = 20
    // kHz and 80 kHz to 96 - 80 = 16 kHz.
    const Case cases[] = {
        { 28000.0, 20000.0 }, { 30000.0, 18000.0 }, { 40000.0, 8000.0 },
        { 60000.0, 12000.0 }, { 80000.0, 16000.0 }, { 90000.0, 6000.0 },
    };
    constexpr int numHost = 4800 + 2000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toneHz);
        Downsampler4x down;
        std::vector<double> out ((size_t) numHost);
        for (int i = 0; i < numHost; ++i)
        {
            double in[4];
            for (int k = 0; k < 4; ++k)
                in[k] = std::sin (2.0 * (double) pi * c.toneHz * (4 * i + k) / 192000.0);
            out[(size_t) i] = down.process (in);
        }

        // The tone is measured where it lands after decimation, but the expected level is the
        // response at its original frequency, without a factor of 4 because the downsampler has
        // unit gain at DC.
        const double measuredDb = 20.0 * std::log10 (toneAmplitude (out, 2000, c.aliasHz / 48000.0));
        EXPECT_LT (measuredDb, -75.0);
        // Levels near -190 dB are rounding noise; the formula only bounds them.
        const double expectedDb = std::max ((double) decibels (cascade ((long double) c.toneHz / 192000.0L)), -150.0);
        EXPECT_NEAR (std::max (measuredDb, -150.0), expectedDb, 0.5);
    }
}

TEST (Oversampling, ConstantInputSettlesToUnity)
{
    Upsampler4x up;
    Downsampler4x down;
    double o[4] {};
    double d = 0.0;

    for (int i = 0; i < 400; ++i)
    {
        up.process (1.0, o);
        const double ones[4] { 1.0, 1.0, 1.0, 1.0 };
        d = down.process (ones);
    }

    for (double v : o)
        EXPECT_NEAR (v, 1.0, 1e-10);

    EXPECT_NEAR (d, 1.0, 1e-10);
}

TEST (Oversampling, UpThenDownReturnsTheImpulseFiveSamplesLate)
{
    Upsampler4x up;
    Downsampler4x down;
    std::vector<double> y (4096);

    for (size_t i = 0; i < y.size(); ++i)
    {
        double o[4];
        up.process (i == 0 ? 1.0 : 0.0, o);
        y[i] = down.process (o);
    }

    // The sum of an impulse response is its gain at DC, so the round trip must neither lift nor
    // lower a constant.
    EXPECT_NEAR (std::accumulate (y.begin(), y.end(), 0.0), 1.0, 1e-12);
    EXPECT_EQ (std::max_element (y.begin(), y.end()) - y.begin(), 5);

    const double firstValues[] = { 0.0, 1.0e-4, 4.1e-3, 0.0634, 0.3436, 0.6593, 0.1471, -0.3939, 0.2250, 7e-4, -0.1459, 0.2020 };
    for (size_t i = 0; i < std::size (firstValues); ++i)
        EXPECT_NEAR (y[i], firstValues[i], 5e-5) << i;

    EXPECT_NEAR (y[5], 0.6592553, 5e-7);
}

TEST (Oversampling, FlushClearsOnlyNegligibleStates)
{
    Upsampler4x up;
    Downsampler4x down;
    // States are planted on both sides of the limit: magnitudes of 1e-21 must become exactly 0,
    // whatever their sign, and 1e-19 must survive unchanged.
    up.toDouble.previousOutput[3] = 1e-21;
    up.toQuadruple.previousInput[1] = -1e-21;
    up.toQuadruple.previousOutput[0] = 1e-19;
    down.toDouble.delayedInput = 1e-21;
    down.toHost.previousInput[5] = 1e-19;
    up.flush();
    down.flush();

    EXPECT_EQ (up.toDouble.previousOutput[3], 0.0);
    EXPECT_EQ (up.toQuadruple.previousInput[1], 0.0);
    EXPECT_EQ (up.toQuadruple.previousOutput[0], 1e-19);
    EXPECT_EQ (down.toDouble.delayedInput, 0.0);
    EXPECT_EQ (down.toHost.previousInput[5], 1e-19);
}

TEST (DelayLine, AllocatesThePowerOfTwoAboveTheLengthAndFourSpare)
{
    struct Case { int32_t smallestUsable, length; };
    // smallestUsable + 4 is rounded up to a power of two: 12 + 4 = 16 fits exactly, while 13 + 4 =
    // 17 needs 32.
    const Case cases[] = { { 1, 8 }, { 10, 16 }, { 12, 16 }, { 13, 32 }, { 48008, 65536 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.smallestUsable);
        DelayLine line;
        line.allocate (c.smallestUsable);
        EXPECT_EQ (line.storage.size(), (size_t) c.length);
        EXPECT_EQ (line.mask, c.length - 1);
        EXPECT_EQ (line.writeIndex, 0);
        EXPECT_TRUE (std::all_of (line.storage.begin(), line.storage.end(), [] (float v) { return v == 0.0f; }));
    }
}

TEST (DelayLine, ClearZeroesStorageAndWritePosition)
{
    DelayLine line;
    EXPECT_TRUE (line.storage.empty());
    EXPECT_EQ (line.mask, 0);

    line.allocate (10);
    // 21 writes into 16 slots wrap once, leaving the write index at 21 - 16 = 5 and the newest
    // value in slot 4.
    for (int i = 0; i < 21; ++i)
    {
        line.storage[(size_t) line.writeIndex] = (float) (i + 1);
        line.writeIndex = (line.writeIndex + 1) & line.mask;
    }
    EXPECT_EQ (line.writeIndex, 5);
    EXPECT_EQ (line.storage[(size_t) ((line.writeIndex - 1) & line.mask)], 21.0f);

    line.clear();
    EXPECT_EQ (line.writeIndex, 0);
    EXPECT_TRUE (std::all_of (line.storage.begin(), line.storage.end(), [] (float v) { return v == 0.0f; }));

    line.allocate (40);
    EXPECT_EQ (line.storage.size(), 64u);
}
