#pragma once

#include "engine/Numeric.h"

#include <array>
#include <cstring>

// Polyphase allpass half-band coefficients: even positions form branch A, odd positions branch B.
// The six-coefficient set (about 95 dB of stopband rejection) sits between the host rate and twice it;
// the four-coefficient set (about 76 dB) above, where the guitar signal has little left to fold back.
inline constexpr std::array<double, 6> halfBandCoefficients6 { 0.04536216434896102, 0.16808748123450207,
                                                               0.33714968797907374, 0.5223778543083537,
                                                               0.7080641363635384,  0.8974455911727738 };
inline constexpr std::array<double, 4> halfBandCoefficients4 { 0.07076594897618446, 0.25785307851345257,
                                                               0.5131675747487928,  0.8173173544171368 };

// One factor-two stage: two chains of first-order allpass sections in z^-2, summed for decimation,
// or read alternately for interpolation. A stage is used for one of the two all its life.
template <int numCoefficients>
struct HalfBandStage
{
    static_assert (numCoefficients == 6 || numCoefficients == 4, "only the two designed sets exist");

    static constexpr const std::array<double, (size_t) numCoefficients>& coefficients()
    {
        if constexpr (numCoefficients == 6)
            return halfBandCoefficients6;
        else
            return halfBandCoefficients4;
    }

    // Per section, in coefficient order: A0, B0, A1, B1, ...
    std::array<double, (size_t) numCoefficients> previousInput {};
    std::array<double, (size_t) numCoefficients> previousOutput {};
    double delayedInput = 0.0;

    // One sample through both branches at once, branch A in the first lane: sections j and j + 1 side by side.
    DoublePair runBranches (DoublePair x) noexcept
    {
        const auto& a = coefficients();

        for (size_t j = 0; j < (size_t) numCoefficients; j += 2)
        {
            const DoublePair k = { a[j], a[j + 1] };
            DoublePair in, out;
            std::memcpy (&in, &previousInput[j], sizeof (in));
            std::memcpy (&out, &previousOutput[j], sizeof (out));
            const DoublePair y = k * (x - out) + in;
            std::memcpy (&previousInput[j], &x, sizeof (x));
            std::memcpy (&previousOutput[j], &y, sizeof (y));
            x = y;
        }

        return x;
    }

    void interpolate (double x, double& even, double& odd) noexcept
    {
        const DoublePair y = runBranches (DoublePair { x, x });
        even = y[0];
        odd = y[1];
    }

    double decimate (double first, double second) noexcept
    {
        // Branch B always sees the second sample of the previous pair: that is the z^-1 of the half-band.
        const DoublePair y = runBranches (DoublePair { first, delayedInput });
        delayedInput = second;
        return 0.5 * (y[0] + y[1]);
    }

    void flushDenormals() noexcept
    {
        for (auto& v : previousInput)
            flushDenormal (v);

        for (auto& v : previousOutput)
            flushDenormal (v);

        flushDenormal (delayedInput);
    }
};
