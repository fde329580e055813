/*
 * Turns picture descriptions into pixels at a requested scale. The three builders fill a Piece
 * with a frame in design pixels and one drawing function; render then picks its path by which
 * function is set, shade first, then drawPixels, otherwise draw. Sizes are multiplied by the scale
 * inside render, so one description serves several sizes.
 */
#include "tools/art/ArtPieces.h"

#include "tools/art/ArtLayout.h"

namespace art
{

Piece cutFrom (const std::string& name, std::function<void (juce::Graphics&)> scene, int maxScale)
{
    Piece p;
    p.name = name;
    p.frame = layout().pixels (name);
    p.maxScale = maxScale;
    p.draw = std::move (scene);
    return p;
}

Piece standalone (const std::string& name, int width, int height, std::function<void (juce::Graphics&)> draw,
                  int maxScale)
{
    Piece p;
    p.name = name;
    p.frame = { 0, 0, width, height };
    p.maxScale = maxScale;
    p.draw = std::move (draw);
    return p;
}

Piece shaded (const std::string& name, const std::string& place, std::function<juce::Colour (juce::Point<float>)> shade)
{
    Piece p;
    p.name = name;
    p.frame = layout().pixels (place);
    p.shade = std::move (shade);
    return p;
}

juce::Image render (const Piece& piece, int scale)
{
    if (piece.shade)
    {
        juce::Image image (juce::Image::ARGB, piece.frame.getWidth() * scale, piece.frame.getHeight() * scale, true,
                           juce::SoftwareImageType());
        // Samples at pixel centres: at scale 2 the first two columns ask for the colour 0.25 and
        // 0.75 design pixels into the frame.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x, y, piece.shade ({ (float) piece.frame.getX() + ((float) x + 0.5f) / (float) scale,
                                                       (float) piece.frame.getY() + ((float) y + 0.5f) / (float) scale }));
        return image;
    }

    if (piece.drawPixels)
    {
        const auto size = piece.pixelSize (scale);
        juce::Image image (juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        piece.drawPixels (g, scale);
        return image;
    }

    juce::Image image (juce::Image::ARGB, piece.frame.getWidth() * scale, piece.frame.getHeight() * scale, true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Moves the frame's corner to 0, 0 before scaling: with a frame at 100, 50 and scale 2, design
    // point 110, 60 lands on pixel 20, 20.
    g.addTransform (juce::AffineTransform::translation ((float) -piece.frame.getX(), (float) -piece.frame.getY())
                        .scaled ((float) scale));
    piece.draw (g);
    return image;
}

} // namespace art
