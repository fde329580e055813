/*
 * Checks the fuzz pedal from its parts up to its spectrum. The antiderivative of the clipping
 * curve is tested first, then the knob laws, then the clipper that divides differences of that
 * antiderivative by the input step. The later tests run the full process with constants from
 * makeConstants, measuring harmonics, aliasing, decay under constant input and volume. Each run
 * needs its own FuzzState, because the previous input and its antiderivative carry over from
 * sample to sample.
 */
#include "engine/EngineLaws.h"
#include "engine/FuzzPedal.h"
#include "tests/common/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    FuzzConstants makeConstants (double oversampledRate, double fuzz, double fuzzVolume)
    {
        FuzzConstants c;
        c.prepare (oversampledRate);
        EngineParams p;
        p.fuzz = fuzz;
        p.fuzzVolume = fuzzVolume;
        // The laws take the host rate, a quarter of the rate the fuzz runs at: 192 kHz here means
        // 48 kHz there.
        const auto laws = computeEngineLaws (p, oversampledRate / 4.0);
        c.gain = laws.fuzzGain;
        c.volume = laws.fuzzVolume;
        return c;
    }

    // The power spectrum of a steady render of a sine that falls exactly on bin `toneBin` of `length` samples.
    std::vector<double> renderSpectrum (double rate, int length, int toneBin, double amplitude, double fuzz)
    {
        const auto c = makeConstants (rate, fuzz, 10.0);
        FuzzState s;
        // The tone makes exactly toneBin cycles in the window, so no window function is needed and
        // bins between harmonics hold no leakage from them.
        const double hz = toneBin * rate / length;
        const int settle = (int) (0.5 * rate);
        std::vector<std::complex<double>> y ((size_t) length);

        for (int n = 0; n < settle + length; ++n)
        {
            const double out = Fuzz::process (c, s, amplitude * std::sin (2.0 * pi * hz * n / rate));
            if (n >= settle)
                y[(size_t) (n - settle)] = out;
        }

        measurement::fft (y);
        std::vector<double> power ((size_t) length / 2);
        // Dividing by length squared makes levels independent of the transform size: a sine of
        // amplitude A gives A * A / 4 in its bin at either length used below.
        for (size_t k = 0; k < power.size(); ++k)
            power[k] = std::norm (y[k]) / ((double) length * length);
        return power;
    }

    double db (double power)     { return 10.0 * std::log10 (power); }
}

TEST (FuzzPedal, AntiderivativeIsLogCoshWithoutOverflow)
{
    const FuzzConstants c;
    // At -1000 the scaled input is -1000 / 0.6, about -1667, where a direct cosh overflows a
    // double; the small values probe the region where the result nearly cancels to zero.
    for (const double u : { -1.0e3, -50.0, -1.0, -1.0e-6, 0.0, 1.0e-6, 1.0, 50.0, 1.0e3 })
    {
        SCOPED_TRACE (u);
        const long double a = u >= 0.0 ? 1.1L : 0.6L;
        const long double x = (long double) u / a;
        const long double big = std::max (x, -x);
        // log (e^x + e^-x) - ln 2, taken about its larger term.
        const long double expected = a * a * (big + std::log1p (std::exp (-2.0L * big)) - std::log (2.0L));
        const double F = fuzzAntiderivative (c, u);
        ASSERT_TRUE (std::isfinite (F));
        EXPECT_NEAR (F, (double) expected, 1e-12 * std::max (1.0, std::abs ((double) expected)));
    }

    EXPECT_NEAR (fuzzAntiderivative (c, 1.0), 0.44329834, 1e-8);
    EXPECT_NEAR (fuzzAntiderivative (c, -1.0), 0.36308588, 1e-8);
    // Far out the curve is a * |u| - a * a * ln 2: 1.1 * 1000 - 1.21 * 0.693147 = 1099.16129.
    EXPECT_NEAR (fuzzAntiderivative (c, 1.0e3), 1099.16129, 1e-5);
    EXPECT_NEAR (fuzzAntiderivative (c, -1.0e3), 599.75047, 1e-5);
    EXPECT_EQ (fuzzAntiderivative (c, 0.0), 0.0);
}

