/*
 * Checks how an impulse response gets from a file into the processor: reading, trimming, measuring
 * its level in bands, and working out the gain that matches it to the built-in cabinet. The
 * IrFiles fixture writes generated responses into a temporary folder and reads them back with
 * readIrFile, so the expected samples come from the same formula that made the file. The analysis
 * steps are also tested directly on vectors with known answers. The last two tests load through
 * TarnfellProcessor, where the work finishes later, so they poll for the result or run the message
 * loop.
 */
#include "engine/AmpEngine.h"
#include "processor/IrImport.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

TEST (IrImport, GuessesTheCabinetSizeFromTheName)
{
    struct Case { const char* name; int size; };
    // Only sizes 1 and 2 are recognised, and 3 is the answer for everything else, including an
    // empty name. A digit directly next to the pattern spoils it, so "2x123" and "1012" give 3.
    // The search goes on past what it does not recognise: "3x12 then 2x12" and "12x12 212" both
    // give 2.
    const Case cases[] = {
        { "my 112 cab", 1 }, { "1x10", 1 }, { "Green 2x12 SM57", 2 }, { "212", 2 }, { "4X12 V30", 3 },
        { "8x10 fridge", 3 }, { "3x12", 3 }, { "", 3 }, { "4 x 12", 3 }, { "412", 3 }, { "2x123", 3 },
        { "3x12 then 2x12", 2 }, { "1012", 3 }, { "cab 2 x  10", 2 }, { "x12", 3 }, { "12x12 212", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (irCabinetSize (c.name), c.size) << c.name;
}

TEST (IrImport, TheAudioCopyCarriesTheGain)
{
    struct Case { double gainDb; float factor; };
    // The factor is 10 to the power of gainDb / 20, so -24 dB gives 0.0631. At -400 dB it is
    // 1.0e-20, which is zero within the tolerance.
    const Case cases[] = { { 0.0, 1.0f }, { 20.0 * std::log10 (2.0), 2.0f }, { -24.0, 0.063095734f }, { -400.0, 0.0f } };
    for (const auto& c : cases)
    {
        auto record = makeImpulse ({ 0.5f, -0.25f }, 3);
        record->gainDb = c.gainDb;
        // The two levels differ by 1 dB, so a copy that mixed them up would fail.
        record->lawDb = c.gainDb - 1.0;
        const auto copy = record->copyWithGain();
        EXPECT_NEAR (copy->samples.getSample (0, 3), 0.5f * c.factor, 1.0e-6f) << c.gainDb;
        EXPECT_NEAR (copy->samples.getSample (1, 3), -0.25f * c.factor, 1.0e-6f) << c.gainDb;
        // The gain goes into the copy only. If the record itself were scaled, a second copy would
        // carry the gain twice.
        EXPECT_EQ (record->samples.getSample (0, 3), 0.5f);
        EXPECT_EQ (copy->sampleRate, record->sampleRate);
        EXPECT_EQ (copy->name, record->name);
        EXPECT_EQ (copy->gainDb, record->gainDb);
        EXPECT_EQ (copy->lawDb, record->lawDb);
    }
}

TEST (IrImport, InfoReflectsTheInstalledRecordAndTheLastError)
{
    TarnfellProcessor p;
    IrInfo info = p.getIrInfo();
    EXPECT_EQ (info.name, "");
    EXPECT_EQ (info.cabinetSize, 3);
    EXPECT_FALSE (info.truncated);

    auto record = makeImpulse ({ 1.0f });
    record->name = "Cream 112";
    // The gain and the law differ on purpose, to show that each is reported as it was stored. The
    // name "Cream 112" is what turns the size from the default 3 into 1.
    record->gainDb = 24.0;
    record->lawDb = 31.5;
    record->truncated = true;
    p.installIr (std::move (record), {});
    info = p.getIrInfo();
    EXPECT_EQ (info.name, "Cream 112");
    EXPECT_EQ (info.gainDb, 24.0);
    EXPECT_EQ (info.lawDb, 31.5);
    EXPECT_TRUE (info.truncated);
    EXPECT_EQ (info.cabinetSize, 1);
    EXPECT_EQ (info.error, "");

    // Installing no record with a message removes the old response's name and gain and leaves the
    // message.
    p.installIr (nullptr, "IR ERROR");
    info = p.getIrInfo();
    EXPECT_EQ (info.name, "");
    EXPECT_EQ (info.gainDb, 0.0);
    EXPECT_EQ (info.error, "IR ERROR");
}

namespace
{
// This is 2 to the power of -23, the distance between neighbouring 24-bit samples when full scale
// is 1.
constexpr float sampleStep = 1.0f / 8388608.0f;

// A decaying, sign-changing response near the 24-bit grid.
float responseSample (int channel, int i)
{
    // The channel number shifts the phase, so swapped or mixed channels give different samples.
    // Rounding to the grid keeps a 24-bit file from adding much error of its own.
    const float v = 0.8f * std::exp (-0.002f * (float) i) * std::cos (0.37f * (float) i + (float) channel);
    return std::round (v / sampleStep) * sampleStep;
}

// The samples before the onset are silent and the response starts at its own sample 0 there, so a
// trimmed file can be compared by shifting the index.
juce::AudioBuffer<float> responseBuffer (int numChannels, int length, int onset = 0)
{
    juce::AudioBuffer<float> buffer (numChannels, length);
    buffer.clear();
    for (int c = 0; c < numChannels; ++c)
        for (int i = onset; i < length; ++i)
            buffer.setSample (c, i, responseSample (c, i - onset));
    return buffer;
}

// Gives each test its own folder, which is deleted with everything in it when the test ends.
class IrFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // A unique name: tests run in parallel processes.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tarnfell-ir-test-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (juce::AudioFormat&& format, const juce::String& name, const juce::AudioBuffer<float>& samples,
                      double rate, int bits = 24)
    {
        auto file = folder.getChildFile (name);
        file.deleteFile();       // a file stream appends to what is there
        auto stream = file.createOutputStream();
        // The writer gets a raw pointer to the stream. It owns the stream only if it was created,
        // so a failed attempt leaves the stream with this function.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned) samples.getNumChannels(),
                                                                                  bits, {}, 0));
        EXPECT_NE (writer, nullptr) << name;
        if (writer != nullptr)
        {
            // Released only now that the writer owns the stream; otherwise both would delete it.
            // The writer is destroyed on return, which completes the file's header, so the file is
            // ready for the caller to read.
            stream.release();
            writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        }
        return file;
    }

    // JUCE writes 32-bit WAV as floating point, so tests that need exact or non-finite samples ask
    // for 32 bits.
    juce::File wav (const juce::String& name, const juce::AudioBuffer<float>& samples, double rate = 48000.0, int bits = 24)
    {
        return write (juce::WavAudioFormat(), name, samples, rate, bits);
    }

    juce::Result read (const juce::File& file, IrRecord& record) { return readIrFile (file, record, levelReference()); }

    juce::File folder;
};

