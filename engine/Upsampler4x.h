#pragma once

#include "engine/HalfBandStage.h"

// Host rate to four times, at unity gain.
struct Upsampler4x
{
    HalfBandStage<6> toDouble;
    HalfBandStage<4> toQuadruple;

    // Four outputs, in time order; the pedals keep floats, the rack return doubles.
    template <typename Sample>
    void process (double x, Sample* out) noexcept
    {
        double u0, u1, o0, o1, o2, o3;
        toDouble.interpolate (x, u0, u1);
        toQuadruple.interpolate (u0, o0, o1);
        toQuadruple.interpolate (u1, o2, o3);
        out[0] = (Sample) o0;
        out[1] = (Sample) o1;
        out[2] = (Sample) o2;
        out[3] = (Sample) o3;
    }

    void flush() noexcept
    {
        toDouble.flushDenormals();
        toQuadruple.flushDenormals();
    }
};
