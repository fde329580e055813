#pragma once

#include "engine/EngineLaws.h"
#include "engine/PedalChain.h"

// The engine's two pedal chains. A change of order is never heard as a jump: the idle chain takes a copy
// of the active one and the new order, both run on the same input, the old order holds for 15 ms (which
// also refills the new order's four-times chorus line) and a 20 ms smoothstep crossfades to the new one.
struct PedalBoard
{
    static constexpr int noOrderChange = 1 << 30;

    FuzzConstants fuzzConstants;
    std::array<PedalChain, 2> chains;
    int activeChain = 0;
    int orderFadeCounter = noOrderChange;       // negative while holding, then counts the crossfade
    int orderFadeDelay = 0;                     // four-times samples
    int orderFadeLength = 1;                    // four-times samples
    double hostRampStep = 1.0 / 480.0;
    double oversampledRampStep = 0.001;

    // Sizes the chorus lines of both chains: allocates, so never on the audio thread.
    void prepare (double sampleRate);
    void reset (int pedalOrder) noexcept;
    // Ends any order change and runs the given order at once.
    void setOrder (int pedalOrder) noexcept;
    void snapRamps (bool compOn, bool chorusOn, bool fuzzOn) noexcept;
    // Once per engine call. The compressor takes its release knob itself: it reacts to the knob moving.
    void setLaws (const EngineLaws& laws, double compRelease) noexcept;

    bool orderChanging() const noexcept         { return orderFadeCounter != noOrderChange; }
    PedalChain& active() noexcept               { return chains[(size_t) activeChain]; }
    PedalChain& idle() noexcept                 { return chains[(size_t) (1 - activeChain)]; }

    // The steps of one engine call, in order: look at the wanted order, fill input(), run both halves.
    void takeOrder (int pedalOrder) noexcept;
    float* input() noexcept                     { return active().hostBuffer.data(); }
    void processHostRate (bool compOn, bool chorusOn, bool fuzzOn, int numSamples) noexcept;
    // Returns the 4 x numSamples samples for the preamp.
    const double* processOversampled (bool compOn, bool chorusOn, bool fuzzOn, int numSamples) noexcept;

    // Mixes the new chain's output into the active one's; swaps the chains once the crossfade is over.
    void crossfadeChains (double* activeOutput, const double* newOutput, int numOversampled) noexcept;
};

int clampPedalOrder (int pedalOrder) noexcept;