// The engine's own "1x12 Open" cabinet section (Green speaker, Dynamic mic at 0/0) as a user would record it:
// a unit impulse through the cabinet-only render, half a second long.
std::vector<float> builtInOneByTwelveResponse()
{
    constexpr int length = 24000;
    auto engine = std::make_unique<AmpEngine>();
    engine->prepare (48000.0);
    engine->setRenderMode (AmpEngine::RenderMode::cabinetOnly);
    EngineParams params;
    params.cab = 1;
    params.micType = 0;
    params.speaker = 0;
    engine->setParameters (params);

    std::vector<float> response (length, 0.0f);
    // The buffer begins as the impulse and is processed in place, so it ends up holding the
    // response.
    response[0] = 1.0f;
    float* channels[] = { response.data() };
    // The engine takes at most maxCallSamples in one call, so the 24000 samples go through in
    // pieces and the last piece is whatever is left.
    for (int start = 0; start < length; start += AmpEngine::maxCallSamples)
        engine->process (channels, 1, 1, start, std::min (AmpEngine::maxCallSamples, length - start));
    return response;
}

// Waits up to 2000 times 5 ms, about ten seconds, without running the message loop. The condition
// is evaluated again for the return value after it has come true, so it must not change anything:
// a test that clears a flag does so after the wait.
bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000 && ! condition(); ++i)
        juce::Thread::sleep (5);
    return condition();
}
} // namespace

