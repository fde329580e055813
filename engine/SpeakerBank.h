#pragma once

#include "engine/Biquad.h"
#include "engine/Choices.h"

#include <array>

// The three speaker voices ("Green", "Cream", "Black"), crossfaded when the speaker or the cabinet changes.
struct SpeakerBank
{
    static constexpr int numChains = SpeakerChoice::count, sectionsPerChain = 4, maxCallSamples = 64;
    static constexpr double rampSeconds = 0.03;

    using Table = std::array<std::array<FilterRow, sectionsPerChain>, numChains>;

    static constexpr Table table {{
        {{ {}, {}, {}, {} }},
        {{ { BiquadType::lowShelf,  40.0,   0.41, 3.5 },
           { BiquadType::peak,      2300.0, 1.38, -2.9 },
           { BiquadType::peak,      5800.0, 3.22, 0.8 },
           { BiquadType::highShelf, 3600.0, 0.8,  5.4 } }},
        {{ { BiquadType::lowShelf,  180.0,  0.76, -3.3 },
           { BiquadType::peak,      2700.0, 1.23, 3.2 },
           { BiquadType::peak,      4900.0, 1.84, 3.5 },
           {} }},
    }};
    static constexpr std::array<double, numChains> chainGainsDb { 0.0, 0.2, -0.5 };

    std::array<std::array<BiquadCoefficients, sectionsPerChain>, numChains> coefficients {};
    std::array<int, numChains> activeSections {};                       // the flat chain runs none
    std::array<double, numChains> gains { 1.0, 1.0, 1.0 };
    std::array<double, numChains> weights { 1.0, 0.0, 0.0 };           // where the crossfade stands now
    std::array<std::array<double, maxCallSamples>, numChains> sampleWeights {};   // per sample of this call
    double rampStep = 1.0 / (rampSeconds * 48000.0);                    // the largest weight change per sample

    void design (const Table& chains, const std::array<double, numChains>& gainsDb, double fadeSeconds, double sampleRate) noexcept;

    // Once per call, before any sample: the weights walk toward the target chain by at most rampStep per sample.
    void stepWeights (int targetChain, int numSamples) noexcept;
    void snapWeights (int targetChain) noexcept;

    // The chain to sound: Direct and Torn always take the flat chain.
    static int targetChainFor (int cab, int speaker) noexcept;

    struct ChannelState
    {
        std::array<std::array<BiquadState, sectionsPerChain>, numChains> sections {};
        void settle() noexcept;
    };

    double processSample (ChannelState& state, double x, int sampleIndex) const noexcept
    {
        double sum = 0.0;

        // Every chain runs on every sample, so one that fades in starts from a state already in step.
        for (int c = 0; c < numChains; ++c)
        {
            const double y = processCascade (state.sections[(size_t) c], coefficients[(size_t) c], activeSections[(size_t) c], x);
            const double w = sampleWeights[(size_t) c][(size_t) sampleIndex];

            if (w != 0.0)
                sum += w * gains[(size_t) c] * y;
        }

        return sum;
    }
};
