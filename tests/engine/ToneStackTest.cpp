/*
 * Compares the discrete tone stack with a separate solution of its circuit, in level and phase,
 * then tests how it behaves when settings change while it plays. The reference sets up nodal
 * equations at one frequency and solves them; the measured side designs a stack, records its
 * impulse response and sums the spectrum at one frequency. The bilinear mapping links the two
 * frequency scales. Design and signal state are separate objects, so a redesign leaves the state
 * to the caller.
 */
#include "engine/ToneStack.h"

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
    constexpr double rate = 192000.0;

    EngineParams knobs (double treble, double mid, double bass, double volume)
    {
        EngineParams p;
        p.treble = treble;
        p.mid = mid;
        p.bass = bass;
        p.cleanVolume = volume;
        return p;
    }

    // The circuit solved in the s-domain: the nodal equations, from the component values, at s = j 2 pi f.
    Complex analogResponse (const EngineParams& p, long double hz)
    {
        constexpr int n = 10, gnd = -1;
        // A branch that is not fitted conducts 1e-12 siemens instead of nothing, so a node whose
        // branches are all open still leaves a solvable matrix.
        const long double open = 1e-12L;
        const auto k = [] (double v) { return std::clamp ((long double) v / 10.0L, 0.0L, 1.0L); };
        // The curve runs from 0 to 1 but gives only (9 - 1) / 80 = 0.1 at knob position 5. Treble
        // uses k directly and stays linear.
        const auto taper = [&k] (double v) { return (std::pow (81.0L, k (v)) - 1.0L) / 80.0L; };
        // Returns a conductance. The floor of 100 ohms keeps a knob at its end stop from dividing
        // by zero.
        const auto pot = [] (long double ohms) { return 1.0L / std::max (100.0L, ohms); };
        const long double t = k (p.treble), b = taper (p.bass), m = taper (p.mid), v = taper (p.cleanVolume);
        const bool bypass = p.toneBypass;
        const Complex s (0.0L, 2.0L * pi * hz);

        Complex y[n][n] = {};
        // Stamps an admittance between two nodes: added to both diagonals, subtracted from both
        // cross terms. Ground is the reference and has no row, so a branch to it changes only the
        // diagonal of a.
        const auto add = [&y] (int a, int c, Complex g)
        {
            y[a][a] += g;
            if (c == gnd) return;
            y[c][c] += g;
            y[a][c] -= g;
            y[c][a] -= g;
        };

        // Together with rhs[0] this is a 1 V source behind 38 kilohms, written as a current of
        // 1/38000 A into node 0. The solved voltages are therefore gains.
        add (0, gnd, 1.0L / 38000.0L);
        add (0, 1, p.trebleCapBypass && ! bypass ? 1.0L / 1000.0L : open);
        add (1, 2, bypass ? open : pot ((1 - t) * 500e3L));
        add (2, 3, bypass ? open : pot (t * 500e3L));
        add (0, 4, bypass ? open : 1.0L / (p.altSlope ? 220e3L : 100e3L));
        add (3, 6, pot (b * 1e6L));
        add (6, gnd, 1.0L / 9800.0L);
        add (5, gnd, pot (m * 250e3L));
        // The two halves of the volume pot meet at node 7, the output. At position 5 the taper of
        // 0.1 puts 900k above it and 100k below.
        add (2, 7, pot ((1 - v) * 1e6L));
        add (7, gnd, pot (v * 1e6L));
        add (2, 8, p.toneShunt ? 1.0L / 270e3L : open);
        add (9, gnd, 1.0L / 10e3L);
        add (0, 2, bypass ? 1.0L / 1e6L : open);

        for (int i = 0; i < n; ++i)
            y[i][i] += open;

        // Capacitors enter as s times C, which makes these the only terms that depend on
        // frequency.
        add (0, 1, s * (bypass ? 0.0L : (p.altSlope ? 250e-12L : 510e-12L)));
        add (4, 3, s * 22e-9L);
        add (4, 5, s * 10e-9L);
        add (2, 7, s * (p.volumeBrightCap ? 120e-12L : 0.0L));
        add (8, 9, s * 10e-9L);
        add (7, gnd, s * 100e-12L);

        Complex rhs[n] = {};
        rhs[0] = 1.0L / 38000.0L;

        for (int c = 0; c < n; ++c)
        {
            // Brings the largest remaining entry of the column onto the diagonal, so no step
            // divides by a tiny pivot. Each row moves with its right-hand side while the columns
            // stay put, so x[7] still belongs to node 7.
            int pivot = c;
            for (int r = c + 1; r < n; ++r)
                if (std::abs (y[r][c]) > std::abs (y[pivot][c]))
                    pivot = r;

            std::swap (y[c], y[pivot]);
            std::swap (rhs[c], rhs[pivot]);

            for (int r = c + 1; r < n; ++r)
            {
                const Complex f = y[r][c] / y[c][c];
                for (int j = c; j < n; ++j)
                    y[r][j] -= f * y[c][j];
                rhs[r] -= f * rhs[c];
            }
        }

        Complex x[n];
        // Runs from the last row upwards, because each unknown needs those with higher indices.
        for (int r = n - 1; r >= 0; --r)
        {
            Complex sum = rhs[r];
            for (int j = r + 1; j < n; ++j)
                sum -= y[r][j] * x[j];
            x[r] = sum / y[r][r];
        }

        return x[7];
    }

    // The trapezoidal companion model is the bilinear map without prewarping.
    Complex analogAtDigital (const EngineParams& p, double hz)
    {
        // A digital 40 kHz is compared with the circuit at 192000 / pi x tan(pi x 40 / 192), about
        // 46.9 kHz, while 20 Hz hardly moves. The frequency must stay below half the rate, where
        // the tangent has its pole.
        return analogResponse (p, (long double) rate / pi * std::tan (pi * hz / (long double) rate));
    }

    // The discrete stack's response, from its impulse response.
    struct MeasuredResponse
    {
        std::vector<double> impulse;

        // The default 2^18 samples last about 1.37 s. The response must have died away by then,
        // since the sum in at() leaves out whatever would follow.
        explicit MeasuredResponse (const EngineParams& p, size_t length = 1u << 18)
        {
            ToneStack stack;
            stack.design (p, rate);
            ToneStack::State state {};

            for (size_t i = 0; i < length; ++i)
                impulse.push_back (stack.process (state, i == 0 ? 1.0 : 0.0));
        }

        Complex at (double hz) const
        {
            Complex sum = 0.0L, phasor = 1.0L;
            // The phasor turns by one multiplication per sample instead of a sine and cosine each
            // time. Long double keeps the rounding that builds up over so many products small.
            const Complex rotation = std::polar (1.0L, -2.0L * pi * hz / rate);

            for (double h : impulse)
            {
                sum += (long double) h * phasor;
                phasor *= rotation;
            }

            return sum;
        }
    };

    double dB (Complex h)   { return (double) (20.0L * std::log10 (std::abs (h))); }
}

