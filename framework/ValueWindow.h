#pragma once

#include "framework/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{

// The small readout a knob shows while the mouse is over it.
class ValueWindow : public juce::Component
{
public:
    explicit ValueWindow (const juce::String& title);

    const juce::String& getText() const noexcept      { return text; }
    void setText (const juce::String& newText)        { text = newText; }

    void paint (juce::Graphics&) override;

    const Skin* skin = nullptr;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String text;
    float textHeightRatio = 0.62f;
};

} // namespace qv
