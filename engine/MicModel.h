#pragma once

#include "engine/Biquad.h"
#include "engine/Choices.h"

#include <array>

// First-order section in direct form I; a0 divided out.
struct FirstOrderSection { double b0 = 1, b1 = 0, a1 = 0; };

struct FirstOrderState
{
    double x1 = 0.0, y1 = 0.0;

    double process (const FirstOrderSection& k, double x) noexcept
    {
        const double y = k.b0 * x + k.b1 * x1 - k.a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void settle() noexcept
    {
        if (! (std::isfinite (x1) && std::isfinite (y1)))
            x1 = y1 = 0.0;

        flushDenormal (x1);
        flushDenormal (y1);
    }
};

// The voice of each microphone type: three sections, designed together with the cabinet body.
struct MicRow
{
    static constexpr int numSections = 3, numTypes = MicChoice::count;

    using Row = std::array<FilterRow, numSections>;

    // Rows by type: "Dynamic", "Condenser", "Ribbon".
    static constexpr std::array<Row, numTypes> table {{
        {{ { BiquadType::peak,      5000.0, 1.2, 3.0 },
           { BiquadType::peak,      200.0,  0.8, -1.0 },
           {} }},
        {{ { BiquadType::lowShelf,  80.0,   1.0, 7.0 },
           { BiquadType::peak,      5030.0, 0.3, -1.0 },
           { BiquadType::highShelf, 7650.0, 1.0, 3.1 } }},
        {{ { BiquadType::lowShelf,  150.0,  0.8, 3.0 },
           { BiquadType::highShelf, 3000.0, 0.8, -4.0 },
           { BiquadType::lowPass,   9000.0, 0.7, 0.0 } }},
    }};

    std::array<BiquadCoefficients, numSections> coefficients {};
    int activeSections = 0;

    void design (int cab, int micType, double sampleRate) noexcept;
};

// A dynamic microphone moved off the centre of the cone darkens: a second voice, blended in with the position.
struct DynamicSideBranch
{
    static constexpr int numSections = 3;

    static constexpr MicRow::Row row {{
        { BiquadType::highShelf, 2500.0, 0.8, -6.0 },
        { BiquadType::peak,      300.0,  0.8, 1.5 },
        {},
    }};

    std::array<BiquadCoefficients, numSections> coefficients {};
    int activeSections = 0;
    bool sideOn = false;
    double sideWeight = 0.0, sidePrevious = 0.0;    // this call's blend and the previous call's
    bool sideRamp = false;

    // True when the branch has just come on: its states in every channel must then start from rest.
    bool design (int cab, int micType, double sampleRate) noexcept;

    // Once per call; the blend ramps over the call from where the last call left it.
    void updateWeight (double micPosition) noexcept;
    void snapWeight (double micPosition) noexcept;

    double weightAt (int sampleNumber, int numSamples) const noexcept
    {
        return sideRamp ? sidePrevious + (sideWeight - sidePrevious) * sampleNumber / numSamples : sideWeight;
    }
};

// Where the microphone stands: off-axis treble loss, proximity bass and the open back's low end,
// with the level held by a loudness-weighted gain.
struct MicModel
{
    static constexpr int numSections = 3;

    struct Design
    {
        std::array<FirstOrderSection, numSections> sections {};
        double gain = 1.0;
    };

    Design current, previous;
    bool currentFlat = true;            // every section of the current design passes its input through
    bool crossfade = false;
    int designedCab = -1, designedMicType = -1;
    double designedPosition = -1.0, designedDistance = -1.0;

    static Design designSections (int cab, int micType, double micPosition, double micDistance, double sampleRate) noexcept;

    void update (int cab, int micType, double micPosition, double micDistance, double sampleRate, bool fade) noexcept;

    // Once per call: a moved microphone is redesigned and crossfaded over the call; a still one stops fading.
    void follow (int cab, int micType, double micPosition, double micDistance, double sampleRate) noexcept;

    struct ChannelState
    {
        std::array<FirstOrderState, numSections> sections {};
        void settle() noexcept  { for (auto& s : sections) s.settle(); }
    };

    // sampleNumber runs 1..numSamples, so the last sample of a call already uses the new design.
    double processSample (ChannelState& state, double x, int sampleNumber, int numSamples) const noexcept
    {
        if (! crossfade && currentFlat)
        {
            // What the pass-through sections would do: each keeps the sample as its input and its output.
            for (auto& section : state.sections)
                section.x1 = section.y1 = x;

            return x * current.gain;
        }

        if (! crossfade)
        {
            for (size_t n = 0; n < (size_t) numSections; ++n)
                x = state.sections[n].process (current.sections[n], x);

            return x * current.gain;
        }

        const double t = (double) sampleNumber / numSamples;
        const auto mix = [t] (double from, double to) { return from + (to - from) * t; };

        for (size_t n = 0; n < (size_t) numSections; ++n)
        {
            const auto& from = previous.sections[n];
            const auto& to = current.sections[n];
            x = state.sections[n].process ({ mix (from.b0, to.b0), mix (from.b1, to.b1), mix (from.a1, to.a1) }, x);
        }

        return x * mix (previous.gain, current.gain);
    }
};

// The microphone as the cabinet section runs it: type row, dynamic side branch, then placement.
struct Microphone
{
    MicRow row;
    DynamicSideBranch side;
    MicModel model;

    struct ChannelState
    {
        std::array<BiquadState, MicRow::numSections> row {};
        std::array<BiquadState, DynamicSideBranch::numSections> side {};
        MicModel::ChannelState model;

        void settle() noexcept
        {
            for (auto& s : row)  s.settle();
            for (auto& s : side) s.settle();
            model.settle();
        }
    };

    // x is the cabinet body's output; sampleNumber runs 1..numSamples.
    double processSample (ChannelState& state, double x, int sampleNumber, int numSamples) const noexcept
    {
        double a = processCascade (state.row, row.coefficients, row.activeSections, x);

        if (side.sideOn)
        {
            const double b = processCascade (state.side, side.coefficients, side.activeSections, x);

            const double w = side.weightAt (sampleNumber, numSamples);
            a = a * (1.0 - w) + b * w;
        }

        return model.processSample (state.model, a, sampleNumber, numSamples);
    }
};
