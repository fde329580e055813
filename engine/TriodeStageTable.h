#pragma once

#include "engine/AdaaState.h"
#include "engine/TriodeModel.h"

#include <cmath>
#include <cstddef>
#include <vector>

// A valve stage's transfer curve tabulated over its grid input, with its running integral, evaluated with
// first-order antiderivative anti-aliasing (Parker, Zavalishin, Le Bivic, DAFx 2016).
// The push-pull power stage uses the same record over a wider span.
struct TriodeStageTable
{
    static constexpr int lastIndex = 8192;              // entries 0..lastIndex; entry lastIndex / 2 is 0 V
    static constexpr int zeroIndex = lastIndex / 2;

    double lo = -12.0;                                  // the lowest tabulated input, V
    double step = 0.0029296875;                         // 24 V / 8192
    double invStep = 341.3333333333333;
    double closeInputs = 0.0029296875 * 1e-6;          // below this input step the ADAA quotient is 0/0

    std::vector<double> curve;                          // plate swing around the quiescent point, V
    std::vector<double> integral;                       // integral of curve from 0 V
    std::vector<double> gridCurrent;                    // change of grid current from 0 V input, A
    double quiescentPlate = 0.0;                        // V

    // What one evaluation inside the table reads, side by side in one cache line: a grid point, the
    // integral and the curve there, and half the curve's slope towards the next point, per volt.
    struct alignas (32) Cell
    {
        double volts = 0.0, integral = 0.0, curve = 0.0, halfSlope = 0.0;
    };
    std::vector<Cell> cells;                            // one per grid point below the last

    // A common-cathode stage at this supply with a plate resistor, a bypassed cathode resistor and a grid resistor.
    void build (const TriodeModel& model, double supply, double plateOhms, double cathodeOhms, double gridOhms);

    // Sets the input grid; the curves are sized and zeroed.
    void setSpan (double lowestInput, double inputStep, double inverseStep);

    // Trapezoid integral of curve, accumulated outward from the 0 V entry. Summing from the table's low end
    // would leave F(0) near 1e3 V² and round away the small-signal part of every ADAA quotient.
    void integrate() noexcept;

    double value (double x) const noexcept
    {
        const double c = (x - lo) * invStep;

        if (! (c > 0.0))                                // NaN takes this branch, never the integer conversion
            return curve[0];

        if (c >= (double) lastIndex)
            return curve[lastIndex];

        // c lies inside the grid here: a plain int converts without the unsigned range checks.
        const int i = (int) c;
        const auto n = (std::size_t) i;
        return curve[n] + (curve[n + 1] - curve[n]) * (c - (double) i);
    }

    // The exact integral of the interpolated curve from 0 V to x; flat ends extend it linearly.
    double antiderivative (double x) const noexcept
    {
        const double c = (x - lo) * invStep;

        if (! (c > 0.0))
            return integral[0] + (x - lo) * curve[0];

        if (c >= (double) lastIndex)
            return integral[lastIndex] + (x - (lo + (double) lastIndex * step)) * curve[lastIndex];

        const Cell& cell = cells[(std::size_t) (int) c];
        const double u = x - cell.volts;                // volts past the grid point
        return cell.integral + u * (cell.curve + u * cell.halfSlope);
    }

    double processAdaa (AdaaState& s, double x) const noexcept
    {
        // The reciprocal waits on the input step alone, so it runs while the table is read; a quotient
        // would wait on both, and in the power amp's feedback loop that wait is every sample's.
        const double dx = x - s.xPrev, inverseStep = 1.0 / dx;
        const double fx = antiderivative (x);
        // Nearly equal inputs make the quotient 0/0; the curve at the midpoint is its limit.
        const double y = std::abs (dx) < closeInputs ? value ((x + s.xPrev) / 2.0) : (fx - s.fPrev) * inverseStep;
        s.xPrev = x;
        s.fPrev = fx;
        return y;
    }

    // The state of an input that has rested at 0 V.
    AdaaState restingState() const noexcept     { return { 0.0, antiderivative (0.0) }; }

    // Grid current, extended as a straight line above the table (a conducting grid keeps rising).
    double gridCurrentAt (double v) const noexcept
    {
        const double c = (v - lo) * invStep;

        if (! (c > 0.0))
            return gridCurrent[0];

        if (c >= (double) lastIndex)
            return gridCurrent[lastIndex] + (gridCurrent[lastIndex] - gridCurrent[lastIndex - 1]) * (c - (double) lastIndex);

        const int i = (int) c;
        const auto n = (std::size_t) i;
        return gridCurrent[n] + (gridCurrent[n + 1] - gridCurrent[n]) * (c - (double) i);
    }
};
