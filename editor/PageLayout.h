#pragma once

#include "framework/ArtDescription.h"

#include <map>

// Where every control of the illustrated pages stands, as a function of the art description and the editor's
// state alone, so that it can be checked without a window. Rectangles are in design pixels.
namespace pagelayout
{

struct State
{
    int page = 0;
    bool ampDown = false;
    bool sliding = false;
    float slideOffset = 0.0f;
    int draggedPedal = -1;              // 0 compressor, 1 chorus, 2 fuzz
    float pedalDragX = 0.0f;
    int pedalOrderIndex = 0;
    int draggedRackUnit = -1;           // 0 reverb, 1 delay
    juce::Point<float> rackDragOffset;
    int loopOrderIndex = 0;
    int cab = 1;
    int irCabinetSize = 3;
    bool irStripHasArt = false;
    int cabKeys = 6, speakerKeys = 3, micKeys = 3;
};

struct Placement
{
    enum class Kind
    {
        control,    // shown when asked and non-empty; bounds set only when asked
        knob,       // as a control, grown by 6 on every side
        fixed,      // visible exactly when asked, bounds always set, not grown
        hide,       // hidden, bounds left alone
        untouched   // neither shown, hidden nor moved
    };

    juce::Rectangle<float> rect;
    bool show = false;
    Kind kind = Kind::control;
    bool on = false;            // the toggle state of a page tab
};

// Keyed by control: knobs by parameter ID ("gain"), keys and groups by member name ("driveSwitch", "cabGroup"),
// row keys and tabs by name and index ("cabKey4", "tab2").
using Layout = std::map<juce::String, Placement>;

Layout compute (const qv::ArtDescription& art, const State& state);

juce::Rectangle<float> rect (const qv::ArtDescription& art, const juce::String& name);
juce::String cabArtName (int cab, int irCabinetSize);
juce::Rectangle<int> pixelRect (juce::Rectangle<float> r, float scale, juce::Point<int> origin);
juce::Rectangle<float> pixelRectF (juce::Rectangle<float> r, float scale, juce::Point<int> origin);
juce::Rectangle<float> grownForKnob (juce::Rectangle<float> r);
float pedalOffset (const qv::ArtDescription& art, const State& state, int pedal, bool withDrag);
juce::Rectangle<float> rackSwitchRect (const qv::ArtDescription& art, const juce::String& unitArt, bool inSlot2);
juce::Rectangle<float> stageAmpArea (const qv::ArtDescription& art, const State& state);
// The slot (1 or 2) a rack unit sits in: the reverb first when the loop order is 0.
int rackSlotOf (int unit, int loopOrderIndex);

} // namespace pagelayout
