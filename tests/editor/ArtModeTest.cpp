/*
 * Runs the editor in its illustrated and plain forms over a live processor and checks that pages,
 * keys, animators and stored state agree. A test builds a processor, opens an editor on it, acts
 * through keys, clicks, parameters or direct calls, then reads back the editor's members and the
 * processor's parameters and properties. Clicks and changes made on another thread arrive as
 * messages, so pumpMessages has to run before their effect is read. The processor is declared
 * ahead of its editor, so the editor is destroyed first.
 */
#include "tests/editor/EditorTestSupport.h"
#include "framework/ArtStoreCache.h"
#include "tests/art/ArtTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

using editortest::childrenOfType;
using fixtures::pumpMessages;
using editortest::setParameter;

namespace
{
// An empty result is how the first test recognises the plain editor, which has no keys of this
// type.
std::vector<TarnfellEditor::Key*> keysOf (TarnfellEditor& editor)
{
    return childrenOfType<TarnfellEditor::Key> (editor);
}

// Returns a new block on each call and shares nothing itself, so the race test can call it from
// its host thread.
juce::MemoryBlock save (TarnfellProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

// One constructor, two modes: all page images give the illustrated pages, one missing gives the plain grid.
TEST (ArtMode, ThePageImagesDecideTheMode)
{
    // Both editors open on this one processor. The scopes close the first before the second is
    // built, so the mode is decided by the art and not by what the first editor left behind.
    TarnfellProcessor processor;
    {
        const auto editor = editortest::artEditor (processor);
        EXPECT_TRUE (editor->artMode);
        EXPECT_FALSE (keysOf (*editor).empty());
        EXPECT_NE (editor->browser, nullptr);
        EXPECT_EQ (editor->pageKeys.size(), 4);
        for (auto* group : childrenOfType<qv::ButtonGroup> (*editor))
        {
            // The loop order group is left out on purpose: this test makes no statement about
            // whether it shows in the illustrated editor.
            if (group != &editor->loopOrderGroup)
            {
                EXPECT_FALSE (group->isVisible()) << group->getTitle() << ": the keys stand in for it";
            }
        }
    }
    {
        const auto editor = editortest::plainEditor (processor);
        EXPECT_FALSE (editor->artMode);
        EXPECT_TRUE (keysOf (*editor).empty()) << "no keys in the plain editor";
        EXPECT_EQ (editor->browser, nullptr);
        EXPECT_EQ (childrenOfType<qv::Knob> (*editor).size(), 22u);
        for (auto* knob : childrenOfType<qv::Knob> (*editor))
            EXPECT_TRUE (knob->isVisible());
        EXPECT_EQ (childrenOfType<qv::ButtonGroup> (*editor).size(), 10u);
        for (auto* group : childrenOfType<qv::ButtonGroup> (*editor))
            EXPECT_TRUE (group->isVisible());
        // Captions are counted by visibility, so a hidden label does not fail the test but one
        // shown too many or too few does.
        int captions = 0;
        for (auto* label : childrenOfType<juce::Label> (*editor))
            captions += label->isVisible() ? 1 : 0;
        EXPECT_EQ (captions, 10);
        // An assertion and not an expectation, because the next line dereferences the pointer.
        ASSERT_NE (editor->tunerOverlay, nullptr);
        EXPECT_FALSE (editor->tunerOverlay->isVisible());
        EXPECT_TRUE (editor->irStrip->isVisible());
        EXPECT_TRUE (editor->getLogoBadge().isVisible());
    }
}

// The stored page, also hostile ones, and the amp view the next editor opens with.
TEST (ArtMode, RestoresThePageClampedAndTheAmpViewWithoutASlide)
{
    // Numbers are clamped to the four pages, so 7 opens page 3 and -2 opens page 0. Text goes
    // through the var's conversion to int: "2" gives page 2, while "abc" has no leading number and
    // gives 0.
    const struct { juce::var stored; int page; } pages[] = {
        { juce::var(), 0 }, { 0, 0 }, { 3, 3 }, { 7, 3 }, { -2, 0 }, { "abc", 0 }, { "2", 2 },
    };
    for (const auto& c : pages)
    {
        SCOPED_TRACE (c.stored.toString());
        TarnfellProcessor processor;
        // The void row writes nothing at all, which covers a session that never stored a page.
        if (! c.stored.isVoid())
            processor.setEditorProperty ("editorPage", c.stored);
        const auto editor = editortest::artEditor (processor);
        EXPECT_EQ (editor->page, c.page);
        EXPECT_TRUE (editor->pageKeys[c.page]->getToggleState());
    }

    const auto& art = arttest::layout();
    juce::ignoreUnused (art);
    // Cabs 0 to 4 have a fixed slide whatever the size says. Cab 5 takes its slide from the
    // impulse response's size: 0 and 1 share the 1x12 one, 2 has the 2x12 one, and 3 and above use
    // the 4x12 one, so 9 lands there too.
    const struct { int cab; int irSize; const char* slide; } views[] = {
        { 0, 3, "ampSlideDirect" }, { 1, 3, "ampSlide1x12" }, { 2, 3, "ampSlide2x12" }, { 3, 3, "ampSlide4x12" },
        { 4, 3, "ampSlideTorn" }, { 5, 0, "ampSlide1x12" }, { 5, 1, "ampSlide1x12" }, { 5, 2, "ampSlide2x12" },
        { 5, 3, "ampSlide4x12" }, { 5, 9, "ampSlide4x12" },
    };
    for (const auto& v : views)
    {
        SCOPED_TRACE (juce::String (v.cab) + " / " + juce::String (v.irSize));
        TarnfellProcessor processor;
        // The cab and the stored view have to be in place before the editor opens, because the
        // test is about what it does on opening.
        setParameter (processor, "cab", (float) v.cab);
        processor.setEditorProperty ("editorAmpDown", true);
        const auto editor = editortest::artEditor (processor);
        // The impulse response's size only comes from a loaded file; the rule is the editor's own.
        editor->irInfo.cabinetSize = v.irSize;
        const float expected = arttest::rect (v.slide).getY();
        // slideOffset was fixed while the editor opened, before the size above was written. For
        // cab 5 it can therefore only be compared in the row whose size, 3, leads to the slide
        // used on opening; slideTarget works from the new size and is checked for every row.
        if (v.cab < 5 || v.irSize == 3)
        {
            EXPECT_FLOAT_EQ (editor->slideOffset, expected);
        }
        EXPECT_FLOAT_EQ (editor->slideTarget(), expected);
        EXPECT_TRUE (editor->ampDown);
        // A restored view is put in place at once: the state is down, yet no slide is under way
        // and its timer is idle.
        EXPECT_FALSE (editor->sliding);
        EXPECT_FALSE (editor->slideAnimator.isTimerRunning());
    }
}

// One Escape undoes one thing. With the tuner open on page 2 it closes the tuner and stays on page
// 2; a press with the tuner shut goes to page 0. The loops cover all 16 combinations of shift,
// page and tuner, and shift makes no difference.
TEST (ArtMode, EscapeClosesTheTunerThenReturnsToTheStage)
{
    for (const bool shift : { false, true })
        for (int startPage = 0; startPage < 4; ++startPage)
            for (const bool tunerOpen : { false, true })
            {
                SCOPED_TRACE (juce::String (startPage) + (tunerOpen ? " tuner" : "") + (shift ? " shift" : ""));
                TarnfellProcessor processor;
                const auto editor = editortest::artEditor (processor);
                editor->setPage (startPage);
                if (tunerOpen)
                    editor->openTuner();
                EXPECT_EQ (processor.tuner.open.load(), tunerOpen);

                const juce::KeyPress escape (juce::KeyPress::escapeKey, shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0);
                const bool handled = editor->keyPressed (escape);

                // Only the Stage with the tuner shut has nothing to undo. There the editor returns
                // false, and JUCE offers the key to the next component up.
                EXPECT_EQ (handled, tunerOpen || startPage != 0);
                EXPECT_FALSE (editor->tunerOverlay->isVisible());
                EXPECT_FALSE (processor.tuner.open.load());
                const int expectedPage = tunerOpen ? startPage : 0;
                EXPECT_EQ (editor->page, expectedPage);
                // The default of -1 tells a page that was never written from a stored page 0.
                EXPECT_EQ ((int) processor.getEditorProperty ("editorPage", -1), expectedPage);
            }

    // The plain editor has no page to return from, so it leaves Escape unhandled as well.
    TarnfellProcessor processor;
    const auto plain = editortest::plainEditor (processor);
    EXPECT_FALSE (plain->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (plain->keyPressed (juce::KeyPress (juce::KeyPress::tabKey))) << "Tab is left to the focus traverser";
}

// The second processor gets nothing but the saved bytes, so whatever its editor shows must have
// been written into the state. Saving happens while the first editor is still open: the values
// have to be stored when they change, not when the window closes.
TEST (ArtMode, ThePageTheViewAndTheBrowserWidthTravelWithTheSession)
{
    TarnfellProcessor processor;
    juce::MemoryBlock block;
    {
        const auto editor = editortest::artEditor (processor);
        int layouts = 0;
        // Hooked up after the editor has opened, so the layouts made during opening are not
        // counted. The second setPage (2) still counts, because setPage does not skip the page
        // already showing.
        editor->onLayoutArt = [&layouts] { ++layouts; };
        editor->setPage (2);
        editor->setPage (2);
        EXPECT_EQ (layouts, 2) << "a page set twice lays out twice";
        EXPECT_EQ ((int) processor.getEditorProperty ("editorPage", -1), 2);

        // triggerClick only posts the click; without the pump the view would still be up when it
        // is read.
        editor->speakersKey.triggerClick();
        pumpMessages();
        EXPECT_TRUE (editor->ampDown);
        EXPECT_TRUE ((bool) processor.getEditorProperty ("editorAmpDown", false));

        ASSERT_NE (editor->browser, nullptr);
        editor->browserWidthChanged (true);
        EXPECT_TRUE ((bool) processor.getEditorProperty ("editorBrowserWide", false));
        block = save (processor);
    }

    TarnfellProcessor fresh;
    // The state goes in before the editor is built, since this checks what an opening editor picks
    // up.
    fresh.setStateInformation (block.getData(), (int) block.getSize());
    const auto editor = editortest::artEditor (fresh);
    EXPECT_EQ (editor->page, 2);
    EXPECT_TRUE (editor->ampDown);
    // The stored true comes back as the number 1.
    EXPECT_EQ (editor->browser->widePreference, 1);
}

// An LV2 host saves and restores on its own thread while the editor turns pages and the amp view.
TEST (ArtMode, PageChangesRaceNoHostSaveOrRestore)
{
    // The block is taken before the editor exists, so each restore puts back a state from before
    // the page turns below.
    TarnfellProcessor processor;
    const auto block = save (processor);
    const auto editor = editortest::artEditor (processor);

    // Atomic because the host thread sets it while this thread polls it. The page turns go on
    // until all 100 restores are done, so their number depends on timing and is not checked.
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 100; ++i)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
            save (processor);
        }
        done = true;
    });
    for (int i = 0; ! done.load(); ++i)
    {
        editor->setPage (i % 4);
        editor->setAmpDown ((i & 1) != 0, false);
    }
    // The order matters: after the join no further restore can come, and the pump then handles
    // what the restores posted. Only then can the last setPage be expected to stick.
    host.join();
    pumpMessages();
    editor->setPage (3);
    EXPECT_EQ ((int) processor.getEditorProperty ("editorPage", -1), 3) << "writes land in the tree the host restored";
}

