/*
 * Loads the built plug-in through JUCE's VST3 and LV2 hosts, and starts the Standalone as a child
 * process, to check identity, latency, sound, editor and saved state as a host meets them. The
 * audio tests run once per format: load() returns a prepared instance, byName() finds the
 * parameter to move, and a Performer or a noise loop feeds blocks through it. Click tests compare
 * the roughness of a moving parameter with that of the same parameter held still. main() must set
 * up a private HOME before JUCE starts, because the LV2 host looks there for the bundle.
 */
#include "tests/common/ScreenPixels.h"
#include "tests/common/WindowManagerAtoms.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The product's own parameters in the order the VST3 host must list them; for LV2 both lists are
// sorted before they are compared.
const char* const parameterNames[] = {
    "Input", "Clean Volume", "Drive", "Gain", "Drive Volume", "Bass", "Mid", "Treble", "Presence", "Master",
    "Output", "Cab", "Mic", "Mic Position", "Mic Distance", "Speaker", "Comp", "Comp Sustain", "Chorus",
    "Chorus Speed", "Fuzz", "Fuzz Amount", "Fuzz Volume", "Reverb", "Reverb Decay", "Reverb Mix", "Delay",
    "Delay Time", "Delay Repeats", "Delay Mix", "Loop Order", "Tuner Sound", "Tuner Pitch", "Comp Release", "Rack",
    "Rack Input", "Rack Output", "Pedal Order", "Power",
};
// Must equal the length of parameterNames, because the StringArray built from it reads exactly
// this many pointers.
constexpr int numParameters = 39;
constexpr double rate = 48000.0;
// At 48 kHz a block lasts 10.67 ms. The block counts below come from dividing by this size and
// truncating.
constexpr int blockSize = 512;

struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> create;
    // What findAllTypesForFile() is given: the bundle for VST3, a URI for LV2.
    juce::String identifier;
    bool reportsVersion;  // JUCE's LV2 host leaves the version empty; the bundle's TTL carries it
    bool keepsOrder;      // JUCE's LV2 host lists the patch properties by URI
};

// GoogleTest finds this by argument-dependent lookup and prints the format's name in place of the
// struct's raw bytes.
void PrintTo (const Format& f, std::ostream* os) { *os << f.name; }

// The order matters: tests for a single format take VST3 as formats()[0] and LV2 as formats()[1].
// The lambdas put off creating a JUCE format until load() calls them.
std::vector<Format> formats()
{
    return {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, TARNFELL_VST3_BUNDLE, true, true },
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, TARNFELL_LV2_URI, false, false },
    };
}

