#pragma once

#include "processor/IrRecord.h"

#include <functional>
#include <memory>

// A record whose sample c, i is value (c, i).
inline std::unique_ptr<IrRecord> makeIr (int numChannels, int length, double sampleRate,
                                         const std::function<float (int, int)>& value, const juce::String& name = "Test Cab")
{
    auto record = std::make_unique<IrRecord>();
    record->samples.setSize (numChannels, length);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < length; ++i)
            record->samples.setSample (c, i, value (c, i));
    record->sampleRate = sampleRate;
    record->name = name;
    return record;
}

// An impulse of the given height per channel, delaySamples late.
inline std::unique_ptr<IrRecord> makeImpulse (std::vector<float> heights, int delaySamples = 0, int length = 64)
{
    return makeIr ((int) heights.size(), length, 48000.0,
                   [heights, delaySamples] (int c, int i) { return i == delaySamples ? heights[(size_t) c] : 0.0f; });
}
