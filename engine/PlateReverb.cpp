/*
 * Turns one mono sample into a stereo pair by ringing it round two delay loops that feed each
 * other. process first reads both outputs from the tank, then sends the input through the
 * pre-delay, a one-pole low-pass and four allpasses in series, and adds the result to each half
 * along with the other half's delay 2. Reads and writes count back from a write index that stands
 * still until the sample is finished. prepare must size the lines before the first process;
 * neither it nor reset touches decay, which Rack::setLaws writes.
 */
#include "engine/PlateReverb.h"

#include "engine/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
    // Lengths at the design rate. The taps of one side read the other half's delay 1, allpass and
    // delay 2 with signs +, +, -, +, then its own delay 1, allpass and delay 2, all with sign -.
    struct TankHalfDesign
    {
        int modulated, delay1, allpass, delay2;
        std::array<int, 7> outputTaps;
    };

    constexpr TankHalfDesign leftDesign  { 672, 4453, 1800, 3720, { 266, 2974, 1913, 1996, 1990, 187, 1066 } };
    constexpr TankHalfDesign rightDesign { 908, 4217, 2656, 3163, { 353, 3627, 1228, 2673, 2111, 335, 121 } };
    constexpr std::array<int, 4> diffuserDesign { 142, 107, 379, 277 };
    constexpr double excursionDesign = 16.0;
    constexpr double lfoHz = 0.8;
    constexpr double preDelaySeconds = 0.012;

    float& slot (DelayLine& line, int samplesBack) noexcept
    {
        // The mask stands in for a modulo, so the storage must be a power of two long. It also
        // wraps negative indices: with 8 slots, 5 back from index 2 is -3 & 7 = 5.
        return line.storage[(size_t) ((line.writeIndex - samplesBack) & line.mask)];
    }

    double readBack (const DelayLine& line, int samplesBack) noexcept
    {
        return line.storage[(size_t) ((line.writeIndex - samplesBack) & line.mask)];
    }

    double readInterpolated (const DelayLine& line, double samplesBack) noexcept
    {
        // samplesBack is positive, so the cast rounds down: 1100.25 takes three quarters of sample
        // 1100 and one quarter of the older 1101.
        const int i = (int) samplesBack;
        const double f = samplesBack - i;
        const double a = readBack (line, i), b = readBack (line, i + 1);
        return (float) (a + (b - a) * f);
    }

    // Written at the write index; the index itself moves only once the whole sample is done.
    double allpass (DelayLine& line, int length, double g, double x) noexcept
    {
        const double d = readBack (line, length);
        const double v = x + g * d;
        slot (line, 0) = (float) v;
        // With g at 0.5, a lone 1 comes out as -0.5 at once and as 1 - 0.5 * 0.5 = 0.75 one length
        // later.
        return d - g * v;
    }

    void advance (DelayLine& line) noexcept
    {
        line.writeIndex = (line.writeIndex + 1) & line.mask;
    }

    double outputTaps (const PlateTankHalf& own, const PlateTankHalf& other) noexcept
    {
        const auto& t = own.outputTaps;
        // A tap has to fit the line it reads, not its own side's: the left side's 2974 reads the
        // right side's delay 1, 4217 long.
        return PlateReverb::outputGain * (readBack (other.delay1, t[0]) + readBack (other.delay1, t[1])
                                          - readBack (other.allpass, t[2]) + readBack (other.delay2, t[3])
                                          - readBack (own.delay1, t[4]) - readBack (own.allpass, t[5])
                                          - readBack (own.delay2, t[6]));
    }

    void prepareHalf (PlateTankHalf& half, const TankHalfDesign& design, double scale)
    {
        half.modulatedLength = PlateReverb::scaledLength (design.modulated, scale);
        half.delay1Length = PlateReverb::scaledLength (design.delay1, scale);
        half.allpassLength = PlateReverb::scaledLength (design.allpass, scale);
        half.delay2Length = PlateReverb::scaledLength (design.delay2, scale);

        for (size_t i = 0; i < design.outputTaps.size(); ++i)
            half.outputTaps[i] = PlateReverb::scaledLength (design.outputTaps[i], scale);

        // Room for the modulation's full excursion and the interpolated read's second sample.
        const int spare = (int) std::ceil (excursionDesign * scale) + 2;
        // At 48 kHz the left side's 672 becomes 1084 and the spare is ceil (25.8) + 2 = 28. The
        // longest read, 1109.8 back, takes samples 1109 and 1110, inside the 1112 asked for.
        half.modulatedAllpass.allocate (half.modulatedLength + spare);
        half.delay1.allocate (half.delay1Length + spare);
        half.allpass.allocate (half.allpassLength + spare);
        half.delay2.allocate (half.delay2Length + spare);
    }

    void clearHalf (PlateTankHalf& half) noexcept
    {
        half.modulatedAllpass.clear();
        half.delay1.clear();
        half.allpass.clear();
        half.delay2.clear();
        half.dampState = 0.0;
    }

    void advanceHalf (PlateTankHalf& half) noexcept
    {
        advance (half.modulatedAllpass);
        advance (half.delay1);
        advance (half.allpass);
        advance (half.delay2);
    }
}

