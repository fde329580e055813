/*
 * Checks the handshake that silences the output while a preset changes the parameters. The message
 * side sets requested, the audio side fades out and answers silent, the message side makes its
 * change and sets applied, and the audio side holds, fades in and returns to idle. The first tests
 * play the message side by hand and take one gain per sample. The later ones call apply: without
 * audio, against a real audio thread, and with a step that throws.
 */
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
std::vector<float> gains (PresetMuteHandshake& h, int count)
{
    std::vector<float> g ((size_t) count);
    for (auto& x : g)
        x = h.nextGain();
    return g;
}
} // namespace

TEST (PresetMuteHandshake, AudioSideFadesOutHoldsAndFadesInAtFortyEightKilohertz)
{
    std::atomic<int> counter { 0 };
    PresetMuteHandshake h (counter);
    h.prepare (48000.0);
    EXPECT_FALSE (h.isActive());

    h.presetMuteState = PresetMuteHandshake::requested;
    // At 48 kHz the fade-out takes 240 samples, or 5 ms. The first gain is still 1, then they run
    // from 239/240 down to 0 at index 240, hence 241 calls to reach silent.
    const auto fadeOut = gains (h, 241);
    EXPECT_EQ (fadeOut[0], 1.0f);                       // the request is seen at the first sample
    for (int i = 1; i <= 240; ++i)
        ASSERT_EQ (fadeOut[(size_t) i], (float) (240 - i) / 240.0f) << i;
    EXPECT_EQ (h.presetMuteState.load(), PresetMuteHandshake::silent);

    for (float g : gains (h, 1000))
        ASSERT_EQ (g, 0.0f);                            // silent until the message side has applied

    h.presetMuteState = PresetMuteHandshake::applied;
    // One sample to notice applied, 1440 of hold (30 ms), 480 of fade-in (10 ms) and 10 to spare.
    // Index 1440 is the last zero, 1441 is 1/480 and 1920 is 1.
    const auto rest = gains (h, 1 + 1440 + 480 + 10);
    for (int i = 0; i <= 1440; ++i)
        ASSERT_EQ (rest[(size_t) i], 0.0f) << i;
    // Written as 1 minus the remaining part, not as i / 480: the comparison is exact, and the two
    // forms can round differently.
    for (int i = 1; i <= 480; ++i)
        ASSERT_EQ (rest[(size_t) (1440 + i)], 1.0f - (float) (480 - i) / 480.0f) << i;
    EXPECT_EQ (rest.back(), 1.0f);
    EXPECT_EQ (h.presetMuteState.load(), PresetMuteHandshake::idle);
    EXPECT_FALSE (h.isActive());
}

