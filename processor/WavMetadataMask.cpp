/*
 * Opens a WAV file so that its metadata chunks read as JUNK, while the file on disk, all offsets
 * and all sizes stay as they are. A first stream walks the chunk headers and collects where the
 * type fields to hide begin. A second stream on the same file is then wrapped, and its read
 * patches those bytes in the caller's buffer.
 */
#include "processor/WavMetadataMask.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Packs the four characters as readInt does, low byte first, so the two can be compared directly.
int chunkName (const char* name) { return (int) juce::ByteOrder::littleEndianInt (name); }

bool isMetadataChunk (int type)
{
    for (const char* name : { "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" })
        if (type == chunkName (name))
            return true;
    return false;
}

bool isOggVorbisFormat (unsigned short tag)
{
    return tag == 0x674f || tag == 0x6750 || tag == 0x6751 || tag == 0x676f || tag == 0x6770 || tag == 0x6771;
}

// The positions of the type fields of the metadata chunks the reader would handle, walking as it does (JUCE 7.0.5,
// WavAudioFormatReader's constructor). A chunk of size 0 is left alone: the reader skips it, and hiding it would
// turn it into an unknown chunk of size 0, at which the reader stops. False when the walk grows too long.
bool findMetadataChunks (juce::InputStream& in, std::vector<juce::int64>& positions)
{
    // For RF64 the end comes from the ds64 chunk. Without one it stays 0 and the loop below does
    // not run.
    juce::uint64 end = 0;
    juce::int64 dataLength = 0;
    const int firstType = in.readInt();
    const bool isRF64 = firstType == chunkName ("RF64");
    if (isRF64)
        in.skipNextBytes (4);
    else if (firstType == chunkName ("RIFF"))
        end = (juce::uint64) (juce::uint32) in.readInt() + (juce::uint64) in.getPosition();
    else
        return true;

    const auto startOfRiff = in.getPosition();
    if (in.readInt() != chunkName ("WAVE"))
        return true;

    if (isRF64 && in.readInt() == chunkName ("ds64"))
    {
        const auto length = (juce::uint32) in.readInt();
        if (length < 28)
            return true;
        const auto chunkEnd = in.getPosition() + length + (length & 1);
        end = (juce::uint64) in.readInt64() + (juce::uint64) startOfRiff;
        dataLength = in.readInt64();
        in.setPosition (chunkEnd);
    }

    for (int count = 0; (juce::uint64) in.getPosition() < end && ! in.isExhausted(); ++count)
    {
        // Tested before the next header is read: 4096 chunks pass, and one more makes the whole
        // open fail.
        if (count == mostWavChunks)
            return false;

        const auto typePosition = in.getPosition();
        const int type = in.readInt();
        const auto length = (juce::uint32) in.readInt();
        // Chunks are padded to an even size, so a length of 29 moves on by 30. The sum starts from
        // the 64-bit position, so a length near 4 GB does not wrap.
        auto chunkEnd = in.getPosition() + length + (length & 1);

        if (type == chunkName ("fmt "))
        {
            if (isOggVorbisFormat ((unsigned short) in.readShort()))
                return true;   // the reader gives up here
        }
        else if (type == chunkName ("data"))
        {
            // The 64-bit size from ds64 takes the place of the chunk's own 32-bit length.
            if (isRF64 && dataLength > 0)
                chunkEnd = in.getPosition() + dataLength + (dataLength & 1);
        }
        else if (isMetadataChunk (type))
        {
            if (length > 0)
                positions.push_back (typePosition);
        }
        else if (chunkEnd <= in.getPosition())
        {
            break;
        }
        // An absolute position, so the two bytes read from a format chunk do not shift the walk.
        in.setPosition (chunkEnd);
    }
    return true;
}

// The file's bytes, with "JUNK" over each listed chunk type.
class MaskedStream final : public juce::InputStream
{
public:
    MaskedStream (std::unique_ptr<juce::FileInputStream> s, std::vector<juce::int64> p)
        : source (std::move (s)), positions (std::move (p)) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        const auto start = source->getPosition();
        const int got = source->read (destBuffer, maxBytesToRead);
        if (got <= 0)
            return got;

        auto* bytes = static_cast<char*> (destBuffer);
        const auto end = start + got;
        // A field that begins up to three bytes before start still reaches into this buffer, hence
        // the search from start - 4. With a field at 100 and a read from 102, i takes 102 and 103,
        // and the buffer begins with "NK".
        for (auto it = std::upper_bound (positions.begin(), positions.end(), start - 4); it != positions.end() && *it < end; ++it)
            for (juce::int64 i = juce::jmax (*it, start); i < juce::jmin (*it + 4, end); ++i)
                bytes[i - start] = "JUNK"[i - *it];
        return got;
    }

private:
    std::unique_ptr<juce::FileInputStream> source;
    std::vector<juce::int64> positions;   // ascending, as the walk only moves forward past each chunk
};
} // namespace

std::unique_ptr<juce::InputStream> openWithoutWavMetadata (const juce::File& file)
{
    std::vector<juce::int64> positions;
    {
        juce::FileInputStream walk (file);
        if (! walk.openedOk() || ! findMetadataChunks (walk, positions))
            return nullptr;
    }

    auto source = std::make_unique<juce::FileInputStream> (file);
    if (! source->openedOk())
        return nullptr;
    // The binary search in MaskedStream::read depends on this order.
    std::sort (positions.begin(), positions.end());
    return std::make_unique<MaskedStream> (std::move (source), std::move (positions));
}
