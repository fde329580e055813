/*
 * Runs the whole processor as an audio thread would and fails when a block allocates, frees, locks
 * or waits. The first test takes three bus layouts through parameter changes, response loading,
 * the tuner, the preset mute and bypass, in steps that build on one another because a setting
 * stays until a later step changes it. AudioThreadWatch sets up its buffers beforehand and counts
 * just the processing call. The second test runs known heap operations, locks and waits past the
 * same counter to show that it reports them.
 */
#include "tests/common/AllocationCounter.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// One processor in one bus layout, driven as a host drives it: blocks of 1, 65, 512 and 1000 samples in turn against a
// prepared maximum of 512, each call watched for heap operations, locks and waits, and every failure named by its step.
class AudioThreadWatch
{
public:
    // The channel count is the larger of in and out because JUCE processes in place: mono in with
    // stereo out needs a buffer of two channels.
    AudioThreadWatch (const char* layoutName, const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
        : layout (layoutName), numChannels (juce::jmax (in.size(), out.size()))
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (in);
        buses.outputBuses.add (out);
        // The fixture has already prepared the processor in its default layout, so it is prepared
        // again after the change. The answer is kept for the caller to check, as gtest's ASSERT
        // macros cannot be used in a constructor.
        layoutAccepted = f.processor.setBusesLayout (buses);
        f.processor.prepareToPlay (48000.0, preparedBlockSize);
        storage.setSize (numChannels, largestBlockSize);
    }

    void set (const char* id, float value) { f.set (id, value); }
    TarnfellProcessor& processor() noexcept { return f.processor; }

    // Adds up the counts of the step's blocks and reports them once. A parameter change made
    // before the call is not counted; what the blocks do in response to it is.
    void step (const std::string& name, int numBlocks, bool bypassed = false)
    {
        Tally tally;
        for (int i = 0; i < numBlocks; ++i)
            runBlock (tally, bypassed);
        expectNothingForbidden (tally, name);
    }

    // The convolution builds a response on JUCE's own thread and the audio thread swaps it in, so blocks run (with
    // pauses for that thread) until the new length is heard, then on through the convolution's 50 ms crossfade.
    void stepUntilTheResponseLands (const std::string& name, int lengthSamples)
    {
        // A new response is recognised by its length alone, so it has to differ in length from the
        // one live before it. With equal lengths the loop would end at once and the swap could
        // happen unwatched. The sleep lies outside the counted part of runBlock and so does not
        // enter the tally.
        const auto& slot = f.processor.getConvolution();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        Tally tally;
        while (slot.liveResponseSamples() != lengthSamples && std::chrono::steady_clock::now() < giveUp)
        {
            runBlock (tally, false);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        // A failed ASSERT leaves just this method, not the test, which is why the test wraps its
        // calls in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ (slot.liveResponseSamples(), lengthSamples) << layout << ", " << name << ": the response never landed";

        // 2400 samples are 50 ms at 48 kHz, and running twice that leaves a margin. One round of
        // the four block sizes is 1578 samples, so this takes between three and four rounds.
        for (int samples = 0; samples < 2 * crossfadeSamples;)
            samples += runBlock (tally, false);
        expectNothingForbidden (tally, name);
    }

    bool layoutAccepted = false;

private:
    // Frees are kept beside allocations because the audio thread could also be the last to let go
    // of an old response, which would show up here as a deallocation.
    struct Tally
    {
        long allocations = 0, deallocations = 0, locksOrWaits = 0;
    };

    static constexpr int preparedBlockSize = 512;
    static constexpr int largestBlockSize = 1000;
    static constexpr int crossfadeSamples = 2400;
    static constexpr int blockSizes[] = { 1, 65, preparedBlockSize, largestBlockSize };

    int runBlock (Tally& tally, bool bypassed)
    {
        // blockCount runs on from step to step, so four blocks in a row cover each size once
        // wherever the round stands. A step of five also makes the next one start at another size.
        const int numSamples = blockSizes[blockCount++ % std::size (blockSizes)];
        // The previous block left its output in storage, so the channels are filled again,
        // including those that have no input in the layout.
        for (int c = 0; c < numChannels; ++c)
            storage.copyFrom (c, 0, input.data(), numSamples);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, numSamples);

        // The count starts once the block is set up, so the test's own work stays out of it. The
        // three figures are read while the counter is still in scope.
        testing_support::ScopedAllocationCount count;
        if (bypassed)
            f.processor.processBlockBypassed (block, midi);
        else
            f.processor.processBlock (block, midi);
        tally.allocations += count.allocations();
        tally.deallocations += count.deallocations();
        tally.locksOrWaits += count.locksOrWaits();
        return numSamples;
    }

