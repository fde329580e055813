#pragma once

#include "engine/DelayLine.h"

// Ping-pong echo of up to one second. The mono input and the right echoes feed line 1, whose
// echoes come out on the left; the left echoes feed line 2, whose echoes come out on the right.
// Each pass through line 1 is darkened, thinned and soft-clipped. The time glides over 150 ms;
// after a loaded state it jumps instead, hidden by a short fade-out and a fade-in of the input.
struct DelayUnit
{
    enum JumpState { normal = 0, jumpRequested = 1, fadingOut = 2, fadingIn = 3 };

    static constexpr double lowpassHz = 3500.0, highpassHz = 100.0;
    static constexpr double glideSeconds = 0.15, fadeOutSeconds = 0.005, fadeInSeconds = 0.02;

    DelayLine line1, line2;
    double sampleRate = 48000.0;
    double lowpass = 0.0, highpass = 0.0;         // one-pole poles
    double timeSmoothing = 0.0;                   // per-sample step of the 150 ms glide
    double lowpassState = 0.0, highpassOut = 0.0, highpassIn = 0.0;
    double delaySamples = 1.0, targetSamples = 1.0;   // the target from the time knob's law
    double feedback = 0.0;                        // from the repeats knob's law, 0 to 0.85
    static constexpr int latencySamples = 4;      // what the rack's round trip through the half-bands adds
    int fadeOutLength = 1, fadeInLength = 1;
    int fadeCount = 0;
    int jumpState = normal;

    void prepare (double newSampleRate);
    void reset() noexcept;

    void snapTime() noexcept                      { delaySamples = targetSamples; }

    // A state or preset was loaded: while the rack is idle the time is simply set; while it runs
    // the jump is faded, and a request in the middle of a fade is ignored.
    void takeLoadedState (bool rackRunning) noexcept;

    void process (double x, double& outLeft, double& outRight) noexcept;
    void write (double x, double tapLeft, double tapRight) noexcept;

private:
    void processFading (double x, double& outLeft, double& outRight) noexcept;
    void clearLinesAndFilters() noexcept;
};
