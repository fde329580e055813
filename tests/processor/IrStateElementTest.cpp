/*
 * Pins down how an IR record is stored as an XML element and read back: the 24-bit sample bytes,
 * the scale, the checksum, the defaults and the refusals. Most expected values are written out by
 * hand, so writer and reader are checked apart as well as in a round trip. writtenElement runs the
 * writer, while elementWithBytes builds an element without it and so can hold bytes that the
 * writer would not produce. The refusal and default tests start from a sound element, change it
 * and read the result.
 */
#include "processor/IrStateElement.h"
#include "tests/processor/IrTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::unique_ptr<juce::XmlElement> writtenElement (const IrRecord& record)
{
    // root owns the children that writeIrElement adds and is destroyed on return, so the caller
    // gets a copy. A null result means that the writer added no "IR" element.
    juce::XmlElement root ("STATE");
    writeIrElement (record, root);
    auto* element = root.getChildByName ("IR");
    return element != nullptr ? std::make_unique<juce::XmlElement> (*element) : nullptr;
}

juce::MemoryBlock decodedBytes (const juce::XmlElement& element)
{
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (element.getAllSubText().trim());
    return bytes;
}

std::vector<int> byteList (const juce::MemoryBlock& block)
{
    // block[i] is a char, which may be signed: without the cast through uint8 the byte 0xc0 could
    // come out as -64 instead of 192 and match no expected list.
    std::vector<int> bytes;
    for (size_t i = 0; i < block.getSize(); ++i)
        bytes.push_back ((int) (juce::uint8) block[i]);
    return bytes;
}

// An element holding exactly these sample bytes, with a correct checksum.
std::unique_ptr<juce::XmlElement> elementWithBytes (const std::vector<juce::uint8>& bytes, int numChannels, int length,
                                                    double rate = 48000.0)
{
    auto element = std::make_unique<juce::XmlElement> ("IR");
    element->setAttribute ("rate", rate);
    element->setAttribute ("channels", numChannels);
    element->setAttribute ("length", length);
    // The sum covers the raw bytes, not their base-64 text. The attributes scale, gainDb, lawDb,
    // name and truncated are left out, so the reader has to fall back on its defaults.
    element->setAttribute ("sum", irChecksum (bytes.data(), bytes.size()));
    element->addTextElement (juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding());
    return element;
}

std::unique_ptr<IrRecord> soundRecord (int length = 100)
{
    // i + 1 keeps the first frame from being zero and c + 1 makes the channels differ. The factor
    // 0.9 holds the peak below 0.999, so the samples are stored unscaled. Two channels of 100
    // frames at 3 bytes give the 600 bytes that the refusal test counts on.
    auto record = makeIr (2, length, 48000.0, [] (int c, int i) { return std::sin (0.01f * (float) (i + 1) * (float) (c + 1)) * 0.9f; });
    record->gainDb = 3.5;
    record->lawDb = 3.5;
    return record;
}
} // namespace