struct Loaded
{
    // Members are destroyed in reverse order, so the instance goes before the format that created
    // it.
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Returns a null instance if nothing is found or creation fails. Only the second case records a
// failure here, so callers assert on the instance before using it.
Loaded load (const Format& f)
{
    Loaded l;
    l.format = f.create();
    juce::OwnedArray<juce::PluginDescription> found;
    l.format->findAllTypesForFile (found, f.identifier);
    if (found.isEmpty())
        return l;
    l.description = *found[0];
    juce::String error;
    l.instance = l.format->createInstanceFromDescription (l.description, rate, blockSize, error);
    if (l.instance == nullptr)
    {
        ADD_FAILURE() << "could not create " << f.name << ": " << error;
        return l;
    }
    // As a host plays it: every bus on, prepared for 48 kHz.
    l.instance->enableAllBuses();
    l.instance->prepareToPlay (rate, blockSize);
    return l;
}

// A host's buffer holds the larger of the input and output channel counts.
int bufferChannels (const juce::AudioProcessor& p)
{
    return juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
}

// Gives the first parameter whose name, cut to 100 characters, matches exactly, or null if there
// is none.
juce::AudioProcessorParameter* byName (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// The points of the screen that do not show the illustrated Stage of an editor standing at `origin` at `scale` times
// its 1152 x 768 design; empty when the curtains stand at both edges, where the plain grid leaves a bare margin, and
// the STAGE tab is the lit one.
std::string stageMismatches (juce::Point<int> origin, double scale)
{
    struct Sample { int x, y; const char* what; std::function<bool (int r, int g, int b)> matches; };
    // Red must be at least 80 and lead both other channels by more than 30: 120, 40, 30 passes,
    // while a grey of 120, 120, 120 fails.
    const auto curtain = [] (int r, int g, int b) { return r >= 80 && r > g + 30 && r > b + 30; };
    const std::vector<Sample> samples = {
        { 6, 200, "left curtain", curtain }, { 6, 600, "left curtain", curtain }, { 1146, 600, "right curtain", curtain },
        { 400, 14, "lit STAGE tab", [] (int r, int g, int) { return r > 180 && g > 140; } },
        { 520, 14, "unlit PEDALS tab", [] (int r, int g, int) { return r < 140 && g < 100; } },
    };
    std::string mismatches;
    for (const auto& s : samples)
    {
        // Design coordinates are scaled and rounded before the origin is added: at scale 0.6 the
        // point 1146, 600 lies 688, 360 from the editor's corner.
        const auto rgb = testing_support::screenPixel (origin.x + juce::roundToInt (s.x * scale),
                                                       origin.y + juce::roundToInt (s.y * scale));
        // Red, green and blue are packed in 8 bits each from the top down. A negative pixel is one
        // off the screen, so that is tested before the colours are judged.
        const int r = (int) (rgb >> 16) & 255, g = (int) (rgb >> 8) & 255, b = (int) rgb & 255;
        if (rgb < 0 || ! s.matches (r, g, b))
            mismatches += std::string (s.what) + " at " + std::to_string (s.x) + ", " + std::to_string (s.y) + ": "
                          + (rgb < 0 ? std::string ("off the screen")
                                     : std::to_string (r) + " " + std::to_string (g) + " " + std::to_string (b)) + "; ";
    }
    return mismatches;
}

class Host : public testing::TestWithParam<Format> {};
} // namespace

TEST_P (Host, LoadsWithItsIdentityParametersAndLatency)
{
    auto l = load (GetParam());
    ASSERT_NE (l.instance, nullptr);
    EXPECT_EQ (l.description.name, "Tarnfell Amplifier");
    EXPECT_EQ (l.description.manufacturerName, "Quillmoor Audio");
    if (GetParam().reportsVersion)
    {
        EXPECT_EQ (l.description.version, TARNFELL_VERSION);
    }
    else
    {
        const auto ttl = juce::File (TARNFELL_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
        // Token 1 is the minor number and token 2 the micro number. The " ;" in the searched text
        // ends the number, so that 2 cannot match 20.
        const auto version = juce::StringArray::fromTokens (TARNFELL_VERSION, ".", "");
        EXPECT_TRUE (ttl.contains ("\tlv2:minorVersion " + version[1] + " ;\n")) << "minor version";
        EXPECT_TRUE (ttl.contains ("\tlv2:microVersion " + version[2] + " ;\n")) << "micro version";
        // An empty mbox resolves to the bundle's own file, which hosts show as the maker's address.
        EXPECT_TRUE (ttl.contains ("\t\tfoaf:name \"Quillmoor Audio\" ;\n")) << "maker";
        EXPECT_FALSE (ttl.contains ("foaf:mbox")) << "maker's e-mail";
    }

    // Both wrappers add the host's bypass to the product's own parameters.
    auto& p = *l.instance;
    juce::StringArray names;
    for (auto* parameter : p.getParameters())
        if (parameter != p.getBypassParameter())
            names.add (parameter->getName (100));
    ASSERT_NE (p.getBypassParameter(), nullptr);
    ASSERT_EQ (names.size(), numParameters);
    juce::StringArray expected (parameterNames, numParameters);
    if (! GetParam().keepsOrder)
    {
        names.sort (false);
        expected.sort (false);
    }
    EXPECT_EQ (names, expected);

    juce::AudioBuffer<float> buffer (bufferChannels (p), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);      // the LV2 latency port is written by a run
    EXPECT_EQ (p.getLatencySamples(), 5);
    p.releaseResources();
}

// Validators and hosts list the plug-in's one program by name; an unnamed one is an error or a blank entry.
TEST (Vst3Host, PublishesOneProgramNamedDefault)
{
    auto l = load (formats()[0]);
    ASSERT_NE (l.instance, nullptr);
    struct ComponentOf : juce::ExtensionsVisitor
    {
        // Borrowed from the instance, and left null if the instance is not a VST3 client, which
        // the assertion below catches.
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    l.instance->getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IUnitInfo* units = nullptr;
    // A successful queryInterface() adds a reference, which release() at the end gives back.
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    const auto text = [] (const Steinberg::Vst::String128& s)
    {
        // String128 is an array of UTF-16 units, which is what CharPointer_UTF16 reads, so the
        // cast changes only the unit's type.
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s)));
    };
    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (list.programCount, 1);
    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    EXPECT_EQ (text (name), "Default");
    units->release();
}

TEST (Lv2Host, TheBundlesPresetIsLabelledDefault)
{
    auto l = load (formats()[1]);
    ASSERT_NE (l.instance, nullptr);
    ASSERT_EQ (l.instance->getNumPrograms(), 1);
    EXPECT_EQ (l.instance->getProgramName (0), "Default");
}

TEST_P (Host, WithThePowerOffTheOutputIsTheInputFiveSamplesLate)
{
    auto l = load (GetParam());
    ASSERT_NE (l.instance, nullptr);
    auto& p = *l.instance;
    auto* power = byName (p, "Power");
    ASSERT_NE (power, nullptr);
    power->setValueNotifyingHost (0.0f);

    const int channels = bufferChannels (p);
    ASSERT_GE (p.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);     // lets the parameter change arrive

    // The five samples still inside the delay when a block starts; zeros at first, since the block
    // before the loop was silent.
    std::vector<float> previous (5, 0.0f);
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        // A ramp that never repeats, so a delay of any other length would show. It climbs from
        // 0.00001 to 0.02048 over the four blocks.
        std::vector<float> in (blockSize);
        for (int i = 0; i < blockSize; ++i)
            in[(size_t) i] = (float) (block * blockSize + i + 1) * 1.0e-5f;
        for (int c = 0; c < p.getTotalNumInputChannels(); ++c)
            buffer.copyFrom (c, 0, in.data(), blockSize);
        p.processBlock (buffer, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            // Sample 0 of block 1 must be input 507 of block 0, 0.00508, and sample 5 must be
            // input 0 of block 1, 0.00513. The comparison is exact, so the powered-off path must
            // neither scale nor round.
            const float expected = i < 5 ? previous[(size_t) i] : in[(size_t) (i - 5)];
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ (buffer.getSample (c, i), expected) << "block " << block << " sample " << i << " channel " << c;
        }
        previous.assign (in.end() - 5, in.end());
    }
    p.releaseResources();
}

