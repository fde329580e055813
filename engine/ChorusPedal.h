#pragma once

#include "engine/DelayLine.h"

// The chorus pedal "Sorvo": one delay line swept by a sine around 7 ms, read with linear interpolation,
// low-passed at 7 kHz and mixed in equal parts with the dry signal.
struct ChorusLine
{
    static constexpr double centreSeconds = 0.007;
    static constexpr double mix = 0.7296;

    DelayLine line;
    double rate = 48000.0;
    double phase = 0.0, phaseIncrement = 0.0;       // LFO cycles, cycles per sample
    double depth = 0.0, depthTarget = 0.0;          // samples
    double depthSmoothing = 1.0;
    double lowpassCoefficient = 0.0;
    double lowpassState = 0.0;
    bool snapDepth = true;

    // Sizes the line: allocates, so never on the audio thread.
    void prepare (double lineRate);
    void reset() noexcept;
    // Copies another line of the same rate, contents included, into this line's own storage.
    void copyFrom (const ChorusLine& other) noexcept;

    // The sweep's rate and depth, from the speed knob's laws.
    void setLaw (double rateHz, double depthSeconds) noexcept;
    double process (double x, double onRamp) noexcept;
    // Keeps the line filled while the pedal is off, so switching on starts with a full line.
    void feed (double x) noexcept;
};
