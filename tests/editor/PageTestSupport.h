#pragma once

#include "editor/TarnfellEditor.h"
#include "tests/framework/FrameworkFixtures.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace pagetest
{

inline double& fakeSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

// The editor's clocks read the test's time while one of these lives.
struct FakeClock
{
    explicit FakeClock (double startSeconds)
    {
        fakeSeconds() = startSeconds;
        animationClockOverride = [] { return fakeSeconds(); };
    }
    ~FakeClock()                        { animationClockOverride = nullptr; }
    void advanceMs (double ms)          { fakeSeconds() += ms / 1000.0; }
};

using GestureCounter = fixtures::GestureCounter;

} // namespace pagetest
