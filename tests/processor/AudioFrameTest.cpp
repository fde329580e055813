/*
 * Drives the processor block by block and pins what surrounds the amp engine: latency, tail
 * length, bus layouts, fades, the tuner's mute, parameter reading and the meters. Where a change
 * is tested, two processors get the same noise, one of them is altered, and their left outputs are
 * compared, often bit for bit, so the reference supplies the signal as it would be without the
 * change. Fade tests run both first, so that start-up is over before the change. Sample counts
 * assume 48 kHz: 240 samples are 5 ms and 960 are 20 ms.
 */
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The rack's return drives the meter's needle but never reaches the output on its own.
struct AmpEngineTestAccess
{
    static double returnLeft (const AmpEngine& e, int i)    { return e.rack.returnLeft[(size_t) i]; }
    static double returnRight (const AmpEngine& e, int i)   { return e.rack.returnRight[(size_t) i]; }
};

namespace
{
// Two processors that differ only in what a test sets on one of them. Their outputs can be
// compared sample by sample as long as both have been run through run() or runInBlocks(), which
// keep them in step.
struct Twin
{
    ProcessorFixture changed, reference;
    // Moves on with each run, so successive blocks carry different noise while both processors
    // still hear the same.
    unsigned seed = 1;

    // Both get the same input; returns the changed one's and the reference's left output.
    std::pair<std::vector<float>, std::vector<float>> run (int numSamples)
    {
        const auto in = noise (numSamples, seed++);
        const auto a = changed.run (in), b = reference.run (in);
        return { std::vector<float> (a.getReadPointer (0), a.getReadPointer (0) + numSamples),
                 std::vector<float> (b.getReadPointer (0), b.getReadPointer (0) + numSamples) };
    }

    std::pair<std::vector<float>, std::vector<float>> runInBlocks (int numSamples, int blockSize)
    {
        // The last block is shortened to fit: 960 samples in blocks of 100 are nine full blocks
        // and one of 60. The noise is drawn per block, so the signal depends on blockSize; compare
        // the two results of one call, not the results of calls with different sizes.
        std::vector<float> a, b;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            auto [x, y] = run (std::min (blockSize, numSamples - done));
            a.insert (a.end(), x.begin(), x.end());
            b.insert (b.end(), y.begin(), y.end());
        }
        return { a, b };
    }
};

// Detects a fade: its gain reaches exactly 0 at the turn, while running noise is not expected to
// hit 0 by itself. The latency's leading zeros would count as well, so a test must run the
// processor before the block it asks about.
bool containsExactZero (const std::vector<float>& samples)
{
    return std::find (samples.begin(), samples.end(), 0.0f) != samples.end();
}
} // namespace

TEST (AudioFrame, PowerOffAndBypassAreTheInputFiveSamplesLateOnBothOutputs)
{
    // Blocks of 1 and 3 are shorter than the five samples of delay, so the delayed samples have to
    // survive from one call to the next.
    const std::vector<int> blockSizes { 1, 7, 64, 1000, 65, 4096, 3 };

    for (const bool bypass : { false, true })
    {
        SCOPED_TRACE (bypass ? "host bypass" : "power off");
        ProcessorFixture f;
        EXPECT_EQ (f.processor.getLatencySamples(), 5);
        if (! bypass)
            f.set ("ampPower", 0.0f);

        // Counts samples across the blocks. The loop that fills the input leaves it alone and the
        // loop that checks the output advances it, so both see the same start for a block.
        int n = 0;
        for (const int size : blockSizes)
        {
            std::vector<float> in ((size_t) size);
            for (int i = 0; i < size; ++i)
                in[(size_t) i] = (float) (n + i + 1) * 1.0e-4f;

            const auto out = f.run (in, bypass);
            for (int i = 0; i < size; ++i, ++n)
            {
                // Input sample k holds (k + 1) * 1e-4, and output n is input n - 5, hence n - 4.
                // Output 5 is 1e-4, the first input sample. The same float expression on both
                // sides allows an exact comparison.
                const float expected = n < 5 ? 0.0f : (float) (n - 4) * 1.0e-4f;
                ASSERT_EQ (out.getSample (0, i), expected) << "sample " << n;
                ASSERT_EQ (out.getSample (1, i), expected) << "sample " << n;
            }
        }
        EXPECT_EQ (f.processor.rackMeterLevel.load(), 0.0f);
    }
}

