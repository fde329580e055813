#pragma once

#include "framework/ArtSource.h"
#include "framework/ArtStore.h"
#include "framework/EditorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fixtures
{

// A PNG encoded in the test; the colour function is sampled at each pixel.
juce::MemoryBlock makePng (int width, int height, std::function<juce::Colour (int x, int y)> colourAt);
juce::MemoryBlock makeSolidPng (int width, int height, juce::Colour colour);
// A horizontal strip of equal cells, one colour each, plus `extraColumns` of a further colour at the right end.
juce::MemoryBlock makeStripPng (const std::vector<juce::Colour>& cellColours, int cellWidth, int height,
                                int extraColumns = 0, juce::Colour extraColour = juce::Colours::magenta);
juce::MemoryBlock makeJson (const juce::String& text);

// A resource table written in the test. Each table has its own lookup function (and names array), so it is a
// distinct table to the art cache; every lookup is counted.
class ArtTable
{
public:
    ArtTable();
    ~ArtTable();

    ArtTable& add (const std::string& name, const juce::MemoryBlock& data);
    ArtTable& addEmpty (const std::string& name);          // looked up as data of size 0
    ArtTable& addMissing (const std::string& name);        // listed, but the lookup finds nothing

    const qv::ArtSource& source();
    int lookups() const noexcept                        { return lookupCount.load(); }
    int lookupsOf (const std::string& name) const;

private:
    friend struct ArtTableAccess;
    const char* find (const char* name, int& size);

    std::vector<std::string> names;
    std::vector<const char*> namePointers;
    std::map<std::string, juce::MemoryBlock> data;
    std::map<std::string, int> perName;
    std::atomic<int> lookupCount { 0 };
    juce::CriticalSection perNameLock;
    int slot = -1;
    qv::ArtSource artSource {};
};

// Reads a pixel as it was drawn (un-premultiplied).
juce::Colour pixel (const juce::Image& image, int x, int y);
bool near (juce::Colour a, juce::Colour b, int tolerance = 3);

// A float parameter whose range runs past its choice names, so values off the whole indices reach the group.
class LooseChoiceParameter : public juce::AudioParameterFloat
{
public:
    LooseChoiceParameter (const juce::String& id, juce::StringArray names);
    juce::StringArray getAllValueStrings() const override     { return choices; }

private:
    juce::StringArray choices;
};

// A processor with a few parameters of each kind: "level" (0..10), "mode" (three choices), "loose" (-1..3, three names).
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor();

    const juce::String getName() const override                      { return "Test"; }
    void prepareToPlay (double, int) override                        {}
    void releaseResources() override                                 {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                     { return 0.0; }
    bool acceptsMidi() const override                                { return false; }
    bool producesMidi() const override                               { return false; }
    juce::AudioProcessorEditor* createEditor() override              { return nullptr; }
    bool hasEditor() const override                                  { return false; }
    int getNumPrograms() override                                    { return 1; }
    int getCurrentProgram() override                                 { return 0; }
    void setCurrentProgram (int) override                            {}
    const juce::String getProgramName (int) override                 { return {}; }
    void changeProgramName (int, const juce::String&) override       {}
    void getStateInformation (juce::MemoryBlock&) override           {}
    void setStateInformation (const void*, int) override             {}

    juce::AudioProcessorValueTreeState state;
};

// Counts host gestures and value changes of one parameter.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p)   { parameter.addListener (this); }
    ~GestureCounter() override                                                    { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override                              { ++changes; }
    void parameterGestureChanged (int, bool starting) override                    { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// An editor on the framework's base that records what its layout hook was given.
class TestEditor : public qv::EditorBase
{
public:
    TestEditor (juce::AudioProcessor& p, const qv::ArtSource& source, int width = 1152, int height = 768);

    void layoutContent (juce::Rectangle<int> area) override    { contentAreas.push_back (area); }

    std::vector<juce::Rectangle<int>> contentAreas;
};

juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                juce::Point<float> downPosition = {}, bool dragged = false);

void pumpMessages (int milliseconds = 30);

// Called once before JUCE opens the display, which may have no window manager.
// Sends what JUCE's display connection holds back, so that the X server acts on it.
void flushDisplay();

// While one lives, a logged JUCE assertion from that source file is expected (and must happen) instead of failing.
class ExpectedAssertion
{
public:
    explicit ExpectedAssertion (const char* sourceFile);
    ~ExpectedAssertion();

    static bool consume (const juce::String& message);

private:
    juce::String file;
    int seen = 0;
};

} // namespace fixtures
