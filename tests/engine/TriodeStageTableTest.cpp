/*
 * Checks the tabulated valve stages against figures solved elsewhere and against a long double
 * integral of the same interpolated curve. A table offers plain lookup and processAdaa, which
 * divides the change in the antiderivative by the change in input and uses the curve at the
 * midpoint when two inputs nearly coincide. AdaaState carries the previous input and its
 * antiderivative from one call to the next, so sample order matters and a run begins with
 * restingState. The last test measures how much aliasing this removes compared with plain lookup.
 */
#include "engine/ValveTables.h"
#include "tests/common/Fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
    const ValveTables& tables()     { return *sharedValveTables(); }

    // The integral of the interpolated curve from 0 V, summed cell by cell in long double.
    struct LongDoubleAntiderivative
    {
        // Held by reference, so the table must outlive this object.
        const TriodeStageTable& table;
        std::vector<long double> atPoint;

        explicit LongDoubleAntiderivative (const TriodeStageTable& t) : table (t), atPoint (t.curve.size(), 0.0L)
        {
            const long double h = t.step;
            // The middle point stands for 0 V, where the integral is zero: index 4096 of 8193.
            const int zero = (int) t.curve.size() / 2;

            for (int i = zero; i + 1 < (int) t.curve.size(); ++i)
                atPoint[(size_t) i + 1] = atPoint[(size_t) i] + ((long double) t.curve[(size_t) i] + t.curve[(size_t) i + 1]) * h / 2.0L;

            // Going down from 0 V the cell areas are subtracted, since an integral from 0 to a
            // negative voltage runs backwards.
            for (int i = zero; i > 0; --i)
                atPoint[(size_t) i - 1] = atPoint[(size_t) i] - ((long double) t.curve[(size_t) i - 1] + t.curve[(size_t) i]) * h / 2.0L;
        }

        long double valueAt (long double x) const
        {
            const int last = (int) table.curve.size() - 1;
            const long double c = (x - table.lo) / (long double) table.step;

            // Beyond the ends the curve keeps its end value. The tests also rely on i + 1 staying
            // inside the table after these two returns.
            if (c <= 0.0L)  return table.curve.front();
            if (c >= last)  return table.curve.back();

            const auto i = (size_t) c;
            const long double f = c - (long double) i;
            return table.curve[i] * (1.0L - f) + table.curve[i + 1] * f;
        }

        long double operator() (long double x) const
        {
            const int last = (int) table.curve.size() - 1;
            const long double h = table.step, lo = table.lo, hi = lo + last * h;

            // Outside the table the curve is constant, so its integral goes on as a straight line
            // with the end value as slope.
            if (x <= lo)  return atPoint.front() + (x - lo) * table.curve.front();
            if (x >= hi)  return atPoint.back() + (x - hi) * table.curve.back();

            // Just below hi, rounding could give the last point's index; the limit keeps i on the
            // last cell, which still has a right-hand neighbour.
            const auto i = std::min ((size_t) ((x - lo) / h), (size_t) last - 1);
            const long double left = lo + (long double) i * h;
            return atPoint[i] + (valueAt (left) + valueAt (x)) * (x - left) / 2.0L;    // trapezoid is exact on a line
        }
    };

    struct StageFigures
    {
        const char* name;
        const TriodeStageTable& table;
        double plateOhms, cathodeOhms;
        // Cathode voltage is current times cathode resistor: for V1, 1.080952 mA * 1500 ohms =
        // 1.6214 V. The curve figures are swings around the quiescent plate voltage, so the curve
        // is 0 at 0 V in.
        double operatingAmps, cathodeVolts, quiescentPlate, curveLow, curveHigh, slopeAtZero, gridAmpsHigh;
    };

    std::vector<StageFigures> stageFigures()
    {
        // Solved independently of this code from the same model and stage equations: tests/reference/triode_stages.py.
        return {
            { "V1", tables().v1, 100e3, 1.5e3, 1.080952e-3, 1.6214, 222.283, 107.725, -139.047, -68.81, 1.477e-4 },
            { "V2", tables().v2, 100e3, 1.5e3, 1.080952e-3, 1.6214, 223.122, 106.886, -125.827, -68.73, 4.66e-5 },
            { "V3", tables().v3, 180e3, 3.3e3, 0.583792e-3, 1.9265, 225.518, 104.497, -170.422, -74.24, 9.83e-5 },
            { "V4", tables().v4, 120e3, 1.8e3, 0.926737e-3, 1.6681, 219.366, 110.644, -141.969, -71.20, 1.008e-4 },
        };
    }
}

