#pragma once

// The choice parameters whose indices the engine, the processor, the editor and the art generator share, each
// index beside the text that the host shows for it. Plain C++, so that the engine can read it too.

#include <array>

struct CabChoice
{
    static constexpr int direct = 0, open1x12 = 1, open2x12 = 2, closed4x12 = 3, torn = 4, ir = 5;
    static constexpr int count = 6;
    // "IR" is no cabinet of the engine's: the processor runs Direct ahead of the convolution.
    static constexpr int numEngineCabinets = ir;
    static constexpr std::array<const char*, count> texts { "Direct", "1x12 Open", "2x12 Open", "4x12 Closed", "Torn", "IR" };
};

struct MicChoice
{
    static constexpr int dynamic = 0, condenser = 1, ribbon = 2;
    static constexpr int count = 3;
    static constexpr std::array<const char*, count> texts { "Dynamic", "Condenser", "Ribbon" };
};

struct SpeakerChoice
{
    static constexpr int green = 0, cream = 1, black = 2;
    static constexpr int count = 3;
    static constexpr std::array<const char*, count> texts { "Green", "Cream", "Black" };
};

// The three pedals by their stand names: Plenk the compressor, Sorvo the chorus, Dravo the fuzz.
enum class Pedal { compressor, chorus, fuzz };

struct PedalOrderChoice
{
    static constexpr int count = 6;
    // The pedals of each order, the first the signal meets first.
    static constexpr std::array<std::array<Pedal, 3>, count> pedals { {
        { Pedal::compressor, Pedal::chorus, Pedal::fuzz },
        { Pedal::chorus, Pedal::compressor, Pedal::fuzz },
        { Pedal::compressor, Pedal::fuzz, Pedal::chorus },
        { Pedal::chorus, Pedal::fuzz, Pedal::compressor },
        { Pedal::fuzz, Pedal::compressor, Pedal::chorus },
        { Pedal::fuzz, Pedal::chorus, Pedal::compressor },
    } };
    static constexpr std::array<const char*, count> texts { "Plenk > Sorvo > Dravo", "Sorvo > Plenk > Dravo",
                                                           "Plenk > Dravo > Sorvo", "Sorvo > Dravo > Plenk",
                                                           "Dravo > Plenk > Sorvo", "Dravo > Sorvo > Plenk" };
};
