/*
 * Shows the combo box's selection as one frame of an art strip, and uses the ordinary combo box
 * painting when the image is missing or does not draw.
 */
#include "framework/Selector.h"

#include "framework/Palette.h"

namespace qv
{

Selector::Selector (const juce::String& title, int selectorMode)
    : mode (selectorMode)
{
    setTitle (title);
    setDescription (title);
}

void Selector::setSkin (const Skin* newSkin, const juce::String& newArtName)
{
    skin = newSkin;
    artName = newArtName;
    // The art carries the words.
    setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colours::transparentBlack : Palette::text);
    repaint();
}

bool Selector::hasArt() const
{
    return skin != nullptr && skin->findImage (artName) != nullptr;
}

void Selector::mouseDown (const juce::MouseEvent& e)
{
    if (mode == 1 && ! e.mods.isRightButtonDown() && getNumItems() > 0)
    {
        // Wraps round: with 3 items, index 2 goes to 0, and no selection (-1) also goes to 0.
        // Listeners are called before this returns.
        setSelectedItemIndex ((getSelectedItemIndex() + 1) % getNumItems(), juce::sendNotificationSync);
        return;
    }

    juce::ComboBox::mouseDown (e);
}

void Selector::paint (juce::Graphics& g)
{
    if (hasArt())
    {
        const int items = juce::jmax (1, getNumItems());
        const int frames = skin->description.getFrameCount (artName, items);
        // With nothing selected the index is -1, which shows frame 0; an index past the strip
        // shows its last frame.
        const int frame = juce::jlimit (0, frames - 1, getSelectedItemIndex());

        if (skin->findImage (artName)->drawFrame (g, getLocalBounds().toFloat(), skin->getPixelScale (g), frame, frames))
            return;
    }

    juce::ComboBox::paint (g);
}

} // namespace qv
