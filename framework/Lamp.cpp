/*
 * Shows a numbered state as a coloured light and speaks it to accessibility clients. setState
 * stores the state and its words, and paint picks a strip frame from it or draws a disc when the
 * strip is missing or can't be drawn.
 */
#include "framework/Lamp.h"

#include "framework/Palette.h"

namespace qv
{

Lamp::Lamp (const juce::String& title)
{
    setTitle (title);
    setDescription (title + ": off");
    setInterceptsMouseClicks (false, false);
}

void Lamp::setState (int newState, const juce::String& spokenText)
{
    const auto description = getTitle() + ": " + (spokenText.isNotEmpty() ? spokenText : juce::String ("off"));

    // The words are compared too, so new text for an unchanged state is still announced.
    if (newState == state && description == getDescription())
        return;

    state = newState;
    setDescription (description);

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    repaint();
}

void Lamp::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (skin != nullptr && skin->lamp != nullptr)
    {
        const int frames = skin->description.getFrameCount ("lamp", 3);
        // States outside 0 to 2 share frame 3, or the last frame of a shorter strip: with three
        // frames, state 5 shows frame 2.
        const int frame = juce::jmin (state >= 0 && state <= 2 ? state : 3, frames - 1);

        if (skin->lamp->drawFrame (g, bounds, skin->getPixelScale (g), frame, frames))
            return;
    }

    const auto colour = state == 0 ? Palette::outline
                      : state == 1 ? Palette::warning
                      : state == 2 ? Palette::good
                                   : Palette::accent;
    // Sizes follow the shorter side: at 40 x 20 the disc is 15.2 across and its halo 20.8.
    const auto d = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto lamp = juce::Rectangle<float> (0.76f * d, 0.76f * d).withCentre (bounds.getCentre());

    g.setColour (colour);
    g.fillEllipse (lamp);

    if (state != 0)
    {
        g.setColour (colour.withAlpha (0.25f));
        g.fillEllipse (lamp.expanded (0.14f * d));
    }

    g.setColour (Palette::background.withAlpha (0.6f));
    g.drawEllipse (lamp, juce::jmax (0.06f * d, 1.0f));
}

std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace qv
