/*
 * Checks how a preset reaches the processor's parameters: what is refused, how old states and
 * value texts are read, which changes are announced, and that with audio running the values change
 * only in silence. Presets come as small states built in memory or from the factory banks, and
 * parameters are first pushed away from their defaults where a reset has to be visible. A listener
 * records each notification together with the mute state at that moment. In the audio test a
 * second thread plays the host and reports back through atomics.
 */
#include "tests/presets/PresetTestSupport.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
// Builds a state in the current layout: micChoices 3 keeps the migration of old presets out of the
// way. Values stay raw text so that unreadable ones can be passed in, and the tag names can be
// changed to test how root and PARAM are matched.
std::unique_ptr<juce::XmlElement> stateWith (std::initializer_list<std::pair<const char*, const char*>> params,
                                             const char* tag = "STATE", const char* paramTag = "PARAM")
{
    auto xml = std::make_unique<juce::XmlElement> (tag);
    xml->setAttribute ("micChoices", "3");
    for (const auto& [id, value] : params)
    {
        auto* p = xml->createNewChildElement (paramTag);
        p->setAttribute ("id", id);
        p->setAttribute ("value", value);
    }
    return xml;
}

// Moves every parameter away from its default, so that "went back to the default" is visible.
void moveEverythingAway (TarnfellProcessor& p)
{
    // A default below 0.5 goes to 0.9 and any other to 0.1, so a continuous parameter ends at
    // least 0.4 away on the normalised scale.
    for (auto* q : p.getParameters())
        q->setValueNotifyingHost (q->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
}

// Listens to every parameter for as long as it lives and must be destroyed before the processor,
// whose parameters its destructor still uses. The vectors have no lock, so notifications have to
// arrive on one thread.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (TarnfellProcessor& p) : processor (p)
    {
        for (auto* q : processor.getParameters())
            q->addListener (this);
    }
    ~GestureLog() override
    {
        for (auto* q : processor.getParameters())
            q->removeListener (this);
    }
    void parameterValueChanged (int index, float) override
    {
        // Both vectors grow together, so muteStateAtChange[i] belongs to the change in values[i].
        values.push_back (index);
        muteStateAtChange.push_back (processor.presetMute.presetMuteState.load());
    }
    void parameterGestureChanged (int index, bool starting) override { (starting ? begins : ends).push_back (index); }

    TarnfellProcessor& processor;
    std::vector<int> values, begins, ends, muteStateAtChange;
};
} // namespace

TEST (ApplyPreset, RefusesWhatIsNotAPresetAndAcceptsOldOrOddlyCasedOnes)
{
    struct Case { const char* what; std::unique_ptr<juce::XmlElement> xml; bool accepted; };
    std::vector<Case> cases;
    // A preset needs a STATE root and at least one id that presets store. ampPower and the tuner
    // ids are real parameters but not stored ones, so alone they do not count. Tags match in any
    // case, ids only as written: param passes, Bass does not.
    cases.push_back ({ "only the power switch", stateWith ({ { "ampPower", "0" } }), false });
    cases.push_back ({ "only tuner settings", stateWith ({ { "tuneRef", "435" }, { "tuneSilence", "0" } }), false });
    cases.push_back ({ "a misspelt id", stateWith ({ { "gian", "3" } }), false });
    cases.push_back ({ "no PARAM at all", stateWith ({}), false });
    cases.push_back ({ "another root", stateWith ({ { "bass", "3" } }, "FOO"), false });
    cases.push_back ({ "ids in the wrong case", stateWith ({ { "Bass", "3" } }), false });
    cases.push_back ({ "lower-case tags", stateWith ({ { "bass", "3" } }, "state", "param"), true });
    cases.push_back ({ "an old chorus rate", stateWith ({ { "chorusRate", "3" } }), true });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TarnfellProcessor processor;
        moveEverythingAway (processor);
        const auto before = allValues (processor);
        const auto text = c.xml->toString();
        const int counter = processor.stateCounter.load();

        EXPECT_EQ (processor.applyPresetXml (*c.xml), c.accepted);
        EXPECT_EQ (c.xml->toString(), text) << "the caller's element changed";
        EXPECT_EQ (processor.stateCounter.load(), counter + (c.accepted ? 1 : 0));
        if (! c.accepted)
        {
            // A refusal has to be decided before the first parameter is written.
            EXPECT_EQ (allValues (processor), before);
        }
    }
}

