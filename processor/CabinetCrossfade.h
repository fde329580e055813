#pragma once

#include "engine/Choices.h"

// The fade around a change of cabinet section: into or out of the impulse response, to or from "Direct", or of the
// microphone on a cabinet. The old section fades out, the switch happens at the exact sample where the fade-out
// ends (even inside a block), and the new one fades in. Other changes latch at once. Audio thread only.
class CabinetCrossfade
{
public:
    enum class Stage { steady, fadingOut, fadingIn };

    // Everything in effect at once, no fade running.
    void prepare (double sampleRate, bool irMode, int cab, int micType) noexcept;

    // At the start of a powered block, with what the parameters ask for now.
    void startBlock (bool wantIr, int cab, int micType) noexcept;

    // The piece of the remaining samples to run next: a fade-out ends on a piece boundary.
    int pieceLength (int remaining) const noexcept;

    // In IR mode the fade-in is applied before the convolution, so the response does not ring in at full level.
    bool fadesBeforeConvolution() const noexcept     { return irModeActive && stage == Stage::fadingIn; }
    bool isFading() const noexcept                   { return stage != Stage::steady; }
    void applyGain (float* const* channels, int numChannels, int numSamples) noexcept;

    bool fadeOutHasEnded() const noexcept            { return stage == Stage::fadingOut && cabFadeCounter == 0; }
    // Puts the new section in effect and starts the fade-in; true when the convolution must start from silence.
    bool switchOver (bool wantIr, int cab, int micType) noexcept;

    bool isIrMode() const noexcept                   { return irModeActive; }
    int cab() const noexcept                         { return latchedCab; }
    int micType() const noexcept                     { return latchedMicType; }

private:
    bool irModeActive = false;
    int latchedCab = CabChoice::open1x12;
    int latchedMicType = MicChoice::dynamic;
    Stage stage = Stage::steady;
    int cabFadeCounter = 0;             // samples left in the current fade
    int cabFadeLength = 240;            // each half: 5 ms
};
