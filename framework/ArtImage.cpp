/*
 * Picks, decodes and draws one image in the scale variant that suits the display. The draw calls
 * check their area, ask getImageForScale() for the bitmap and return false when nothing could be
 * drawn, so a caller can fall back. Decoded bitmaps stay cached beside their PNG data until
 * setVariant() replaces them or releaseDecodedImages() drops them.
 */
#include "framework/ArtImage.h"

#include "framework/PngCheck.h"

#include <cmath>

namespace qv
{

const juce::Image& ArtImage::getEmptyImage()
{
    static const juce::Image empty;
    return empty;
}

void ArtImage::setVariant (int scale, const void* data, int size) noexcept
{
    if (scale < 1 || scale > 3)
        return;

    auto& variant = variants[(size_t) (scale - 1)];
    // Only the pointer is kept, so the PNG bytes must stay alive for as long as this variant may
    // be decoded.
    variant.data = data;
    variant.size = size;
    variant.decoded = {};
    maxScale = juce::jmax (maxScale, scale);
}

const juce::Image& ArtImage::getImageForScale (float scale) const
{
    if (maxScale == 0)
        return getEmptyImage();

    // The small allowance keeps a scale a hair above a whole number (1.0009) on that variant.
    const float limited = std::isnan (scale) ? 1.0f : juce::jlimit (-1.0f, 4.0f, scale);
    // Rounds up so that art is shrunk rather than enlarged: 1.25 gives 2, while 1.0009 gives 1.
    // The limits on the line above keep the conversion to int defined for huge scales.
    const int wanted = juce::jlimit (1, 3, (int) std::ceil (limited - 0.001f));
    const Variant* chosen = nullptr;

    // Larger variants are tried before smaller ones: with only 1 and 3 stored, a wanted 2 takes 3.
    for (int k = wanted; k <= 3 && chosen == nullptr; ++k)
        if (variants[(size_t) (k - 1)].data != nullptr)
            chosen = &variants[(size_t) (k - 1)];

    for (int k = wanted - 1; k >= 1 && chosen == nullptr; --k)
        if (variants[(size_t) (k - 1)].data != nullptr)
            chosen = &variants[(size_t) (k - 1)];

    if (chosen == nullptr)
        return getEmptyImage();

    if (! chosen->decoded.isValid() && chosen->size > 0 && isSoundPng (chosen->data, (size_t) chosen->size))
        chosen->decoded = juce::ImageFileFormat::loadFrom (chosen->data, (size_t) chosen->size);

    return chosen->decoded;
}

bool ArtImage::draw (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::RectanglePlacement placement) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return false;

    const auto& image = getImageForScale (scale);

    if (! image.isValid())
        return false;

    g.drawImage (image, area, placement);
    return true;
}

bool ArtImage::drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale, int frame, int frameCount) const
{
    if (frameCount < 1 || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return false;

    const auto& image = getImageForScale (scale);

    if (! image.isValid())
        return false;

    // Pixels left over at the right end of the strip are never shown.
    const int cellWidth = image.getWidth() / frameCount;

    // A strip 1000 wide with 64 frames has cells of 15 and 40 pixels left over; one with more
    // frames than pixels gives 0 and cannot be drawn.
    if (cellWidth <= 0)
        return false;

    const int cell = juce::jlimit (0, frameCount - 1, frame);
    g.drawImage (image.getClippedImage ({ cellWidth * cell, 0, cellWidth, image.getHeight() }),
                 area, juce::RectanglePlacement::stretchToFit);
    return true;
}

bool ArtImage::drawRotated (juce::Graphics& g, juce::Rectangle<float> area, float scale, float angleRadians) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return false;

    const auto& image = getImageForScale (scale);

    if (! image.isValid() || image.getWidth() < 1)
        return false;

    const auto width = (float) image.getWidth(), height = (float) image.getHeight();
    const auto centre = area.getCentre();
    // The image's middle moves to the origin first, so that it turns about its own centre. The
    // scale comes from the width alone: a 200 by 100 image in an area 50 wide is drawn 50 by 25,
    // whatever the area's height.
    const auto transform = juce::AffineTransform::translation (-width * 0.5f, -height * 0.5f)
                               .scaled (area.getWidth() / width)
                               .rotated (angleRadians)
                               .translated (centre.x, centre.y);

    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
    return true;
}

juce::int64 ArtImage::releaseDecodedImages() const
{
    juce::int64 freed = 0;

    for (auto& variant : variants)
    {
        // Counted at four bytes a pixel whatever the image's format, so 100 by 50 adds 20000; the
        // cast makes the product 64-bit.
        if (variant.decoded.isValid())
            freed += (juce::int64) variant.decoded.getWidth() * variant.decoded.getHeight() * 4;

        variant.decoded = {};
    }

    return freed;
}

} // namespace qv
