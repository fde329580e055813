/*
 * Turns a filter type, corner, Q or slope and gain into the five coefficients that
 * BiquadState::process runs. The corner is capped, the sine and cosine terms are computed once,
 * each type fills in six raw values, and a last division removes a0. No state is touched here, so
 * a redesign lets the channels' histories carry on.
 */
#include "engine/Biquad.h"

#include <algorithm>

BiquadCoefficients designBiquad (BiquadType type, double hz, double qOrSlope, double gainDb, double sampleRate) noexcept
{
    // The negated comparison also catches a NaN corner, which then gives a pass-through section
    // like zero and negative ones.
    if (type == BiquadType::none || ! (hz > 0.0))
        return {};

    // At low rates some table corners lie past Nyquist (7 kHz at 8 kHz); cap them below it.
    const double w0 = twoPi * std::min (hz, 0.45 * sampleRate) / sampleRate;
    // A is the square root of the linear gain, because a peak multiplies by it above and divides
    // by it below: 6 dB gives A = 1.41 and a centre gain of about 2.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double cosW0 = std::cos (w0), sinW0 = std::sin (w0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;

    switch (type)
    {
        case BiquadType::highPass:
        case BiquadType::lowPass:
        {
            const double alpha = sinW0 / (2.0 * qOrSlope);
            const bool high = type == BiquadType::highPass;
            b0 = b2 = high ? (1.0 + cosW0) / 2.0 : (1.0 - cosW0) / 2.0;
            b1 = high ? -(1.0 + cosW0) : 1.0 - cosW0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW0;
            a2 = 1.0 - alpha;
            break;
        }
        case BiquadType::peak:
        {
            const double alpha = sinW0 / (2.0 * qOrSlope);
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * cosW0;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * cosW0;
            a2 = 1.0 - alpha / A;
            break;
        }
        case BiquadType::lowShelf:
        case BiquadType::highShelf:
        {
            // With a slope of 1 the gain term vanishes and alpha is sinW0 / sqrt (2). The slope
            // divides, so it must not be zero.
            const double alpha = sinW0 / 2.0 * std::sqrt ((A + 1.0 / A) * (1.0 / qOrSlope - 1.0) + 2.0);
            const double k = 2.0 * std::sqrt (A) * alpha;

            if (type == BiquadType::lowShelf)
            {
                b0 = A * ((A + 1.0) - (A - 1.0) * cosW0 + k);
                b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW0);
                b2 = A * ((A + 1.0) - (A - 1.0) * cosW0 - k);
                a0 = (A + 1.0) + (A - 1.0) * cosW0 + k;
                a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW0);
                a2 = (A + 1.0) + (A - 1.0) * cosW0 - k;
            }
            else
            {
                b0 = A * ((A + 1.0) + (A - 1.0) * cosW0 + k);
                b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW0);
                b2 = A * ((A + 1.0) + (A - 1.0) * cosW0 - k);
                a0 = (A + 1.0) - (A - 1.0) * cosW0 + k;
                a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW0);
                a2 = (A + 1.0) - (A - 1.0) * cosW0 - k;
            }
            break;
        }
        case BiquadType::none:
            break;
    }

    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
