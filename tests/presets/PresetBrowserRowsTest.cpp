/*
 * Checks which rows and lines the preset browser shows, where it scrolls and focuses, and how
 * loading a preset marks it. Rows are the folders read from disk, while slots are the lines on
 * screen, so a preset has a slot only while its folder is open and it lies on the current page.
 * Row positions shift as folders come and go, which is why most tests look them up again through
 * rowOf and slotOf. Several tests also compare the browser's loaded mark with the identity held by
 * the processor, since the two have to agree.
 */
#include "BrowserTestSupport.h"

using Slot = tf::PresetBrowser::Slot;

namespace
{
juce::StringArray rowNames (const tf::PresetBrowser& b)
{
    juce::StringArray names;
    for (const auto& r : b.getRows())
        names.add (r.name);
    return names;
}
} // namespace

TEST_F (BrowserFixture, RowsAreTheFactoryFoldersThenTheUsersThenTheLooseOnes)
{
    browser.open();
    EXPECT_EQ (rowNames (browser), juce::StringArray ({ "MEEK", "POLITE", "CHEEKY", "RUDE", "FERAL", "ELSEWHERE" }));
    EXPECT_EQ (browser.getRows()[0].presets.size(), 6);

    writePreset ({}, "stray");
    makeFolder ("LOOSE");
    makeFolder ("b tones");
    makeFolder ("factory");         // a reserved name made outside the product is not listed
    writePreset ("a tones", "one");
    // Files made while the panel is open show up only after this reread. User folders sort without
    // regard to case: a case-sensitive sort would put "LOOSE" before "a tones".
    browser.rebuildRows();
    EXPECT_EQ (rowNames (browser), juce::StringArray ({ "MEEK", "POLITE", "CHEEKY", "RUDE", "FERAL", "ELSEWHERE",
                                                        "a tones", "b tones", "LOOSE", "LOOSE" }));
    const auto& rows = browser.getRows();
    // A user folder named "LOOSE" and the row for presets lying directly in the root share a
    // display name, so only the flags and the row key tell them apart.
    EXPECT_TRUE (rows[8].user && ! rows[8].loose);
    EXPECT_TRUE (rows[9].loose);
    EXPECT_EQ (tf::PresetBrowser::rowKey (rows[8]), "u:LOOSE");
    EXPECT_NE (tf::PresetBrowser::rowKey (rows[9]), "u:LOOSE");
    EXPECT_EQ (tf::PresetBrowser::rowKey (rows[0]), "f:MEEK");
    EXPECT_EQ (rows[9].presets, juce::StringArray ("stray"));
    EXPECT_EQ (browser.userFolderChoices(), juce::StringArray ({ "a tones", "b tones", "LOOSE" }));
}

TEST_F (BrowserFixture, TheWideFormAlwaysHasAFolderOpenAndTheNarrowOneMayNot)
{
    makeFolder ("MINE");
    browser.widePreference = 1;
    browser.open();
    EXPECT_EQ (browser.getOpenFolderKey(), "f:MEEK");
    // In the wide form the presets have their own column, which needs an open folder to show, so a
    // second press does not close it as it does in the narrow form.
    browser.openRow (rowOf ("MEEK"));
    EXPECT_EQ (browser.getOpenFolderKey(), "f:MEEK") << "pressing the open folder keeps it open when wide";
    browser.openRow (rowOf ("MINE"));
    browser.close();
    browser.open();
    EXPECT_EQ (browser.getOpenFolderKey(), "u:MINE") << "reopening restores the last folder";

    browser.toggleWide();
    browser.openRow (rowOf ("RUDE"));
    EXPECT_EQ (browser.getOpenFolderKey(), "f:RUDE");
    browser.openRow (rowOf ("RUDE"));
    EXPECT_EQ (browser.getOpenFolderKey(), "");
    browser.toggleWide();
    EXPECT_EQ (browser.getOpenFolderKey(), "f:RUDE") << "the wide form opens the folder opened last";
}

