/*
 * Checks the presets built into the plug-in: their names and order against a table written out
 * here, the rules their data must keep, the exact values of three of them, and the embedded bytes
 * against the files on disk. The tests on names, rules and values read the list from
 * factoryPresets(), with a small helper that turns a preset's XML state into ordered pairs of id
 * and text. A test that needs parameters builds its own processor, so the tests can run in any
 * order.
 */
#include "tests/presets/PresetTestSupport.h"

#include <TarnfellPresetData.h>

#include <map>
#include <regex>
#include <set>

namespace
{
struct Bank { const char* folder; std::vector<const char*> names; };
// Banks and names stand in the order in which the real list is compared with them, index by index.
// The banks hold 6 + 7 + 7 + 7 + 6 + 7 names, which gives the 40 presets asserted below.
const Bank shippedBanks[] = {
    { "MEEK", { "SORRY TO BOTHER", "AFTER YOU", "TIPTOE", "WALLFLOWER", "INDOOR VOICE", "HIDING IN THE COATS" } },
    { "POLITE", { "NICE WEATHER", "MIND THE STEP", "WITH MILK", "THANK YOU KINDLY", "SECOND HELPING", "CARDIGAN",
                  "STIFF UPPER LIP" } },
    { "CHEEKY", { "ELBOW NUDGE", "FINGERS CROSSED", "RASPBERRY", "WINK", "PULLED PIGTAIL", "NOT ME GUV", "TONGUE OUT" } },
    { "RUDE", { "ELBOWS OUT", "MOUTH FULL", "FOOT ON THE TABLE", "SHOUTING AT PIGEONS", "BAD WORD", "TALKS OVER YOU",
                "NO MANNERS AT ALL" } },
    { "FERAL", { "BIN RUMMAGE", "WET DOG", "GNAWED CABLE", "FOX IN THE BINS", "MANGE", "BITES THE POSTMAN" } },
    { "ELSEWHERE", { "NEXT DOOR", "BACK OF THE BUS", "POSTCARD HOME", "UNDER THE PIER", "LIGHTHOUSE KEEPER", "FOG HORN",
                     "LOST AT SEA" } },
};

using ParamList = std::vector<std::pair<const char*, double>>;

// Keeps document order, repeated ids and the raw text of each value, because the callers check
// order, duplicates and number spelling, which a map of parsed numbers would hide. A missing
// attribute gives an empty string.
std::vector<std::pair<juce::String, juce::String>> paramsOf (const juce::XmlElement& state)
{
    std::vector<std::pair<juce::String, juce::String>> params;
    for (auto* p : state.getChildIterator())
        if (p->getTagName().equalsIgnoreCase ("PARAM"))
            params.emplace_back (p->getStringAttribute ("id"), p->getStringAttribute ("value"));
    return params;
}

// Matches folder and name exactly, case included, unlike loadFactoryPreset, which also takes
// "meek" and " sorry to bother ". A miss throws, so a misspelt name fails the test with that name
// in the message.
const TarnfellProcessor::FactoryPreset& entry (const char* folder, const char* name)
{
    for (const auto& p : TarnfellProcessor::factoryPresets())
        if (p.folder == folder && p.name == name)
            return p;
    throw std::runtime_error (std::string ("no factory preset ") + name);
}
} // namespace

TEST (FactoryBanks, HoldTheFortyPresetsInTheirFoldersAndOrder)
{
    const auto& presets = TarnfellProcessor::factoryPresets();
    // The loop below looks only as far as the table goes, so surplus presets at the end would pass
    // unnoticed without this exact count.
    ASSERT_EQ (presets.size(), 40u);

    size_t i = 0;
    for (const auto& bank : shippedBanks)
        for (const char* name : bank.names)
        {
            ASSERT_LT (i, presets.size());
            EXPECT_EQ (presets[i].folder, bank.folder);
            EXPECT_EQ (presets[i].name, name);
            EXPECT_EQ (presets[i].state->getTagName(), "STATE");
            // A state without micChoices is read as the older microphone layout and migrated, as
            // PresetApplyTest shows, so each shipped preset has to carry it.
            EXPECT_EQ (presets[i].state->getStringAttribute ("micChoices"), "3") << name;
            ++i;
        }

    EXPECT_EQ (TarnfellProcessor::listFactoryFolders(),
               juce::StringArray ({ "MEEK", "POLITE", "CHEEKY", "RUDE", "FERAL", "ELSEWHERE" }));
}