TEST (IrStateElement, SamplesEncodeAsLittleEndian24Bit)
{
    // A sample is stored as a number of steps of 1/8388608, lowest byte first: 0.5 gives 4194304 =
    // 0x400000, hence 00 00 40. A 1.0 scaled to 0.999 gives 8380219.39 steps, rounded to 0x7fdf3b,
    // and the scale 1/0.999 undoes this on reading. The float 0.999f lies slightly above 0.999, at
    // 8380219.5 steps, and rounds to 0x7fdf3c, one step higher.
    struct Case { float sample; std::vector<int> bytes; double scale; const char* what; };
    const Case cases[] = {
        { 0.5f, { 0x00, 0x00, 0x40 }, 1.0, "half scale" },
        { -0.5f, { 0x00, 0x00, 0xc0 }, 1.0, "minus half scale" },
        { 1.0f, { 0x3b, 0xdf, 0x7f }, 1.0 / 0.999, "a peak of exactly 1 is scaled to 0.999 first" },
        { 0.999f, { 0x3c, 0xdf, 0x7f }, 1.0, "0.999 keeps scale 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto element = writtenElement (*makeIr (1, 1, 48000.0, [&] (int, int) { return c.sample; }));
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (byteList (decodedBytes (*element)), c.bytes);
        EXPECT_DOUBLE_EQ (element->getDoubleAttribute ("scale"), c.scale);
    }
}

TEST (IrStateElement, BytesDecodeWithSignExtensionAndScale)
{
    struct Case { std::vector<juce::uint8> bytes; double expected; };
    // The top bit of the third byte is the sign: 0x800000 is -8388608 steps, or -1.0, and 0xffffff
    // is -1 step. Without sign extension they would read as +1.0 and almost +2.0. The positive end
    // stops one step short of 1.0.
    const Case cases[] = {
        { { 0x00, 0x00, 0x80 }, -1.0 },
        { { 0xff, 0xff, 0x7f }, 8388607.0 / 8388608.0 },
        { { 0x00, 0x00, 0xc0 }, -0.5 },
        { { 0xff, 0xff, 0xff }, -1.0 / 8388608.0 },
    };
    for (const auto& c : cases)
    {
        IrRecord record;
        ASSERT_TRUE (readIrElement (*elementWithBytes (c.bytes, 1, 1), record).wasOk());
        EXPECT_EQ (record.samples.getSample (0, 0), (float) c.expected);
    }

    // 1.0 through the scale of a peak of 1: within one 24-bit step.
    IrRecord record;
    // Rounding to 8380219 loses about 0.39 of a step, and multiplying by 1/0.999 hardly enlarges
    // that, so the result stays within the tolerance but need not be exactly 1.
    ASSERT_TRUE (readIrElement (*writtenElement (*makeIr (1, 1, 48000.0, [] (int, int) { return 1.0f; })), record).wasOk());
    EXPECT_NEAR (record.samples.getSample (0, 0), 1.0f, 1.0 / 8388608.0);
}

TEST (IrStateElement, RoundTripsEveryFieldAndIsBitExactOnTheGrid)
{
    // Samples on the 24-bit grid with a peak below 0.999 come back exactly.
    const auto onTheGrid = [] (int c, int i)
    {
        // Unsigned arithmetic wraps with a defined result, so the product may overflow. The
        // remainder gives codes from -8000000 to 8000000, a peak of at most 0.954, so no scaling
        // applies. Integers of this size fit a float exactly, which is what makes the bit-exact
        // comparison below valid. Frame 0 of channel 0, for example, gives code -8000000.
        const auto code = (int) (((unsigned) i * 2654435761u + (unsigned) c * 977u) % 16000001u) - 8000000;
        return (float) code / 8388608.0f;
    };
    auto record = makeIr (2, 4801, 48000.0, onTheGrid, juce::String::fromUTF8 ("Green 2x12 <\"A&B\"> \xc3\xa9"));
    // -7.25 and true differ from the values read for missing attributes, 0 and false, so a lost
    // gain or truncated flag would show.
    record->gainDb = -7.25;
    record->lawDb = -7.25;
    record->truncated = true;

    const auto element = writtenElement (*record);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getIntAttribute ("v"), 1);
    IrRecord back;
    ASSERT_TRUE (readIrElement (*element, back).wasOk());
    EXPECT_EQ (back.name, juce::String::fromUTF8 ("Green 2x12 <\"A&B\"> \xc3\xa9"));
    EXPECT_EQ (back.sampleRate, 48000.0);
    EXPECT_EQ (back.gainDb, -7.25);
    EXPECT_EQ (back.lawDb, -7.25);
    EXPECT_TRUE (back.truncated);
    ASSERT_EQ (back.samples.getNumChannels(), 2);
    ASSERT_EQ (back.samples.getNumSamples(), 4801);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4801; ++i)
            ASSERT_EQ (back.samples.getSample (c, i), record->samples.getSample (c, i)) << c << " " << i;
}

TEST (IrStateElement, AnEmptyRecordWritesNothing)
{
    juce::XmlElement root ("STATE");
    // Two kinds of record count as empty: a default-made one, and one that has samples but a rate
    // of 0. Neither call may leave an element in root.
    writeIrElement (IrRecord(), root);
    auto noRate = makeImpulse ({ 1.0f });
    noRate->sampleRate = 0.0;
    writeIrElement (*noRate, root);
    EXPECT_EQ (root.getNumChildElements(), 0);
}

