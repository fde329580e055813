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

    // The flat chain alone; the two voiced chains side by side in two lanes (lane 0 "Cream", lane 1 "Black"),
    // where every section runs: one that passes its input through changes nothing but the sign of a zero.
    struct PairedSection
    {
        DoublePair b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    };
    std::array<PairedSection, sectionsPerChain> pairedCoefficients {};
    static_assert (numChains == 3, "one flat chain and one pair of voiced chains");

    struct ChannelState
    {
        std::array<BiquadState, sectionsPerChain> flat {};
        std::array<DoublePair, sectionsPerChain> pairedS1 {}, pairedS2 {};
        void settle() noexcept;
    };

    double processSample (ChannelState& state, double x, int sampleIndex) const noexcept
    {
        // Every chain runs on every sample, so one that fades in starts from a state already in step.
        const double flatOut = processCascade (state.flat, coefficients[0], activeSections[0], x);
        DoublePair y = { x, x };

        for (size_t n = 0; n < (size_t) sectionsPerChain; ++n)
        {
            const auto& k = pairedCoefficients[n];
            auto& s1 = state.pairedS1[n];
            auto& s2 = state.pairedS2[n];
            const DoublePair in = y;
            y = k.b0 * in + s1;
            s1 = k.b1 * in - k.a1 * y + s2;
            s2 = k.b2 * in - k.a2 * y;
        }

        const double outs[numChains] = { flatOut, y[0], y[1] };
        double sum = 0.0;

        for (size_t c = 0; c < (size_t) numChains; ++c)
        {
            const double w = sampleWeights[c][(size_t) sampleIndex];

            if (w != 0.0)
                sum += w * gains[c] * outs[c];
        }

        return sum;
    }
};