TEST (TriodeStageTable, OperatingPointsAndCurveEndsMatchAnIndependentSolve)
{
    const TriodeModel model;

    for (const auto& s : stageFigures())
    {
        SCOPED_TRACE (s.name);
        const auto& t = s.table;
        const double current = model.operatingCurrent (ValveTables::supplyVolts, s.plateOhms, s.cathodeOhms);
        // This tolerance and the three voltage ones for cathode, plate and curve ends are half a
        // unit of the last digit given in stageFigures.
        EXPECT_NEAR (current, s.operatingAmps, 5e-10);
        EXPECT_NEAR (current * s.cathodeOhms, s.cathodeVolts, 5e-5);
        EXPECT_NEAR (t.quiescentPlate, s.quiescentPlate, 5e-4);
        EXPECT_NEAR (t.curve.front(), s.curveLow, 5e-4);
        EXPECT_NEAR (t.curve.back(), s.curveHigh, 5e-4);
        // Central difference over the two cells around 0 V, which is index 4096.
        EXPECT_NEAR ((t.curve[4097] - t.curve[4095]) / (2.0 * t.step), s.slopeAtZero, 0.01);
        EXPECT_NEAR (t.gridCurrent.back(), s.gridAmpsHigh, 0.006 * s.gridAmpsHigh);
    }
}

TEST (TriodeStageTable, ZeroVoltsIsExactlyZeroSoSilenceStaysSilent)
{
    for (const auto& s : stageFigures())
    {
        SCOPED_TRACE (s.name);
        const auto& t = s.table;
        // An odd count puts 0 V exactly on a point. Between two points, interpolation could leave
        // a small offset and silence would no longer be zero.
        ASSERT_EQ (t.curve.size(), 8193u);
        EXPECT_EQ ((0.0 - t.lo) * t.invStep, 4096.0);
        EXPECT_EQ (t.curve[4096], 0.0);
        EXPECT_EQ (t.gridCurrent[4096], 0.0);
        EXPECT_EQ (t.value (0.0), 0.0);
        EXPECT_EQ (t.antiderivative (0.0), 0.0);
        EXPECT_EQ (t.gridCurrentAt (0.0), 0.0);

        AdaaState state = t.restingState();

        // Repeated zeros make the input difference zero, so this also covers the branch that
        // avoids dividing 0 by 0.
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (t.processAdaa (state, 0.0), 0.0);
    }
}

TEST (TriodeStageTable, CurveFallsGridCurrentRisesAndIntegralIsTheTrapezoidSum)
{
    for (const auto& s : stageFigures())
    {
        SCOPED_TRACE (s.name);
        const auto& t = s.table;
        const LongDoubleAntiderivative reference (t);

        for (size_t i = 1; i < t.curve.size(); ++i)
        {
            // Equality is allowed because the curve may be flat at its low end; above index 1300
            // it must fall strictly.
            ASSERT_LE (t.curve[i], t.curve[i - 1]) << i;
            ASSERT_GE (t.gridCurrent[i], t.gridCurrent[i - 1]) << i;

            if (i > 1300)
            {
                ASSERT_LT (t.curve[i], t.curve[i - 1]) << i;
            }

            ASSERT_NEAR (t.integral[i], (double) reference.atPoint[i], 1e-10) << i;
        }
    }
}

TEST (TriodeStageTable, AdaaEqualsTheAntiderivativeQuotient)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> volts (-20.0, 20.0);

    const TriodeStageTable* stages[] = { &tables().v1, &tables().v3, &tables().power };

    for (const auto* table : stages)
    {
        const auto& t = *table;
        const LongDoubleAntiderivative F (t);
        // The test voltages are chosen for a table reaching from -12 to 12 and scaled to the real
        // span, so random values up to 20 also land beyond both ends.
        const double span = (t.curve.size() - 1) * t.step, scale = span / 24.0;
        const double largest = std::max (std::abs (t.curve.front()), std::abs (t.curve.back()));

        // Each pair is the previous input followed by the current one.
        std::vector<std::pair<double, double>> pairs;

        for (int i = 0; i < 1000; ++i)
            pairs.push_back ({ volts (random) * scale, volts (random) * scale });

        for (double x : { -30.0, -12.0, -1.0, -0.001, 1e-6, 0.5, 11.99, 12.0, 30.0 })
            pairs.push_back ({ 0.0, x * scale });                          // the first sample after reset

        // Outside the table the antiderivative is a straight line, so the quotient must come out
        // as the end value.
        pairs.push_back ({ -25.0 * scale, -21.0 * scale });                // both below the table
        pairs.push_back ({ 21.0 * scale, 25.0 * scale });                  // both above it

        for (const auto& [a, b] : pairs)
        {
            AdaaState state = t.restingState();

            // Feeding a first leaves it in the state as the previous input; for a = 0 the resting
            // state already stands for that.
            if (a != 0.0)
                t.processAdaa (state, a);

            const long double expected = (F (b) - F (a)) / ((long double) b - a);
            // Rounding of each antiderivative in double, divided by the input step.
            const double rounding = 4.0 * 2.2e-16 * (double) (std::abs (F (a)) + std::abs (F (b))) / std::abs (b - a);
            // The first part of the tolerance scales with the table's output: for V1, whose
            // largest value is 139.047, it is about 1.4e-7.
            ASSERT_NEAR (t.processAdaa (state, b), (double) expected, 1e-9 * largest + rounding) << a << " -> " << b;
        }
    }
}

