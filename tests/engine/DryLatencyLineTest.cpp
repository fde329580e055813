/*
 * Checks the line that delays the dry signal by five samples, so that bypassed sound keeps the
 * timing of processed sound. Bypass rewrites the host's buffers in place, while write feeds the
 * same history when the output is made elsewhere; the two can therefore alternate without a gap.
 */
#include "engine/DryLatencyLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Each sample has its own value, exact in float, and the first is 0.25, so it can't be
    // mistaken for an empty line.
    float ramp (int n)  { return 0.25f + (float) n; }
}

TEST (DryLatencyLine, BypassIsTheInputFiveSamplesLateOnBothOutputsAcrossBlocks)
{
    for (int blockSize : { 1, 7, 64, 65, 1000 })
    {
        SCOPED_TRACE (blockSize);
        DryLatencyLine line;
        constexpr int total = 3000;
        // The right buffer starts at -99, so a sample the one-in, two-out case fails to write
        // would show.
        std::vector<float> left (total), right (total, -99.0f);

        for (int n = 0; n < total; ++n)
            left[(size_t) n] = ramp (n);

        for (int done = 0; done < total; done += blockSize)
        {
            float* channels[] = { left.data() + done, right.data() + done };
            line.processBypassed (channels, 1, 2, std::min (blockSize, total - done));
        }

        for (int n = 0; n < total; ++n)
        {
            const float expected = n < 5 ? 0.0f : ramp (n - 5);
            ASSERT_EQ (left[(size_t) n], expected) << n;
            ASSERT_EQ (right[(size_t) n], expected) << n;
        }
    }
}

TEST (DryLatencyLine, WritingWhileTheAmpRunsMakesTheSwitchToBypassSeamless)
{
    DryLatencyLine line;
    std::vector<float> left (40), right (40);

    for (int n = 0; n < 40; ++n)
    {
        left[(size_t) n] = ramp (n);
        right[(size_t) n] = -ramp (n);
    }

    float* first[] = { left.data(), right.data() };
    line.write (first, 2, 20);
    float* second[] = { left.data() + 20, right.data() + 20 };
    line.processBypassed (second, 2, 2, 20);

    for (int n = 20; n < 40; ++n)
    {
        // The first five of these samples come from the block that was only written. The opposite
        // signs would reveal swapped channels.
        EXPECT_EQ (left[(size_t) n], ramp (n - 5));
        EXPECT_EQ (right[(size_t) n], -ramp (n - 5));
    }
}

TEST (DryLatencyLine, ChannelCountsAreClampedAndZeroCountsDoNothing)
{
    DryLatencyLine line;
    std::vector<float> a (10, 1.0f), b (10, 2.0f);
    float* channels[] = { a.data(), b.data() };

    line.processBypassed (channels, 0, 2, 10);
    line.processBypassed (channels, 2, 0, 10);
    EXPECT_EQ (a[9], 1.0f);
    EXPECT_EQ (b[9], 2.0f);
    EXPECT_EQ (line.writeIndex, 0);

    // Only two channels exist: larger counts behave as two.
    line.processBypassed (channels, 5, 7, 10);
    EXPECT_EQ (a[4], 0.0f);
    EXPECT_EQ (a[5], 1.0f);
    EXPECT_EQ (b[5], 2.0f);

    line.clear();
    EXPECT_EQ (line.writeIndex, 0);
    // A negative count reads no channel, yet the index still moves on by the 4 frames, so time in
    // the line keeps running.
    line.write (channels, -3, 4);
    EXPECT_EQ (line.writeIndex, 4);
}
