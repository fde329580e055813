#include "framework/ArtButton.h"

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
    if (skin == nullptr || skin->button == nullptr)
    {
        juce::TextButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto bounds = getLocalBounds().toFloat();
    const auto scale = skin->getPixelScale (g);
    const int frames = skin->description.getFrameCount ("button", 2);
    const bool lit = shouldDrawButtonAsDown || getToggleState();
    int frame = lit ? 1 : 0;

    if (frames > 2 && shouldDrawButtonAsHighlighted)
        frame = lit ? 1 : 2;

    skin->button->drawFrame (g, bounds, scale, juce::jmin (frame, frames - 1), frames);

    if (wordsIndex >= 0 && wordsCount > 0)
        if (const auto* words = skin->findImage ("words"))
        {
            words->drawFrame (g, bounds, scale, wordsIndex, wordsCount);
            return;
        }

    drawGlyphText (g, *skin, getButtonText(), bounds.reduced (bounds.getWidth() * 0.1f, bounds.getHeight() * 0.3f),
                   juce::Justification::centred, scale, getToggleState() ? Palette::background : Palette::text);
}

} // namespace qv
