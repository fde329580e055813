/*
 * Turns an audio file into a level-matched impulse response on a worker thread and hands it to the
 * convolution. A load runs as a pool job: readIrFile decodes at most three seconds, analyseIr
 * cleans, trims and measures them, and installIr publishes the record under the processor's lock.
 * The gain comes from comparing band energies of the response, taken through the Direct chain,
 * with those of a reference cabinet rendered once by the engine itself. A stop request is polled
 * between the slow steps, and results computed after it has fired are discarded.
 */
#include "processor/IrImport.h"

#include "processor/TarnfellProcessor.h"
#include "processor/WavMetadataMask.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
const juce::String notReadable = "Not a WAV, AIFF or FLAC file this can read.";
const juce::String rateOutside = "The file's sample rate is outside 8 kHz to 384 kHz.";
const juce::String noAudio = "The file has no audio in it.";
const juce::String readFailed = "The file could not be read.";
const juce::String silent = "The file is silent.";
const juce::String stopped = "The load was stopped.";

// Band weights, 50 Hz to 12.6 kHz: how much each band counts toward the heard level.
constexpr BandEnergies bandWeights {
    0.000224, 0.000393, 0.007299, 0.004675, 0.009723, 0.032988, 0.019653, 0.07428,  0.075751,
    0.071466, 0.093942, 0.127922, 0.117966, 0.11612,  0.10659,  0.060644, 0.030477, 0.017297,
    0.011724, 0.008283, 0.005453, 0.003449, 0.002074, 0.0011,   0.000508,
};

bool isRateSupported (double rate) { return rate >= 8000.0 && rate <= 384000.0; }   // NaN fails

// A FIFO or a device would block the worker on open or read; only plain files are read.
bool isRegularFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.existsAsFile();
   #else
    // stat follows symbolic links, so a link to a plain file passes while a link to a device is
    // refused.
    struct stat info {};
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
   #endif
}

// Holds the processor by reference, so the processor must outlive the job; the file is a copy and
// may change at the caller. The pool's exit flag becomes the stop request that is polled all the
// way down to bandEnergies.
class IrLoadJob : public juce::ThreadPoolJob
{
public:
    IrLoadJob (TarnfellProcessor& p, const juce::File& f) : ThreadPoolJob ("IR load"), processor (p), file (f) {}

    JobStatus runJob() override
    {
        processor.runIrLoadJob (file, [this] { return shouldExit(); });
        return jobHasFinished;
    }

private:
    TarnfellProcessor& processor;
    const juce::File file;
};

// An index past the end counts as "not a digit", which lets the name scan look ahead without
// checking the length first.
bool isDigit (const char* text, size_t i, size_t size) { return i < size && text[i] >= '0' && text[i] <= '9'; }

// Returns 0 for a digit that is no known speaker count, and the scan then goes on; four and eight
// speakers share size 3.
int sizeForSpeakerCount (char count)
{
    switch (count)
    {
        case '1': return 1;
        case '2': return 2;
        case '4': case '8': return 3;
        default: return 0;
    }
}
} // namespace

// Guesses the size from the file name in two passes, the second only when the first finds nothing:
// "Open 2 x 12" gives 2, "412 bright" gives 3, and "112 in 4x12" gives 3 because the "x" form wins
// wherever it stands. Scanning bytes is sound in UTF-8, where no byte of a longer character equals
// an ASCII one.
int irCabinetSize (const juce::String& name)
{
    const auto lower = name.toLowerCase();
    const char* text = lower.toRawUTF8();
    const size_t size = lower.getNumBytesAsUTF8();

    // "NxDD": a lone digit, optional spaces, "x", optional spaces and exactly two digits.
    for (size_t i = 0; i < size; ++i)
    {
        if (! isDigit (text, i, size) || (i > 0 && isDigit (text, i - 1, size)))
            continue;
        size_t j = i + 1;
        while (j < size && text[j] == ' ')
            ++j;
        if (j >= size || text[j] != 'x')
            continue;
        ++j;
        while (j < size && text[j] == ' ')
            ++j;
        // The third test refuses longer numbers, so "4x100" is not taken for a cabinet.
        if (isDigit (text, j, size) && isDigit (text, j + 1, size) && ! isDigit (text, j + 2, size))
            if (const int cabinetSize = sizeForSpeakerCount (text[i]); cabinetSize != 0)
                return cabinetSize;
    }

    // "N10" or "N12": three digits standing alone, the speaker count first.
    for (size_t i = 0; i + 3 <= size; ++i)
    {
        // Digits on either side rule out longer numbers: "2412" yields neither "241" nor "412".
        if ((i > 0 && isDigit (text, i - 1, size)) || ! isDigit (text, i, size) || ! isDigit (text, i + 1, size)
            || ! isDigit (text, i + 2, size) || isDigit (text, i + 3, size))
            continue;
        if (text[i + 1] == '1' && (text[i + 2] == '0' || text[i + 2] == '2'))
            if (const int cabinetSize = sizeForSpeakerCount (text[i]); cabinetSize != 0)
                return cabinetSize;
    }

    // A name without a recognised size counts as the four-speaker size.
    return 3;
}