TEST (ToneStack, MatchesTheAnalogCircuit)
{
    std::vector<EngineParams> settings = { knobs (5, 5, 5, 5), knobs (10, 10, 10, 10), knobs (0, 0, 0, 0),
                                           knobs (0, 10, 0, 3), knobs (10, 0, 10, 10), knobs (2.5, 7.5, 6, 8) };

    // The variants this product leaves off still solve the circuit they describe.
    for (int variant = 0; variant < 5; ++variant)
    {
        auto p = knobs (6, 4, 7, 5);
        // Each pass switches on one option and leaves the other four off, so a mismatch points to
        // one part of the circuit.
        p.volumeBrightCap = variant == 0;
        p.toneShunt = variant == 1;
        p.trebleCapBypass = variant == 2;
        p.altSlope = variant == 3;
        p.toneBypass = variant == 4;
        settings.push_back (p);
    }

    for (const auto& p : settings)
    {
        SCOPED_TRACE (::testing::Message() << p.treble << " " << p.mid << " " << p.bass << " " << p.cleanVolume << " variants "
                                           << p.volumeBrightCap << p.toneShunt << p.trebleCapBypass << p.altSlope << p.toneBypass);
        const MeasuredResponse measured (p);

        for (double hz : { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 20000.0, 40000.0 })
        {
            SCOPED_TRACE (hz);
            const Complex expected = analogAtDigital (p, hz), got = measured.at (hz);
            EXPECT_NEAR (dB (got), dB (expected), 1e-5);
            // The angle of the quotient is the phase error itself. Subtracting two separate angles
            // could jump by a full turn near plus or minus pi.
            EXPECT_NEAR ((double) std::arg (got / expected), 0.0, 1e-6);
        }
    }
}

