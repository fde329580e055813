/*
 * Plays a synthetic guitar chord through the amp engine under a table of named settings and
 * reduces each output channel to level figures. A name selects a row of the table; the row's
 * settings go into a newly made engine, the chord is processed in place in calls of the row's
 * length, and the two buffers come back as the render. The figures are then taken from those
 * buffers and written as one text line per channel, in an order that the parser depends on. The
 * table is built once and only read afterwards, and no engine object is shared between renders.
 */
#include "tools/WholeChainRenders.h"

#include "engine/AmpEngine.h"
#include "engine/Choices.h"
#include "tests/common/Fft.h"

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace wholechain
{
namespace
{
    constexpr double pi = 3.14159265358979323846;
    // Long enough for both strums, which start at 0 and 0.32 s. It is also the time a sweep takes
    // to arrive. At 48 kHz it makes 28800 samples.
    constexpr double renderSeconds = 0.6;

    using Setup = std::function<void (EngineParams&)>;
    // Called before every engine call with the call's index and its start time in seconds.
    using Automation = std::function<void (EngineParams&, int call, double seconds)>;

    // One row of the table. The rows fill these fields by position, so a field added or moved here
    // shifts the meaning of the values in cases(). Fields a row leaves out keep the defaults, and
    // an empty automation means the settings stand still.
    struct Case
    {
        std::string name;
        Setup setup;
        double sampleRate = 48000.0;
        int callLength = 64;
        Automation automation = {};
        int numInputs = 1, numOutputs = 2;
        AmpEngine::RenderMode renderMode = AmpEngine::RenderMode::full;
    };

    void allPedals (EngineParams& p)
    {
        p.compOn = p.chorusOn = p.fuzzOn = true;
    }

    void everyStage (EngineParams& p)
    {
        allPedals (p);
        p.reverbOn = p.delayOn = true;
        p.gain = 8.0;
        p.cab = CabChoice::closed4x12;
    }

    // The number is captured by value, so the returned function stays usable after this call has
    // ended.
    Setup withOrder (int order)
    {
        return [order] (EngineParams& p) { allPedals (p); p.pedalOrder = order; };
    }

    // A knob that travels from one value to another over the render.
    double sweep (double seconds, double from, double to)
    {
        // The fraction is capped at 1, so the end value is held from then on. From 2 to 9 at 0.3 s
        // gives 2 + 7 * 0.5 = 5.5.
        return from + (to - from) * std::min (1.0, seconds / renderSeconds);
    }

    // Built on the first call and kept until the program ends, so the references findCase hands
    // out stay valid. Names have to be unique, because the lookup returns the first match and the
    // dump mode uses them as file names.
    const std::vector<Case>& cases()
    {
        static const std::vector<Case> all = {
            { "default", [] (EngineParams&) {} },
            { "cab-direct", [] (EngineParams& p) { p.cab = CabChoice::direct; } },
            { "cab-2x12", [] (EngineParams& p) { p.cab = CabChoice::open2x12; } },
            { "cab-4x12", [] (EngineParams& p) { p.cab = CabChoice::closed4x12; } },
            { "cab-torn", [] (EngineParams& p) { p.cab = CabChoice::torn; p.gain = 8.0; } },
            { "mic-condenser", [] (EngineParams& p) { p.micType = MicChoice::condenser; } },
            { "mic-ribbon", [] (EngineParams& p) { p.micType = MicChoice::ribbon; } },
            { "mic-ribbon-4x12-off-axis", [] (EngineParams& p) { p.cab = CabChoice::closed4x12; p.micType = MicChoice::ribbon; p.micPosition = 0.8; p.micDistance = 0.6; } },
            { "mic-condenser-2x12-far", [] (EngineParams& p) { p.cab = CabChoice::open2x12; p.micType = MicChoice::condenser; p.micPosition = 0.4; p.micDistance = 1.0; } },
            { "mic-dynamic-torn-edge", [] (EngineParams& p) { p.cab = CabChoice::torn; p.micPosition = 1.0; p.micDistance = 0.3; } },
            { "speaker-cream", [] (EngineParams& p) { p.cab = CabChoice::open2x12; p.speaker = SpeakerChoice::cream; } },
            { "speaker-black", [] (EngineParams& p) { p.cab = CabChoice::closed4x12; p.speaker = SpeakerChoice::black; } },
            { "clean-channel", [] (EngineParams& p) { p.drive = 0; p.cleanVolume = 7.0; } },
            { "full-gain", [] (EngineParams& p) { p.gain = 10.0; p.master = 8.0; p.presence = 9.0; p.driveVolume = 8.0; } },
            { "low-gain-bright", [] (EngineParams& p) { p.gain = 1.0; p.master = 2.0; p.presence = 0.0; p.treble = 10.0; p.bass = 0.0; p.mid = 2.0; } },
            { "pedals-order-0", withOrder (0) },
            { "pedals-order-1", withOrder (1) },
            { "pedals-order-2", withOrder (2) },
            { "pedals-order-3", withOrder (3) },
            { "pedals-order-4", withOrder (4) },
            { "pedals-order-5", withOrder (5) },
            { "pedals-order-crossfade", withOrder (0), 48000.0, 64,
              [] (EngineParams& p, int, double t) { p.pedalOrder = t < 0.15 ? 0 : (t < 0.35 ? 3 : 5); } },
            { "compressor", [] (EngineParams& p) { p.compOn = true; p.compSustain = 8.0; p.compRelease = 2.0; } },
            { "chorus", [] (EngineParams& p) { p.chorusOn = true; p.chorusSpeed = 8.0; } },
            { "fuzz", [] (EngineParams& p) { p.fuzzOn = true; p.fuzz = 10.0; p.fuzzVolume = 4.0; } },
            { "reverb", [] (EngineParams& p) { p.reverbOn = true; p.reverbDecay = 8.0; p.reverbMix = 6.0; } },
            { "delay", [] (EngineParams& p) { p.delayOn = true; p.delayTime = 3.0; p.delayRepeats = 7.0; p.delayMix = 5.0; } },
            { "rack-delay-first-levels", [] (EngineParams& p) { p.reverbOn = p.delayOn = true; p.loopOrder = 1; p.rackInput = 6.0; p.rackOutput = -6.0; } },
            { "rack-switched-out", [] (EngineParams& p) { p.reverbOn = true; p.rackOn = false; } },
            { "variant-bright-cap", [] (EngineParams& p) { p.volumeBrightCap = true; } },
            { "variant-shunt", [] (EngineParams& p) { p.toneShunt = true; } },
            { "variant-treble-cap-bypass", [] (EngineParams& p) { p.trebleCapBypass = true; } },
            { "variant-alt-slope", [] (EngineParams& p) { p.altSlope = true; } },
            { "variant-tone-bypass", [] (EngineParams& p) { p.toneBypass = true; } },
            { "knob-sweeps", [] (EngineParams&) {}, 48000.0, 64,
              [] (EngineParams& p, int, double t)
              {
                  // This runs once per call of 64 samples, so the targets move in steps about 1.3
                  // ms apart. Gain rises by about 0.016 at each step.
                  p.gain = sweep (t, 2.0, 9.0);
                  p.treble = sweep (t, 8.0, 1.0);
                  p.mid = sweep (t, 1.0, 9.0);
                  p.bass = sweep (t, 3.0, 7.0);
                  p.master = sweep (t, 2.0, 7.0);
                  p.presence = sweep (t, 0.0, 10.0);
                  p.micPosition = sweep (t, 0.0, 1.0);
                  p.cleanVolume = sweep (t, 4.0, 6.0);
              } },
            { "switch-automation", [] (EngineParams&) {}, 48000.0, 64,
              [] (EngineParams& p, int, double t)
              {
                  // The switch times are staggered so that changes meet other stages in use: when
                  // the cabinet changes at 0.2 s, the clean channel, the compressor and the reverb
                  // are on.
                  p.drive = t < 0.1 || t > 0.3 ? 1 : 0;
                  p.cab = t < 0.2 ? CabChoice::open1x12 : CabChoice::closed4x12;
                  p.compOn = t > 0.15;
                  p.fuzzOn = t > 0.25 && t < 0.45;
                  p.reverbOn = t > 0.05 && t < 0.3;
                  p.speaker = t < 0.4 ? SpeakerChoice::green : SpeakerChoice::black;
              } },
            { "calls-of-1", [] (EngineParams& p) { allPedals (p); p.reverbOn = true; }, 48000.0, 1 },
            { "calls-of-17", [] (EngineParams& p) { allPedals (p); p.reverbOn = true; }, 48000.0, 17 },
            { "calls-of-40", [] (EngineParams& p) { allPedals (p); p.reverbOn = true; }, 48000.0, 40 },
            { "default-44k", [] (EngineParams&) {}, 44100.0 },
            { "default-96k", [] (EngineParams&) {}, 96000.0 },
            { "every-stage-44k", everyStage, 44100.0 },
            { "every-stage-48k", everyStage, 48000.0 },
            { "every-stage-96k", everyStage, 96000.0 },
            { "cabinet-only", [] (EngineParams& p) { p.cab = CabChoice::closed4x12; p.micType = MicChoice::condenser; }, 48000.0, 64, {}, 1, 2, AmpEngine::RenderMode::cabinetOnly },
            { "stereo-in", [] (EngineParams& p) { p.delayOn = true; }, 48000.0, 64, {}, 2, 2 },
            { "mono-out-rack", [] (EngineParams& p) { p.reverbOn = p.delayOn = true; }, 48000.0, 64, {}, 1, 1 },
            { "hot-input", [] (EngineParams& p) { p.input = 12.0; p.output = -6.0; p.gain = 7.0; } },
        };
        return all;
    }

    // A strummed open E chord, twice: each string a sum of harmonics whose upper partials die first.
    std::vector<float> strummedChord (double sampleRate, int numSamples, double strumOffsetSeconds)
    {
        const double strings[] = { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
        std::vector<float> out ((size_t) numSamples, 0.0f);

        // The second strum is added to what is left of the first, not put in its place.
        for (double strumStart : { 0.0, 0.32 })
        {
            for (int s = 0; s < 6; ++s)
            {
                // The strings start 12 ms apart, so the sixth comes 60 ms after the first. The
                // caller's offset moves both strums alike.
                const double onset = strumStart + strumOffsetSeconds + 0.012 * s;

                for (int i = 0; i < numSamples; ++i)
                {
                    const double t = (double) i / sampleRate - onset;

                    // Before its onset a string is silent. Without this test a negative t would
                    // turn the decay below into growth.
                    if (t < 0.0)
                        continue;

                    double sum = 0.0;

                    // Harmonic h has amplitude 1/h and decays at 3 + 2.5 * h per second: the first
                    // falls to 1/e in about 0.18 s, the twelfth in 0.03 s. The highest partial is
                    // 12 * 329.63 = 3956 Hz, well below half of the lowest sample rate in the
                    // table.
                    for (int h = 1; h <= 12; ++h)
                        sum += std::sin (2.0 * pi * strings[s] * h * t) * std::exp (-t * (3.0 + 2.5 * h)) / h;

                    out[(size_t) i] += (float) (0.09 * sum);
                }
            }
        }

        return out;
    }

    const Case& findCase (const std::string& name)
    {
        for (const auto& c : cases())
            if (c.name == name)
                return c;

        // An unknown name throws before render has touched the processor's floating-point mode, so
        // nothing needs restoring.
        throw std::invalid_argument ("no whole-chain render is named \"" + name + "\"");
    }

    // Takes a power, hence the factor 10. The floor makes silence read -300 dB instead of minus
    // infinity.
    double decibels (double power)
    {
        return 10.0 * std::log10 (std::max (power, 1e-30));
    }
}

std::vector<std::string> renderNames()
{
    std::vector<std::string> names;

    for (const auto& c : cases())
        names.push_back (c.name);

    return names;
}

Render render (const std::string& name)
{
    const auto& c = findCase (name);

    // What processBlock sets around the engine.
    const unsigned int savedCsr = _mm_getcsr();
    // Both modes change what becomes of very small values, so the samples depend on them. The
    // caller's register was saved above and is put back at the end.
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);

    EngineParams p;
    c.setup (p);

    auto engine = std::make_unique<AmpEngine>();
    // The same settings are handed over on both sides of prepare, so the case's values are in
    // place before the first call.
    engine->setTargetParams (p);
    engine->prepare (c.sampleRate);
    engine->setParameters (p);
    engine->setRenderMode (c.renderMode);

    // 0.6 has no exact binary form, so the product is rounded; cutting it off could lose a sample.
    const int numSamples = (int) std::lround (renderSeconds * c.sampleRate);
    // The buffers hold the input now and the output later. A second input is the same chord 4 ms
    // later; with one input the right buffer starts silent.
    Render out { name, c.sampleRate, strummedChord (c.sampleRate, numSamples, 0.0),
                 c.numInputs == 2 ? strummedChord (c.sampleRate, numSamples, 0.004) : std::vector<float> ((size_t) numSamples, 0.0f) };

    int call = 0;

    for (int done = 0; done < numSamples; ++call)
    {
        if (c.automation)
        {
            // Each call starts from the case's own setup, not from the previous target, so an
            // automation sets only the values it moves.
            EngineParams target = p;
            c.automation (target, call, (double) done / c.sampleRate);
            engine->setTargetParams (target);
        }

        // The last call takes what is left: in calls of 17, 28800 samples make 1694 full calls and
        // one of 2.
        const int n = std::min (c.callLength, numSamples - done);
        // The pointers stay at the start of the buffers; the position goes to the engine as a
        // separate argument.
        float* channels[] = { out.left.data(), out.right.data() };
        engine->process (channels, c.numInputs, c.numOutputs, done, n);
        done += n;
    }

    // With one output the right channel becomes a copy of the left, so both lines of figures
    // describe that output.
    if (c.numOutputs == 1)
        out.right = out.left;

    _mm_setcsr (savedCsr);
    return out;
}

// Levels from a Hann-windowed spectrum of the whole render; the window's power is divided out, so a
// full-scale sine reads 0 dB in its band.
Figures figuresOf (const std::vector<float>& samples, double sampleRate)
{
    Figures f;
    double sumSquares = 0.0, peak = 0.0;

    for (float x : samples)
    {
        sumSquares += (double) x * x;
        peak = std::max (peak, (double) std::abs (x));
    }

    // The mean divides by the number of samples, so the vector must not be empty.
    f.rmsDb = decibels (sumSquares / (double) samples.size());
    // The peak is an amplitude, hence the factor 20. Its floor of 1e-15 gives the same -300 dB as
    // the floor for powers.
    f.peakDb = 20.0 * std::log10 (std::max (peak, 1e-15));

    size_t n = 1;

    // Rounds the length up to a power of two: 28800 samples go into 32768 places, and the places
    // after the samples stay zero.
    while (n < samples.size())
        n <<= 1;

    std::vector<std::complex<double>> spectrum (n);
    double windowPower = 0.0;

    for (size_t i = 0; i < samples.size(); ++i)
    {
        // The window spans the samples, not the zero padding, so it falls towards zero where the
        // sound ends.
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) samples.size());
        spectrum[i] = w * (double) samples[i];
        windowPower += w * w;
    }

    measurement::fft (spectrum);

    for (int band = firstBand; band <= lastBand; ++band)
    {
        // Band 0 is centred on 1000 Hz and runs from about 891 to 1122 Hz. The outer bands are
        // centred near 31.6 Hz and 15.8 kHz.
        const double centre = 1000.0 * std::pow (10.0, band / 10.0);
        const double lo = centre * std::pow (10.0, -0.05), hi = centre * std::pow (10.0, 0.05);
        double power = 0.0;

        // The first bin and the middle one have no mirror image, so they are left out; the
        // doubling below would count them twice.
        for (size_t k = 1; k < n / 2; ++k)
        {
            const double hz = (double) k * sampleRate / (double) n;

            if (hz >= lo && hz < hi)
                power += std::norm (spectrum[k]);
        }

        // One-sided: both halves of the spectrum, over the window's energy, as a mean square.
        f.bandDb.push_back (decibels (2.0 * power / ((double) n * windowPower)));
    }

    return f;
}

// Writes the name, RMS, peak and then the bands from low to high. parseFiguresLine reads by
// position, so the two have to change together.
std::string figuresLine (const std::string& channelName, const Figures& f)
{
    std::string line = channelName;
    char number[32];

    const auto add = [&] (double v)
    {
        std::snprintf (number, sizeof (number), " %.4f", v);
        line += number;
    };

    add (f.rmsDb);
    add (f.peakDb);

    for (double b : f.bandDb)
        add (b);

    return line;
}

// Reads the name up to the first white space, so a name must not contain any. When it returns
// false, f may be partly filled.
bool parseFiguresLine (const std::string& line, std::string& channelName, Figures& f)
{
    std::istringstream in (line);
    // The bands are appended below, so values from an earlier line have to go first or the count
    // at the end would be wrong.
    f = {};

    if (! (in >> channelName >> f.rmsDb >> f.peakDb))
        return false;

    double v = 0.0;

    // Stops at the end of the line or at the first text that is not a number. The count then has
    // to be 28.
    while (in >> v)
        f.bandDb.push_back (v);

    return f.bandDb.size() == (size_t) numBands;
}
}
