/*
 * Compares the processor's parameters with a table written out by hand, so that a changed ID,
 * position, range, default or choice text shows up as a failure. One test walks the live parameter
 * list and the table in step, by index; the next turns chosen values into text; the last looks at
 * the state tree of a fresh processor. Saved states are matched by ID, so changing an ID in the
 * table goes with losing that value from states saved before.
 */
#include "processor/TarnfellProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Decides the JUCE class, label and step expected of a row. knob, decibel and fraction are float
// parameters that differ in their step and, for decibel, in the label "dB".
enum class Kind { knob, choice, decibel, fraction, integer };

// minimum, maximum and defaultValue are in plain units, not scaled to 0..1. For a choice they are
// indices, so maximum is the number of choices less one: six cabs give 0 to 5, and the default 1
// means "1x12 Open". choices stays empty for the other kinds.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum, defaultValue;
    int versionHint;
    std::vector<const char*> choices;
};

// Has to stand above table: these variables are initialised from top to bottom, and the rows copy
// this list while the table is built.
const std::vector<const char*> offOn { "Off", "On" };

// The position of a row, counted from 0, is the parameter's index. A row put in the middle moves
// those after it, among them the two whose positions the first test names as numbers. The version
// hint does not follow the position: micType has 2 between rows with 1.
const std::vector<Row> table = {
    { "input", "Input", Kind::decibel, -24, 24, 0, 1, {} },
    { "cleanVolume", "Clean Volume", Kind::knob, 0, 10, 5, 1, {} },
    { "drive", "Drive", Kind::choice, 0, 1, 1, 1, offOn },
    { "gain", "Gain", Kind::knob, 0, 10, 5, 1, {} },
    { "driveVolume", "Drive Volume", Kind::knob, 0, 10, 5, 1, {} },
    { "bass", "Bass", Kind::knob, 0, 10, 5, 1, {} },
    { "mid", "Mid", Kind::knob, 0, 10, 5, 1, {} },
    { "treble", "Treble", Kind::knob, 0, 10, 5, 1, {} },
    { "presence", "Presence", Kind::knob, 0, 10, 5, 1, {} },
    { "master", "Master", Kind::knob, 0, 10, 4, 1, {} },
    { "output", "Output", Kind::decibel, -36, 12, 0, 1, {} },
    { "cab", "Cab", Kind::choice, 0, 5, 1, 1, { "Direct", "1x12 Open", "2x12 Open", "4x12 Closed", "Torn", "IR" } },
    { "micType", "Mic", Kind::choice, 0, 2, 0, 2, { "Dynamic", "Condenser", "Ribbon" } },
    { "micPosition", "Mic Position", Kind::fraction, 0, 1, 0, 1, {} },
    { "micDistance", "Mic Distance", Kind::fraction, 0, 1, 0, 1, {} },
    { "speaker", "Speaker", Kind::choice, 0, 2, 0, 1, { "Green", "Cream", "Black" } },
    { "compOn", "Comp", Kind::choice, 0, 1, 0, 1, offOn },
    { "compSustain", "Comp Sustain", Kind::knob, 0, 10, 5, 1, {} },
    { "chorusOn", "Chorus", Kind::choice, 0, 1, 0, 1, offOn },
    { "chorusSpeed", "Chorus Speed", Kind::knob, 0, 10, 3, 1, {} },
    { "fuzzOn", "Fuzz", Kind::choice, 0, 1, 0, 1, offOn },
    { "fuzz", "Fuzz Amount", Kind::knob, 0, 10, 7, 1, {} },
    { "fuzzVolume", "Fuzz Volume", Kind::knob, 0, 10, 6, 1, {} },
    { "reverbOn", "Reverb", Kind::choice, 0, 1, 0, 1, offOn },
    { "reverbDecay", "Reverb Decay", Kind::knob, 0, 10, 5, 1, {} },
    { "reverbMix", "Reverb Mix", Kind::knob, 0, 10, 3, 1, {} },
    { "delayOn", "Delay", Kind::choice, 0, 1, 0, 1, offOn },
    { "delayTime", "Delay Time", Kind::knob, 0, 10, 5, 1, {} },
    { "delayRepeats", "Delay Repeats", Kind::knob, 0, 10, 4, 1, {} },
    { "delayMix", "Delay Mix", Kind::knob, 0, 10, 3, 1, {} },
    { "loopOrder", "Loop Order", Kind::choice, 0, 1, 0, 1, { "Reverb > Delay", "Delay > Reverb" } },
    { "tuneSilence", "Tuner Sound", Kind::choice, 0, 1, 1, 1, { "Sound through", "Silenced" } },
    { "tuneRef", "Tuner Pitch", Kind::integer, 430, 450, 440, 1, {} },
    { "compRelease", "Comp Release", Kind::knob, 0, 10, 5, 2, {} },
    { "rackOn", "Rack", Kind::choice, 0, 1, 1, 2, offOn },
    { "rackInput", "Rack Input", Kind::decibel, -12, 12, 0, 2, {} },
    { "rackOutput", "Rack Output", Kind::decibel, -12, 12, 0, 2, {} },
    { "pedalOrder", "Pedal Order", Kind::choice, 0, 5, 0, 2,
      { "Plenk > Sorvo > Dravo", "Sorvo > Plenk > Dravo", "Plenk > Dravo > Sorvo",
        "Sorvo > Dravo > Plenk", "Dravo > Plenk > Sorvo", "Dravo > Sorvo > Plenk" } },
    { "ampPower", "Power", Kind::choice, 0, 1, 1, 2, offOn },
};