// The stage and meter animators per page, in whole milliseconds.
TEST (ArtMode, AnimatorsRunOnlyWhereTheirPageShows)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    // Intervals are in milliseconds and 0 means stopped. Page 0 comes first and again last, so the
    // final row shows both animators starting again after the pages between have stopped them.
    const struct { int page; int stage; int meter; } rows[] = { { 0, 66, 25 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 25 }, { 0, 66, 25 } };
    const auto interval = [] (const juce::Timer& t) { return t.isTimerRunning() ? t.getTimerInterval() : 0; };

    EXPECT_EQ (interval (editor->stageAnimator), 66) << "the Stage opens with its animation";
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.page);
        // Raised before each turn so that a cleared level can be told from one that was never set.
        // Turning to a page other than the Stage brings both back to 0.
        editor->stageLevel = editor->stageSlowLevel = 0.5f;
        editor->setPage (r.page);
        EXPECT_EQ (interval (editor->stageAnimator), r.stage);
        EXPECT_EQ (interval (editor->meterAnimator), r.meter);
        if (r.page != 0)
        {
            EXPECT_EQ (editor->stageLevel + editor->stageSlowLevel, 0.0f);
        }
    }

    // A running animator keeps its phase.
    TarnfellEditor::Animator a;
    TarnfellEditor::startIfIdle (a, 60);
    TarnfellEditor::startIfIdle (a, 40);
    // 60 ticks a second are 1000 / 60 = 16 whole milliseconds. Had the second call restarted the
    // timer, it would read 1000 / 40 = 25, as it does below once the timer has been stopped.
    EXPECT_EQ (a.getTimerInterval(), 16);
    a.stopTimer();
    TarnfellEditor::startIfIdle (a, 40);
    EXPECT_EQ (a.getTimerInterval(), 25);

    // Hidden, the editor costs nothing; shown again, its page's animators come back.
    editor->setVisible (true);
    // JUCE reports a visibility change only when the flag really changes, which is why the editor
    // is made visible first: hiding a component that is already hidden would exercise nothing.
    editor->setVisible (false);
    EXPECT_FALSE (editor->stageAnimator.isTimerRunning());
    EXPECT_FALSE (editor->meterAnimator.isTimerRunning());
    editor->setVisible (true);
    // The last row left the editor on page 0, so the stage animator is the one expected back.
    EXPECT_EQ (interval (editor->stageAnimator), 66);

    // setPage may be called on the plain editor too, but neither animator starts for any of the
    // four pages.
    const auto plain = editortest::plainEditor (processor);
    for (int page = 0; page < 4; ++page)
    {
        plain->setPage (page);
        EXPECT_FALSE (plain->stageAnimator.isTimerRunning() || plain->meterAnimator.isTimerRunning());
    }

    animationClockOverride = [] { return 12.5; };
    EXPECT_EQ (animationNow(), 12.5);
    // The override lives outside the test's own objects, so it has to be cleared here or the clock
    // would stand at 12.5 for tests that run later in the same process.
    animationClockOverride = nullptr;
}