// The reader accepts anything; a misspelt id would silently leave its parameter at the default, so check the data.
TEST (FactoryBanks, EveryPresetKeepsTheDataRules)
{
    TarnfellProcessor processor;
    const std::vector<juce::String> required { "input", "drive", "cleanVolume", "bass", "mid", "treble", "presence",
                                               "master", "cab", "speaker", "micType", "micPosition", "micDistance", "output" };
    // An id on the left may be listed only if its switch on the right is listed at 1. A preset
    // with delayMix but no delayOn fails, for example.
    const std::map<juce::String, juce::String> switchOf { { "compSustain", "compOn" }, { "compRelease", "compOn" },
                                                          { "chorusSpeed", "chorusOn" }, { "fuzz", "fuzzOn" },
                                                          { "fuzzVolume", "fuzzOn" }, { "reverbDecay", "reverbOn" },
                                                          { "reverbMix", "reverbOn" }, { "delayTime", "delayOn" },
                                                          { "delayRepeats", "delayOn" }, { "delayMix", "delayOn" } };
    // Stricter than the reader: -2 and 0.15 match, while +5 and 1e3 do not, although loading would
    // take them.
    const std::regex number ("^-?[0-9]+(\\.[0-9]+)?$");
    const std::regex displayName ("^[A-Z0-9 .+%-]{1,19}$");

    for (const auto& preset : TarnfellProcessor::factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (std::regex_match (preset.name.toStdString(), displayName));
        EXPECT_TRUE (preset.why.isNotEmpty() && ! preset.why.containsAnyOf ("\r\n"));

        std::map<juce::String, double> values;
        for (const auto& [id, text] : paramsOf (*preset.state))
        {
            SCOPED_TRACE (id);
            auto* p = processor.apvts.getParameter (id);
            ASSERT_NE (p, nullptr) << "unknown id";
            EXPECT_FALSE (isKeptByPresets (id));
            // Loading lets the later of two entries win, so a repeated id would silently discard
            // the first value.
            EXPECT_EQ (values.count (id), 0u) << "listed twice";
            ASSERT_TRUE (std::regex_match (text.toStdString(), number)) << text;

            const double v = text.getDoubleValue();
            // The range is in the parameter's own units, not 0 to 1. Loading clamps without
            // complaint, bass 1e3 becoming 10, so a value out of range has to be caught here.
            const auto& range = p->getNormalisableRange();
            EXPECT_GE (v, range.start);
            EXPECT_LE (v, range.end);
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
            {
                EXPECT_EQ (v, std::floor (v)) << "a choice takes an index";
                EXPECT_LT (v, choice->choices.size());
            }
            values[id] = v;
        }

        for (const auto& id : required)
            EXPECT_EQ (values.count (id), 1u) << id.toStdString() << " missing";

        // The count is tested first because operator[] would insert a missing drive as 0. gain and
        // driveVolume belong to a preset exactly when drive is 1: BITES THE POSTMAN lists both,
        // SORRY TO BOTHER with drive 0 lists neither.
        const bool driveOn = values.count ("drive") != 0 && values["drive"] == 1.0;
        EXPECT_EQ (values.count ("gain") != 0, driveOn);
        EXPECT_EQ (values.count ("driveVolume") != 0, driveOn);

        for (const auto& [id, switchId] : switchOf)
        {
            if (values.count (id) != 0)
            {
                EXPECT_TRUE (values.count (switchId) != 0 && values[switchId] == 1.0) << id << " without " << switchId;
            }
        }
        for (const char* switchId : { "compOn", "chorusOn", "fuzzOn", "reverbOn", "delayOn" })
        {
            if (values.count (switchId) != 0)
            {
                EXPECT_EQ (values[switchId], 1.0) << switchId << " listed but off";
            }
        }

        // A missing cab would be inserted as 0 and pass here; the check of the required ids has
        // reported it by then.
        EXPECT_NE (values["cab"], 5.0) << "a factory preset cannot rely on the user's impulse response";
    }
}

