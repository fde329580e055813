#include "BrowserTestSupport.h"

using Step = tf::PresetBrowser::Step;
using Slot = tf::PresetBrowser::Slot;
using R = juce::Rectangle<float>;

TEST_F (BrowserFixture, GeometryFollowsTheFormAndTheLoadedPreset)
{
    fillFolder ("MINE", 1);
    struct Case { bool wide; bool userLoaded; R panel; R firstColumn; R secondColumn; float keyRowTop; R sheet; int lines; };
    const Case cases[] = {
        { true, false, { 706, 72, 440, 618 }, { 726, 92, 148, 540 }, { 882, 92, 244, 540 }, 640, { 726, 484, 400, 148 }, 24 },
        { true, true, { 706, 72, 440, 618 }, { 726, 92, 148, 540 }, { 882, 92, 244, 540 }, 640, { 726, 484, 400, 148 }, 24 },
        { false, false, { 896, 72, 250, 618 }, { 916, 92, 210, 540 }, {}, 640, { 916, 484, 210, 148 }, 24 },
        { false, true, { 896, 72, 250, 632 }, { 916, 92, 210, 518 }, {}, 618, { 916, 462, 210, 148 }, 23 },
    };
    for (const auto& c : cases)
    {
        if (c.userLoaded)
            browser.loadPreset (rowOf ("MINE"), 0);
        else
            browser.loadPreset (0, 0);
        browser.setWide (c.wide);
        browser.open();
        EXPECT_EQ (browser.getPanelBounds(), c.panel) << c.wide << c.userLoaded;
        EXPECT_EQ (browser.getColumnBounds (0), c.firstColumn) << c.wide << c.userLoaded;
        EXPECT_EQ (browser.getColumnBounds (1), c.secondColumn) << c.wide << c.userLoaded;
        EXPECT_EQ (browser.getKeyRowTop(), c.keyRowTop) << c.wide << c.userLoaded;
        EXPECT_EQ (browser.getSheetBounds(), c.sheet) << c.wide << c.userLoaded;
        EXPECT_EQ (browser.visibleLineCount(), c.lines) << c.wide << c.userLoaded;
        browser.close();
    }

    // Narrow with a user preset: the second row of keys ends inside the panel.
    browser.loadPreset (rowOf ("MINE"), 0);
    browser.setWide (false);
    browser.open();
    EXPECT_EQ (browser.getStepButton (3).designBounds, R (1024, 654, 102, 30));
    EXPECT_LT (browser.getStepButton (3).designBounds.getBottom(), browser.getPanelBounds().getBottom());
}

TEST_F (BrowserFixture, LinesSitTwentyTwoApartInTheirWindow)
{
    fillFolder ("LONG", 30);
    browser.widePreference = 1;
    browser.open();
    browser.openRow (rowOf ("LONG"));
    EXPECT_EQ (browser.getSlotButton (0)->designBounds, R (732, 100, 136, 18));
    const auto preset = slotOf (Slot::presetLine, rowOf ("LONG"), 0);
    EXPECT_EQ (browser.getSlotButton (preset)->designBounds, R (888, 122, 232, 18)) << "line 1, under scroll up";
    const auto down = (int) browser.getSlots().size() - 1;
    EXPECT_EQ (browser.getSlots()[(size_t) down].kind, Slot::scrollDownLine);
    EXPECT_EQ (browser.getSlotButton (down)->designBounds.getY(), 606.0f) << "line 23";
    EXPECT_EQ (browser.getSlots()[(size_t) down - 23].text, "1-22 OF 30");
}

TEST_F (BrowserFixture, SlotListsInBothForms)
{
    struct Case { const char* what; bool wide; std::function<void()> library; const char* open; std::string want; };
    const Case cases[] = {
        { "factory only, nothing open", false, [] {}, "", "F F F F F F" },
        { "narrow, third factory row open", false, [] {}, "CHEEKY", "F F F P×7 F F F" },
        { "narrow, an empty folder open", false, [this] { makeFolder ("EMPTY"); }, "EMPTY", "F F F F F F - F" },
        { "narrow, 40 presets, two user rows", false, [this] { fillFolder ("A", 40); makeFolder ("B"); }, "A",
          "F F F F F F - F U P×13 D F" },
        { "narrow, 15 presets fit", false, [this] { fillFolder ("A", 15); makeFolder ("B"); }, "A",
          "F F F F F F - F P×15 F" },
        { "only user rows? never: the factory rows lead", false, [this] { writePreset ({}, "x"); }, "",
          "F F F F F F - F" },
        { "wide, 24 presets", true, [this] { fillFolder ("A", 24); }, "A", "F F F F F F - F | P×24" },
        { "wide, 25 presets", true, [this] { fillFolder ("A", 25); }, "A", "F F F F F F - F | U P×22 D" },
        { "wide, an empty folder", true, [this] { makeFolder ("A"); }, "A", "F F F F F F - F" },
        { "wide, factory folder", true, [] {}, "FERAL", "F F F F F F | P×6" },
    };
    for (const auto& c : cases)
    {
        root.root().deleteRecursively();
        c.library();
        browser.setWide (c.wide);
        browser.open();
        browser.rebuildRows();
        if (! c.wide && browser.getOpenFolderKey().isNotEmpty())
            browser.openRow (browser.rowIndexForKey (browser.getOpenFolderKey()));
        if (juce::String (c.open).isNotEmpty())
            browser.openRow (rowOf (c.open));
        EXPECT_EQ (slotString(), c.want) << c.what;
        browser.close();
    }
}

