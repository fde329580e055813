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
    const auto scale = skin != nullptr ? skin->getPixelScale (g) : 1.0f;
    bool bezelDrawn = false;

    if (skin != nullptr && skin->bezel != nullptr && ! bounds.isEmpty()
         && skin->bezel->getImageForScale (scale).isValid())
        bezelDrawn = skin->bezel->draw (g, bounds, scale, juce::RectanglePlacement::stretchToFit);

    // With a panel drawing but no bezel the text sits straight on the panel.
    if (! bezelDrawn && (skin == nullptr || skin->panel == nullptr))
    {
        g.setColour (Palette::background.darker (0.4f));
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (Palette::outline);
        g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                                juce::jmax (0.0f, bounds.getHeight() - 1.0f), 4.0f, 1.0f);
    }

    if (text.isEmpty())
        return;

    const auto margin = (1.0f - textHeightRatio) * 0.5f;
    const auto textArea = bounds.reduced (bounds.getWidth() * 0.06f, bounds.getHeight() * margin);
    drawGlyphText (g, skin != nullptr ? *skin : Skin(), text, textArea, juce::Justification::centred, scale, Palette::text);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace qv
