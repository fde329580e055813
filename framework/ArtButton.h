#pragma once

#include "framework/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{

// A text button that can draw itself from the skin's "button" strip, its words from a "words" strip or in glyph text.
class ArtButton : public juce::TextButton
{
public:
    explicit ArtButton (const juce::String& buttonText);

    void setWords (int frameIndex, int frameCount);
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const Skin* skin = nullptr;

private:
    int wordsIndex = -1;
    int wordsCount = 0;
};

} // namespace qv
