#pragma once

#include "engine/EngineParams.h"
#include "engine/Numeric.h"

#include <array>
#include <cstddef>

// The passive network between the first and the second preamp valve, with the clean volume pot, as parts
// for one setting of treble, mid, bass, cleanVolume and the five circuit variants. Nodes 0..9; the input
// drives node 0 through the first valve's output resistance, and the volume pot's wiper (node 7) is the output.
struct ToneStackCircuit
{
    static constexpr int numNodes = 10, numCapacitors = 6, numConductances = 12;
    static constexpr int ground = -1, inputNode = 0, outputNode = 7;

    static constexpr double sourceOhms = 38.0e3;
    static constexpr double leakSiemens = 1.0e-12;             // every node to ground, and any open element
    static constexpr double minimumLegOhms = 100.0;            // a pot leg never shorts
    static constexpr double trebleCapFarads = 510.0e-12, altTrebleCapFarads = 250.0e-12;
    static constexpr double trebleCapBypassOhms = 1.0e3;
    static constexpr double treblePotOhms = 500.0e3;
    static constexpr double slopeOhms = 100.0e3, altSlopeOhms = 220.0e3;
    static constexpr double bassCapFarads = 22.0e-9, bassPotOhms = 1.0e6, bassReturnOhms = 9.8e3;
    static constexpr double midCapFarads = 10.0e-9, midPotOhms = 250.0e3;
    static constexpr double volumePotOhms = 1.0e6, brightCapFarads = 120.0e-12, outputCapFarads = 100.0e-12;
    static constexpr double shuntOhms = 270.0e3, shuntCapFarads = 10.0e-9, shuntReturnOhms = 10.0e3;
    static constexpr double bypassOhms = 1.0e6;

    struct Conductance { int a = 0, b = ground; double siemens = leakSiemens; };
    struct Capacitor   { int a = 0, b = ground; double farads = 0.0; };          // 0 F: not fitted

    std::array<Conductance, numConductances> conductances {};
    std::array<Capacitor, numCapacitors> capacitors {};    // treble, bass, mid, bright, shunt, output
};

ToneStackCircuit makeToneStackCircuit (const EngineParams& controls) noexcept;

// The circuit discretised with trapezoidal companion models of its capacitors and reduced to a state-space
// system over their six history currents: A, B give each capacitor's voltage, C, D the output's.
struct ToneStackCoefficients
{
    static constexpr int n = ToneStackCircuit::numCapacitors;

    std::array<std::array<double, n>, n> A {};
    std::array<double, n> B {}, C {};
    double D = 0.0;
    std::array<double, n> twoG {};                          // twice each companion conductance, 2 C fs
    std::array<bool, n> fitted {};
};

using NodeMatrix = std::array<std::array<double, ToneStackCircuit::numNodes>, ToneStackCircuit::numNodes>;

// Gauss-Jordan elimination with partial pivoting; the leak conductances keep the design matrices regular.
NodeMatrix invertMatrix (NodeMatrix m) noexcept;

ToneStackCoefficients discretiseToneStack (const ToneStackCircuit& circuit, double sampleRate) noexcept;

inline ToneStackCoefficients designToneStack (const EngineParams& controls, double sampleRate) noexcept
{
    return discretiseToneStack (makeToneStackCircuit (controls), sampleRate);
}

struct ToneStack
{
    using State = std::array<double, ToneStackCircuit::numCapacitors>;     // the capacitors' history currents

    // The state as the run holds it, two currents to a pair.
    struct Lanes
    {
        DoublePair s01, s23, s45;
    };

    ToneStackCircuit circuit;                                               // the parts for the knobs' setting
    ToneStackCoefficients coefficients;                                     // at the running rate

    // The update folded into one matrix over the six currents and the input: pairs of rows 0..5 give the
    // next currents (2 g u - s), row 6 the output, each row as one product per column.
    std::array<std::array<DoublePair, ToneStackCircuit::numCapacitors + 1>, 4> rowPairs {};

    ToneStack()     { design (EngineParams(), 192000.0); }

    // The history currents carry over a redesign, so a knob turn changes the filter without restarting it.
    void design (const EngineParams& controls, double oversampledRate) noexcept
    {
        circuit = makeToneStackCircuit (controls);
        prepare (oversampledRate);
    }

    void prepare (double oversampledRate) noexcept;

    // A capacitor that is no longer fitted would flip its leftover current every sample, for ever.
    void clearUnfitted (State& s) const noexcept
    {
        for (std::size_t k = 0; k < s.size(); ++k)
            if (! coefficients.fitted[k])
                s[k] = 0.0;
    }

    static Lanes toLanes (const State& s) noexcept      { return { DoublePair { s[0], s[1] }, DoublePair { s[2], s[3] }, DoublePair { s[4], s[5] } }; }
    static State fromLanes (const Lanes& l) noexcept    { return { l.s01[0], l.s01[1], l.s23[0], l.s23[1], l.s45[0], l.s45[1] }; }

    double process (Lanes& s, double x) const noexcept
    {
        const DoublePair c0 = { s.s01[0], s.s01[0] }, c1 = { s.s01[1], s.s01[1] };
        const DoublePair c2 = { s.s23[0], s.s23[0] }, c3 = { s.s23[1], s.s23[1] };
        const DoublePair c4 = { s.s45[0], s.s45[0] }, c5 = { s.s45[1], s.s45[1] };
        const DoublePair in = { x, x };

        // Summed as a tree: the next sample waits on three additions rather than seven.
        const auto rows = [&] (std::size_t p)
        {
            const auto& m = rowPairs[p];
            return ((m[0] * c0 + m[1] * c1) + (m[2] * c2 + m[3] * c3)) + ((m[4] * c4 + m[5] * c5) + m[6] * in);
        };

        const DoublePair out = rows (3);
        s = { rows (0), rows (1), rows (2) };
        return out[0];
    }

    double process (State& s, double x) const noexcept
    {
        auto lanes = toLanes (s);
        const double y = process (lanes, x);
        s = fromLanes (lanes);
        return y;
    }
};