TEST (AudioFrame, TheTailCoversTheEchoesAndThePlate)
{
    struct Case { float rackOn, delayOn, delayTime, delayRepeats, reverbOn; double seconds; const char* what; };
    // The tail is the echo time multiplied by the number of echoes, the first included, plus 6 s
    // when the plate is on. Feedback of 0.85 falls below 0.001 after 43 passes (ln 0.001 / ln 0.85
    // = 42.5), which with the first echo makes 44. With the rack off neither part counts, whatever
    // the other switches say.
    const Case cases[] = {
        { 1, 0, 5, 4, 0, 0.0, "nothing rings" },
        { 0, 1, 10, 10, 1, 0.0, "the rack is off" },
        { 1, 0, 5, 4, 1, 6.0, "the plate alone" },
        // 0.85 feedback: 43 echoes to -60 dB, one second apart, after the first.
        { 1, 1, 10, 10, 0, 44.0, "the longest echoes" },
        // 60 ms * (50/3)^0.5 = 0.2449 s; feedback 0.34 needs 7 echoes.
        { 1, 1, 5, 4, 1, 8.0 * 0.24494897427831783 + 6.0, "the default echoes and the plate" },
        { 1, 1, 0, 0, 0, 0.06, "a single slap" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorFixture f;
        f.set ("rackOn", c.rackOn);
        f.set ("delayOn", c.delayOn);
        f.set ("delayTime", c.delayTime);
        f.set ("delayRepeats", c.delayRepeats);
        f.set ("reverbOn", c.reverbOn);
        EXPECT_NEAR (f.processor.getTailLengthSeconds(), c.seconds, 1.0e-9);
    }
}

// Latency is a fixed count of samples, not a time: doubling the rate to 96 kHz leaves it at 5, and
// a host that asks before preparing gets the same answer.
TEST (AudioFrame, LatencyIsFiveBeforeAndAfterPreparing)
{
    TarnfellProcessor processor;
    EXPECT_EQ (processor.getLatencySamples(), 5);
    processor.prepareToPlay (96000.0, 128);
    EXPECT_EQ (processor.getLatencySamples(), 5);
}

TEST (AudioFrame, ACabinetToDirectChangeFadesOutSwitchesAndFadesIn)
{
    // With 480 the fade-out and fade-in share one block. With 100 the fade-out ends 40 samples
    // into the third block, so the switch has to happen in the middle of a block.
    for (const int blockSize : { 480, 100 })
    {
        SCOPED_TRACE (blockSize);
        Twin twin;
        twin.runInBlocks (960, blockSize);
        twin.changed.set ("cab", 0.0f);

        const auto [out, ref] = twin.runInBlocks (960, blockSize);
        // The gain is 239/240 at the first sample and 0 at sample 239. Beyond that the changed
        // processor plays the Direct section, so the reference no longer predicts its samples; the
        // fade-in is checked by its first gain, 0, and by sound at the next sample.
        for (int i = 0; i < 240; ++i)
            ASSERT_EQ (out[(size_t) i], ref[(size_t) i] * ((float) (239 - i) / 240.0f)) << i;
        EXPECT_EQ (out[240], 0.0f);
        EXPECT_NE (out[241], 0.0f);
    }
}

TEST (AudioFrame, ChangesWithoutDirectSwitchAtOnceAndMicChangesFadeOnlyWithACabinet)
{
    struct Case { float cabBefore, cab, micType; bool fades; const char* what; };
    const Case cases[] = {
        { 1.0f, 2.0f, 0.0f, false, "1x12 to 2x12 switches at once" },
        { 1.0f, 1.0f, 2.0f, true, "a mic change with 1x12 fades" },
        { 0.0f, 0.0f, 2.0f, false, "a mic change with Direct does not fade" },
        { 1.0f, 5.0f, 0.0f, true, "IR without a response fades to the Direct section" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Twin twin;
        twin.changed.set ("cab", c.cabBefore);
        // Preparing puts cabBefore into effect without a fade. Otherwise the first change could
        // still be fading when the second arrives, and its zeros would be taken for those of the
        // change under test.
        twin.changed.processor.prepareToPlay (48000.0, 4096);
        twin.runInBlocks (512, 512);
        twin.changed.set ("cab", c.cab);
        twin.changed.set ("micType", c.micType);
        // A whole fade takes 240 + 240 samples, so its zeros at samples 239 and 240 lie well
        // inside this block of 512.
        const auto [out, ref] = twin.run (512);
        EXPECT_EQ (containsExactZero (out), c.fades);
    }
}

TEST (AudioFrame, IrWithoutAResponseSoundsAsDirect)
{
    Twin twin;
    twin.changed.set ("cab", 5.0f);
    twin.reference.set ("cab", 0.0f);
    // Both are prepared after their settings, so neither starts with a fade and the outputs can be
    // equal from the first sample.
    twin.changed.processor.prepareToPlay (48000.0, 512);
    twin.reference.processor.prepareToPlay (48000.0, 512);
    const auto [out, ref] = twin.runInBlocks (2048, 512);
    EXPECT_EQ (out, ref);
}

TEST (AudioFrame, TheTunerMutesInTwentyMillisecondsAndOpensAgainInAsMany)
{
    Twin twin;
    twin.runInBlocks (512, 512);
    twin.changed.processor.tuner.open = true;

    // Blocks of 300 do not divide the 960 samples of the ramp, so it has to continue across block
    // borders and end inside the fourth block. Dividing by the reference leaves just the gain:
    // 959/960 at the first sample, 0 at sample 959.
    const auto [down, downRef] = twin.runInBlocks (1200, 300);
    for (int i = 0; i < 960; ++i)
        ASSERT_NEAR (down[(size_t) i] / downRef[(size_t) i], 1.0 - (i + 1) / 960.0, 1.0e-5) << i;   // the float ramp drifts by 7.6e-6
    for (int i = 960; i < 1200; ++i)
        ASSERT_EQ (down[(size_t) i], 0.0f) << i;

    twin.changed.processor.tuner.open = false;
    // Sample 959 must still be quieter than the reference and sample 960 equal to it bit for bit.
    // That equality also needs the muted processor to have kept working on its input: an engine
    // paused during the mute would come back in a different state.
    const auto [up, upRef] = twin.runInBlocks (1200, 300);
    for (int i = 0; i < 960; ++i)
        ASSERT_LT (std::abs (up[(size_t) i]), std::abs (upRef[(size_t) i])) << i;
    for (int i = 960; i < 1200; ++i)
        ASSERT_EQ (up[(size_t) i], upRef[(size_t) i]) << i;
}

TEST (AudioFrame, TheTunerDoesNotMuteWhenSoundGoesThroughOrThePowerIsOff)
{
    // With the power off both processors are switched off, so the open tuner is the sole
    // difference between them. In the other case the tuner is open on one side but tuneSilence at
    // 0 lets the sound pass.
    for (const bool powerOff : { false, true })
    {
        Twin twin;
        twin.changed.processor.tuner.open = true;
        if (powerOff)
        {
            twin.changed.set ("ampPower", 0.0f);
            twin.reference.set ("ampPower", 0.0f);
        }
        else
        {
            twin.changed.set ("tuneSilence", 0.0f);
        }
        const auto [out, ref] = twin.runInBlocks (2048, 256);
        EXPECT_EQ (out, ref);
    }
}

TEST (AudioFrame, AcceptsMonoOrStereoOnEachSideOnly)
{
    using Set = juce::AudioChannelSet;
    // Input and output are judged separately: mono and stereo mix freely, while a disabled side or
    // more than two channels on one side rejects the layout.
    struct Case { Set in, out; bool accepted; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true },      { Set::stereo(), Set::stereo(), true },
        { Set::disabled(), Set::stereo(), false }, { Set::mono(), Set::disabled(), false },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::quadraphonic(), false },
    };

    TarnfellProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (AudioFrame, EmptyBuffersAndCallsBeforePreparingAreHarmless)
{
    {
        // Without prepareToPlay the block comes back silent: the impulse written at sample 0 must
        // be gone, not passed through.
        TarnfellProcessor unprepared;
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        juce::MidiBuffer midi;
        unprepared.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    }

    ProcessorFixture f;
    // Two kinds of emptiness: first no channels but 512 samples, then two channels but no samples.
    // Neither may read a channel pointer or spoil the state, so the processor must still give
    // finite sound afterwards.
    juce::AudioBuffer<float> none (0, 512);
    juce::MidiBuffer midi;
    f.processor.processBlock (none, midi);
    f.processor.processBlockBypassed (none, midi);

    juce::AudioBuffer<float> empty (2, 0);
    f.processor.processBlock (empty, midi);
    const auto out = f.run (noise (256, 2));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << c << " " << i;
}

TEST (AudioFrame, TheCabinetFadeAdvancesThroughBlocksWithoutChannels)
{
    // Stopping in the fade-out, in the fade-in, and after both. The twin hears silence with its channels instead,
    // which leaves its engine at rest just as the channel-less blocks leave the other one.
    for (const int length : { 100, 340, 512 })
    {
        SCOPED_TRACE (length);
        ProcessorFixture withoutChannels, withChannels;
        withoutChannels.set ("cab", 0.0f);
        withChannels.set ("cab", 0.0f);

        juce::AudioBuffer<float> none (0, length);
        juce::MidiBuffer midi;
        withoutChannels.processor.processBlock (none, midi);
        withChannels.run (std::vector<float> ((size_t) length, 0.0f));

        const auto in = noise (1024, 9);
        // Equal samples mean that both fades stand at the same position. After a length of 100
        // this block still holds the last 140 samples of the fade-out and the whole fade-in; if
        // the channel-less block had not counted, it would hold all 240 of the fade-out.
        const auto out = withoutChannels.run (in), ref = withChannels.run (in);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (out.getSample (c, i), ref.getSample (c, i)) << c << " " << i;
    }
}

TEST (AudioFrame, EngineParamsFollowTheRawValuesWithHalvesToEvenAndDefaultsForNonFinite)
{
    // The pointer to member lets one table cover the integer fields; switches and continuous
    // values are checked below it. Rounding sends 2.5 and 1.5 both to 2. Values outside the range
    // go to its nearest end, as 9 becomes 5 for pedalOrder. A cab of 5 gives 0 because no response
    // is loaded, and 7 ends at the same result.
    struct Case { const char* id; float raw; int EngineParams::*field; int expected; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "cab", 5.0f, &EngineParams::cab, 0 },          { "cab", 4.4f, &EngineParams::cab, 4 },
        { "cab", 2.5f, &EngineParams::cab, 2 },          { "cab", 7.0f, &EngineParams::cab, 0 },
        { "cab", nan, &EngineParams::cab, 1 },           { "micType", 2.6f, &EngineParams::micType, 2 },
        { "micType", 1.5f, &EngineParams::micType, 2 },  { "pedalOrder", 9.0f, &EngineParams::pedalOrder, 5 },
        { "speaker", -3.0f, &EngineParams::speaker, 0 }, { "drive", 0.5f, &EngineParams::drive, 0 },
        { "drive", 0.51f, &EngineParams::drive, 1 },     { "loopOrder", 0.51f, &EngineParams::loopOrder, 1 },
        { "drive", nan, &EngineParams::drive, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.raw));
        ProcessorFixture f;
        f.set (c.id, c.raw);
        EXPECT_EQ (f.processor.makeEngineParams().*(c.field), c.expected);
    }

    // A switch is on above one half, so exactly 0.5 stays off. NaN and infinity are replaced by a
    // parameter's own default: 4 for master and 0 for input.
    ProcessorFixture f;
    f.set ("compOn", 0.5f);
    f.set ("chorusOn", 0.51f);
    f.set ("master", nan);
    f.set ("input", std::numeric_limits<float>::infinity());
    const auto p = f.processor.makeEngineParams();
    EXPECT_FALSE (p.compOn);
    EXPECT_TRUE (p.chorusOn);
    EXPECT_EQ (p.master, 4.0);
    EXPECT_EQ (p.input, 0.0);
    EXPECT_EQ (p.driveTap, 5.0);
}

