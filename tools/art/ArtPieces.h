#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace art
{

// One image of the product, drawn from one description at every scale it comes in.
struct Piece
{
    std::string name;
    juce::Rectangle<int> frame;                         // design pixels; the drawing sees its page's coordinates
    int maxScale = 2;
    std::function<void (juce::Graphics&)> draw;
    // Only for pictures with fixed pixel sizes per scale (the glyph strips): draws straight into pixels.
    std::function<juce::Point<int> (int scale)> pixelSize;
    std::function<void (juce::Graphics&, int scale)> drawPixels;
    // Only for pictures defined pixel by pixel (the chorus brush and its mask): colour at a design point.
    std::function<juce::Colour (juce::Point<float>)> shade;
};

using Pieces = std::vector<Piece>;

// A picture at the place of its layout rectangle, cut out of a page drawn by `scene`.
Piece cutFrom (const std::string& name, std::function<void (juce::Graphics&)> scene, int maxScale = 2);
// A picture of its own, drawn in coordinates starting at 0, 0.
Piece standalone (const std::string& name, int width, int height, std::function<void (juce::Graphics&)> draw,
                  int maxScale = 2);

Piece shaded (const std::string& name, const std::string& place, std::function<juce::Colour (juce::Point<float>)> shade);

juce::Image render (const Piece& piece, int scale);

void addStagePieces (Pieces&);
void addPedalsPieces (Pieces&);
void addAmpPieces (Pieces&);
void addRackPieces (Pieces&);
void addTunerPieces (Pieces&);
void addPresetsPieces (Pieces&);
void addBadgePieces (Pieces&);      // tabs, logo, tuner icon

std::string artDescription();
std::string commonDescription();
std::string charsetDescription();

} // namespace art