TEST (IrImport, BandEnergiesOfAUnitImpulseCountTheProbesBelowNyquist)
{
    struct Case { double rate; std::vector<std::pair<int, double>> belowOne; };
    // An impulse has magnitude 1 at every frequency, so a band's energy is the share of its probes
    // that lie below half the sample rate. At 22050 Hz seven eighths of band 23 lie below 11025 Hz
    // and none of band 24. Bands not listed are expected to be 1.
    const Case cases[] = {
        { 44100.0, {} },
        { 48000.0, {} },
        { 22050.0, { { 23, 0.875 }, { 24, 0.0 } } },
        { 16000.0, { { 22, 0.5 }, { 23, 0.0 }, { 24, 0.0 } } },
        { 11025.0, { { 20, 0.875 }, { 21, 0.0 }, { 22, 0.0 }, { 23, 0.0 }, { 24, 0.0 } } },
        { 8000.0, { { 19, 0.5 }, { 20, 0.0 }, { 21, 0.0 }, { 22, 0.0 }, { 23, 0.0 }, { 24, 0.0 } } },
    };
    const std::vector<float> impulse { 1.0f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto energies = bandEnergies (impulse.data(), 1, c.rate);
        for (int b = 0; b < numIrBands; ++b)
        {
            double expected = 1.0;
            for (const auto& [band, value] : c.belowOne)
                if (band == b)
                    expected = value;
            EXPECT_NEAR (energies[(size_t) b], expected, 1.0e-12) << "band " << b;
        }
    }

    // Far from its start the phasor has been set exactly many times and has not drifted.
    std::vector<float> late (48000, 0.0f);
    // Moving the impulse changes only the phase, so each band should still read 1. The tolerance
    // is wider than above because 48000 steps of rounding have gone by.
    late[47999] = 1.0f;
    for (const double energy : bandEnergies (late.data(), 48000, 48000.0))
        EXPECT_NEAR (energy, 1.0, 1.0e-9);
}

TEST (IrImport, TrimKeepsFiveMillisecondsBeforeTheOnsetAndFadesTheCut)
{
    struct Case { double rate; int length, onset; size_t kept; size_t onsetAfter; bool truncated; };
    // At 48 kHz 5 ms is 240 samples, so an onset at 4800 keeps everything from 4560. Of 24000
    // samples that leaves 19440, under a second and not truncated. Of 144000 it leaves 139440,
    // which is cut to one second, 48000.
    const Case cases[] = {
        { 48000.0, 144000, 4800, 48000, 240, true },
        { 48000.0, 24000, 4800, 19440, 240, false },
        { 44100.0, 132300, 4410, 44100, 221, true },       // 220.5 rounds away from zero
        { 48000.0, 96000, 100, 48000, 100, true },          // an onset inside the first 5 ms keeps everything before it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, onset " + juce::String (c.onset));
        std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) c.length, 0.0f));
        for (int i = c.onset; i < c.length; ++i)
        {
            channels[0][(size_t) i] = 0.5f;
            // The second channel starts one sample after the first. Both must still be cut at the
            // same place, or the two would drift apart in time.
            channels[1][(size_t) i] = i == c.onset ? 0.0f : -0.25f;
        }
        // The threshold comes from the peak over both channels, 0.5, so it is 0.0005 and this
        // sample is under it. Measured against its own channel's peak of 0.25 the threshold would
        // be 0.00025, and the onset would come one sample early.
        channels[1][(size_t) c.onset - 1] = 0.0004f;     // below a thousandth of the peak: not the onset

        EXPECT_EQ (trimIr (channels, c.rate), c.truncated);
        for (const auto& channel : channels)
            ASSERT_EQ (channel.size(), c.kept);
        EXPECT_EQ (channels[0][c.onsetAfter - 1], 0.0f);
        EXPECT_EQ (channels[0][c.onsetAfter], 0.5f);
        if (c.truncated)
        {
            // The fade covers the last 20 ms, 960 samples at 48 kHz, as half a cosine. Its first
            // sample is already one step down, the sample halfway is at exactly half, and the last
            // is zero. The sample just before the fade is untouched.
            const auto fade = (size_t) std::lround (0.02 * c.rate);
            EXPECT_EQ (channels[0][c.kept - 1], 0.0f);
            EXPECT_EQ (channels[1][c.kept - 1], 0.0f);
            EXPECT_EQ (channels[0][c.kept - fade - 1], 0.5f);
            EXPECT_FLOAT_EQ (channels[0][c.kept - fade], 0.5f * (float) ((1.0 + std::cos (juce::MathConstants<double>::pi / (double) fade)) / 2.0));
            EXPECT_FLOAT_EQ (channels[1][c.kept - fade / 2 - 1], -0.25f * 0.5f);
        }
    }
    EXPECT_NEAR ((1.0 + std::cos (juce::MathConstants<double>::pi / 960.0)) / 2.0, 0.99999732, 1.0e-8);
}