void TarnfellProcessor::installIr (std::unique_ptr<IrRecord> record, const juce::String& errorText)
{
    // The copy for the audio side is made before the lock is taken, so readers of the state do not
    // wait for it. A null record, or one without a response, hands over an empty IrRecord instead.
    auto audioCopy = record != nullptr && record->holdsResponse() ? record->copyWithGain() : std::make_unique<IrRecord>();
    {
        const juce::ScopedLock sl (lock);
        currentIr = std::move (record);
        lastIrError = errorText;
        // Offered under the same lock that guards currentIr, so two installs cannot leave the
        // record of one beside the pending copy of the other.
        convolution.offer (std::move (audioCopy));
    }
    sendChangeMessage();
}

IrInfo TarnfellProcessor::getIrInfo() const
{
    IrInfo info;
    const juce::ScopedLock sl (lock);
    if (currentIr != nullptr && currentIr->holdsResponse())
    {
        info.name = currentIr->name;
        info.truncated = currentIr->truncated;
        info.gainDb = currentIr->gainDb;
        info.lawDb = currentIr->lawDb;
        info.cabinetSize = irCabinetSize (currentIr->name);
    }
    // Filled in whether or not a response is held: after a failed load the error stands beside the
    // earlier response, which stays in effect.
    info.error = lastIrError;
    info.finishedLoads = irLoadsFinished;
    return info;
}

// Measures the mean squared magnitude of the spectrum in each band at eight probe frequencies. The
// sum is not divided by the sample count, so a unit impulse reads 1 in every band that lies below
// half the sample rate. A stop leaves the remaining bands at 0, so the caller must check the
// request before using the result.
BandEnergies bandEnergies (const float* samples, int count, double sampleRate, const StopRequest& shouldStop)
{
    BandEnergies energies {};
    for (int b = 0; b < numIrBands; ++b)
    {
        if (shouldStop && shouldStop())
            break;

        // Bands are a tenth of a decade apart with 1 kHz at b = 13: b = 0 gives about 50 Hz and b
        // = 24 about 12.6 kHz.
        const double centreHz = 1000.0 * std::pow (10.0, (b - 13) / 10.0);
        const double lo = centreHz * std::pow (10.0, -0.05), ratio = std::pow (10.0, 0.1);
        double sum = 0.0;
        for (int j = 0; j < 8; ++j)
        {
            // The geometric centre of one eighth of the band: the 1 kHz band starts at about 891
            // Hz, and its first probe is near 904 Hz.
            const double probeHz = std::sqrt (lo * std::pow (ratio, j / 8.0) * lo * std::pow (ratio, (j + 1) / 8.0));
            // A skipped probe adds nothing, yet the sum is still divided by 8, so a band across
            // half the sample rate reads lower.
            if (probeHz >= sampleRate / 2.0)
                continue;

            // The phasor e^(-i w n) by one complex multiplication per sample, set exactly every 1024th sample.
            const double w = juce::MathConstants<double>::twoPi * probeHz / sampleRate;
            const double stepRe = std::cos (w), stepIm = -std::sin (w);
            double re = 0.0, im = 0.0, phaseRe = 1.0, phaseIm = 0.0;
            for (int n = 0; n < count; ++n)
            {
                // Rounding errors of the repeated multiplication would otherwise build up over a
                // long response.
                if (n % 1024 == 0)
                {
                    phaseRe = std::cos (w * n);
                    phaseIm = -std::sin (w * n);
                }
                re += samples[n] * phaseRe;
                im += samples[n] * phaseIm;
                // Kept apart because the next line still needs the old phaseRe.
                const double nextRe = phaseRe * stepRe - phaseIm * stepIm;
                phaseIm = phaseRe * stepIm + phaseIm * stepRe;
                phaseRe = nextRe;
            }
            sum += re * re + im * im;
        }
        energies[(size_t) b] = sum / 8.0;
    }
    return energies;
}