TEST_P (Host, TenSecondsOfNoiseWithEveryParameterSweptStayFinite)
{
    auto l = load (GetParam());
    ASSERT_NE (l.instance, nullptr);
    auto& p = *l.instance;

    // A fixed seed repeats the same noise and parameter values on each run, so a failure can be
    // reproduced.
    std::mt19937 generator (5);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f), value (0.0f, 1.0f);
    const int channels = bufferChannels (p);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto& parameters = p.getParameters();

    // 10 x 48000 / 512 is 937.5, cut to 937 blocks. With 39 parameters and the bypass, each index
    // comes round 23 or 24 times.
    const int blocks = (int) (10.0 * rate / blockSize);
    for (int block = 0; block < blocks; ++block)
    {
        // Every block moves one parameter somewhere new, so that each is swept many times over the ten seconds;
        // the power and the host's bypass stay on, or the amp would not run.
        auto* moved = parameters[block % parameters.size()];
        if (moved != p.getBypassParameter() && moved->getName (100) != "Power")
            moved->setValueNotifyingHost (value (generator));

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, sample (generator));
        p.processBlock (buffer, midi);

        for (int c = 0; c < p.getTotalNumOutputChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << block;
    }
    p.releaseResources();
}

TEST_P (Host, TheOutputIsStereoWhileTheReverbRingsAndExactlyMonoAfter)
{
    auto l = load (GetParam());
    ASSERT_NE (l.instance, nullptr);
    auto& p = *l.instance;
    auto* reverb = byName (p, "Reverb");
    ASSERT_NE (reverb, nullptr);
    reverb->setValueNotifyingHost (1.0f);

    const int channels = bufferChannels (p);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 generator (9);
    std::uniform_real_distribution<float> sample (-0.3f, 0.3f);

    // 93.75 is cut to 93, so a second here is 93 blocks. Noise plays in blocks 0 to 92, stereo is
    // looked for in blocks 93 to 185, and mono is required in blocks 1209 to 1301, the last of the
    // 1302.
    const int blocksPerSecond = (int) (rate / blockSize);
    bool stereoWhileRinging = false, monoAtTheEnd = true;
    for (int block = 0; block < 14 * blocksPerSecond; ++block)
    {
        buffer.clear();
        if (block < blocksPerSecond)
            for (int c = 0; c < p.getTotalNumInputChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, sample (generator));
        p.processBlock (buffer, midi);

        const bool identical = std::equal (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, buffer.getReadPointer (1));
        // One differing sample makes a block stereo. A single such block satisfies the first
        // condition, whereas a single one in the last second breaks the second.
        if (block >= blocksPerSecond && block < 2 * blocksPerSecond && ! identical)
            stereoWhileRinging = true;
        if (block >= 13 * blocksPerSecond && ! identical)
            monoAtTheEnd = false;
    }
    EXPECT_TRUE (stereoWhileRinging);
    EXPECT_TRUE (monoAtTheEnd);
    p.releaseResources();
}

namespace
{
// A guitar note held through the amp while the host moves one parameter.
struct Performer
{
    juce::AudioPluginInstance& p;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    // In cycles, and kept across blocks and calls of play(), so the tone has no seam that
    // roughness() would read as a click.
    double phase = 0.0;

    explicit Performer (juce::AudioPluginInstance& instance)
        : p (instance), buffer (bufferChannels (instance), blockSize) {}

    // Appends the left output of `blocks` blocks; `move` runs before each block.
    void play (int blocks, std::vector<float>& out, const std::function<void (int)>& move = {})
    {
        for (int b = 0; b < blocks; ++b)
        {
            // The index starts from zero in each call of play(), not over the Performer's life, so
            // a sweep can count from its own start.
            if (move)
                move (b);
            buffer.clear();
            // Each sample advances the phase by 110 / 48000 of a cycle, and the input channels all
            // get the same value, with a peak of 0.1.
            for (int i = 0; i < blockSize; ++i, phase += 110.0 / rate)
                for (int c = 0; c < p.getTotalNumInputChannels(); ++c)
                    buffer.setSample (c, i, (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * phase)));
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
    }
};

// The largest second difference in a window relative to the window's peak: a click or a zipper step stands out
// against what the tone and its harmonics give at any steady setting.
double roughness (const std::vector<float>& y, size_t from)
{
    // Windows overlap by half, 512 samples, so a click at the edge of one lies inside the next.
    // Fewer than 1024 samples after `from` give no window and a result of 0.
    constexpr size_t window = 1024;
    double worst = 0.0;
    for (size_t start = from; start + window <= y.size(); start += window / 2)
    {
        double peak = 0.0, step = 0.0;
        // The second difference needs two samples before it. For a plain 110 Hz sine it reaches
        // about 0.0002 of the peak, while a sudden jump of a tenth of the peak gives about 0.1.
        for (size_t n = start + 2; n < start + window; ++n)
        {
            peak = std::max (peak, (double) std::abs (y[n]));
            step = std::max (step, (double) std::abs (y[n] - 2.0f * y[n - 1] + y[n - 2]));
        }
        // Near-silent windows are left out, or dividing by a tiny peak would turn residue into a
        // large roughness.
        if (peak > 1.0e-4)
            worst = std::max (worst, step / peak);
    }
    return worst;
}

// 56.25 and 28.125 blocks truncate to 56 and 28: 28672 samples to settle, then 14336 to measure.
constexpr int settleBlocks = (int) (0.6 * rate / blockSize);
constexpr int measureBlocks = (int) (0.3 * rate / blockSize);

// The roughness of the output at each of the given normalised values, held steady.
double steadyRoughness (juce::AudioPluginInstance& p, juce::AudioProcessorParameter& parameter, const std::vector<float>& values)
{
    double worst = 0.0;
    for (const float v : values)
    {
        // A new Performer restarts the tone and the parameter jumps; both fall in the settling
        // blocks, which are played but not measured. The parameter stays at the last value
        // afterwards, so callers set their own starting point.
        Performer performer (p);
        parameter.setValueNotifyingHost (v);
        std::vector<float> out;
        performer.play (settleBlocks + measureBlocks, out);
        worst = std::max (worst, roughness (out, (size_t) settleBlocks * blockSize));
    }
    return worst;
}

// Every name must exist in the plug-in, because the result of byName() is used at once.
void turnOn (juce::AudioPluginInstance& p, const std::vector<const char*>& names)
{
    for (const auto* name : names)
        byName (p, name)->setValueNotifyingHost (1.0f);
}

// Correlates the samples from `from` on with a cosine and a sine at `hz`, like one bin of a
// Fourier transform. The factor 2 / N turns the sum into a peak amplitude: a steady 0.1 sine over
// whole cycles gives 0.1, whatever its phase. `y` must reach past `from`, or N is zero.
double toneLevel (const std::vector<float>& y, size_t from, double hz)
{
    double re = 0.0, im = 0.0;
    for (size_t n = from; n < y.size(); ++n)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * (double) (n - from) / rate;
        re += y[n] * std::cos (w);
        im += y[n] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) (y.size() - from);
}
} // namespace