TEST (IrStateElement, TheChecksumIsFnv1a64InLowerCaseHex)
{
    // The digits are fixed because the other tests take their sums from irChecksum itself: a
    // different hash could pass them and yet no longer match sums stored earlier. With no bytes
    // the hash stays at its starting value, which the second line shows.
    EXPECT_EQ (irChecksum ("abc", 3), "e71fa2190541574b");
    EXPECT_EQ (irChecksum ("", 0), "cbf29ce484222325");
}

TEST (IrStateElement, RefusesDamagedOrOutOfRangeElementsAndLeavesTheRecordAlone)
{
    struct Case { std::function<void (juce::XmlElement&)> damage; const char* what; };
    // The lambdas returned here run later, from the table, so they capture by value: a reference
    // to a parameter would dangle once the factory call had returned.
    const auto set = [] (const char* name, const char* value) { return [=] (juce::XmlElement& e) { e.setAttribute (name, value); }; };
    const auto text = [] (const juce::String& t) { return [=] (juce::XmlElement& e) { e.deleteAllTextElements(); e.addTextElement (t); }; };
    const auto withText = [text] (const std::function<juce::String (const juce::String&)>& change)
    {
        // The changed text is worked out before text() deletes the old one, as change needs the
        // old text for its input.
        return [=] (juce::XmlElement& e) { text (change (e.getAllSubText())) (e); };
    };
    const auto withSum = [] (const std::function<juce::String (const juce::String&)>& change)
    {
        return [=] (juce::XmlElement& e) { e.setAttribute ("sum", change (e.getStringAttribute ("sum"))); };
    };
    // The result keeps the dot, so a new count can be put straight in front of it. The first dot
    // is the right one, as the encoded data may contain dots too.
    const auto afterDot = [] (const juce::String& t) { return t.fromFirstOccurrenceOf (".", true, false); };
    // 4294967396 is 2^32 + 100 and would pass as the correct length 100 if cut to 32 bits;
    // 4294967296 would become 0. NaN needs its own rows because comparisons with it are false, so
    // a check for "too low or too high" would let it through. The count before the dot has to
    // match in form as well as in value: 00000600 is refused although it means 600.
    const Case cases[] = {
        { set ("channels", "0"), "no channels" },
        { set ("channels", "3"), "three channels" },
        { set ("channels", "-1"), "negative channels" },
        { [] (juce::XmlElement& e) { e.removeAttribute ("channels"); }, "channels missing" },
        { set ("length", "0"), "no frames" },
        { set ("length", "4294967396"), "a length that wraps" },
        { set ("rate", "7999"), "rate below 8 kHz" },
        { set ("rate", "384001"), "rate above 384 kHz" },
        { set ("rate", "nan"), "NaN rate" },
        { set ("rate", "inf"), "infinite rate" },
        { set ("scale", "0"), "scale 0" },
        { set ("scale", "-1"), "negative scale" },
        { set ("scale", "1000000"), "scale of a million" },
        { set ("scale", "nan"), "NaN scale" },
        { set ("scale", "inf"), "infinite scale" },
        { set ("gainDb", "nan"), "NaN gain" },
        { set ("gainDb", "-inf"), "infinite gain" },
        { set ("lawDb", "nan"), "NaN law" },
        { withSum ([] (const juce::String& s) { return s.toUpperCase(); }), "upper-case sum" },
        { withSum ([] (const juce::String& s) { return s.substring (0, 5) + (s[5] == '0' ? "1" : "0") + s.substring (6); }), "one digit of the sum" },
        { withText ([] (const juce::String& t)
          {
              // The character 40 places after the dot lies well inside the 800 that 600 bytes take
              // at 6 bits each. The replacement differs from what stood there, so the text keeps
              // its length and form but decodes to other bytes.
              const int i = t.indexOfChar ('.') + 40;
              return t.substring (0, i) + (t[i] == 'A' ? "B" : "A") + t.substring (i + 1);
          }), "one base-64 character" },
        { withText ([] (const juce::String& t) { return t.substring (0, t.length() - 30); }), "a truncated text" },
        { text ("-1."), "a negative count" },
        { text ("4294967296."), "a count that wraps" },
        { text ("2000000000."), "a count of two gigabytes" },
        { text ("abc."), "a count that is no number" },
        { text ("600"), "no dot" },
        { text (""), "no text" },
        { withText ([afterDot] (const juce::String& t) { return "601" + afterDot (t); }), "a count one above the size" },
        { withText ([afterDot] (const juce::String& t) { return "00000600" + afterDot (t); }), "eight-digit count" },
    };

    const auto sound = writtenElement (*soundRecord());
    // The rows with 601 and 00000600 rely on this size and would test something else if it
    // changed. The read that follows shows that the undamaged element passes, so a refusal in the
    // loop comes from the damage of its row.
    ASSERT_EQ (sound->getAllSubText().upToFirstOccurrenceOf (".", false, false), "600");
    {
        IrRecord record;
        ASSERT_TRUE (readIrElement (*sound, record).wasOk());
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::XmlElement element (*sound);
        c.damage (element);
        // A record with recognisable content: 8 frames with 0.25 at frame 2. A reader that filled
        // it in before finishing its checks would change the name, the length or that sample.
        auto record = makeImpulse ({ 0.25f }, 2, 8);
        record->name = "kept";
        const auto result = readIrElement (element, *record);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "The session's IR is damaged.");
        EXPECT_EQ (record->name, "kept");
        EXPECT_EQ (record->samples.getNumSamples(), 8);
        EXPECT_EQ (record->samples.getSample (0, 2), 0.25f);
    }
}

