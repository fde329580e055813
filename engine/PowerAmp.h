#pragma once

#include "engine/ValveTables.h"

#include <algorithm>
#include <cmath>

// The push-pull output stage at the oversampled rate, inside a global negative-feedback loop. The feedback
// is taken after the output's high-pass and low-pass and passes a low-pass set by presence, so more presence
// feeds back less treble. The supply sags with the output's envelope, lowering the drive into the curve and
// scaling the output down.
struct PowerAmp
{
    static constexpr double powerDrive = 30.0, feedbackAmount = 1.0, sagDepth = 0.12;
    static constexpr double attackSeconds = 0.03, releaseSeconds = 0.2;
    static constexpr double highPassHz = 30.0, lowPassHz = 12000.0;

    // Each output channel runs its own loop.
    struct ChannelState
    {
        AdaaState stage;
        double envelope = 0.0;
        double feedback = 0.0;                  // the presence low-pass, fed back one sample later
        double highPassOut = 0.0, highPassIn = 0.0;
        double lowPass = 0.0;
    };

    std::shared_ptr<const ValveTables> tables = sharedValveTables();

    // coefficients: written by prepare
    double attack = 0.0, release = 0.0, highPassPole = 0.0, lowPassPole = 0.0;

    // laws: written once per engine call (presence depends on the rate too)
    double masterGain = 0.0599943;
    double presencePole = 0.0;                  // the feedback low-pass: 20 kHz at presence 0 down to 1.5 kHz at 10

    PowerAmp() { prepare (192000.0); }

    void prepare (double oversampledRate) noexcept;

    void reset (ChannelState& s) const noexcept     { s = {}; s.stage = tables->power.restingState(); }

    // Once per call: decayed states become 0; a loop driven out of range starts again from rest.
    void settle (ChannelState& s) const noexcept;

    double processSample (ChannelState& s, double x) const noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        // The loop's speed is the length of the path from one sample's output to the next one's drive, so
        // the work that does not wait on that output is kept off it: the sag's reciprocal waits only on the
        // envelope, the input's share of the drive on nothing.
        const double sag = 1.0 - s.envelope * sagDepth;
        const double inverseSag = 1.0 / sag;
        const double u = (x * (masterGain * powerDrive) - s.feedback * (feedbackAmount * powerDrive)) * inverseSag;
        const double y = tables->power.processAdaa (s.stage, u) * sag;

        const double level = std::min (std::abs (y), 1.0);
        s.envelope = s.envelope + (level - s.envelope) * (level > s.envelope ? attack : release);

        // High-pass, low-pass and presence low-pass are linear in y: the feedback is one product and one sum
        // away from it, the rest computed from the states the sample started with.
        const double toLowPass = 1.0 - lowPassPole, toPresence = 1.0 - presencePole;
        const double held = toPresence * (toLowPass * highPassPole * (s.highPassOut - s.highPassIn) + lowPassPole * s.lowPass)
                          + presencePole * s.feedback;
        s.feedback = toPresence * toLowPass * highPassPole * y + held;

        const double h = (y + s.highPassOut - s.highPassIn) * highPassPole;
        s.highPassIn = y;
        s.highPassOut = h;
        s.lowPass = h + (s.lowPass - h) * lowPassPole;
        return s.lowPass;
    }

    void process (ChannelState& s, const double* input, double* output, int numSamples) const noexcept;
    // Both channels side by side: each loop's feedback waits on its last sample, so one computes while the other waits.
    void process (ChannelState& left, ChannelState& right, const double* inputLeft, const double* inputRight,
                  double* outputLeft, double* outputRight, int numSamples) const noexcept;
};
