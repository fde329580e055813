#include "tests/common/AllocationCounter.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

// Every path of the audio frame, block after block, with the heap watched during each call.
TEST (RealTimeSafety, ProcessBlockNeitherAllocatesNorFrees)
{
    ProcessorFixture f (512);
    const auto in = noise (512, 21, 0.3f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    long allocations = 0, deallocations = 0;

    const auto block = [&] (bool bypassed)
    {
        buffer.copyFrom (0, 0, in.data(), 512);
        buffer.copyFrom (1, 0, in.data(), 512);
        testing_support::ScopedAllocationCount count;
        if (bypassed)
            f.processor.processBlockBypassed (buffer, midi);
        else
            f.processor.processBlock (buffer, midi);
        allocations += count.allocations();
        deallocations += count.deallocations();
    };

    struct Step { const char* id; float value; };
    const Step steps[] = {
        { "cab", 0.0f }, { "cab", 2.0f }, { "micType", 2.0f }, { "cab", 5.0f }, { "cab", 4.0f },
        { "ampPower", 0.0f }, { "ampPower", 1.0f }, { "drive", 0.0f }, { "gain", 10.0f },
        { "compOn", 1.0f }, { "chorusOn", 1.0f }, { "fuzzOn", 1.0f }, { "reverbOn", 1.0f }, { "delayOn", 1.0f },
        { "pedalOrder", 3.0f }, { "loopOrder", 1.0f }, { "rackOn", 0.0f }, { "rackOn", 1.0f }, { "speaker", 2.0f },
    };

    for (const auto& s : steps)
    {
        f.set (s.id, s.value);
        for (int i = 0; i < 4; ++i)
            block (false);
    }

    // IR pick-ups: a response arrives, the convolution's background build lands and crossfades in, a second
    // response replaces it, power toggles in IR mode, and an unload fades back to the Direct section.
    const auto response = [] (float height)
    {
        return makeIr (2, 6000, 44100.0, [height] (int c, int i) { return height * std::exp (-0.001f * (float) i) * (c == 0 ? 1.0f : -0.5f); });
    };
    const auto blocksWhileTheConvolutionLoads = [&]
    {
        for (int i = 0; i < 12; ++i)
        {
            block (false);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    };
    f.set ("cab", 5.0f);
    f.processor.installIr (response (0.5f), {});
    blocksWhileTheConvolutionLoads();
    f.processor.installIr (response (0.2f), {});
    f.processor.installIr (response (0.3f), {});
    blocksWhileTheConvolutionLoads();
    f.set ("ampPower", 0.0f);
    block (false);
    f.set ("ampPower", 1.0f);
    block (false);
    f.processor.installIr (nullptr, {});
    blocksWhileTheConvolutionLoads();
    f.processor.installIr (response (0.4f), {});
    blocksWhileTheConvolutionLoads();

    f.processor.tuner.open = true;
    for (int i = 0; i < 8; ++i)
        block (false);
    f.processor.tuner.open = false;

    f.processor.presetMute.presetMuteState = PresetMuteHandshake::requested;
    for (int i = 0; i < 4; ++i)
        block (false);
    f.processor.presetMute.presetMuteState = PresetMuteHandshake::applied;
    f.processor.stateCounter.fetch_add (1);
    for (int i = 0; i < 8; ++i)
        block (false);

    for (int i = 0; i < 4; ++i)
        block (true);
    block (false);

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
}

TEST (RealTimeSafety, TheCounterSeesAllocationsAndFrees)
{
    long allocations = 0, deallocations = 0;
    {
        testing_support::ScopedAllocationCount count;
        // Volatile pointers, so that the compiler cannot leave the pairs out.
        float* volatile array = new float[16];
        delete[] array;
       #if ! TARNFELL_SANITIZED
        void* volatile raw = std::malloc (64);
        std::free (raw);
       #endif
        allocations = count.allocations();
        deallocations = count.deallocations();
    }
    const long expected = TARNFELL_SANITIZED ? 1 : 2;
    EXPECT_EQ (allocations, expected);
    EXPECT_EQ (deallocations, expected);
}
