/*
 * Turns the tone controls into a network of resistors and capacitors, and that network into the
 * matrix ToneStack::process applies to each sample. makeToneStackCircuit picks the part values,
 * discretiseToneStack solves the network through invertMatrix, and prepare folds the result into
 * rowPairs. prepare reads the circuit member, so the parts must be set first, as design does; a
 * new rate alone needs only prepare.
 */
#include "engine/ToneStack.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // A knob at the end of its travel gives a leg of 100 ohms, or 0.01 S, where 0 ohms would
    // divide by zero.
    double leg (double ohms) noexcept   { return 1.0 / std::max (ToneStackCircuit::minimumLegOhms, ohms); }
}

ToneStackCircuit makeToneStackCircuit (const EngineParams& controls) noexcept
{
    using C = ToneStackCircuit;
    const double t = knobPosition (controls.treble);
    const double b = audioTaper (controls.bass), m = audioTaper (controls.mid), v = audioTaper (controls.cleanVolume);
    const bool bypass = controls.toneBypass;
    const double open = C::leakSiemens;

    C circuit;
    // The two legs of a pot share its track: at t = 0.25 node 2 sees 375 kilohms to node 1 and 125
    // kilohms to node 3. Bypass opens both legs and the slope resistor, and joins nodes 0 and 2
    // through 1 megohm instead.
    circuit.conductances = {{
        { 0, 1, controls.trebleCapBypass && ! bypass ? 1.0 / C::trebleCapBypassOhms : open },
        { 1, 2, bypass ? open : leg ((1.0 - t) * C::treblePotOhms) },
        { 2, 3, bypass ? open : leg (t * C::treblePotOhms) },
        { 0, 4, bypass ? open : 1.0 / (controls.altSlope ? C::altSlopeOhms : C::slopeOhms) },
        { 3, 6, leg (b * C::bassPotOhms) },
        { 6, C::ground, 1.0 / C::bassReturnOhms },
        { 5, C::ground, leg (m * C::midPotOhms) },
        { 2, 7, leg ((1.0 - v) * C::volumePotOhms) },
        { 7, C::ground, leg (v * C::volumePotOhms) },
        { 2, 8, controls.toneShunt ? 1.0 / C::shuntOhms : open },
        { 9, C::ground, 1.0 / C::shuntReturnOhms },
        { 0, 2, bypass ? 1.0 / C::bypassOhms : open },
    }};
    // A capacitor's place in this list is its index in the history currents, so one that is
    // switched out stays as 0 F and the others keep their places.
    circuit.capacitors = {{
        { 0, 1, bypass ? 0.0 : (controls.altSlope ? C::altTrebleCapFarads : C::trebleCapFarads) },
        { 4, 3, C::bassCapFarads },
        { 4, 5, C::midCapFarads },
        { 2, 7, controls.volumeBrightCap ? C::brightCapFarads : 0.0 },
        { 8, 9, C::shuntCapFarads },
        { 7, C::ground, C::outputCapFarads },
    }};
    return circuit;
}

NodeMatrix invertMatrix (NodeMatrix m) noexcept
{
    constexpr std::size_t n = ToneStackCircuit::numNodes;
    NodeMatrix inverse {};

    for (std::size_t i = 0; i < n; ++i)
        inverse[i][i] = 1.0;

    for (std::size_t column = 0; column < n; ++column)
    {
        // Dividing by the largest entry left in the column limits rounding error, which matters
        // with conductances from 1e-12 S up to about 1e-2 S in one matrix.
        std::size_t pivot = column;

        for (std::size_t row = column + 1; row < n; ++row)
            if (std::abs (m[row][column]) > std::abs (m[pivot][column]))
                pivot = row;

        std::swap (m[pivot], m[column]);
        std::swap (inverse[pivot], inverse[column]);

        // Copied first, because the loop overwrites this entry with 1 and the later columns still
        // need the old divisor.
        const double scale = m[column][column];

        for (std::size_t j = 0; j < n; ++j)
        {
            m[column][j] /= scale;
            inverse[column][j] /= scale;
        }

        for (std::size_t row = 0; row < n; ++row)
        {
            const double factor = m[row][column];

            if (row == column || factor == 0.0)
                continue;

            for (std::size_t j = 0; j < n; ++j)
            {
                m[row][j] -= factor * m[column][j];
                inverse[row][j] -= factor * inverse[column][j];
            }
        }
    }

    return inverse;
}