TEST_F (BrowserFixture, OpeningShowsTheLoadedPresetInTheMiddleOfItsPage)
{
    fillFolder ("LONG", 30);
    struct Case { int loadedIndex; int scrollBefore; int wantScroll; };
    // With 22 of 30 lines shown, offsets run from 0 to 8. A loaded preset off the page is centred
    // at index - 22 / 2 and clamped: 25 gives 14, held at 8; 5 gives -6, held at 0. One already on
    // the page leaves the scroll alone: 14 would centre at 3, but offset 8 shows 8 to 29, so 8
    // stays.
    const Case cases[] = { { 25, 0, 8 }, { 22, 0, 8 }, { 10, 0, 0 }, { 5, 8, 0 }, { 14, 8, 8 } };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (processor.loadPresetFile (processor.presetFile ("TONE " + juce::String (c.loadedIndex).paddedLeft ('0', 3), "LONG")));
        browser.widePreference = 1;
        browser.open();
        // The offset has to be set on an open panel, and the close and open that follow are what
        // is tested.
        browser.scrollPresets (c.scrollBefore - browser.getPresetScroll());
        browser.close();
        browser.open();
        EXPECT_EQ (browser.getPresetScroll(), c.wantScroll) << c.loadedIndex;
        EXPECT_EQ (browser.getPresetLines(), 22);
        browser.close();
    }

    browser.open();
    browser.scrollPresets (-100);
    browser.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_EQ (browser.getPresetScroll(), 8) << "21 presets down, clamped to the last page";
}

TEST_F (BrowserFixture, TheNarrowPageIsWhatTheOtherRowsLeave)
{
    fillFolder ("LONG", 40);
    makeFolder ("OTHER");
    browser.open();
    browser.openRow (rowOf ("LONG"));
    EXPECT_EQ (browser.visibleLineCount(), 24);
    // 24 lines less 6 factory rows, the divider and the two user folders leave 15, and the two
    // scroll keys take 2 of them.
    EXPECT_EQ (browser.getPresetLines(), 13);

    ASSERT_TRUE (processor.loadPresetFile (processor.presetFile ("TONE 030", "LONG")));
    browser.close();
    browser.open();
    // With a user preset loaded the list has one line less, which comes off the preset page: 23 -
    // 9 - 2 = 12.
    EXPECT_EQ (browser.visibleLineCount(), 23);
    EXPECT_EQ (browser.getPresetLines(), 12);
    EXPECT_EQ (browser.getPresetScroll(), 24) << "30 - 12 / 2";
}

TEST_F (BrowserFixture, ALoadMarksThePresetAndTheChangeMessageLeavesTheMark)
{
    fillFolder ("MINE", 3);
    browser.open();
    browser.openRow (rowOf ("MINE"));
    browser.loadPreset (rowOf ("MINE"), 1);
    EXPECT_EQ (browser.getLoaded().name, "TONE 001");
    EXPECT_EQ (browser.getLoaded().folder, "MINE");
    EXPECT_TRUE (browser.getLoaded().user);
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "TONE 001", "MINE", false }));
    // The load also queues a change message. Delivering it makes the browser look at its state
    // again, which must not drop the mark just set.
    processor.dispatchPendingMessages();
    EXPECT_EQ (browser.getLoaded().name, "TONE 001");
    EXPECT_TRUE (browser.getSlots()[(size_t) slotOf (Slot::presetLine, rowOf ("MINE"), 1)].current);

    browser.openRow (rowOf ("CHEEKY"));
    browser.loadPreset (rowOf ("CHEEKY"), 0);
    EXPECT_EQ (browser.getLoaded().folder, "CHEEKY");
    EXPECT_FALSE (browser.getLoaded().user);
    EXPECT_TRUE (identityOf (processor).factory);
    EXPECT_TRUE (browser.getSlots()[(size_t) slotOf (Slot::presetLine, rowOf ("CHEEKY"), 0)].current);
    // The narrow form keeps one folder open at a time, so opening "CHEEKY" took the lines of
    // "MINE" away and slotOf finds none.
    EXPECT_EQ (slotOf (Slot::presetLine, rowOf ("MINE"), 1), -1);
}

