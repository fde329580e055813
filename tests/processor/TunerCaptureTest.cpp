/*
 * Checks the tuner's input path, in which TunerCapture combines the host's channels, filters and
 * decimates them and writes the result to a ring of floats. The tests call prepare with a host
 * rate first, set open where samples should be captured, push a signal and find the new values in
 * the ring through writeCount. captureGain does this for one sine and returns its level, from
 * which the band test works out decibels.
 */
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
    // Only the newest 2048 values count, after the filters have settled: at 48 kHz one second
    // writes 12000, so the first 9952 are left out. The count must reach 2048, or the unsigned
    // start index would wrap.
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
    // Two cookbook low-pass sections at 0.42 of the ring rate: at its design frequency a section's gain is its Q, so the
    // pair gives 0.5412 x 1.3066 there, the fourth-order Butterworth corner of -3.01 dB (5040 Hz at 48 and 96 kHz).
    const double cornerDb = 20.0 * std::log10 (0.5412 * 1.3066);
    struct Case { double rate, hz, expectDb; };
    const Case cases[] = {
        { 48000.0, 1000.0, 0.0 },      { 48000.0, 82.4, 0.0 },       { 48000.0, 5040.0, cornerDb },
        { 96000.0, 5040.0, cornerDb }, { 44100.0, 4630.5, cornerDb }, { 44100.0, 5040.0, -4.89 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (20.0 * std::log10 (captureGain (c.hz, c.rate)), c.expectDb, 0.1) << c.hz << " Hz at " << c.rate;

    // 10 kHz would alias into the guitar's range (to 2 kHz at 48 kHz); the 7.2 Hz high-pass takes out rumble.
    EXPECT_LE (20.0 * std::log10 (captureGain (10000.0, 48000.0)), -25.0);
    // The ring runs at 11025 Hz here, so 10 kHz would fold to 1025 Hz.
    EXPECT_LE (20.0 * std::log10 (captureGain (10000.0, 44100.0)), -25.0);
    EXPECT_LT (20.0 * std::log10 (captureGain (2.0, 48000.0)), -10.0);
}

TEST (TunerCapture, OppositeChannelsCaptureSilenceAndAClosedCaptureWritesNothing)
{
    TunerCapture t;
    t.prepare (48000.0);
    std::vector<float> left (4800), right (4800);
    // Each right sample is the exact negative of the left one, so the two cancel to 0 before any
    // filter sees them.
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = -(left[i] = (float) std::sin (0.05 * (double) i));
    const float* channels[] = { left.data(), right.data() };

    t.push (channels, 2, 4800);
    EXPECT_EQ (t.writeCount.load(), 0u);

    t.open = true;
    t.push (channels, 2, 4800);
    // 4800 samples decimated by 4.
    EXPECT_EQ (t.writeCount.load(), 1200u);
    for (std::uint64_t k = 0; k < 1200; ++k)
        ASSERT_EQ (t.ring[k].load(), 0.0f);
}

TEST (TunerCapture, AResetRequestOrANewPrepareRestartsTheFiltersFromRest)
{
    for (const bool byPrepare : { false, true })
    {
        SCOPED_TRACE (byPrepare ? "prepare" : "reset request");
        TunerCapture fresh, reused;
        fresh.prepare (48000.0);
        reused.prepare (48000.0);
        fresh.open = reused.open = true;

        // 4801 is one more than a multiple of the factor 4, so the loud signal stops inside a
        // group. A restart that cleared the filters but not the decimation phase would shift the
        // tone's values against those of fresh.
        std::vector<float> loud (4801, 0.9f), tone (4800);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = (float) std::sin (0.07 * (double) i);
        const float* loudChannels[] = { loud.data() };
        const float* toneChannels[] = { tone.data() };

        reused.push (loudChannels, 1, 4801);
        if (byPrepare)
            reused.prepare (48000.0);
        else
            reused.resetRequest = true;
        // Taken just before the tone, so the comparison starts at its first value wherever the
        // write position stands. The match is exact because both captures then do the same
        // arithmetic from rest.
        const auto before = reused.writeCount.load();
        reused.push (toneChannels, 1, 4800);
        fresh.push (toneChannels, 1, 4800);

        for (std::uint64_t k = 0; k < 1200; ++k)
            ASSERT_EQ (reused.ring[(before + k) & 8191].load(), fresh.ring[k].load()) << k;
    }
}
