/*
 * Feeds the processor saved states that are malformed, oversized, deeply nested or randomly
 * damaged, and checks what it keeps. Most tests follow one path: text is wrapped by stateBlock,
 * handed to setStateInformation, and a StateSnapshot taken before is compared with one taken
 * after. Two tests go the other way and save real states, then load them into a new processor, to
 * show that the limits do not turn away what the product writes. The isBoundedXml test works on
 * plain text with no processor and compares the guard with juce::parseXML. The mutation test
 * reuses one processor throughout, so each state lands on whatever the earlier ones left.
 */
#include "processor/BoundedXml.h"
#include "processor/IrStateElement.h"
#include "processor/SessionState.h"
#include "tests/processor/HostileSupport.h"
#include "tests/processor/IrTestSupport.h"
#include "tests/processor/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
std::string repeated (const std::string& piece, int times)
{
    std::string s;
    // Reserving the full size first means one allocation even for 100000 copies. The count must
    // not be negative, because the cast would turn it into an enormous size.
    s.reserve (piece.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The STATE element is left open, so each user adds its own content and the closing tag. The first
// six characters are "<STATE", so substr (0, 6) and substr (6) let a test splice another attribute
// in between. A gain of 2 is the mark that such a state was taken.
const std::string gainTwo = R"(<STATE micChoices="3"><PARAM id="gain" value="2"/>)";
} // namespace

// Markup inside attribute values, text, comments, CDATA and processing instructions is not markup to the parser,
// so a guard that counts it can be walked around; these states nest a hundred thousand levels to the parser.
TEST (HostileState, NestingHiddenFromACountOfTagsIsRefused)
{
    constexpr int levels = 100000;
    struct Case { const char* what; std::string text; };
    // In the first case "<a>/>" opens an element and then holds "/>" as plain text. A count that
    // adds one for "<a>" and takes one off for "/>" stays at zero, while the parser goes down
    // 100000 levels. The last case sits just past the limit: STATE and 32 nested elements make 33
    // levels.
    const Case cases[] = {
        { "a self-closing mark in text", "<STATE>" + repeated ("<a>/>", levels) + repeated ("</a>", levels) + "</STATE>" },
        { "a self-closing mark in an attribute", "<STATE>" + repeated ("<a v=\"/>\">", levels) + repeated ("</a>", levels) + "</STATE>" },
        { "a closing tag in a comment", "<STATE>" + repeated ("<a><!-- </a> -->", levels) + repeated ("</a>", levels) + "</STATE>" },
        { "a closing tag in CDATA", "<STATE>" + repeated ("<a><![CDATA[</a>]]>", levels) + repeated ("</a>", levels) + "</STATE>" },
        { "a closing tag in a processing instruction", "<STATE>" + repeated ("<a><?p </a>?>", levels) + repeated ("</a>", levels) + "</STATE>" },
        { "markup in an unknown entity, which the parser reads again", "<STATE>&" + repeated ("<a>", levels) + ";</STATE>" },
        { "a processing instruction before text, on which the parser loops for ever", gainTwo + "<a><?p?>x</a></STATE>" },
        { "thirty-three plain levels", "<STATE>" + repeated ("<a>", 32) + repeated ("</a>", 32) + "</STATE>" },
    };

    TarnfellProcessor p;
    // One snapshot serves all the cases, so anything a refused state leaves behind also fails the
    // cases after it.
    const StateSnapshot before (p);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = stateBlock (c.text);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_TRUE (StateSnapshot (p) == before);
    }

    // The same constructs at a depth the product could write are read as the parser reads them.
    for (const auto& text : { gainTwo + R"(<a v="/>"><!-- </a> --><![CDATA[</a>]]>/></a></STATE>)",
                              gainTwo + repeated ("<a>", 31) + repeated ("</a>", 31) + "</STATE>" })
    {
        // A new processor for each text, so a gain of 2 can only come from the state just loaded.
        // The second text has STATE and 31 nested elements, 32 levels, which is still taken.
        TarnfellProcessor q;
        const auto block = stateBlock (text);
        q.setStateInformation (block.getData(), (int) block.getSize());
        // The message shows only the first 120 characters of the text, enough to tell the two
        // apart.
        EXPECT_EQ (q.apvts.getRawParameterValue ("gain")->load(), 2.0f) << text.substr (0, 120);
    }
}

