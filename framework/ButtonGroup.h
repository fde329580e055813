#pragma once

#include "framework/ArtButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv
{

// A row or column of radio buttons, one per choice of a parameter, bound to it both ways.
class ButtonGroup : public juce::Component
{
public:
    ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& title);

    void setVertical (bool shouldBeVertical);
    void setSkin (const Skin* newSkin);
    // Standard controls hand their tooltip to the accessibility handler as help, so each button gets both.
    void setHelpText (const juce::String& newHelpText);

    int getNumButtons() const noexcept                 { return buttons.size(); }
    ArtButton* getButton (int index) const noexcept    { return buttons[index]; }

    void resized() override;

private:
    juce::RangedAudioParameter* parameter = nullptr;
    juce::OwnedArray<ArtButton> buttons;
    // Declared after the buttons so it is destroyed first and no callback reaches a destroyed button.
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool vertical = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
};

} // namespace qv
