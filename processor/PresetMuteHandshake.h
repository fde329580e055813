#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Silences the output around a preset's burst of parameter changes: the message side asks for a fade-out, waits a
// little for silence, applies, and the audio side holds the silence briefly before fading back in.
class PresetMuteHandshake
{
public:
    enum SharedState { idle = 0, requested = 1, silent = 2, applied = 3 };

    static constexpr std::uint32_t audioRunningWithinMs = 100;
    static constexpr std::uint32_t silenceWaitMs = 60;

    explicit PresetMuteHandshake (std::atomic<int>& stateCounterToBump) noexcept : stateCounter (stateCounterToBump) {}

    // Audio thread: lengths follow the rate; a running cycle ends.
    void prepare (double sampleRate) noexcept;
    bool isActive() const noexcept { return muteStage != 0 || presetMuteState.load() != idle; }
    float nextGain() noexcept;
    void markBlockEnd (std::uint32_t nowMs) noexcept { lastBlockTime.store (nowMs, std::memory_order_relaxed); }

    // Message thread: runs applyStep, muted when audio is running.
    void apply (const std::function<void()>& applyStep);

    std::atomic<int> presetMuteState { idle };
    std::atomic<std::uint32_t> lastBlockTime { 0 };

private:
    std::atomic<int>& stateCounter;
    int muteStage = 0, muteCounter = 0;
    int muteFadeOutLength = 240, muteHoldLength = 1440, muteFadeInLength = 480;
};
