/*
 * Feeds the impulse response import with damaged and extreme input and checks what comes out and
 * whether the processor still plays finite sound. Small helpers assemble WAV files byte by byte,
 * so a test can place chunks in orders and with contents that no ordinary writer produces. Files
 * go through readIrFile or the processor's load job, while bare sample vectors go straight to
 * analyseIr. Results are held against a plain file, fixed bounds or the import's list of messages.
 */
#include "processor/IrImport.h"
#include "processor/WavMetadataMask.h"
#include "tests/processor/HostileSupport.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{
// Builds one RIFF chunk: a four-character type, the body's size as a little-endian 32-bit number,
// and the body. An odd body gets one pad byte that the size does not count, so 3 bytes are
// announced as 3 but the chunk takes up 12. type must have at least four characters.
juce::MemoryBlock chunk (const char* type, const std::string& body)
{
    juce::MemoryBlock block (type, 4);
    const auto size = juce::ByteOrder::swapIfBigEndian ((juce::uint32) body.size());
    block.append (&size, 4);
    block.append (body.data(), body.size());
    if (body.size() % 2 != 0)
        block.append ("", 1);
    return block;
}

// The low byte comes first, and a negative sample keeps its two's complement form: -2 becomes fe
// ff.
std::string le16 (int v) { return { (char) (v & 0xff), (char) ((v >> 8) & 0xff) }; }
std::string le32 (juce::uint32 v) { return le16 ((int) (v & 0xffff)) + le16 ((int) (v >> 16)); }

// The tag and the bit depth are independent, so a header can contradict its data; tag 1 is integer
// PCM and 3 is float. The derived fields agree with the arguments: mono 16-bit at 48000 gives a
// block of 2 bytes and 96000 bytes per second.
juce::MemoryBlock fmtChunk (int formatTag, int bits, int channels = 1, juce::uint32 rate = 48000)
{
    const int blockAlign = channels * bits / 8;
    return chunk ("fmt ", le16 (formatTag) + le16 (channels) + le32 (rate) + le32 (rate * (juce::uint32) blockAlign)
                              + le16 (blockAlign) + le16 (bits));
}

// A decaying 16-bit response of 480 samples.
std::string response16()
{
    std::string body;
    for (int i = 0; i < 480; ++i)
        body += le16 ((int) std::lround (20000.0 * std::exp (-0.01 * i) * std::cos (0.3 * i)));
    return body;
}

// The size after "RIFF" counts from "WAVE" to the end and so leaves out the file's first 8 bytes.
// The chunks are written in the order given, without checks.
juce::MemoryBlock riff (const std::vector<juce::MemoryBlock>& chunks)
{
    juce::MemoryBlock body ("WAVE", 4);
    for (const auto& c : chunks)
        body.append (c.getData(), c.getSize());
    juce::MemoryBlock file ("RIFF", 4);
    const auto size = juce::ByteOrder::swapIfBigEndian ((juce::uint32) body.getSize());
    file.append (&size, 4);
    file.append (body.getData(), body.getSize());
    return file;
}

std::string repeated (const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Gives each test its own folder under a unique name, so parallel runs do not meet. TearDown also
// runs after a fatal failure, which keeps the folder from being left behind.
class HostileIrFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarnfell-hostile-ir-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // An existing file of the same name is replaced, so a loop can use one name for its cases. The
    // write is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    juce::File file (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto f = folder.getChildFile (name);
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }

    juce::File folder;
};

// Exact comparison: the shapes must agree first, which also keeps the loops inside both buffers. A
// NaN in either record makes them different.
bool sameSamples (const IrRecord& a, const IrRecord& b)
{
    if (a.samples.getNumChannels() != b.samples.getNumChannels() || a.samples.getNumSamples() != b.samples.getNumSamples())
        return false;
    for (int c = 0; c < a.samples.getNumChannels(); ++c)
        for (int i = 0; i < a.samples.getNumSamples(); ++i)
            if (a.samples.getSample (c, i) != b.samples.getSample (c, i))
                return false;
    return true;
}

