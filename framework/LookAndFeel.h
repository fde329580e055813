#pragma once

#include "framework/Skin.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv
{

// The kit's look: the palette on JUCE's colour ids, and sliders and buttons drawn from the skin's art when it has
// the image, in vector form when it does not (or when there is no skin).
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    const Skin* skin = nullptr;

private:
    void drawVectorKnob (juce::Graphics&, juce::Point<float> centre, float radius, float position,
                         float startAngle, float endAngle, bool enabled);
};

// The frame of a strip for a position 0..1, rounded half to even.
int stripFrameForPosition (int frameCount, float position) noexcept;

// Draws a button's state from the skin's "button" strip: lit (down or on) is frame 1, off frame 0, and off while
// hovered frame 2 when the strip has more than two frames. False when nothing was drawn, so the caller falls back.
bool drawButtonStrip (juce::Graphics&, const Skin*, const juce::Button&, juce::Rectangle<float> area,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

} // namespace qv
