/*
 * Times the preamp, power amp, compressor and fuzz outside the engine, through one shared loop.
 * Each benchmark sets denormal flushing, builds its stage and hands perCall a lambda that
 * processes one block: 64 samples at the host rate or 256 at four times it. The stage's state
 * lives outside the lambda and carries on from block to block, even when the input jumps back to
 * the start of the note.
 */
#include "engine/CompressorPedal.h"
#include "engine/EngineLaws.h"
#include "engine/FuzzPedal.h"
#include "engine/PowerAmp.h"
#include "engine/Preamp.h"

#include <benchmark/benchmark.h>

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <vector>

// The costliest stages alone, on the signal they meet in the default chain, per host sample (four
// oversampled samples for the stages that run at four times the rate).
namespace
{
    constexpr double hostRate = 48000.0, oversampledRate = 4.0 * hostRate;
    constexpr int callLength = 64, oversampledCall = 4 * callLength;

    // These modes belong to the calling thread, so each benchmark sets them before its timed loop.
    // Without them a decaying signal could sink into denormals and slow the arithmetic.
    void flushDenormals()
    {
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
    }

    // A decaying 110 Hz note at the given peak, a tenth of a second long, at the given rate.
    std::vector<double> note (double rate, double peak)
    {
        // At 48 kHz this is 4800 samples and at 192 kHz 19200, both exactly 75 blocks. The
        // envelope falls to exp (-3), about 5% of the peak, by the end.
        std::vector<double> samples ((size_t) (rate / 10.0));

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = peak * std::sin (2.0 * M_PI * 110.0 * (double) i / rate) * std::exp (-3.0 * (double) i / (double) samples.size());

        return samples;
    }

    // callSamples is the block length at the stage's own rate, and input must hold at least that
    // many samples. The counter always uses callLength, so a block of 256 oversampled samples
    // still counts as 64 host samples and the stages compare directly.
    template <typename Call>
    void perCall (benchmark::State& state, const std::vector<double>& input, int callSamples, Call&& call)
    {
        size_t position = 0;

        for (auto _ : state)
        {
            call (input.data() + position);
            // Moves on only if another whole block fits after this one. With 19200 samples and
            // blocks of 256, position 18688 still steps to 18944, the last block, and from there
            // it returns to 0.
            position = position + (size_t) callSamples * 2 <= input.size() ? position + (size_t) callSamples : 0;
        }

        state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * callLength,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // The laws are copied in by hand, as no engine is here to do it. They are computed at the host
    // rate, while the stage itself is prepared at the oversampled one.
    Preamp defaultPreamp()
    {
        const EngineParams p;
        const auto laws = computeEngineLaws (p, hostRate);
        Preamp preamp;
        preamp.prepare (oversampledRate);
        preamp.designToneStack (p);
        preamp.driveDivider = laws.driveDivider;
        preamp.gainLaw = laws.gainLaw;
        preamp.driveVolumeLaw = laws.driveVolumeLaw;
        return preamp;
    }

    PowerAmp defaultPowerAmp()
    {
        const auto laws = computeEngineLaws (EngineParams {}, hostRate);
        PowerAmp amp;
        amp.prepare (oversampledRate);
        amp.masterGain = laws.masterGain;
        amp.presencePole = laws.presencePole;
        return amp;
    }

    // The preamp's input is the pedals' output in volts at the first grid.
    const std::vector<double>& preampInput()
    {
        // Built on first use and shared by the three amp benchmarks, always before their timed
        // loops start.
        static const auto input = note (oversampledRate, 0.3);
        return input;
    }

    void preampAlone (benchmark::State& state)
    {
        flushDenormals();
        auto preamp = defaultPreamp();
        std::array<double, oversampledCall> out {};
        perCall (state, preampInput(), oversampledCall, [&] (const double* in) { preamp.process (in, out.data(), oversampledCall); });
    }

    void preampIntoPowerAmp (benchmark::State& state)
    {
        flushDenormals();
        auto preamp = defaultPreamp();
        const auto amp = defaultPowerAmp();
        PowerAmp::ChannelState channel;
        amp.reset (channel);
        std::array<double, oversampledCall> out {}, amplified {};

        perCall (state, preampInput(), oversampledCall, [&] (const double* in)
        {
            // The power amp runs inside the preamp's loop, taking each output sample as it is
            // made. It works on a local copy of the channel state; without the write-back below,
            // every block would start again from the reset state.
            auto s = channel;
            preamp.process (in, out.data(), oversampledCall, [&] (int i, double y) { amplified[(size_t) i] = amp.processSample (s, y); });
            channel = s;
            amp.settle (channel);
        });
    }

    void powerAmpAlone (benchmark::State& state)
    {
        flushDenormals();
        auto preamp = defaultPreamp();
        std::vector<double> driven (preampInput().size());
        // The whole note goes through the preamp ahead of the timing, so the loop measures the
        // power amp alone on a driven signal.
        preamp.process (preampInput().data(), driven.data(), (int) driven.size());
        const auto amp = defaultPowerAmp();
        PowerAmp::ChannelState channel;
        amp.reset (channel);
        std::array<double, oversampledCall> out {};
        perCall (state, driven, oversampledCall, [&] (const double* in) { amp.process (channel, in, out.data(), oversampledCall); });
    }

    // The pedal switched off: its detector and loudness rows still follow the guitar.
    void compressorDetector (benchmark::State& state)
    {
        flushDenormals();
        Compressor c;
        c.prepare (hostRate);
        const auto input = note (hostRate, 0.3);
        std::vector<float> floats (input.begin(), input.end());
        // perCall deals in doubles but measure reads floats. This vector's values are never used:
        // the lambda takes only the pointer's offset, 128 on the third call, and applies it to
        // floats. Both must therefore have the same length.
        std::vector<double> index (input.size());
        perCall (state, index, callLength, [&] (const double* at) { c.measure (floats.data() + (at - index.data()), callLength); });
    }

    void compressorOn (benchmark::State& state)
    {
        flushDenormals();
        Compressor c;
        c.prepare (hostRate);
        std::array<double, callLength> out {};
        perCall (state, note (hostRate, 0.3), callLength, [&] (const double* in)
        {
            // process returns a gain, not a sample, so the multiplication by the input is part of
            // the measured work.
            for (int i = 0; i < callLength; ++i)
                out[(size_t) i] = in[i] * c.process (in[i]);
            benchmark::DoNotOptimize (out.data());
        });
    }

    void fuzzAtFourTimes (benchmark::State& state)
    {
        flushDenormals();
        EngineParams p;
        // Set before the laws are computed, so that they describe a chain with the fuzz on.
        p.fuzzOn = true;
        const auto laws = computeEngineLaws (p, hostRate);
        FuzzConstants constants;
        constants.prepare (oversampledRate);
        constants.gain = laws.fuzzGain;
        constants.volume = laws.fuzzVolume;
        FuzzState fuzz;
        std::array<double, oversampledCall> out {};
        perCall (state, note (oversampledRate, 0.3), oversampledCall, [&] (const double* in)
        {
            for (int i = 0; i < oversampledCall; ++i)
                out[(size_t) i] = Fuzz::process (constants, fuzz, in[i]);
            // Runs once per block of 256 samples, inside the timed call, so its cost is included.
            fuzz.flush();
            benchmark::DoNotOptimize (out.data());
        });
    }
}

BENCHMARK (preampAlone);
BENCHMARK (preampIntoPowerAmp);
BENCHMARK (powerAmpAlone);
BENCHMARK (compressorDetector);
BENCHMARK (compressorOn);
BENCHMARK (fuzzAtFourTimes);
