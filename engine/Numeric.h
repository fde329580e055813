#pragma once

#include <cmath>

// Two doubles side by side (SSE2 on any x86-64, NEON on arm64), for two independent recursions at once.
using DoublePair = double __attribute__ ((vector_size (16)));

constexpr double twoPi = 6.28318530717958647692;

// Below this a decaying state is worth nothing and only risks the slow denormal path.
constexpr double denormalThreshold = 1e-20;

inline void flushDenormal (double& value) noexcept
{
    if (std::abs (value) < denormalThreshold)
        value = 0.0;
}

inline void flushDenormal (float& value) noexcept
{
    if (std::abs (value) < (float) denormalThreshold)
        value = 0.0f;
}

inline double flushedDenormal (double value) noexcept
{
    return std::abs (value) < denormalThreshold ? 0.0 : value;
}

inline double clampUnit (double value) noexcept
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

// A knob's 0..10 value as the 0..1 position every law starts from.
inline double knobPosition (double knob) noexcept
{
    return clampUnit (knob / 10.0);
}

// The log-pot law: 0 at the bottom, 0.1 at the middle, 1 at the top.
inline double audioTaper (double knob) noexcept
{
    return (std::pow (81.0, knobPosition (knob)) - 1.0) / 80.0;
}

inline double decibelsToGain (double decibels) noexcept
{
    return std::pow (10.0, decibels / 20.0);
}
