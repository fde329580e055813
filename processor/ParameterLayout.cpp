/*
 * Builds the plugin's full list of host-visible parameters. Small helpers fix the range, step,
 * default and display text for each kind of control, and createParameterLayout calls them one
 * parameter at a time, moving each finished object into a layout that it returns by value. The ids
 * given here are the ones saved states use in their PARAM elements, so the migrations and this
 * list have to agree on ids, choice indices and defaults.
 */
#include "processor/TarnfellProcessor.h"

#include "engine/Choices.h"

#include <array>
#include <cmath>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The ignored int is the maximum text length JUCE offers. One decimal is coarser than the knob's
// 0.01 step, so 4.27 and 4.31 both show as 4.3.
juce::String knobValueText (float value, int)
{
    return juce::String (value, 1);
}

juce::String decibelValueText (float value, int)
{
    return juce::String (value, 1) + " dB";
}

juce::String percentValueText (float value, int)
{
    // The product is taken in float and halves go to even (0.125 gives 12%, 0.135 gives 14%).
    const float percent = value * 100.0f;
    // std::nearbyint follows the current rounding mode, by default nearest with halves to even;
    // std::round would turn 12.5 into 13%.
    return juce::String ((int) std::nearbyint (percent)) + "%";
}

// The position is the stored value: 0 is off and 1 is on, which is also what the migrations write
// for switches.
const juce::StringArray switchChoices { "Off", "On" };

// The count is deduced from the array, so a choice list can grow without a change here.
template <size_t count>
juce::StringArray choiceTexts (const std::array<const char*, count>& texts)
{
    return juce::StringArray (texts.data(), (int) count);
}

// Linear 0 to 10 in steps of 0.01; the last range argument is the skew, and 1 means none.
// migrateChorusSpeed searches the same 0.01 grid, so a change of step or range here affects it
// too.
void addKnobParameter (Layout& layout, const juce::String& id, const juce::String& name, float defaultValue, int versionHint = 1)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name,
                                                             juce::NormalisableRange<float> (0.0f, 10.0f, 0.01f, 1.0f),
                                                             defaultValue,
                                                             juce::AudioParameterFloatAttributes().withStringFromValueFunction (knobValueText)));
}

// For switches that start off. Those that start on (drive, rackOn and ampPower) go through
// makeChoiceParameter with default index 1.
void addSwitchParameter (Layout& layout, const juce::String& id, const juce::String& name)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, switchChoices, 0));
}

// The default is an index counted from 0 into the choices. The caller moves the returned object
// into the layout, which then owns it.
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::ParameterID& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex,
                                                                 const juce::AudioParameterChoiceAttributes& attributes = {})
{
    return std::make_unique<juce::AudioParameterChoice> (id, name, choices, defaultIndex, attributes);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::ParameterID& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (id, name, range, defaultValue, attributes);
}

// The default is fixed at 0 dB, so the range given must contain 0. The 0.1 step matches the one
// decimal of the text, so neighbouring settings read differently.
std::unique_ptr<juce::AudioParameterFloat> makeDecibelParameter (const juce::String& id, const juce::String& name,
                                                                 float minimumDb, float maximumDb, int versionHint = 1)
{
    return makeFloatParameter ({ id, versionHint }, name, { minimumDb, maximumDb, 0.1f, 1.0f }, 0.0f,
                               juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (decibelValueText));
}

// Stored as 0 to 1 in steps of 0.001 but shown as whole percent, so about ten neighbouring steps
// share one text.
std::unique_ptr<juce::AudioParameterFloat> makeFractionParameter (const juce::String& id, const juce::String& name)
{
    return makeFloatParameter ({ id, 1 }, name, { 0.0f, 1.0f, 0.001f, 1.0f }, 0.0f,
                               juce::AudioParameterFloatAttributes().withStringFromValueFunction (percentValueText));
}
} // namespace

