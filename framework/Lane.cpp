/*
 * Draws a level from 0 to 1 as a bar with marker lines on top. setValue and setMarker limit their
 * input and store it, and paint turns those fractions into pixels.
 */
#include "framework/Lane.h"

#include <cmath>

namespace qv
{

Lane::Lane (const juce::String& title)
{
    setTitle (title);
    setInterceptsMouseClicks (true, false);
}

void Lane::setValue (float newValue, const juce::String& spokenText)
{
    const auto limited = juce::jlimit (0.0f, 1.0f, newValue);

    // Changes too small to see are not worth a repaint unless there is something new to say.
    if (std::abs (limited - value) < 0.002f && spokenText.isEmpty())
        return;

    // Skipped changes aren't lost, since each is compared with the last stored value: 0.500
    // ignores 0.501 but takes 0.503.
    value = limited;

    // Without new words the previous description stays.
    if (spokenText.isNotEmpty())
        setDescription (getTitle() + ": " + spokenText);

    repaint();
}

void Lane::setMarker (int index, float position, juce::Colour colour, const juce::String& label)
{
    if (index < 0 || index >= (int) markers.size())
        return;

    markers[(size_t) index] = { juce::jlimit (0.0f, 1.0f, position), colour, label, true };
    repaint();
}

void Lane::clearMarkers()
{
    markers.fill ({});
    repaint();
}

void Lane::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    drawBezelBackground (g, skin, bounds, 3.0f);

    // The inset depends on the height alone: at 200 x 20 it is 4.4, leaving 191.2 x 11.2, so a
    // value of 0.5 fills 95.6.
    const auto inset = 0.22f * h;
    const auto innerWidth = juce::jmax (0.0f, w - 0.44f * h);
    const auto innerHeight = juce::jmax (0.0f, h - 0.44f * h);

    if (innerWidth <= 0.0f || innerHeight <= 0.0f)
        return;

    g.setColour (barColour);
    g.fillRect (x + inset, y + inset, juce::jmax (0.0f, value * innerWidth), innerHeight);

    for (const auto& marker : markers)
    {
        if (! marker.shown)
            continue;

        g.setColour (marker.colour);
        // Two pixels wide, centred on the position and as tall as the whole lane.
        g.fillRect (x + inset + innerWidth * marker.position - 1.0f, y, 2.0f, h);
    }
}

std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace qv
