/*
 * Checks the microphone grip on its own and then the wiring between processor and editor: which
 * errors are announced, parameters set before the editor exists, the texts on the controls and the
 * microphone's arrow keys. Handlers are called directly, so no window or keyboard focus is needed.
 * Processor messages are asynchronous, and the error test pumps before it looks for their effect.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"

#include <gtest/gtest.h>

using fixtures::pumpMessages;
using editortest::setParameter;

// One pointer holds the microphone; a press from the holder itself means its release was lost, and a grip
// that leaves its page lets go.
TEST (MicGrip, OnePointerHoldsItAndALostReleaseNeverCapturesIt)
{
    TarnfellEditor::MicGrip grip ("Microphone");
    int grabs = 0, drops = 0;
    grip.onGrab = [&] { ++grabs; };
    grip.onDrop = [&] { ++drops; };
    grip.setVisible (true);
    // One event serves for every press and release, so they all come from the same pointer, index
    // 0. In dragSource, -1 means that nobody holds the grip.
    const auto press = fixtures::mouseEventFor (grip, { 5.0f, 5.0f });

    grip.mouseDown (press);
    EXPECT_EQ (grabs, 1);
    EXPECT_EQ (grip.dragSource, 0);
    grip.mouseUp (press);
    EXPECT_EQ (drops, 1);
    EXPECT_EQ (grip.dragSource, -1);

    // The first press is the second grab. The next one, with no release between, first drops it
    // (drops 2) and then grabs anew (grabs 3), so each grab still gets its drop.
    grip.mouseDown (press);
    grip.mouseDown (press);
    EXPECT_EQ (drops, 2) << "the old drag ends as its release would";
    EXPECT_EQ (grabs, 3) << "and the new press takes the grip";

    // Hiding counts as a release; otherwise the drag would stay open on a page no longer shown,
    // and the late mouseUp() would drop it a second time.
    grip.setVisible (false);
    EXPECT_EQ (drops, 3);
    EXPECT_EQ (grip.dragSource, -1);
    grip.mouseUp (press);
    EXPECT_EQ (drops, 3) << "a release with nothing held does nothing";
}

TEST (ArtMode, AnErrorFromBeforeTheEditorIsNotAnnouncedAgain)
{
    TarnfellProcessor processor;
    // Installed and pumped before the editor exists, so its message is already spent. The editor
    // finds the error as existing state and must not present it as news.
    processor.installIr (nullptr, "IR ERROR");
    pumpMessages();

    const auto editor = editortest::artEditor (processor);
    EXPECT_TRUE (editor->irMessage.isEmpty());
    EXPECT_EQ (editor->irStrip->loadKey.getDescription(), "Load an impulse response. Now: none");

    processor.installIr (nullptr, "FILE TOO SHORT");
    pumpMessages();
    EXPECT_EQ (editor->irMessage, "CANNOT LOAD") << "any error but the exact IR ERROR reads CANNOT LOAD";
    ASSERT_TRUE (editor->irMessageAnimator.isTimerRunning());
    EXPECT_EQ (editor->irMessageAnimator.getTimerInterval(), 250);
}

// The row and attachment callbacks run while the editor is still being built.
TEST (ArtMode, TheOrdersArriveBeforeTheEditorIsBuilt)
{
    TarnfellProcessor processor;
    setParameter (processor, "pedalOrder", 3.0f);
    setParameter (processor, "loopOrder", 1.0f);
    // No messages are pumped before the checks, so both orders must be in place when the
    // constructor returns. The unit titles follow the order too: loopOrder 1 puts the delay in
    // slot 1 and the reverb in slot 2.
    const auto editor = editortest::artEditor (processor);
    EXPECT_EQ (editor->pedalOrderIndex, 3);
    EXPECT_EQ (editor->loopOrderIndex, 1);
    EXPECT_EQ (editor->reverbUnitGrip.getTitle(), "Reverb unit, slot 2 of 2");
    EXPECT_EQ (editor->delayUnitGrip.getTitle(), "Delay unit, slot 1 of 2");
}

// Texts that reach screen readers: the keys' own, and the framework controls' through their tooltips.
TEST (ArtMode, EveryControlCarriesItsTexts)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);

    // A null title or help skips that check, while an empty string is compared like any other, so
    // the speakers key is required to have no help text.
    const struct { juce::Component* c; const char* title; const char* description; const char* help; } keys[] = {
        { &editor->ampKey, "Amp", "Amp", "Opens the Amp page: the head, its cabinet, the speaker and the microphone." },
        { &editor->rackKey, "Rack", "Rack", "Opens the Rack page: the Reverb and the Delay in the rack in the wing." },
        { &editor->pedalboardKey, "Pedalboard", "Pedalboard", "Opens the Pedals page: the Fuzz, the Chorus and the Compressor on the pedalboard at the wobbin's feet." },
        { editor->tunerIcon.get(), "Tuner", "Tuner: a chromatic guitar tuner, opens over this page",
          "Opens a big chromatic guitar tuner over this page. It shows the note you play and how many cents flat or sharp it is. Click it again, press Escape, or click outside the tuner to close." },
        { &editor->speakersKey, "Show the speakers", "View: the head; this goes down to the speakers and microphone", "" },
        { editor->pageKeys[0], "Stage", "Page: Stage, 1 of 4",
          "Shows the Stage: the wobbin playing, his pedalboard at his feet, the amp behind him and the rack in the wing. Click the amp, the pedalboard or the rack to open it. Escape returns to the Stage." },
        { &editor->powerSwitch, "Power", "The amp's power switch. Off, the guitar goes straight through, untouched and in time",
          "The amp's power: off bypasses everything, the pedals, amp, speaker and rack, and the input comes through untouched and in time." },
        { &editor->micGrip, nullptr, "The microphone on the speaker. Left and Right move it across the cone; Up and Down move it back from the grille and in again", nullptr },
    };
    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.description);
        if (k.title != nullptr)
        {
            EXPECT_EQ (k.c->getTitle(), k.title);
        }
        EXPECT_EQ (k.c->getDescription(), k.description);
        if (k.help != nullptr)
        {
            EXPECT_EQ (k.c->getHelpText(), k.help);
        }
    }

    for (auto* knob : editortest::childrenOfType<qv::Knob> (*editor))
    {
        auto& slider = knob->getSlider();
        SCOPED_TRACE (slider.getTitle());
        EXPECT_TRUE (slider.getHelpText().endsWith (" Double-click to reset."));
        // The tooltip must equal the whole help text, including the reset hint at its end;
        // changing one without the other fails here.
        EXPECT_EQ (slider.getTooltip(), slider.getHelpText()) << "the route to a screen reader";
    }

    // A switch's help is its group's, never a neighbour's.
    EXPECT_EQ (editor->fuzzSwitch.getHelpText(), editor->fuzzOnGroup.getHelpText());
    EXPECT_EQ (editor->compSwitch.getHelpText(), editor->compOnGroup.getHelpText());
    EXPECT_TRUE (editor->fuzzSwitch.getHelpText().startsWith ("The Fuzz pedal"));
}

// The microphone's keys: Left and Right across the cone, Up back from the grille, Down in again, by 0.02.
TEST (ArtMode, TheMicrophonesKeysMoveItByTwoHundredths)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    auto* position = processor.apvts.getParameter ("micPosition");
    auto* distance = processor.apvts.getParameter ("micDistance");
    // Set directly instead of through setParameter(), because these values are already in the 0 to
    // 1 range that the keys step through.
    position->setValueNotifyingHost (0.5f);
    distance->setValueNotifyingHost (0.5f);

    // The rows build on each other: Right takes the position from 0.5 to 0.52, and Left must bring
    // it back to 0.5. The order therefore matters, and each row also checks that the other axis
    // stayed put.
    const struct { int key; float position, distance; } rows[] = {
        { juce::KeyPress::rightKey, 0.52f, 0.5f }, { juce::KeyPress::leftKey, 0.5f, 0.5f },
        { juce::KeyPress::upKey, 0.5f, 0.52f }, { juce::KeyPress::downKey, 0.5f, 0.5f },
    };
    for (const auto& r : rows)
    {
        EXPECT_TRUE (editor->micGrip.onKey (juce::KeyPress (r.key)));
        EXPECT_NEAR (position->getValue(), r.position, 1.0e-4f);
        EXPECT_NEAR (distance->getValue(), r.distance, 1.0e-4f);
    }
    // An unused key is reported as not handled.
    EXPECT_FALSE (editor->micGrip.onKey (juce::KeyPress (juce::KeyPress::returnKey)));

    // A step from here would give 1.02; the value must stay at exactly 1.0, so this comparison has
    // no tolerance.
    position->setValueNotifyingHost (1.0f);
    editor->micGrip.onKey (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (position->getValue(), 1.0f) << "held at the end of its range";
}
