#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct TunerCapture;

// Turns the tuner capture's ring into a steady note reading. Runs on the message thread, never on the audio thread,
// and allocates nothing: every buffer is a member.
class PitchTracker
{
public:
    // What the tracker reads of a capture, so that a test can feed it without an audio thread.
    struct Source
    {
        virtual ~Source() = default;
        virtual double ringRate() const noexcept = 0;
        // Acquire load: the ring samples below the returned count are visible.
        virtual std::uint64_t writeCount() const noexcept = 0;
        // destination[i] = ring[(first + i) & 8191]; the samples may be overwritten meanwhile.
        virtual void copy (std::uint64_t first, float* destination, int count) const noexcept = 0;
    };

    struct Reading
    {
        bool hasNote = false;
        int note = 0;             // MIDI number against A = 440 Hz
        float cents = 0.0f;       // -50..50
        float frequency = 0.0f;   // Hz
    };

    static constexpr int windowLength = 2645;
    static constexpr int largestLag = 1127;

    PitchTracker() noexcept;

    void reset (std::uint64_t writeCount) noexcept;
    void update (const Source&) noexcept;
    void update (const TunerCapture&) noexcept;

    // The newest windowLength samples are window[maxLag .. maxLag + windowLength - 1]; lags 1..maxLag.
    std::optional<double> estimatePitch (const float* window, double ringRate, int maxLag) noexcept;

    const Reading& getReading() const noexcept { return reading; }
    float getLevelDb() const noexcept { return levelDb; }

private:
    static constexpr int frameLength = 512;
    static constexpr int fftSize = 4096;
    static_assert (largestLag + windowLength <= fftSize, "the correlation must not wrap around");

    void correlate (const float* window, int maxLag) noexcept;
    void transform() noexcept;

    float medianOfHistory() const noexcept;
    double refineByPhase (const float* window, int maxLag, double hz, double ringRate) const noexcept;

    // The analysis window, then the difference function, then its normalised form (lag 0 unused).
    std::array<float, largestLag + windowLength> window {};
    std::array<float, largestLag + 1> difference {};
    std::array<float, largestLag + 1> normalised {};
    std::array<double, frameLength> hann {};
    std::array<double, fftSize> fftRe {}, fftIm {};
    std::array<double, fftSize / 2> twiddleCos {}, twiddleSin {};

    std::array<float, 3> history {};
    int historyCount = 0;
    int candidateNote = -1000;
    int stableCount = 0;
    Reading reading;
    float levelDb = -120.0f;
    bool gateOpen = false, lockedBefore = false;
    std::uint64_t openedAt = 0, lastAnalysis = 0, lastLock = 0;
};
