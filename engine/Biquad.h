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

// A section that passes its input through. Once its state has drained, running it changes no sample
// (at most the sign of a zero, which no later stage can tell), so the cascades skip it.
inline bool isIdentity (const BiquadCoefficients& k) noexcept
{
    return k.b0 == 1.0 && k.b1 == 0.0 && k.b2 == 0.0 && k.a1 == 0.0 && k.a2 == 0.0;
}

// How many sections of a cascade run: the table rows put their unused sections last.
template <typename Sections>
int activeSectionCount (const Sections& sections) noexcept
{
    int count = 0;

    for (int n = 0; n < (int) sections.size(); ++n)
        if (! isIdentity (sections[(size_t) n]))
            count = n + 1;

    return count;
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

// A cascade whose sections from activeSections on pass their input through: those run only while a
// state left from an earlier design drains, as the full cascade would have run them.
// Always inlined: it runs per sample inside the cabinet's loop, where a call costs as much as a section.
template <typename States, typename Sections>
[[gnu::always_inline]] inline double processCascade (States& states, const Sections& sections, int activeSections, double x) noexcept
{
    for (size_t n = 0; n < (size_t) activeSections; ++n)
        x = states[n].process (sections[n], x);

    for (size_t n = (size_t) activeSections; n < states.size(); ++n)
        if (states[n].s1 != 0.0 || states[n].s2 != 0.0)
            x = states[n].process (sections[n], x);

    return x;
}