TEST (ApplyPreset, AnOldMicrophonePresetIsMigratedAndEverythingElseGoesToDefaults)
{
    TarnfellProcessor processor;
    moveEverythingAway (processor);
    juce::XmlElement old ("STATE");                          // no micChoices: the two-microphone parameter set
    auto* mic = old.createNewChildElement ("PARAM");
    mic->setAttribute ("id", "mic");
    mic->setAttribute ("value", "1");
    const auto text = old.toString();

    ASSERT_TRUE (processor.applyPresetXml (old));
    EXPECT_EQ (old.toString(), text);
    // The old single choice splits into two parameters: mic 1 becomes micType 0 with micPosition
    // 0.5.
    EXPECT_EQ (valueOf (processor, "micType"), 0.0f);
    EXPECT_NEAR (valueOf (processor, "micPosition"), 0.5f, 1e-6);
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (id != "micType" && id != "micPosition" && ! isKeptByPresets (id))
        {
            EXPECT_EQ (p->getValue(), p->getDefaultValue()) << id;
        }
    }
}

TEST (ApplyPreset, ValueTextsAreReadStrictlyAndClamped)
{
    struct Case { const char* id; const char* text; bool isDefault; float expected; };
    // Text must be a finite number as a whole, blanks around it aside. 5dB and 5,5 fail for what
    // follows the first 5, and 1e999 because it overflows a double to infinity. 1e39 is too big
    // for a float but finite as a double, so it is clamped to the upper end of bass, 10. 0x10
    // reads as 16 and is clamped to 10 as well; stopping at the x would give 0.
    const Case cases[] = {
        { "bass", " 5 ", false, 5.0f },    { "bass", "+5", false, 5.0f },      { "bass", "5dB", true, 0 },
        { "bass", "", true, 0 },           { "bass", "nan", true, 0 },         { "bass", "inf", true, 0 },
        { "bass", "-inf", true, 0 },       { "bass", "1e999", true, 0 },       { "bass", "1e3", false, 10.0f },
        { "output", "-1e3", false, -36.0f }, { "bass", "0x10", false, 10.0f }, { "bass", "1e39", false, 10.0f },
        { "bass", "5,5", true, 0 },        { "cab", "9", false, 5.0f },        { "cab", "-1", false, 0.0f },
        { "micPosition", "0.15", false, 0.15f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " = '" + c.text + "'");
        TarnfellProcessor processor;
        moveEverythingAway (processor);
        // An unreadable value does not refuse the preset: the known id is enough.
        ASSERT_TRUE (processor.applyPresetXml (*stateWith ({ { c.id, c.text } })));
        EXPECT_NEAR (valueOf (processor, c.id), c.isDefault ? defaultOf (processor, c.id) : c.expected, 1e-5);
    }

    TarnfellProcessor processor;
    ASSERT_TRUE (processor.applyPresetXml (*stateWith ({ { "bass", "3" }, { "treble", "2" }, { "bass", "7" } })));
    EXPECT_EQ (valueOf (processor, "bass"), 7.0f) << "the later of two PARAMs wins";
    EXPECT_EQ (valueOf (processor, "treble"), 2.0f);
}

namespace
{
// A decimal-comma locale: an installed one, or one compiled into a temporary folder when none is installed.
const char* useDecimalCommaLocale (const juce::File& scratch)
{
    // A successful call has already switched the whole process, so the caller must restore
    // LC_NUMERIC.
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" })
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
            return name;

    juce::ChildProcess localedef;
    const auto target = scratch.getChildFile ("de_DE.UTF-8").getFullPathName();
    if (! localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8", target })
        || ! localedef.waitForProcessToFinish (60000) || localedef.getExitCode() != 0)
        return nullptr;
    setenv ("LOCPATH", scratch.getFullPathName().toRawUTF8(), 1);
    return std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
}
} // namespace

