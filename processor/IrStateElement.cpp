#include "processor/IrStateElement.h"

#include <cmath>

namespace
{
constexpr double fullScale = 8388608.0;              // 2^23
constexpr double largestCode = 8388607.0 / fullScale;
constexpr int bytesPerSample = 3;
constexpr int largestDigitCount = 7;                  // 2 channels x 384001 frames x 3 bytes has seven digits
constexpr double scaleLimit = 1000000.0;              // a scale is read when it lies below this

const juce::Result damaged = juce::Result::fail ("The session's IR is damaged.");

// A count written by this product: one to nine decimal digits and nothing else, or -1. Stricter than
// String::getIntValue, which wraps on long digit runs and reads "-1" or "2e9" as numbers.
int parseCount (const juce::String& text, int maxDigits = 9)
{
    // Nine digits give at most 999999999, which still fits an int. A missing or malformed count
    // becomes -1, which the range checks of the caller refuse.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || trimmed.length() > maxDigits || ! trimmed.containsOnly ("0123456789"))
        return -1;
    return trimmed.getIntValue();
}

int encodeSample (float x, double scale) noexcept
{
    // NaN and infinity are stored as silence. At scale 1, 0.5 becomes 4194304, -1.0 becomes
    // -8388608 and 1.0 is held at 8388607.
    const double q = std::isfinite (x) ? juce::jlimit (-1.0, largestCode, (double) x / scale) : 0.0;
    return (int) std::lround (q * fullScale);
}

float decodeSample (const juce::uint8* bytes, double scale) noexcept
{
    // Bit 23 is the sign and has to be extended by hand: FF FF FF reads as 16777215, and taking
    // off 16777216 gives -1.
    auto v = (juce::int32) ((juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8) | ((juce::uint32) bytes[2] << 16));
    if ((v & 0x800000) != 0)
        v -= 0x1000000;
    return (float) ((double) v * (1.0 / fullScale) * scale);
}
} // namespace

juce::String irChecksum (const void* data, size_t numBytes)
{
    // Stored sums depend on these two constants and on the xor coming before the multiplication; a
    // change to either makes existing elements fail the check.
    juce::uint64 hash = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < numBytes; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return juce::String::toHexString (hash);
}

void writeIrElement (const IrRecord& record, juce::XmlElement& root)
{
    if (! record.holdsResponse())
        return;

    const auto& samples = record.samples;
    const int numChannels = samples.getNumChannels(), length = samples.getNumSamples();

    float peak = 0.0f;
    if (! samples.hasBeenCleared())
        for (int c = 0; c < numChannels; ++c)
            peak = juce::jmax (peak, samples.getMagnitude (c, 0, length));
    // Below the limit the reader takes, whatever the record holds: a record read with a scale near the limit peaks
    // near it too, and would otherwise be written with a scale the reader refuses. Only a record peaking above the
    // limit loses anything, and one read from a state at most its top 0.1 %.
    const double scale = peak > 0.999f ? juce::jmin ((double) peak / 0.999, std::nextafter (scaleLimit, 0.0)) : 1.0;

    juce::MemoryBlock bytes ((size_t) numChannels * (size_t) length * bytesPerSample);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    for (int i = 0; i < length; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const auto v = (juce::uint32) encodeSample (samples.hasBeenCleared() ? 0.0f : samples.getSample (c, i), scale);
            *out++ = (juce::uint8) (v & 0xff);
            *out++ = (juce::uint8) ((v >> 8) & 0xff);
            *out++ = (juce::uint8) ((v >> 16) & 0xff);
        }
    }

    auto* element = root.createNewChildElement ("IR");
    element->setAttribute ("scale", scale);
    element->setAttribute ("v", 1);
    element->setAttribute ("name", record.name);
    element->setAttribute ("rate", record.sampleRate);
    element->setAttribute ("channels", numChannels);
    element->setAttribute ("length", length);
    element->setAttribute ("gainDb", record.gainDb);
    element->setAttribute ("lawDb", record.lawDb);
    element->setAttribute ("truncated", record.truncated ? 1 : 0);
    element->setAttribute ("sum", irChecksum (bytes.getData(), bytes.getSize()));
    element->addTextElement (bytes.toBase64Encoding());
}

// Every check is written so that a NaN fails it: the attributes come from whatever the host hands back.
juce::Result readIrElement (const juce::XmlElement& element, IrRecord& record)
{
    const int numChannels = parseCount (element.getStringAttribute ("channels", "0"));
    const int length = parseCount (element.getStringAttribute ("length", "0"));
    const double rate = element.getDoubleAttribute ("rate", 0.0);

    if (numChannels != 1 && numChannels != 2)
        return damaged;
    if (! (rate >= 8000.0 && rate <= 384000.0))
        return damaged;
    if (length < 1 || (double) length > std::ceil (rate) + 1.0)
        return damaged;

    // JUCE sizes the decoded block from the count before the ".", so a hostile count must never reach it.
    const auto expectedBytes = numChannels * length * bytesPerSample;
    const auto text = element.getAllSubText().trim();
    const int dot = text.indexOfChar ('.');
    if (dot < 0 || parseCount (text.substring (0, dot), largestDigitCount) != expectedBytes)
        return damaged;

    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (text) || bytes.getSize() != (size_t) expectedBytes)
        return damaged;
    if (irChecksum (bytes.getData(), bytes.getSize()) != element.getStringAttribute ("sum"))
        return damaged;

    const double scale = element.getDoubleAttribute ("scale", 1.0);
    if (! (scale > 0.0 && scale < scaleLimit))
        return damaged;

    const double gainDb = element.getDoubleAttribute ("gainDb", 0.0);
    const double lawDb = element.hasAttribute ("lawDb") ? element.getDoubleAttribute ("lawDb") : juce::jlimit (-24.0, 24.0, gainDb);
    if (! std::isfinite (gainDb) || ! std::isfinite (lawDb))
        return damaged;

    record.samples.setSize (numChannels, length);
    const auto* in = static_cast<const juce::uint8*> (bytes.getData());
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < numChannels; ++c, in += bytesPerSample)
            record.samples.setSample (c, i, decodeSample (in, scale));

    record.sampleRate = rate;
    record.name = element.getStringAttribute ("name");
    record.gainDb = juce::jlimit (-24.0, 24.0, gainDb);
    record.lawDb = lawDb;
    record.truncated = element.getIntAttribute ("truncated", 0) != 0;
    return juce::Result::ok();
}
