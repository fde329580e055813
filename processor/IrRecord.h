#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One impulse response. A record without frames or without a sample rate stands for none.
struct IrRecord
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    juce::String name;
    double gainDb = 0.0;
    double lawDb = 0.0;
    bool truncated = false;

    bool holdsResponse() const noexcept { return samples.getNumSamples() > 0 && samples.getNumChannels() > 0 && sampleRate > 0.0; }
};