int PlateReverb::scaledLength (int designLength, double lengthScale) noexcept
{
    return std::max (1, (int) std::lround (designLength * lengthScale));
}

void PlateReverb::prepare (double newSampleRate, int latencySamples)
{
    sampleRate = newSampleRate;
    scale = sampleRate / designRate;
    lfoIncrement = lfoHz / sampleRate;
    excursionSamples = excursionDesign * scale;
    // Both one-poles keep the paper's time constants at any rate.
    bandwidth = 1.0 - std::pow (0.0005, designRate / sampleRate);
    // About 0.478 at 48 kHz against 0.65 at the design rate: shorter samples need a smaller step
    // each.
    damping = 1.0 - std::pow (0.35, designRate / sampleRate);
    // The rack's round trip through the half-bands already delays the return by its latency.
    preDelay = std::max (1, (int) std::lround (preDelaySeconds * sampleRate) - latencySamples);

    preDelayLine.allocate (preDelay + 2);

    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        diffuserLengths[i] = scaledLength (diffuserDesign[i], scale);
        diffusers[i].allocate (diffuserLengths[i]);
    }

    prepareHalf (left, leftDesign, scale);
    prepareHalf (right, rightDesign, scale);
    reset();
}

void PlateReverb::reset() noexcept
{
    preDelayLine.clear();

    for (auto& line : diffusers)
        line.clear();

    clearHalf (left);
    clearHalf (right);
    bandwidthState = 0.0;
    lfoPhase = 0.0;
}

void PlateReverb::runTankHalf (PlateTankHalf& half, double input, double modulatedDelay) noexcept
{
    const double d = readInterpolated (half.modulatedAllpass, modulatedDelay);
    // The same recursion as allpass, but around a fractional read and with a negative gain, so a
    // lone 1 leaves as +0.7 at once.
    const double v = input + modulatedGain * d;
    slot (half.modulatedAllpass, 0) = (float) v;
    slot (half.delay1, 0) = (float) (d - modulatedGain * v);

    // Delay 1 is read after its write in the same sample, so it delays by exactly its length.
    half.dampState += (readBack (half.delay1, half.delay1Length) - half.dampState) * damping;
    // decay acts here and again where process crosses the halves, so a trip round both multiplies
    // by it four times: 0.54 leaves about 0.085.
    slot (half.delay2, 0) = (float) allpass (half.allpass, half.allpassLength, tankAllpassGain, decay * half.dampState);
}

void PlateReverb::process (double x, double& outLeft, double& outRight) noexcept
{
    // The taps see the tank as it was before this sample's writes.
    outLeft = outputTaps (left, right);
    outRight = outputTaps (right, left);

    slot (preDelayLine, 0) = (float) x;
    bandwidthState += (readBack (preDelayLine, preDelay) - bandwidthState) * bandwidth;

    double w = bandwidthState;

    for (size_t i = 0; i < diffusers.size(); ++i)
        w = allpass (diffusers[i], diffuserLengths[i], diffuserGains[i], w);

    // Both values were written in earlier samples, as a length is at least 1, so it does not
    // matter which half runs first.
    const double fromLeft = readBack (left.delay2, left.delay2Length);
    const double fromRight = readBack (right.delay2, right.delay2Length);

    // The phase counts cycles from 0 to 1; at 48 kHz one sweep takes 60000 samples. The halves get
    // opposite signs, so one lengthens while the other shortens.
    const double excursion = excursionSamples * std::sin (twoPi * lfoPhase);
    lfoPhase += lfoIncrement;

    if (lfoPhase >= 1.0)
        lfoPhase -= 1.0;

    // The floor of 1 keeps the interpolated read off the slot about to be written, which still
    // holds the line's oldest sample.
    runTankHalf (left, w + decay * fromRight, std::max (1.0, left.modulatedLength + excursion));
    runTankHalf (right, w + decay * fromLeft, std::max (1.0, right.modulatedLength - excursion));

    advance (preDelayLine);

    for (auto& line : diffusers)
        advance (line);

    advanceHalf (left);
    advanceHalf (right);

    // With no input these states shrink exponentially and would linger as denormals, which many
    // processors handle slowly.
    flushDenormal (bandwidthState);
    flushDenormal (left.dampState);
    flushDenormal (right.dampState);

    // A tank that overflowed would ring forever; start again from silence.
    if (! std::isfinite (left.dampState + right.dampState + bandwidthState))
        reset();
}