TEST (FuzzPedal, KnobLaws)
{
    struct Case { double fuzz, fuzzVolume, gain, volume; };
    // Gain runs from 14 to 50 dB, 3.6 dB per knob step, so 7 gives 14 + 25.2 = 39.2 dB. The last
    // row expects knobs outside 0..10 to act as the nearest end.
    const Case cases[] = {
        { 0.0, 0.0, std::pow (10.0, 14.0 / 20.0), 0.0 },
        { 7.0, 5.0, std::pow (10.0, 39.2 / 20.0), 0.1 / 1.1 },
        { 10.0, 10.0, std::pow (10.0, 50.0 / 20.0), 1.0 / 1.1 },
        { 12.0, -1.0, std::pow (10.0, 50.0 / 20.0), 0.0 },
    };
    for (const auto& k : cases)
    {
        const auto c = makeConstants (192000.0, k.fuzz, k.fuzzVolume);
        EXPECT_NEAR (c.gain, k.gain, 1e-9 * k.gain) << k.fuzz;
        EXPECT_NEAR (c.volume, k.volume, 1e-12) << k.fuzzVolume;
    }
}

TEST (FuzzPedal, ClipperTakesTheMidpointForNearlyEqualInputs)
{
    const FuzzConstants c;
    struct Case { double lastU, u, expected; };
    // Equal inputs would make the quotient 0 / 0, and a step of 5e-10 would lose its digits to
    // cancellation, so both expect the curve at the midpoint. The last case crosses zero, where
    // the two halves with different limits meet at F = 0.
    const Case cases[] = {
        { 0.5, 0.5, 1.1 * std::tanh (0.5 / 1.1) },
        { -0.5, -0.5 + 5e-10, 0.6 * std::tanh ((-0.5 + 2.5e-10) / 0.6) },
        { 0.2, 0.7, (fuzzAntiderivative (c, 0.7) - fuzzAntiderivative (c, 0.2)) / 0.5 },
        { -3.0, 2.0, (fuzzAntiderivative (c, 2.0) - fuzzAntiderivative (c, -3.0)) / 5.0 },
    };
    for (const auto& k : cases)
    {
        FuzzState s;
        s.lastU = k.lastU;
        // lastF must be the antiderivative at lastU, or the first quotient would mix two unrelated
        // points.
        s.lastF = fuzzAntiderivative (c, k.lastU);
        EXPECT_NEAR (Fuzz::clip (c, s, k.u), k.expected, 1e-12) << k.lastU << " -> " << k.u;
        EXPECT_EQ (s.lastU, k.u);
        EXPECT_EQ (s.lastF, fuzzAntiderivative (c, k.u));
    }
}

TEST (FuzzPedal, SlowInputsFollowTheTanhCurve)
{
    // For a slowly moving input the antiderivative quotient is the curve at the midpoint of each step.
    const FuzzConstants c;
    FuzzState s;
    double previous = -5.0;
    s.lastU = previous;
    s.lastF = fuzzAntiderivative (c, previous);

    for (int n = 1; n <= 100000; ++n)
    {
        const double u = -5.0 + 1.0e-4 * n;
        const double m = 0.5 * (u + previous);
        const double a = m >= 0.0 ? 1.1 : 0.6;
        ASSERT_NEAR (Fuzz::clip (c, s, u), a * std::tanh (m / a), 1e-7) << u;
        previous = u;
    }
}

TEST (FuzzPedal, ClipsAsymmetrically)
{
    // The clipper saturates at +1.1 and -0.6, so a symmetric sine comes out with even harmonics.
    const FuzzConstants c;
    FuzzState s;
    double highest = -10.0, lowest = 10.0;
    for (int n = 0; n < 19200; ++n)
    {
        // Calling clip directly leaves out the gain and the bias, so the bare limits show; an
        // amplitude of 300 drives far into both.
        const double y = Fuzz::clip (c, s, 300.0 * std::sin (2.0 * pi * 1000.0 * n / 192000.0));
        highest = std::max (highest, y);
        lowest = std::min (lowest, y);
    }
    EXPECT_NEAR (highest, 1.1, 1e-3);
    EXPECT_NEAR (lowest, -0.6, 1e-3);

    // A 1 kHz sine at 0.1, fuzz and volume at 10: the bias pulls the clipping point toward balance.
    const int length = 1 << 16;
    const int bin = 341;                                    // 998.9 Hz at 192 kHz
    const auto power = renderSpectrum (192000.0, length, bin, 0.1, 10.0);
    const double fundamental = power[(size_t) bin];
    EXPECT_NEAR (db (power[(size_t) (2 * bin)] / fundamental), -36.5, 2.0);
    // The third harmonic of a square wave lies at 20 log10 (1/3) = -9.5 dB, so this level means
    // hard, nearly balanced clipping.
    EXPECT_NEAR (db (power[(size_t) (3 * bin)] / fundamental), -10.6, 1.0);
}