TEST (IrImport, TheLawFollowsTheResponsesLevel)
{
    const auto& reference = levelReference();
    // The channels are taken by value because the analysis consumes them, and each call starts
    // from an empty record.
    const auto analysed = [&] (std::vector<std::vector<float>> channels)
    {
        IrRecord record;
        EXPECT_TRUE (analyseIr (std::move (channels), 48000.0, "test", record, reference).wasOk());
        return record;
    };
    const auto scaled = [] (float gain)
    {
        std::vector<float> samples (4800);
        for (int i = 0; i < 4800; ++i)
            samples[(size_t) i] = gain * responseSample (0, i);
        return samples;
    };

    const auto unit = analysed ({ scaled (1.0f) });
    // Twice the amplitude is four times the energy, so the law falls by 10 log10 (4), about 6.02
    // dB.
    EXPECT_NEAR (analysed ({ scaled (2.0f) }).lawDb, unit.lawDb - 10.0 * std::log10 (4.0), 1.0e-9);
    const auto quiet = analysed ({ scaled (1.0e-3f) });
    // A thousandth of the amplitude raises the law by 60 dB. The law keeps that full figure, while
    // the gain stops at its upper limit of 24 dB.
    EXPECT_NEAR (quiet.lawDb, unit.lawDb + 60.0, 1.0e-6);
    EXPECT_GT (quiet.lawDb, 24.0);
    EXPECT_EQ (quiet.gainDb, 24.0);
    // Too hot for the gain's range: brought down first, until the law reads 0 dB.
    const auto hot = analysed ({ scaled (1.0e3f) });
    EXPECT_NEAR (hot.lawDb, 0.0, 1.0e-4);
    EXPECT_EQ (hot.gainDb, hot.lawDb);
    // Two equal channels count as one. Adding their energies would have lowered the law by about 3
    // dB.
    EXPECT_NEAR (analysed ({ scaled (1.0f), scaled (1.0f) }).lawDb, unit.lawDb, 1.0e-9);

    // A unit impulse has energy 1 in every band, so the law is the two references' weighted ratio.
    const auto impulse = analysed ({ { 1.0f } });
    double e = 0.0, f = 0.0;
    for (size_t b = 0; b < (size_t) numIrBands; ++b)
    {
        e += reference.weights[b] * reference.cab[b];
        f += reference.weights[b] * reference.direct[b];
    }
    EXPECT_NEAR (impulse.lawDb, 10.0 * std::log10 (e / f), 1.0e-9);
    double weightSum = 0.0;
    for (const double w : reference.weights)
        weightSum += w;
    // The weights need not add up to exactly 1, because their sum divides out of the ratio above.
    EXPECT_NEAR (weightSum, 1.000001, 1.0e-9);
}

