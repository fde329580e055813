/*
 * Turns a cabinet index and sample rate into the coefficients processSample runs.
 */
#include "engine/CabinetBody.h"

#include <algorithm>

const CabinetBody::Row& CabinetBody::rowFor (int cab) noexcept
{
    const int clamped = std::clamp (cab, 0, CabChoice::numEngineCabinets - 1);
    // The table ends at row 3, so 4 (Torn), and anything clamped to it, must become 1.
    return table[(size_t) (clamped == CabChoice::torn ? CabChoice::open1x12 : clamped)];
}

void CabinetBody::design (int cab, double sampleRate) noexcept
{
    const auto& row = rowFor (cab);

    for (size_t n = 0; n < (size_t) numSections; ++n)
        coefficients[n] = designBiquad (row[n], sampleRate);

    activeSections = activeSectionCount (coefficients);
}