// A null b counts as 1 in every band. Multiplying a by b gives the energy of two sections in
// series, without having to convolve them.
double weightedBandSum (const BandEnergies& a, const BandEnergies* b, const BandEnergies& weights)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += a[i] * (b != nullptr ? (*b)[i] : 1.0) * weights[i];
    return sum;
}

// Sends a unit impulse through a fresh engine set to the cabinet section alone and measures what
// comes out. 16384 samples at 48 kHz are about a third of a second, fed in pieces because one call
// takes at most maxCallSamples.
BandEnergies renderReferenceResponse (int cabIndex)
{
    constexpr int length = 16384;
    constexpr double rate = 48000.0;

    auto engine = std::make_unique<AmpEngine>();
    engine->prepare (rate);
    engine->setRenderMode (AmpEngine::RenderMode::cabinetOnly);
    EngineParams params;
    params.cab = cabIndex;
    params.micType = MicChoice::dynamic;
    params.speaker = SpeakerChoice::green;
    engine->setParameters (params);

    std::vector<float> response (length, 0.0f);
    response[0] = 1.0f;
    float* channels[1] = { response.data() };
    for (int start = 0; start < length; start += AmpEngine::maxCallSamples)
        engine->process (channels, 1, 1, start, juce::jmin (AmpEngine::maxCallSamples, length - start));
    return bandEnergies (response.data(), length, rate);
}

// Rendered on the first call and shared from then on; the language makes the initialisation of a
// local static thread-safe, so concurrent first callers wait for one result.
const LevelReference& levelReference()
{
    static const LevelReference reference = []
    {
        LevelReference r;
        r.cab = renderReferenceResponse (CabChoice::open1x12);
        r.direct = renderReferenceResponse (CabChoice::direct);
        r.weights = bandWeights;
        return r;
    }();
    return reference;
}

// Drops the lead-in before the sound and everything beyond one second after the new start. True
// only when the tail was cut, not when just the lead-in went. Samples must be finite, as the peak
// sets the threshold.
bool trimIr (std::vector<std::vector<float>>& channels, double sampleRate)
{
    if (channels.empty() || channels[0].empty())
        return false;

    float peak = 0.0f;
    for (const auto& channel : channels)
        for (const float x : channel)
            peak = juce::jmax (peak, std::abs (x));
    if (peak <= 0.0f)
        return false;

    // 60 dB below the peak; the earliest sample to reach it in either channel is the onset.
    const float threshold = 0.001f * peak;
    size_t onset = channels[0].size();
    for (const auto& channel : channels)
        for (size_t i = 0; i < juce::jmin (channel.size(), onset); ++i)
            if (std::abs (channel[i]) >= threshold)
            {
                onset = i;
                break;
            }

    // Keeps 5 ms ahead of the onset: at 48 kHz an onset at 1000 starts the response at 760, and
    // one at 100 removes nothing. All channels lose the same count, which preserves the timing
    // between left and right.
    const auto pre = (size_t) std::lround (0.005 * sampleRate);
    const size_t start = onset > pre ? onset - pre : 0;
    for (auto& channel : channels)
        channel.erase (channel.begin(), channel.begin() + (std::ptrdiff_t) juce::jmin (start, channel.size()));

    const auto keep = (size_t) std::lround (sampleRate);
    bool cut = false;
    for (auto& channel : channels)
    {
        if (channel.size() > keep)
        {
            channel.resize (keep);
            cut = true;
        }
    }
    if (! cut)
        return false;

    // A raised-cosine fade that reaches exactly 0 at the last kept sample, so the cut never clicks.
    const auto fade = juce::jmin ((size_t) std::lround (0.02 * sampleRate), keep);
    for (auto& channel : channels)
    {
        // A channel shorter than the limit was not cut and keeps its own ending.
        if (channel.size() != keep)
            continue;
        for (size_t i = 0; i < fade; ++i)
        {
            // i + 1 makes the last angle exactly pi, where the factor is 0; at 48 kHz the fade
            // covers 960 samples.
            const double angle = juce::MathConstants<double>::pi * (double) (i + 1) / (double) fade;
            channel[keep - fade + i] *= (float) ((1.0 + std::cos (angle)) / 2.0);
        }
    }
    return true;
}

