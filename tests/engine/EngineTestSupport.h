#pragma once

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <vector>

// What processBlock sets around the engine: denormals flushed to zero on input and output.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept : saved (_mm_getcsr())
    {
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
    }

    ~ScopedFlushDenormals() noexcept  { _mm_setcsr (saved); }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
    unsigned int saved;
};

// Changes some of an engine's target parameters and hands it the block, as the processor does before a call.
template <typename Engine, typename Change>
void retarget (Engine& engine, Change&& change)
{
    auto params = engine.getTargetParams();
    change (params);
    engine.setTargetParams (params);
}

// A guitar-like burst: a decaying 110 Hz sawtooth with a little noise, at about -6 dBFS.
inline std::vector<float> guitarBurst (int numSamples, double sampleRate = 48000.0, uint32_t seed = 12345u)
{
    std::vector<float> samples ((size_t) numSamples);
    uint32_t noise = seed;

    for (int i = 0; i < numSamples; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double phase = std::fmod (110.0 * i / sampleRate, 1.0);
        const double white = (double) (noise >> 8) / 8388608.0 - 1.0;
        const double envelope = 0.5 * std::exp (-3.0 * i / sampleRate);
        samples[(size_t) i] = (float) (envelope * (2.0 * phase - 1.0) + 0.01 * white);
    }

    return samples;
}
