/*
 * Runs the pedals through one active chain and changes their order by fading to a second one.
 * takeOrder copies the active chain into the idle one and starts a counter; while it runs,
 * processHostRate and processOversampled feed both chains, and crossfadeChains blends them and
 * finally swaps their roles. takeOrder belongs before processHostRate, so that both halves of a
 * call agree on whether a change is under way.
 */
#include "engine/PedalBoard.h"

#include <algorithm>
#include <cmath>

int clampPedalOrder (int pedalOrder) noexcept
{
    return std::clamp (pedalOrder, 0, PedalOrderChoice::count - 1);
}

void PedalBoard::prepare (double sampleRate)
{
    fuzzConstants.prepare (4.0 * sampleRate);
    for (auto& chain : chains)
        chain.prepare (sampleRate);

    // At 48 kHz this gives 2880 oversampled samples of delay and 3840 of fade. The minimum of 1
    // keeps the division in crossfadeChains valid.
    orderFadeDelay = std::max (0, (int) std::lround (0.015 * 4.0 * sampleRate));
    orderFadeLength = std::max (1, (int) std::lround (0.02 * 4.0 * sampleRate));
    hostRampStep = 1.0 / (0.01 * sampleRate);
    oversampledRampStep = 1.0 / (0.01 * 4.0 * sampleRate);
}

void PedalBoard::reset (int pedalOrder) noexcept
{
    for (auto& chain : chains)
        chain.reset();
    setOrder (pedalOrder);
}

void PedalBoard::setOrder (int pedalOrder) noexcept
{
    orderFadeCounter = noOrderChange;
    active().order = clampPedalOrder (pedalOrder);
}

void PedalBoard::snapRamps (bool compOn, bool chorusOn, bool fuzzOn) noexcept
{
    for (auto& chain : chains)
        chain.snapRamps (compOn, chorusOn, fuzzOn);
}

void PedalBoard::setLaws (const EngineLaws& laws, double compRelease) noexcept
{
    fuzzConstants.gain = laws.fuzzGain;
    fuzzConstants.volume = laws.fuzzVolume;
    for (auto& chain : chains)
        chain.setLaws (laws.compSustain, compRelease, laws.chorusRateHz, laws.chorusDepthSeconds);
}

// Nothing is queued, so the caller must keep passing the order it wants.
void PedalBoard::takeOrder (int pedalOrder) noexcept
{
    // A change asked for during a crossfade waits for its end.
    if (orderChanging())
        return;

    const int wanted = clampPedalOrder (pedalOrder);

    if (wanted != active().order)
    {
        idle().copyFrom (active());
        idle().order = wanted;
        // A negative count lets the new order run unheard for 15 ms before its fade begins.
        orderFadeCounter = -orderFadeDelay;
    }
}

void PedalBoard::processHostRate (bool compOn, bool chorusOn, bool fuzzOn, int numSamples) noexcept
{
    const PedalControls controls { fuzzConstants, hostRampStep, oversampledRampStep, compOn, chorusOn, fuzzOn };

    // Copied before the active chain runs, so both orders start from the same input.
    if (orderChanging())
        std::copy (active().hostBuffer.begin(), active().hostBuffer.begin() + numSamples, idle().hostBuffer.begin());

    active().processHostRate (controls, numSamples);

    if (orderChanging())
        idle().processHostRate (controls, numSamples);
}

const double* PedalBoard::processOversampled (bool compOn, bool chorusOn, bool fuzzOn, int numSamples) noexcept
{
    const PedalControls controls { fuzzConstants, hostRampStep, oversampledRampStep, compOn, chorusOn, fuzzOn };
    auto& current = active();

    current.processOversampled (controls, numSamples);

    if (orderChanging())
    {
        idle().processOversampled (controls, numSamples);
        crossfadeChains (current.output.data(), idle().output.data(), 4 * numSamples);
    }

    // The mix lies in the chain that was active when the call began, even when the crossfade has just ended.
    return current.output.data();
}

void PedalBoard::crossfadeChains (double* activeOutput, const double* newOutput, int numOversampled) noexcept
{
    for (int j = 0; j < numOversampled; ++j)
    {
        const int c = orderFadeCounter;

        if (c >= orderFadeLength)
        {
            activeOutput[j] = newOutput[j];
        }
        else if (c >= 0)
        {
            // The half-sample offset keeps the smoothstep symmetric: with a length of 3840, t runs
            // from 0.5 / 3840 to 3839.5 / 3840.
            const double t = (c + 0.5) / orderFadeLength;
            const double w = t * t * (3.0 - 2.0 * t);
            activeOutput[j] = activeOutput[j] + (newOutput[j] - activeOutput[j]) * w;
        }

        ++orderFadeCounter;
    }

    // The swap waits for the end of the loop, since a fade can finish mid-call. At 48 kHz with
    // 2048 oversampled samples per call, the fourth call finishes it after 576 and copies the new
    // chain for the other 1472.
    if (orderFadeCounter >= orderFadeLength)
    {
        orderFadeCounter = noOrderChange;
        activeChain = 1 - activeChain;
    }
}