TEST (AudioFrame, NonFiniteAndDenormalInputGiveFiniteOutput)
{
    ProcessorFixture f;
    f.set ("gain", 10.0f);
    // The block mixes NaN, both infinities, a thousand denormals (1e-40 is below the smallest
    // normal float, about 1.2e-38) and a sample close to the largest float.
    std::vector<float> in = noise (4096, 7, 0.5f);
    in[10] = std::numeric_limits<float>::quiet_NaN();
    in[300] = std::numeric_limits<float>::infinity();
    in[301] = -std::numeric_limits<float>::infinity();
    for (int i = 1000; i < 2000; ++i)
        in[(size_t) i] = 1.0e-40f;
    in[3000] = 3.0e38f;

    // The same block is run three times because a bad value may settle in a filter or delay line
    // and come out later, in a block after the one that brought it in.
    for (int round = 0; round < 3; ++round)
    {
        const auto out = f.run (in);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << c << " " << i;
    }
}

TEST (AudioFrame, TheOutputPeakOnlyGrowsUntilTheEditorTakesIt)
{
    ProcessorFixture f;
    f.run (noise (512, 3, 0.5f));
    const float loud = f.processor.outputPeak.load();
    EXPECT_GT (loud, 0.0f);
    f.run (noise (512, 4, 0.001f));
    EXPECT_EQ (f.processor.outputPeak.load(), loud);
    // Taking the peak is a single exchange with 0, so a peak stored by the audio side between a
    // separate read and reset cannot be lost. The next quiet block then starts a new, lower peak.
    EXPECT_EQ (f.processor.outputPeak.exchange (0.0f), loud);
    f.run (noise (512, 5, 0.001f));
    EXPECT_GT (f.processor.outputPeak.load(), 0.0f);
    EXPECT_LT (f.processor.outputPeak.load(), loud);
}