// Each row: keys, titles, descriptions, help, radio id and parameter index; Return sets the parameter.
TEST (ArtMode, KeyRowsFollowAndSetTheirChoices)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);

    // The last column is the key lit in a new session: the second cab, and the first speaker and
    // mic. The group column names the button group whose help text the keys must repeat.
    const struct { TarnfellEditor::KeyRow* row; const char* id; const char* label; juce::StringArray titles; qv::ButtonGroup* group; int on; } rows[] = {
        { &editor->cabKeys, "cab", "Cab", { "Direct", "1x12 Open", "2x12 Open", "4x12 Closed", "Torn", "IR" }, &editor->cabGroup, 1 },
        { &editor->speakerKeys, "speaker", "Speaker", { "Green", "Cream", "Black" }, &editor->speakerGroup, 0 },
        { &editor->micKeys, "micType", "Mic", { "Dynamic", "Condenser", "Ribbon" }, &editor->micTypeGroup, 0 },
    };
    std::set<int> radioIds;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        // The sizes must agree before the loop below uses the titles' count to index the keys.
        ASSERT_EQ (r.row->keys.size(), r.titles.size());
        const int index = processor.apvts.getParameter (r.id)->getParameterIndex();
        for (int i = 0; i < r.titles.size(); ++i)
        {
            auto* key = r.row->keys[i];
            EXPECT_EQ (key->getTitle(), r.titles[i]);
            EXPECT_EQ (key->getDescription(), juce::String (r.label) + ": " + r.titles[i]);
            EXPECT_EQ (key->getHelpText(), r.group->getHelpText());
            EXPECT_EQ ((int) key->getProperties()["qvControlParameterIndex"], index);
            EXPECT_EQ (key->getToggleState(), i == r.on);
            // This is the tab keys' radio group. JUCE turns off the other siblings in a group when
            // one is lit, so a row that shared the number could switch off the current tab key.
            EXPECT_NE (key->getRadioGroupId(), 19952);
            radioIds.insert (key->getRadioGroupId());
        }
    }
    // Twelve keys leave three different numbers in the set; separate numbers per key would leave
    // more, and rows sharing one would leave fewer.
    EXPECT_EQ (radioIds.size(), 3u) << "one radio group per row";

    editor->setPage (2);
    editor->cabKeys.keys[4]->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    // getValue is normalised to 0 to 1, so it is converted back to the choice's index, 4 for Torn.
    EXPECT_EQ (processor.apvts.getParameter ("cab")->convertFrom0to1 (processor.apvts.getParameter ("cab")->getValue()), 4.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (editor->cabKeys.keys[i]->getToggleState(), i == 4);
    EXPECT_TRUE (editor->pageKeys[2]->getToggleState()) << "a cab key leaves the tab key alone";

    // The parameter is set away from the message thread, as a host may do. The join makes sure the
    // change is complete before the pump lets the row follow it.
    std::thread ([&] { setParameter (processor, "cab", 2.0f); }).join();
    pumpMessages();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (editor->cabKeys.keys[i]->getToggleState(), i == 2);

    // A click on the lit key keeps it lit and sends nothing; so does the screen reader's toggle.
    auto* cab = processor.apvts.getParameter ("cab");
    const float before = cab->getValue();
    // The handler is made by hand and owned by the test, so no screen reader or window on the
    // desktop is needed to invoke its actions.
    auto handler = editor->cabKeys.keys[2]->createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::radioButton);
    handler->getActions().invoke (juce::AccessibilityActionType::toggle);
    pumpMessages();
    EXPECT_TRUE (editor->cabKeys.keys[2]->getToggleState());
    EXPECT_EQ (cab->getValue(), before);

    // An id without a parameter gives a row with no keys, not a crash. The callback fails the test
    // if it is ever called.
    TarnfellEditor::KeyRow missing (processor.apvts, "noSuchParameter", "None", [] { FAIL(); });
    EXPECT_EQ (missing.keys.size(), 0);
}