// The parser appends escaped attribute text a character at a time and the migrations walk children in loops:
// anything longer or more numerous than the product writes is refused before either sees it.
TEST (HostileState, MoreThanTheProductWritesIsRefused)
{
    std::string manyAttributes = "<STATE";
    // The loop runs up to and including mostXmlAttributes, so the element has one attribute more
    // than the limit. The numbered names keep them all different, so repetition cannot be the
    // reason for the refusal.
    for (int i = 0; i <= mostXmlAttributes; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"1\"";
    manyAttributes += "><PARAM id=\"gain\" value=\"2\"/></STATE>";

    struct Case { const char* what; std::string text; };
    // Most cases carry a complete gain of 2, so taking the state by mistake would change the
    // snapshot. The escaped name is 200000 times five bytes, a million in all. The repeated PARAM
    // elements alone number mostXmlNodes, and STATE and the gain element come on top. The byte
    // \xc3 begins a two-byte UTF-8 character whose second byte never comes.
    const Case cases[] = {
        { "a name longer than any file name", gainTwo.substr (0, 6) + " presetName=\"" + std::string (4097, 'a') + "\"" + gainTwo.substr (6) + "</STATE>" },
        { "a megabyte of escaped text in a name", gainTwo.substr (0, 6) + " presetName=\"" + repeated ("&amp;", 200000) + "\"" + gainTwo.substr (6) + "</STATE>" },
        { "more attributes than any element has", manyAttributes },
        { "more elements than a state holds", gainTwo + repeated ("<PARAM id=\"mic\" value=\"1\"/>", mostXmlNodes) + "</STATE>" },
        { "a state longer than the longest one written", gainTwo + "<!--" + std::string (3200000, '-') + " --></STATE>" },
        { "an unknown entity", gainTwo.substr (0, 6) + " presetName=\"&nbsp;\"" + gainTwo.substr (6) + "</STATE>" },
        { "a character reference past Unicode", gainTwo.substr (0, 6) + " presetName=\"&#x110000;\"" + gainTwo.substr (6) + "</STATE>" },
        { "a character cut by the end of the block", gainTwo + "</STATE>\xc3" },
        { "invalid UTF-8 behind a 0 byte", gainTwo + "</STATE>" + std::string (1, '\0') + "\xff\xfe" },
        { "a character reference cut by the end of the text", gainTwo.substr (0, 6) + " presetName=\"&#x" },
    };

    TarnfellProcessor p;
    const StateSnapshot before (p);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = stateBlock (c.text);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_TRUE (StateSnapshot (p) == before);
    }
}

// The longest state the product writes: the longest response at the highest rate, two channels, and names of
// 255 quotes (a file name's longest, each escaped to six bytes), comes back whole.
TEST (HostileState, TheLongestStateTheProductWritesIsRead)
{
    const juce::String longName = juce::String::repeatedString ("\"", 255);
    // 384001 samples are one second at 384 kHz plus one sample. The formula steps by 7 through
    // 2001 values, so neighbours differ and each run of 2001 samples visits every value once. On
    // channel 0 sample 0 is -1.0 and sample 1 is -0.993; channel 1 lies 0.001 higher.
    TarnfellProcessor source;
    source.installIr (makeIr (2, 384001, 384000.0, [] (int c, int i) { return (float) ((i % 2001) * 7 % 2001 + c - 1000) / 1000.0f; },
                              longName), {});
    source.setCurrentPreset (longName, longName, false);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    TarnfellProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    const auto info = restored.getIrInfo();
    EXPECT_EQ (info.name, longName);
    // The error is checked as well as the name, so a response that was turned down cannot pass for
    // one that was read.
    EXPECT_EQ (info.error, "");
    EXPECT_EQ (restored.currentPresetName(), longName);
    EXPECT_EQ (restored.currentPresetFolder(), longName);
}