namespace
{
// In IR mode the response follows the Direct section, so that chain is compared with the 1x12 cabinet's.
double levelLawDb (const std::vector<std::vector<float>>& channels, size_t length, double sampleRate,
                   const LevelReference& reference, const StopRequest& shouldStop)
{
    // Channels are averaged as energies, so opposite polarity in left and right does not cancel.
    // The length must not exceed the shortest channel.
    BandEnergies average {};
    for (const auto& channel : channels)
    {
        const auto energies = bandEnergies (channel.data(), (int) length, sampleRate, shouldStop);
        for (size_t b = 0; b < average.size(); ++b)
            average[b] += energies[b] / (double) channels.size();
    }
    const double e = weightedBandSum (reference.cab, nullptr, reference.weights);
    const double f = weightedBandSum (average, &reference.direct, reference.weights);
    // The gain in dB that brings the response to the reference level: four times the reference
    // energy gives about -6 dB. With no energy in the bands the ratio is undefined, and the
    // largest gain stands in.
    return e > 0.0 && f > 0.0 ? 10.0 * std::log10 (e / f) : maxIrGainDb;
}
} // namespace

// Takes the channels by value because it edits them in place. The record is written only after the
// last check, so a failure leaves it as it was.
juce::Result analyseIr (std::vector<std::vector<float>> channels, double sampleRate, const juce::String& name,
                        IrRecord& record, const LevelReference& reference, const StopRequest& shouldStop)
{
    if (channels.empty() || channels[0].empty())
        return juce::Result::fail (noAudio);
    if (! isRateSupported (sampleRate))
        return juce::Result::fail (rateOutside);
    if (channels.size() > 2)
        channels.resize (2);

    // One NaN or infinity would spoil the peak and every band sum, so this must come before
    // trimming.
    for (auto& channel : channels)
        for (auto& x : channel)
            if (! std::isfinite (x))
                x = 0.0f;

    const bool truncated = trimIr (channels, sampleRate);

    // The shorter channel sets the common length; sound lying wholly beyond it counts as silence
    // below.
    size_t length = channels[0].size();
    for (const auto& channel : channels)
        length = juce::jmin (length, channel.size());
    bool anySound = false;
    for (const auto& channel : channels)
        for (size_t i = 0; i < length && ! anySound; ++i)
            anySound = channel[i] != 0.0f;
    if (length == 0 || ! anySound)
        return juce::Result::fail (silent);

    // A response too hot for the gain's range, or far above full scale, is brought down before it is matched:
    // first until its law reads 0 dB, then to a peak of 1 when it still peaks above loudestIrPeak (energy the
    // bands do not see). Either way the matching then sets its loudness; all others keep their samples.
    double lawDb = levelLawDb (channels, length, sampleRate, reference, shouldStop);
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (size_t i = 0; i < length; ++i)
            peak = juce::jmax (peak, std::abs (channel[i]));
    // Scaling by the law itself brings it to 0: at -40 dB the samples shrink to 0.01 and their
    // energy to 0.0001, which is 40 dB less.
    double scale = lawDb < -maxIrGainDb ? std::pow (10.0, lawDb / 20.0) : 1.0;
    // Dividing by the scaled peak leaves a scale of 1 / peak, whatever the first step chose.
    if (peak * scale > loudestIrPeak)
        scale /= peak * scale;
    if (scale != 1.0)
    {
        for (auto& channel : channels)
            for (auto& x : channel)
                x = (float) ((double) x * scale);
        lawDb = levelLawDb (channels, length, sampleRate, reference, shouldStop);
    }
    // Tested after the last measurement, because a stopped bandEnergies leaves bands at 0 and the
    // law would be wrong.
    if (shouldStop && shouldStop())
        return juce::Result::fail (stopped);

    const int numChannels = (int) channels.size();
    record.samples.setSize (numChannels, (int) length);
    for (int c = 0; c < numChannels; ++c)
        record.samples.copyFrom (c, 0, channels[(size_t) c].data(), (int) length);
    record.sampleRate = sampleRate;
    record.name = name;
    record.truncated = truncated;
    record.lawDb = lawDb;
    // lawDb keeps the unclamped value, so a very quiet response may ask for more than gainDb
    // grants.
    record.gainDb = juce::jlimit (-maxIrGainDb, maxIrGainDb, lawDb);
    return juce::Result::ok();
}

