/*
 * Holds the expected filter chains and speaker gains, indexed by the same speaker, cabinet and
 * microphone numbers as the engine's settings. A row reads type, frequency in Hz, Q and gain in
 * dB; an empty chain leaves the signal unchanged. An intended change of voice has to be entered
 * here as well as in the engine.
 */
#pragma once

// The speaker, cabinet and microphone voices as the product describes them, typed apart from the engine's
// own tables so that a slip in either shows.

#include "engine/Biquad.h"

#include <vector>

namespace reference
{
    const std::vector<FilterRow> speakerRows[3] = {
        {},
        { { BiquadType::lowShelf, 40.0, 0.41, 3.5 }, { BiquadType::peak, 2300.0, 1.38, -2.9 },
          { BiquadType::peak, 5800.0, 3.22, 0.8 }, { BiquadType::highShelf, 3600.0, 0.8, 5.4 } },
        { { BiquadType::lowShelf, 180.0, 0.76, -3.3 }, { BiquadType::peak, 2700.0, 1.23, 3.2 },
          { BiquadType::peak, 4900.0, 1.84, 3.5 } },
    };
    // Shares its index with speakerRows. As factors, 0.2 dB is about 1.023 and -0.5 dB about
    // 0.944.
    const double speakerGainsDb[3] = { 0.0, 0.2, -0.5 };

    // Must stay above bodyRows, which copies it for entries 1 and 4: these vectors are initialised
    // in the order they are written.
    const std::vector<FilterRow> oneByTwelveRows {
        { BiquadType::highPass, 85.0, 0.8, 0.0 }, { BiquadType::peak, 110.0, 1.2, 2.0 },
        { BiquadType::peak, 2400.0, 1.5, 3.0 }, { BiquadType::peak, 4200.0, 3.0, -5.0 },
        { BiquadType::lowPass, 5200.0, 0.9, 0.0 }, { BiquadType::lowPass, 7000.0, 0.6, 0.0 } };

    // By cabinet: Direct, 1x12 Open, 2x12 Open, 4x12 Closed, Torn.
    const std::vector<FilterRow> bodyRows[5] = {
        {},
        oneByTwelveRows,
        { { BiquadType::highPass, 75.0, 0.8, 0.0 }, { BiquadType::peak, 120.0, 1.0, 3.0 },
          { BiquadType::peak, 2000.0, 1.2, 2.5 }, { BiquadType::peak, 3600.0, 2.5, -4.0 },
          { BiquadType::lowPass, 4800.0, 1.0, 0.0 }, { BiquadType::lowPass, 6500.0, 0.6, 0.0 } },
        { { BiquadType::highPass, 65.0, 1.0, 0.0 }, { BiquadType::peak, 105.0, 1.0, 5.0 },
          { BiquadType::peak, 1600.0, 1.0, -2.0 }, { BiquadType::peak, 2800.0, 1.4, 3.0 },
          { BiquadType::lowPass, 4600.0, 1.1, 0.0 }, { BiquadType::lowPass, 6000.0, 0.6, 0.0 } },
        oneByTwelveRows,
    };

    // By type: Dynamic, Condenser, Ribbon.
    const std::vector<FilterRow> micRows[3] = {
        { { BiquadType::peak, 5000.0, 1.2, 3.0 }, { BiquadType::peak, 200.0, 0.8, -1.0 } },
        { { BiquadType::lowShelf, 80.0, 1.0, 7.0 }, { BiquadType::peak, 5030.0, 0.3, -1.0 },
          { BiquadType::highShelf, 7650.0, 1.0, 3.1 } },
        { { BiquadType::lowShelf, 150.0, 0.8, 3.0 }, { BiquadType::highShelf, 3000.0, 0.8, -4.0 },
          { BiquadType::lowPass, 9000.0, 0.7, 0.0 } },
    };

    // The shelf alone gives -3 dB at 2500 Hz and approaches -6 dB well above it.
    const std::vector<FilterRow> sideRows { { BiquadType::highShelf, 2500.0, 0.8, -6.0 }, { BiquadType::peak, 300.0, 0.8, 1.5 } };
}
