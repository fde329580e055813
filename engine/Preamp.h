#pragma once

#include "engine/ToneStack.h"
#include "engine/ValveTables.h"

#include <algorithm>
#include <array>
#include <cmath>

// The two-channel valve front end at the oversampled rate, in volts at the first grid. Clean: input
// low-pass, V1, tone stack with the clean volume, V2, coupling high-pass. Drive, fed from the clean signal:
// divider and low-pass, V3, coupling capacitor and gain pot loaded by V4's grid current, low-pass, V4,
// coupling high-pass, drive volume, low-pass. The output crossfades from clean to drive by driveMix.
struct Preamp
{
    static constexpr double inputSeconds = 6.8e-6, couplingSeconds = 0.022, driveInputSeconds = 3.0e-6;
    static constexpr double v4GridSeconds = 1.0e-5, driveLowPassHz = 6500.0, driveRampSeconds = 0.01;
    static constexpr double couplingFarads = 4.7e-9, gainPotOhms = 250.0e3;

    std::shared_ptr<const ValveTables> tables = sharedValveTables();
    ToneStack toneStack;

    // coefficients: written by prepare
    double oversampledRate = 192000.0, oversampledPeriod = 1.0 / 192000.0;
    double inputPole = 0.0, couplingPole = 0.0, driveInputPole = 0.0, v4GridPole = 0.0, driveLowPassPole = 0.0;
    double driveRampStep = 0.0;                             // driveMix travel per sample

    // laws: written once per engine call
    double driveDivider = 0.0353037767;                     // the drive channel's input divider
    double gainLaw = 0.1, driveVolumeLaw = 0.1;
    bool driveOn = true;                                    // where driveMix is heading

    // state: zeroed (the valve stages at rest) by reset
    double inputLowPass = 0.0;
    AdaaState v1State, v3State, v2State, v4State;
    ToneStack::State toneState {};
    double cleanHighPassOut = 0.0, cleanHighPassIn = 0.0;
    double driveInputLowPass = 0.0;
    double couplingVoltage = 0.0;                           // across the capacitor in front of the gain pot
    double v4Grid = 0.0;
    double driveHighPassOut = 0.0, driveHighPassIn = 0.0;
    double driveLowPass = 0.0;
    double driveMix = 1.0;

    Preamp() { prepare (oversampledRate); }

    // Keeps the tone stack's setting and discretises it again at the new rate.
    void prepare (double newOversampledRate) noexcept;
    void reset() noexcept;

    // The crossfade straight to its end: for a new setting or a restart, never while playing.
    void snapDrive (bool on) noexcept   { driveOn = on; driveMix = on ? 1.0 : 0.0; }

    // The clean volume sits inside the tone stack, so it sets both channels' level.
    void designToneStack (const EngineParams& controls) noexcept;

    // Once per call: decayed states become 0; a state driven out of range starts again from rest.
    void settle() noexcept;

    double processSample (double x) noexcept;

    // The same sound as processSample, in two loops over blocks of a few recursions each: each recursion
    // waits on its own last sample only, so the work of the valve curves runs alongside it. Each output
    // sample is also handed to next (index, sample) as soon as it is made, so a stage with a feedback
    // loop of its own can run in the same loop and overlap its wait with the preamp's.
    template <typename Next>
    void process (const double* input, double* output, int numSamples, Next&& next) noexcept
    {
        for (int start = 0; start < numSamples; start += blockSamples)
        {
            const int n = std::min (blockSamples, numSamples - start);
            processCleanBlock (input + start, n);
            processDriveBlock (output + start, n, [&next, start] (int i, double y) { next (start + i, y); });
        }

        settle();
    }

    void process (const double* input, double* output, int numSamples) noexcept
    {
        process (input, output, numSamples, [] (int, double) {});
    }

private:
    static constexpr int blockSamples = 256;

    std::array<double, blockSamples> cleanBlock {}, driveBlock {};

    // The steps of processSample on states passed in: the block passes run them on local copies, which
    // the compiler keeps in registers, where a member would be stored and loaded back around every
    // write to the block.
    static double screened (double x) noexcept
    {
        // A non-finite sample would stay in every state below; it counts as silence.
        return std::isfinite (x) ? x : 0.0;
    }

    static double lowPass (double& state, double x, double pole) noexcept
    {
        state = x + (state - x) * pole;
        return state;
    }

    static double highPass (double& out, double& in, double x, double pole) noexcept
    {
        const double h = (x + out - in) * pole;
        in = x;
        out = h;
        return h;
    }

    static double cleanCoupling (double& out, double& in, double a, double pole) noexcept
    {
        double clean = highPass (out, in, a, pole);

        if (std::abs (clean) < 1e-20)
            clean = out = 0.0;

        return clean;
    }

    // V3 through the gain pot into V4's grid; returns the grid voltage.
    static double gainPot (double& coupling, double& grid, const TriodeStageTable& v4, double v3, double gain, double gridPole,
                           double period) noexcept
    {
        const double pot = (v3 - coupling) * gain;
        grid = pot + (grid - pot) * gridPole;

        // V4's grid current charges the coupling capacitor, shifting the grid down while it conducts.
        // Products by constants rather than quotients: this is the gain pot's own feedback loop.
        const double gridAmps = v4.gridCurrentAt (grid);
        coupling = coupling + (gridAmps * gain + (v3 - coupling) * (1.0 / gainPotOhms)) * (period * (1.0 / couplingFarads));
        return grid;
    }

    static double channelMix (double& mix, double clean, double drive, bool on, double step) noexcept
    {
        const double target = on ? 1.0 : 0.0;

        if (std::abs (target - mix) <= step)
            mix = target;
        else
            mix += target > mix ? step : -step;

        return clean + (drive - clean) * mix;
    }

    // Input low-pass, V1, tone stack, V2 and the clean coupling, and the drive channel's input, into the blocks.
    void processCleanBlock (const double* input, int numSamples) noexcept;

    // The drive channel from V3 on, and the crossfade of the two channels into output.
    template <typename Next>
    void processDriveBlock (double* output, int numSamples, Next&& next) noexcept
    {
        const auto& t = *tables;
        const double* clean = cleanBlock.data();
        const double* drive = driveBlock.data();
        auto v3 = v3State, v4 = v4State;
        double coupling = couplingVoltage, grid = v4Grid;
        double out = driveHighPassOut, in = driveHighPassIn, lp = driveLowPass, mix = driveMix;
        const double gain = gainLaw, gridPole = v4GridPole, period = oversampledPeriod;
        const double pole = couplingPole, volume = driveVolumeLaw, lpPole = driveLowPassPole, step = driveRampStep;
        const bool on = driveOn;

        for (int i = 0; i < numSamples; ++i)
        {
            const double a = t.v3.processAdaa (v3, drive[i]);
            const double b = t.v4.processAdaa (v4, gainPot (coupling, grid, t.v4, a, gain, gridPole, period));
            const double h = highPass (out, in, b, pole);
            const double y = channelMix (mix, clean[i], lowPass (lp, h * volume, lpPole), on, step);
            output[i] = y;
            next (i, y);
        }

        v3State = v3;
        v4State = v4;
        couplingVoltage = coupling;
        v4Grid = grid;
        driveHighPassOut = out;
        driveHighPassIn = in;
        driveLowPass = lp;
        driveMix = mix;
    }
};
