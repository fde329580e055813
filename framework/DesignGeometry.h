#pragma once

#include <juce_graphics/juce_graphics.h>
#include <optional>

namespace qv
{

// Mapping of design pixels into a window: the largest rectangle of the design's aspect ratio centred in the bounds.
// Rounding is half to even throughout; each single-precision product is widened to double before rounding.
juce::Rectangle<int> fitDesignArea (juce::Rectangle<int> bounds, int designWidth, int designHeight);

// Design area width / design width; 1 without a design width.
float designScaleFor (juce::Rectangle<int> designArea, int designWidth);

// A rectangle in design pixels scaled into the window; the origin is added before rounding.
juce::Rectangle<int> designRectToPixels (juce::Rectangle<float> designRect, float designScale, juce::Point<int> origin);

// The plain face without panel art: a header 30 units high, and a 12-unit margin for its text and the content.
struct PlainHeader
{
    int height;
    int margin;
};

PlainHeader plainHeaderFor (float designScale);

// The plain layout without panel art: below the plain header, inside its margin.
juce::Rectangle<int> plainContentArea (juce::Rectangle<int> designArea, float designScale);

// The plain logo place: a 24-unit square 12 units from the right edge and 3 from the top.
juce::Rectangle<int> plainLogoArea (juce::Rectangle<int> designArea, float designScale, int designWidth);

// The first window scale for the users' displays: the primary one and the one under the mouse, when known.
float chooseStartScale (int designWidth, int designHeight,
                        std::optional<juce::Rectangle<int>> primaryUserArea,
                        std::optional<juce::Rectangle<int>> underMouseUserArea);

int roundHalfEven (double value) noexcept;

} // namespace qv
