#pragma once

#include "processor/IrRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

// What the editor learns of the loaded impulse response.
struct IrInfo
{
    juce::String name;
    juce::String error;          // the last load's or restore's failure, empty for none
    bool truncated = false;
    double gainDb = 0.0;
    double lawDb = 0.0;
    int cabinetSize = 3;         // 1 for a 1x12, 2 for a 2x12, 3 for a 4x12 or when the name tells no size
    int finishedLoads = 0;       // load jobs finished, either way: the same error twice is still a new failure
};

// The cabinet size a file name suggests: "2x12" or "4 x 12" first, then a speaker count like "212".
int irCabinetSize (const juce::String& name);

// Level matching works on 25 third-octave bands, 50 Hz to 12.6 kHz.
constexpr int numIrBands = 25;
using BandEnergies = std::array<double, numIrBands>;

// The built-in cabinet sections an impulse response is matched against, rendered once per process.
struct LevelReference
{
    BandEnergies cab {};       // the "1x12 Open" cabinet section
    BandEnergies direct {};    // the "Direct" section, which runs ahead of the convolution in IR mode
    BandEnergies weights {};
};
const LevelReference& levelReference();

// A stop request from the worker's pool; the steps look at it between their slow parts.
using StopRequest = std::function<bool()>;

// The energy of each band: |X|^2 at eight probes across the band, averaged. Probes at or above Nyquist add 0.
BandEnergies bandEnergies (const float* samples, int count, double sampleRate, const StopRequest& shouldStop = {});
// The sum of a x b x weight over the bands, or of a x weight without b.
double weightedBandSum (const BandEnergies& a, const BandEnergies* b, const BandEnergies& weights);
// The engine's cabinet section alone for one cabinet, as band energies of its impulse response at 48 kHz.
BandEnergies renderReferenceResponse (int cabIndex);

// The level correction's range, and the highest peak an imported response keeps (60 dB above full scale).
constexpr double maxIrGainDb = 24.0;
constexpr float loudestIrPeak = 1000.0f;

// Drops leading silence (keeping 5 ms before the onset) and cuts to one second with a 20 ms fade; true when it cut.
bool trimIr (std::vector<std::vector<float>>& channels, double sampleRate);
// Cleans, trims and level-matches one response into the record.
juce::Result analyseIr (std::vector<std::vector<float>> channels, double sampleRate, const juce::String& name,
                        IrRecord& record, const LevelReference& reference, const StopRequest& shouldStop = {});
// Reads at most the first three seconds of a WAV, AIFF or FLAC file, then analyses it.
juce::Result readIrFile (const juce::File& file, IrRecord& record, const LevelReference& reference,
                         const StopRequest& shouldStop = {});
