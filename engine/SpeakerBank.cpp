/*
 * Turns the speaker chains' filter rows into coefficients and gains, and moves the weights with
 * which processSample mixes their outputs. design has to run again for a new sample rate, since
 * both the filters and the fade step depend on it. In each call stepWeights fills sampleWeights
 * before processSample reads them by sample index.
 */
#include "engine/SpeakerBank.h"

#include <algorithm>

void SpeakerBank::design (const Table& chains, const std::array<double, numChains>& gainsDb, double fadeSeconds, double sampleRate) noexcept
{
    for (size_t c = 0; c < (size_t) numChains; ++c)
    {
        for (size_t n = 0; n < (size_t) sectionsPerChain; ++n)
            coefficients[c][n] = designBiquad (chains[c][n], sampleRate);

        activeSections[c] = activeSectionCount (coefficients[c]);

        gains[c] = decibelsToGain (gainsDb[c]);
    }

    // processSample reads coefficients for chain 0 alone; chains 1 and 2 sound from this packed
    // copy, which must follow any change to theirs.
    for (size_t n = 0; n < (size_t) sectionsPerChain; ++n)
    {
        const auto& cream = coefficients[1][n];
        const auto& black = coefficients[2][n];
        pairedCoefficients[n] = { DoublePair { cream.b0, black.b0 }, DoublePair { cream.b1, black.b1 },
                                  DoublePair { cream.b2, black.b2 }, DoublePair { cream.a1, black.a1 },
                                  DoublePair { cream.a2, black.a2 } };
    }

    rampStep = 1.0 / (fadeSeconds * sampleRate);
}

void SpeakerBank::stepWeights (int targetChain, int numSamples) noexcept
{
    // sampleWeights holds 64 entries per chain, so a longer count is cut; a negative one becomes 0
    // and leaves the weights alone.
    numSamples = std::clamp (numSamples, 0, maxCallSamples);

    for (size_t c = 0; c < (size_t) numChains; ++c)
    {
        const double goal = (int) c == targetChain ? 1.0 : 0.0;
        double w = weights[c];

        for (size_t i = 0; i < (size_t) numSamples; ++i)
        {
            // min and max land exactly on the goal, so a faded chain reaches the exact 0.0 that
            // processSample skips.
            w = w < goal ? std::min (goal, w + rampStep) : std::max (goal, w - rampStep);
            sampleWeights[c][i] = w;
        }

        weights[c] = w;
    }
}

void SpeakerBank::snapWeights (int targetChain) noexcept
{
    for (size_t c = 0; c < (size_t) numChains; ++c)
    {
        weights[c] = (int) c == targetChain ? 1.0 : 0.0;
        sampleWeights[c].fill (weights[c]);
    }
}

int SpeakerBank::targetChainFor (int cab, int speaker) noexcept
{
    // Direct and the torn cone take the first voice, as if "Green" were chosen.
    return cab == CabChoice::direct || cab == CabChoice::torn ? SpeakerChoice::green : std::clamp (speaker, 0, numChains - 1);
}

void SpeakerBank::ChannelState::settle() noexcept
{
    for (auto& section : flat)
        section.settle();

    for (size_t n = 0; n < (size_t) sectionsPerChain; ++n)
    {
        // Gathers s1 and s2 of one chain from the two paired arrays, so each lane settles by
        // itself.
        BiquadState lanes[2] = { { pairedS1[n][0], pairedS2[n][0] }, { pairedS1[n][1], pairedS2[n][1] } };

        for (auto& lane : lanes)
            lane.settle();

        pairedS1[n] = DoublePair { lanes[0].s1, lanes[1].s1 };
        pairedS2[n] = DoublePair { lanes[0].s2, lanes[1].s2 };
    }
}
