#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

// Drawings that appear on more than one page.
namespace art
{

// A rack unit's face, drawn into any rectangle of its proportions (800 x 150 on the rack, small on the stage).
void drawRackUnit (juce::Graphics& g, juce::Rectangle<float> area, bool reverb, bool on);

// A microphone seen from the front, filling the rectangle; transparent around it.
void drawMicrophone (juce::Graphics& g, juce::Rectangle<float> area, const std::string& type);

// A speaker cone of the named kind ("Green", "Cream", "Black") filling the square.
void drawCone (juce::Graphics& g, juce::Rectangle<float> area, const std::string& kind, bool torn = false);

juce::Colour pedalColour (int pedal);              // 0 Plenk, 1 Sorvo, 2 Dravo
const char* pedalName (int pedal);

struct MascotPose
{
    enum class Eyes { open, wide, squeezed, dazed, happy };
    enum class Mouth { smile, gasp, wince, wobbly, grin };
    Eyes eyes = Eyes::open;
    Mouth mouth = Mouth::smile;
    float lift = 0.0f;          // design px the body jumps up
    float tiltDegrees = 0.0f;   // the head and body lean
    bool spikes = false, stars = false, sweat = false, notes = false;
};

// Wobbin, the mascot, standing with his guitar; feet on the floor line at the bottom of the area.
void drawMascot (juce::Graphics& g, juce::Rectangle<float> area, const MascotPose& pose);

} // namespace art
