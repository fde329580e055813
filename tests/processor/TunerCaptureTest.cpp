#include "processor/TunerCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// RMS of the captured ring after a sine at the host rate has settled, relative to the sine's RMS.
double captureGain (double hz, double rate)
{
    TunerCapture t;
    t.prepare (rate);
    t.open = true;
    const int n = (int) rate;   // one second
    std::vector<float> in ((size_t) n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = (float) std::sin (2.0 * pi * hz * i / rate);
    const float* channels[] = { in.data() };
    t.push (channels, 1, n);

    const auto count = t.writeCount.load();
    double sum = 0.0;
    const int tail = 2048;
    for (std::uint64_t k = count - tail; k < count; ++k)
    {
        const double y = t.ring[k & (TunerCapture::ringSize - 1)].load();
        sum += y * y;
    }
    return std::sqrt (sum / tail) / std::sqrt (0.5);
}
} // namespace

TEST (TunerCapture, DecimatesToAboutTwelveKilohertz)
{
    struct Case { double rate; int factor; double ringRate; };
    const Case cases[] = { { 44100.0, 4, 11025.0 }, { 48000.0, 4, 12000.0 }, { 96000.0, 8, 12000.0 },
                           { 22050.0, 2, 11025.0 }, { 16000.0, 1, 16000.0 }, { 192000.0, 16, 12000.0 } };
    for (const auto& c : cases)
    {
        TunerCapture t;
        t.prepare (c.rate);
        EXPECT_EQ (t.factor, c.factor) << c.rate;
        EXPECT_DOUBLE_EQ (t.ringRate.load(), c.ringRate) << c.rate;
    }
}

TEST (TunerCapture, PassesTheGuitarBandAndRejectsWhatWouldAlias)
{
    // Fourth-order Butterworth at 0.42 of the ring rate (5040 Hz at 48 kHz): 1 kHz passes, 10 kHz falls ~24 dB/octave.
    EXPECT_NEAR (captureGain (1000.0, 48000.0), 1.0, 0.01);
    EXPECT_NEAR (captureGain (82.4, 48000.0), 1.0, 0.01);
    EXPECT_LT (20.0 * std::log10 (captureGain (10000.0, 48000.0)), -22.0);
    EXPECT_LT (20.0 * std::log10 (captureGain (2.0, 48000.0)), -10.0);    // the 7.2 Hz high-pass
}

TEST (TunerCapture, OppositeChannelsCaptureSilenceAndAClosedCaptureWritesNothing)
{
    TunerCapture t;
    t.prepare (48000.0);
    std::vector<float> left (4800), right (4800);
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = -(left[i] = (float) std::sin (0.05 * (double) i));
    const float* channels[] = { left.data(), right.data() };

    t.push (channels, 2, 4800);
    EXPECT_EQ (t.writeCount.load(), 0u);

    t.open = true;
    t.push (channels, 2, 4800);
    EXPECT_EQ (t.writeCount.load(), 1200u);
    for (std::uint64_t k = 0; k < 1200; ++k)
        ASSERT_EQ (t.ring[k].load(), 0.0f);
}

TEST (TunerCapture, AResetRequestRestartsTheFiltersFromRest)
{
    TunerCapture fresh, reused;
    fresh.prepare (48000.0);
    reused.prepare (48000.0);
    fresh.open = reused.open = true;

    std::vector<float> loud (4801, 0.9f), tone (4800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) std::sin (0.07 * (double) i);
    const float* loudChannels[] = { loud.data() };
    const float* toneChannels[] = { tone.data() };

    reused.push (loudChannels, 1, 4801);
    reused.resetRequest = true;
    const auto before = reused.writeCount.load();
    reused.push (toneChannels, 1, 4800);
    fresh.push (toneChannels, 1, 4800);

    for (std::uint64_t k = 0; k < 1200; ++k)
        ASSERT_EQ (reused.ring[(before + k) & 8191].load(), fresh.ring[k].load()) << k;
}
