#pragma once

#include "engine/Biquad.h"
#include "engine/Choices.h"

#include <array>

// The cabinets' resonances and top-end roll-off: six sections in series after the speaker bank.
struct CabinetBody
{
    static constexpr int numSections = 6, numCabinets = CabChoice::closed4x12 + 1;

    using Row = std::array<FilterRow, numSections>;

    // Rows by cabinet: "Direct", "1x12 Open", "2x12 Open", "4x12 Closed"; "Torn" takes the 1x12 row.
    static constexpr std::array<Row, numCabinets> table {{
        {{ {}, {}, {}, {}, {}, {} }},
        {{ { BiquadType::highPass, 85.0,   0.8, 0.0 },
           { BiquadType::peak,     110.0,  1.2, 2.0 },
           { BiquadType::peak,     2400.0, 1.5, 3.0 },
           { BiquadType::peak,     4200.0, 3.0, -5.0 },
           { BiquadType::lowPass,  5200.0, 0.9, 0.0 },
           { BiquadType::lowPass,  7000.0, 0.6, 0.0 } }},
        {{ { BiquadType::highPass, 75.0,   0.8, 0.0 },
           { BiquadType::peak,     120.0,  1.0, 3.0 },
           { BiquadType::peak,     2000.0, 1.2, 2.5 },
           { BiquadType::peak,     3600.0, 2.5, -4.0 },
           { BiquadType::lowPass,  4800.0, 1.0, 0.0 },
           { BiquadType::lowPass,  6500.0, 0.6, 0.0 } }},
        {{ { BiquadType::highPass, 65.0,   1.0, 0.0 },
           { BiquadType::peak,     105.0,  1.0, 5.0 },
           { BiquadType::peak,     1600.0, 1.0, -2.0 },
           { BiquadType::peak,     2800.0, 1.4, 3.0 },
           { BiquadType::lowPass,  4600.0, 1.1, 0.0 },
           { BiquadType::lowPass,  6000.0, 0.6, 0.0 } }},
    }};

    std::array<BiquadCoefficients, numSections> coefficients {};
    int activeSections = 0;                     // "Direct" runs none

    // Replaces the sections at once; the channels' states carry on.
    void design (int cab, double sampleRate) noexcept;
    static const Row& rowFor (int cab) noexcept;

    struct ChannelState
    {
        std::array<BiquadState, numSections> sections {};
        void settle() noexcept  { for (auto& s : sections) s.settle(); }
    };

    double processSample (ChannelState& state, double x) const noexcept
    {
        return processCascade (state.sections, coefficients, activeSections, x);
    }
};
