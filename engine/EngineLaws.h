#pragma once

#include "engine/EngineParams.h"

// What the knobs mean to the stages: every law from engine units to the values the stages run on.
// A knob enters as k = knob / 10 clamped to 0..1, so values outside 0..10 clamp.
struct EngineLaws
{
    double inputGain = 1.0;
    double driveDivider = 0.03;         // the drive channel's input divider at the tap
    double gainLaw = 0.1;
    double driveVolumeLaw = 0.1;
    double masterGain = 0.06;
    double presencePole = 0.0;          // one-pole at the four-times rate, 20 kHz at 0 down to 1.5 kHz at 10
    double outputGain = 1.0;
    double fuzzGain = 1.0;
    double fuzzVolume = 0.0;
    double compSustain = 5.0;           // the compressor applies its own laws to sustain and release
    double chorusRateHz = 0.15;
    double chorusDepthSeconds = 0.003;
    double reverbDecay = 0.54;
    double delaySamples = 1.0;
    double delayFeedback = 0.0;
    double reverbMix = 0.0;
    double delayMix = 0.0;
};

EngineLaws computeEngineLaws (const EngineParams& params, double sampleRate) noexcept;
