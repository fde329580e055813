#pragma once

#include <array>

// The compressor pedal "Plenk": a feed-forward compressor with a programme-dependent attack and release,
// a peak clamp, and a make-up gain measured as the long-term loudness that eleven shadow compressors lose.

// The K-weighting pre-filter of ITU-R BS.1770: a high shelf, then a high-pass; a0 divided out of the
// denominators only, as the standard publishes it.
struct KWeightingCoefficients
{
    double shelfB0 = 1.0, shelfB1 = 0.0, shelfB2 = 0.0, shelfA1 = 0.0, shelfA2 = 0.0;
    double highPassB0 = 1.0, highPassB1 = -2.0, highPassB2 = 1.0, highPassA1 = 0.0, highPassA2 = 0.0;
};
KWeightingCoefficients bs1770PreFilter (double sampleRate) noexcept;

// Release timing shared by the rows that update at one rate.
struct ReleaseModel
{
    double step = 1.0 / 48000.0;        // seconds per update
    double attack = 0.0;
    double releaseBase = 0.01;          // seconds, the fastest release
    double stepPerBase = step / 0.01;   // step / releaseBase, kept with it: the release is a product, not a quotient
    double logRange = 0.0;              // ln 330: the slowest release is 330 times the fastest
    double chargeUp = 0.0, chargeDown = 0.0;
    bool exact = true;                  // exact one-pole release, or its first-order form for the slow table rows

    void prepare (double stepSeconds, bool isExact, double releaseScale) noexcept;
    void setReleaseBase (double seconds) noexcept   { releaseBase = seconds; stepPerBase = step / seconds; }
};

// One compressor's envelope: the real one, or a table row running at a whole sustain setting.
struct CompressorRow
{
    double over = 0.0;                  // dB by which the level exceeds the threshold, smoothed
    double charge = 0.0;                // 0..1: how long the level has stayed above the threshold
    double threshold = -6.0;            // dB
    double slope = 0.75;                // share of the excess removed: 0.75 is 4:1, 1 is limiting
    double loudness = 0.0, loudnessSlow = 0.0;   // long-term K-weighted power after this row's reduction

    double reduction (double levelDb, double peakDb, const ReleaseModel& model) noexcept;
};

struct Compressor
{
    static constexpr int numTableRows = 11;
    static constexpr double peakHeadroomDb = 16.0;

    double step = 1.0 / 48000.0;
    double detectorScale = 1700.0;
    double slowCoefficient = step / 0.11;
    double slowScale = 1.0 / (slowCoefficient + 1.0);  // written with slowCoefficient
    double peakRise = step * 2000000.0;             // dB per sample
    double peakFall = step * 110.0;                 // dB per sample
    double release = 5.0;
    bool releaseChanged = false;
    double power = 0.0, powerSlow = 0.0;
    double peakDb = -200.0;
    double reductionDb = 0.0;
    double sustain = 5.0;
    double fixedMakeUpDb = 0.0;
    ReleaseModel liveModel, tableModel;
    CompressorRow live;
    std::array<CompressorRow, numTableRows> table {};

    KWeightingCoefficients kWeighting;
    double shelfS1 = 0.0, shelfS2 = 0.0, highPassS1 = 0.0, highPassS2 = 0.0;    // transposed direct form II

    double msCoefficient = 0.0, gate = 1.0e-6;
    double kMeanSquare = 0.0, kSum = 0.0;
    double longCoefficient = 0.0, slowLongCoefficient = 0.0;
    double dryLoudness = 0.0, dryLoudnessSlow = 0.0;
    double warmTau = 0.4;                           // seconds
    int groupCounter = 0;
    int gateOpenSamples = 0, gateOpenNeeded = 0;
    int warmSamples = 0, warmNeeded = 0;
    bool autoMakeUp = true;
    double glideDb = 0.0, glideStep = 0.0;
    int glideCount = 0, glideLength = 96;
    bool hasRun = false;

    // The measured make-up for the loudness figures it was last worked out from; a dry figure of -1 matches none.
    struct MakeUpMemo
    {
        double dryLoudness = -1.0, lowerLoudness = 0.0, upperLoudness = 0.0, sustain = 0.0, makeUpDb = 0.0;
    };
    mutable MakeUpMemo makeUpMemo;

    // Always at the host rate, also when the pedal sits after the fuzz and runs on four-sample means.
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    void setSustain (double compSustain) noexcept;
    void setRelease (double compRelease) noexcept;

    // One detector step; returns the linear gain for the sample.
    double process (double v) noexcept;
    // The detector alone, for a switched-off pedal: the signal passes untouched.
    void measure (const float* samples, int numSamples) noexcept;

    double makeUp() const noexcept;
    double kWeight (double v) noexcept;

private:
    double liveReduction() const noexcept;
    void detect (double v) noexcept;
    void analyse (double v, double levelDb) noexcept;
    void updateRowPair (CompressorRow& first, CompressorRow& second, double levelDb, bool measuring,
                        double a, double b) noexcept;
    double takeGlide() noexcept;
    void startGlide (double jumpDb) noexcept;
    void setReleaseScale (double scale) noexcept;
};

// The release knob's law 4^((r - 5)/5), in single precision and exactly 1 at the knob's centre.
double releaseScale (double compRelease) noexcept;

// A threshold and slope for a sustain position, in single precision: d = 6 x sustain spans 0..60.
struct SustainLaw
{
    double thresholdDb, slope;
};
SustainLaw sustainLaw (double compSustain) noexcept;