// Runs a second model of the needle beside the processor, fed with the engine's own return, and
// compares the meter after each block: first through three seconds of a sine, then through one
// second of silence.
TEST (AudioFrame, TheRackMeterShowsTheNeedleOverTheReturnAndNeverGoesBelowZero)
{
    // The needle: 13.512 rad/s, damping 0.8127, velocity first, on the larger rectified return channel.
    constexpr double omega = 13.512, damping = 0.8127, step = 1.0 / 48000.0;
    // A steady sine reads its RMS: mean of |sin| is 2/pi, RMS 1/sqrt 2.
    const double meterScale = juce::MathConstants<double>::pi / (2.0 * std::sqrt (2.0));
    constexpr int blockSize = 64, blocksPerSecond = 48000 / blockSize;

    ProcessorFixture f (blockSize);
    f.set ("delayOn", 1.0f);
    f.set ("delayTime", 0.0f);
    f.set ("delayRepeats", 0.0f);       // one echo on each side, so the return is steady after two echo times
    f.set ("delayMix", 10.0f);
    f.set ("rackOutput", -6.0f);        // the needle reads the return after the output gain
    f.processor.prepareToPlay (48000.0, blockSize);

    double position = 0.0, velocity = 0.0, driveSum = 0.0;
    int blocksBelowZero = 0;
    // The gtest ASSERT macros leave just this lambda, so the loops that call it ask
    // HasFatalFailure() to stop.
    const auto runBlock = [&] (const std::vector<float>& in)
    {
        f.run (in);
        for (int i = 0; i < blockSize; ++i)
        {
            const double drive = std::max (std::abs (AmpEngineTestAccess::returnLeft (*f.processor.engine, i)),
                                           std::abs (AmpEngineTestAccess::returnRight (*f.processor.engine, i)));
            // The position uses the velocity updated in this same step. Swapping the two lines
            // gives a slightly different path, which the tolerance of 1e-5 could expose.
            velocity += ((drive - position) * omega * omega - velocity * 2.0 * damping * omega) * step;
            position += velocity * step;
            driveSum += drive;
        }
        const float level = f.processor.rackMeterLevel.load();
        ASSERT_GE (level, 0.0f);
        // The relative part follows the size of the reading; the small constant keeps the
        // comparison meaningful where the needle crosses 0.
        ASSERT_NEAR (level, std::max (position, 0.0) * meterScale, 1.0e-5 * std::abs (position) + 1.0e-9);
        if (f.processor.engine->getNeedlePosition() < 0.0)
        {
            ++blocksBelowZero;
            ASSERT_EQ (level, 0.0f);
        }
    };

    // A steady 1 kHz sine for three seconds, long enough for the needle to settle.
    std::vector<float> in (blockSize);
    // n runs on across the blocks, so the sine has no jump in phase at a border.
    for (int block = 0, n = 0; block < 3 * blocksPerSecond; ++block)
    {
        for (int i = 0; i < blockSize; ++i, ++n)
            in[(size_t) i] = 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * n / 48000.0);
        // From here the sum covers the third second alone: 750 blocks of 64 samples, the 48000 it
        // is divided by below. By then the needle has had two seconds to settle, against a decay
        // time of about 0.09 s (1 / (0.8127 * 13.512)).
        if (block == 2 * blocksPerSecond)
            driveSum = 0.0;
        runBlock (in);
        if (testing::Test::HasFatalFailure())
            return;
    }

    // Settled, a second-order system of unity gain stands at its drive's mean; at 1 kHz its ripple stays below 1e-5 of it.
    const double meanDrive = driveSum / 48000.0;
    // Guards the next check, which a silent return would pass with 0 on both sides.
    EXPECT_GT (meanDrive, 0.01);
    EXPECT_NEAR (f.processor.rackMeterLevel.load(), meanDrive * meterScale, 1.0e-4 * meanDrive);

    // Silence: the needle falls, swings below 0 (it is not quite critically damped), and the meter stays at 0.
    std::fill (in.begin(), in.end(), 0.0f);
    for (int block = 0; block < blocksPerSecond && ! testing::Test::HasFatalFailure(); ++block)
        runBlock (in);
    // With damping 0.8127 the needle swings back by about 1 percent of its settled reading and
    // stays below 0 for about 0.4 s, near 300 blocks. The limit of 50 shows that the clamp was
    // really exercised.
    EXPECT_GT (blocksBelowZero, 50);
}