// Renaming an id cuts saved values off from their parameter unless a migration carries them over.
// The version hint matters to Audio Units, where JUCE sorts parameters by hint first: a parameter
// added later needs a higher hint so that the earlier ones keep their places.
juce::AudioProcessorValueTreeState::ParameterLayout TarnfellProcessor::createParameterLayout()
{
    Layout layout;
    layout.add (makeDecibelParameter ("input", "Input", -24.0f, 24.0f));
    addKnobParameter (layout, "cleanVolume", "Clean Volume", 5.0f);
    layout.add (makeChoiceParameter ({ "drive", 1 }, "Drive", switchChoices, 1));
    addKnobParameter (layout, "gain", "Gain", 5.0f);
    addKnobParameter (layout, "driveVolume", "Drive Volume", 5.0f);
    addKnobParameter (layout, "bass", "Bass", 5.0f);
    addKnobParameter (layout, "mid", "Mid", 5.0f);
    addKnobParameter (layout, "treble", "Treble", 5.0f);
    addKnobParameter (layout, "presence", "Presence", 5.0f);
    addKnobParameter (layout, "master", "Master", 4.0f);
    layout.add (makeDecibelParameter ("output", "Output", -36.0f, 12.0f));
    // Choices are saved as indices, so reordering the texts would change what stored sessions
    // select.
    layout.add (makeChoiceParameter ({ "cab", 1 }, "Cab", choiceTexts (CabChoice::texts), CabChoice::open1x12));
    // Takes over from the older "mic" id. migrateMicType writes indices 0 and 2 of this list, so
    // their meaning has to stay put.
    layout.add (makeChoiceParameter ({ "micType", 2 }, "Mic", choiceTexts (MicChoice::texts), MicChoice::dynamic));
    layout.add (makeFractionParameter ("micPosition", "Mic Position"));
    layout.add (makeFractionParameter ("micDistance", "Mic Distance"));
    layout.add (makeChoiceParameter ({ "speaker", 1 }, "Speaker", choiceTexts (SpeakerChoice::texts), SpeakerChoice::green));
    addSwitchParameter (layout, "compOn", "Comp");
    addKnobParameter (layout, "compSustain", "Comp Sustain", 5.0f);
    addSwitchParameter (layout, "chorusOn", "Chorus");
    addKnobParameter (layout, "chorusSpeed", "Chorus Speed", 3.0f);
    addSwitchParameter (layout, "fuzzOn", "Fuzz");
    addKnobParameter (layout, "fuzz", "Fuzz Amount", 7.0f);
    addKnobParameter (layout, "fuzzVolume", "Fuzz Volume", 6.0f);
    addSwitchParameter (layout, "reverbOn", "Reverb");
    addKnobParameter (layout, "reverbDecay", "Reverb Decay", 5.0f);
    addKnobParameter (layout, "reverbMix", "Reverb Mix", 3.0f);
    addSwitchParameter (layout, "delayOn", "Delay");
    addKnobParameter (layout, "delayTime", "Delay Time", 5.0f);
    addKnobParameter (layout, "delayRepeats", "Delay Repeats", 4.0f);
    addKnobParameter (layout, "delayMix", "Delay Mix", 3.0f);
    layout.add (makeChoiceParameter ({ "loopOrder", 1 }, "Loop Order", { "Reverb > Delay", "Delay > Reverb" }, 0));
    // Automation is off for both tuner settings, but they remain ordinary parameters of this
    // layout.
    layout.add (makeChoiceParameter ({ "tuneSilence", 1 }, "Tuner Sound", { "Sound through", "Silenced" }, 1,
                                     juce::AudioParameterChoiceAttributes().withAutomatable (false)));
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "tuneRef", 1 }, "Tuner Pitch", 430, 450, 440,
                                                           juce::AudioParameterIntAttributes().withAutomatable (false).withLabel ("Hz")));
    // From here on the parameters carry hint 2. Their defaults equal the values the migrations add
    // for older states, so an old session and a new instance start alike.
    addKnobParameter (layout, "compRelease", "Comp Release", 5.0f, 2);
    layout.add (makeChoiceParameter ({ "rackOn", 2 }, "Rack", switchChoices, 1));
    layout.add (makeDecibelParameter ("rackInput", "Rack Input", -12.0f, 12.0f, 2));
    layout.add (makeDecibelParameter ("rackOutput", "Rack Output", -12.0f, 12.0f, 2));
    layout.add (makeChoiceParameter ({ "pedalOrder", 2 }, "Pedal Order", choiceTexts (PedalOrderChoice::texts), 0));
    layout.add (makeChoiceParameter ({ "ampPower", 2 }, "Power", switchChoices, 1));
    return layout;
}
