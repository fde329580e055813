#pragma once

#include "engine/Choices.h"
#include "engine/ChorusPedal.h"
#include "engine/CompressorPedal.h"
#include "engine/FuzzPedal.h"
#include "engine/Upsampler4x.h"

#include <array>

// What the pedals take from one engine call: the switches of the current parameters and the ramp steps.
struct PedalControls
{
    const FuzzConstants& fuzz;
    double hostRampStep;            // per host sample: 10 ms
    double oversampledRampStep;     // per four-times sample: 10 ms
    bool compOn, chorusOn, fuzzOn;
};

// The three pedals in one order. The fuzz runs at four times the host rate; a pedal before it runs at the
// host rate and a pedal after it at four times, where the chain hands its output to the preamp.
struct PedalChain
{
    static constexpr int maxHostSamples = 64;
    static constexpr int maxOversampledSamples = 4 * maxHostSamples;

    Compressor compressor;
    ChorusLine chorusHost, chorusOversampled;
    Upsampler4x upsampler;
    FuzzState fuzz;
    std::array<float, maxHostSamples> hostBuffer {};            // the chain's input; host-rate pedals work in place
    std::array<float, maxOversampledSamples> oversampledBuffer {};
    std::array<double, maxOversampledSamples> output {};        // what the preamp reads
    double compOnRamp = 0.0, chorusOnRamp = 0.0, fuzzOnRamp = 0.0;
    double compGain = 1.0;                                      // the last gain of a compressor after the fuzz
    int order = 0;

    // Sizes the chorus lines: allocates, so never on the audio thread.
    void prepare (double sampleRate);
    void reset() noexcept;
    // Takes over another prepared chain completely, line contents included, without allocating.
    void copyFrom (const PedalChain& other) noexcept;

    void setLaws (double compSustain, double compRelease, double chorusRateHz, double chorusDepthSeconds) noexcept;
    void snapRamps (bool compOn, bool chorusOn, bool fuzzOn) noexcept;

    // The pedals before the fuzz, in place on hostBuffer.
    void processHostRate (const PedalControls& controls, int numSamples) noexcept;
    // Upsamples hostBuffer and runs the fuzz and the pedals after it into output (4 x numSamples).
    void processOversampled (const PedalControls& controls, int numSamples) noexcept;

private:
    int fuzzPosition() const noexcept;
    void runChorusAtHostRate (const PedalControls& controls, int numSamples) noexcept;
    void runCompressorAtHostRate (const PedalControls& controls, int numSamples) noexcept;
    void runFuzz (const PedalControls& controls, int numOversampled) noexcept;
    void runChorusOversampled (const PedalControls& controls, int numSamples) noexcept;
    void runCompressorOversampled (const PedalControls& controls, int numSamples) noexcept;
};

// A linear 10 ms switch ramp: stepped first, then used; it never overshoots.
inline double stepRamp (double ramp, bool on, double step) noexcept
{
    return on ? (ramp + step < 1.0 ? ramp + step : 1.0) : (ramp - step > 0.0 ? ramp - step : 0.0);
}
