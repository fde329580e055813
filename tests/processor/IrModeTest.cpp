/*
 * Plays whole processors with "cab" at 5, the setting that uses the installed response, and
 * compares each with a second processor fed the same blocks of 512 samples. As both get the same
 * noise, a difference can only come from the response or the switch under test. A response
 * installed while playing is brought in by a fade; one that is there before prepareToPlay sounds
 * from the first sample.
 */
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<float> left (const juce::AudioBuffer<float>& buffer)
{
    // The two pointers mark a range, so the vector copies the samples and does not depend on the
    // buffer afterwards.
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace

TEST (IrMode, AResponseThatArrivesLaterStartsTheFade)
{
    ProcessorFixture changed (512), reference (512);
    for (auto* f : { &changed, &reference })
    {
        f->set ("cab", 5.0f);
        f->processor.prepareToPlay (48000.0, 512);
    }
    // With no response loaded, both must be identical block after block; this shows that the later
    // difference comes from the installation.
    for (int i = 0; i < 4; ++i)
    {
        const auto in = noise (512, (unsigned) i);
        ASSERT_EQ (left (changed.run (in)), left (reference.run (in)));
    }

    changed.processor.installIr (makeImpulse ({ 0.5f }), {});
    const auto in = noise (512, 9);
    const auto out = left (changed.run (in)), ref = left (reference.run (in));
    // The fade-out starts with the first sample after the installation and takes 240 samples, 5
    // ms: the gain is 239/240 at sample 0 and 0 at sample 239.
    for (int i = 0; i < 240; ++i)
        ASSERT_EQ (out[(size_t) i], ref[(size_t) i] * ((float) (239 - i) / 240.0f)) << i;
    EXPECT_NEAR (out[240], 0.0f, 1.0e-6f);   // the fade-in's first gain is 0; the FFT's rounding remains
    EXPECT_NE (out[300], ref[300]);
}

TEST (IrMode, ARestoredSessionPlaysItsResponseAtItsGain)
{
    juce::MemoryBlock state;
    {
        TarnfellProcessor source;
        auto record = makeImpulse ({ 0.5f }, 2);
        record->gainDb = 20.0 * std::log10 (2.0);
        source.installIr (std::move (record), {});
        auto* cab = source.apvts.getParameter ("cab");
        // The host side of a parameter works in the range 0 to 1, so the choice 5 has to be
        // converted first.
        cab->setValueNotifyingHost (cab->convertTo0to1 (5.0f));
        source.getStateInformation (state);
    }

    ProcessorFixture restored (512), direct (512);
    // The state goes in before prepareToPlay, so the response is live at once and the comparison
    // can start at the first sample without a fade.
    restored.processor.setStateInformation (state.getData(), (int) state.getSize());
    restored.processor.prepareToPlay (48000.0, 512);
    direct.set ("cab", 0.0f);
    direct.processor.prepareToPlay (48000.0, 512);

    // The blocks are joined so that the delay is also checked across their borders: out[512] must
    // equal ref[510].
    std::vector<float> out, ref;
    for (int block = 0; block < 4; ++block)
    {
        const auto in = noise (512, (unsigned) (20 + block));
        const auto a = left (restored.run (in)), b = left (direct.run (in));
        out.insert (out.end(), a.begin(), a.end());
        ref.insert (ref.end(), b.begin(), b.end());
    }
    // Half an impulse two samples late, at +6.02 dB: the Direct section's output, two samples late.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], i >= 2 ? ref[i - 2] : 0.0f, 1.0e-4f) << i;
}

TEST (IrMode, PowerOffAndOnResetsTheConvolution)
{
    // A response with a loud echo 0.4 s late: without a reset the echo of the noise would ring on after power-on.
    const auto echo = [] { return makeIr (1, 19201, 48000.0, [] (int, int i) { return i == 0 ? 0.5f : (i == 19200 ? 1.0f : 0.0f); }); };
    ProcessorFixture toggled (512), steady (512);
    for (auto* f : { &toggled, &steady })
    {
        f->set ("cab", 5.0f);
        f->processor.installIr (echo(), {});
        f->processor.prepareToPlay (48000.0, 512);
    }
    const std::vector<float> silence (512, 0.0f);
    // The noise fills samples 0 to 5119, so its echo is due from 19200 to 24319. The silence after
    // it runs to 15360, and the switch happens before the echo is heard.
    for (int block = 0; block < 10; ++block)
    {
        const auto in = noise (512, (unsigned) (40 + block), 0.3f);
        toggled.run (in);
        steady.run (in);
    }
    for (int block = 0; block < 20; ++block)
    {
        toggled.run (silence);
        steady.run (silence);
    }
    toggled.set ("ampPower", 0.0f);
    toggled.run (silence);
    steady.run (silence);
    toggled.set ("ampPower", 1.0f);

    float toggledPeak = 0.0f, steadyPeak = 0.0f;
    // These 12 blocks cover samples 15872 to 22015 and so include the start of the echo.
    for (int block = 0; block < 12; ++block)
    {
        toggledPeak = std::max (toggledPeak, toggled.run (silence).getMagnitude (0, 0, 512));
        steadyPeak = std::max (steadyPeak, steady.run (silence).getMagnitude (0, 0, 512));
    }
    // The steady processor must really produce the echo, or the comparison below would prove
    // nothing.
    EXPECT_GT (steadyPeak, 0.01f);
    EXPECT_LT (toggledPeak, steadyPeak * 1.0e-2f);
}

TEST (IrMode, AnUnloadedResponseFadesBackToTheDirectSection)
{
    ProcessorFixture unloaded (512), direct (512);
    unloaded.set ("cab", 5.0f);
    unloaded.processor.installIr (makeImpulse ({ 0.5f }), {});
    unloaded.processor.prepareToPlay (48000.0, 512);
    direct.set ("cab", 0.0f);
    direct.processor.prepareToPlay (48000.0, 512);

    const auto in = noise (512, 60);
    // The response has to be audible before it is unloaded, otherwise the fade would lead from
    // Direct to Direct.
    EXPECT_NE (left (unloaded.run (in)), left (direct.run (in)));

    unloaded.processor.installIr (nullptr, {});
    const auto fading = noise (512, 61);
    const auto out = left (unloaded.run (fading)), ref = left (direct.run (fading));
    EXPECT_NEAR (out[239], 0.0f, 1.0e-6f);
    // The fade-in begins here with gain 0 on the Direct output, so the zero is exact; the sample
    // before still carries the convolution's rounding.
    EXPECT_EQ (out[240], 0.0f);
    // The 240 samples of fade-in are over by now, and the output must equal the Direct section bit
    // for bit, though "cab" is still 5.
    for (int i = 481; i < 512; ++i)
        ASSERT_EQ (out[(size_t) i], ref[(size_t) i]) << i;
    const auto after = noise (512, 62);
    EXPECT_EQ (left (unloaded.run (after)), left (direct.run (after)));
}
