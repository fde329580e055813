#pragma once

#include "engine/DelayUnit.h"
#include "engine/Downsampler4x.h"
#include "engine/EngineLaws.h"
#include "engine/EngineParams.h"
#include "engine/GainRamp.h"
#include "engine/PlateReverb.h"
#include "engine/VuNeedle.h"

#include <array>

// The parallel effects loop between preamp and power amp: the preamp's 4x signal at the host
// rate, scaled by the input gain, through the plate and the delay in either order; their wet sum,
// scaled by the output gain, is the stereo return. While nothing is wanted and the tails have
// died away the rack idles, and the engine runs mono.
struct Rack
{
    static constexpr int maxSamples = 64;
    static constexpr double silentWetSum = 1e-6;

    PlateReverb reverb;
    DelayUnit delay;
    Downsampler4x decimator;                  // the preamp's 4x output into the rack
    VuNeedle needle;

    double rampStep = 1.0 / 480.0;            // on/off ramps: 10 ms
    double orderRampStep = 1.0 / 960.0;       // loop-order crossfade: 20 ms
    int gainRampLength = 960;                 // input and output gains: 20 ms
    double reverbMix = 0.3, delayMix = 0.3;

    double reverbOnRamp = 0.0, delayOnRamp = 0.0, rackOnRamp = 0.0;
    double loopOrderRamp = 0.0;               // 0 reverb feeds delay, 1 delay feeds reverb
    GainRamp inputGain, outputGain;
    double reverbMono = 0.0, delayMono = 0.0; // each unit's mono wet output of the previous sample
    bool running = false;                     // the rack runs, and the engine is stereo

    std::array<double, maxSamples> returnLeft {}, returnRight {};

    void prepare (double sampleRate);
    void reset() noexcept;
    void snapRamps (const EngineParams& params) noexcept;

    // The rack's knobs, through their laws.
    void setLaws (const EngineLaws& laws) noexcept;

    // New level targets ramp over 20 ms from wherever the gains are.
    void rampInputTo (double decibels) noexcept     { inputGain.rampTo (decibelsToGain (decibels), gainRampLength); }
    void rampOutputTo (double decibels) noexcept    { outputGain.rampTo (decibelsToGain (decibels), gainRampLength); }

    // A state or preset was loaded: the delay takes its new time at once while idle, faded while running.
    void takeLoadedState() noexcept                 { delay.takeLoadedState (running); }

    // One call: decides whether the rack runs, and if so fills the returns from the preamp's
    // 4 x numSamples samples; otherwise only the needle falls back.
    void process (const double* preampOversampled, int numSamples, const EngineParams& params) noexcept;

    // A unit is switched on or still fading, and the rack is switched on or still fading.
    bool isWanted (const EngineParams& params) const noexcept;

private:
    void idle (int numSamples, const EngineParams& params) noexcept;
};