TEST (PresetMuteHandshake, LengthsRoundHalvesToEven)
{
    struct Case { double rate; int fadeOut, hold, fadeIn; };
    // Ties go to the even number: 5 ms at 44100 Hz is 220.5 samples and gives 220, while 30 ms at
    // 22050 Hz is 661.5 and gives 662.
    const Case cases[] = { { 44100.0, 220, 1323, 441 }, { 22050.0, 110, 662, 220 }, { 96000.0, 480, 2880, 960 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        std::atomic<int> counter { 0 };
        PresetMuteHandshake h (counter);
        h.prepare (c.rate);
        h.presetMuteState = PresetMuteHandshake::requested;
        int n = 0;
        // Counts the sample that sees the request, at gain 1, and the fadeOut - 1 positive gains
        // after it. The zero that ends the loop is used up by then, so zeros starts at 1.
        while (h.nextGain() > 0.0f || n == 0)
            ++n;
        EXPECT_EQ (n, c.fadeOut);
        h.presetMuteState = PresetMuteHandshake::applied;
        int zeros = 1;                                  // the last sample of the fade-out
        while (h.nextGain() == 0.0f)
            ++zeros;
        EXPECT_EQ (zeros, 1 + 1 + c.hold);              // and the sample on which the silent stage sees "applied"
        // Starts at 1 because the loop above already took the first gain of the fade-in. isActive
        // turns false with the sample that completes it.
        int fade = 1;
        while (h.isActive())
        {
            h.nextGain();
            ++fade;
        }
        EXPECT_EQ (fade, c.fadeIn);
    }
}

TEST (PresetMuteHandshake, AStaleAppliedFlagClearsWithoutFadingAndPrepareEndsACycle)
{
    std::atomic<int> counter { 0 };
    PresetMuteHandshake h (counter);
    h.prepare (48000.0);
    // This is the state that apply leaves behind when no block answered its request. The next
    // sample has to drop the flag without a hold or a fade-in.
    h.presetMuteState = PresetMuteHandshake::applied;
    EXPECT_EQ (h.nextGain(), 1.0f);
    EXPECT_EQ (h.presetMuteState.load(), PresetMuteHandshake::idle);

    h.presetMuteState = PresetMuteHandshake::requested;
    // 300 samples go past the 241 of the fade-out into the silent stage, so prepare has a running
    // cycle to cut short.
    gains (h, 300);
    h.prepare (48000.0);
    EXPECT_FALSE (h.isActive());
    EXPECT_EQ (h.nextGain(), 1.0f);
}

TEST (PresetMuteHandshake, WithoutAudioThePresetAppliesAtOnce)
{
    ProcessorFixture f;
    bool applied = false;
    // The fixture has prepared the processor but run no block, so there is no audio to wait for.
    // The change still counts in stateCounter.
    f.processor.presetMute.apply ([&] { applied = true; });
    EXPECT_TRUE (applied);
    EXPECT_EQ (f.processor.stateCounter.load(), 1);
    EXPECT_EQ (f.processor.presetMute.presetMuteState.load(), PresetMuteHandshake::idle);
}

TEST (PresetMuteHandshake, WithAudioRunningTheParametersChangeOnlyWhileSilent)
{
    ProcessorFixture f (64);
    std::atomic<bool> running { true }, applying { false };
    std::atomic<int> blocksDuringApply { 0 };
    std::atomic<float> loudestDuringApply { 0.0f };

    std::thread audio ([&]
    {
        const auto in = noise (64, 11, 0.5f);
        while (running)
        {
            // applying goes up and down just once, so if it is true both before and after the
            // block, the whole block fell inside the apply step.
            const bool before = applying;
            const auto out = f.run (in);
            if (before && applying)
            {
                ++blocksDuringApply;
                // Load and store are separate operations here, which is enough because the audio
                // thread alone writes the value and the test reads it after join.
                loudestDuringApply = juce::jmax (loudestDuringApply.load(), out.getMagnitude (0, 0, 64));
            }
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // Without a finished block, apply would find no running audio and make the change at once, as
    // in the test above.
    while (f.processor.presetMute.lastBlockTime.load() == 0)
        std::this_thread::yield();

    int stateSeen = -1;
    f.processor.presetMute.apply ([&]
    {
        stateSeen = f.processor.presetMute.presetMuteState.load();
        applying = true;
        // Long enough for blocks with pauses of 300 microseconds to fall inside the step; without
        // one, the check for silence would have nothing to look at.
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        applying = false;
    });

    // The silence ends again once the hold and the fade-in have run.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (f.processor.presetMute.presetMuteState.load() != PresetMuteHandshake::idle
           && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();

    running = false;
    audio.join();
    EXPECT_EQ (stateSeen, PresetMuteHandshake::silent);
    EXPECT_GT (blocksDuringApply.load(), 0);
    EXPECT_EQ (loudestDuringApply.load(), 0.0f);
    EXPECT_EQ (f.processor.presetMute.presetMuteState.load(), PresetMuteHandshake::idle);
    EXPECT_EQ (f.processor.stateCounter.load(), 1);
}

TEST (PresetMuteHandshake, AnApplyStepThatThrowsStillReleasesTheSilence)
{
    std::atomic<int> counter { 0 };
    PresetMuteHandshake h (counter);
    h.prepare (48000.0);
    h.markBlockEnd (juce::Time::getMillisecondCounter());     // audio seems to run, but no block answers

    // apply gets no answer to its request and runs the step anyway. Although the step throws, the
    // state has to end at applied and the counter has to go up, or the request would stay open and
    // the next block would fade out for good. The gain of 1 below is the sample that clears the
    // flag.
    EXPECT_THROW (h.apply ([] { throw std::runtime_error ("damaged preset"); }), std::runtime_error);
    EXPECT_EQ (h.presetMuteState.load(), PresetMuteHandshake::applied);
    EXPECT_EQ (counter.load(), 1);
    EXPECT_EQ (h.nextGain(), 1.0f);
    EXPECT_FALSE (h.isActive());
}
