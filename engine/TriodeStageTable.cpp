/*
 * Tabulates a valve stage's plate swing and grid current over its input voltage, and integrates
 * the swing for processAdaa. build lays the grid with setSpan, solves the stage at each point and
 * ends with integrate. After any change to curve integrate must run again, because antiderivative
 * reads the integral and the cells made from it.
 */
#include "engine/TriodeStageTable.h"

void TriodeStageTable::setSpan (double lowestInput, double inputStep, double inverseStep)
{
    lo = lowestInput;
    step = inputStep;
    invStep = inverseStep;
    closeInputs = inputStep * 1e-6;
    curve.assign (lastIndex + 1, 0.0);
    integral.assign (lastIndex + 1, 0.0);
    gridCurrent.assign (lastIndex + 1, 0.0);
    quiescentPlate = 0.0;
}

void TriodeStageTable::build (const TriodeModel& model, double supply, double plateOhms, double cathodeOhms, double gridOhms)
{
    const double cathodeVolts = model.operatingCurrent (supply, plateOhms, cathodeOhms) * cathodeOhms;

    // The 0 V entry must fall on zeroIndex: 4096 * 0.0029296875 = 12, which cancels the -12 V
    // start.
    setSpan (-12.0, 0.0029296875, 341.3333333333333);

    for (std::size_t i = 0; i <= lastIndex; ++i)
    {
        const auto point = model.solveStage (supply, (double) i * step + lo, plateOhms, gridOhms, cathodeVolts);
        curve[i] = point.plateVolts;
        gridCurrent[i] = point.gridAmps;
    }

    // Measured from the 0 V solution, so a silent grid gives exactly no swing.
    const auto rest = model.solveStage (supply, 0.0, plateOhms, gridOhms, cathodeVolts);

    for (std::size_t i = 0; i <= lastIndex; ++i)
    {
        curve[i] -= rest.plateVolts;
        gridCurrent[i] -= rest.gridAmps;
    }

    quiescentPlate = rest.plateVolts;
    integrate();
}

void TriodeStageTable::integrate() noexcept
{
    integral[zeroIndex] = 0.0;

    for (std::size_t i = zeroIndex; i < lastIndex; ++i)
        integral[i + 1] = integral[i] + (curve[i] + curve[i + 1]) * step / 2.0;

    for (std::size_t i = zeroIndex; i > 0; --i)
        integral[i - 1] = integral[i] - (curve[i - 1] + curve[i]) * step / 2.0;

    cells.resize (lastIndex);

    // Within a cell the integral grows by u * curve + u * u * slope / 2, so the half is folded in
    // here; invStep turns the difference per entry into one per volt.
    for (std::size_t i = 0; i < lastIndex; ++i)
        cells[i] = { (double) i * step + lo, integral[i], curve[i], (curve[i + 1] - curve[i]) * 0.5 * invStep };
}
