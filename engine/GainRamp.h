#pragma once

#include <cmath>

// A linear gain ramp that lands exactly on its target. A new target in mid-ramp restarts the
// ramp from the gain reached, so a knob moved while it ramps never jumps.
struct GainRamp
{
    static constexpr double rampSeconds = 0.02;

    double gain = 1.0;
    double target = 1.0;
    double step = 0.0;
    int remaining = 0;

    // Halves away from zero, as std::lround: 220.5 samples at 11025 Hz give 221.
    static int lengthFor (double sampleRate) noexcept
    {
        const long length = std::lround (rampSeconds * sampleRate);
        return length < 1 ? 1 : (int) length;
    }

    void snapTo (double newGain) noexcept
    {
        gain = target = newGain;
        step = 0.0;
        remaining = 0;
    }

    void rampTo (double newTarget, int length) noexcept
    {
        target = newTarget;
        remaining = length;
        step = (target - gain) / length;
    }

    // Once per host-rate sample, before the gain is used.
    double advance() noexcept
    {
        if (remaining > 0)
        {
            if (--remaining == 0)
                gain = target;
            else
                gain += step;
        }

        return gain;
    }
};
