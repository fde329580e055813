/*
 * Mutes the output around a preset change by passing one atomic state between two threads: idle,
 * requested, silent, applied and back to idle. apply() requests silence and waits for it, while
 * nextGain(), called once per sample frame, fades out, holds and fades in through its own stages.
 */
#include "processor/PresetMuteHandshake.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
// Halves go to even, as for the cabinet fade: 220.5 samples at 44.1 kHz give 220.
int samplesFor (double seconds, double sampleRate) noexcept
{
    // At least one sample, since the fades divide by these lengths.
    return std::max (1, (int) std::nearbyint (seconds * sampleRate));
}
} // namespace

void PresetMuteHandshake::prepare (double sampleRate) noexcept
{
    // At 48 kHz: 240, 1440 and 480 samples.
    muteFadeOutLength = samplesFor (0.005, sampleRate);
    muteHoldLength = samplesFor (0.03, sampleRate);
    muteFadeInLength = samplesFor (0.01, sampleRate);
    muteStage = 0;
    muteCounter = 0;
    presetMuteState.exchange (idle);
    // Zero means no block yet, so apply() runs without waiting until markBlockEnd has been called.
    lastBlockTime.exchange (0);
}

float PresetMuteHandshake::nextGain() noexcept
{
    switch (muteStage)
    {
        case 0:
        {
            const int shared = presetMuteState.load();
            if (shared == requested)
            {
                muteStage = 1;
                muteCounter = muteFadeOutLength;
            }
            else if (shared == applied)
            {
                // The step finished before a fade began, so there is nothing to undo. The exchange
                // spares a request arriving meanwhile.
                int expected = applied;
                presetMuteState.compare_exchange_strong (expected, idle);
            }
            return 1.0f;
        }
        case 1:
        {
            if (--muteCounter <= 0)
            {
                muteStage = 2;
                int expected = requested;
                presetMuteState.compare_exchange_strong (expected, silent);   // an "applied" after a time-out stays
            }
            return (float) muteCounter / (float) muteFadeOutLength;
        }
        case 2:
            // A new request also ends this wait; stage 0 picks it up after the fade-in.
            if (presetMuteState.load() != silent)
            {
                muteCounter = muteHoldLength;
                muteStage = 3;
            }
            return 0.0f;
        case 3:
            if (--muteCounter <= 0)
            {
                muteCounter = muteFadeInLength;
                muteStage = 4;
            }
            return 0.0f;
        default:
        {
            if (--muteCounter <= 0)
            {
                muteStage = 0;
                int expected = applied;
                presetMuteState.compare_exchange_strong (expected, idle);
            }
            return 1.0f - (float) muteCounter / (float) muteFadeInLength;
        }
    }
}

void PresetMuteHandshake::apply (const std::function<void()>& applyStep)
{
    // Unsigned subtraction keeps the age right when the millisecond counter wraps.
    const std::uint32_t now = juce::Time::getMillisecondCounter();
    const std::uint32_t last = lastBlockTime.load (std::memory_order_relaxed);

    if (last != 0 && now - last < audioRunningWithinMs)
    {
        presetMuteState.exchange (requested);
        const std::uint32_t deadline = now + silenceWaitMs;

        while (presetMuteState.load() != silent)
        {
            // The signed difference survives a wrap too. After 60 ms the step runs even without
            // silence.
            if ((std::int32_t) (deadline - juce::Time::getMillisecondCounter()) <= 0)
                break;
            juce::Thread::yield();
        }

        // Even an apply step that throws must let the audio side fade back in.
        struct ReleaseSilence
        {
            PresetMuteHandshake& handshake;
            ~ReleaseSilence()
            {
                // Counted before "applied" is published, so whoever sees that state also sees the
                // new count.
                handshake.stateCounter.fetch_add (1);
                handshake.presetMuteState.exchange (applied);
            }
        } release { *this };

        applyStep();
        return;
    }

    applyStep();
    stateCounter.fetch_add (1);
}
