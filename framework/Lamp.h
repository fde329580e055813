#pragma once

#include "framework/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{

// A state light: off, warning, good or lit, from the "lamp" strip or drawn.
class Lamp : public juce::Component
{
public:
    explicit Lamp (const juce::String& title);

    void setState (int newState, const juce::String& spokenText);
    int getState() const noexcept     { return state; }

    void paint (juce::Graphics&) override;

    const Skin* skin = nullptr;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int state = 0;
};

} // namespace qv
