#pragma once

// The fuzz pedal "Dravo", at four times the host rate: two high-passed gain stages into an asymmetric tanh
// clipper whose operating point follows its own output, then a 5.5 kHz low-pass, a 16 Hz high-pass and the
// volume.

// Shared by both pedal chains: the coefficients at the four-times rate, and the knobs' gain and volume.
struct FuzzConstants
{
    double inputHighPass1 = 0.0, inputHighPass2 = 0.0;
    double clipPositive = 1.1, clipNegative = 0.6;
    double inverseClipPositive = 1.0 / 1.1, inverseClipNegative = 1.0 / 0.6;    // written by prepare from the two above
    double biasCoefficient = 0.0, biasDepth = 0.6;
    double outputLowPass = 0.0, outputHighPass = 0.0;
    double gain = 1.0, volume = 0.0;

    void prepare (double oversampledRate) noexcept;
};

// One chain's fuzz; all zero is the state of silence.
struct FuzzState
{
    double hp1In = 0.0, hp1Out = 0.0;
    double hp2In = 0.0, hp2Out = 0.0;
    double lastU = 0.0, lastF = 0.0;
    double bias = 0.0;
    double lowPass = 0.0;
    double hp3In = 0.0, hp3Out = 0.0;

    // The filters ring down toward zero while the fuzz is on in silence; once per call suits their poles.
    void flush() noexcept;
};

struct Fuzz
{
    static double process (const FuzzConstants& c, FuzzState& s, double x) noexcept;
    // The clipper alone, with first-order antiderivative anti-aliasing.
    static double clip (const FuzzConstants& c, FuzzState& s, double u) noexcept;
};

// a^2 log cosh (u/a), the antiderivative of a tanh (u/a), with a = clipPositive for u >= 0, else clipNegative.
double fuzzAntiderivative (const FuzzConstants& c, double u) noexcept;