    void expectNothingForbidden (const Tally& tally, const std::string& name) const
    {
        EXPECT_TRUE (tally.allocations == 0 && tally.deallocations == 0 && tally.locksOrWaits == 0)
            << layout << ", " << name << ": " << tally.allocations << " allocations, " << tally.deallocations
            << " frees, " << tally.locksOrWaits << " locks or waits";
    }

    ProcessorFixture f { preparedBlockSize };
    const char* layout;
    const int numChannels;
    const std::vector<float> input = noise (largestBlockSize, 21, 0.3f);
    juce::AudioBuffer<float> storage;
    juce::MidiBuffer midi;
    size_t blockCount = 0;
};

std::unique_ptr<IrRecord> response (int numChannels, int lengthSamples, float height)
{
    // The second channel is inverted and half as high, so the two sides of a stereo response
    // differ. The decay reaches about 37 % after 1000 samples.
    return makeIr (numChannels, lengthSamples, 48000.0,
                   [height] (int c, int i) { return height * std::exp (-0.001f * (float) i) * (c == 0 ? 1.0f : -0.5f); });
}
} // namespace

// Every path of the audio frame in every bus layout, each knob moved while it is heard, IR pick-ups until they land.
TEST (RealTimeSafety, NoStepOfTheAudioThreadAllocatesLocksOrWaits)
{
    struct Layout { const char* name; juce::AudioChannelSet in, out; };
    const Layout layouts[] = {
        { "mono in, stereo out", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
        { "stereo in, stereo out", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
        { "mono in, mono out", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() },
    };

    struct Step { const char* id; float value; };
    // The order matters, as each value stays in force for the entries after it. The tone knobs are
    // moved once after drive = 0 and once after drive = 1, and cab = 5 comes before a response is
    // installed, so IR mode also runs empty. The mic is moved again after cab = 4 for the same
    // reason.
    const Step steps[] = {
        { "cab", 0.0f }, { "cab", 2.0f }, { "micType", 2.0f }, { "micPosition", 0.9f }, { "micDistance", 1.0f },
        { "cab", 5.0f }, { "cab", 4.0f }, { "micPosition", 0.1f }, { "micDistance", 0.0f }, { "speaker", 2.0f },
        { "ampPower", 0.0f }, { "ampPower", 1.0f },
        { "drive", 0.0f }, { "cleanVolume", 9.0f }, { "bass", 10.0f }, { "mid", 0.0f }, { "treble", 8.0f }, { "cleanVolume", 1.0f },
        { "drive", 1.0f }, { "gain", 10.0f }, { "bass", 2.0f }, { "mid", 9.0f }, { "treble", 0.0f },
        { "compOn", 1.0f }, { "compSustain", 9.0f }, { "compRelease", 1.0f },
        { "chorusOn", 1.0f }, { "chorusSpeed", 10.0f }, { "fuzzOn", 1.0f },
        { "reverbOn", 1.0f }, { "reverbDecay", 10.0f },
        { "delayOn", 1.0f }, { "delayTime", 1.0f }, { "delayTime", 10.0f }, { "delayTime", 3.0f },
        { "pedalOrder", 3.0f }, { "loopOrder", 1.0f }, { "rackInput", 12.0f }, { "rackOutput", -12.0f },
        { "rackOn", 0.0f }, { "rackOn", 1.0f }, { "tuneRef", 450.0f },
    };

    for (const auto& layout : layouts)
    {
        // Made anew for each layout, so parameters, responses and tuner state do not carry over
        // from the one before.
        AudioThreadWatch watch (layout.name, layout.in, layout.out);
        ASSERT_TRUE (watch.layoutAccepted) << layout.name;
        auto& processor = watch.processor();

        watch.step ("first blocks", 4);
        for (const auto& s : steps)
        {
            watch.set (s.id, s.value);
            watch.step (std::string (s.id) + " = " + juce::String (s.value).toStdString(), 5);
        }

        // A stereo response lands and crossfades in; of two quick ones only the last is heard; power toggles in IR
        // mode; an unload fades back to the Direct section; a mono response lands.
        watch.set ("cab", 5.0f);
        // installIr is called between blocks, outside the count, so it may use the heap; taking
        // the response over inside a block may not.
        processor.installIr (response (2, 6000, 0.5f), {});
        ASSERT_NO_FATAL_FAILURE (watch.stepUntilTheResponseLands ("a stereo response", 6000));
        processor.installIr (response (2, 5000, 0.2f), {});
        processor.installIr (response (2, 7000, 0.3f), {});
        ASSERT_NO_FATAL_FAILURE (watch.stepUntilTheResponseLands ("the second of two quick responses", 7000));
        watch.set ("ampPower", 0.0f);
        watch.step ("power off in IR mode", 2);
        watch.set ("ampPower", 1.0f);
        watch.step ("power on in IR mode", 5);
        processor.installIr (nullptr, {});
        watch.step ("unloaded response", 8);
        processor.installIr (response (1, 4000, 0.4f), {});
        ASSERT_NO_FATAL_FAILURE (watch.stepUntilTheResponseLands ("a mono response", 4000));

        processor.tuner.open = true;
        watch.step ("tuner open", 5);
        processor.tuner.resetRequest = true;
        watch.step ("tuner reset while open", 3);
        // tuneSilence starts at 1, so the tuner steps before this one ran with the output
        // silenced.
        watch.set ("tuneSilence", 0.0f);
        watch.step ("tuner sounding through", 3);
        processor.tuner.open = false;
        watch.step ("tuner closed", 3);

        // The states are set by hand because apply would wait for a block that this same thread
        // has to run. Four blocks are 1578 samples and cover the 240 of the fade-out. The eight
        // after applied are 3156 samples and cover the hold and fade-in, 1920 together.
        processor.presetMute.presetMuteState = PresetMuteHandshake::requested;
        watch.step ("preset mute requested", 4);
        processor.presetMute.presetMuteState = PresetMuteHandshake::applied;
        processor.stateCounter.fetch_add (1);
        watch.step ("preset applied", 8);

        // Bypass has its own entry point, so both it and the way back are watched.
        watch.step ("bypassed", 4, true);
        watch.step ("back from bypass", 4);
    }
}

// The counter must see what it is there to catch, or a clean run above proves nothing.
TEST (RealTimeSafety, TheCounterSeesHeapOperationsLocksAndWaits)
{
    long allocations = 0, deallocations = 0;
    {
        testing_support::ScopedAllocationCount count;
        // Volatile pointers, so that the compiler cannot leave the pairs out.
        float* volatile array = new float[16];
        delete[] array;
       #if ! TARNFELL_SANITIZED
        // Called directly, as C code would do it, to show that the counter is not limited to new
        // and delete.
        void* volatile raw = std::malloc (64);
        std::free (raw);
       #endif
        // Read inside the scope and before the EXPECT macros, whose own work could otherwise be
        // counted.
        allocations = count.allocations();
        deallocations = count.deallocations();
    }
    // A sanitized build leaves out the malloc pair, so one pair remains instead of two.
    // TARNFELL_SANITIZED has to be defined as a number in both builds, because it is used here as
    // a value.
    const long expected = TARNFELL_SANITIZED ? 1 : 2;
    EXPECT_EQ (allocations, expected);
    EXPECT_EQ (deallocations, expected);

   #if ! TARNFELL_SANITIZED
    // locksOrWaits is a plain function pointer. The lambdas below convert to it because they
    // capture nothing, so each has to make its own lock or mutex.
    struct Wait { const char* name; long expected; long (*locksOrWaits)(); };
    const Wait waits[] = {
        { "juce::CriticalSection", 1, []
            {
                // Made before the counter, so that its construction is not counted. The result is
                // read while the lock is held; the unlock comes after that and does not enter the
                // number.
                juce::CriticalSection section;
                testing_support::ScopedAllocationCount count;
                const juce::ScopedLock lock (section);
                return count.locksOrWaits();
            } },
        { "std::mutex", 1, []
            {
                std::mutex mutex;
                testing_support::ScopedAllocationCount count;
                const std::lock_guard<std::mutex> lock (mutex);
                return count.locksOrWaits();
            } },
        { "std::condition_variable", 1, []
            {
                std::mutex mutex;
                std::condition_variable condition;
                // Taken before the count starts, so that the expected 1 belongs to the wait alone.
                // Giving the mutex up and taking it again on waking is part of that wait and adds
                // nothing. There is no predicate, so an early wake-up does not change the count
                // either.
                std::unique_lock<std::mutex> lock (mutex);
                testing_support::ScopedAllocationCount count;
                condition.wait_for (lock, std::chrono::milliseconds (1));
                return count.locksOrWaits();
            } },
        { "juce::Thread::yield", 1, []
            {
                testing_support::ScopedAllocationCount count;
                juce::Thread::yield();
                return count.locksOrWaits();
            } },
        { "juce::Thread::sleep", 1, []
            {
                testing_support::ScopedAllocationCount count;
                juce::Thread::sleep (1);
                return count.locksOrWaits();
            } },
        // What the convolution does on the audio thread: a try-lock never waits.
        { "juce::SpinLock try-lock", 0, []
            {
                juce::SpinLock spin;
                testing_support::ScopedAllocationCount count;
                // Nobody else holds the lock, so the try succeeds. The expected 0 shows that the
                // counter does not report every kind of locking, just those that can block.
                const juce::SpinLock::ScopedTryLockType lock (spin);
                return count.locksOrWaits();
            } },
    };
    for (const auto& w : waits)
        EXPECT_EQ (w.locksOrWaits(), w.expected) << w.name;
   #endif
}