TEST_F (BrowserFixture, TheNarrowFigureWithTheThirdRowOpen)
{
    // The figure: 6 factory rows and 2 user rows, the third factory row holding 40 presets. The factory banks are
    // fixed, so a user row stands in for it in the same place: 2 rows before it, 5 after it, one divider after it.
    for (auto name : { "A", "B", "D", "E", "F", "G" })
        makeFolder (name);
    fillFolder ("C", 40);
    browser.open();
    browser.openRow (rowOf ("C"));
    // Rows: 6 factory, divider, A B C(open) D E F G: room = 24 - 10 - 4 = 10, P = 8.
    EXPECT_EQ (slotString(), "F F F F F F - F F F U P×8 D F F F F");
    EXPECT_EQ (browser.getPresetLines(), 8);
}

TEST_F (BrowserFixture, TheFolderScrollIsPulledIntoRange)
{
    for (int i = 0; i < 30; ++i)
        makeFolder ("F" + juce::String (i).paddedLeft ('0', 2));
    browser.open();
    // 6 factory rows, a divider and 30 user rows: 37 lines in a window of 24.
    browser.mouseWheelMove (mouseAt (browser, 1000, 300), wheelOf (-20.0f));
    EXPECT_EQ (browser.getFolderScroll(), 13);
    EXPECT_EQ (browser.getSlots().back().row, 35) << "the last line fills the window";
    browser.mouseWheelMove (mouseAt (browser, 1000, 300), wheelOf (20.0f));
    EXPECT_EQ (browser.getFolderScroll(), 0);
}

TEST_F (BrowserFixture, AShortNarrowListKeepsItsStoredScroll)
{
    browser.open();
    browser.mouseWheelMove (mouseAt (browser, 1000, 300), wheelOf (-1.0f));
    EXPECT_EQ (browser.getFolderScroll(), 3) << "raised unseen while the list fits";
    EXPECT_EQ (browser.getSlots().front().row, 0);
}

TEST_F (BrowserFixture, TooLittleRoomCutsPresetsWithoutScrollKeys)
{
    fillFolder ("AA", 10);
    for (int i = 0; i < 15; ++i)
        makeFolder ("F" + juce::String (i).paddedLeft ('0', 2));
    browser.open();
    browser.openRow (rowOf ("AA"));
    // 24 - 8 - 15 = 1 line of room.
    EXPECT_FALSE (browser.getPresetLines() > 0);
    EXPECT_EQ (slotString().substr (0, 20), "F F F F F F - F P F ");
}

