/*
 * Designs the filters that give a microphone its voice and placement. designSections turns
 * position and distance into centimetres, shapes three first-order sections relative to a
 * reference spot 5 cm from the cone, and sets a gain that evens out the weighted level. update
 * keeps the result beside the design before it, so that processSample can blend the two over a
 * call, and follow decides per call whether a redesign is needed.
 */
#include "engine/MicModel.h"

#include <algorithm>

namespace
{
    constexpr double speedOfSound = 343.0;                      // m/s
    constexpr double offAxisCornerHz = 1597.0;                  // the treble corner at 90 degrees off axis
    constexpr double tanLimit = 1.5704821675295375;             // pi/2 - pi/10000: keeps every prewarp finite
    constexpr std::array<double, 3> proximityFactor { 2.0, 2.5, 1.0 };

    struct LoudnessWeight { double hz, weight; };
    constexpr std::array<LoudnessWeight, 16> loudnessWeights {{
        { 50, 0.0003422 }, { 71, 0.008674 }, { 101, 0.04611 }, { 143, 0.128 },
        { 203, 0.3254 }, { 288, 0.3162 }, { 409, 0.6591 }, { 580, 0.6971 },
        { 823, 1.0 }, { 1168, 0.8813 }, { 1657, 0.7082 }, { 2351, 0.4246 },
        { 3336, 0.1722 }, { 4733, 0.04467 }, { 6716, 0.0091 }, { 9529, 0.0002227 },
    }};

    double prewarp (double radiansPerSecond, double C) noexcept
    {
        // Without the cap, a corner above half the sample rate would push tan past its pole and
        // turn negative. At 44.1 kHz the off-axis corner gets there once q drops below about
        // 0.072.
        return std::tan (std::min (tanLimit, radiansPerSecond / C));
    }

    // Bilinear transform of (s + wZero)/(s + wPole), both corners already prewarped to tan form.
    FirstOrderSection shelfSection (double tanZero, double tanPole, double C) noexcept
    {
        // C divides out, leaving a1 = (tanPole - 1) / (tanPole + 1), which lies inside -1..1 for a
        // positive tanPole, so the section is stable.
        const double a0 = tanPole * C + C;
        return { (tanZero * C + C) / a0, (tanZero * C - C) / a0, (tanPole * C - C) / a0 };
    }

    double powerResponse (const FirstOrderSection& k, double cosW) noexcept
    {
        return (k.b0 * k.b0 + k.b1 * k.b1 + 2.0 * k.b0 * k.b1 * cosW) / (1.0 + k.a1 * k.a1 + 2.0 * k.a1 * cosW);
    }
}

void MicRow::design (int cab, int micType, double sampleRate) noexcept
{
    const auto& types = table[(size_t) std::clamp (micType, 0, numTypes - 1)];

    for (size_t n = 0; n < (size_t) numSections; ++n)
        coefficients[n] = cab == CabChoice::direct ? BiquadCoefficients {} : designBiquad (types[n], sampleRate);

    activeSections = activeSectionCount (coefficients);
}

bool DynamicSideBranch::design (int cab, int micType, double sampleRate) noexcept
{
    for (size_t n = 0; n < (size_t) numSections; ++n)
        coefficients[n] = designBiquad (row[n], sampleRate);

    activeSections = activeSectionCount (coefficients);
    const bool wasOn = sideOn;
    sideOn = cab != CabChoice::direct && std::clamp (micType, 0, MicChoice::count - 1) == MicChoice::dynamic;
    return sideOn && ! wasOn;
}

void DynamicSideBranch::updateWeight (double micPosition) noexcept
{
    sidePrevious = sideWeight;
    // Full weight comes at half travel, 10 cm off centre: position 0.25 gives 0.5. A second call
    // at the same position makes both weights equal and drops the ramp.
    sideWeight = sideOn ? std::clamp (2.0 * micPosition, 0.0, 1.0) : 0.0;
    sideRamp = sideWeight != sidePrevious;
}

void DynamicSideBranch::snapWeight (double micPosition) noexcept
{
    updateWeight (micPosition);
    sidePrevious = sideWeight;
    sideRamp = false;
}

