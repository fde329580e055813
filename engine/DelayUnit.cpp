/*
 * Runs two cross-coupled delay lines one sample at a time: process reads both taps at the current,
 * possibly fractional delay and hands them to write, which filters and stores the next samples.
 * Reading comes first because write moves the index that the taps count back from. For a loaded
 * state, process follows a small state machine instead: fade out at the old time, empty the lines,
 * fade in at the new one. prepare must run before audio, since it sizes the lines and derives the
 * coefficients.
 */
#include "engine/DelayUnit.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
    constexpr double jumpSettled = 0.001;
    constexpr double pi = 0.5 * twoPi;

    // An integer delay gives an echo exactly that many samples late: the tap is read before the write.
    double readTap (const DelayLine& line, double delay) noexcept
    {
        // Before the write, writeIndex is the oldest slot, so the delay must be at least 1. A
        // delay of 2.25 mixes 0.75 of the sample two pushes back with 0.25 of the one before it.
        const int i = (int) delay;
        const double f = delay - i;
        const double a = line.storage[(size_t) ((line.writeIndex - i) & line.mask)];
        const double b = line.storage[(size_t) ((line.writeIndex - i - 1) & line.mask)];
        return (float) (a + (b - a) * f);
    }

    void push (DelayLine& line, double x) noexcept
    {
        line.storage[(size_t) line.writeIndex] = (float) x;
        line.writeIndex = (line.writeIndex + 1) & line.mask;
    }
}

void DelayUnit::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const int longest = (int) std::ceil (sampleRate) + 8;
    line1.allocate (longest);
    line2.allocate (longest);
    line1.clear();
    line2.clear();

    lowpass = std::exp (-twoPi * lowpassHz / sampleRate);
    highpass = std::exp (-twoPi * highpassHz / sampleRate);
    timeSmoothing = 1.0 - std::exp (-1.0 / (glideSeconds * sampleRate));
    // At least one sample, because processFading divides by both lengths.
    fadeOutLength = std::max (1, (int) std::lround (fadeOutSeconds * sampleRate));
    fadeInLength = std::max (1, (int) std::lround (fadeInSeconds * sampleRate));
    delaySamples = targetSamples;
    lowpassState = highpassOut = highpassIn = 0.0;
    fadeCount = 0;
    jumpState = normal;
}

void DelayUnit::reset() noexcept
{
    clearLinesAndFilters();
    delaySamples = targetSamples;
    fadeCount = 0;
    jumpState = normal;
}

void DelayUnit::clearLinesAndFilters() noexcept
{
    line1.clear();
    line2.clear();
    lowpassState = highpassOut = highpassIn = 0.0;
}

void DelayUnit::takeLoadedState (bool rackRunning) noexcept
{
    // A request ignored during the fade-out is not lost: that fade ends by adopting whatever
    // targetSamples then holds.
    if (! rackRunning)
        delaySamples = targetSamples;
    else if (jumpState == normal)
        jumpState = jumpRequested;
}

void DelayUnit::write (double x, double tapLeft, double tapRight) noexcept
{
    // Each crossing between the lines costs one factor of feedback: at 0.5, successive echoes
    // scale as 1 left, 0.5 right, 0.25 left, before filtering and clipping.
    const double u = x + tapRight * feedback;
    lowpassState = u + (lowpassState - u) * lowpass;
    highpassOut = (lowpassState + highpassOut - highpassIn) * highpass;
    highpassIn = lowpassState;

    // Nearly linear for small signals; 2 becomes 1, and the magnitude stays below 2.
    push (line1, highpassOut / (std::abs (highpassOut) * 0.5 + 1.0));
    push (line2, tapLeft * feedback);

    flushDenormal (lowpassState);
    flushDenormal (highpassOut);

    // The loop gain is below 1, so only a non-finite input gets here; start again from silence.
    if (! std::isfinite (lowpassState + highpassOut))
        clearLinesAndFilters();
}

void DelayUnit::process (double x, double& outLeft, double& outRight) noexcept
{
    // Tested before the branch, since processFading turns a request into a fade-out at once.
    if (jumpState == jumpRequested && std::abs (delaySamples - targetSamples) < jumpSettled)
        jumpState = normal;

    if (jumpState != normal)
    {
        processFading (x, outLeft, outRight);
        return;
    }

    delaySamples += (targetSamples - delaySamples) * timeSmoothing;
    const double tapLeft = readTap (line1, delaySamples);
    const double tapRight = readTap (line2, delaySamples);
    write (x, tapLeft, tapRight);
    outLeft = tapLeft;
    outRight = tapRight;
}

void DelayUnit::processFading (double x, double& outLeft, double& outRight) noexcept
{
    if (jumpState == jumpRequested)
    {
        fadeCount = 0;
        jumpState = fadingOut;
    }

    if (jumpState == fadingOut)
    {
        ++fadeCount;
        // With a length of 240 the gain is 0.5 at count 120 and 0 at 240, so the lines are emptied
        // in silence.
        const double g = 0.5 + 0.5 * std::cos (pi * fadeCount / fadeOutLength);
        const double tapLeft = readTap (line1, delaySamples);
        const double tapRight = readTap (line2, delaySamples);
        write (x, tapLeft, tapRight);
        outLeft = tapLeft * g;
        outRight = tapRight * g;

        if (fadeCount >= fadeOutLength)
        {
            // Silent now: start empty at the new time.
            clearLinesAndFilters();
            delaySamples = targetSamples;
            jumpState = fadingIn;
            fadeCount = 0;
        }

        return;
    }

    ++fadeCount;
    // Ramps the input rather than the taps, since the lines start empty and the echoes inherit the
    // ramp. It ends at 1, so normal processing takes over without a step.
    const double g = 0.5 - 0.5 * std::cos (pi * fadeCount / fadeInLength);
    delaySamples += (targetSamples - delaySamples) * timeSmoothing;
    const double tapLeft = readTap (line1, delaySamples);
    const double tapRight = readTap (line2, delaySamples);
    write (g * x, tapLeft, tapRight);
    outLeft = tapLeft;
    outRight = tapRight;

    if (fadeCount >= fadeInLength)
        jumpState = normal;
}