// Each switch is taken round in turn. The drive, on at first, goes off by a click, on by the
// accessibility toggle, and off again by a host change, with key and parameter compared along the
// way.
TEST (ArtMode, SwitchesGoThroughTheirParameters)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    const struct { TarnfellEditor::KeySwitch* key; const char* id; bool on; } switches[] = {
        { &editor->driveSwitch, "drive", true }, { &editor->fuzzSwitch, "fuzzOn", false },
        { &editor->chorusSwitch, "chorusOn", false }, { &editor->compSwitch, "compOn", false },
        { &editor->reverbSwitch, "reverbOn", false }, { &editor->delaySwitch, "delayOn", false },
        { &editor->rackSwitch, "rackOn", true }, { &editor->powerSwitch, "ampPower", true },
    };
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.id);
        auto* parameter = processor.apvts.getParameter (s.id);
        EXPECT_EQ (s.key->getToggleState(), s.on);
        // The button must not flip itself on a click: the click sets the parameter and the key
        // follows that. If JUCE toggled it as well, the two could disagree.
        EXPECT_FALSE (s.key->getClickingTogglesState());
        EXPECT_EQ ((int) s.key->getProperties()["qvControlParameterIndex"], parameter->getParameterIndex());

        s.key->triggerClick();
        pumpMessages();
        EXPECT_EQ (parameter->getValue() > 0.5f, ! s.on);
        EXPECT_EQ (s.key->getToggleState(), ! s.on);

        auto handler = s.key->createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
        EXPECT_EQ (handler->getHelp(), s.key->getHelpText());
        handler->getActions().invoke (juce::AccessibilityActionType::toggle);
        pumpMessages();
        EXPECT_EQ (parameter->getValue() > 0.5f, s.on) << "a toggle flips it back through the parameter";

        // There is no pump between this and the check, so a change made on this thread has to
        // reach the key before the call returns.
        parameter->setValueNotifyingHost (s.on ? 0.0f : 1.0f);
        EXPECT_EQ (s.key->getToggleState(), ! s.on) << "a host change moves the key without a click";
    }

    EXPECT_EQ (editor->powerSwitch.getDescription(), "The amp's power switch. Off, the guitar goes straight through, untouched and in time");
    EXPECT_EQ (editor->rackSwitch.getHelpText(), "The whole rack, the Reverb and the Delay together: off stops anything new going in, and what is ringing rings out. The units' own switches stay as they are.");
}

