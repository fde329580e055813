#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string>
#include <vector>

// Where everything stands, in design pixels of the 1152 x 768 editor (the amp page's tall picture is 1152 x 1728).
// The drawings read their places from here and the same values are written to the art description, so a picture
// and the rectangle the editor stretches it into cannot disagree.
namespace art
{

struct LayoutEntry
{
    std::string name;
    float x, y, w, h;
};

class Layout
{
public:
    void add (const std::string& name, float x, float y, float w, float h);
    void add (const std::string& name, juce::Rectangle<float> r)    { add (name, r.getX(), r.getY(), r.getWidth(), r.getHeight()); }
    bool has (const std::string& name) const;
    juce::Rectangle<float> rect (const std::string& name) const;     // a missing name is a bug in the generator: it stops
    juce::Rectangle<int> pixels (const std::string& name) const      { return rect (name).toNearestInt(); }
    const std::vector<LayoutEntry>& entries() const noexcept        { return all; }

private:
    std::vector<LayoutEntry> all;
};

const Layout& layout();

const std::vector<std::string>& cabNames();        // Direct, 1x12, 2x12, 4x12, Torn
const std::vector<std::string>& micCabNames();     // 1x12, 2x12, 4x12, Torn
const std::vector<std::string>& micTypeNames();    // Dynamic, Condenser, Ribbon
const std::vector<std::string>& ampStackNames();

// The pedal at each place, right to left (the signal enters at the right), for every pedal order: 0 Plenk, 1 Sorvo, 2 Dravo.
std::array<int, 3> pedalChain (int order);

// Geometry of the drawings that the editor never reads.
namespace geometry
{
    constexpr float stageFloorY = 540.0f;
    constexpr float stageMicFloorY = 558.0f;
    juce::Rectangle<float> stageHead (const std::string& cab);
    juce::Rectangle<float> stageCab (const std::string& cab);
    std::vector<juce::Point<float>> stageSpeakers (const std::string& cab);
    float stageSpeakerRadius (const std::string& cab);
    juce::Rectangle<float> stageMicRect (const std::string& type, const std::string& cab);

    constexpr float pedalWidth = 240.0f, pedalHeight = 450.0f, pedalTop = 160.0f;
    constexpr float fuzzX = 150.0f, chorusX = 456.0f, compX = 762.0f;
    juce::Point<float> chorusPivot();                   // at the chorus's own place
    constexpr float chorusLipRadius = 60.0f, chorusStalkHalfWidth = 5.0f, chorusStalkSize = 6.0f;
    constexpr float chorusLeverLength = 122.0f;

    juce::Rectangle<float> ampHead();
    juce::Rectangle<float> ampCab (const std::string& cab);     // the tall picture's cabinet (1x12 includes the head)
    std::vector<juce::Point<float>> ampSpeakers (const std::string& cab);
    constexpr float ampConeSize = 220.0f;
    constexpr float ampFloorY = 1180.0f;
    juce::Rectangle<float> ampMicSize (const std::string& type);

    juce::Rectangle<float> rackTopUnit();
    juce::Rectangle<float> rackCase();
}

} // namespace art
