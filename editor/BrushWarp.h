#pragma once

#include "editor/TarnfellEditor.h"


// The chorus lever's bristles, bent around its stalk and dragged after the lagging swing, worked out pixel by
// pixel on the images' stored (premultiplied) values. All geometry is in design pixels.
namespace brushwarp
{

struct Parameters
{
    juce::Rectangle<float> rect;
    juce::Point<float> tip, lagTip, stalk, across, along;
    float bend = 0.0f, width1 = 1.0f, stretch = 1.35f, width2 = 1.0f, size = 1.0f;
    bool useMask = true;
    juce::PixelARGB backing { 191, 11, 8, 6 };
};

Parameters parametersFor (const TarnfellEditor::BrushState&, float targetAngle);

void warpBackLayer (const juce::Image::BitmapData& brush, const juce::Image::BitmapData& mask, juce::Image& out,
                    const Parameters&);

void shadeFrontLayer (const juce::Image& back, const juce::Image::BitmapData& mask, juce::Image& out,
                      juce::Rectangle<float> rect, juce::Point<float> lip, juce::Point<float> across,
                      juce::Point<float> along, float halfWidth, float size, float frontWidth);

} // namespace brushwarp

// The asked layer (0 behind the lever, 1 in front) for the lever's target angle and the brush's swing angle;
// remade only when an image, the output size or an angle changed. Nothing when the art cannot make one.
juce::Image warpBrush (TarnfellEditor::BrushState&, const juce::Image& brush, const juce::Image& mask, float pixelScale,
                       float targetAngle, int layer);
