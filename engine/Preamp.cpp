/*
 * Computes the preamp's coefficients, keeps its states in range and runs the signal path, either
 * one sample at a time or as the first of two block passes. processCleanBlock fills cleanBlock and
 * driveBlock, which the drive pass then reads, so it has to run first. Both routes continue from
 * the same member states, and neither calls settle itself.
 */
#include "engine/Preamp.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>

void Preamp::prepare (double newOversampledRate) noexcept
{
    oversampledRate = newOversampledRate;
    oversampledPeriod = 1.0 / newOversampledRate;
    const double T = oversampledPeriod;
    // A pole is the share of a state kept per sample: at 192 kHz, 6.8 microseconds gives
    // exp(-0.766), about 0.465.
    inputPole = std::exp (-T / inputSeconds);
    couplingPole = std::exp (-T / couplingSeconds);
    driveInputPole = std::exp (-T / driveInputSeconds);
    v4GridPole = std::exp (-T / v4GridSeconds);
    driveLowPassPole = std::exp (-twoPi * driveLowPassHz * T);
    // At 192 kHz this is 1/1920, so a full crossfade takes 1920 samples, or 10 ms.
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
    // Starts at the end the switch points to, so no crossfade runs after a reset.
    driveMix = driveOn ? 1.0 : 0.0;
}

void Preamp::designToneStack (const EngineParams& controls) noexcept
{
    toneStack.design (controls, oversampledRate);
    toneStack.clearUnfitted (toneState);
}

void Preamp::settle() noexcept
{
    // cleanHighPassOut can be left out: a non-finite value there reaches driveInputLowPass within
    // the same sample, and cleanCoupling already zeroes tiny values.
    const double states[] = { inputLowPass, v1State.fPrev, v2State.fPrev, v3State.fPrev, v4State.fPrev,
                              toneState[0], toneState[1], toneState[2], toneState[3], toneState[4], toneState[5],
                              cleanHighPassIn, driveInputLowPass, couplingVoltage, v4Grid,
                              driveHighPassOut, driveHighPassIn, driveLowPass };

    for (double s : states)
    {
        if (! std::isfinite (s))
        {
            // One bad state restarts them all, since the stages feed one another and a neighbour
            // may already have taken the value in.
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

// The drive channel is computed even while driveMix is 0, so its states follow the signal and are
// current when it fades in.
double Preamp::processSample (double x) noexcept
{
    const auto& t = *tables;
    const double v1 = t.v1.processAdaa (v1State, lowPass (inputLowPass, screened (x), inputPole));
    const double a = t.v2.processAdaa (v2State, toneStack.process (toneState, v1));
    const double clean = cleanCoupling (cleanHighPassOut, cleanHighPassIn, a, couplingPole);
    const double v3 = t.v3.processAdaa (v3State, lowPass (driveInputLowPass, clean * driveDivider, driveInputPole));
    const double v4 = t.v4.processAdaa (v4State, gainPot (couplingVoltage, v4Grid, t.v4, v3, gainLaw, v4GridPole, oversampledPeriod));
    const double h = highPass (driveHighPassOut, driveHighPassIn, v4, couplingPole);
    const double drive = lowPass (driveLowPass, h * driveVolumeLaw, driveLowPassPole);
    return channelMix (driveMix, clean, drive, driveOn, driveRampStep);
}

// Every sample meets the same operations in the same order as in processSample; only the loops are cut differently.
void Preamp::processCleanBlock (const double* input, int numSamples) noexcept
{
    const auto& t = *tables;
    double* clean = cleanBlock.data();
    double* drive = driveBlock.data();
    auto v1 = v1State, v2 = v2State;
    auto tone = ToneStack::toLanes (toneState);
    double inputState = inputLowPass, out = cleanHighPassOut, in = cleanHighPassIn, driveIn = driveInputLowPass;
    const double pole = inputPole, coupling = couplingPole, divider = driveDivider, drivePole = driveInputPole;

    for (int i = 0; i < numSamples; ++i)
    {
        const double a = t.v1.processAdaa (v1, lowPass (inputState, screened (input[i]), pole));
        const double b = t.v2.processAdaa (v2, toneStack.process (tone, a));
        // Kept for two uses: the drive input just below and the clean side of the crossfade in the
        // drive pass.
        clean[i] = cleanCoupling (out, in, b, coupling);
        drive[i] = lowPass (driveIn, clean[i] * divider, drivePole);
    }

    // The next block and settle read the members, so the local copies have to be written back
    // here.
    v1State = v1;
    v2State = v2;
    toneState = ToneStack::fromLanes (tone);
    inputLowPass = inputState;
    cleanHighPassOut = out;
    cleanHighPassIn = in;
    driveInputLowPass = driveIn;
}
