#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>

// One impulse response. A record without frames or without a sample rate stands for none.
struct IrRecord
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    juce::String name;
    double gainDb = 0.0;       // the level correction the audio thread's copy carries, -24..24
    double lawDb = 0.0;        // the level-matching result before clamping
    bool truncated = false;    // the file was cut to one second

    bool holdsResponse() const noexcept { return samples.getNumSamples() > 0 && samples.getNumChannels() > 0 && sampleRate > 0.0; }

    // The copy the audio thread plays: the samples at their corrected level, the rest unchanged.
    std::unique_ptr<IrRecord> copyWithGain() const
    {
        auto copy = std::make_unique<IrRecord>();
        copy->samples.makeCopyOf (samples);
        copy->samples.applyGain (gainDb <= -400.0 ? 0.0f : (float) std::pow (10.0, gainDb / 20.0));
        copy->sampleRate = sampleRate;
        copy->name = name;
        copy->gainDb = gainDb;
        copy->lawDb = lawDb;
        copy->truncated = truncated;
        return copy;
    }
};