TEST (ArtMode, TabAndRackUnitKeys)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    const juce::KeyPress right (juce::KeyPress::rightKey), left (juce::KeyPress::leftKey);

    const char* const descriptions[] = { "Page: Stage, 1 of 4", "Page: Pedals, 2 of 4", "Page: Amp, 3 of 4", "Page: Rack, 4 of 4" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (editor->pageKeys[i]->getDescription(), descriptions[i]);
        EXPECT_TRUE (editor->pageKeys[i]->getHelpText().endsWith (" Escape returns to the Stage."));
        // A page is an editor property and not a parameter, so its key must not carry a parameter
        // index.
        EXPECT_FALSE (editor->pageKeys[i]->getProperties().contains ("qvControlParameterIndex"));
    }

    // The arrows wrap round at both ends: Right from page 3 goes to 0, and Left from 0 goes back
    // to 3.
    editor->setPage (3);
    EXPECT_TRUE (editor->pageKeys[3]->keyPressed (right));
    EXPECT_EQ (editor->page, 0);
    EXPECT_TRUE (editor->pageKeys[0]->keyPressed (left));
    EXPECT_EQ (editor->page, 3);
    EXPECT_FALSE (editor->pageKeys[3]->onKey (juce::KeyPress (juce::KeyPress::upKey)));

    // Rack units: Return or Space swaps, Down from the first place, Up from the second.
    const struct { int loopOrder; int unit; bool down; bool up; } rows[] = {
        { 0, 0, true, false }, { 0, 1, false, true }, { 1, 0, false, true }, { 1, 1, true, false } };
    // Order 0 puts the Reverb, unit 0, in first place and order 1 puts the Delay there. In the row
    // { 1, 0 } the Reverb is second, so Up swaps and gives order 0, while Down is refused and
    // leaves 1.
    auto* loopOrder = processor.apvts.getParameter ("loopOrder");
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.loopOrder) + " " + juce::String (r.unit));
        auto& grip = r.unit == 0 ? editor->reverbUnitGrip : editor->delayUnitGrip;
        for (const auto& [code, swaps] : { std::pair<int, bool> { juce::KeyPress::downKey, r.down }, { juce::KeyPress::upKey, r.up },
                                          { juce::KeyPress::returnKey, true }, { juce::KeyPress::spaceKey, true },
                                          { juce::KeyPress::escapeKey, false } })
        {
            // Set again for each key, because an accepted key has just changed the order and the
            // next one must start from the row's own.
            setParameter (processor, "loopOrder", (float) r.loopOrder);
            EXPECT_EQ (grip.onKey (juce::KeyPress (code)), swaps) << code;
            // A swap of two places is 1 minus the order; a refused key must leave the parameter as
            // it was.
            EXPECT_EQ (juce::roundToInt (loopOrder->convertFrom0to1 (loopOrder->getValue())), swaps ? 1 - r.loopOrder : r.loopOrder);
        }
    }
    EXPECT_EQ (editor->reverbUnitGrip.getDescription(), "Rack unit: the Reverb. Enter or Space swaps it with the Delay; Up and Down move it");
    EXPECT_TRUE (editor->reverbUnitGrip.getHelpText().startsWith ("Drag the Reverb unit by its body onto the Delay's slot to swap the order of the two in the loop, or press Enter or Space. The order of the two pedals in the loop: "));
}