//======================================================================================================================
TEST_F (BrowserFixture, DestinationChipsScrollWithArrowsOrOfferNew)
{
    struct Case { bool wide; int folders; int choose; int wantFirst; int wantShown; bool arrows; bool plusNew; };
    const Case cases[] = {
        { true, 1, 0, 0, 1, false, true }, { true, 4, 3, 0, 4, false, true }, { true, 5, 0, 0, 5, false, false },
        { true, 6, 0, 0, 4, true, false }, { true, 7, 5, 2, 4, true, false }, { true, 7, 0, 0, 4, true, false },
        { false, 1, 0, 0, 1, false, true }, { false, 2, 0, 0, 2, false, false }, { false, 3, 2, 1, 2, true, false },
    };
    for (const auto& c : cases)
    {
        root.root().deleteRecursively();
        for (int i = 0; i < c.folders; ++i)
            makeFolder ("DIR " + juce::String (i));
        browser.setWide (c.wide);
        browser.open();
        browser.openRow (rowOf ("DIR " + juce::String (c.choose)));
        browser.openStep (Step::Save);
        ASSERT_EQ (browser.getChosenFolder(), "DIR " + juce::String (c.choose));
        const auto what = juce::String (c.wide ? "wide " : "narrow ") + juce::String (c.folders);
        EXPECT_EQ (browser.getFirstChip(), c.wantFirst) << what;
        int shown = 0;
        for (int i = 0; i < 8; ++i)
            shown += browser.getFolderChip (i)->isVisible() ? 1 : 0;
        EXPECT_EQ (shown, c.wantShown) << what;
        EXPECT_EQ (browser.getFolderChip (8)->isVisible() || browser.getFolderChip (9)->isVisible(), c.arrows) << what;
        EXPECT_EQ (browser.getFolderChip (10)->isVisible(), c.plusNew) << what;
        browser.close();
    }

    // Wide with 7: the later arrow walks to the end, the earlier one back.
    for (int i = 0; i < 7; ++i)
        makeFolder ("DIR " + juce::String (i));
    browser.setWide (true);
    browser.open();
    browser.openRow (rowOf ("DIR 0"));
    browser.openStep (Step::Save);
    EXPECT_EQ (browser.getFolderChip (0)->designBounds, R (758, 554, 70, 18));
    EXPECT_EQ (browser.getFolderChip (8)->designBounds, R (734, 554, 18, 18));
    EXPECT_FALSE (browser.getFolderChip (8)->isVisible());
    browser.getFolderChip (9)->onClick();
    EXPECT_EQ (browser.getFirstChip(), 0) << "the chosen folder stays in view";
    browser.getFolderChip (3)->onClick();
    EXPECT_EQ (browser.getChosenFolder(), "DIR 3");
    browser.getFolderChip (9)->onClick();
    EXPECT_EQ (browser.getFirstChip(), 1) << "DIR 3 is still in view";
    EXPECT_EQ (browser.getFolderChip (0)->getTitle(), "DIR 1, destination folder");
    EXPECT_EQ (browser.getFolderChip (2)->getTitle(), "DIR 3, destination folder, chosen");
    EXPECT_TRUE (browser.getFolderChip (8)->isVisible());
    browser.getFolderChip (8)->onClick();
    EXPECT_EQ (browser.getFirstChip(), 0);
}

TEST_F (BrowserFixture, StepKeysAndSheetKeysHaveTheirPlaces)
{
    fillFolder ("MINE", 1);
    browser.setWide (true);
    browser.open();
    browser.loadPreset (rowOf ("MINE"), 0);
    const float wideX[] = { 726, 827, 928, 1029 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (browser.getStepButton (i).designBounds, R (wideX[i], 640, 95, 30)) << i;
    browser.openStep (Step::Save);
    EXPECT_EQ (browser.getOkButton().designBounds, R (734, 598, 189, 26));
    EXPECT_EQ (browser.getCancelButton().designBounds, R (929, 598, 189, 26));
    EXPECT_EQ (browser.getNameField().designBounds, R (734, 510, 384, 24));

    browser.setWide (false);
    browser.openStep (Step::Save);
    EXPECT_EQ (browser.getStepButton (0).designBounds, R (916, 618, 102, 30));
    EXPECT_EQ (browser.getStepButton (1).designBounds, R (1024, 618, 102, 30));
    EXPECT_EQ (browser.getStepButton (2).designBounds, R (916, 654, 102, 30));
    EXPECT_EQ (browser.getOkButton().designBounds, R (924, 576, 94, 26));
    EXPECT_EQ (browser.getCancelButton().designBounds.getX(), 1024.0f);
}

TEST_F (BrowserFixture, TheSheetHidesTheLinesUnderItWhileAStepRuns)
{
    fillFolder ("LONG", 30);
    browser.setWide (true);
    browser.open();
    browser.openRow (rowOf ("LONG"));
    auto visibleLines = [this] {
        juce::Array<int> lines;
        for (size_t i = 0; i < browser.getSlots().size(); ++i)
            if (browser.getSlots()[i].column == 1 && browser.getSlotButton ((int) i)->isVisible())
                lines.add (browser.getSlots()[i].line);
        return lines;
    };
    EXPECT_EQ (visibleLines().size(), 24);
    browser.openStep (Step::Save);
    EXPECT_EQ (visibleLines().size(), 17);
    EXPECT_EQ (visibleLines().getLast(), 16);
    EXPECT_FALSE (browser.getSlotButton (0)->isVisible() && browser.getSlots()[0].line >= 17);
    browser.cancelStep();
    EXPECT_EQ (visibleLines().size(), 24);
}

TEST_F (BrowserFixture, AClickOnASlotThatNoLongerExistsDoesNothing)
{
    fillFolder ("A", 10);
    browser.open();
    browser.openRow (rowOf ("A"));
    const auto count = browser.getNumSlotButtons();
    ASSERT_EQ ((int) browser.getSlots().size(), count);
    auto* last = browser.getSlotButton (count - 1);
    browser.openRow (rowOf ("A"));          // closes it: the list shrinks
    ASSERT_LT ((int) browser.getSlots().size(), count);
    EXPECT_EQ (browser.getNumSlotButtons(), count) << "buttons are kept";
    EXPECT_FALSE (last->isVisible());
    const auto before = browser.getOpenFolderKey();
    last->onClick();
    EXPECT_EQ (browser.getOpenFolderKey(), before);
    EXPECT_EQ (browser.getLoaded().name, "");
}