TEST (ToneStack, KnobFigures)
{
    // Evaluated independently from the circuit; the knob ratios are also the whole amp's in its linear range.
    struct Case { EngineParams p; double hz, expectDb, tolerance; const char* what; };
    // Figures with three decimals get a tolerance of 0.0015 dB, those with two get 0.015. Clean
    // volume from 5 to 10 gains 29.887 - 10.149 = 19.738 dB, close to the 20 dB between taper
    // values 0.1 and 1.
    const Case cases[] = {
        { knobs (5, 5, 5, 5),     1000.0, -29.887, 0.0015, "all at 5" },
        { knobs (10, 10, 10, 10), 1000.0, -4.057,  0.0015, "all at 10" },
        { knobs (5, 5, 5, 10),    1000.0, -10.149, 0.0015, "clean volume at 10" },
        { knobs (0, 5, 5, 5),     1000.0, -35.755, 0.0015, "treble at 0" },
        { knobs (0, 0, 0, 0),     1000.0, -105.880, 0.0015, "all at 0" },
        { knobs (5, 5, 5, 5),     1.0,    -58.42,  0.015, "the low end falls away" },
        { knobs (5, 5, 5, 5),     20.0,   -34.49,  0.015, "default" },
        { knobs (5, 5, 5, 5),     100.0,  -31.26,  0.015, "default" },
        { knobs (5, 5, 5, 5),     500.0,  -32.10,  0.015, "default" },
        { knobs (5, 5, 5, 5),     2000.0, -28.82,  0.015, "default" },
        { knobs (5, 5, 5, 5),     5000.0, -28.73,  0.015, "default" },
        { knobs (5, 5, 5, 5),     20000.0, -32.14, 0.015, "default" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SCOPED_TRACE (c.hz);
        // Low frequencies need a longer record: 2^21 samples are about 10.9 s, so the 1 Hz figure
        // spans nearly eleven periods.
        EXPECT_NEAR (dB (MeasuredResponse (c.p, c.hz < 10.0 ? 1u << 21 : 1u << 18).at (c.hz)), c.expectDb, c.tolerance);
    }

    struct Ratio { EngineParams low, high; double hz, expectDb; const char* what; };
    const Ratio ratios[] = {
        { knobs (5, 5, 0, 5), knobs (5, 5, 10, 5), 100.0,  16.17, "bass 0 -> 10" },
        { knobs (0, 5, 5, 5), knobs (10, 5, 5, 5), 5000.0, 13.83, "treble 0 -> 10" },
        { knobs (5, 0, 5, 5), knobs (5, 10, 5, 5), 500.0,  6.30,  "mid 0 -> 10" },
    };

    for (const auto& r : ratios)
    {
        SCOPED_TRACE (r.what);
        // Subtracting levels in dB gives the range of one knob with the other three held at 5.
        EXPECT_NEAR (dB (MeasuredResponse (r.high).at (r.hz)) - dB (MeasuredResponse (r.low).at (r.hz)), r.expectDb, 0.01);
    }
}

TEST (ToneStack, SilenceWithARestingStateGivesExactlyZero)
{
    ToneStack stack;
    stack.design (knobs (5, 5, 5, 5), rate);
    ToneStack::State state {};

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (stack.process (state, 0.0), 0.0);
}

TEST (ToneStack, ARedesignKeepsTheSignalGoing)
{
    ToneStack stack;
    auto p = knobs (5, 5, 5, 5);
    stack.design (p, rate);
    ToneStack::State state {};
    std::vector<double> y;

    for (int i = 0; i < 20000; ++i)
    {
        // Only the design changes here; the state carries on from sample 9999.
        if (i == 10000)
        {
            p.treble = 6.0;
            stack.design (p, rate);
        }

        y.push_back (stack.process (state, std::sin (2.0 * M_PI * 220.0 * i / rate)));
    }

    double steadyStep = 0.0, steadyPeak = 0.0, laterPeak = 0.0;

    // Skips the first 5000 samples as start-up. The rest holds more than five periods of 220 Hz,
    // about 873 samples each, so the true peak and the steepest step are both in it.
    for (int i = 5000; i < 10000; ++i)
    {
        steadyStep = std::max (steadyStep, std::abs (y[(size_t) i] - y[(size_t) i - 1]));
        steadyPeak = std::max (steadyPeak, std::abs (y[(size_t) i]));
    }

    // The new network settles from the old currents in a few samples (about 4x the steady step); starting
    // the stack again from rest jumps more than 20x.
    for (int i = 10000; i < 11000; ++i)
    {
        EXPECT_LE (std::abs (y[(size_t) i] - y[(size_t) i - 1]), 8.0 * steadyStep) << i;
        laterPeak = std::max (laterPeak, std::abs (y[(size_t) i]));
    }

    // An output that faded out would pass the step limit, so the level is checked too. The 1000
    // samples cover more than one period and must reach a peak.
    EXPECT_GT (laterPeak, 0.9 * steadyPeak);
}

TEST (ToneStack, StaysBoundedUnderNoiseWhileTheKnobsSweep)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    for (double sampleRate : { 4 * 44100.0, 4 * 48000.0, 4 * 96000.0, 4 * 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        ToneStack stack;
        ToneStack::State state {};
        double peak = 0.0;

        for (int i = 0; i < 1 << 20; ++i)
        {
            // A redesign every 256 samples makes 4096 per rate, and the one at i = 0 comes before
            // the first sample is processed.
            if (i % 256 == 0)
            {
                // Phase runs from 0 to just under 1, so treble climbs from 0 towards 10 while bass
                // falls from 10, and mid and volume swing at different speeds within 0 to 10.
                const double phase = i / (double) (1 << 20);
                stack.design (knobs (10.0 * phase, 10.0 * std::abs (std::sin (7.0 * phase)), 10.0 * (1.0 - phase),
                                     5.0 + 5.0 * std::sin (13.0 * phase)), sampleRate);
            }

            peak = std::max (peak, std::abs (stack.process (state, noise (random))));
        }

        EXPECT_TRUE (std::isfinite (peak));
        EXPECT_LT (peak, 2.0);
    }
}

TEST (ToneStack, ACapacitorTakenOutLeavesNoCurrentBehind)
{
    ToneStack stack;
    auto p = knobs (5, 5, 5, 5);
    p.volumeBrightCap = true;
    stack.design (p, rate);
    ToneStack::State state {};

    for (int i = 0; i < 1000; ++i)
        stack.process (state, std::sin (i * 0.1));

    // This entry must hold something before the capacitor goes, or clearing it would prove
    // nothing.
    ASSERT_NE (state[3], 0.0);
    p.volumeBrightCap = false;
    stack.design (p, rate);
    // design is not given the state, so what the removed capacitor held has to be cleared in a
    // step of its own, after the design that leaves the capacitor out.
    stack.clearUnfitted (state);

    double tail = 0.0;

    for (int i = 0; i < 192000; ++i)
    {
        const double y = stack.process (state, 0.0);

        // The first half second lets the fitted capacitors discharge. A leftover that does not
        // decay would still show in the second half.
        if (i >= 96000)
            tail = std::max (tail, std::abs (y));
    }

    EXPECT_LT (tail, 1e-9);
}

TEST (ToneStack, InvertMatrixPivotsPastAZeroDiagonal)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<double> entry (-1.0, 1.0);
    NodeMatrix m {};

    for (auto& row : m)
        for (auto& e : row)
            e = entry (random);

    // Diagonal entries between 3 and 5 outweigh the single entries around them and help to keep
    // the inverse accurate enough for the 1e-12 limit.
    for (size_t i = 0; i < m.size(); ++i)
        m[i][i] += 4.0;

    // Puts a zero in the first pivot position, where elimination without row exchange would divide
    // by zero at once.
    m[0][0] = 0.0;
    const NodeMatrix inverse = invertMatrix (m);

    for (size_t i = 0; i < m.size(); ++i)
    {
        for (size_t j = 0; j < m.size(); ++j)
        {
            // The matrix times its inverse must give the identity. The sum is kept in long double
            // so that the check adds little rounding of its own.
            long double sum = 0.0L;

            for (size_t k = 0; k < m.size(); ++k)
                sum += (long double) m[i][k] * inverse[k][j];

            EXPECT_NEAR ((double) sum, i == j ? 1.0 : 0.0, 1e-12) << i << ", " << j;
        }
    }
}