TEST (FuzzPedal, AliasingStaysFarBelowTheHarmonics)
{
    // A 4.99 kHz sine, fuzz at 10, against the same fuzz run at sixteen times the rate, where aliases
    // below 20 kHz are negligible: the harmonics agree, and what is not a harmonic stays 50 dB down.
    const int length = 1 << 16, bin = 1702;                 // 4986.3 Hz at 192 kHz
    const auto fourTimes = renderSpectrum (192000.0, length, bin, 0.3, 10.0);
    // Rate and length both grow sixteenfold, which keeps the bin spacing at 2.93 Hz: bin k is the
    // same frequency in both spectra and can be compared directly.
    const auto reference = renderSpectrum (16.0 * 192000.0, 16 * length, bin, 0.3, 10.0);
    const size_t below20k = (size_t) (20000.0 * length / 192000.0);

    double total = 0.0, nonHarmonic = 0.0, referenceTotal = 0.0, referenceNonHarmonic = 0.0;
    for (size_t k = 1; k < below20k; ++k)
    {
        total += fourTimes[k];
        referenceTotal += reference[k];
        // Aliases land between the harmonics: the 38th, at bin 64676, folds about the 65536-bin
        // rate to bin 860, which is no multiple of 1702.
        if (k % (size_t) bin != 0)
        {
            nonHarmonic += fourTimes[k];
            referenceNonHarmonic += reference[k];
        }
    }

    EXPECT_LT (db (nonHarmonic / total), -50.0);
    // The reference must lie at least 10 dB lower, which shows that the residue of the slower run
    // comes from its rate and not from the measurement.
    EXPECT_LT (db (referenceNonHarmonic / referenceTotal), db (nonHarmonic / total) - 10.0);

    for (size_t h = 1; h * (size_t) bin < below20k; ++h)
    {
        const double level = db (fourTimes[h * (size_t) bin] / fourTimes[(size_t) bin]);
        const double referenceLevel = db (reference[h * (size_t) bin] / reference[(size_t) bin]);
        // Harmonics below -40 dB in the reference are left out, since a small absolute error would
        // shift their level by more than the tolerance.
        if (referenceLevel > -40.0)
        {
            EXPECT_NEAR (level, referenceLevel, 0.5) << "harmonic " << h;
        }
    }
}

TEST (FuzzPedal, ConstantInputDecaysToSilence)
{
    const auto c = makeConstants (192000.0, 10.0, 10.0);
    FuzzState s;
    double y = 0.0;
    for (int n = 0; n < 192000; ++n)
    {
        y = Fuzz::process (c, s, 1.0);
        ASSERT_TRUE (std::isfinite (y)) << n;
    }
    // After one second at a gain of 50 dB the constant must be gone from the output, although the
    // clipper is driven hard at the start.
    EXPECT_LT (std::abs (y), 1e-3);
}

TEST (FuzzPedal, VolumeScalesTheOutput)
{
    const auto silent = makeConstants (192000.0, 7.0, 0.0);
    const auto full = makeConstants (192000.0, 7.0, 10.0);
    auto unity = full;
    unity.volume = 1.0;
    // Three states, one per volume setting, keep the histories apart, so the outputs can differ
    // only by the volume factor, 1 / 1.1 at full.
    FuzzState a, b, c;
    for (int n = 0; n < 4800; ++n)
    {
        const double x = 0.2 * std::sin (2.0 * pi * 440.0 * n / 192000.0);
        EXPECT_EQ (Fuzz::process (silent, a, x), 0.0);
        const double y = Fuzz::process (full, b, x);
        EXPECT_NEAR (y, Fuzz::process (unity, c, x) / 1.1, 1e-15);
    }
}
