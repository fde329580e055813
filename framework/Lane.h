/*
 * Declares a display-only lane whose owner pushes in values and markers; it keeps them as
 * fractions, so resizing needs no new input.
 */
#pragma once

#include "framework/Palette.h"
#include "framework/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

namespace qv
{

// A horizontal level bar with up to four markers.
class Lane : public juce::Component
{
public:
    struct Marker
    {
        // A fraction of the bar's inner width, the same scale as the lane's value.
        float position = 0.0f;
        juce::Colour colour;
        juce::String label;
        // False until setMarker fills the slot, and again after clearMarkers.
        bool shown = false;
    };

    explicit Lane (const juce::String& title);

    void setValue (float newValue, const juce::String& spokenText);
    float getValue() const noexcept                           { return value; }
    void setMarker (int index, float position, juce::Colour colour, const juce::String& label);
    void clearMarkers();
    // The index must be 0 to 3; it goes straight to the array.
    const Marker& getMarker (int index) const                 { return markers[(size_t) index]; }

    void paint (juce::Graphics&) override;

    const Skin* skin = nullptr;
    juce::Colour barColour = Palette::accent;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    float value = 0.0f;
    std::array<Marker, 4> markers;
};

} // namespace qv