TEST (IrStateElement, LengthMayExceedTheRateByOneFrameOnly)
{
    // The limit is one second plus one frame: at 48000 Hz, 48001 frames pass and 48002 do not. The
    // writer still stores the longer record, so the limit belongs to the reader.
    for (const auto& [length, accepted] : { std::pair { 48001, true }, std::pair { 48002, false } })
    {
        IrRecord record;
        const auto element = writtenElement (*makeIr (1, length, 48000.0, [] (int, int i) { return i == 0 ? 0.5f : 0.0f; }));
        EXPECT_EQ (readIrElement (*element, record).wasOk(), accepted) << length;
    }
}

TEST (IrStateElement, MissingAttributesTakeTheirDefaults)
{
    struct Case { std::function<void (juce::XmlElement&)> change; double gainDb, lawDb; const char* what; };
    // The gain is clamped to -24..24 first and a missing law then takes the result, so 99 without
    // a law gives 24 for both. A law that is present is kept: the gain -99 becomes -24 while the
    // law stays at 3.5.
    const Case cases[] = {
        { [] (juce::XmlElement& e) { e.removeAttribute ("lawDb"); }, 3.5, 3.5, "no law takes the gain" },
        { [] (juce::XmlElement& e) { e.setAttribute ("gainDb", 99.0); e.removeAttribute ("lawDb"); }, 24.0, 24.0, "the law takes the clamped gain" },
        { [] (juce::XmlElement& e) { e.setAttribute ("gainDb", -99.0); }, -24.0, 3.5, "a gain below range is clamped, the law is not" },
        { [] (juce::XmlElement& e) { e.removeAttribute ("gainDb"); e.removeAttribute ("lawDb"); }, 0.0, 0.0, "neither" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto element = writtenElement (*soundRecord());
        c.change (*element);
        IrRecord record;
        ASSERT_TRUE (readIrElement (*element, record).wasOk());
        EXPECT_EQ (record.gainDb, c.gainDb);
        EXPECT_EQ (record.lawDb, c.lawDb);
    }

    // Without "scale" the samples read at scale 1; without "name" and "truncated", empty and false.
    auto element = elementWithBytes ({ 0x00, 0x00, 0x40 }, 1, 1);
    IrRecord record;
    ASSERT_TRUE (readIrElement (*element, record).wasOk());
    EXPECT_EQ (record.samples.getSample (0, 0), 0.5f);
    EXPECT_EQ (record.name, "");
    EXPECT_FALSE (record.truncated);
}