TEST (IrImport, TheReferenceIsTheBuiltInCabinetAgainstAPlainDirectSection)
{
    const auto& reference = levelReference();

    // The Direct section is the identity in the cabinet-only render, so its response is a unit impulse.
    for (const double energy : reference.direct)
        EXPECT_NEAR (energy, 1.0, 1.0e-12);

    // The 1x12's whole-cabinet response, computed from its tables outside this code (tests/reference/
    // cabinet_response.py), is -0.05 dB at 500 Hz, +0.37 dB at 1 kHz and +2.60 dB at 2 kHz; a band spans only a
    // tenth of a decade there, so its energy stays that close.
    struct Case { int band; double expectDb; };
    // The bands lie three to an octave: going from band 10 to 13 doubles 500 Hz to 1 kHz, and band
    // 16 is at 2 kHz. The energies are powers, so 10 log10 turns them into decibels.
    for (const auto& c : { Case { 10, -0.05 }, Case { 13, 0.37 }, Case { 16, 2.60 } })
    {
        const double db = 10.0 * std::log10 (reference.cab[(size_t) c.band]);
        EXPECT_NEAR (db, c.expectDb, 0.05) << "band " << c.band;
    }
}

TEST_F (IrFiles, TheBuiltInOneByTwelveCabinetsOwnResponseMatchesAtAboutZeroDecibels)
{
    const auto response = builtInOneByTwelveResponse();
    juce::AudioBuffer<float> samples (1, (int) response.size());
    samples.copyFrom (0, 0, response.data(), (int) response.size());

    IrRecord analysed;
    ASSERT_TRUE (analyseIr ({ response }, 48000.0, "Green 1x12", analysed, levelReference()).wasOk());
    // The response is that of the cabinet the reference was made from, so the ratio is close to 1
    // and the law close to 0 dB.
    EXPECT_NEAR (analysed.lawDb, 0.0, 0.01);
    EXPECT_NEAR (analysed.gainDb, 0.0, 0.01);

    IrRecord loaded;
    // The same response goes through a 32-bit file, so that 24-bit rounding plays no part in the
    // result.
    ASSERT_TRUE (read (wav ("Green 1x12.wav", samples, 48000.0, 32), loaded).wasOk());
    EXPECT_NEAR (loaded.lawDb, 0.0, 0.01);
}

TEST_F (IrFiles, ReadsEachFormatToTheSameRecord)
{
    // An onset at 480 is 10 ms in, so trimming to 5 ms takes 240 samples off the front. What was
    // sample 480 becomes sample 240, and 12000 samples become 11760.
    const auto samples = responseBuffer (2, 12000, 480);
    const juce::File files[] = {
        wav ("Green 2x12.wav", samples),
        write (juce::AiffAudioFormat(), "Green 2x12.aiff", samples, 48000.0),
        write (juce::FlacAudioFormat(), "Green 2x12.flac", samples, 48000.0),
    };
    IrRecord first;
    ASSERT_TRUE (read (files[0], first).wasOk());
    EXPECT_EQ (first.name, "Green 2x12");
    EXPECT_EQ (first.sampleRate, 48000.0);
    EXPECT_FALSE (first.truncated);
    ASSERT_EQ (first.samples.getNumChannels(), 2);
    ASSERT_EQ (first.samples.getNumSamples(), 12000 - 480 + 240);
    EXPECT_NEAR (first.samples.getSample (1, 240), samples.getSample (1, 480), 2.0f * sampleStep);

    for (const auto& file : { files[1], files[2] })
    {
        SCOPED_TRACE (file.getFileName());
        IrRecord record;
        ASSERT_TRUE (read (file, record).wasOk());
        EXPECT_EQ (record.lawDb, first.lawDb);
        ASSERT_EQ (record.samples.getNumSamples(), first.samples.getNumSamples());
        // Exact equality is right here: all three formats store the same 24-bit integers without
        // loss, so a difference could only come from how they are read.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < record.samples.getNumSamples(); ++i)
                ASSERT_EQ (record.samples.getSample (c, i), first.samples.getSample (c, i)) << c << " " << i;
    }
}

