#pragma once

#include <cmath>

// The loudness measure's pre-filter: a cookbook approximation of the BS.1770 K-weighting (shelf, then high-pass).
struct KWeighting
{
    float shelfB0 = 1, shelfB1 = 0, shelfB2 = 0, shelfA1 = 0, shelfA2 = 0;
    float highPassB0 = 1, highPassB1 = 0, highPassA1 = 0, highPassA2 = 0;     // b2 equals b0
    float shelfS1 = 0, shelfS2 = 0, highPassS1 = 0, highPassS2 = 0;

    void clear() noexcept   { shelfS1 = shelfS2 = highPassS1 = highPassS2 = 0.0f; }

    float process (float x) noexcept
    {
        const float s = shelfB0 * x + shelfS1;
        shelfS1 = shelfB1 * x - shelfA1 * s + shelfS2;
        shelfS2 = shelfB2 * x - shelfA2 * s;

        const float y = highPassB0 * s + highPassS1;
        highPassS1 = highPassB1 * s - highPassA1 * y + highPassS2;
        highPassS2 = highPassB0 * s - highPassA2 * y;
        return y;
    }
};

void designKWeighting (KWeighting& pair, double sampleRate) noexcept;

// The "Torn" cabinet's cone: loud notes set off a band-limited rattle that holds and then stops at a gate,
// with the level kept close to the input's by a K-weighted loudness correction. Single precision throughout.
struct TornCone
{
    double sampleRate = 48000.0;
    float tearAmount = 0.7f, rattleHold = 0.45f;

    float threshold = 0, rattleGain = 0, drive = 0, gate = 0;     // derived by design
    float attack = 1, release = 1, holdDecay = 0;
    float bandHigh = 1, bandLow = 1;
    float powerCoefficient = 1;

    float envelope = 0, activity = 0, lowA = 0, lowB = 0, band = 0;
    float powerDry = 0, powerCross = 0, powerRattle = 0;
    KWeighting inputWeighting, bandWeighting;

    void prepare (double rate) noexcept;
    void design() noexcept;
    void reset() noexcept;

    // Once per call in which the stage ran: decayed states become 0, an overflowed stage starts again.
    void settle() noexcept;

    float onePoleCoefficient (double frequencyHz) const noexcept;

    float processSample (float x) noexcept;
};
