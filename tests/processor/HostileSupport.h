/*
 * Makes damaged saved states and judges what a processor is like after being given one. stateBlock
 * wraps any text in a correct binary header, while mutateText and mutateBytes turn a good state
 * into a damaged one using the caller's generator. A test takes a StateSnapshot before the load
 * and compares it with one taken after; expectParametersInRange and playsFinite then check the
 * processor whether or not the state was taken.
 */
#pragma once

#include "processor/TarnfellProcessor.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>

// A JUCE binary state block around any text, as copyXmlToBinary lays it out.
inline juce::MemoryBlock stateBlock (const std::string& text)
{
    juce::MemoryBlock block;
    // The marker and the length are both stored little-endian. The length counts the text without
    // the closing 0 byte, so "<a/>" gives a length of 4 in a block of 8 + 4 + 1 = 13 bytes.
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size()) };
    block.append (header, sizeof (header));
    block.append (text.data(), text.size());
    // This copies the empty literal's own terminating 0 byte.
    block.append ("", 1);
    return block;
}

// Everything a refused state or preset must leave as it was.
struct StateSnapshot
{
    // Values are in the parameters' own units, not normalised, and are keyed by parameter ID.
    std::map<juce::String, float> values;
    juce::String name, folder, irName, irError;
    bool factory = false;
    double irGainDb = 0.0;

    explicit StateSnapshot (TarnfellProcessor& p)
    {
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = p.apvts.getRawParameterValue (ranged->getParameterID())->load();
        const auto info = p.getIrInfo();
        irName = info.name;
        irError = info.error;
        irGainDb = info.gainDb;
        const auto current = p.currentPreset.get();
        name = current.name;
        folder = current.folder;
        factory = current.factory;
    }

    bool operator== (const StateSnapshot& o) const
    {
        // The comparison is exact, since a refused state must not touch a value at all, not even
        // by rounding. The response is represented by its name, error and gain, not by its
        // samples.
        return values == o.values && name == o.name && folder == o.folder && factory == o.factory && irName == o.irName
               && irError == o.irError && irGainDb == o.irGainDb;
    }
};

inline void expectParametersInRange (TarnfellProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const float v = p.apvts.getRawParameterValue (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        // Both ends of the range are allowed. A failed assertion returns from this function only,
        // so the calling test carries on with its next step.
        ASSERT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << ranged->getParameterID() << " = " << v;
    }
}

// A few blocks of loud noise; true when every output sample is finite.
inline bool playsFinite (ProcessorFixture& fixture, int blocks = 2)
{
    for (int b = 0; b < blocks; ++b)
    {
        const auto out = fixture.run (noise (256, (unsigned) b, 1.0f));
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (! std::isfinite (out.getSample (c, i)))
                    return false;
    }
    return true;
}

// The text with one to four random edits: bytes changed, pieces of markup or escapes put in, spans cut or doubled.
inline std::string mutateText (std::string text, std::mt19937& generator)
{
    static const char* const pieces[] = { "<", ">", "/>", "</", "&", "&amp;", "&#x", "&#", ";", "\"", "'", "=", "<!--",
                                          "-->", "<![CDATA[", "]]>", "<?", "?>", "<a>", "</a>", "<IR>", "<PARAM id=\"gain\" value=\"1e39\"/>",
                                          "nan", "-inf", "1e308", "99999999999", " ", "\xff", "\xc3" };
    const int edits = 1 + (int) (generator() % 4);
    // An edit can leave nothing, for instance a cut at position 0, and the remainder by the text's
    // size below needs at least one character.
    for (int e = 0; e < edits && ! text.empty(); ++e)
    {
        const size_t at = generator() % text.size();
        switch (generator() % 5)
        {
            case 0: text[at] = (char) (generator() & 0xff); break;
            case 1: text.insert (at, pieces[generator() % (sizeof (pieces) / sizeof (pieces[0]))]); break;
            case 2: text.erase (at, 1 + generator() % 40); break;
            // The copied span goes in where it was taken from, so it appears twice: "abc" with one
            // character copied at position 1 becomes "abbc". Here and in the erase above, a length
            // past the end stops at the end.
            case 3: text.insert (at, text.substr (at, 1 + generator() % 200)); break;
            default: text.resize (at); break;
        }
    }
    return text;
}

// The block with a few raw bytes changed, the header included.
inline juce::MemoryBlock mutateBytes (juce::MemoryBlock block, std::mt19937& generator)
{
    // The block was passed by value, so the caller's seed stays whole for the next round.
    auto* bytes = static_cast<char*> (block.getData());
    for (int e = 0; e < 4; ++e)
        bytes[generator() % (generator() % 4 == 0 ? 12 : block.getSize())] = (char) (generator() & 0xff);
    return block;
}