TEST_F (BrowserFixture, ALoadOfAPresetThatWentAwayRereadsTheListAndKeepsTheMark)
{
    fillFolder ("MINE", 3);
    browser.open();
    browser.openRow (rowOf ("MINE"));
    browser.loadPreset (rowOf ("MINE"), 0);
    const auto before = identityOf (processor);

    ASSERT_TRUE (processor.presetFile ("TONE 002", "MINE").deleteFile());
    // Index 2 still points at the deleted file, because the rows were read before it went. The
    // failed load must leave browser and processor on "TONE 000".
    browser.loadPreset (rowOf ("MINE"), 2);
    EXPECT_EQ (browser.getRows()[(size_t) rowOf ("MINE")].presets, juce::StringArray ({ "TONE 000", "TONE 001" }));
    EXPECT_EQ (browser.getLoaded().name, "TONE 000");
    EXPECT_EQ (identityOf (processor), before);
}

TEST_F (BrowserFixture, AListedNameTheCleaningWouldChangeIsNeverLoadedAsAnotherFile)
{
    writePreset ("MINE", "ab");
    writePreset ("MINE", "a#b");
    browser.open();
    browser.openRow (rowOf ("MINE"));
    const auto& presets = browser.getRows()[(size_t) rowOf ("MINE")].presets;
    ASSERT_EQ (presets, juce::StringArray ({ "a#b", "ab" }));

    // Cleaning "a#b" gives "ab", which is a different preset here. Loading by the cleaned name
    // would open the wrong file, so this load is refused and nothing is marked.
    browser.loadPreset (rowOf ("MINE"), 0);
    EXPECT_EQ (browser.getLoaded().name, "");
    EXPECT_EQ (identityOf (processor).name, "");
    browser.loadPreset (rowOf ("MINE"), 1);
    EXPECT_EQ (browser.getLoaded().name, "ab");
}

TEST_F (BrowserFixture, ADeletedOrRenamedLoadedPresetIsNoLongerMarkedAfterAChange)
{
    fillFolder ("MINE", 2);
    browser.open();
    browser.loadPreset (rowOf ("MINE"), 0);
    // Another program renames the file; the processor's next message makes the browser look again.
    processor.presetFile ("TONE 000", "MINE").moveFileTo (root.root().getChildFile ("MINE/other.tarnfell"));
    // sendChangeMessage only queues the message; the browser hears of it when the pending messages
    // are dispatched.
    processor.sendChangeMessage();
    processor.dispatchPendingMessages();
    EXPECT_EQ (browser.getLoaded().name, "");
    EXPECT_EQ (browser.getRows()[(size_t) rowOf ("MINE")].presets, juce::StringArray ({ "other", "TONE 001" }));
}

TEST_F (BrowserFixture, DownOnTheLastShownPresetScrollsAndKeepsTheLine)
{
    fillFolder ("LONG", 30);
    browser.widePreference = 1;
    browser.open();
    browser.openRow (rowOf ("LONG"));
    // At offset 0 the page shows presets 0 to 21, so 21 is on the bottom line. Moving down shifts
    // the list by one under a focus that stays in place, and the same slot then holds 22.
    const auto last = slotOf (Slot::presetLine, rowOf ("LONG"), 21);
    ASSERT_GE (last, 0);
    browser.focusSlotIndex (last);
    browser.moveFocus (1, false);
    EXPECT_EQ (browser.getPresetScroll(), 1);
    EXPECT_EQ (browser.getFocusedSlot(), last);
    EXPECT_EQ (browser.getSlots()[(size_t) last].preset, 22);

    browser.moveFocus (-1, false);
    EXPECT_EQ (browser.getSlots()[(size_t) browser.getFocusedSlot()].preset, 21);

    // Up from the first shown preset scrolls back while there is something above.
    const auto first = slotOf (Slot::presetLine, rowOf ("LONG"), 1);
    // The offset is still 1 here, so preset 1 is on the top line and preset 0 is the one left
    // above it.
    browser.focusSlotIndex (first);
    browser.moveFocus (-1, false);
    EXPECT_EQ (browser.getPresetScroll(), 0);
    EXPECT_EQ (browser.getFocusedSlot(), first);
    browser.moveFocus (-1, false);
    EXPECT_EQ (browser.getSlots()[(size_t) browser.getFocusedSlot()].kind, Slot::scrollUpLine)
        << "at the top the scroll key itself takes the focus";
}

