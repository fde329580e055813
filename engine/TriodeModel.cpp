/*
 * Evaluates the valve's cathode and grid currents and finds the voltages at which they agree with
 * the resistors around it. Each solver halves a bracket a fixed number of times, so its cost is
 * constant and it needs no starting guess. solveStage settles the grid first, because the plate
 * balance depends on the grid voltage and current.
 */
#include "engine/TriodeModel.h"

#include <algorithm>
#include <cmath>

double TriodeModel::softPlus (double w) noexcept
{
    return w > 30.0 ? w : std::log1p (std::exp (w));
}

double TriodeModel::cathodeCurrent (double plateToCathode, double gridToCathode) const noexcept
{
    // Dividing by the smoothing factor brings the result back to volts: well above cutoff, drive
    // is close to plateToCathode / mu + gridToCathode.
    const double drive = softPlus (cathodeSmoothing * (plateToCathode / mu + gridToCathode)) / cathodeSmoothing;

    if (! (drive > 0.0))
        return 0.0;

    return cathodeScale * std::pow (drive, cathodeExponent);
}

double TriodeModel::gridCurrent (double gridToCathode) const noexcept
{
    return gridScale * std::pow (softPlus (gridSmoothing * gridToCathode) / gridSmoothing, gridExponent) + gridOffset;
}

double TriodeModel::operatingCurrent (double supply, double plateOhms, double cathodeOhms) const noexcept
{
    // The upper bound is the current that would flow with no voltage left across the valve.
    double lower = 0.0, upper = supply / (plateOhms + cathodeOhms);

    for (int iteration = 0; iteration < 80; ++iteration)
    {
        const double current = 0.5 * (lower + upper);
        const double plateToCathode = supply - current * (plateOhms + cathodeOhms);
        const double gridToCathode = -current * cathodeOhms;

        // More current lowers the plate voltage and makes the grid more negative, so the model's
        // current falls as the trial rises and they cross once.
        if (current < cathodeCurrent (plateToCathode, gridToCathode))
            lower = current;
        else
            upper = current;
    }

    return 0.5 * (lower + upper);
}

TriodeModel::StagePoint TriodeModel::solveStage (double supply, double inputVolts, double plateOhms,
                                                 double gridOhms, double cathodeVolts) const noexcept
{
    // The grid voltage at which the grid current through the grid resistor accounts for the input.
    double lower = std::min (inputVolts, -50.0) - 1.0, upper = inputVolts;

    for (int iteration = 0; iteration < 70; ++iteration)
    {
        const double grid = 0.5 * (lower + upper);

        if (gridCurrent (grid - cathodeVolts) * gridOhms + grid - inputVolts > 0.0)
            upper = grid;
        else
            lower = grid;
    }

    const double gridToCathode = 0.5 * (lower + upper) - cathodeVolts;
    const double gridAmps = gridCurrent (gridToCathode);

    // The plate voltage at which the plate current through the plate resistor balances the supply.
    lower = -100.0;
    upper = supply + 100.0;

    for (int iteration = 0; iteration < 70; ++iteration)
    {
        const double plate = 0.5 * (lower + upper);

        // Cathode current less grid current is the plate current. The sum grows with plate
        // voltage, so a positive value means the root lies below.
        if ((cathodeCurrent (plate - cathodeVolts, gridToCathode) - gridAmps) * plateOhms + plate - supply > 0.0)
            upper = plate;
        else
            lower = plate;
    }

    return { 0.5 * (lower + upper), gridAmps };
}
