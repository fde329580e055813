#pragma once

#include "engine/ToneStack.h"
#include "engine/ValveTables.h"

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
    void process (const double* input, double* output, int numSamples) noexcept;
};
