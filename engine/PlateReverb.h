#pragma once

#include "engine/DelayLine.h"

#include <array>

// One side of the figure-of-eight tank: its four lines, their lengths at this rate, its damping
// state, and the seven output taps (at this rate) that make up the output on this side.
struct PlateTankHalf
{
    DelayLine modulatedAllpass, delay1, allpass, delay2;
    int modulatedLength = 1, delay1Length = 1, allpassLength = 1, delay2Length = 1;
    std::array<int, 7> outputTaps {};
    double dampState = 0.0;
};

// Plate topology, delay lengths and output taps after Dattorro, "Effect Design", JAES 1997,
// scaled from his 29761 Hz design rate. Mono in, stereo out, one host-rate sample per call.
// Departures from the paper: the pre-delay is 12 ms less the rack's latency, the tank damps
// with 1 - 0.35 at the design rate, the second decay diffusion is fixed at 0.5, and the decay
// runs from 0.25 to 0.83.
struct PlateReverb
{
    static constexpr double designRate = 29761.0;
    static constexpr double outputGain = 0.6;
    static constexpr double modulatedGain = -0.7, tankAllpassGain = 0.5;
    static constexpr std::array<double, 4> diffuserGains { 0.75, 0.75, 0.625, 0.625 };

    double sampleRate = 48000.0;
    double scale = 48000.0 / designRate;
    double decay = 0.54;                          // from the decay knob's law, 0.25 to 0.83
    double bandwidth = 0.0, damping = 0.0;        // one-pole coefficients, rate-invariant in time
    double lfoIncrement = 0.0;                    // 0.8 Hz in cycles per sample
    double excursionSamples = 0.0;                // the tank modulation's depth at this rate
    int preDelay = 1;
    std::array<int, 4> diffuserLengths {};

    double bandwidthState = 0.0, lfoPhase = 0.0;

    DelayLine preDelayLine;
    std::array<DelayLine, 4> diffusers;
    PlateTankHalf left, right;

    // A design length in samples at this rate: never below one sample.
    static int scaledLength (int designLength, double scale) noexcept;

    void prepare (double newSampleRate, int latencySamples = 4);
    void reset() noexcept;
    void process (double x, double& outLeft, double& outRight) noexcept;

private:
    void runTankHalf (PlateTankHalf& half, double input, double modulatedDelay) noexcept;
};
