#pragma once

#include <string>
#include <vector>

// A fixed set of renders through the whole engine (every cabinet, microphone and speaker, the pedal orders
// and a crossfade between them, the rack, the circuit variants, automation, odd call lengths, three rates),
// and compact figures of each output channel. The figures are kept in the tests; a change to the engine
// that moves any of them beyond a tolerance changes the sound.
namespace wholechain
{
    struct Render
    {
        std::string name;
        double sampleRate = 48000.0;
        std::vector<float> left, right;
    };

    // Third-octave bands, centred on 1 kHz x 10^(n/10) for n = firstBand..lastBand.
    constexpr int firstBand = -15, lastBand = 12;
    constexpr int numBands = lastBand - firstBand + 1;

    struct Figures
    {
        double rmsDb = 0.0, peakDb = 0.0;
        std::vector<double> bandDb;     // numBands levels, dB of full scale
    };

    std::vector<std::string> renderNames();
    Render render (const std::string& name);
    Figures figuresOf (const std::vector<float>& samples, double sampleRate);

    // One line per channel: "name.L rms peak band..." (dB, four decimals).
    std::string figuresLine (const std::string& channelName, const Figures& f);
    bool parseFiguresLine (const std::string& line, std::string& channelName, Figures& f);
}
