#pragma once

#include "engine/EngineParams.h"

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

    ToneStackCircuit circuit;                                               // the parts for the knobs' setting
    ToneStackCoefficients coefficients;                                     // at the running rate

    ToneStack()     { design (EngineParams(), 192000.0); }

    // The history currents carry over a redesign, so a knob turn changes the filter without restarting it.
    void design (const EngineParams& controls, double oversampledRate) noexcept
    {
        circuit = makeToneStackCircuit (controls);
        prepare (oversampledRate);
    }

    void prepare (double oversampledRate) noexcept     { coefficients = discretiseToneStack (circuit, oversampledRate); }

    // A capacitor that is no longer fitted would flip its leftover current every sample, for ever.
    void clearUnfitted (State& s) const noexcept
    {
        for (std::size_t k = 0; k < s.size(); ++k)
            if (! coefficients.fitted[k])
                s[k] = 0.0;
    }

    double process (State& s, double x) const noexcept
    {
        const auto& k = coefficients;
        const double y = k.C[0] * s[0] + k.C[1] * s[1] + k.C[2] * s[2] + k.C[3] * s[3] + k.C[4] * s[4] + k.C[5] * s[5] + k.D * x;

        const auto next = [&k, &s, x] (std::size_t i)
        {
            const auto& a = k.A[i];
            const double u = a[0] * s[0] + a[1] * s[1] + a[2] * s[2] + a[3] * s[3] + a[4] * s[4] + a[5] * s[5] + k.B[i] * x;
            return k.twoG[i] * u - s[i];
        };

        // Six named results rather than a loop into a scratch array: the state then stays in registers,
        // where an array copy would be stored and loaded back every sample.
        const double s0 = next (0), s1 = next (1), s2 = next (2), s3 = next (3), s4 = next (4), s5 = next (5);
        s[0] = s0;
        s[1] = s1;
        s[2] = s2;
        s[3] = s3;
        s[4] = s4;
        s[5] = s5;
        return y;
    }
};
