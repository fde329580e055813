#include "processor/CabinetCrossfade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // 800 Hz makes each half of the fade 4 samples long.
    constexpr double shortFadeRate = 800.0;

    std::vector<float> gains (CabinetCrossfade& fade, int numSamples)
    {
        std::vector<float> ones ((size_t) numSamples, 1.0f);
        float* channels[] = { ones.data() };
        fade.applyGain (channels, 1, numSamples);
        return ones;
    }
}

TEST (CabinetCrossfade, OnlyChangesOfModeToOrFromDirectOrOfTheMicOnACabinetFade)
{
    struct Case { bool irBefore; int cabBefore, micBefore; bool wantIr; int cab, mic; bool fades; const char* what; };
    const Case cases[] = {
        { false, 1, 0, false, 2, 0, false, "between two cabinets" },
        { false, 1, 0, false, 1, 0, false, "nothing changed" },
        { false, 1, 0, false, 0, 0, true, "a cabinet to Direct" },
        { false, 0, 0, false, 3, 0, true, "Direct to a cabinet" },
        { false, 1, 0, false, 1, 2, true, "the microphone on a cabinet" },
        { false, 0, 0, false, 0, 2, false, "the microphone on Direct" },
        { false, 0, 0, true, 0, 0, true, "into the impulse response" },
        { true, 0, 0, false, 0, 0, true, "out of the impulse response" },
        { true, 0, 0, true, 0, 1, false, "the microphone under the impulse response" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CabinetCrossfade fade;
        fade.prepare (48000.0, c.irBefore, c.cabBefore, c.micBefore);
        fade.startBlock (c.wantIr, c.cab, c.mic);
        EXPECT_EQ (fade.isFading(), c.fades);
        // Without a fade the new choice is in effect at once; with one the old stays until the fade-out ends.
        EXPECT_EQ (fade.cab(), c.fades ? c.cabBefore : c.cab);
        EXPECT_EQ (fade.micType(), c.fades ? c.micBefore : c.mic);
        EXPECT_EQ (fade.pieceLength (1000), c.fades ? 240 : 1000);
    }
}

TEST (CabinetCrossfade, FadesOutSwitchesAtTheLastSampleAndFadesInWhileLaterChangesWait)
{
    CabinetCrossfade fade;
    fade.prepare (shortFadeRate, false, 1, 0);
    fade.startBlock (false, 0, 0);
    ASSERT_EQ (fade.pieceLength (3), 3);
    EXPECT_EQ (gains (fade, 3), (std::vector<float> { 0.75f, 0.5f, 0.25f }));
    EXPECT_FALSE (fade.fadeOutHasEnded());

    // A change during the fade is not taken up, and the fade-out ends exactly on the next piece's boundary.
    fade.startBlock (false, 3, 2);
    ASSERT_EQ (fade.pieceLength (64), 1);
    EXPECT_EQ (gains (fade, 1), (std::vector<float> { 0.0f }));
    ASSERT_TRUE (fade.fadeOutHasEnded());

    EXPECT_TRUE (fade.switchOver (true, 0, 0)) << "into IR mode the convolution starts from silence";
    EXPECT_TRUE (fade.isIrMode());
    EXPECT_TRUE (fade.fadesBeforeConvolution());
    EXPECT_EQ (gains (fade, 6), (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f }));
    EXPECT_FALSE (fade.isFading());

    // Steady again: the next block starts the change that waited.
    fade.startBlock (true, 3, 2);
    EXPECT_TRUE (fade.isFading());
    EXPECT_FALSE (fade.fadesBeforeConvolution()) << "a fade-out runs after the convolution";
}
