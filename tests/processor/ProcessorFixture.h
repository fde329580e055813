#pragma once

#include "processor/TarnfellProcessor.h"

#include <random>

// A processor as a host drives it: mono in, stereo out, 48 kHz, parameters written straight into the raw values.
struct ProcessorFixture
{
    explicit ProcessorFixture (int maximumBlockSize = 4096, double sampleRate = 48000.0)
    {
        processor.prepareToPlay (sampleRate, maximumBlockSize);
    }

    void set (const char* id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }

    // Runs one block of a mono input through the processor and returns the stereo output.
    juce::AudioBuffer<float> run (const std::vector<float>& in, bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer (2, (int) in.size());
        for (int i = 0; i < (int) in.size(); ++i)
        {
            buffer.setSample (0, i, in[(size_t) i]);
            buffer.setSample (1, i, 12345.0f);   // the processor must clear outputs without an input
        }
        juce::MidiBuffer midi;
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        return buffer;
    }

    TarnfellProcessor processor;
};

inline std::vector<float> noise (int numSamples, unsigned seed, float level = 0.1f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-level, level);
    std::vector<float> samples ((size_t) numSamples);
    for (auto& s : samples)
        s = distribution (generator);
    return samples;
}
