/*
 * Exercises how a processor writes its session to a block of bytes and takes one back. Most tests
 * save one processor, restore the block into the same or a second one, and compare raw parameter
 * values, preset identity and response info. blockOf() and xmlOf() convert between a block and its
 * XML, so a test can feed hand-written states in or inspect what a save wrote. The rest covers
 * migration of older states, refusal of malformed blocks, and saves and restores on one thread
 * while another reads or writes.
 */
#include "processor/IrStateElement.h"
#include "processor/ParameterMigrations.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{
juce::MemoryBlock save (TarnfellProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (TarnfellProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Wraps hand-written XML in the binary form a host would hand back, so tests can restore states
// that save() would not write. The text must be well formed, as the parse result is dereferenced.
juce::MemoryBlock blockOf (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// The inverse of blockOf(). The result is null when the block holds no readable state, so callers
// pass blocks that a save has just produced.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Reads each parameter's value in its own units, keyed by ID. Parameters that aren't ranged are
// skipped. Comparing two of these maps is exact, with no tolerance for float drift.
std::map<juce::String, float> rawValues (TarnfellProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = p.apvts.getRawParameterValue (ranged->getParameterID())->load();
    return values;
}

float raw (TarnfellProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

// Takes the value in the parameter's own units, as raw() returns it, and sets it through the
// parameter rather than by storing into the raw atomic, so listeners are notified as for a change
// by a user.
void setRaw (TarnfellProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void setIdentity (TarnfellProcessor& p, const juce::String& name, const juce::String& folder, bool factory)
{
    p.setCurrentPreset (name, folder, factory);
}

struct Identity
{
    juce::String name, folder;
    bool factory;
    bool operator== (const Identity& o) const { return name == o.name && folder == o.folder && factory == o.factory; }
};

// The three fields come from a single get(), so they belong to one preset even if another thread
// sets the identity meanwhile.
Identity identityOf (TarnfellProcessor& p)
{
    const auto current = p.currentPreset.get();
    return { current.name, current.folder, current.factory };
}

std::unique_ptr<IrRecord> cabinetIr (const juce::String& name = "Green 2x12 SM57")
{
    const auto decaying = [] (int c, int i) { return std::exp (-0.02f * (float) i) * (c == 0 ? 0.8f : -0.6f) * std::cos (0.3f * (float) i); };
    auto record = makeIr (2, 300, 44100.0, decaying, name);
    record->gainDb = -4.5;
    record->lawDb = -4.5;
    record->truncated = true;
    return record;
}

// Every parameter away from its default, the identity set and a response loaded.
void makeDistinct (TarnfellProcessor& p, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* parameter : p.getParameters())
    {
        float v = unit (generator);
        // Draws again until the normalised value is at least 0.1 from the default, so a parameter
        // that a restore leaves out shows up in the comparison. The loop ends, as at most a fifth
        // of the range is refused.
        while (std::abs (v - parameter->getDefaultValue()) < 0.1f)
            v = unit (generator);
        parameter->setValueNotifyingHost (v);
    }
    setIdentity (p, "Lead", "tones", false);
    p.installIr (cabinetIr(), {});
}

// What a refused restore must leave untouched. The response is compared by name and error text,
// not by its samples.
struct Snapshot
{
    std::map<juce::String, float> values;
    Identity identity;
    juce::String irName, irError;

    explicit Snapshot (TarnfellProcessor& p) : values (rawValues (p)), identity (identityOf (p))
    {
        const auto info = p.getIrInfo();
        irName = info.name;
        irError = info.error;
    }
    bool operator== (const Snapshot& o) const
    {
        return values == o.values && identity == o.identity && irName == o.irName && irError == o.irError;
    }
};
} // namespace

TEST (SessionState, RoundTripsParametersIdentityAndTheResponse)
{
    TarnfellProcessor original;
    makeDistinct (original, 5);
    // Set straight on the tree, to show that a root property which is no parameter survives too.
    original.apvts.state.setProperty ("editorPage", 2, nullptr);
    const auto block = save (original);

    TarnfellProcessor restored;
    restore (restored, block);
    EXPECT_EQ (rawValues (restored), rawValues (original));
    EXPECT_TRUE (identityOf (restored) == (Identity { "Lead", "tones", false }));
    // The cast is needed because a property read from XML is text, "2" rather than the number.
    EXPECT_EQ ((int) restored.apvts.state.getProperty ("editorPage"), 2);

    const auto info = restored.getIrInfo();
    EXPECT_EQ (info.name, "Green 2x12 SM57");
    EXPECT_EQ (info.gainDb, -4.5);
    EXPECT_EQ (info.lawDb, -4.5);
    EXPECT_TRUE (info.truncated);
    EXPECT_EQ (info.cabinetSize, 2);
    EXPECT_EQ (info.error, "");

    // The samples come back within one 24-bit step, through a second save.
    const auto again = save (restored);
    // Byte equality shows that saving is stable: samples already rounded to 24 bits encode to the
    // same text again, so repeated saves don't drift.
    EXPECT_EQ (again, block);
    IrRecord back;
    auto xml = xmlOf (again);
    ASSERT_NE (xml->getChildByName ("IR"), nullptr);
    ASSERT_TRUE (readIrElement (*xml->getChildByName ("IR"), back).wasOk());
    const auto expected = cabinetIr();
    ASSERT_EQ (back.samples.getNumSamples(), 300);
    // The tolerance 1 / 8388608 is 2^-23, one step of a signed 24-bit sample at full scale 1.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_NEAR (back.samples.getSample (c, i), expected->samples.getSample (c, i), 1.0 / 8388608.0);
}

TEST (SessionState, WritesMicChoicesOnceAndTheCurrentIdentityLast)
{
    TarnfellProcessor p;
    setIdentity (p, "Old", "", true);
    // Restoring puts the old identity and the micChoices mark into the tree, so the next save has
    // stale attributes to replace. Without this step a save that appended duplicates would pass.
    restore (p, save (p));
    setIdentity (p, "Lead", "tones", false);
    const auto xml = xmlOf (save (p));

    const int count = xml->getNumAttributes();
    // Stops here if there are too few attributes, since the checks below index back from the end.
    ASSERT_GE (count, 3);
    EXPECT_EQ (xml->getAttributeName (count - 2), "presetName");
    EXPECT_EQ (xml->getAttributeValue (count - 2), "Lead");
    EXPECT_EQ (xml->getAttributeName (count - 1), "presetFolder");
    // "Old" was a factory preset and "Lead" isn't, so the flag from the earlier save must be gone.
    EXPECT_FALSE (xml->hasAttribute ("presetFactory"));
    int micChoices = 0;
    for (int i = 0; i < count; ++i)
        micChoices += xml->getAttributeName (i) == "micChoices" ? 1 : 0;
    EXPECT_EQ (micChoices, 1);
    EXPECT_EQ (xml->getStringAttribute ("micChoices"), "3");
}

TEST (SessionState, WritesTheIdentityOnlyWithANameAndTheFactoryFlagOnlyForFactoryPresets)
{
    // The identity set on the processor, then the attribute values the save must hold. A null
    // means that the attribute must be absent, not empty.
    struct Case { Identity identity; const char* name; const char* folder; const char* factory; };
    // In the first case the folder and factory flag are set but the name is empty, and nothing of
    // the identity may be written.
    const Case cases[] = {
        { { "", "tones", true }, nullptr, nullptr, nullptr },
        { { "Lead", "", false }, "Lead", nullptr, nullptr },
        { { "Lead", "Clean Bank", true }, "Lead", "Clean Bank", "1" },
    };
    for (const auto& c : cases)
    {
        TarnfellProcessor p;
        setIdentity (p, c.identity.name, c.identity.folder, c.identity.factory);
        const auto xml = xmlOf (save (p));
        const auto expect = [&] (const char* attribute, const char* value)
        {
            // Presence is checked apart from the value, because getStringAttribute() gives an
            // empty string for a missing attribute as well.
            EXPECT_EQ (xml->hasAttribute (attribute), value != nullptr) << attribute;
            if (value != nullptr)
            {
                EXPECT_EQ (xml->getStringAttribute (attribute), value);
            }
        };
        expect ("presetName", c.name);
        expect ("presetFolder", c.folder);
        expect ("presetFactory", c.factory);
        // No response was installed, so none may be written.
        EXPECT_EQ (xml->getChildByName ("IR"), nullptr);
    }
}

TEST (SessionState, MigratesOlderParameterSets)
{
    // params goes inside the root element and rootAttributes onto its tag. Parameters not listed
    // in expected aren't checked for that case.
    struct Case { const char* params; const char* rootAttributes; std::vector<std::pair<const char*, float>> expected; const char* what; };
    // A lone rate of 3 and a lone depth of 5 both expect the result of rate 3 with depth 5, so a
    // missing half counts as 3 or 5. For the old condenser, position 0.4 is expected at 0.7, which
    // is 0.5 + 0.4 / 2, and no position at 0.5. A micType of 1 becomes 2 unless micChoices="3"
    // marks the state as already using the three-way numbering.
    const Case cases[] = {
        { R"(<PARAM id="chorusRate" value="3"/><PARAM id="chorusDepth" value="5"/>)", "", { { "chorusSpeed", 3.24f } }, "rate 3, depth 5" },
        { R"(<PARAM id="chorusRate" value="5"/><PARAM id="chorusDepth" value="5"/>)", "", { { "chorusSpeed", 4.54f } }, "rate 5, depth 5" },
        { R"(<PARAM id="chorusRate" value="0"/><PARAM id="chorusDepth" value="10"/>)", "", { { "chorusSpeed", 0.0f } }, "rate 0, depth 10" },
        { R"(<PARAM id="chorusRate" value="10"/><PARAM id="chorusDepth" value="0"/>)", "", { { "chorusSpeed", 10.0f } }, "rate 10, depth 0" },
        { R"(<PARAM id="chorusRate" value="0"/><PARAM id="chorusDepth" value="0"/>)", "", { { "chorusSpeed", 3.71f } }, "rate 0, depth 0" },
        { R"(<PARAM id="chorusRate" value="10"/><PARAM id="chorusDepth" value="10"/>)", "", { { "chorusSpeed", 6.99f } }, "rate 10, depth 10" },
        { R"(<PARAM id="chorusRate" value="3"/>)", "", { { "chorusSpeed", 3.24f } }, "rate alone" },
        { R"(<PARAM id="chorusDepth" value="5"/>)", "", { { "chorusSpeed", 3.24f } }, "depth alone" },
        { R"(<PARAM id="chorusRate" value="nan"/>)", "", { { "chorusSpeed", 3.24f } }, "a NaN rate reads as the old default" },
        { R"(<PARAM id="chorusSpeed" value="8"/><PARAM id="chorusRate" value="0"/>)", "", { { "chorusSpeed", 8.0f } }, "a current speed wins" },
        { R"(<PARAM id="micType" value="1"/>)", "", { { "micType", 2.0f } }, "a two-choice state's second mic is the ribbon" },
        { R"(<PARAM id="micType" value="1"/>)", R"(micChoices="3")", { { "micType", 1.0f } }, "a three-choice state keeps its mic" },
        { R"(<PARAM id="mic" value="1"/><PARAM id="micPosition" value="0.4"/>)", "", { { "micType", 0.0f }, { "micPosition", 0.7f } }, "the old condenser" },
        { R"(<PARAM id="mic" value="1"/>)", "", { { "micType", 0.0f }, { "micPosition", 0.5f } }, "the old condenser without a position" },
        { R"(<PARAM id="mic" value="2"/><PARAM id="micPosition" value="0.3"/>)", "", { { "micType", 2.0f }, { "micPosition", 0.3f } }, "the old ribbon" },
        { R"(<PARAM id="mic" value="0"/>)", "", { { "micType", 0.0f }, { "micPosition", 0.0f } }, "the old dynamic" },
        { R"(<PARAM id="gain" value="7"/>)", "",
          { { "gain", 7.0f }, { "rackOn", 1.0f }, { "rackInput", 0.0f }, { "rackOutput", 0.0f }, { "pedalOrder", 0.0f },
            { "compRelease", 5.0f }, { "ampPower", 1.0f }, { "micPosition", 0.0f }, { "micDistance", 0.0f }, { "speaker", 0.0f } },
          "missing controls take the migrations' values" },
        { R"(<PARAM id="gain" value="nan"/><PARAM id="master" value="inf"/><PARAM id="input" value="-1e999"/>)", "",
          { { "gain", 5.0f }, { "master", 4.0f }, { "input", 0.0f } }, "non-finite values give the defaults" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TarnfellProcessor p;
        // Starts from values that differ from the expected ones, so a restore that left a missing
        // control alone would fail. For example, rackOn starts at 0 and must come back as 1, and
        // gain starts at 1 and must come back as 5 when its stored value is NaN.
        for (const auto& [id, value] : std::vector<std::pair<const char*, float>> {
                 { "rackOn", 0.0f }, { "rackInput", 5.0f }, { "rackOutput", -5.0f }, { "pedalOrder", 3.0f }, { "compRelease", 8.0f },
                 { "ampPower", 0.0f }, { "micPosition", 0.9f }, { "micDistance", 0.9f }, { "speaker", 2.0f }, { "bass", 9.0f },
                 { "gain", 1.0f }, { "master", 9.0f }, { "input", 12.0f } })
            setRaw (p, id, value);

        restore (p, blockOf (juce::String ("<STATE ") + c.rootAttributes + ">" + c.params + "</STATE>"));
        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR (raw (p, id), value, 1.0e-5f) << id;
    }
}

TEST (SessionState, MigrationsRemoveRetiredParameters)
{
    auto xml = juce::parseXML (R"(<STATE><PARAM id="mic" value="1"/><param id="mic" value="2"/><PARAM id="compLevel" value="3"/>
                                  <PARAM id="compLevel" value="4"/><PARAM id="gain" value="6"/></STATE>)");
    // Called directly on the XML, without a processor, so the resulting elements can be inspected
    // one by one.
    migrateMicType (*xml);
    migrateCompLevel (*xml);
    EXPECT_EQ (xml->getStringAttribute ("micChoices"), "3");
    juce::StringArray ids;
    // The list shows order and text as well: gain keeps its "6" while the new micType is appended
    // behind it as "2.0". The 2 comes from the second mic; the first, 1, would have given 0. Both
    // compLevel elements go.
    for (auto* child : xml->getChildIterator())
        ids.add (child->getStringAttribute ("id") + "=" + child->getStringAttribute ("value"));
    // The last "mic" decides, whatever the case of its tag, and none is left.
    EXPECT_EQ (ids.joinIntoString (" "), "gain=6 micType=2.0");
}

TEST (SessionState, AStateWithoutAResponseUnloadsOneAndADamagedOneSaysSo)
{
    TarnfellProcessor source;
    source.installIr (cabinetIr(), {});
    setRaw (source, "gain", 8.0f);
    auto xml = xmlOf (save (source));
    auto* ir = xml->getChildByName ("IR");
    // Changing this one attribute is enough for the response to be refused while the rest of the
    // state stays readable.
    ir->setAttribute ("sum", "0");
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*xml, damaged);

    TarnfellProcessor p;
    // A different name from the saved response, so that it can be told apart if it is wrongly
    // kept.
    p.installIr (cabinetIr ("Loaded"), {});
    restore (p, damaged);
    auto info = p.getIrInfo();
    EXPECT_EQ (info.name, "");
    EXPECT_EQ (info.error, "IR ERROR");
    // The damaged response doesn't hold back the parameters: gain still arrives.
    EXPECT_EQ (raw (p, "gain"), 8.0f);
    EXPECT_EQ (xmlOf (save (p))->getChildByName ("IR"), nullptr);

    // Loads a response again so the second restore has one to remove. No IR element is a normal
    // state, so the name and the error are both empty this time.
    p.installIr (cabinetIr ("Loaded"), {});
    restore (p, blockOf (R"(<STATE micChoices="3"><PARAM id="gain" value="2"/></STATE>)"));
    info = p.getIrInfo();
    EXPECT_EQ (info.name, "");
    EXPECT_EQ (info.error, "");
    EXPECT_EQ (raw (p, "gain"), 2.0f);
}

TEST (SessionState, ARestoreClosesTheTunerCountsAndForgetsAnUnseenLoad)
{
    TarnfellProcessor p;
    const auto good = save (p);
    // Only the difference is checked, so the test doesn't depend on where the counter starts.
    const int before = p.stateCounter.load();

    p.tuner.open = true;
    p.irJustLoaded = true;
    restore (p, good);
    EXPECT_FALSE (p.tuner.open.load());
    EXPECT_FALSE (p.irJustLoaded.load());
    EXPECT_EQ (p.stateCounter.load(), before + 1);

    p.tuner.open = true;
    // Four bytes can't even hold the block's 8-byte header. The tuner closes all the same, but the
    // counter stays, as it counts accepted restores.
    p.setStateInformation ("junk", 4);
    EXPECT_FALSE (p.tuner.open.load());
    EXPECT_EQ (p.stateCounter.load(), before + 1);
}

TEST (SessionState, AcceptsTheRootInAnyCase)
{
    TarnfellProcessor p;
    restore (p, blockOf (R"(<state micChoices="3"><PARAM id="gain" value="2"/></state>)"));
    EXPECT_EQ (raw (p, "gain"), 2.0f);
    // The tag is written in upper case again, whatever case came in.
    EXPECT_EQ (xmlOf (save (p))->getTagName(), "STATE");
}

TEST (SessionState, MalformedBlocksChangeNothing)
{
    TarnfellProcessor other;
    makeDistinct (other, 11);
    // makeDistinct() gives each processor the same identity, so this one is renamed. If a
    // malformed block were accepted, the identity would show it.
    setIdentity (other, "Other", "elsewhere", false);
    const auto valid = save (other);
    const auto* validBytes = static_cast<const char*> (valid.getData());

    struct Case { juce::MemoryBlock block; const char* what; };
    std::vector<Case> cases;
    const auto modified = [&] (int index, char value)
    {
        juce::MemoryBlock b (valid);
        static_cast<char*> (b.getData())[index] = value;
        return b;
    };
    // A block is 4 bytes of magic, 4 bytes of text length, the text and a final 0 byte. This
    // overwrites the length in a copy and leaves the text as it is.
    const auto withLength = [&] (juce::uint32 length)
    {
        juce::MemoryBlock b (valid);
        juce::ByteOrder::littleEndianInt (b.getData());
        std::memcpy (static_cast<char*> (b.getData()) + 4, &length, 4);
        return b;
    };
    cases.push_back ({ juce::MemoryBlock(), "empty" });
    cases.push_back ({ juce::MemoryBlock (validBytes, 3), "three bytes" });
    cases.push_back ({ modified (0, 'X'), "wrong magic" });
    // After the 8-byte header there are getSize() - 8 bytes, so this length reaches one byte past
    // the end.
    cases.push_back ({ withLength ((juce::uint32) valid.getSize() - 7), "a length field past the end" });
    cases.push_back ({ withLength (0xffffffffu), "a huge length field" });
    cases.push_back ({ withLength (0), "no text" });
    // Byte 30 lies 22 bytes into the text, which ends the string there although the length field
    // promises more.
    cases.push_back ({ modified (30, '\0'), "a 0 byte inside the text" });
    cases.push_back ({ blockOf (R"(<PRESET micChoices="3"><PARAM id="gain" value="2"/></PRESET>)"), "another root" });
    {
        juce::MemoryBlock text (validBytes, 8);
        text.append ("not xml at all", 15);
        // 14 is the length of the words without their final 0 byte, so the header is right and the
        // text itself is what gets refused.
        std::memcpy (static_cast<char*> (text.getData()) + 4, "\x0e\0\0\0", 4);
        cases.push_back ({ text, "no XML" });
    }
    {
        std::mt19937 generator (99);
        juce::MemoryBlock random (4096);
        for (size_t i = 0; i < random.getSize(); ++i)
            random[i] = (char) (generator() & 0xff);
        cases.push_back ({ random, "random bytes" });
        // With a valid header copied over the front, the noise gets past the magic check and
        // reaches the handling of the text.
        random.copyFrom (validBytes, 0, 8);
        cases.push_back ({ random, "random bytes behind a good header" });
    }
    {
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<STATE>";
        juce::MemoryBlock nested (validBytes, 8);
        nested.append (deep.c_str(), deep.size() + 1);
        // The length must be the real one, 700000 for 100000 tags of 7 bytes. The length copied
        // from the valid block would cut most of the nesting off.
        const auto length = (juce::uint32) deep.size();
        std::memcpy (static_cast<char*> (nested.getData()) + 4, &length, 4);
        cases.push_back ({ nested, "nesting deep enough to exhaust the parser's stack" });
    }
    // Every cut into the text; only the final 0 byte may go, as the text is whole without it.
    for (size_t size = 0; size + 1 < valid.getSize(); ++size)
        cases.push_back ({ juce::MemoryBlock (validBytes, size), "a truncation" });

    TarnfellProcessor p;
    makeDistinct (p, 3);
    const Snapshot before (p);
    const int counter = p.stateCounter.load();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + ", " + juce::String ((int) c.block.getSize()) + " bytes");
        // Opened anew for each block, since even a refused restore closes the tuner.
        p.tuner.open = true;
        // An empty block goes in as a null pointer with size 0, so that combination is covered
        // too.
        p.setStateInformation (c.block.getSize() > 0 ? c.block.getData() : nullptr, (int) c.block.getSize());
        ASSERT_TRUE (Snapshot (p) == before);
        ASSERT_FALSE (p.tuner.open.load());
        ASSERT_EQ (p.stateCounter.load(), counter);
    }
    // A negative size must be refused before it is used as a length.
    p.setStateInformation (validBytes, -5);
    EXPECT_TRUE (Snapshot (p) == before);

    // The uncut block is accepted, which shows that the refusals above came from the damage and
    // not from the block they were made from.
    restore (p, valid);
    EXPECT_TRUE (identityOf (p) == (Identity { "Other", "elsewhere", false }));
}

// Under LV2 the host saves and restores on a thread of its own while the editor asks for the response.
TEST (SessionState, SaveAndRestoreFromAHostThreadWhileTheEditorReads)
{
    TarnfellProcessor p;
    makeDistinct (p, 8);
    const auto block = save (p);

    std::atomic<bool> done { false };
    // The thread works on p and done by reference, so it must be joined before either goes out of
    // scope.
    std::thread host ([&]
    {
        for (int i = 0; i < 20; ++i)
        {
            restore (p, block);
            save (p);
        }
        done = true;
    });
    int reads = 0;
    while (! done.load())
    {
        const auto info = p.getIrInfo();
        // A read may fall where no response is loaded, but a name must be whole. This is an EXPECT
        // because an ASSERT would return from the test with the thread still joinable, which ends
        // the program.
        EXPECT_TRUE (info.name.isEmpty() || info.name == "Green 2x12 SM57");
        // The same identity as in the block, so whichever thread writes last leaves the same
        // result.
        setIdentity (p, "Lead", "tones", false);
        ++reads;
    }
    host.join();
    EXPECT_GT (reads, 0);
    // The last round restored the block, so its response must be loaded once the thread has ended.
    EXPECT_EQ (p.getIrInfo().name, "Green 2x12 SM57");
}

// The editor's page, amp view and browser width ride on the state's root and come back with the session.
TEST (SessionState, TheEditorsPropertiesTravelWithTheSession)
{
    TarnfellProcessor p;
    EXPECT_EQ ((int) p.getEditorProperty ("editorPage", 0), 0) << "absent gives the default";
    // A void default comes back void, so a caller can tell an absent property from one set to
    // false.
    EXPECT_TRUE (p.getEditorProperty ("editorAmpDown", juce::var()).isVoid());

    p.setEditorProperty ("editorPage", 2);
    p.setEditorProperty ("editorAmpDown", true);
    p.setEditorProperty ("editorBrowserWide", true);
    const auto block = save (p);

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("editorPage"), 2);

    TarnfellProcessor fresh;
    restore (fresh, block);
    // A reloaded state holds them as text; they read back as the same values.
    EXPECT_EQ ((int) fresh.getEditorProperty ("editorPage", 0), 2);
    EXPECT_TRUE ((bool) fresh.getEditorProperty ("editorAmpDown", false));
    EXPECT_TRUE ((bool) fresh.getEditorProperty ("editorBrowserWide", false));

    // A write after a restore lands in the restored tree, so the next save carries it.
    fresh.setEditorProperty ("editorPage", 3);
    // Restoring replaces the state's contents. A write to a tree kept from before the restore
    // would be lost, and this save would still say 2.
    EXPECT_EQ (xmlOf (save (fresh))->getIntAttribute ("editorPage"), 3);
}

// The editor writes its properties on the message thread while an LV2 host saves and restores on its own.
TEST (SessionState, EditorPropertiesRaceNoSaveOrRestore)
{
    TarnfellProcessor p;
    // The saved page, 1, lies within the 0 to 3 that the loop below writes, so the range check
    // holds whether a read follows a write or a restore.
    p.setEditorProperty ("editorPage", 1);
    const auto block = save (p);

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            restore (p, block);
            save (p);
        }
        done = true;
    });
    int writes = 0;
    while (! done.load())
    {
        p.setEditorProperty ("editorPage", writes % 4);
        p.setEditorProperty ("editorAmpDown", (writes & 1) != 0);
        // The value read needn't be the one just written, as a restore may come in between. So the
        // test checks its range and not equality.
        const int page = (int) p.getEditorProperty ("editorPage", 0);
        EXPECT_TRUE (page >= 0 && page <= 3) << page;
        ++writes;
    }
    host.join();
    EXPECT_GT (writes, 0);
}