// With the drive channel at its defaults a clean 110 Hz note comes out with the valves' harmonics: the amp runs,
// not a pass-through.
TEST_P (Host, TheDriveChannelAddsTheValvesHarmonics)
{
    auto l = load (GetParam());
    ASSERT_NE (l.instance, nullptr);
    auto& p = *l.instance;
    Performer performer (p);
    std::vector<float> out;
    performer.play (2 * settleBlocks, out);

    const size_t from = (size_t) settleBlocks * blockSize;
    const double fundamental = toneLevel (out, from, 110.0);
    EXPECT_GT (fundamental, 1.0e-3);
    // A fundamental of 0.2 needs more than 0.002 in its second and third harmonics together.
    EXPECT_GT (toneLevel (out, from, 220.0) + toneLevel (out, from, 330.0), 0.01 * fundamental);
    p.releaseResources();
}

TEST_P (Host, EveryKnobGlidesWithoutClicksWhenAutomated)
{
    // `switches` names the effects turned on before the knob is tested, such as Delay for Delay
    // Time, whose sound the knob shapes.
    struct Knob { const char* name; std::vector<const char*> switches; };
    const std::vector<Knob> knobs = {
        { "Input", {} }, { "Clean Volume", {} }, { "Gain", {} }, { "Drive Volume", {} }, { "Bass", {} }, { "Mid", {} },
        { "Treble", {} }, { "Presence", {} }, { "Master", {} }, { "Output", {} }, { "Mic Position", {} },
        { "Mic Distance", {} }, { "Comp Sustain", { "Comp" } }, { "Comp Release", { "Comp" } },
        { "Chorus Speed", { "Chorus" } }, { "Fuzz Amount", { "Fuzz" } }, { "Fuzz Volume", { "Fuzz" } },
        { "Reverb Decay", { "Reverb" } }, { "Reverb Mix", { "Reverb" } }, { "Delay Time", { "Delay" } },
        { "Delay Repeats", { "Delay" } }, { "Delay Mix", { "Delay" } }, { "Rack Input", { "Reverb", "Delay" } },
        { "Rack Output", { "Reverb", "Delay" } },
    };

    for (const auto& knob : knobs)
    {
        SCOPED_TRACE (knob.name);
        // A new instance for each knob, so that neither the settings nor the ringing tails of the
        // last one count.
        auto l = load (GetParam());
        ASSERT_NE (l.instance, nullptr);
        auto& p = *l.instance;
        turnOn (p, knob.switches);
        auto* parameter = byName (p, knob.name);
        ASSERT_NE (parameter, nullptr);

        // Five settings make the baseline, because the harmonics, and with them the roughness, can
        // change along the knob's range.
        const double steady = steadyRoughness (p, *parameter, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f });

        // Up and down over a second each, a new value every block, as a host's automation lane sends it.
        Performer performer (p);
        // steadyRoughness() left the knob at 1. It goes back to 0 and settles here, so that this
        // jump stays out of the measured part.
        parameter->setValueNotifyingHost (0.0f);
        std::vector<float> out;
        performer.play (settleBlocks, out);
        const int sweepBlocks = (int) (rate / blockSize);
        performer.play (2 * sweepBlocks, out, [&] (int b)
        {
            // With 93 blocks to a sweep, the way up runs from 1/93 at b = 0 to 1 at b = 92, and
            // the way down from 92/93 at b = 93 to 0 at b = 185.
            const float x = (float) (b % sweepBlocks + 1) / (float) sweepBlocks;
            parameter->setValueNotifyingHost (b < sweepBlocks ? x : 1.0f - x);
        });

        // The engine moves its gains once per 64-sample call: a full-range sweep in a second steps by under 1 % of
        // the signal per call, where a jump per host block would step by 6 %.
        for (float y : out)
            ASSERT_TRUE (std::isfinite (y));
        // The 0.02 keeps a very smooth knob from making the limit too tight: a steady 0.004 allows
        // 0.02, a steady 0.03 allows 0.06.
        EXPECT_LE (roughness (out, (size_t) settleBlocks * blockSize), std::max (2.0 * steady, 0.02));
        p.releaseResources();
    }
}

