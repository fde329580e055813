#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

namespace qv
{

// One named image with up to three scale variants, each decoded from its PNG on first use.
// All calls run on the message thread, which is what makes the lazy decode inside const getters safe.
class ArtImage
{
public:
    // Stores the PNG of one scale (1 to 3); a later call for the same scale replaces the earlier one.
    void setVariant (int scale, const void* data, int size) noexcept;
    int getMaxScale() const noexcept        { return maxScale; }

    // The decoded variant chosen for a display scale, or an invalid image when there is none.
    const juce::Image& getImageForScale (float scale) const;

    bool draw (juce::Graphics&, juce::Rectangle<float> area, float scale, juce::RectanglePlacement placement) const;
    bool drawFrame (juce::Graphics&, juce::Rectangle<float> area, float scale, int frame, int frameCount) const;
    bool drawRotated (juce::Graphics&, juce::Rectangle<float> area, float scale, float angleRadians) const;

    // Drops the decoded images and returns the bytes they held; the next request decodes again.
    juce::int64 releaseDecodedImages() const;

    static const juce::Image& getEmptyImage();

private:
    struct Variant
    {
        const void* data = nullptr;
        int size = 0;
        mutable juce::Image decoded;
    };

    std::array<Variant, 3> variants;
    int maxScale = 0;
};

} // namespace qv
