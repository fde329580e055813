#pragma once

#include "editor/TarnfellEditor.h"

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

// Counts the begin and end gestures and the changes one parameter reports, as the host would see them.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p)    { parameter.addListener (this); }
    ~GestureCounter() override                                                    { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override                              { ++changes; }
    void parameterGestureChanged (int, bool starting) override                    { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

} // namespace pagetest
