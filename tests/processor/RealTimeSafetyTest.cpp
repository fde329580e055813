#include "tests/common/AllocationCounter.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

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
        void* volatile raw = std::malloc (64);
        std::free (raw);
        float* volatile array = new float[16];
        delete[] array;
        allocations = count.allocations();
        deallocations = count.deallocations();
    }
    EXPECT_EQ (allocations, 2);
    EXPECT_EQ (deallocations, 2);
}
