/*
 * Runs a sine-swept delay line whose filtered tap is blended with the input. prepare sizes the
 * line and sets the rate that setLaw needs to turn its arguments into per-sample units. process
 * and feed advance the same write position, so the line's history stays continuous when one takes
 * over from the other.
 */
#include "engine/ChorusPedal.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>

void ChorusLine::prepare (double lineRate)
{
    rate = lineRate;
    // At 48 kHz this asks for 488 samples against a centre of 336, which leaves about 3 ms for the
    // sweep depth and the interpolation neighbour.
    line.allocate ((int) std::ceil (0.01 * rate) + 8);
    depthSmoothing = 1.0 - std::exp (-1.0 / (0.05 * rate));
    lowpassCoefficient = std::exp (-twoPi * 7000.0 / rate);
    reset();
}

void ChorusLine::reset() noexcept
{
    line.clear();
    phase = 0.0;
    depth = 0.0;
    lowpassState = 0.0;
    snapDepth = true;
}

void ChorusLine::copyFrom (const ChorusLine& other) noexcept
{
    if (line.storage.size() == other.line.storage.size())
        std::copy (other.line.storage.begin(), other.line.storage.end(), line.storage.begin());

    line.mask = other.line.mask;
    line.writeIndex = other.line.writeIndex;
    rate = other.rate;
    phase = other.phase;
    phaseIncrement = other.phaseIncrement;
    depth = other.depth;
    depthTarget = other.depthTarget;
    depthSmoothing = other.depthSmoothing;
    lowpassCoefficient = other.lowpassCoefficient;
    lowpassState = other.lowpassState;
    snapDepth = other.snapDepth;
}

void ChorusLine::setLaw (double rateHz, double depthSeconds) noexcept
{
    phaseIncrement = rateHz / rate;
    depthTarget = depthSeconds * rate;

    // The first law after a reset applies at once; later ones glide in process with a 50 ms time
    // constant.
    if (snapDepth)
    {
        depth = depthTarget;
        snapDepth = false;
    }
}

double ChorusLine::process (double x, double onRamp) noexcept
{
    auto& storage = line.storage;
    storage[(size_t) line.writeIndex] = (float) x;
    line.writeIndex = (line.writeIndex + 1) & line.mask;

    depth += (depthTarget - depth) * depthSmoothing;

    const double s = std::sin (twoPi * phase);
    phase += phaseIncrement;
    if (phase >= 1.0)
        phase -= 1.0;

    // Written before it is read, so a tap of d reads d - 1 samples back.
    const double d = std::max (s * depth + centreSeconds * rate, 1.0);
    // A delay of 336.25 gives i = 336 and f = 0.25: three quarters of the nearer sample and one
    // quarter of the older.
    const int i = (int) d;
    const double f = d - i;
    const double a = storage[(size_t) ((line.writeIndex - i) & line.mask)];
    const double b = storage[(size_t) ((line.writeIndex - i - 1) & line.mask)];
    const double tap = (float) (a + (b - a) * f);

    lowpassState = tap + (lowpassState - tap) * lowpassCoefficient;
    // onRamp at 0 returns x unchanged, and at 1 it returns mix times the sum of tap and input.
    return x + (mix * lowpassState + mix * x - x) * onRamp;
}

void ChorusLine::feed (double x) noexcept
{
    line.storage[(size_t) line.writeIndex] = (float) x;
    line.writeIndex = (line.writeIndex + 1) & line.mask;
    depth = depthTarget;
}