TEST_F (IrFiles, AcceptsEightTo384KilohertzAndTheFirstTwoOfManyChannels)
{
    // Both ends of the accepted range are included. Every round writes the same file name, which
    // works because write deletes the old file first.
    for (const double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        IrRecord record;
        EXPECT_TRUE (read (wav ("rate.wav", responseBuffer (1, 4000), rate), record).wasOk()) << rate;
        EXPECT_EQ (record.sampleRate, rate);
        EXPECT_EQ (record.samples.getNumChannels(), 1);
    }

    IrRecord record;
    ASSERT_TRUE (read (wav ("six.wav", responseBuffer (6, 2000)), record).wasOk());
    ASSERT_EQ (record.samples.getNumChannels(), 2);
    // Each channel has its own phase, so this also shows that channels 0 and 1 were kept, in that
    // order.
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (record.samples.getSample (c, 3), responseSample (c, 3), 2.0f * sampleStep);   // JUCE's writer scales by 2^23 - 1
}

TEST_F (IrFiles, BadFilesGiveTheirMessage)
{
    juce::AudioBuffer<float> zeros (2, 4800);
    zeros.clear();
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("This is not audio at all, just words in a file with the wrong name.");
    const auto empty = folder.getChildFile ("empty.wav");
    empty.create();
    juce::AudioBuffer<float> none (1, 0);
    const auto fifo = folder.getChildFile ("pipe.wav");
    // Opening a named pipe for reading normally waits for a writer, and none ever comes here. The
    // reader has to turn it down without opening it that way, or the test would hang.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { juce::File file; const char* message; };
    // A file with a valid header and no samples has its own message, separate from one that cannot
    // be recognised. A missing file, a folder and a pipe share the message for files that cannot
    // be read.
    const Case cases[] = {
        { wav ("zeros.wav", zeros), "The file is silent." },
        { wav ("slow.wav", responseBuffer (1, 400), 4000.0), "The file's sample rate is outside 8 kHz to 384 kHz." },
        { text, "Not a WAV, AIFF or FLAC file this can read." },
        { empty, "Not a WAV, AIFF or FLAC file this can read." },
        { wav ("header only.wav", none), "The file has no audio in it." },
        { folder.getChildFile ("missing.wav"), "Not a WAV, AIFF or FLAC file this can read." },
        { folder, "Not a WAV, AIFF or FLAC file this can read." },
        { fifo, "Not a WAV, AIFF or FLAC file this can read." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        IrRecord record;
        const auto result = read (c.file, record);
        EXPECT_EQ (result.getErrorMessage(), c.message);
        // A failed read must not leave a response in the record, so a caller cannot install one by
        // mistake.
        EXPECT_FALSE (record.holdsResponse());
    }
}

TEST_F (IrFiles, NonFiniteSamplesBecomeZero)
{
    auto samples = responseBuffer (1, 2000);
    samples.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    samples.setSample (0, 11, std::numeric_limits<float>::infinity());
    samples.setSample (0, 12, -std::numeric_limits<float>::infinity());
    IrRecord record;
    // A 32-bit file is needed because 24-bit integers cannot hold NaN or infinity.
    ASSERT_TRUE (read (wav ("nan.wav", samples, 48000.0, 32), record).wasOk());
    for (int i = 10; i <= 12; ++i)
        EXPECT_EQ (record.samples.getSample (0, i), 0.0f) << i;
    // Exact, because the float file stores the sample as it is. The response starts at sample 0,
    // so nothing is trimmed and the indices do not move.
    EXPECT_EQ (record.samples.getSample (0, 13), responseSample (0, 13));
    EXPECT_TRUE (std::isfinite (record.lawDb));
}

TEST_F (IrFiles, AHeaderClaimingHoursReadsOnlyWhatIsThere)
{
    auto file = wav ("long.wav", responseBuffer (2, 4800));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    bool patched = false;
    // The search starts after the 12 bytes of the RIFF header. The limit of i + 8 keeps both the
    // four-letter chunk name and the length after it inside the file.
    for (size_t i = 12; i + 8 <= bytes.getSize() && ! patched; ++i)
        if (std::memcmp (data + i, "data", 4) == 0)
        {
            const juce::uint32 hours = 0xfffffff0u;                 // about six hours of 48 kHz stereo 24-bit
            std::memcpy (data + i + 4, &hours, 4);
            patched = true;
        }
    ASSERT_TRUE (patched);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    IrRecord record;
    ASSERT_TRUE (read (file, record).wasOk());
    // One second is the most an import keeps. The file really holds 4800 samples per channel, so
    // the claimed length must not decide how much is read.
    EXPECT_LE (record.samples.getNumSamples(), 48000);
    EXPECT_NEAR (record.samples.getSample (0, 100), responseSample (0, 100), 2.0f * sampleStep);
}

TEST_F (IrFiles, TheProcessorKeepsItsResponseWhenALoadFailsAndClearsTheErrorOnSuccess)
{
    TarnfellProcessor p;
    const auto good = wav ("Cream 1x12.wav", responseBuffer (2, 4800));
    juce::AudioBuffer<float> zeros (1, 480);
    zeros.clear();
    const auto bad = wav ("zeros.wav", zeros);

    p.loadIrFile (good);
    // The load finishes after loadIrFile has returned, so the result can only be looked at once
    // the flag is set.
    ASSERT_TRUE (waitFor ([&] { return p.irJustLoaded.load(); }));
    EXPECT_EQ (p.getIrInfo().name, "Cream 1x12");
    EXPECT_EQ (p.getIrInfo().cabinetSize, 1);
    // Taking the flag down here is what gives the check after the failed load its meaning: if it
    // is up again by then, the failure raised it.
    EXPECT_TRUE (p.irJustLoaded.exchange (false));

    p.loadIrFile (bad);
    ASSERT_TRUE (waitFor ([&] { return p.getIrInfo().error.isNotEmpty(); }));
    EXPECT_EQ (p.getIrInfo().error, "The file is silent.");
    // The failed load changes the error and leaves the earlier response installed.
    EXPECT_EQ (p.getIrInfo().name, "Cream 1x12");
    EXPECT_FALSE (p.irJustLoaded.load());

    p.loadIrFile (good);
    ASSERT_TRUE (waitFor ([&] { return p.getIrInfo().error.isEmpty(); }));
    // There is no second wait, so the test relies on the flag being up by the time the error is
    // seen to be cleared.
    EXPECT_TRUE (p.irJustLoaded.load());
}

TEST_F (IrFiles, AProcessorDestroyedDuringALoadStopsTheJob)
{
    struct ChangeCount : juce::ChangeListener
    {
        int changes = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    };

    // Three seconds of two channels at three bytes a sample come to about 6.9 million bytes, so
    // that the read is likely to be still going when the processor is destroyed.
    const auto big = wav ("big.wav", responseBuffer (2, 3 * 384000), 384000.0);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        // Declared before the processor, so the listener outlives it and stays valid whatever the
        // processor does while closing down.
        ChangeCount count;
        auto p = std::make_unique<TarnfellProcessor>();
        p->addChangeListener (&count);
        p->loadIrFile (big);
        // A second request straight after the first, so the processor may be destroyed with one
        // load running and another waiting.
        p->loadIrFile (big);
        // Waits of 0, 40 and 80 ms let the destruction fall at different stages of the load.
        // Sleeping does not run the message loop, so no change is delivered here.
        juce::Thread::sleep (round * 40);
        // Three seconds at 384 kHz take far longer to read than no wait at all.
        if (round == 0)
        {
            EXPECT_TRUE (p->getIrInfo().name.isEmpty());
            EXPECT_FALSE (p->irJustLoaded.load());
        }
        p.reset();

        // A job that outlived its processor would install into freed memory and post a change to it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100 + round * 40);
        EXPECT_EQ (count.changes, 0);
    }
}
