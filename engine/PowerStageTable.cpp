#include "engine/PowerStageTable.h"

#include <algorithm>
#include <cmath>

double PowerTubeModel::current (double gridVolts) const noexcept
{
    const double positive = std::max (gridVolts, 0.0), negative = std::min (gridVolts, 0.0);
    const double compressed = positive / (positive / gridLimit + 1.0) + negative;
    const double overCutoff = softness * TriodeModel::softPlus ((compressed - cutoff) / softness);   // smooth max (0, v - cutoff)
    const double j = perveance * overCutoff * std::sqrt (overCutoff);
    return j / std::pow (1.0 + std::pow (j / saturation, knee), 1.0 / knee);
}

void PowerStageTable::build (const PowerTubeModel& tubes)
{
    setSpan (-400.0, 0.09765625, 10.24);

    // Both tubes sit at the same bias, driven in opposite phase: the curve is odd and exactly 0 at 0 V,
    // because the grid points mirror exactly around the middle entry.
    for (std::size_t i = 0; i <= lastIndex; ++i)
    {
        const double x = (double) i * step + lo;
        curve[i] = tubes.current (x + tubes.bias) - tubes.current (tubes.bias - x);
    }

    const double top = curve[lastIndex];

    for (auto& c : curve)
        c /= top;

    integrate();
}
