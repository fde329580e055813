/*
 * Measures how loud each factory preset plays a strummed chord and requires the loudest and the
 * quietest to lie less than 6 dB apart. The chord is synthesised once, and every preset is
 * rendered from it through a processor of its own, so the levels can be compared. A table of them
 * goes to standard output.
 */
#include "tests/presets/PresetTestSupport.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <random>

namespace
{
constexpr double rate = 48000.0;

// An open E chord from plucked strings (Karplus-Strong), strummed twice, peaking near -10 dBFS like a pickup.
std::vector<float> strummedChord (int numSamples)
{
    const double notesHz[] = { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
    std::vector<float> out ((size_t) numSamples, 0.0f);
    // The fixed seed gives the same chord on every run.
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> pluck (-1.0f, 1.0f);

    for (int strum = 0; strum < 2; ++strum)
        for (int s = 0; s < 6; ++s)
        {
            // One ring per string holds a period of noise: 82.41 Hz at 48 kHz gives 582 samples.
            // Averaging neighbours on each pass makes the high partials fade first.
            std::vector<float> string ((size_t) std::lround (rate / notesHz[s]));
            for (auto& x : string)
                x = pluck (generator);
            const int start = (int) ((strum * 1.0 + s * 0.012) * rate);
            for (int i = start, k = 0; i < numSamples; ++i, ++k)
            {
                auto& x = string[(size_t) k % string.size()];
                const float y = x;
                x = 0.996f * 0.5f * (x + string[(size_t) (k + 1) % string.size()]);
                out[(size_t) i] += y;
            }
        }

    float peak = 0.0f;
    for (float x : out)
        peak = std::max (peak, std::abs (x));
    for (auto& x : out)
        x *= 0.3f / peak;
    return out;
}

double renderLevelDb (const TarnfellProcessor::FactoryPreset& preset, const std::vector<float>& input)
{
    TarnfellProcessor processor;
    // Loaded before prepareToPlay, while no audio runs, so that no mute falls into the
    // measurement.
    EXPECT_TRUE (processor.loadFactoryPreset (preset.folder, preset.name));
    constexpr int block = 512;
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double energy = 0.0;
    // Only whole blocks are rendered: 187 of 512 from 96000 samples. The division below uses the
    // full length, which shifts each level alike by about 0.01 dB and leaves the spread as it is.
    for (size_t done = 0; done + block <= input.size(); done += block)
    {
        buffer.clear();
        buffer.copyFrom (0, 0, input.data() + done, block);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                energy += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
    }
    // The small addend turns complete silence into -300 dB instead of minus infinity, so a silent
    // preset shows up as a huge spread.
    return 10.0 * std::log10 (energy / (2.0 * (double) input.size()) + 1e-30);
}
} // namespace

// The factory sounds should sit at a similar loudness, so stepping through them needs no hand on the fader.
TEST (FactoryLevels, LoudestAndQuietestPresetsStayWithinAFewDecibels)
{
    const auto input = strummedChord ((int) (2.0 * rate));
    double loudest = -1e9, quietest = 1e9;
    juce::String loudestName, quietestName;

    for (const auto& preset : TarnfellProcessor::factoryPresets())
    {
        const double db = renderLevelDb (preset, input);
        std::cout << std::setw (10) << preset.folder << "  " << std::setw (20) << preset.name << std::fixed
                  << std::setprecision (1) << std::setw (8) << db << " dB RMS\n";
        EXPECT_TRUE (std::isfinite (db)) << preset.name;
        if (db > loudest) { loudest = db; loudestName = preset.name; }
        if (db < quietest) { quietest = db; quietestName = preset.name; }
    }

    std::cout << "spread " << loudest - quietest << " dB: loudest " << loudestName << ", quietest " << quietestName << "\n";
    RecordProperty ("spreadDb", juce::String (loudest - quietest, 1).toStdString());
    EXPECT_LT (loudest - quietest, 6.0) << "loudest " << loudestName << ", quietest " << quietestName;
}
