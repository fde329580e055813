#pragma once

// Slow, obvious references for the cabinet tests, evaluated in long double.

#include "engine/Biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace reference
{
    using Complex = std::complex<long double>;
    constexpr long double pi = 3.141592653589793238462643383279502884L;

    inline long double dB (Complex h)      { return 20.0L * std::log10 (std::abs (h)); }

    // The cookbook's analog prototypes. The bilinear map with the corner prewarped is exact on the unit
    // circle at s = j tan(w/2) / tan(w0/2), so this is the digital response each design must have.
    inline Complex analogResponse (const FilterRow& row, long double hz, long double sampleRate)
    {
        if (row.type == BiquadType::none || ! (row.hz > 0.0))
            return 1.0L;

        const long double cornerHz = std::min ((long double) row.hz, 0.45L * sampleRate);
        const Complex s (0.0L, std::tan (pi * hz / sampleRate) / std::tan (pi * cornerHz / sampleRate));
        const long double A = std::pow (10.0L, (long double) row.gainDb / 40.0L);
        const long double S = row.qOrSlope;

        switch (row.type)
        {
            case BiquadType::lowPass:   return 1.0L / (s * s + s / (long double) row.qOrSlope + 1.0L);
            case BiquadType::highPass:  return s * s / (s * s + s / (long double) row.qOrSlope + 1.0L);
            case BiquadType::peak:
            {
                const long double Q = row.qOrSlope;
                return (s * s + s * (A / Q) + 1.0L) / (s * s + s / (A * Q) + 1.0L);
            }
            case BiquadType::lowShelf:
            case BiquadType::highShelf:
            {
                const long double invQ = std::sqrt ((A + 1.0L / A) * (1.0L / S - 1.0L) + 2.0L);
                const long double m = std::sqrt (A) * invQ;

                if (row.type == BiquadType::lowShelf)
                    return A * (s * s + m * s + A) / (A * s * s + m * s + 1.0L);

                return A * (A * s * s + m * s + 1.0L) / (s * s + m * s + A);
            }
            case BiquadType::none:
                break;
        }

        return 1.0L;
    }

    template <typename Rows>
    Complex cascadeResponse (const Rows& rows, long double hz, long double sampleRate)
    {
        Complex h = 1.0L;

        for (const auto& row : rows)
            h *= analogResponse (row, hz, sampleRate);

        return h;
    }

    inline Complex digitalResponse (const BiquadCoefficients& k, long double hz, long double sampleRate)
    {
        const Complex z1 = std::polar (1.0L, -2.0L * pi * hz / sampleRate);
        return ((long double) k.b0 + (long double) k.b1 * z1 + (long double) k.b2 * z1 * z1)
             / (1.0L + (long double) k.a1 * z1 + (long double) k.a2 * z1 * z1);
    }

    // One bin of the discrete-time Fourier transform, for impulse responses long enough to have died away.
    inline Complex spectrumAt (const std::vector<double>& x, long double hz, long double sampleRate)
    {
        Complex sum = 0.0L, phasor = 1.0L;
        const long double w = 2.0L * pi * hz / sampleRate;
        const Complex step = std::polar (1.0L, -w);

        for (size_t n = 0; n < x.size(); ++n)
        {
            // Rotating by multiplication drifts slowly; start again from the exact angle now and then.
            phasor = n % 1024 == 0 ? std::polar (1.0L, -w * (long double) n) : phasor * step;
            sum += (long double) x[n] * phasor;
        }

        return sum;
    }

    // A small deterministic noise source (xorshift), uniform in -1..1.
    struct Noise
    {
        uint32_t state = 0x12345678u;

        double next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (double) state / 2147483648.0 - 1.0;
        }
    };

    inline std::vector<double> noise (size_t length, uint32_t seed = 0x12345678u)
    {
        Noise source { seed };
        std::vector<double> x (length);

        for (auto& v : x)
            v = source.next();

        return x;
    }

    inline std::vector<double> sine (size_t length, double hz, double amplitude, double sampleRate)
    {
        std::vector<double> x (length);

        for (size_t n = 0; n < length; ++n)
            x[n] = amplitude * std::sin ((double) (2.0L * pi * hz * (long double) n / sampleRate));

        return x;
    }

    inline std::vector<double> impulse (size_t length)
    {
        std::vector<double> x (length, 0.0);
        x[0] = 1.0;
        return x;
    }
}
