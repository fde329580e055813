/*
 * Turns one set of engine parameters into stage values in a single stateless pass: decibels become
 * gains, while cutoff, chorus and delay times follow exponential laws, so equal knob turns give
 * equal ratios.
 */
#include "engine/EngineLaws.h"

#include "engine/DelayUnit.h"
#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>

EngineLaws computeEngineLaws (const EngineParams& p, double sampleRate) noexcept
{
    const double oversampledPeriod = 1.0 / (4.0 * sampleRate);
    const double tap = knobPosition (p.driveTap);

    EngineLaws laws;
    laws.inputGain = decibelsToGain (p.input);
    laws.driveDivider = (25000.0 * tap + 4700.0) / (25000.0 * tap + 474700.0);
    laws.gainLaw = audioTaper (p.gain);
    laws.driveVolumeLaw = audioTaper (p.driveVolume);
    laws.masterGain = audioTaper (p.master);
    // The cutoff is 20000 x 0.075^k Hz: presence 5 gives about 5477 Hz, a pole near 0.836 at a 48
    // kHz host rate.
    laws.presencePole = std::exp (-twoPi * 20000.0 * std::pow (0.075, knobPosition (p.presence)) * oversampledPeriod);
    laws.outputGain = decibelsToGain (p.output - 9.0);
    laws.fuzzGain = decibelsToGain (36.0 * knobPosition (p.fuzz) + 14.0);
    laws.fuzzVolume = audioTaper (p.fuzzVolume) / 1.1;
    laws.compSustain = p.compSustain;
    laws.chorusRateHz = 0.15 * std::pow (100.0 / 3.0, knobPosition (p.chorusSpeed));
    laws.chorusDepthSeconds = 0.003 * std::pow (0.2, knobPosition (p.chorusSpeed));
    laws.reverbDecay = 0.25 + 0.58 * knobPosition (p.reverbDecay);
    // Time knob 5 gives about 0.245 s, or 11753.5 samples at 48 kHz after the latency is taken
    // off. The floor of 1 is the shortest delay DelayUnit can read.
    laws.delaySamples = std::max (1.0, 0.06 * std::pow (50.0 / 3.0, knobPosition (p.delayTime)) * sampleRate
                                           - DelayUnit::latencySamples);
    laws.delayFeedback = 0.85 * knobPosition (p.delayRepeats);
    laws.reverbMix = knobPosition (p.reverbMix);
    laws.delayMix = knobPosition (p.delayMix);
    return laws;
}