// Whatever the writer writes, the reader takes, through any number of saves: a record read with a scale near
// the reader's limit peaks near it too.
TEST (HostileState, EveryResponseTheWriterWritesIsReadBack)
{
    // The peaks run from ordinary levels through the region just under a million to near the top
    // of the float range, so they fall on both sides of the 999999 ceiling used below.
    const float peaks[] = { 0.5f, 1.0f, loudestIrPeak, 998000.0f, 999000.0f, 999999.0f, 5.0e6f, 3.0e38f };
    for (const float peak : peaks)
    {
        SCOPED_TRACE (peak);
        // Sample 3 holds the peak and sample 4 half of it with the opposite sign. The rest stay at
        // 0.001, which shows what becomes of quiet samples beside a very loud one.
        auto record = makeIr (1, 100, 48000.0, [peak] (int, int i) { return i == 3 ? peak : (i == 4 ? -0.5f * peak : 0.001f); });
        auto current = std::make_unique<TarnfellProcessor>();
        current->installIr (std::move (record), {});
        juce::MemoryBlock block;
        // Each cycle saves the processor that loaded the previous save, so rounding or rescaling
        // that grew with each pass would add up over three saves. The block is all that passes
        // from one processor to the next.
        for (int cycle = 0; cycle < 3; ++cycle)
        {
            block.reset();
            current->getStateInformation (block);
            current = std::make_unique<TarnfellProcessor>();
            current->setStateInformation (block.getData(), (int) block.getSize());
            ASSERT_EQ (current->getIrInfo().error, "") << cycle;
            ASSERT_EQ (current->getIrInfo().name, "Test Cab") << cycle;
        }

        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml->getChildByName ("IR"), nullptr);
        IrRecord back;
        // The element is read directly, because the samples themselves are compared here. This
        // block is the third save in the chain.
        ASSERT_TRUE (readIrElement (*xml->getChildByName ("IR"), back).wasOk());
        // Peaks up to 999999 return unchanged and louder ones return at 999999, so 5.0e6 is
        // expected as 999999.
        const float expected = juce::jmin (peak, 999999.0f);
        EXPECT_NEAR (back.samples.getSample (0, 3), expected, expected * 2.0e-6f);
        // The quiet sample's tolerance grows with the peak. At a peak of 0.5 it is 1.0e-6, and at
        // 999999 it is about 0.2.
        EXPECT_NEAR (back.samples.getSample (0, 5), 0.001f, juce::jmax (1.0e-6f, expected * 2.0e-7f));
    }
}

