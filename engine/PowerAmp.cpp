#include "engine/PowerAmp.h"

#include "engine/Numeric.h"

void PowerAmp::prepare (double oversampledRate) noexcept
{
    const double T = 1.0 / oversampledRate;
    attack = 1.0 - std::exp (-T / attackSeconds);
    release = 1.0 - std::exp (-T / releaseSeconds);
    highPassPole = std::exp (-twoPi * highPassHz * T);
    lowPassPole = std::exp (-twoPi * lowPassHz * T);
}

void PowerAmp::settle (ChannelState& s) const noexcept
{
    if (! (std::isfinite (s.stage.fPrev) && std::isfinite (s.envelope) && std::isfinite (s.feedback)
           && std::isfinite (s.highPassOut) && std::isfinite (s.highPassIn) && std::isfinite (s.lowPass)))
    {
        reset (s);
        return;
    }

    flushDenormal (s.envelope);
    flushDenormal (s.feedback);
    flushDenormal (s.highPassOut);
    flushDenormal (s.highPassIn);
    flushDenormal (s.lowPass);
}

void PowerAmp::process (ChannelState& s, const double* input, double* output, int numSamples) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = processSample (s, input[i]);

    settle (s);
}
