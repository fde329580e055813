/*
 * Averages the channels of each host block to mono, filters the result and keeps one sample in
 * every factor for the ring. prepare sets the filters and the factor that push depends on; push
 * returns at once while the capture is closed.
 */
#include "processor/TunerCapture.h"

#include <cmath>

void TunerCapture::prepare (double sampleRate) noexcept
{
    hostRate = sampleRate;
    const long rounded = std::lround (sampleRate / 12000.0);
    // Rates below 18 kHz are not decimated. At 44100 Hz, 3.675 rounds to 4 and the ring runs at
    // 11025 Hz, so pitch must be worked out from ringRate.
    factor = rounded < 2 ? 1 : (int) rounded;
    const double decimatedRate = sampleRate / factor;
    ringRate.store (decimatedRate, std::memory_order_relaxed);

    // The low-pass is a fourth-order Butterworth: sections of Q 0.5412 and 1.3066.
    highPass.k = designBiquad (BiquadType::highPass, 7.2, 0.7071, 0.0, sampleRate);
    lowPass1.k = designBiquad (BiquadType::lowPass, 0.42 * decimatedRate, 0.5412, 0.0, sampleRate);
    lowPass2.k = designBiquad (BiquadType::lowPass, 0.42 * decimatedRate, 1.3066, 0.0, sampleRate);
    restartFromRest();
}

void TunerCapture::restartFromRest() noexcept
{
    highPass.reset();
    lowPass1.reset();
    lowPass2.reset();
    phase = 0;
}

void TunerCapture::push (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! open.load (std::memory_order_acquire) || numChannels <= 0)
        return;

    if (resetRequest.exchange (false))
        restartFromRest();

    const float scale = 1.0f / (float) numChannels;
    auto count = writeCount.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            sum += channels[c][i];

        const float y = lowPass2.process (lowPass1.process (highPass.process (sum * scale)));

        if (++phase >= factor)
        {
            phase = 0;
            // The mask serves as the wrap because ringSize is a power of two: count 8193 lands in
            // slot 1.
            ring[count & (ringSize - 1)].store (y, std::memory_order_relaxed);
            writeCount.store (++count, std::memory_order_release);
        }
    }
}