// A guard that reads as the parser does: what it accepts parses, and nothing it accepts nests deeper than allowed.
TEST (BoundedXml, AcceptsPlainDocumentsAndRefusesWhatTheParserWouldMisread)
{
    struct Case { const char* text; bool accepted; };
    // The reference &#1114111; is 0x10FFFF, the highest Unicode code point, so it is taken, while
    // a reference to 0 is refused. Text after the closing root tag passes because parsing has
    // ended there. A document type is refused even where its entity is declared.
    const Case cases[] = {
        { R"(<?xml version="1.0" encoding="UTF-8"?> <STATE a="1" b='2'><PARAM id="x" value="1.0"/></STATE>)", true },
        { "<!-- c --><?p x?>\r\n<A>text &amp; &lt;&gt;&quot;&apos; &#65;&#x42;<![CDATA[<x>]]><B\n c = \"&#1114111;\" /></A  >", true },
        { "<a><?p?>x</a>", false },
        { "<a></a>trailing bytes are never parsed <", true },
        { "<a>", false },
        { "<a></b>", false },
        { "<a x=\"1\"y=\"2\"/>", false },
        { "<a x=1/>", false },
        { "<a x=\"<\"/>", false },
        { "< a/>", false },
        { "<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</a>", false },
        { "<a>&e;</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#12345678;</a>", false },
        { "<a>&#x;</a>", false },
        { "<a><!-- never closed </a>", false },
        { "<a><![CDATA[ never closed </a>", false },
        { "<a><!ELEMENT b></a>", false },
        { "\xEF\xBB\xBF<a/>", false },
        { "", false },
        { "text", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const std::string text (c.text);
        EXPECT_EQ (isBoundedXml (text.data(), text.size(), 1 << 20), c.accepted);
        // The check runs one way only: what the guard accepts must parse, but a refused text is
        // not tried on the parser.
        if (c.accepted)
        {
            EXPECT_NE (juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size())), nullptr);
        }
    }

    // The length is given because a plain C string would end at the 0 byte after "<a>". Three
    // bytes, the 0 and four more make 8. The table above holds C strings, so this case cannot go
    // in it.
    const std::string withZero ("<a>\0</a>", 8);
    EXPECT_FALSE (isBoundedXml (withZero.data(), withZero.size(), 1 << 20));
    const std::string plain = "<a/>";
    // The last argument is a size limit that includes its own value: four bytes pass with a limit
    // of 4 and fail with 3.
    EXPECT_TRUE (isBoundedXml (plain.data(), plain.size(), plain.size()));
    EXPECT_FALSE (isBoundedXml (plain.data(), plain.size(), plain.size() - 1));
}

// Mutated states, fixed seeds: the processor never crashes, keeps its parameters finite and in range, plays finite
// audio, and keeps everything when it refuses a state.
TEST (Mutation, SessionStates)
{
    // The 256 matches the length of the noise blocks that playsFinite runs.
    ProcessorFixture fixture (256);
    auto& p = fixture.processor;
    {
        TarnfellProcessor source;
        // The names here and below hold ampersands, quotes and angle brackets, so the seed text
        // contains escapes for the mutations to break.
        source.installIr (makeIr (2, 200, 48000.0, [] (int c, int i) { return std::exp (-0.03f * (float) i) * (c == 0 ? 0.9f : -0.7f); },
                                  "Cab & \"Co\" 2x12"), {});
        source.setCurrentPreset ("Lead <1>", "tones", false);
        // The value is normalised, so 1.0 selects the top of the parameter's range.
        source.apvts.getParameter ("cab")->setValueNotifyingHost (1.0f);
        source.apvts.state.setProperty ("editorPage", 2, nullptr);
        juce::MemoryBlock seedState;
        source.getStateInformation (seedState);
        const auto* bytes = static_cast<const char*> (seedState.getData());
        // The text starts after the 8-byte header and stops before the closing 0 byte, which is
        // why 9 bytes come off the size.
        const std::string text (bytes + 8, seedState.getSize() - 9);

        std::mt19937 generator (2024);
        for (int n = 0; n < 400; ++n)
        {
            SCOPED_TRACE (n);
            // The text is mutated even in rounds that do not use it, and those draws still advance
            // the generator. Each round therefore depends on the ones before it and cannot be
            // replayed alone from the seed.
            const auto mutated = mutateText (text, generator);
            // Rounds 49, 99 and so on, 8 of the 400, damage the raw block, header included. The
            // others wrap damaged text in a correct header, so the damage reaches the XML reading.
            const auto block = n % 50 == 49 ? mutateBytes (seedState, generator) : stateBlock (mutated);
            const StateSnapshot before (p);
            const int counter = p.stateCounter.load();
            p.setStateInformation (block.getData(), (int) block.getSize());
            // An unchanged counter is taken as a refusal, and then nothing in the snapshot may
            // differ. A state that was taken may change it, and only the range and audio checks
            // apply.
            if (p.stateCounter.load() == counter)
            {
                ASSERT_TRUE (StateSnapshot (p) == before);
            }
            expectParametersInRange (p);
            ASSERT_TRUE (playsFinite (fixture));
        }
    }
}
