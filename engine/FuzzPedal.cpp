#include "engine/FuzzPedal.h"

#include "engine/Numeric.h"

#include <cmath>
#include <initializer_list>

// First-order antiderivative anti-aliasing (Parker, Zavalishin, Le Bivic, DAFx 2016).

namespace
{
    constexpr double ln2 = 0.69314718055994530942;
    constexpr double closeInputs = 1.0e-9;
}

void FuzzConstants::prepare (double oversampledRate) noexcept
{
    inputHighPass1 = std::exp (-twoPi * 20.0 / oversampledRate);
    inputHighPass2 = std::exp (-twoPi * 80.0 / oversampledRate);
    biasCoefficient = 1.0 - std::exp (-1.0 / (0.04 * oversampledRate));
    outputLowPass = std::exp (-twoPi * 5500.0 / oversampledRate);
    outputHighPass = std::exp (-twoPi * 16.0 / oversampledRate);
    inverseClipPositive = 1.0 / clipPositive;
    inverseClipNegative = 1.0 / clipNegative;
}

double fuzzAntiderivative (const FuzzConstants& c, double u) noexcept
{
    // A product, not a quotient: the bias feeds the clipper's output back into u, so this is its loop.
    const bool positive = u >= 0.0;
    const double a = positive ? c.clipPositive : c.clipNegative;
    const double m = std::abs (u) * (positive ? c.inverseClipPositive : c.inverseClipNegative);
    // log cosh m = m + log1p (exp (-2m)) - ln 2, which stays finite where cosh overflows.
    return a * a * (std::log1p (std::exp (-2.0 * m)) + m - ln2);
}

double Fuzz::clip (const FuzzConstants& c, FuzzState& s, double u) noexcept
{
    // The reciprocal runs beside the exponential and the logarithm; a quotient would follow them.
    const double inverseStep = 1.0 / (u - s.lastU);
    const double F = fuzzAntiderivative (c, u);
    double y;

    if (std::abs (u - s.lastU) < closeInputs)
    {
        // Nearly equal inputs make the quotient 0/0; the curve at the midpoint is its limit.
        const double m = 0.5 * (u + s.lastU);
        const double a = m >= 0.0 ? c.clipPositive : c.clipNegative;
        y = a * std::tanh (m / a);
    }
    else
    {
        y = (F - s.lastF) * inverseStep;
    }

    s.lastF = F;
    s.lastU = u;
    return y;
}

double Fuzz::process (const FuzzConstants& c, FuzzState& s, double x) noexcept
{
    s.hp1Out = (x + s.hp1Out - s.hp1In) * c.inputHighPass1;
    s.hp1In = x;
    s.hp2Out = (s.hp1Out + s.hp2Out - s.hp2In) * c.inputHighPass2;
    s.hp2In = s.hp1Out;

    // The bias follows the clipper's mean output and shifts its operating point: the fuzz sputters on decay.
    const double u = s.hp2Out * c.gain - c.biasDepth * s.bias;
    const double clipped = clip (c, s, u);
    s.bias += (clipped - s.bias) * c.biasCoefficient;

    s.lowPass = clipped + (s.lowPass - clipped) * c.outputLowPass;
    s.hp3Out = (s.lowPass + s.hp3Out - s.hp3In) * c.outputHighPass;
    s.hp3In = s.lowPass;
    return s.hp3Out * c.volume;
}

void FuzzState::flush() noexcept
{
    for (double* v : { &hp1In, &hp1Out, &hp2In, &hp2Out, &bias, &lowPass, &hp3In, &hp3Out })
        flushDenormal (*v);
}
