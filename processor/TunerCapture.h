#pragma once

#include "engine/Biquad.h"

#include <array>
#include <atomic>
#include <cstdint>

// The tuner's input: mixed to mono, band-limited and decimated to about 12 kHz into a ring the editor reads without a lock.
struct TunerCapture
{
    // Transposed direct form II in single precision; pass-through until prepared.
    struct Biquad
    {
        BiquadCoefficients k;
        float s1 = 0.0f, s2 = 0.0f;

        float process (float x) noexcept
        {
            const float y = (float) k.b0 * x + s1;
            s1 = (float) k.b1 * x - (float) k.a1 * y + s2;
            s2 = (float) k.b2 * x - (float) k.a2 * y;
            return y;
        }
        void reset() noexcept { s1 = s2 = 0.0f; }
    };

    static constexpr int ringSize = 8192;

    double hostRate = 48000.0;
    std::atomic<double> ringRate { 12000.0 };
    int factor = 4;
    int phase = 0;
    Biquad highPass, lowPass1, lowPass2;
    // Overwriting while the editor reads is tolerated; atomics keep that free of data races.
    std::array<std::atomic<float>, ringSize> ring {};
    // Stored with release after the ring sample, loaded with acquire before the ring is read.
    std::atomic<std::uint64_t> writeCount { 0 };
    // The editor sets resetRequest and then open, with release: a push that sees the capture open sees the reset too.
    std::atomic<bool> open { false };
    std::atomic<bool> resetRequest { false };

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free);

    void prepare (double sampleRate) noexcept;
    void push (const float* const* channels, int numChannels, int numSamples) noexcept;
    void restartFromRest() noexcept;
};
