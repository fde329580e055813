#pragma once

#include "engine/Numeric.h"

#include <cmath>

// The output's DC blocker, y = a (y' + x - x') with its corner at 8 Hz. Both output channels share the pole;
// each keeps its own state, so the second channel can start as a copy of the first.
struct DcBlocker
{
    static constexpr double cornerHz = 8.0;
    double pole = 0.0;

    struct ChannelState
    {
        double lastIn = 0.0, lastOut = 0.0;
    };

    void prepare (double sampleRate) noexcept   { pole = std::exp (-twoPi * cornerHz / sampleRate); }

    // A result below 1e-20 in magnitude is stored and used as 0, so a silent tail settles to exact silence.
    double processSample (ChannelState& state, double x) const noexcept
    {
        state.lastOut = flushedDenormal (pole * (state.lastOut + x - state.lastIn));
        state.lastIn = x;
        return state.lastOut;
    }
};
