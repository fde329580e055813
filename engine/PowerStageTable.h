#pragma once

#include "engine/TriodeStageTable.h"

// The output valves: the current of one tube for its grid voltage.
struct PowerTubeModel
{
    double bias = -45.0;            // grid bias, V
    double cutoff = -66.0;          // grid voltage at which the current starts, V
    double perveance = 0.00056;     // scale of the 3/2-power law
    double softness = 1.5;          // width of the soft start at cutoff, V
    double gridLimit = 4.0;         // positive grid voltages are compressed toward this, V
    double saturation = 0.25;       // current at which the curve saturates
    double knee = 4.0;              // sharpness of the saturation knee

    double current (double gridVolts) const noexcept;
};

// The push-pull transfer curve, held in the valve-stage record so that it shares the ADAA evaluation.
// It spans -400 V to +400 V and runs from -1 to +1; it has no grid current and no quiescent plate.
struct PowerStageTable : TriodeStageTable
{
    void build (const PowerTubeModel& tubes);
};