TEST (TriodeStageTable, NearlyEqualInputsTakeTheCurveAtTheirMidpoint)
{
    const auto& t = tables().v1;
    const LongDoubleAntiderivative reference (t);

    for (double x : { -13.0, -5.3, -0.2, 0.0, 0.37, 4.0, 11.999, 15.0 })
    {
        SCOPED_TRACE (x);
        // The state is filled by hand with the previous input and its antiderivative, as if x had
        // just been processed.
        AdaaState state { x, t.antiderivative (x) };
        EXPECT_EQ (t.processAdaa (state, x), t.value (x));
        EXPECT_NEAR (t.value (x), (double) reference.valueAt (x), 1e-12);

        // A ten-millionth of a cell is close enough for the midpoint branch, where the quotient
        // would lose nearly all its digits to cancellation.
        const double close = x + t.step * 1e-7;
        // Set again because processAdaa updates the state it is given.
        state = { x, t.antiderivative (x) };
        EXPECT_EQ (t.processAdaa (state, close), t.value ((x + close) / 2.0));
    }
}

TEST (TriodeStageTable, NonFiniteInputsStayInsideTheTable)
{
    const auto& t = tables().v4;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

    // NaN has no place on the axis; lookup is expected to give the first entry, so the index stays
    // in range.
    EXPECT_EQ (t.value (nan), t.curve.front());
    EXPECT_EQ (t.value (inf), t.curve.back());
    EXPECT_EQ (t.value (-inf), t.curve.front());
    EXPECT_EQ (t.gridCurrentAt (nan), t.gridCurrent.front());
    // The antiderivative, unlike the lookups, passes NaN on.
    EXPECT_TRUE (std::isnan (t.antiderivative (nan)));
}

TEST (TriodeStageTable, SmallSignalsKeepTheirPrecision)
{
    // Near the working point each antiderivative is rounded to its own size; measured from 0 V that size is
    // small, so a 10 uV sine still comes through far above the rounding.
    const auto& t = tables().v1;
    const LongDoubleAntiderivative F (t);
    AdaaState state = t.restingState();
    long double previous = 0.0L, signal = 0.0L, error = 0.0L;

    for (int i = 1; i <= 19200; ++i)
    {
        // At 200 Hz and 192 kHz a period has 960 samples, so the loop covers 20 periods and
        // neighbouring inputs differ by at most about 6.5e-8 V.
        const double x = 1e-5 * std::sin (2.0 * M_PI * 200.0 * i / 192000.0);
        // Chooses between midpoint and quotient by the table's own threshold, so the error
        // measured is rounding and not a difference of method.
        const long double expected = std::abs (x - previous) < t.closeInputs ? F.valueAt ((x + previous) / 2.0L)
                                                                              : (F (x) - F (previous)) / (x - previous);
        const double y = t.processAdaa (state, x);
        previous = x;
        signal += expected * expected;
        error += (y - expected) * (y - expected);
    }

    // 120 dB means the error energy is below a millionth of a millionth of the signal's.
    EXPECT_GT (10.0 * std::log10 ((double) (signal / error)), 120.0);
}

namespace
{
    // Energy in 20 Hz..20 kHz outside the true harmonics, relative to the fundamental, for a whole-period sine.
    template <typename Stage>
    double inBandAliasingDb (Stage&& stage, double amplitude)
    {
        // The tone is 1171 * 192000 / 32768 = 6861.3 Hz. Its 27th harmonic, bin 31617, folds back
        // to bin 1151, which is no multiple of 1171 and so counts as aliasing.
        constexpr size_t n = 32768, bin = 1171;             // a prime number of periods: every alias has its own bin
        constexpr double rate = 192000.0;
        std::vector<std::complex<double>> spectrum (n);

        // The second pass overwrites the first. By then the stage's state has settled, so the
        // block is exactly periodic and needs no window.
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i)
                spectrum[i] = stage (amplitude * std::sin (2.0 * M_PI * (double) (bin * i % n) / (double) n));

        measurement::fft (spectrum);

        double fundamental = 0.0, other = 0.0;

        // The input is real, so the upper half mirrors the lower; bin 0 is left out because a
        // constant offset is not aliasing.
        for (size_t k = 1; k < n / 2; ++k)
        {
            const double hz = (double) k * rate / (double) n, energy = std::norm (spectrum[k]);

            if (k == bin)
                fundamental = energy;
            else if (hz >= 20.0 && hz <= 20000.0 && k % bin != 0)
                other += energy;
        }

        return 10.0 * std::log10 (other / fundamental);
    }
}

TEST (TriodeStageTable, AntiderivativeEvaluationSuppressesAliasing)
{
    const auto& t = tables().v1;
    // Captured by reference below, so the state carries over from sample to sample and between the
    // two passes.
    AdaaState state = t.restingState();

    const double adaa = inBandAliasingDb ([&] (double x) { return t.processAdaa (state, x); }, 8.0);
    const double naive = inBandAliasingDb ([&] (double x) { return t.value (x); }, 8.0);

    EXPECT_LT (adaa, -75.0);
    // The same curve and tone without the antiderivative serve as the baseline, so a tone that
    // hardly aliases could not pass this check.
    EXPECT_LT (adaa, naive - 20.0);
}
