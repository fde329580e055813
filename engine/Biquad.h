#pragma once

#include "engine/Numeric.h"

#include <cmath>

enum class BiquadType { none, highPass, lowPass, peak, lowShelf, highShelf };

struct BiquadCoefficients { double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; };   // a0 divided out

// One row of a filter table; for the shelves the third value is the slope S, for the others Q.
struct FilterRow
{
    BiquadType type = BiquadType::none;
    double hz = 0.0, qOrSlope = 0.0, gainDb = 0.0;
};

// Audio EQ Cookbook (R. Bristow-Johnson); the shelves take the slope S, not Q.
BiquadCoefficients designBiquad (BiquadType type, double hz, double qOrSlope, double gainDb, double sampleRate) noexcept;

inline BiquadCoefficients designBiquad (const FilterRow& row, double sampleRate) noexcept
{
    return designBiquad (row.type, row.hz, row.qOrSlope, row.gainDb, sampleRate);
}

// Transposed direct form II: one channel's state of one section.
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    double process (const BiquadCoefficients& k, double x) noexcept
    {
        const double y = k.b0 * x + s1;
        s1 = k.b1 * x - k.a1 * y + s2;
        s2 = k.b2 * x - k.a2 * y;
        return y;
    }

    // Once per call: a decayed state becomes 0, and one that overflowed starts again from rest.
    void settle() noexcept
    {
        if (! (std::isfinite (s1) && std::isfinite (s2)))
            s1 = s2 = 0.0;

        flushDenormal (s1);
        flushDenormal (s2);
    }
};