juce::Result readIrFile (const juce::File& file, IrRecord& record, const LevelReference& reference, const StopRequest& shouldStop)
{
    if (! isRegularFile (file))
        return juce::Result::fail (notReadable);

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    // As createReaderFor (file) tries the formats, but without the WAV metadata that JUCE's reader would parse.
    std::unique_ptr<juce::AudioFormatReader> reader;
    for (int i = 0; i < formats.getNumKnownFormats() && reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        // Each format tried gets a stream of its own: the reader takes it over, or a failed
        // createReaderFor deletes it.
        auto stream = openWithoutWavMetadata (file);
        if (stream == nullptr)
            return juce::Result::fail (notReadable);
        reader.reset (format->createReaderFor (stream.release(), true));
    }
    if (reader == nullptr)
        return juce::Result::fail (notReadable);

    const double rate = reader->sampleRate;
    if (! isRateSupported (rate))
        return juce::Result::fail (rateOutside);

    const int numChannels = juce::jlimit (1, 2, (int) reader->numChannels);
    // Whatever length the header claims, only the first three seconds are read.
    const auto frames = juce::jmin (reader->lengthInSamples, (juce::int64) std::ceil (3.0 * rate));
    // The cast below is in range: three seconds at the highest accepted rate are 1,152,000 frames.
    if (frames <= 0)
        return juce::Result::fail (noAudio);

    juce::AudioBuffer<float> buffer (numChannels, (int) frames);
    if (! reader->read (&buffer, 0, (int) frames, 0, true, numChannels == 2))
        return juce::Result::fail (readFailed);
    if (shouldStop && shouldStop())
        return juce::Result::fail (stopped);

    std::vector<std::vector<float>> channels;
    for (int c = 0; c < numChannels; ++c)
        channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + frames);
    // The bare file name becomes the record's name, from which irCabinetSize later reads the size.
    return analyseIr (std::move (channels), rate, file.getFileNameWithoutExtension(), record, reference, shouldStop);
}

// Returns at once; the pool owns the job and deletes it when done.
void TarnfellProcessor::loadIrFile (const juce::File& file)
{
    irThreadPool.addJob (new IrLoadJob (*this, file), true);
}

void TarnfellProcessor::runIrLoadJob (const juce::File& file, const StopRequest& shouldStop)
{
    auto record = std::make_unique<IrRecord>();
    // The first load also renders the reference here, on the worker, which is why the stop request
    // is tested straight afterwards.
    const auto& reference = levelReference();
    if (shouldStop())
        return;

    const auto result = readIrFile (file, *record, reference, shouldStop);
    // A processor being destroyed is left alone: the job ends without touching it.
    if (shouldStop())
        return;

    if (result.wasOk())
    {
        // Also clears the last error. The counter rises only afterwards, so whoever sees the new
        // count finds the new response already in place.
        installIr (std::move (record), {});
        {
            const juce::ScopedLock sl (lock);
            ++irLoadsFinished;
        }
        irJustLoaded.store (true);
    }
    else
    {
        // Only the error and the counter change, so a failed load leaves the current response
        // playing.
        const juce::ScopedLock sl (lock);
        lastIrError = result.getErrorMessage();
        ++irLoadsFinished;
    }
    // After a success this is the second message: the one from installIr went out before the
    // counter rose.
    sendChangeMessage();
}