// Headless, the tab order is JUCE's: visible children by place; disabled keys are skipped.
TEST (ArtMode, EveryPageIsWalkedByKeysWithTitlesAndHelp)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    editor->setSize (1152, 768);
    for (int page = 0; page < 4; ++page)
    {
        SCOPED_TRACE (page);
        editor->setPage (page);
        int stops = 0;
        // The traverser is a temporary that goes once the list is built. The loop runs over the
        // returned vector, which does not need it.
        for (auto* c : editor->createKeyboardFocusTraverser()->getAllComponents (editor.get()))
        {
            if (! c->isVisible())
                continue;
            ++stops;
            auto title = c->getTitle();
            if (auto* knob = dynamic_cast<juce::Slider*> (c))
                title = knob->getTitle();
            // A button may go without a title, since JUCE's accessibility falls back to its text.
            // The editor's own keys get no such allowance below.
            EXPECT_TRUE (title.isNotEmpty() || dynamic_cast<juce::Button*> (c) != nullptr) << c->getName();
            if (auto* key = dynamic_cast<TarnfellEditor::Key*> (c))
            {
                EXPECT_TRUE (key->getTitle().isNotEmpty());
                EXPECT_TRUE (key->getDescription().isNotEmpty());
            }
        }
        // The four tabs alone would give 4, so each page has to add at least one stop of its own.
        EXPECT_GT (stops, 4) << "the tabs and the page's own keys";
    }
}