TEST_P (Host, PedalSwitchesAndOrderChangesAreClickFree)
{
    // The values are normalised: the six choices of Pedal Order lie 0.2 apart, and the two-way
    // switches use the two ends.
    struct Switch { const char* name; std::vector<float> values; std::vector<const char*> switches; };
    const std::vector<Switch> cases = {
        { "Comp", { 0.0f, 1.0f }, {} }, { "Chorus", { 0.0f, 1.0f }, {} }, { "Fuzz", { 0.0f, 1.0f }, {} },
        { "Reverb", { 0.0f, 1.0f }, {} }, { "Delay", { 0.0f, 1.0f }, {} }, { "Drive", { 0.0f, 1.0f }, {} },
        { "Rack", { 0.0f, 1.0f }, { "Reverb" } }, { "Loop Order", { 0.0f, 1.0f }, { "Reverb", "Delay" } },
        { "Pedal Order", { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f }, { "Comp", "Chorus", "Fuzz" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto l = load (GetParam());
        ASSERT_NE (l.instance, nullptr);
        auto& p = *l.instance;
        turnOn (p, c.switches);
        auto* parameter = byName (p, c.name);
        ASSERT_NE (parameter, nullptr);

        const double steady = steadyRoughness (p, *parameter, c.values);

        // A new setting every quarter of a second, each value in turn, twice round.
        Performer performer (p);
        parameter->setValueNotifyingHost (c.values.front());
        std::vector<float> out;
        performer.play (settleBlocks, out);
        // A quarter of a second is 23.4 blocks, cut to 23. A two-way switch makes 4 changes and
        // Pedal Order 12.
        const int holdBlocks = (int) (0.25 * rate / blockSize);
        const int changes = 2 * (int) c.values.size();
        performer.play (changes * holdBlocks, out, [&] (int b)
        {
            // The + 1 makes the change at b = 0 a real one, since the front value is already set.
            // Two values go by index 1, 0, 1, 0; six go from 1 to 5, then 0, and round again.
            if (b % holdBlocks == 0)
                parameter->setValueNotifyingHost (c.values[(size_t) (b / holdBlocks + 1) % c.values.size()]);
        });

        for (float y : out)
            ASSERT_TRUE (std::isfinite (y));
        // There is no fixed minimum here, unlike for the knobs: a switch has to stay within twice
        // its own steady roughness.
        EXPECT_LE (roughness (out, (size_t) settleBlocks * blockSize), 2.0 * steady);
        p.releaseResources();
    }
}

TEST_P (Host, TheEditorOpensOnTheIllustratedStageAndCloses)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display; the suite runs this under xvfb-run";
    auto l = load (GetParam());
    ASSERT_NE (l.instance, nullptr);
    // The test owns the editor and must delete it before the instance it belongs to, which the
    // reset at the end does.
    std::unique_ptr<juce::AudioProcessorEditor> editor (l.instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The plug-in's own editor: its 1152 x 768 design, fitted to the display, to within a pixel.
    const int w = editor->getWidth(), h = editor->getHeight();
    EXPECT_GE (w, 691);
    // One pixel of height is worth 1152 in this difference: 691 x 461 is off by 384 and passes,
    // 691 x 462 is off by 1536 and fails.
    EXPECT_LE (std::abs (w * 768 - h * 1152), 1152) << w << " x " << h;
    {
        juce::DocumentWindow window ("Tarnfell Amplifier", juce::Colours::black, juce::DocumentWindow::closeButton);
        // Non-owned, because the unique_ptr deletes the editor; clearContentComponent() takes it
        // out before the window is destroyed.
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        EXPECT_TRUE (editor->isShowing());

        // The LV2 UI is a window of its own embedded in the host's, painted when the host's idle calls reach it.
        std::string shown;
        // Looks again after each 100 ms of message loop, for up to 10 seconds, and stops at the
        // first full match. If none comes, `shown` keeps the last mismatches for the failure text.
        for (const auto until = juce::Time::getMillisecondCounter() + 10000; juce::Time::getMillisecondCounter() < until;)
        {
            shown = stageMismatches (editor->getScreenPosition(), w / 1152.0);
            if (shown.empty())
                break;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
        EXPECT_EQ (shown, "");
        window.clearContentComponent();
    }
    editor.reset();
}

namespace
{
// The plug-in's own saved state, as the LV2 host gets it: a Turtle document holding the state block in base 64.
std::unique_ptr<juce::XmlElement> pluginStateThroughLv2 (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock hostState;
    p.getStateInformation (hostState);
    const auto turtle = hostState.toString();
    // The value is the first quoted text after the StateString key. A missing key or text that
    // does not decode gives null, which callers can assert on.
    const auto afterKey = turtle.fromFirstOccurrenceOf (":StateString>", false, false);
    const auto literal = afterKey.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    if (literal.isEmpty() || ! block.fromBase64Encoding (literal))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace

// JUCE 7.0.5 writes LV2 scale points normalised while it reads patch values in plain units; the build mends the
// bundle so that a host offering a choice by its label sets that choice.
TEST (Lv2Host, EveryChoiceLabelSelectsThatChoice)
{
    // `id` is the parameter's key in the saved state, `name` is what the host lists, and the
    // labels stand in index order.
    struct Choice { const char* id; const char* name; std::vector<const char*> labels; };
    const std::vector<const char*> offOn { "Off", "On" };
    const std::vector<Choice> choices = {
        { "cab", "Cab", { "Direct", "1x12 Open", "2x12 Open", "4x12 Closed", "Torn", "IR" } },
        { "micType", "Mic", { "Dynamic", "Condenser", "Ribbon" } },
        { "speaker", "Speaker", { "Green", "Cream", "Black" } },
        { "pedalOrder", "Pedal Order", { "Plenk > Sorvo > Dravo", "Sorvo > Plenk > Dravo", "Plenk > Dravo > Sorvo",
                                         "Sorvo > Dravo > Plenk", "Dravo > Plenk > Sorvo", "Dravo > Sorvo > Plenk" } },
        { "loopOrder", "Loop Order", { "Reverb > Delay", "Delay > Reverb" } },
        { "tuneSilence", "Tuner Sound", { "Sound through", "Silenced" } },
        { "drive", "Drive", offOn },   { "compOn", "Comp", offOn },   { "chorusOn", "Chorus", offOn },
        { "fuzzOn", "Fuzz", offOn },   { "reverbOn", "Reverb", offOn }, { "delayOn", "Delay", offOn },
        { "rackOn", "Rack", offOn },   { "ampPower", "Power", offOn },
    };

    auto l = load (formats()[1]);
    ASSERT_NE (l.instance, nullptr);
    auto& p = *l.instance;
    juce::AudioBuffer<float> buffer (bufferChannels (p), blockSize);
    juce::MidiBuffer midi;

    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.id);
        auto* parameter = byName (p, choice.name);
        ASSERT_NE (parameter, nullptr);
        ASSERT_EQ (parameter->getAllValueStrings().size(), (int) choice.labels.size());

        // Walk the labels from the last to the first, so that each step really changes the value.
        for (int index = (int) choice.labels.size() - 1; index >= 0; --index)
        {
            const juce::String label (choice.labels[(size_t) index]);
            SCOPED_TRACE (label);
            ASSERT_TRUE (parameter->getAllValueStrings().contains (label));
            parameter->setValueNotifyingHost (parameter->getValueForText (label));
            buffer.clear();
            // The block carries the change to the plug-in before its state is read.
            p.processBlock (buffer, midi);

            const auto state = pluginStateThroughLv2 (p);
            ASSERT_NE (state, nullptr);
            const auto* param = state->getChildByAttribute ("id", choice.id);
            ASSERT_NE (param, nullptr);
            // The saved value is the plain index, not the normalised one: "4x12 Closed" must be
            // stored as 3.
            EXPECT_EQ (param->getDoubleAttribute ("value"), (double) index);
        }
    }
    p.releaseResources();
}

namespace
{
// The VST3 wrapper's trailer behind the plug-in's own state: an int64 zero, its private data (a value tree with
// the bypass), the int64 size of that data and the marker.
const juce::String privateDataMarker ("JUCEPrivateData");

struct Vst3State
{
    std::unique_ptr<juce::XmlElement> host;   // JUCE's host state: the component's and the controller's, in base 64
    juce::MemoryBlock component;

    // The trailer ends in the 8-byte size and the 15-byte marker, so in a block of 1000 bytes the
    // size field starts at 977. The block must hold at least 23 bytes, or the unsigned subtraction
    // wraps.
    size_t sizeFieldAt() const { return component.getSize() - (size_t) privateDataMarker.length() - 8; }
};

// `host` stays null if the data is no JUCE XML, and `component` stays empty if there is no
// IComponent element; SetUp() checks for both.
Vst3State saveVst3State (juce::AudioPluginInstance& p)
{
    Vst3State state;
    juce::MemoryBlock data;
    p.getStateInformation (data);
    state.host = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (state.host != nullptr)
        if (auto* component = state.host->getChildByName ("IComponent"))
            state.component.fromBase64Encoding (component->getAllSubText());
    return state;
}

void restoreVst3State (juce::AudioPluginInstance& p, const juce::XmlElement& host, const juce::MemoryBlock& component)
{
    // Works on a copy, so that one saved host state serves many damaged components. Only the
    // IComponent text changes, and `host` must have that element; the rest goes back as it was
    // saved.
    juce::XmlElement copy (host);
    auto* element = copy.getChildByName ("IComponent");
    // The old text has to go first, or the new base 64 would be added behind it.
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (copy, data);
    p.setStateInformation (data.getData(), (int) data.getSize());
}

// Returns a copy with the eight bytes at `at` replaced, in the little-endian order in which
// SetUp() reads them.
juce::MemoryBlock withSizeField (const juce::MemoryBlock& component, size_t at, uint64_t size)
{
    juce::MemoryBlock changed (component);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
    changed.copyFrom (&littleEndian, at, sizeof (littleEndian));
    return changed;
}

// Alive after a restore: every parameter finite and in range, and a block of noise comes out finite.
void expectAlive (juce::AudioPluginInstance& p)
{
    for (auto* parameter : p.getParameters())
    {
        const float v = parameter->getValue();
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << parameter->getName (100) << " = " << v;
    }
    juce::AudioBuffer<float> buffer (bufferChannels (p), blockSize);
    juce::MidiBuffer midi;
    // The same noise for every restore, so a difference between two cases comes from the state and
    // not from the input.
    std::mt19937 generator (3);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, sample (generator));
    p.processBlock (buffer, midi);
    for (int c = 0; c < p.getTotalNumOutputChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
}

class Vst3SavedState : public testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion that fails in SetUp() skips the test body but not TearDown(), which is why
        // TearDown() checks the instance.
        l = load (formats()[0]);
        ASSERT_NE (l.instance, nullptr);
        gain = byName (*l.instance, "Gain");
        ASSERT_NE (gain, nullptr);
        gain->setValueNotifyingHost (savedGain);
        saved = saveVst3State (*l.instance);
        ASSERT_NE (saved.host, nullptr);

        // The layout this test damages: the marker, the size field, the private data and the zero in front.
        const auto& c = saved.component;
        // Must come before sizeFieldAt() is used: marker, size field and zero take 31 bytes, and
        // the offsets below count on them being there.
        ASSERT_GT (c.getSize(), (size_t) privateDataMarker.length() + 16);
        ASSERT_EQ (juce::String::fromUTF8 ((const char*) c.getData() + c.getSize() - (size_t) privateDataMarker.length(),
                                           privateDataMarker.length()), privateDataMarker);
        // `zero` starts at 1, so that the check at the end can pass only on bytes read from the
        // state.
        uint64_t size = 0, zero = 1;
        std::memcpy (&size, (const char*) c.getData() + saved.sizeFieldAt(), 8);
        privateSize = (size_t) juce::ByteOrder::swapIfBigEndian (size);
        // Keeps the next two offsets inside the block. With 1000 bytes and 100 of private data,
        // the size field is at 977, the private data at 877 and the zero at 869; what lies before
        // 869 is the plug-in's own state.
        ASSERT_LE (privateSize + 8, saved.sizeFieldAt());
        privateAt = saved.sizeFieldAt() - privateSize;
        std::memcpy (&zero, (const char*) c.getData() + privateAt - 8, 8);
        ASSERT_EQ (zero, 0u);
    }

    void TearDown() override
    {
        if (l.instance != nullptr)
            l.instance->releaseResources();
    }

    Loaded l;
    juce::AudioProcessorParameter* gain = nullptr;
    // Far apart, so that a gain set to 0.1 and found at 0.8 after a restore must have come from
    // the saved state.
    static constexpr float savedGain = 0.8f, otherGain = 0.1f;
    Vst3State saved;
    size_t privateSize = 0, privateAt = 0;
};
} // namespace

// A size that cannot fit leaves no private data: the plug-in's own parser gets the whole block and restores it.
TEST_F (Vst3SavedState, ASizeFieldLargerThanTheStateMeansNoPrivateData)
{
    const auto n = (uint64_t) saved.component.getSize();
    // Marker, size field and zero: 15 + 8 + 8 = 31 bytes. In a block of 1000 bytes at most 969 of
    // private data fit: 970 would leave 7 bytes for the zero, and 978 is more than the 977 bytes
    // in front of the size field.
    const auto framing = (uint64_t) privateDataMarker.length() + 16;
    struct Case { const char* name; uint64_t size; };
    const std::vector<Case> cases = {
        { "the least that does not fit", n - framing + 1 },
        { "just past the whole state", n - framing + 9 },
        { "two to the 32", uint64_t (1) << 32 },
        { "two to the 63", uint64_t (1) << 63 },
        { "all ones", ~uint64_t (0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gain->setValueNotifyingHost (otherGain);
        restoreVst3State (*l.instance, *saved.host, withSizeField (saved.component, saved.sizeFieldAt(), c.size));
        expectAlive (*l.instance);
        EXPECT_NEAR (gain->getValue(), savedGain, 1.0e-6f);
    }
}

TEST_F (Vst3SavedState, DamagedTrailersLeaveThePluginAliveAndAValidStateStillRestoresTheBypass)
{
    struct Case { juce::String name; juce::MemoryBlock component; };
    std::vector<Case> cases;
    const auto& c = saved.component;
    const auto n = c.getSize(), sizeAt = saved.sizeFieldAt();
    // Inverts the masked bits of one byte in a copy, so each case starts from the undamaged block.
    const auto flipped = [&] (size_t at, uint8_t mask)
    {
        juce::MemoryBlock changed (c);
        changed[at] = (char) (changed[at] ^ mask);
        return changed;
    };
    // Bit 10, for instance, is mask 4 in the second byte of the field.
    for (int bit = 0; bit < 64; ++bit)
        cases.push_back ({ "size bit " + juce::String (bit), flipped (sizeAt + (size_t) bit / 8, (uint8_t) (1u << (bit % 8))) });
    // In ASCII 0x20 switches a letter between upper and lower case, so each marker is wrong in one
    // letter: the first reads jUCEPrivateData.
    for (size_t i = sizeAt + 8; i < n; ++i)
        cases.push_back ({ "marker byte " + juce::String ((int) (i - sizeAt - 8)), flipped (i, 0x20) });
    for (size_t i = privateAt - 8; i < privateAt; ++i)
        cases.push_back ({ "zero byte " + juce::String ((int) (i - privateAt + 8)), flipped (i, 0xff) });
    for (size_t i = privateAt; i < sizeAt; ++i)
        cases.push_back ({ "private byte " + juce::String ((int) (i - privateAt)), flipped (i, 0xff) });
    // The cuts run from the last byte alone to the whole trailer: private data, zero, size field
    // and marker. The longest one leaves just the plug-in's own state.
    for (size_t cut = 1; cut <= n - privateAt + 8; ++cut)
        cases.push_back ({ "cut by " + juce::String ((int) cut), juce::MemoryBlock (c.getData(), n - cut) });
    cases.push_back ({ "the trailer alone", juce::MemoryBlock ((const char*) c.getData() + privateAt - 8, n - privateAt + 8) });
    cases.push_back ({ "the size field and marker alone", juce::MemoryBlock ((const char*) c.getData() + sizeAt, n - sizeAt) });
    cases.push_back ({ "the size of the whole state", withSizeField (c, sizeAt, n) });
    // Eight bytes short, the first private bytes stand where the zero is expected; eight bytes
    // long, the zero itself counts as private data.
    cases.push_back ({ "a size eight bytes short", withSizeField (c, sizeAt, privateSize - 8) });
    cases.push_back ({ "a size eight bytes long", withSizeField (c, sizeAt, privateSize + 8) });
    cases.push_back ({ "a zero size", withSizeField (c, sizeAt, 0) });
    {
        juce::MemoryBlock doubled (c);
        doubled.append ((const char*) c.getData() + privateAt - 8, n - privateAt + 8);
        cases.push_back ({ "the trailer twice", doubled });
    }

    // One instance takes all the cases in turn, so damage that lingers can show in a later one.
    // The cases ask only for survival; which values come back is not checked.
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE (damaged.name);
        restoreVst3State (*l.instance, *saved.host, damaged.component);
        expectAlive (*l.instance);
    }

    // The wrapper keeps the bypass in its private data; a valid state still brings it back.
    auto* bypass = l.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    for (const float wanted : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (wanted);
        bypass->setValueNotifyingHost (wanted);
        expectAlive (*l.instance);      // the component takes the change in a block
        const auto valid = saveVst3State (*l.instance);
        ASSERT_NE (valid.host, nullptr);
        // The opposite value goes in first, so that the restore has something to undo. Trying both
        // directions rules out a bypass that merely falls back to one value.
        bypass->setValueNotifyingHost (1.0f - wanted);
        expectAlive (*l.instance);
        restoreVst3State (*l.instance, *valid.host, valid.component);
        EXPECT_EQ (bypass->getValue(), wanted);
    }
}

TEST (Standalone, StartsOnTheDisplayInArtModeOnTheStageAndQuitsCleanlyOnAnInterrupt)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display; the suite runs this under xvfb-run";
    const auto home = juce::File::createTempFile ("tarnfell-standalone-home");
    ASSERT_TRUE (home.createDirectory());
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // The child gets its own home, so that it starts without the user's settings and leaves
        // none behind.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        execl (TARNFELL_STANDALONE, TARNFELL_STANDALONE, (char*) nullptr);
        // Reached only if execl() fails. _exit() ends the child without running the test program's
        // exit handlers, and the wait loop below then reports it as ended.
        _exit (127);
    }

    // Without a window manager JUCE draws the frame itself: a 4-pixel border round the title bar, the Standalone's
    // optional notice and the editor, which fills the width and stands on the bottom border.
    std::string shown = "no window";
    int status = 0;
    for (const auto until = juce::Time::getMillisecondCounter() + 15000; juce::Time::getMillisecondCounter() < until;)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (250));
        // With WNOHANG, 0 means that the child is still running; its process id would mean that it
        // ended before it was asked to.
        ASSERT_EQ (waitpid (child, &status, WNOHANG), 0) << "the Standalone ended by itself";
        if (const auto window = testing_support::shownWindowOfProcess ((long) child))
        {
            constexpr int border = 4;
            // A window 1160 pixels wide holds an editor of 1152 x 768. If that window is 800 high,
            // the editor's top lies 800 - 4 - 768 = 28 pixels below the window's.
            const int width = window->width - 2 * border, height = juce::roundToInt (width * 768.0 / 1152.0);
            shown = stageMismatches ({ window->x + border, window->y + window->height - border - height }, width / 1152.0);
            if (shown.empty())
                break;
        }
    }
    EXPECT_EQ (shown, "");
    kill (child, SIGINT);

    const auto deadline = juce::Time::getMillisecondCounter() + 15000;
    pid_t ended = 0;
    // The call that returns the child's id also fills `status` and reaps the child, so nothing
    // waits for it again after that.
    while ((ended = waitpid (child, &status, WNOHANG)) == 0 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    // A child that does not react to the interrupt is killed and reaped, so that it does not
    // outlive the test.
    if (ended == 0)
    {
        kill (child, SIGKILL);
        waitpid (child, &status, 0);
        FAIL() << "the Standalone did not quit";
    }
    // A handled interrupt ends in a normal exit; death by a signal fails here and prints its
    // number.
    EXPECT_TRUE (WIFEXITED (status)) << "signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    EXPECT_EQ (WEXITSTATUS (status), 0);
    home.deleteRecursively();
}

// The suffix gives test names such as Formats/Host.PedalSwitchesAndOrderChangesAreClickFree/LV2.
INSTANTIATE_TEST_SUITE_P (Formats, Host, testing::ValuesIn (formats()),
                          [] (const auto& info) { return std::string (info.param.name); });

int main (int argc, char** argv)
{
    // JUCE's LV2 host finds plug-ins by URI under ~/.lv2: a private home sees only the bundle just built.
    const auto home = juce::File::createTempFile ("tarnfell-host-home");
    home.getChildFile (".lv2").createDirectory();
    const juce::File bundle (TARNFELL_LV2_BUNDLE);
    // A link in place of a copy, so the host loads the very bundle that was built.
    bundle.createSymbolicLink (home.getChildFile (".lv2").getChildFile (bundle.getFileName()), true);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    testing_support::internWindowManagerAtoms();

    int result = 0;
    {
        // JUCE is up for the whole run, since the tests use its message loop and displays. The
        // inner scope shuts it down before the home directory is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // Symbolic links are not followed by default, so this removes the link and leaves the bundle
    // in place.
    home.deleteRecursively();
    return result;
}
