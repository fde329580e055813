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
    // On a local copy the loop's state stays in registers; the member would be stored and loaded back
    // around every write to output, lengthening the feedback loop that bounds this stage's speed.
    auto state = s;

    for (int i = 0; i < numSamples; ++i)
        output[i] = processSample (state, input[i]);

    s = state;
    settle (s);
}

void PowerAmp::process (ChannelState& left, ChannelState& right, const double* inputLeft, const double* inputRight,
                        double* outputLeft, double* outputRight, int numSamples) const noexcept
{
    auto a = left, b = right;

    for (int i = 0; i < numSamples; ++i)
    {
        outputLeft[i] = processSample (a, inputLeft[i]);
        outputRight[i] = processSample (b, inputRight[i]);
    }

    left = a;
    right = b;
    settle (left);
    settle (right);
}