MicModel::Design MicModel::designSections (int cab, int micType, double micPosition, double micDistance,
                                           double sampleRate) noexcept
{
    Design design;
    const double C = 2.0 * sampleRate;
    const double distance01 = std::clamp (micDistance, 0.0, 1.0);
    const double p = std::clamp (micPosition, 0.0, 1.0) * 20.0;      // cm off the centre
    const double d = distance01 * 30.0 + 5.0;                         // cm back from the cone
    const int type = std::clamp (micType, 0, MicChoice::count - 1);

    // The dynamic's own voice already holds its first 10 cm off centre (the side branch), so that is its reference.
    const double m = type == MicChoice::dynamic ? std::min (p, 10.0) : 0.0;

    // The reference spot needs no correction and returns the flat design. At distance 0 that
    // covers a dynamic up to position 0.5, but the other types just at the centre.
    if (std::clamp (cab, 0, CabChoice::numEngineCabinets - 1) == CabChoice::direct || (distance01 == 0.0 && p == m))
        return design;

    const double r2 = d * d + p * p;
    const double rRef2 = m * m + 25.0;

    const double q = p * p / r2;         // squared sine of the angle off the cone's axis

    if (q > 0.0)
    {
        const double wA = C * prewarp (twoPi * offAxisCornerHz / q, C);
        const double qRef = m * m / rRef2;
        double l = 0.0;

        // l is the gain at the top of the band; 0, for a reference on the axis, leaves a
        // first-order low-pass. Condenser at position 0.5, distance 0: p = 10, d = 5, q = 100 /
        // 125 = 0.8, so the corner is 1597 / 0.8, about 1996 Hz.
        if (qRef > 0.0)
        {
            const double wB = C * prewarp (twoPi * offAxisCornerHz / qRef, C);
            l = wB > 0.0 ? wA / wB : 0.0;
        }

        // (l s + wA)/(s + wA): the treble falls to the reference position's level.
        design.sections[0] = { (C * l + wA) / (C + wA), (wA - C * l) / (C + wA), (wA - C) / (C + wA) };
    }

    const double D = std::sqrt (rRef2), R = std::sqrt (r2);
    const double h = proximityFactor[(size_t) type];
    // R is never below D, so the zero lies no higher than the pole and the shelf cuts bass as the
    // microphone moves away. On axis at distance 1, R = 35 and D = 5 give a low-frequency gain
    // near 16.3 / 46.3 = 0.35.
    design.sections[1] = shelfSection (prewarp (speedOfSound / ((R + 11.3) * 0.01 * h), C),
                                       prewarp (speedOfSound / ((D + 11.3) * 0.01 * h), C), C);

    if (std::clamp (cab, 0, CabChoice::numEngineCabinets - 1) != CabChoice::closed4x12)
        design.sections[2] = shelfSection (prewarp (speedOfSound / (R * 0.01 + 0.45), C),
                                           prewarp (speedOfSound / (D * 0.01 + 0.45), C), C);

    double totalWeight = 0.0, weightedPower = 0.0;

    for (const auto& lw : loudnessWeights)
    {
        const double cosW = std::cos (twoPi * lw.hz / sampleRate);
        double power = 1.0;

        for (const auto& section : design.sections)
            power *= powerResponse (section, cosW);

        totalWeight += lw.weight;
        weightedPower += lw.weight * power;
    }

    // A placement that leaves a quarter of the weighted power gets a gain of 2.
    design.gain = weightedPower > 0.0 ? std::sqrt (totalWeight / weightedPower) : 1.0;
    return design;
}

void MicModel::update (int cab, int micType, double micPosition, double micDistance, double sampleRate, bool fade) noexcept
{
    // Saved before the redesign, because a fade starts from the design the last call ended on.
    previous = current;
    current = designSections (cab, micType, micPosition, micDistance, sampleRate);
    crossfade = fade;
    currentFlat = std::all_of (current.sections.begin(), current.sections.end(), [] (const FirstOrderSection& k)
                               { return k.b0 == 1.0 && k.b1 == 0.0 && k.a1 == 0.0; });

    if (! fade)
        previous = current;

    designedCab = cab;
    designedMicType = micType;
    designedPosition = micPosition;
    designedDistance = micDistance;
}

void MicModel::follow (int cab, int micType, double micPosition, double micDistance, double sampleRate) noexcept
{
    // The sample rate is not compared, so a new rate needs a direct update. Ending the fade here
    // causes no jump: the last sample of the previous call already ran on the current design.
    if (cab == designedCab && micType == designedMicType && micPosition == designedPosition && micDistance == designedDistance)
        crossfade = false;
    else
        update (cab, micType, micPosition, micDistance, sampleRate, true);
}
