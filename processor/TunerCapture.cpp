#include "processor/TunerCapture.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

TunerCapture::Biquad designHighPass (double hz, double twiceQ, double rate) noexcept
{
    const double w = 2.0 * pi * hz / rate, c = std::cos (w), alpha = std::sin (w) / twiceQ, d = 1.0 + alpha;
    TunerCapture::Biquad f;
    f.b0 = f.b2 = (1.0 + c) / 2.0 / d;
    f.b1 = -(1.0 + c) / d;
    f.a1 = -2.0 * c / d;
    f.a2 = (1.0 - alpha) / d;
    return f;
}

TunerCapture::Biquad designLowPass (double hz, double twiceQ, double rate) noexcept
{
    const double w = 2.0 * pi * hz / rate, c = std::cos (w), alpha = std::sin (w) / twiceQ, d = 1.0 + alpha;
    TunerCapture::Biquad f;
    f.b0 = f.b2 = (1.0 - c) / 2.0 / d;
    f.b1 = (1.0 - c) / d;
    f.a1 = -2.0 * c / d;
    f.a2 = (1.0 - alpha) / d;
    return f;
}
} // namespace

void TunerCapture::prepare (double sampleRate) noexcept
{
    hostRate = sampleRate;
    const long rounded = std::lround (sampleRate / 12000.0);
    factor = rounded < 2 ? 1 : (int) rounded;
    const double decimatedRate = sampleRate / factor;
    ringRate.store (decimatedRate, std::memory_order_relaxed);

    // Twice the section Qs: 0.7071 for the high-pass; 0.5412 and 1.3066 of a fourth-order Butterworth low-pass.
    highPass = designHighPass (7.2, 1.4142, sampleRate);
    lowPass1 = designLowPass (0.42 * decimatedRate, 1.0824, sampleRate);
    lowPass2 = designLowPass (0.42 * decimatedRate, 2.6132, sampleRate);
    phase = 0;
}

void TunerCapture::push (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! open.load (std::memory_order_relaxed) || numChannels <= 0)
        return;

    if (resetRequest.exchange (false))
    {
        highPass.reset();
        lowPass1.reset();
        lowPass2.reset();
        phase = 0;
    }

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
            ring[count & (ringSize - 1)].store (y, std::memory_order_relaxed);
            writeCount.store (++count, std::memory_order_release);
        }
    }
}
