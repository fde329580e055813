/*
 * Fades the signal down to 0, lets the caller swap cabinet sections there, and fades it up again.
 * A block begins with startBlock; its samples then pass through applyGain in pieces sized by
 * pieceLength. Once fadeOutHasEnded is true, switchOver must follow, because applyGain does not
 * leave the fading-out stage by itself.
 */
#include "processor/CabinetCrossfade.h"

#include <algorithm>
#include <cmath>

void CabinetCrossfade::prepare (double sampleRate, bool irMode, int cab, int micType) noexcept
{
    stage = Stage::steady;
    cabFadeCounter = 0;
    // At least one sample, as applyGain divides by this length; 48 kHz gives 240.
    cabFadeLength = std::max (1, (int) std::nearbyint (0.005 * sampleRate));
    irModeActive = irMode;
    latchedCab = cab;
    latchedMicType = micType;
}

void CabinetCrossfade::startBlock (bool wantIr, int cab, int micType) noexcept
{
    // Between two cabinets, or of the speaker, the engine's own crossfades suffice.
    const bool modeChange = wantIr != irModeActive;
    const bool directChange = ! modeChange && cab != latchedCab && (cab == CabChoice::direct || latchedCab == CabChoice::direct);
    const bool micChange = ! modeChange && micType != latchedMicType && cab != CabChoice::direct
                           && latchedCab != CabChoice::direct;

    if ((modeChange || directChange || micChange) && stage == Stage::steady)
    {
        cabFadeCounter = cabFadeLength;
        stage = Stage::fadingOut;
    }

    // A change that arrives during a fade waits for the first block after it.
    if (stage == Stage::steady)
    {
        // The mode needs no latching: a steady stage here means wantIr already equals
        // irModeActive.
        latchedCab = cab;
        latchedMicType = micType;
    }
}

int CabinetCrossfade::pieceLength (int remaining) const noexcept
{
    return stage == Stage::fadingOut ? std::min (remaining, cabFadeCounter) : remaining;
}

void CabinetCrossfade::applyGain (float* const* channels, int numChannels, int numSamples) noexcept
{
    const float length = (float) cabFadeLength;
    for (int i = 0; i < numSamples; ++i)
    {
        float g = 1.0f;
        if (stage == Stage::fadingOut)
        {
            // Counting down before reading ends the fade on exactly 0: a length of 240 gives
            // 239/240 down to 0.
            --cabFadeCounter;
            g = (float) cabFadeCounter / length;
        }
        else if (stage == Stage::fadingIn)
        {
            // Reading before counting down starts the fade-in at exactly 0.
            g = 1.0f - (float) cabFadeCounter / length;
            if (--cabFadeCounter <= 0)
                stage = Stage::steady;
        }
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}

bool CabinetCrossfade::switchOver (bool wantIr, int cab, int micType) noexcept
{
    irModeActive = wantIr;
    latchedCab = cab;
    latchedMicType = micType;
    cabFadeCounter = cabFadeLength;
    stage = Stage::fadingIn;
    return irModeActive;
}