float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = juce::jmax (peak, b.getMagnitude (c, 0, b.getNumSamples()));
    return peak;
}
} // namespace

// JUCE's WAV reader parses iXML and axml as XML while it opens a file, recursing once per level; the import
// never lets it see them, wherever they stand, and reads the audio as from the same file without them.
TEST_F (HostileIrFiles, MetadataChunksNeverReachJucesReader)
{
    // 200000 tags are opened and never closed, so a parser that recurses per level would go that
    // deep.
    const auto deep = "<BWFXML>" + repeated ("<a>", 200000);
    const auto fmt = fmtChunk (1, 16), data = chunk ("data", response16());
    IrRecord plain;
    ASSERT_TRUE (readIrFile (file ("plain.wav", riff ({ fmt, data })), plain, levelReference()).wasOk());

    // The cases vary what a walk over the chunks can trip on. The deep text is 600008 bytes long,
    // so the added "x" makes it odd and brings in a pad byte; a walk that forgets it loses its
    // place before the data chunk. The empty LIST is a chunk of nothing but its 8-byte header.
    struct Case { const char* what; std::vector<juce::MemoryBlock> chunks; };
    const Case cases[] = {
        { "deep iXML before the audio", { fmt, chunk ("iXML", deep), data } },
        { "deep axml after the audio", { fmt, data, chunk ("axml", "<ebucore:ebuCoreMain>" + repeated ("<a>", 200000)) } },
        { "deep iXML of odd size", { fmt, chunk ("iXML", deep + "x"), data } },
        { "deep iXML behind an empty LIST", { fmt, chunk ("LIST", ""), chunk ("iXML", deep), data } },
        { "markup in an unknown entity in iXML", { fmt, chunk ("iXML", "<BWFXML>&" + repeated ("<a>", 200000) + ";</BWFXML>"), data } },
        { "every other metadata chunk", { chunk ("bext", std::string (700, 'b')), fmt, chunk ("smpl", std::string (60, '\xff')),
                                          chunk ("cue ", std::string (30, '\xff')), chunk ("acid", "x"), data } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        IrRecord record;
        const auto result = readIrFile (file ("hostile.wav", riff (c.chunks)), record, levelReference());
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_TRUE (sameSamples (record, plain));
    }

    // A walk longer than any WAV needs is not made at all.
    std::vector<juce::MemoryBlock> many { fmt };
    // The loop adds one chunk more than mostWavChunks, so the file is over the limit even before
    // fmt and data are counted.
    for (int i = 0; i <= mostWavChunks; ++i)
        many.push_back (chunk ("JUNK", "jk"));
    many.push_back (data);
    IrRecord record;
    EXPECT_EQ (readIrFile (file ("many.wav", riff (many)), record, levelReference()).getErrorMessage(),
               "Not a WAV, AIFF or FLAC file this can read.");
}

// Finite samples of any size: a response too hot for the gain's range is brought down until its law reads 0 dB
// (or to a peak of 1 when the bands do not see its energy), so it plays matched and finite; the others are
// read as they always were.
TEST_F (HostileIrFiles, TooHotResponsesAreBroughtDownBeforeTheyAreMatched)
{
    // The raw output of mt19937 is fixed by the standard, so this seed gives the same signs on all
    // platforms.
    std::mt19937 generator (7);
    const auto signs = [&generator] (float level, int length)
    {
        std::vector<float> v ((size_t) length);
        for (auto& x : v)
            x = (generator() & 1) != 0 ? level : -level;
        return v;
    };
    const auto decaying = [] (float level)
    {
        std::vector<float> v (2400);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = level * std::exp (-0.004f * (float) i) * std::cos (0.21f * (float) i);
        return v;
    };
    // The sign flips at each sample, which is a tone at half the sample rate, 24 kHz here.
    std::vector<float> nyquist (4800);
    for (size_t i = 0; i < nyquist.size(); ++i)
        nyquist[i] = (i % 2 == 0 ? 1.0e30f : -1.0e30f);
    std::vector<float> impulse (100, 0.0f);
    impulse[0] = 1.0e6f;

    // asToday marks responses whose samples must come through untouched. The others must end with
    // a law of 0 dB, except the tone whose text contains "Nyquist"; the check below looks for that
    // word, so rewording this text changes what is tested.
    struct Case { const char* what; std::vector<std::vector<float>> channels; bool asToday; };
    const Case cases[] = {
        { "a cabinet-like response", { decaying (0.8f) }, true },
        { "the same a third as loud, in stereo", { decaying (0.27f), decaying (0.2f) }, true },
        { "the same a thousand times hotter", { decaying (800.0f) }, false },
        { "an impulse of a million", { impulse }, false },
        { "full-scale noise for a second", { signs (1.0f, 48000) }, false },
        { "noise at the largest float", { signs (3.0e38f, 4800), signs (3.0e38f, 4800) }, false },
        { "a tone at Nyquist peaking at 1e30", { nyquist }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        IrRecord record;
        ASSERT_TRUE (analyseIr (c.channels, 48000.0, "hot", record, levelReference()).wasOk());
        // A law of at least -24 dB means the gain's lower limit never cuts it short. The upper
        // limit may: a law of 30 dB would give a gain of 24.
        EXPECT_GE (record.lawDb, -24.0);
        EXPECT_EQ (record.gainDb, juce::jlimit (-24.0, 24.0, record.lawDb));
        EXPECT_LE (peakOf (record.samples), loudestIrPeak);
        if (c.asToday)
        {
            for (int ch = 0; ch < record.samples.getNumChannels(); ++ch)
                for (int i = 0; i < record.samples.getNumSamples(); ++i)
                    ASSERT_EQ (record.samples.getSample (ch, i), c.channels[(size_t) ch][(size_t) i]);
        }
        else if (std::string (c.what).find ("Nyquist") == std::string::npos)
        {
            EXPECT_NEAR (record.lawDb, 0.0, 1.0e-4);   // matched: the audio copy sounds like the built-in cabinet
        }

        // The numbers alone do not prove that the response can be played, so a copy is installed
        // and run. cab at 5 selects the loaded response.
        ProcessorFixture fixture (256);
        fixture.set ("cab", 5.0f);
        fixture.processor.installIr (std::make_unique<IrRecord> (record), {});
        EXPECT_TRUE (playsFinite (fixture, 20));
    }

    // A float tag over 16-bit data: JUCE reads the pairs of samples as floats near 1e34.
    IrRecord record;
    // The bounds are the whole demand here: the file must load although its tag and its bit depth
    // disagree.
    ASSERT_TRUE (readIrFile (file ("tagged.wav", riff ({ fmtChunk (3, 16), chunk ("data", response16()) })), record,
                             levelReference()).wasOk());
    EXPECT_GE (record.lawDb, -24.0);
    EXPECT_LE (peakOf (record.samples), loudestIrPeak);
}

// Mutated audio files, fixed seeds: every load either gives a finite, bounded, matched response or one of the
// import's messages, and a failed load keeps the response already loaded.
TEST_F (HostileIrFiles, MutatedFilesNeverBreakTheImport)
{
    // A failed load must report one of these texts exactly, so a message reworded in the import
    // has to be changed here too.
    const juce::StringArray messages { "Not a WAV, AIFF or FLAC file this can read.", "The file's sample rate is outside 8 kHz to 384 kHz.",
                                       "The file has no audio in it.", "The file could not be read.", "The file is silent." };
    // One intact file per reader: two WAV variants, then an AIFF and a FLAC written by JUCE
    // itself. The second WAV holds 3200 bytes, which at 8 bytes per stereo frame are 400 frames.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> seeds;
    seeds.push_back ({ "a.wav", riff ({ fmtChunk (1, 16), chunk ("iXML", "<BWFXML><a x=\"&amp;\">t</a></BWFXML>"), chunk ("data", response16()) }) });
    seeds.push_back ({ "b.wav", riff ({ fmtChunk (3, 32, 2), chunk ("data", std::string (3200, '\x3f')) }) });
    {
        juce::AudioBuffer<float> buffer (2, 600);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 600; ++i)
                buffer.setSample (c, i, 0.7f * std::exp (-0.01f * (float) i) * std::cos (0.4f * (float) i + (float) c));
        juce::AiffAudioFormat aiff;
        juce::FlacAudioFormat flac;
        for (auto* format : std::initializer_list<juce::AudioFormat*> { &aiff, &flac })
        {
            juce::MemoryBlock bytes;
            {
                // The writer takes over the stream and deletes it. The inner scope ends the writer
                // before the bytes are copied below, since its destruction completes the file and
                // brings the block to its written length.
                auto* stream = new juce::MemoryOutputStream (bytes, false);
                std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream, 48000.0, 2, 16, {}, 0));
                ASSERT_NE (writer, nullptr);
                writer->writeFromAudioSampleBuffer (buffer, 0, 600);
            }
            seeds.push_back ({ format == &aiff ? "c.aiff" : "d.flac", bytes });
        }
    }

    ProcessorFixture fixture (256);
    auto& p = fixture.processor;
    fixture.set ("cab", 5.0f);
    // Installed first so that even a failure in the first round has a loaded response to preserve.
    p.installIr (makeImpulse ({ 0.5f }), {});
    std::mt19937 generator (31337);
    for (int n = 0; n < 300; ++n)
    {
        SCOPED_TRACE (n);
        // The 300 rounds take the four seeds in turn, 75 for each, and edit a copy so that damage
        // does not add up from round to round.
        const auto& seed = seeds[(size_t) n % seeds.size()];
        juce::MemoryBlock bytes (seed.second);
        auto* data = static_cast<char*> (bytes.getData());
        const int edits = 1 + (int) (generator() % 6);
        for (int e = 0; e < edits; ++e)
        {
            // Headers and chunk sizes get most of the changes: that is where a reader trusts the file.
            const size_t at = generator() % 3 == 0 ? generator() % bytes.getSize() : generator() % juce::jmin ((size_t) 64, bytes.getSize());
            // A quarter of the edits write 0xff, which turns size fields into very large numbers
            // more often than random bytes would.
            data[at] = generator() % 4 == 0 ? (char) 0xff : (char) (generator() & 0xff);
        }
        // About one file in eight is also cut to a random shorter length, which may be 0.
        if (generator() % 8 == 0)
            bytes.setSize (generator() % bytes.getSize());

        const auto f = file (seed.first, bytes);
        // Taken before the job, as the job may replace the response. The job is called directly on
        // this thread, so its outcome can be read right after it returns.
        const auto before = p.getIrInfo();
        p.runIrLoadJob (f, [] { return false; });
        const auto after = p.getIrInfo();
        if (after.error.isNotEmpty())
        {
            ASSERT_TRUE (messages.contains (after.error)) << after.error;
            // The error is reported beside the old response: name and gain must be those from
            // before the load.
            ASSERT_EQ (after.name, before.name);
            ASSERT_EQ (after.gainDb, before.gainDb);
        }
        else
        {
            ASSERT_GE (after.lawDb, -24.0);
            ASSERT_TRUE (std::isfinite (after.gainDb) && std::abs (after.gainDb) <= 24.0);
        }
        // Checked after failures as well as successes, because the processor keeps playing a
        // response in both cases.
        ASSERT_TRUE (playsFinite (fixture));
    }
}
