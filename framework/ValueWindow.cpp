/*
 * Paints the readout's frame first and then its text centred on top. Setting the text only stores
 * it, so a new value shows at the next repaint.
 */
#include "framework/ValueWindow.h"

#include "framework/Palette.h"

namespace qv
{

ValueWindow::ValueWindow (const juce::String& title)
{
    setTitle (title);
    setInterceptsMouseClicks (true, false);
}

void ValueWindow::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    drawBezelBackground (g, skin, bounds, 4.0f);

    if (text.isEmpty())
        return;

    const auto scale = skin != nullptr ? skin->getPixelScale (g) : 1.0f;
    // The rest of the height is split between top and bottom: (1 - 0.62) / 2 = 0.19 each, leaving
    // 31 of 50 pixels.
    const auto margin = (1.0f - textHeightRatio) * 0.5f;
    const auto textArea = bounds.reduced (bounds.getWidth() * 0.06f, bounds.getHeight() * margin);
    drawGlyphText (g, skin != nullptr ? *skin : Skin(), text, textArea, juce::Justification::centred, scale, Palette::text);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace qv