TEST (ApplyPreset, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // Copied at once, since later setlocale calls may overwrite the returned string.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    const juce::TemporaryFile scratch;
    scratch.getFile().createDirectory();
    const char* comma = useDecimalCommaLocale (scratch.getFile());
    const bool isComma = comma != nullptr && std::string (std::localeconv()->decimal_point) == ",";

    bool accepted = false;
    TarnfellProcessor processor;
    // A reader that followed the locale would stop at the point and see 3.5 as a 3 with something
    // unreadable behind it.
    if (isComma)
        accepted = processor.applyPresetXml (*stateWith ({ { "bass", "3.5" }, { "micPosition", "0.15" } }));
    // The locale and LOCPATH belong to the whole process. They are put back before the skip and
    // the assertions, which return early and would leave them changed for later tests.
    std::setlocale (LC_NUMERIC, previous.c_str());
    unsetenv ("LOCPATH");
    scratch.getFile().deleteRecursively();
    if (! isComma)
        GTEST_SKIP() << "no decimal-comma locale available";

    ASSERT_TRUE (accepted);
    EXPECT_EQ (valueOf (processor, "bass"), 3.5f);
    EXPECT_NEAR (valueOf (processor, "micPosition"), 0.15f, 1e-6);
}

TEST (ApplyPreset, AnnouncesEveryStoredParameterOnceInOrderAndLeavesPowerAndTunerAlone)
{
    TarnfellProcessor processor;
    setValue (processor, "ampPower", 0.0f);
    setValue (processor, "tuneSilence", 0.0f);
    setValue (processor, "tuneRef", 445.0f);

    GestureLog log (processor);
    ASSERT_FALSE (processor.applyPresetXml (*stateWith ({ { "ampPower", "1" } })));
    EXPECT_TRUE (log.values.empty() && log.begins.empty() && log.ends.empty()) << "a refused preset announces nothing";

    ASSERT_TRUE (processor.applyPresetXml (*stateWith ({ { "bass", "3" }, { "ampPower", "1" }, { "tuneRef", "430" } })));
    // All 36 stored parameters are announced, though bass is the only stored one the preset lists;
    // the rest are set to their defaults.
    ASSERT_EQ (log.values.size(), 36u);
    EXPECT_EQ (log.begins, log.values);
    EXPECT_EQ (log.ends, log.values);
    EXPECT_TRUE (std::is_sorted (log.values.begin(), log.values.end()));
    for (const char* id : { "ampPower", "tuneSilence", "tuneRef" })
        EXPECT_EQ (std::count (log.values.begin(), log.values.end(), parameter (processor, id).getParameterIndex()), 0) << id;

    EXPECT_EQ (valueOf (processor, "ampPower"), 0.0f);
    EXPECT_EQ (valueOf (processor, "tuneSilence"), 0.0f);
    EXPECT_EQ (valueOf (processor, "tuneRef"), 445.0f);
}

TEST (ApplyPreset, FactoryLoadSetsTheBanksOwnIdentityAndSendsOneChange)
{
    TarnfellProcessor processor;
    ChangeCounter changes (processor);
    const int counter = processor.stateCounter.load();

    ASSERT_TRUE (processor.loadFactoryPreset ("meek", " sorry to bother "));
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "SORRY TO BOTHER", "MEEK", true }));
    // dispatch gives the running total, so 1 again after the refused loads below means that they
    // sent nothing.
    EXPECT_EQ (changes.dispatch(), 1);
    EXPECT_EQ (processor.stateCounter.load(), counter + 1);
    EXPECT_EQ (processor.presetMute.presetMuteState.load(), 0) << "without audio no hand-shake runs";

    moveEverythingAway (processor);
    const auto before = allValues (processor);
    EXPECT_FALSE (processor.loadFactoryPreset ("MEEK", "SORRY TO BOTHER AGAIN"));
    EXPECT_FALSE (processor.loadFactoryPreset ("POLITE", "SORRY TO BOTHER"));
    EXPECT_EQ (allValues (processor), before);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "SORRY TO BOTHER", "MEEK", true }));
    EXPECT_EQ (changes.dispatch(), 1);
    EXPECT_EQ (processor.stateCounter.load(), counter + 1);

    // Without a name there is no factory preset: the flag passed as true is dropped while the
    // folder is kept.
    processor.setCurrentPreset ("", "X", true);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "", "X", false }));
}

