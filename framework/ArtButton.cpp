/*
 * Paints the button in layers: the skin's strip as the face, then the words from a picture strip
 * or, without one, as glyph text. If the face cannot be drawn, the whole button falls back to the
 * stock JUCE look.
 */
#include "framework/ArtButton.h"

#include "framework/LookAndFeel.h"
#include "framework/Palette.h"

namespace qv
{

ArtButton::ArtButton (const juce::String& buttonText)
    : juce::TextButton (buttonText)
{
    setTitle (buttonText);
    setDescription (buttonText);
}

void ArtButton::setWords (int frameIndex, int frameCount)
{
    wordsIndex = frameIndex;
    wordsCount = frameCount;
    repaint();
}

void ArtButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto bounds = getLocalBounds().toFloat();

    // A strip that cannot be drawn counts as missing art: the words never float on nothing.
    if (! drawButtonStrip (g, skin, *this, bounds, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown))
    {
        juce::TextButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The skin is dereferenced from here on, which relies on drawButtonStrip returning false for a
    // null skin.
    const auto scale = skin->getPixelScale (g);

    if (wordsIndex >= 0 && wordsCount > 0)
        if (const auto* words = skin->findImage ("words"))
        {
            words->drawFrame (g, bounds, scale, wordsIndex, wordsCount);
            return;
        }

    // The insets leave the middle of the face: a 100 by 40 button gives the text 80 by 16.
    drawGlyphText (g, *skin, getButtonText(), bounds.reduced (bounds.getWidth() * 0.1f, bounds.getHeight() * 0.3f),
                   juce::Justification::centred, scale, getToggleState() ? Palette::background : Palette::text);
}

} // namespace qv
