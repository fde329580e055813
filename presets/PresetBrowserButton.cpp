/*
 * Defines the panel's colours and the behaviour of its keys: a key draws its art, if any,
 * stretched to its bounds, then a ring on top while it has keyboard focus. Focus changes trigger
 * the repaints that show or remove the ring.
 */
#include "presets/PresetBrowser.h"

#include "framework/ArtImage.h"

namespace tf
{

const juce::Colour PresetBrowser::Colours::hint      { 0xffbea06e };
const juce::Colour PresetBrowser::Colours::light     { 0xfffae2a4 };
const juce::Colour PresetBrowser::Colours::field     { 0xff140a05 };
const juce::Colour PresetBrowser::Colours::ink       { 0xff1c0e06 };
const juce::Colour PresetBrowser::Colours::rule      { 0xffce9a3a };
const juce::Colour PresetBrowser::Colours::highlight { 0xffe8b923 };

PresetBrowser::Button::Button (const juce::String& name)
    : juce::Button (name)
{
    setTitle (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A click leaves the keyboard focus where it was, for instance in the name field; the key can
    // still be focused by keyboard.
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
}

void PresetBrowser::Button::focusGained (FocusChangeType cause)
{
    juce::Button::focusGained (cause);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void PresetBrowser::Button::focusLost (FocusChangeType cause)
{
    juce::Button::focusLost (cause);
    repaint();
}

void PresetBrowser::Button::paintButton (juce::Graphics& g, bool, bool)
{
    if (art != nullptr)
        art->draw (g, getLocalBounds().toFloat(), artScale ? artScale (g) : 1.0f, juce::RectanglePlacement::stretchToFit);

    if (hasKeyboardFocus (false))
    {
        // The 1.5 pixel stroke reaches 0.75 beyond its path, so an inset of 1 keeps it inside the
        // bounds.
        auto ring = getLocalBounds().toFloat().reduced (1.0f);
        ring.setSize (juce::jmax (ring.getWidth(), 0.0f), juce::jmax (ring.getHeight(), 0.0f));
        g.setColour (Colours::light.withAlpha (0.9f));
        g.drawRoundedRectangle (ring, 3.0f, 1.5f);
    }
}

} // namespace tf