namespace
{
// Walks the tree depth first, parents before their children. A SafePointer turns null when its
// component is deleted, so the list can still be examined after the editor has gone.
void collectDescendants (juce::Component& parent, std::vector<juce::Component::SafePointer<juce::Component>>& found)
{
    for (auto* child : parent.getChildren())
    {
        found.emplace_back (child);
        collectDescendants (*child, found);
    }
}
} // namespace

// Many windows over one session: each closes cleanly, with its hand-overs pending, and leaves nothing alive:
// none of its components, nothing on the desktop, and not the art store holding the decoded images.
TEST (ArtMode, OpensAndClosesAHundredTimes)
{
    TarnfellProcessor processor;
    // Taken before the first editor opens, as the baseline that every close has to return to.
    const int desktopComponents = juce::Desktop::getInstance().getNumComponents();
    size_t firstCount = 0;
    for (int i = 0; i < 100; ++i)
    {
        // The thread is joined but its messages are not pumped, so the editor opens, and later
        // closes, with those changes still waiting to be handed over.
        std::thread ([&, i]
        {
            setParameter (processor, "chorusSpeed", (float) (i % 10));
            setParameter (processor, "micPosition", (float) (i % 2) * 0.5f);
            setParameter (processor, "loopOrder", (float) (i % 2));
            setParameter (processor, "pedalOrder", (float) (i % 6));
        }).join();
        auto editor = editortest::artEditor (processor);
        // Every editor takes four radio groups: somewhere in this loop the rows pass the tab keys' group.
        for (auto* row : { &editor->cabKeys, &editor->speakerKeys, &editor->micKeys })
            EXPECT_NE (row->keys[0]->getRadioGroupId(), 19952);
        // Pages follow i % 4 and the tuner opens at every tenth pass, so the tuner is met on page
        // 0 (i = 0, 20) and page 2 (i = 10, 30).
        editor->setPage (i % 4);
        if (i % 10 == 0)
            editor->openTuner();
        // A painted page decodes its art.
        editor->setSize (1152, 768);
        EXPECT_TRUE (editor->createComponentSnapshot (editor->getLocalBounds()).isValid());

        std::vector<juce::Component::SafePointer<juce::Component>> components;
        collectDescendants (*editor, components);
        if (i == 0)
            firstCount = components.size();
        // Counted after the page turn, the tuner and the painting. The same number for each page
        // means that these show and hide components and do not add any.
        EXPECT_EQ (components.size(), firstCount) << "open " << i;
        // Held weakly so that the test itself does not keep the store alive; it can expire as soon
        // as the editor lets go.
        const std::weak_ptr<qv::ArtStoreCache> art = qv::ArtStoreCache::getShared();

        // Nothing is pumped between here and the checks, so the destructor alone has to shut the
        // tuner, release the art and delete the components. Clean-up left to a later message would
        // fail here.
        editor.reset();
        EXPECT_FALSE (processor.tuner.open.load());
        EXPECT_TRUE (art.expired()) << "open " << i << ": the art outlives the editor";
        EXPECT_EQ (std::count_if (components.begin(), components.end(), [] (const auto& c) { return c != nullptr; }), 0)
            << "open " << i << ": components outlive the editor";
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents) << "open " << i;
    }
    // Only now do messages left over from the closed editors run; they must find nothing to touch
    // and put nothing back on the desktop.
    pumpMessages (200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);

    // A cab key turned on leaves the current tab key on.
    const auto editor = editortest::artEditor (processor);
    editor->setPage (2);
    // The synchronous notification makes JUCE clear the rest of the radio group before the call
    // returns, so the tab key can be checked straight away.
    editor->cabKeys.keys[3]->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor->pageKeys[2]->getToggleState());
}