TEST (FactoryBanks, TheThreeSpelledOutPresetsCarryExactlyTheirValues)
{
    struct Case { const char* folder; const char* name; ParamList params; };
    const Case cases[] = {
        { "MEEK", "SORRY TO BOTHER",
          { { "input", 0 }, { "drive", 0 }, { "cleanVolume", 5 }, { "bass", 5 }, { "mid", 5 }, { "treble", 5 },
            { "presence", 5 }, { "master", 4 }, { "cab", 1 }, { "speaker", 0 }, { "micType", 0 }, { "micPosition", 0.15 },
            { "micDistance", 0.1 }, { "output", -2 } } },
        { "FERAL", "BITES THE POSTMAN",
          { { "input", 6 }, { "drive", 1 }, { "cleanVolume", 5 }, { "gain", 10 }, { "driveVolume", 6 }, { "bass", 5.5 },
            { "mid", 7 }, { "treble", 7 }, { "presence", 8 }, { "master", 10 }, { "cab", 4 }, { "speaker", 0 },
            { "micType", 0 }, { "micPosition", 0 }, { "micDistance", 0 }, { "fuzzOn", 1 }, { "fuzz", 10 },
            { "fuzzVolume", 6 }, { "compOn", 1 }, { "compSustain", 10 }, { "compRelease", 2 }, { "output", -13 } } },
        { "ELSEWHERE", "LOST AT SEA",
          { { "input", 0 }, { "drive", 0 }, { "cleanVolume", 5 }, { "bass", 5 }, { "mid", 5 }, { "treble", 5 },
            { "presence", 5 }, { "master", 4 }, { "cab", 1 }, { "speaker", 1 }, { "micType", 1 }, { "micPosition", 0.3 },
            { "micDistance", 1 }, { "pedalOrder", 3 }, { "chorusOn", 1 }, { "chorusSpeed", 4 }, { "compOn", 1 },
            { "compSustain", 6 }, { "compRelease", 5 }, { "delayOn", 1 }, { "delayTime", 10 }, { "delayRepeats", 8.5 },
            { "delayMix", 7 }, { "reverbOn", 1 }, { "reverbDecay", 10 }, { "reverbMix", 8 }, { "loopOrder", 1 },
            { "rackInput", 4 }, { "rackOutput", 3 }, { "output", -10 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto listed = paramsOf (*entry (c.folder, c.name).state);
        ASSERT_EQ (listed.size(), c.params.size());
        for (size_t i = 0; i < listed.size(); ++i)
        {
            EXPECT_EQ (listed[i].first, c.params[i].first);
            EXPECT_EQ (listed[i].second.getDoubleValue(), c.params[i].second) << c.params[i].first;
        }

        TarnfellProcessor processor;
        // A parameter that loading forgot would otherwise still sit at its default and pass.
        // Values below 0.5 go to 0.9, others to 0.1.
        for (auto* p : processor.getParameters())            // away from every default first
            p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.9f : 0.1f);
        ASSERT_TRUE (processor.loadFactoryPreset (c.folder, c.name));

        std::map<juce::String, double> expected (c.params.begin(), c.params.end());
        for (auto* p : processor.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
            if (isKeptByPresets (id))
                continue;
            // A parameter the preset does not list has to be back at its default. The tolerance
            // allows for float storage, where 0.15 is about 0.150000006.
            const double want = expected.count (id) != 0 ? expected[id] : defaultOf (processor, id);
            EXPECT_NEAR (valueOf (processor, id), want, 1e-5) << id;
        }
    }
}

TEST (FactoryBanks, ResourcesAreTheBankFilesByteForByte)
{
    // The names follow from the file names: the hyphen goes, the dot becomes an underscore, and
    // another is put in front because an identifier cannot begin with a digit. Both arrays must
    // keep the same order.
    const char* generated[] = { "_01meek_presets", "_02polite_presets", "_03cheeky_presets",
                                "_04rude_presets", "_05feral_presets", "_06elsewhere_presets" };
    const char* files[] = { "01-meek.presets", "02-polite.presets", "03-cheeky.presets",
                            "04-rude.presets", "05-feral.presets", "06-elsewhere.presets" };

    ASSERT_EQ (TarnfellPresetData::namedResourceListSize, 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (files[i]);
        EXPECT_STREQ (TarnfellPresetData::namedResourceList[i], generated[i]);
        EXPECT_STREQ (TarnfellPresetData::originalFilenames[i], files[i]);
        EXPECT_STREQ (TarnfellPresetData::getNamedResourceOriginalFilename (generated[i]), files[i]);

        juce::MemoryBlock onDisk;
        ASSERT_TRUE (juce::File (TARNFELL_FACTORY_DIR).getChildFile (files[i]).loadFileAsData (onDisk));
        // Starts at -1 so that an untouched variable cannot pass for a result. The sizes are
        // compared before memcmp, which keeps it inside both buffers.
        int size = -1;
        const char* data = TarnfellPresetData::getNamedResource (generated[i], size);
        ASSERT_NE (data, nullptr);
        ASSERT_EQ ((size_t) size, onDisk.getSize());
        EXPECT_EQ (std::memcmp (data, onDisk.getData(), onDisk.getSize()), 0);
    }

    // Near misses: a generated name in another case and the file's own name must both fail, so the
    // lookup is exact. A miss must also set the size to 0.
    for (const char* unknown : { "", "_07x", "_01MEEK_presets", "01-meek.presets" })
    {
        SCOPED_TRACE (unknown);
        int size = -1;
        EXPECT_EQ (TarnfellPresetData::getNamedResource (unknown, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (TarnfellPresetData::getNamedResourceOriginalFilename (unknown), nullptr);
    }
    int size = -1;
    EXPECT_EQ (TarnfellPresetData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// MEEKER shows that the whole name has to match and not just its beginning, and an empty folder
// name lists nothing rather than everything.
TEST (FactoryBanks, FolderLookupIgnoresCaseAndBlanks)
{
    const juce::StringArray meek ({ "SORRY TO BOTHER", "AFTER YOU", "TIPTOE", "WALLFLOWER", "INDOOR VOICE", "HIDING IN THE COATS" });
    EXPECT_EQ (TarnfellProcessor::listFactoryPresets ("meek"), meek);
    EXPECT_EQ (TarnfellProcessor::listFactoryPresets ("  MEEK \t"), meek);
    EXPECT_TRUE (TarnfellProcessor::listFactoryPresets ("MEEKER").isEmpty());
    EXPECT_TRUE (TarnfellProcessor::listFactoryPresets ("").isEmpty());
}
