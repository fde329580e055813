#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{

// A hidden placeholder for a developer's readout; it shows and says nothing.
class DevReadout : public juce::Component
{
public:
    DevReadout();

    void setText (const juce::String&) {}
    void paint (juce::Graphics&) override {}
};

} // namespace qv
