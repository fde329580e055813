#pragma once

#include <algorithm>
#include <array>

// The dry path of power-off and bypass: the input five samples late, so it lines up with the
// latency the plug-in reports for the amp.
struct DryLatencyLine
{
    static constexpr int ringLength = 6;
    static constexpr int maxChannels = 2;

    std::array<std::array<float, ringLength>, maxChannels> ring {};
    int writeIndex = 0;

    void clear() noexcept
    {
        for (auto& channel : ring)
            channel.fill (0.0f);

        writeIndex = 0;
    }

    // Keeps the ring current while the amp runs, so switching to the dry path is seamless.
    void write (float* const* channels, int numInputs, int numSamples) noexcept
    {
        numInputs = std::clamp (numInputs, 0, maxChannels);

        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < numInputs; ++c)
                ring[(size_t) c][(size_t) writeIndex] = channels[c][i];

            writeIndex = (writeIndex + 1) % ringLength;
        }
    }

    // In place: a mono input feeds both outputs.
    void processBypassed (float* const* channels, int numInputs, int numOutputs, int numSamples) noexcept
    {
        numInputs = std::clamp (numInputs, 0, maxChannels);
        numOutputs = std::clamp (numOutputs, 0, maxChannels);

        if (numInputs == 0 || numOutputs == 0)
            return;

        for (int i = 0; i < numSamples; ++i)
        {
            const int next = (writeIndex + 1) % ringLength;

            for (int c = 0; c < numInputs; ++c)
                ring[(size_t) c][(size_t) writeIndex] = channels[c][i];

            for (int k = 0; k < numOutputs; ++k)
                channels[k][i] = ring[(size_t) std::min (k, numInputs - 1)][(size_t) next];

            writeIndex = next;
        }
    }
};
