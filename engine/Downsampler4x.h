#pragma once

#include "engine/HalfBandStage.h"

// Four times the host rate back to the host rate.
struct Downsampler4x
{
    HalfBandStage<4> toDouble;
    HalfBandStage<6> toHost;

    template <typename Sample>
    double process (const Sample* in) noexcept
    {
        const double h0 = toDouble.decimate (in[0], in[1]);
        const double h1 = toDouble.decimate (in[2], in[3]);
        return toHost.decimate (h0, h1);
    }

    void flush() noexcept
    {
        toDouble.flushDenormals();
        toHost.flushDenormals();
    }
};
