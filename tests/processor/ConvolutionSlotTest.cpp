/*
 * Feeds noise through a ConvolutionSlot and compares the output with what simple impulse responses
 * must give: the input, scaled and delayed. A record enters the slot through offer and goes live
 * either through prepare, as offerAndSettle does, or through pickUpPendingIr, after which holdsIr
 * tells whether a response is loaded. The tests cover replaced and repeated hand-overs, channel
 * mixing, unloading, oversized blocks and empty calls. Each test builds its own slots, so no state
 * passes between them.
 */
#include "processor/ConvolutionSlot.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Runs the channels through the slot in host blocks of blockSize.
std::vector<std::vector<float>> convolve (ConvolutionSlot& slot, std::vector<std::vector<float>> channels, int blockSize)
{
    const int length = (int) channels[0].size();
    for (int start = 0; start < length; start += blockSize)
    {
        // The array has room for two channels while process is told the full channel count, so
        // callers pass at most two, of equal length.
        float* pointers[2] = {};
        for (size_t c = 0; c < std::min<size_t> (2, channels.size()); ++c)
            pointers[c] = channels[c].data() + start;
        // The last block may be short: 1000 samples in blocks of 64 make 15 full blocks and one of
        // 40.
        slot.process (pointers, (int) channels.size(), juce::jmin (blockSize, length - start));
    }
    return channels;
}

// The convolution builds a new response in the background; preparing again makes it live at once.
void offerAndSettle (ConvolutionSlot& slot, std::unique_ptr<IrRecord> record, int maximumBlockSize = 512)
{
    slot.offer (std::move (record));
    slot.prepare (48000.0, maximumBlockSize);
}

void expectScaledAndDelayed (const std::vector<float>& out, const std::vector<float>& in, float gain, int delay)
{
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], i >= (size_t) delay ? gain * in[i - (size_t) delay] : 0.0f, 1.0e-5f) << i;
}
} // namespace

TEST (ConvolutionSlot, OnlyTheLastOfSeveralInstallsIsHeard)
{
    ConvolutionSlot slot;
    slot.prepare (48000.0, 512);
    // Height and delay differ in each record, so the output tells which one is live: only the last
    // gives 0.8 at 3 samples.
    slot.offer (makeImpulse ({ 0.25f }));
    slot.offer (makeImpulse ({ 0.5f }, 7));
    offerAndSettle (slot, makeImpulse ({ 0.8f }, 3));

    const auto in = noise (2048, 1);
    expectScaledAndDelayed (convolve (slot, { in }, 512)[0], in, 0.8f, 3);
}

TEST (ConvolutionSlot, EveryInstallLeavesARetiredSlotFree)
{
    ConvolutionSlot slot;
    slot.prepare (48000.0, 512);
    // More hand-overs than there are retired slots: each pick-up must happen, so the response toggles every time.
    for (int round = 0; round < 12; ++round)
    {
        const bool full = round % 2 == 0;
        slot.offer (full ? makeImpulse ({ 1.0f }) : std::make_unique<IrRecord>());
        slot.pickUpPendingIr();
        ASSERT_EQ (slot.holdsIr(), full) << round;
    }
}

TEST (ConvolutionSlot, ChannelCountsOfSignalAndResponseMix)
{
    struct Case { std::vector<float> heights; int signalChannels; std::vector<float> expectedGains; const char* what; };
    // The first row expects (1.0 + 0.5) / 2 = 0.75; a plain sum of both sides would give 1.5.
    const Case cases[] = {
        { { 1.0f, 0.5f }, 1, { 0.75f }, "mono output with a stereo response is the average" },
        { { 0.5f }, 2, { 0.5f, 0.5f }, "a mono response convolves both channels" },
        { { 1.0f, 0.5f }, 2, { 1.0f, 0.5f }, "stereo with stereo keeps the sides" },
        { { 0.5f }, 1, { 0.5f }, "mono with mono" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ConvolutionSlot slot;
        offerAndSettle (slot, makeImpulse (c.heights));
        std::vector<std::vector<float>> in;
        for (int ch = 0; ch < c.signalChannels; ++ch)
            in.push_back (noise (1024, (unsigned) (10 + ch)));
        const auto out = convolve (slot, in, 256);
        for (int ch = 0; ch < c.signalChannels; ++ch)
            expectScaledAndDelayed (out[(size_t) ch], in[(size_t) ch], c.expectedGains[(size_t) ch], 0);
    }
}

TEST (ConvolutionSlot, AnEmptyRecordUnloads)
{
    ConvolutionSlot slot;
    offerAndSettle (slot, makeImpulse ({ 0.5f }));
    EXPECT_TRUE (slot.holdsIr());
    slot.offer (std::make_unique<IrRecord>());
    slot.pickUpPendingIr();
    EXPECT_FALSE (slot.holdsIr());

    // Samples without a sample rate count as no response. A good record goes in first, so the
    // final false can only come from the one with rate 0.
    auto noRate = makeImpulse ({ 0.5f });
    noRate->sampleRate = 0.0;
    slot.offer (makeImpulse ({ 0.5f }));
    slot.pickUpPendingIr();
    slot.offer (std::move (noRate));
    slot.pickUpPendingIr();
    EXPECT_FALSE (slot.holdsIr());
}

TEST (ConvolutionSlot, BlocksLargerThanPreparedAreCutIntoPieces)
{
    // A response longer than the 1024-sample head, so that the tail partitions take part too.
    const auto response = []
    {
        return makeIr (2, 3000, 48000.0, [] (int c, int i)
        {
            return std::exp ((float) -i / 400.0f) * (c == 0 ? 0.7f : -0.4f) * (float) ((i * 7919) % 13 - 6) / 6.0f;
        });
    };
    ConvolutionSlot whole, pieces;
    offerAndSettle (whole, response(), 64);
    offerAndSettle (pieces, response(), 64);

    const std::vector<std::vector<float>> in { noise (1000, 3), noise (1000, 4) };
    // The vectors must match bit for bit, so one 1000-sample call has to give exactly what
    // separate calls of at most 64 samples give.
    EXPECT_EQ (convolve (whole, in, 1000), convolve (pieces, in, 64));
}

TEST (ConvolutionSlot, NoChannelsOrNoSamplesDoNothing)
{
    ConvolutionSlot slot;
    offerAndSettle (slot, makeImpulse ({ 0.5f }));
    slot.process (nullptr, 0, 256);
    std::vector<float> one (16, 1.0f);
    float* pointers[1] = { one.data() };
    slot.process (pointers, 1, 0);
    // The loaded response would halve the ones, so unchanged samples show that nothing was
    // processed.
    EXPECT_EQ (one, std::vector<float> (16, 1.0f));
}
