/*
 * Maps design pixels to window pixels with functions that keep no state. fitDesignArea comes
 * first, its result feeds designScaleFor, and that area and scale then feed designRectToPixels or
 * the plain layout functions. chooseStartScale stands apart: it picks a scale from the display
 * sizes before the window has one.
 */
#include "framework/DesignGeometry.h"

namespace qv
{

int roundHalfEven (double value) noexcept
{
    // roundToInt's magic-number addition rounds in the FPU's default mode, which ties to even.
    return juce::roundToInt (value);
}

juce::Rectangle<int> fitDesignArea (juce::Rectangle<int> bounds, int designWidth, int designHeight)
{
    // A design without a size would divide by zero below, so it takes the whole bounds.
    if (designWidth <= 0 || designHeight <= 0)
        return bounds;

    const auto fit = juce::jmin ((float) bounds.getWidth() / (float) designWidth,
                                 (float) bounds.getHeight() / (float) designHeight);
    const int width = roundHalfEven (fit * (float) designWidth);
    const int height = roundHalfEven (fit * (float) designHeight);

    // Bounds of 1000 x 500 and a 400 x 300 design fit at 1.667, giving 667 x 500 at x = 500 - 333
    // = 167 and y = 0.
    return { bounds.getWidth() / 2 + bounds.getX() - width / 2,
             bounds.getHeight() / 2 + bounds.getY() - height / 2,
             width, height };
}

float designScaleFor (juce::Rectangle<int> designArea, int designWidth)
{
    return designWidth < 1 ? 1.0f : (float) designArea.getWidth() / (float) designWidth;
}

juce::Rectangle<int> designRectToPixels (juce::Rectangle<float> designRect, float designScale, juce::Point<int> origin)
{
    // Adding the origin first matters at ties: 0.5 + 1 rounds to 2, where rounding 0.5 first would give 1.
    return { roundHalfEven ((double) (designRect.getX() * designScale) + origin.x),
             roundHalfEven ((double) (designRect.getY() * designScale) + origin.y),
             roundHalfEven (designRect.getWidth() * designScale),
             roundHalfEven (designRect.getHeight() * designScale) };
}

PlainHeader plainHeaderFor (float designScale)
{
    return { roundHalfEven (30.0f * designScale), roundHalfEven (12.0f * designScale) };
}

juce::Rectangle<int> plainContentArea (juce::Rectangle<int> designArea, float designScale)
{
    const auto header = plainHeaderFor (designScale);
    const auto area = designArea.withTrimmedTop (header.height);

    // At scale 1 an 800 x 600 area at the origin leaves 776 x 546 at (12, 42). In tiny windows the
    // size stops at zero instead of turning negative.
    return { area.getX() + header.margin, area.getY() + header.margin,
             juce::jmax (0, area.getWidth() - 2 * header.margin), juce::jmax (0, area.getHeight() - 2 * header.margin) };
}

juce::Rectangle<int> plainLogoArea (juce::Rectangle<int> designArea, float designScale, int designWidth)
{
    const int side = roundHalfEven (designScale * 24.0f);

    return { designArea.getX() + roundHalfEven (designScale * (float) (designWidth - 36)),
             designArea.getY() + roundHalfEven (designScale * 3.0f),
             side, side };
}

float chooseStartScale (int designWidth, int designHeight,
                        std::optional<juce::Rectangle<int>> primaryUserArea,
                        std::optional<juce::Rectangle<int>> underMouseUserArea)
{
    if (designWidth < 1 || designHeight < 1)
        return 1.0f;

    std::optional<int> smallestWidth, smallestHeight;

    // The two smallest sides may come from different displays; the window has to suit both.
    for (const auto& area : { primaryUserArea, underMouseUserArea })
    {
        // An unknown or empty display must not pull the smallest sides down to nothing.
        if (! area.has_value() || area->getWidth() <= 0 || area->getHeight() <= 0)
            continue;

        smallestWidth = juce::jmin (smallestWidth.value_or (area->getWidth()), area->getWidth());
        smallestHeight = juce::jmin (smallestHeight.value_or (area->getHeight()), area->getHeight());
    }

    if (! smallestWidth.has_value())
        return 1.5f;

    const auto w = (float) *smallestWidth, h = (float) *smallestHeight;
    const auto dw = (float) designWidth, dh = (float) designHeight;
    // A 1920 x 1040 display and an 800 x 500 design give min (2.16, 1.456), so the window starts
    // at 1.456.
    const auto fit = juce::jmin (w * 0.9f / dw, h * 0.7f / dh);

    if (fit >= 1.0f)
        return juce::jmin (fit, 1.5f);

    // Below full size the height may use 90% instead of 70%: 728 high for a 600 design gives 0.85
    // above but 1.09 here, capped to 1.
    return juce::jmax (0.6f, juce::jmin (1.0f, w * 0.9f / dw, h * 0.9f / dh));
}

} // namespace qv
