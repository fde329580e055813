#include "engine/Preamp.h"

#include "engine/Numeric.h"

#include <cmath>

void Preamp::prepare (double newOversampledRate) noexcept
{
    oversampledRate = newOversampledRate;
    oversampledPeriod = 1.0 / newOversampledRate;
    const double T = oversampledPeriod;
    inputPole = std::exp (-T / inputSeconds);
    couplingPole = std::exp (-T / couplingSeconds);
    driveInputPole = std::exp (-T / driveInputSeconds);
    v4GridPole = std::exp (-T / v4GridSeconds);
    driveLowPassPole = std::exp (-twoPi * driveLowPassHz * T);
    driveRampStep = 1.0 / (driveRampSeconds * newOversampledRate);
    toneStack.prepare (newOversampledRate);
    reset();
}

void Preamp::reset() noexcept
{
    inputLowPass = 0.0;
    v1State = tables->v1.restingState();
    v2State = tables->v2.restingState();
    v3State = tables->v3.restingState();
    v4State = tables->v4.restingState();
    toneState = {};
    cleanHighPassOut = cleanHighPassIn = 0.0;
    driveInputLowPass = 0.0;
    couplingVoltage = 0.0;
    v4Grid = 0.0;
    driveHighPassOut = driveHighPassIn = 0.0;
    driveLowPass = 0.0;
    driveMix = driveOn ? 1.0 : 0.0;
}

void Preamp::designToneStack (const EngineParams& controls) noexcept
{
    toneStack.design (controls, oversampledRate);
    toneStack.clearUnfitted (toneState);
}

void Preamp::settle() noexcept
{
    const double states[] = { inputLowPass, v1State.fPrev, v2State.fPrev, v3State.fPrev, v4State.fPrev,
                              toneState[0], toneState[1], toneState[2], toneState[3], toneState[4], toneState[5],
                              cleanHighPassIn, driveInputLowPass, couplingVoltage, v4Grid,
                              driveHighPassOut, driveHighPassIn, driveLowPass };

    for (double s : states)
    {
        if (! std::isfinite (s))
        {
            reset();
            return;
        }
    }

    flushDenormal (inputLowPass);
    flushDenormal (driveInputLowPass);
    flushDenormal (v4Grid);
    flushDenormal (driveLowPass);
    flushDenormal (driveHighPassOut);
    flushDenormal (driveHighPassIn);
    flushDenormal (couplingVoltage);

    for (auto& s : toneState)
        flushDenormal (s);
}

double Preamp::processSample (double x) noexcept
{
    const auto& t = *tables;

    // A non-finite sample would stay in every state below; it counts as silence.
    if (! std::isfinite (x))
        x = 0.0;

    inputLowPass = x + (inputLowPass - x) * inputPole;
    const double v1 = t.v1.processAdaa (v1State, inputLowPass);
    const double a = t.v2.processAdaa (v2State, toneStack.process (toneState, v1));

    double clean = (a + cleanHighPassOut - cleanHighPassIn) * couplingPole;
    cleanHighPassIn = a;
    cleanHighPassOut = clean;

    if (std::abs (clean) < 1e-20)
        clean = cleanHighPassOut = 0.0;

    const double divided = clean * driveDivider;
    driveInputLowPass = divided + (driveInputLowPass - divided) * driveInputPole;
    const double v3 = t.v3.processAdaa (v3State, driveInputLowPass);

    const double pot = (v3 - couplingVoltage) * gainLaw;
    v4Grid = pot + (v4Grid - pot) * v4GridPole;
    const double v4 = t.v4.processAdaa (v4State, v4Grid);

    // V4's grid current charges the coupling capacitor, shifting the grid down while it conducts.
    const double gridAmps = t.v4.gridCurrentAt (v4Grid);
    couplingVoltage = couplingVoltage + (gridAmps * gainLaw + (v3 - couplingVoltage) / gainPotOhms) * oversampledPeriod / couplingFarads;

    const double h = (v4 + driveHighPassOut - driveHighPassIn) * couplingPole;
    driveHighPassIn = v4;
    driveHighPassOut = h;

    const double volume = h * driveVolumeLaw;
    driveLowPass = volume + (driveLowPass - volume) * driveLowPassPole;

    const double target = driveOn ? 1.0 : 0.0;

    if (std::abs (target - driveMix) <= driveRampStep)
        driveMix = target;
    else
        driveMix += target > driveMix ? driveRampStep : -driveRampStep;

    return clean + (driveLowPass - clean) * driveMix;
}

void Preamp::process (const double* input, double* output, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = processSample (input[i]);

    settle();
}
