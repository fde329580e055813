#pragma once

#include "engine/Numeric.h"

#include <array>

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

    // One sample through the sections of one branch: first = 0 for A, 1 for B.
    double runBranch (int first, double x) noexcept
    {
        const auto& a = coefficients();

        for (size_t j = (size_t) first; j < (size_t) numCoefficients; j += 2)
        {
            const double y = a[j] * (x - previousOutput[j]) + previousInput[j];
            previousInput[j] = x;
            previousOutput[j] = y;
            x = y;
        }

        return x;
    }

    void interpolate (double x, double& even, double& odd) noexcept
    {
        even = runBranch (0, x);
        odd = runBranch (1, x);
    }

    double decimate (double first, double second) noexcept
    {
        const double a = runBranch (0, first);
        // Branch B always sees the second sample of the previous pair: that is the z^-1 of the half-band.
        const double b = runBranch (1, delayedInput);
        delayedInput = second;
        return 0.5 * (a + b);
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