// A host's audio thread in 64-sample blocks at 48 kHz; the message thread applies presets meanwhile.
TEST (ApplyPreset, WhileAudioRunsParametersChangeOnlyInSilence)
{
    TarnfellProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    std::atomic<bool> stop { false };
    std::atomic<float> lastBlockPeak { 0.0f };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        double phase = 0.0;
        auto next = std::chrono::steady_clock::now();
        while (! stop.load())
        {
            for (int i = 0; i < 64; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0)
            {
                buffer.setSample (0, i, 0.2f * (float) std::sin (phase));
                buffer.setSample (1, i, 0.0f);
            }
            processor.processBlock (buffer, midi);
            // Stored before the count goes up, so a waiter that sees the new count reads this
            // block's peak or a later one.
            lastBlockPeak.store (buffer.getMagnitude (0, 0, 64));
            blocks.fetch_add (1);
            // 64 samples at 48 kHz last 1333 microseconds. Adding to the previous deadline keeps
            // the average rate when one wake-up is late.
            next += std::chrono::microseconds (1333);
            std::this_thread::sleep_until (next);
        }
    });
    // A failed assertion returns early; the audio thread must still be stopped and joined.
    struct StopAudio
    {
        std::atomic<bool>& stop;
        std::thread& thread;
        // Declared after the thread, so it runs before the thread's own destructor, which would
        // end the program if the thread were still joinable. stop must come before join, or join
        // would wait forever.
        ~StopAudio()
        {
            stop.store (true);
            thread.join();
        }
    } stopAudio { stop, audio };

    // Polls against a deadline far beyond what a loaded machine needs, so only a real fault runs into it.
    const auto eventually = [] (const std::function<bool()>& condition)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return condition();
    };
    // The silence ends, and the first whole block after it is heard again.
    const auto expectSoundToReturn = [&]
    {
        EXPECT_TRUE (eventually ([&] { return processor.presetMute.presetMuteState.load() == PresetMuteHandshake::idle; }))
            << "the hand-shake never went idle";
        // The block under way when idle is seen may have begun in silence. With idleAt 100 that is
        // block 101, so the wait lasts until 102, which started afterwards, has finished.
        const int idleAt = blocks.load();
        ASSERT_TRUE (eventually ([&] { return blocks.load() > idleAt + 1; })) << "the audio thread stopped";
        EXPECT_GT (lastBlockPeak.load(), 0.0f);
    };

    ASSERT_TRUE (eventually ([&] { return blocks.load() > 10 && lastBlockPeak.load() > 0.0f; }));

    {
        GestureLog log (processor);
        ASSERT_TRUE (processor.loadFactoryPreset ("RUDE", "BAD WORD"));
        // The changes are all logged when the load returns, so the load itself waits for the
        // silence before it writes and does not leave the writing for later.
        ASSERT_EQ (log.values.size(), 36u);
        for (size_t i = 0; i < log.muteStateAtChange.size(); ++i)
            EXPECT_EQ (log.muteStateAtChange[i], PresetMuteHandshake::silent) << "parameter " << log.values[i];
    }
    expectSoundToReturn();

    // Two presets in quick succession: never a stuck silence.
    ASSERT_TRUE (processor.loadFactoryPreset ("MEEK", "TIPTOE"));
    std::this_thread::sleep_for (std::chrono::milliseconds (10));
    ASSERT_TRUE (processor.loadFactoryPreset ("POLITE", "CARDIGAN"));
    expectSoundToReturn();
}