TEST_F (BrowserFixture, LeftAndRightMoveBetweenTheColumns)
{
    fillFolder ("LONG", 30);
    ASSERT_TRUE (processor.loadPresetFile (processor.presetFile ("TONE 017", "LONG")));
    browser.widePreference = 1;
    browser.open();
    const auto loadedSlot = slotOf (Slot::presetLine, rowOf ("LONG"), 17);
    EXPECT_EQ (browser.getFocusedSlot(), loadedSlot) << "opening focuses the loaded preset";

    browser.moveFocus (-1, true);
    EXPECT_EQ (browser.getFocusedSlot(), slotOf (Slot::folderLine, rowOf ("LONG")));
    browser.moveFocus (-1, true);
    EXPECT_EQ (browser.getFocusedSlot(), slotOf (Slot::folderLine, rowOf ("LONG"))) << "already in that column";
    // Down moves the focus to another folder without opening it. "LONG" stays open, so Right
    // returns to its loaded preset and not to the focused folder's presets.
    browser.moveFocus (1, false);
    browser.moveFocus (1, true);
    EXPECT_EQ (browser.getFocusedSlot(), loadedSlot);

    browser.openRow (rowOf ("MEEK"));
    browser.moveFocus (1, true);
    EXPECT_EQ (browser.getFocusedSlot(), slotOf (Slot::presetLine, rowOf ("MEEK"), 0)) << "no loaded preset there: the first";

    browser.toggleWide();
    browser.focusSlotIndex (slotOf (Slot::folderLine, rowOf ("RUDE")));
    browser.moveFocus (1, true);
    EXPECT_EQ (browser.getOpenFolderKey(), "f:RUDE");
    // Right may only open a folder. Going through openRow here would close it again, as a second
    // press does.
    browser.moveFocus (1, true);
    EXPECT_EQ (browser.getOpenFolderKey(), "f:RUDE") << "Right on an open folder does nothing";
    browser.moveFocus (-1, true);
    EXPECT_EQ (browser.getOpenFolderKey(), "");
}

TEST_F (BrowserFixture, ALoadWhileAudioRunsGoesThroughTheMuteHandshake)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    auto runBlock = [&] {
        // processBlock writes its output into the same buffer, so the input is filled in again for
        // each block.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
        processor.processBlock (buffer, midi);
    };
    runBlock();

    browser.widePreference = 1;
    browser.open();
    browser.openRow (rowOf ("FERAL"));
    const auto counter = processor.stateCounter.load();
    browser.getSlotButton (slotOf (Slot::presetLine, rowOf ("FERAL"), 0))->onClick();
    // No block has run since the click, so the handshake reaching applied and the new parameter
    // values both come from the click alone. The counter rises by exactly one per load, which
    // would expose a load applied twice.
    EXPECT_EQ (processor.presetMute.presetMuteState.load(), PresetMuteHandshake::applied);
    EXPECT_EQ (processor.stateCounter.load(), counter + 1);
    EXPECT_EQ (valueOf (processor, "fuzzOn"), 1.0f) << "BITES THE POSTMAN's pedals";
    runBlock();

    // By keys: Down to the next preset, Return through the button's own click.
    browser.moveFocus (1, false);
    browser.getSlotButton (browser.getFocusedSlot())->onClick();
    EXPECT_EQ (browser.getLoaded().name, browser.getRows()[(size_t) rowOf ("FERAL")].presets[1]);
    EXPECT_EQ (processor.stateCounter.load(), counter + 2);
    EXPECT_TRUE (browser.getSlots()[(size_t) browser.getFocusedSlot()].current) << "the mark follows";
}