// Solves the network by nodal analysis: g collects the conductances, and entry (x, y) of its
// inverse is the voltage at node x per ampere fed into node y. All the coefficients are
// differences of such entries.
ToneStackCoefficients discretiseToneStack (const ToneStackCircuit& circuit, double sampleRate) noexcept
{
    using C = ToneStackCircuit;
    NodeMatrix g {};

    // Ground has no row, so an element to ground touches one diagonal entry only. The first node
    // must never be ground, whose -1 would become a huge index.
    const auto stamp = [&g] (int a, int b, double siemens)
    {
        const auto p = (std::size_t) a;
        g[p][p] += siemens;

        if (b != C::ground)
        {
            const auto q = (std::size_t) b;
            g[q][q] += siemens;
            g[p][q] -= siemens;
            g[q][p] -= siemens;
        }
    };

    const double sourceSiemens = 1.0 / C::sourceOhms;

    // The input with its series resistance acts as a current of x * sourceSiemens into node 0
    // beside this conductance, hence the same factor in B and D.
    stamp (C::inputNode, C::ground, sourceSiemens);

    for (const auto& element : circuit.conductances)
        stamp (element.a, element.b, element.siemens);

    for (std::size_t i = 0; i < C::numNodes; ++i)
        g[i][i] += C::leakSiemens;

    ToneStackCoefficients k;

    for (std::size_t i = 0; i < C::numCapacitors; ++i)
    {
        const auto& cap = circuit.capacitors[i];
        // For 22 nF at 192 kHz this is 2 * 22e-9 * 192000 = 0.008448 S, about 118 ohms. It has to
        // be stamped before g is inverted; 0 F adds nothing.
        const double companion = 2.0 * cap.farads * sampleRate;
        stamp (cap.a, cap.b, companion);
        k.twoG[i] = 2.0 * companion;
        k.fitted[i] = cap.farads > 0.0;
    }

    const NodeMatrix r = invertMatrix (g);
    const auto at = [&r] (int x, int y) { return x == C::ground || y == C::ground ? 0.0 : r[(std::size_t) x][(std::size_t) y]; };

    for (std::size_t i = 0; i < C::numCapacitors; ++i)
    {
        const int a = circuit.capacitors[i].a, b = circuit.capacitors[i].b;

        for (std::size_t j = 0; j < C::numCapacitors; ++j)
        {
            const int aj = circuit.capacitors[j].a, bj = circuit.capacitors[j].b;
            // The voltage across capacitor i per ampere of history current j, which enters at aj
            // and leaves at bj.
            k.A[i][j] = (at (a, aj) - at (a, bj)) - (at (b, aj) - at (b, bj));
        }

        k.B[i] = sourceSiemens * (at (a, C::inputNode) - at (b, C::inputNode));
        k.C[i] = at (C::outputNode, a) - at (C::outputNode, b);
    }

    k.D = sourceSiemens * at (C::outputNode, C::inputNode);
    return k;
}

void ToneStack::prepare (double oversampledRate) noexcept
{
    coefficients = discretiseToneStack (circuit, oversampledRate);
    const auto& k = coefficients;
    constexpr std::size_t n = ToneStackCoefficients::n;

    for (std::size_t row = 0; row < n; ++row)
    {
        auto& pair = rowPairs[row / 2];

        // Substituting u = A s + B x into 2 g u - s gives this row, the -1 on the diagonal being
        // the - s. With 0 F twoG is 0 and the row shrinks to -s, the flip that clearUnfitted
        // prevents.
        for (std::size_t j = 0; j < n; ++j)
            pair[j][row % 2] = k.twoG[row] * k.A[row][j] - (j == row ? 1.0 : 0.0);

        pair[n][row % 2] = k.twoG[row] * k.B[row];
    }

    // The output is a single row, so lane 1 stays 0 and process returns lane 0.
    for (std::size_t j = 0; j < n; ++j)
        rowPairs[3][j] = DoublePair { k.C[j], 0.0 };

    rowPairs[3][n] = DoublePair { k.D, 0.0 };
}