// The switch has no default, so a compiler can warn when a new Kind is not handled. The return
// after it covers a value that matches no enumerator.
float intervalOf (Kind kind)
{
    switch (kind)
    {
        case Kind::knob: return 0.01f;
        case Kind::decibel: return 0.1f;
        case Kind::fraction: return 0.001f;
        case Kind::choice:
        case Kind::integer: return 1.0f;
    }
    return 1.0f;
}

// A wrong ID throws with its name, which ends the test with a readable message instead of a null
// dereference. The ASSERT macros of gtest cannot be used here, as they need a function that
// returns void.
juce::RangedAudioParameter& parameter (TarnfellProcessor& p, const char* id)
{
    auto* found = p.apvts.getParameter (id);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *found;
}
} // namespace

TEST (ParameterLayout, EveryParameterMatchesTheTable)
{
    TarnfellProcessor processor;
    const auto& parameters = processor.getParameters();
    // Has to hold before the loop, which uses the table's positions to index the parameter list.
    ASSERT_EQ (parameters.size(), (int) table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), (int) i);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), row.versionHint);
        // Positions 31 and 32 are tuneSilence and tuneRef, the two parameters that are not open to
        // automation.
        EXPECT_EQ (p->isAutomatable(), i != 31 && i != 32);
        // getDefaultValue is on the 0..1 scale and is converted before the comparison: for
        // tuneRef, 0.5 becomes 430 + 0.5 * 20 = 440.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FLOAT_EQ (range.interval, intervalOf (row.kind));

        switch (row.kind)
        {
            case Kind::knob:
            case Kind::fraction:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                EXPECT_EQ (p->getLabel(), "");
                break;
            case Kind::decibel:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                EXPECT_EQ (p->getLabel(), "dB");
                break;
            case Kind::integer:
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
                EXPECT_EQ (p->getLabel(), "Hz");
                break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (choice, nullptr);
                // An ASSERT, because the loop reads both lists with the same index.
                ASSERT_EQ (choice->choices.size(), (int) row.choices.size());
                for (size_t c = 0; c < row.choices.size(); ++c)
                    EXPECT_EQ (choice->choices[(int) c], row.choices[c]);
                EXPECT_EQ (p->getLabel(), "");
                break;
            }
        }
    }
}

TEST (ParameterLayout, ValueTextsRoundAsTheHostShowsThem)
{
    struct Case { const char* id; float value; const char* text; };
    // 0.125 is exact in binary, so 12.5 is a true tie and goes to the even 12%. The other halves
    // are not exact, so their texts depend on the float arithmetic on the way: 0.005 shows 1%, yet
    // 0.025 shows 2%. A change in the order of those calculations can therefore change a text.
    const Case cases[] = {
        { "gain", 5.0f, "5.0" },          { "gain", 10.0f, "10.0" },         { "output", -36.0f, "-36.0 dB" },
        { "input", -3.5f, "-3.5 dB" },     { "micPosition", 0.125f, "12%" },  { "micPosition", 0.015f, "2%" },
        { "micPosition", 0.135f, "14%" },  { "micPosition", 0.005f, "1%" },   { "micPosition", 0.025f, "2%" },
        { "micPosition", 0.5f, "50%" },    { "micPosition", 1.0f, "100%" },   { "drive", 1.0f, "On" },
        { "cab", 5.0f, "IR" },             { "tuneRef", 440.0f, "440" },
    };

    TarnfellProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        auto& p = parameter (processor, c.id);
        // getText expects the 0..1 value, so 440 goes in as 0.5. The unit is part of the text for
        // decibels and fractions but not for tuneRef, whose "Hz" stands in the label alone.
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 0), c.text);
    }
}

// JUCE 7.0.5 keeps the children sorted by ID, not in layout order; restoring finds them by ID either way.
TEST (ParameterLayout, AFreshTreeHoldsOneParamChildPerParameterWithItsDefault)
{
    TarnfellProcessor processor;
    const auto xml = processor.apvts.copyState().createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("STATE"));
    // Together with finding each row once, an equal count leaves no room for a child that the
    // table does not list.
    ASSERT_EQ (xml->getNumChildElements(), (int) table.size());

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        int found = 0;
        for (const auto* child : xml->getChildIterator())
        {
            EXPECT_TRUE (child->hasTagName ("PARAM"));
            if (child->getStringAttribute ("id") == row.id)
            {
                ++found;
                // The tree holds the plain value, not the 0..1 one: tuneRef is stored as 440.
                EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), row.defaultValue);
            }
        }
        EXPECT_EQ (found, 1);
    }
}
