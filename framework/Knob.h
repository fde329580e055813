#pragma once

#include "framework/ValueWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv
{

// A rotary control for one continuous parameter, with its title above and a value window shown while hovering.
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& title);

    // Names the knob's art ("qvKnobArt" on the slider); without that image the knob keeps its plain form.
    void setArt (const Skin* newSkin, const juce::String& artName);
    void setLabelVisible (bool shouldBeVisible);
    void setValueWindowEnabled (bool shouldBeEnabled);
    bool hasArt() const;
    void updateValueWindow();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

    juce::Slider& getSlider() noexcept                { return slider; }
    juce::Label& getLabel() noexcept                  { return label; }
    ValueWindow& getValueWindow() noexcept            { return valueWindow; }
    bool isValueWindowOn() const noexcept             { return valueWindowOn; }

protected:
    juce::Slider slider;
    juce::Label label;
    ValueWindow valueWindow { "Value" };
    const Skin* skin = nullptr;

private:
    void applySweepFromDescription();

    bool valueWindowOn = false;
    bool valueWindowWanted = true;
    // Declared last so it is released before the slider it is bound to.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace qv