// Closing the window with its animators running leaves no tick for the freed editor.
TEST (ArtMode, ClosesWithEveryAnimatorRunning)
{
    TarnfellProcessor processor;
    auto editor = editortest::artEditor (processor);
    editor->setPage (2);
    // The slide has to start on page 2 before the page is turned; the later check then shows that
    // leaving the page does not stop it.
    editor->setAmpDown (true, true);
    ASSERT_TRUE (editor->slideAnimator.isTimerRunning()) << "a slide started on the Amp page";
    editor->setPage (0);
    editor->openTuner();
    // No impulse response with a message stands for a failed load, which is what sets the message
    // animator going.
    processor.installIr (nullptr, "FILE TOO SHORT");
    pumpMessages (20);

    EXPECT_TRUE (editor->slideAnimator.isTimerRunning()) << "keeps running on another page";
    EXPECT_TRUE (editor->stageAnimator.isTimerRunning());
    EXPECT_TRUE (editor->meterAnimator.isTimerRunning());
    EXPECT_TRUE (editor->tunerAnimator.isTimerRunning());
    EXPECT_TRUE (editor->irMessageAnimator.isTimerRunning());

    editor.reset();
    // Longer than the pump above, so that a tick or message still waiting for the editor would
    // have time to arrive and touch freed memory.
    pumpMessages (300);
    EXPECT_FALSE (processor.tuner.open.load());
}

// The art rectangles mapped into the window at the design size and at one and a half times it.
TEST (ArtMode, ControlsStandAtTheirArtRectanglesAtAnySize)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    editor->setPage (2);
    const auto expected = [] (juce::Rectangle<float> r, float s, bool knob)
    {
        // A knob's component is 6 design pixels larger than its art on each side: art 40 wide at x
        // 100 gives 52 wide at 94, and at 1.5 times that is 78 at 141. The margin is added before
        // scaling, so it grows with the window.
        if (knob)
            r = { r.getX() - 6, r.getY() - 6, r.getWidth() + 12, r.getHeight() + 12 };
        // Position and size are scaled and rounded separately, so the right and bottom edges are
        // not rounded themselves. The editor has to round the same way to match exactly.
        return juce::Rectangle<int> (juce::roundToInt (r.getX() * s), juce::roundToInt (r.getY() * s),
                                     juce::roundToInt (r.getWidth() * s), juce::roundToInt (r.getHeight() * s));
    };
    for (const auto& [w, h, s] : { std::tuple<int, int, float> { 1152, 768, 1.0f }, { 1728, 1152, 1.5f } })
    {
        SCOPED_TRACE (w);
        editor->setSize (w, h);
        EXPECT_EQ (editor->gainKnob.getBounds(), expected (arttest::rect ("knobGain"), s, true));
        EXPECT_EQ (editor->powerSwitch.getBounds(), expected (arttest::rect ("ampPower"), s, false));
        EXPECT_EQ (editor->pageKeys[3]->getBounds(), expected (arttest::rect ("tabRack"), s, false));
        EXPECT_EQ (editor->speakersKey.getBounds(), expected (arttest::rect ("ampTapeSpeakers"), s, false));
        EXPECT_TRUE (editor->gainKnob.isVisible() && editor->powerSwitch.isVisible());
        // The fuzz knob belongs to another page and must stay hidden at both sizes, so a resize
        // does not bring it out.
        EXPECT_FALSE (editor->fuzzKnob.isVisible());
    }
}
