/*
 * Drives the impulse response strip through a real processor and editor: name clean-up, status
 * texts, the switch of the cab to IR, the check on chosen files and the place of the load key.
 * Responses are either installed directly with installIr(), which needs no file, or loaded from
 * disk by a job whose end is seen in finishedLoads. The editor learns of both through irChanged(),
 * called by hand or by a pumped change message. The last used folder is shared by all editors of
 * the process, so the fixture clears it around its tests.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PageTestSupport.h"

#include "engine/Choices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using fixtures::pumpMessages;
using editortest::setParameter;

namespace
{
using pagetest::FakeClock;
using pagetest::GestureCounter;

std::unique_ptr<IrRecord> namedIr (const juce::String& name, bool truncated = false)
{
    // A unit impulse of 64 samples. The truncated flag is only set, nothing is really cut, so the
    // notice can be tested without a long response.
    auto record = std::make_unique<IrRecord>();
    record->samples.setSize (1, 64);
    record->samples.clear();
    record->samples.setSample (0, 0, 1.0f);
    record->sampleRate = 48000.0;
    record->name = name;
    record->truncated = truncated;
    return record;
}

// Every finished load job raises the count; its change message follows.
void waitForLoad (TarnfellProcessor& processor, int loadsBefore)
{
    // loadsBefore must be read before the load starts: a count taken after a quick job had
    // finished would never be seen to change. The loop gives up after 500 rounds, so a load that
    // never ends fails the caller's expectations instead of hanging the run.
    for (int i = 0; i < 500 && processor.getIrInfo().finishedLoads == loadsBefore; ++i)
        pumpMessages (10);
    pumpMessages (30);
}

class IrStripFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fresh Uuid keeps runs that overlap out of each other's folder, which TearDown()
        // deletes whole.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tarnfell-ir-strip-test-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
        // Static state that outlives any editor; a folder left by an earlier test would break the
        // expectations that it is still empty.
        TarnfellEditor::lastIrFolder() = juce::File();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        TarnfellEditor::lastIrFolder() = juce::File();
    }

    juce::File goodWav (const juce::String& name)
    {
        juce::AudioBuffer<float> samples (1, 4800);
        samples.clear();
        samples.setSample (0, 10, 0.8f);
        samples.setSample (0, 40, -0.3f);
        auto file = folder.getChildFile (name);
        auto stream = file.createOutputStream();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
        EXPECT_NE (writer, nullptr);
        // The writer owns the stream once it has been created, so the unique_ptr has to let go or
        // the stream would be deleted twice. The writer's destruction on return completes the file
        // before the caller uses it.
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        return file;
    }

    juce::File junk (const juce::String& name)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText ("not a sound");
        return file;
    }

    juce::File folder;
};
} // namespace

TEST (IrStrip, DisplayNamesKeepLettersDigitsAndAFewSigns)
{
    // Signs that are not kept turn into spaces, runs of spaces shrink to one and the ends are
    // trimmed: "Hall_01 (L).wav" loses the underscore and both brackets but keeps the dot. The
    // 35-character name comes back as its first 29 letters, with no space left at the cut.
    const struct { const char* name; const char* shown; } cases[] = {
        { "Hall_01 (L).wav", "HALL 01 L .WAV" },
        { "my cab 1", "MY CAB 1" },
        { "(x) y", "X Y" },
        { "\xc3\xa9-minor", "-MINOR" },
        { "a  b", "A B" },
        { "__()", "" },
        { "abcdefghijklmnopqrstuvwxyzabc defgh", "ABCDEFGHIJKLMNOPQRSTUVWXYZABC" },
        { "50% +3dB", "50% +3DB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TarnfellEditor::irDisplayName (juce::String::fromUTF8 (c.name)), juce::String (c.shown)) << c.name;
}

TEST_F (IrStripFixture, StatusTextsAndTimedMessages)
{
    // Time moves only through advanceMs(), so a message ends at an exact millisecond however long
    // the pumps take. The editor's own timer may tick during a pump, but with the clock standing
    // still that ends nothing.
    FakeClock clock (100.0);
    TarnfellProcessor processor;
    processor.installIr (namedIr ("Old Cab"), {});
    const auto editor = editortest::artEditor (processor);
    pumpMessages();
    EXPECT_EQ (editor->irStatusText(), "OLD CAB");
    EXPECT_EQ (editor->irStrip->loadKey.getDescription(), "Load an impulse response. Now: Old Cab");

    // A failed load keeps the response that was playing and says so for 2.5 s.
    const auto bad = junk ("bad.wav");
    int loads = processor.getIrInfo().finishedLoads;
    processor.loadIrFile (bad);
    waitForLoad (processor, loads);
    EXPECT_EQ (processor.getIrInfo().name, "Old Cab");
    EXPECT_EQ (editor->irStatusText(), "CANNOT LOAD");
    EXPECT_TRUE (editor->irMessageAnimator.isTimerRunning());
    EXPECT_EQ (editor->irMessageAnimator.getTimerInterval(), 250);

    // Checks both sides of the limit: at 2499 ms the message stays, at 2500 ms it is gone and its
    // timer has stopped.
    clock.advanceMs (2499.0);
    editor->irMessageTick();
    EXPECT_EQ (editor->irStatusText(), "CANNOT LOAD");
    clock.advanceMs (1.0);
    editor->irMessageTick();
    EXPECT_EQ (editor->irStatusText(), "OLD CAB");
    EXPECT_TRUE (editor->irMessage.isEmpty());
    EXPECT_FALSE (editor->irMessageAnimator.isTimerRunning());

    // An unrelated change message shows nothing; the same failure once more does.
    editor->irChanged();
    EXPECT_EQ (editor->irStatusText(), "OLD CAB");
    // The same file fails in the same way, so the error text alone cannot tell this new failure
    // from the repeated change message just above.
    loads = processor.getIrInfo().finishedLoads;
    processor.loadIrFile (bad);
    waitForLoad (processor, loads);
    EXPECT_EQ (editor->irStatusText(), "CANNOT LOAD") << "a second failure in a row is reported too";
    clock.advanceMs (2500.0);
    editor->irMessageTick();

    // A response that had to be cut says so for 1.5 s; the same one again does not.
    processor.installIr (namedIr ("Long Hall", true), {});
    // Called directly so the change is handled at once, without pumping for the message that
    // installIr() leads to.
    editor->irChanged();
    EXPECT_EQ (editor->irStatusText(), "CUT TO 1 S");
    clock.advanceMs (1499.0);
    editor->irMessageTick();
    EXPECT_EQ (editor->irStatusText(), "CUT TO 1 S");
    clock.advanceMs (1.0);
    editor->irMessageTick();
    EXPECT_EQ (editor->irStatusText(), "LONG HALL");
    // The clock has not moved since the notice ended, so a notice shown again here would still be
    // visible.
    processor.installIr (namedIr ("Long Hall", true), {});
    editor->irChanged();
    EXPECT_EQ (editor->irStatusText(), "LONG HALL");

    // Without a response: the exact "IR ERROR", any other error, or nothing at all.
    processor.installIr (std::make_unique<IrRecord>(), "IR ERROR");
    editor->irChanged();
    // Reads irMessage itself, because the steady status after the message has the same words and
    // irStatusText() could not tell the two apart.
    EXPECT_EQ (editor->irMessage, "IR ERROR");
    clock.advanceMs (2500.0);
    editor->irMessageTick();
    EXPECT_EQ (editor->irStatusText(), "IR ERROR");
    processor.installIr (std::make_unique<IrRecord>(), "Not a WAV, AIFF or FLAC file this can read.");
    editor->irChanged();
    clock.advanceMs (2500.0);
    editor->irMessageTick();
    EXPECT_EQ (editor->irStatusText(), "CANNOT LOAD") << "steady after the message ends";
    processor.installIr (std::make_unique<IrRecord>(), {});
    editor->irChanged();
    EXPECT_EQ (editor->irStatusText(), "NO IR");
    EXPECT_EQ (editor->irStrip->loadKey.getDescription(), "Load an impulse response. Now: none");
    // Nothing of this name survives the clean-up, so the strip falls back to "IR" rather than
    // going blank, and differs from "NO IR", which means no response.
    processor.installIr (namedIr ("__()"), {});
    editor->irChanged();
    EXPECT_EQ (editor->irStatusText(), "IR");
}

TEST_F (IrStripFixture, ALoadSwitchesTheCabToIrOnlyWhileAnEditorIsOpen)
{
    TarnfellProcessor processor;
    auto& cab = *processor.apvts.getParameter ("cab");
    {
        const auto editor = editortest::artEditor (processor);
        setParameter (processor, "cab", (float) CabChoice::torn);
        // Counting starts after the cab was set to torn, so the single change expected below is
        // the editor's own.
        GestureCounter gestures (cab);
        // Raised by hand in place of a real load. irChanged() must clear it, or a later unrelated
        // change message would switch the cab again.
        processor.irJustLoaded.store (true);
        editor->irChanged();
        EXPECT_EQ (editor->cabKeys.selected, CabChoice::ir);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_FALSE (processor.irJustLoaded.load());

        processor.irJustLoaded.store (true);
        editor->irChanged();
        EXPECT_EQ (gestures.begins, 1) << "the cab is IR already: nothing is set";
        EXPECT_EQ (gestures.changes, 1);
    }

    // A load that finished with no editor open leaves the next editor's cab alone.
    setParameter (processor, "cab", (float) CabChoice::open2x12);
    // The first editor is gone by now and the next does not exist yet. The message sent after it
    // opens gives it the chance to act on this old flag, which it must not take.
    processor.irJustLoaded.store (true);
    const auto editor = editortest::artEditor (processor);
    processor.sendChangeMessage();
    pumpMessages();
    EXPECT_EQ (editor->cabKeys.selected, CabChoice::open2x12);
}

TEST_F (IrStripFixture, OnlyRegularFilesReachTheLoader)
{
    TarnfellProcessor processor;
    auto editor = editortest::artEditor (processor);
    // Becomes null when the editor is deleted, which lets irFileChosen(), a static call, notice an
    // editor that has closed in the meantime.
    const juce::Component::SafePointer<TarnfellEditor> safe (editor.get());

    const auto good = goodWav ("Good 2x12.wav");
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    // Named like a sound file, so only its kind can give it away. Opening a pipe that has no
    // writer would block the reader, and /dev/zero below never ends.
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // Placed in another folder than its target, so the remembered folder shows which of the two
    // paths was used.
    const auto link = sub.getChildFile ("link.wav");
    ASSERT_EQ (symlink (good.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const juce::File refused[] = { juce::File(), folder.getChildFile ("missing.wav"), sub, fifo, juce::File ("/dev/zero") };
    for (const auto& file : refused)
    {
        TarnfellEditor::irFileChosen (safe, file);
        // No job is expected, so waitForLoad() would run through all its rounds; a short pump is
        // enough for a wrongly started load to show up.
        pumpMessages (20);
        EXPECT_EQ (processor.getIrInfo().finishedLoads, 0) << file.getFullPathName();
        EXPECT_EQ (TarnfellEditor::lastIrFolder(), juce::File()) << file.getFullPathName();
    }

    TarnfellEditor::irFileChosen (safe, good);
    waitForLoad (processor, 0);
    EXPECT_EQ (processor.getIrInfo().finishedLoads, 1);
    EXPECT_EQ (processor.getIrInfo().name, "Good 2x12");
    EXPECT_EQ (TarnfellEditor::lastIrFolder(), folder);
    EXPECT_EQ (editor->cabKeys.selected, CabChoice::ir);
    EXPECT_EQ (editor->irStatusText(), "GOOD 2X12");

    // The folder remembered is the link's own, sub, and not that of the file it points to.
    TarnfellEditor::irFileChosen (safe, link);
    waitForLoad (processor, 1);
    EXPECT_EQ (processor.getIrInfo().finishedLoads, 2) << "a link to a regular file is followed";
    EXPECT_EQ (TarnfellEditor::lastIrFolder(), sub);

    TarnfellProcessor other;
    const auto second = editortest::artEditor (other);
    EXPECT_EQ (second->irChooserStartFolder(), sub) << "the last folder is the process's, not the editor's";

    editor.reset();
    TarnfellEditor::irFileChosen (safe, good);
    pumpMessages (20);
    EXPECT_EQ (processor.getIrInfo().finishedLoads, 2) << "an editor closed before the chooser returned loads nothing";

    // A remembered folder that no longer exists is passed over for the user's documents.
    TarnfellEditor::lastIrFolder() = folder.getChildFile ("gone");
    EXPECT_EQ (second->irChooserStartFolder(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

TEST (IrStrip, TheLoadKeyStandsWhereTheStripSaysAtEveryWidth)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    auto& strip = *editor->irStrip;
    ASSERT_TRUE (strip.hasArt());
    // Doubling the width doubles all four numbers while the height stays at 56, so the key scales
    // with the width alone.
    const struct { int width; juce::Rectangle<int> key; } withArt[] = {
        { 692, { 528, 7, 150, 36 } }, { 1384, { 1056, 14, 300, 72 } },
    };
    for (const auto& c : withArt)
    {
        strip.setSize (c.width, 56);
        EXPECT_EQ (strip.loadKey.getBounds(), c.key) << c.width;
    }

    EXPECT_EQ (strip.getTitle(), "IR");
    EXPECT_FALSE (strip.loadKey.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (strip.loadKey.getHelpText().startsWith ("Loads an impulse response"));
}

// Art without the strip's own image: the key scales from a 692-pixel strip and widens to whole pixels.
TEST (IrStrip, WithoutArtTheLoadKeyScalesFromItsPlainPlace)
{
    static const std::vector<const char*> names = []
    {
        std::vector<const char*> kept;
        for (int i = 0; i < TarnfellArtData::namedResourceListSize; ++i)
            if (! juce::String (TarnfellArtData::namedResourceList[i]).startsWith ("irStrip"))
                kept.push_back (TarnfellArtData::namedResourceList[i]);
        return kept;
    }();
    // The lookup is passed on unchanged, so here the missing list entry alone decides that the
    // strip has no art.
    static const qv::ArtSource source { names.data(), (int) names.size(), TarnfellArtData::getNamedResource };
    TarnfellProcessor processor;
    TarnfellEditor editor (processor, source);
    auto& strip = *editor.irStrip;
    ASSERT_FALSE (strip.hasArt());
    // At width 346 the scale is a half: y 7 becomes 3.5 and the bottom edge 43 becomes 21.5.
    // Widened to whole pixels that is 3 to 22, hence a height of 19 and not 18.
    const struct { int width; juce::Rectangle<int> key; } cases[] = {
        { 692, { 528, 7, 150, 36 } }, { 1384, { 1056, 14, 300, 72 } }, { 346, { 264, 3, 75, 19 } },
    };
    for (const auto& c : cases)
    {
        strip.setSize (c.width, 50);
        EXPECT_EQ (strip.loadKey.getBounds(), c.key) << c.width;
    }
}
