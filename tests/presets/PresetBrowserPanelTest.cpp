/*
 * Exercises the preset browser's panel and its NameField through direct calls and simulated mouse,
 * wheel and key input, then checks the state left behind. Tests on BrowserFixture put folders and
 * presets on disk where needed, set widePreference before open() if they want the wide form, act,
 * and read back scroll offsets, steps or titles. Positions depend on setDesignArea, which maps
 * design pixels to screen pixels and so comes before the hit and press checks. The NameField tests
 * need no browser: they set text, caret and selection on a bare field and feed it keys, pastes or
 * a screen reader value.
 */
#include "BrowserTestSupport.h"

using Step = tf::PresetBrowser::Step;

TEST_F (BrowserFixture, TheTabOpensAndClosesThePanelAndTellsTheEditor)
{
    int opened = 0, closed = 0;
    browser.onOpen = [&] { ++opened; };
    browser.onClose = [&] { ++closed; };

    browser.getTabButton().onClick();
    EXPECT_TRUE (browser.isOpen);
    EXPECT_EQ (browser.getTabButton().getTitle(), "Close presets");
    browser.getTabButton().onClick();
    EXPECT_FALSE (browser.isOpen);
    EXPECT_EQ (browser.getTabButton().getTitle(), "Presets");
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (closed, 1);
}

TEST_F (BrowserFixture, DesignRectanglesRoundOutToPixels)
{
    // Left and top round down, right and bottom round up, so no edge is cut off. At 0.75, x from
    // 1122 to 1152 becomes 841.5 to 864, hence 841 and width 23; y from 96 to 246 becomes 72 to
    // 184.5, hence height 185 - 72 = 113.
    browser.setDesignArea ({ 0.0f, 0.0f, 864.0f, 576.0f }, 0.75f);
    EXPECT_EQ (browser.toPixelBounds ({ 1122.0f, 96.0f, 30.0f, 150.0f }), juce::Rectangle<int> (841, 72, 23, 113));

    // The area's origin is added before rounding: x runs from 10.5 to 20.5 and rounds out to 10
    // and 21, so it is 11 wide, while y runs from 4 to 14 and stays 10 high.
    browser.setDesignArea ({ 10.5f, 4.0f, 1152.0f, 768.0f }, 1.0f);
    EXPECT_EQ (browser.toPixelBounds ({ 0.0f, 0.0f, 10.0f, 10.0f }), juce::Rectangle<int> (10, 4, 11, 10));

    // 1000 * 1.0e9 is far beyond the int range, where a plain float to int cast is undefined in
    // C++, so the position has to stop at the largest int.
    browser.setDesignArea ({ 0.0f, 0.0f, 1152.0f, 768.0f }, 1.0e9f);
    const auto huge = browser.toPixelBounds ({ 1000.0f, 0.0f, 10.0f, 10.0f });
    EXPECT_EQ (huge.getX(), std::numeric_limits<int>::max());
}

TEST_F (BrowserFixture, WhileClosedOnlyTheTabTakesTheMouse)
{
    struct Case { float scale; int x, y; bool hit; };
    // Right and bottom edges are exclusive: 1151, 245 hits while 1152 and 246 miss. At 0.75 the
    // rounded-out bounds count, so x 841 hits although the exact left edge is 841.5.
    const Case cases[] = {
        { 1.0f, 1122, 96, true }, { 1.0f, 1121, 96, false }, { 1.0f, 1152, 96, false }, { 1.0f, 1122, 246, false },
        { 1.0f, 1151, 245, true }, { 1.0f, 500, 300, false },
        { 0.75f, 841, 72, true }, { 0.75f, 840, 72, false }, { 0.75f, 863, 184, true }, { 0.75f, 864, 184, false },
        { 0.75f, 841, 185, false },
    };
    for (const auto& c : cases)
    {
        browser.setDesignArea ({ 0.0f, 0.0f, 1152.0f * c.scale, 768.0f * c.scale }, c.scale);
        EXPECT_EQ (browser.hitTest (c.x, c.y), c.hit) << c.scale << " " << c.x << "," << c.y;
    }

    // An open browser takes the mouse even at 10, 10, far from the panel, because a press out
    // there has to reach it to close it. Being hidden overrides being open.
    browser.open();
    EXPECT_TRUE (browser.hitTest (10, 10));
    browser.setHidden (true);
    EXPECT_FALSE (browser.hitTest (10, 10));
    EXPECT_FALSE (browser.getTabButton().isVisible());
}

TEST_F (BrowserFixture, APressOutsideThePanelAndTheOpenTabCloses)
{
    struct Case { float scale; float x, y; bool closes; };
    // The panel spans x 896 to 1146 and y 72 to 690 in design pixels, at either scale. The
    // positions below are screen pixels, so 675 at 0.75 means 900.
    const Case cases[] = {
        { 1.0f, 900, 300, false },      // inside the panel
        { 1.0f, 870, 212, false },      // between the open tab and the width key: the tab's full art height counts
        { 1.0f, 866, 96, false },
        { 1.0f, 860, 100, true },
        { 1.0f, 1146, 100, true },      // right of the panel
        { 1.0f, 900, 690, true },       // below it
        { 0.75f, 675, 225, false },     // 900, 300 in design pixels
        { 0.75f, 645, 75, true },       // 860, 100
    };
    for (const auto& c : cases)
    {
        browser.setDesignArea ({ 0.0f, 0.0f, 1152.0f * c.scale, 768.0f * c.scale }, c.scale);
        browser.open();
        ASSERT_EQ (browser.getPanelBounds(), juce::Rectangle<float> (896, 72, 250, 618));
        browser.mouseDown (mouseAt (browser, c.x, c.y));
        EXPECT_EQ (! browser.isOpen, c.closes) << c.scale << " " << c.x << "," << c.y;
        browser.close();
    }
}

TEST_F (BrowserFixture, WheelTurnsMoveByThreeLinesPerStepRoundedToEven)
{
    fillFolder ("LONG", 30);
    browser.widePreference = 1;
    browser.open();
    browser.openRow (rowOf ("LONG"));
    ASSERT_EQ (browser.getPresetLines(), 22);

    struct Case { float deltaY; int move; };
    // A turn moves by deltaY * 3 lines, halves going to the even number, but by at least one line:
    // 0.1 gives 0.3 and still moves 1, 0.5 gives 1.5 and moves 2, 1.5 gives 4.5 and moves 4. A
    // positive deltaY goes towards the top, hence the minus signs.
    const Case cases[] = { { 0.1f, -1 }, { 0.5f, -2 }, { -0.5f, 2 }, { 1.5f, -4 } };
    for (const auto& c : cases)
    {
        // scrollPresets takes a distance, not a position. 30 presets on 22 lines allow offsets 0
        // to 8, so from 4 the largest moves, 4 up and 2 down, fit without a clamp hiding a wrong
        // step.
        browser.scrollPresets (4 - browser.getPresetScroll());
        browser.mouseWheelMove (mouseAt (browser, 1000, 300), wheelOf (c.deltaY));
        EXPECT_EQ (browser.getPresetScroll(), 4 + c.move) << c.deltaY;
    }

    browser.mouseWheelMove (mouseAt (browser, 600, 300), wheelOf (-0.5f));
    EXPECT_EQ (browser.getPresetScroll(), 0) << "outside the panel nothing moves";
}

TEST_F (BrowserFixture, TheWideFolderColumnScrollsOnItsOwn)
{
    for (int i = 0; i < 30; ++i)
        makeFolder ("F" + juce::String (i));
    browser.widePreference = 1;
    browser.open();
    browser.mouseWheelMove (mouseAt (browser, 800, 300), wheelOf (-1.0f));
    EXPECT_EQ (browser.getFolderScroll(), 3);
    browser.mouseWheelMove (mouseAt (browser, 800, 300), wheelOf (10.0f));
    EXPECT_EQ (browser.getFolderScroll(), 0);
    EXPECT_EQ (browser.getSlots().front().kind, tf::PresetBrowser::Slot::folderLine);
}

TEST_F (BrowserFixture, TheNarrowListWithoutPresetScrollingStaysAtTheTopWhenTurnedUp)
{
    browser.open();
    browser.mouseWheelMove (mouseAt (browser, 1000, 300), wheelOf (1.0f));
    EXPECT_EQ (browser.getFolderScroll(), 0);
}

TEST_F (BrowserFixture, KeysWhileClosedGoToTheEditorAndPageKeysMoveAtLeastOne)
{
    for (auto code : { juce::KeyPress::escapeKey, juce::KeyPress::leftKey, juce::KeyPress::upKey,
                       juce::KeyPress::rightKey, juce::KeyPress::downKey })
        EXPECT_FALSE (browser.keyPressed (juce::KeyPress (code))) << code;
    EXPECT_FALSE (browser.escapePressed());

    // Narrow: 6 factory rows, a divider, the open "AA" of 40 presets and 12 or 13 folders after it leave a room of
    // 4 or 3 lines, so 2 or 1 preset lines between the scroll keys.
    fillFolder ("AA", 40);
    // The page has 24 lines. 6 factory rows, the divider, "AA" and 12 folders use 20, and two
    // scroll keys take half of the 4 left. "F12" below takes one more.
    for (int i = 0; i < 12; ++i)
        makeFolder ("F" + juce::String (i).paddedLeft ('0', 2));
    browser.open();
    for (int lines : { 2, 1 })
    {
        if (lines == 1)
        {
            makeFolder ("F12");
            browser.rebuildRows();
        }
        // In the narrow form a press on the open folder closes it. On the second pass "AA" may
        // still be open, so this call can shut it and the next one opens it again.
        browser.openRow (rowOf ("AA"));
        if (browser.getOpenFolderKey().isEmpty())
            browser.openRow (rowOf ("AA"));
        ASSERT_EQ (browser.getPresetLines(), lines);
        // A page key moves one line less than the page shows, but at least one: 2 lines give 1,
        // and 1 line gives 0, raised to 1.
        EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
        EXPECT_EQ (browser.getPresetScroll(), 1);
        EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_EQ (browser.getPresetScroll(), 0);
    }
    EXPECT_FALSE (browser.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser.isOpen);
}

TEST_F (BrowserFixture, EscapeCancelsAStepBeforeItCloses)
{
    browser.open();
    browser.openStep (Step::NewFolder);
    EXPECT_TRUE (browser.escapePressed());
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_TRUE (browser.isOpen);
    EXPECT_TRUE (browser.escapePressed());
    EXPECT_FALSE (browser.isOpen);
}

TEST_F (BrowserFixture, TheWidthKeySwitchesAndRemembersTheForm)
{
    juce::Array<bool> told;
    browser.onWideChanged = [&] (bool w) { told.add (w); };
    browser.getWidthButton().onClick();
    EXPECT_TRUE (told.isEmpty()) << "nothing while closed";

    browser.open();
    browser.openStep (Step::Save);
    browser.getWidthButton().onClick();
    EXPECT_TRUE (browser.isWide());
    EXPECT_EQ (browser.widePreference, 1);
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_FALSE (browser.isTimerRunning());
    EXPECT_EQ (browser.getWidthButton().getTitle(), "Narrower");
    browser.close();
    browser.open();
    EXPECT_TRUE (browser.isWide());
    // One entry in all: neither the click while closed nor reopening in the remembered form
    // reports a change.
    EXPECT_EQ (told, juce::Array<bool> (true));
}

//======================================================================================================================
namespace
{
// One key press on a NameField: the state before it, the key, and the state wanted after it.
// wantHandled is what keyPressed returns; false passes the key on.
struct FieldCase
{
    const char* what;
    juce::String text;
    int caret;
    bool selected;
    juce::KeyPress key;
    juce::String wantText;
    int wantCaret;
    bool wantSelected;
    bool wantHandled;
};
} // namespace

TEST (NameField, KeysEditTheTextAsTyped)
{
    using K = juce::KeyPress;
    const auto ctrl = juce::ModifierKeys::commandModifier;
    // The caret counts the characters to its left: backspace at 2 and delete at 1 both remove the
    // "e" of "Lead" and leave the caret at 1. A selection covers the whole text, so either key
    // then empties it. Characters 1 and 127 are swallowed without being typed.
    const FieldCase cases[] = {
        { "backspace, all selected", "Lead", 4, true, K (K::backspaceKey), "", 0, false, true },
        { "backspace", "Lead", 2, false, K (K::backspaceKey), "Lad", 1, false, true },
        { "backspace at 0", "Lead", 0, false, K (K::backspaceKey), "Lead", 0, false, true },
        { "delete, all selected", "Lead", 1, true, K (K::deleteKey), "", 0, false, true },
        { "delete", "Lead", 1, false, K (K::deleteKey), "Lad", 1, false, true },
        { "delete at the end", "Lead", 4, false, K (K::deleteKey), "Lead", 4, false, true },
        { "home", "Lead", 3, true, K (K::homeKey), "Lead", 0, false, true },
        { "end", "Lead", 1, true, K (K::endKey), "Lead", 4, false, true },
        { "left at 0", "Lead", 0, false, K (K::leftKey), "Lead", 0, false, true },
        { "right at the end", "Lead", 4, true, K (K::rightKey), "Lead", 4, false, true },
        { "up is kept", "Lead", 2, false, K (K::upKey), "Lead", 2, false, true },
        { "tab passes on", "Lead", 2, false, K (K::tabKey), "Lead", 2, false, false },
        { "escape passes on", "Lead", 2, false, K (K::escapeKey), "Lead", 2, false, false },
        { "ctrl+a", "Lead", 2, false, K ('a', ctrl, 0), "Lead", 2, true, true },
        { "ctrl+a on nothing", "", 0, false, K ('a', ctrl, 0), "", 0, false, true },
        { "typing over a selection", "Lead", 4, true, K ('x', 0, 'x'), "x", 1, false, true },
        { "typing in the middle", "Led", 2, false, K ('a', 0, 'a'), "Lead", 3, false, true },
        { "ctrl+letter", "Lead", 2, false, K ('b', ctrl, 'b'), "Lead", 2, false, false },
        { "a control character", "Lead", 2, false, K (1, 0, (juce::juce_wchar) 1), "Lead", 2, false, true },
        { "delete character 127", "Lead", 2, false, K (200000, 0, (juce::juce_wchar) 127), "Lead", 2, false, true },
    };
    for (const auto& c : cases)
    {
        tf::PresetBrowser::NameField field;
        int changes = 0;
        field.onChange = [&] { ++changes; };
        field.text = c.text;
        field.caret = c.caret;
        field.allSelected = c.selected;
        EXPECT_EQ (field.keyPressed (c.key), c.wantHandled) << c.what;
        EXPECT_EQ (field.text, c.wantText) << c.what;
        EXPECT_EQ (field.caret, c.wantCaret) << c.what;
        EXPECT_EQ (field.allSelected, c.wantSelected) << c.what;
        // onChange is expected for handled keys even when the text stays the same, as with
        // backspace at 0. The Up key is the exception: handled, but silent.
        const auto quiet = ! c.wantHandled || c.key.isKeyCode (K::upKey);
        EXPECT_EQ (changes > 0, ! quiet) << c.what;
    }
}

TEST (NameField, PastingKeepsToTheLimitAndDropsLineBreaksAndTabs)
{
    struct Case { int maxLength; int length; int caret; juce::String pasted; int wantLength; int wantCaret; };
    // The paste goes in whole at the caret and the tail is cut. With 39 characters and the caret
    // at 20, 20 + 5 + 19 = 44 is cut to 40 and the caret lands at 25. With the caret at 38 it
    // would land at 43, past the end, so it is held at 40. Dropped characters count for neither
    // length nor caret.
    const Case cases[] = {
        { 40, 39, 20, "abcde", 40, 25 },
        { 40, 39, 38, "abcde", 40, 40 },
        { 60, 0, 0, "a\tb", 2, 2 },
        { 60, 2, 1, "\r\nx\n", 3, 2 },
    };
    for (const auto& c : cases)
    {
        tf::PresetBrowser::NameField field;
        field.maxLength = c.maxLength;
        field.text = juce::String::repeatedString ("q", c.length);
        field.caret = c.caret;
        field.insertText (c.pasted);
        EXPECT_EQ (field.text.length(), c.wantLength) << c.pasted;
        EXPECT_EQ (field.caret, c.wantCaret) << c.pasted;
        EXPECT_FALSE (field.text.containsAnyOf ("\r\n\t"));
    }

    tf::PresetBrowser::NameField field;
    field.insertText ("a\tb");
    EXPECT_EQ (field.text, "ab");
}

TEST (NameField, TheScreenReaderValueIsCutAndCleanedLikeTyping)
{
    tf::PresetBrowser::NameField field;
    field.maxLength = 5;
    field.allSelected = true;
    auto handler = field.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::editableText);
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());

    // Cleaning has to come before cutting: 8 letters remain and 5 are kept. Cutting to 5 first
    // would leave only "ab".
    value->setValueAsString ("a\r\nb\tcdefgh");
    EXPECT_EQ (field.text, "abcde");
    EXPECT_EQ (field.caret, 5);
    EXPECT_FALSE (field.allSelected);
    EXPECT_EQ (value->getCurrentValueAsString(), "abcde");

    field.setText ("x\ty", true);
    EXPECT_EQ (field.text, "xy");
    EXPECT_TRUE (field.allSelected);
    field.setText ({}, true);
    EXPECT_FALSE (field.allSelected) << "an empty text is never selected";
}

TEST_F (BrowserFixture, EveryVisibleKeyIsDescribedInEveryState)
{
    fillFolder ("MINE", 30);
    for (int i = 0; i < 7; ++i)
        makeFolder ("EXTRA " + juce::String (i));
    EXPECT_TRUE (browser.auditAccessibleTexts().isEmpty());
    EXPECT_EQ (browser.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::group);

    browser.open();
    // Rename and Delete open only for a loaded user preset; without this load those rounds would
    // audit no open step.
    browser.loadPreset (rowOf ("MINE"), 12);
    for (bool wide : { false, true })
    {
        browser.setWide (wide);
        EXPECT_TRUE (browser.auditAccessibleTexts().isEmpty()) << wide << browser.auditAccessibleTexts().joinIntoString (", ");
        for (auto s : { Step::Save, Step::NewFolder, Step::Rename, Step::Delete })
        {
            browser.openStep (s);
            EXPECT_TRUE (browser.auditAccessibleTexts().isEmpty())
                << wide << " step " << (int) s << ": " << browser.auditAccessibleTexts().joinIntoString (", ");
            browser.cancelStep();
        }
    }
    // Save offers the loaded preset's own name and folder, so confirming it meets the existing
    // file and leads to Replace, which the loop leaves out.
    browser.openStep (Step::Save);
    browser.confirmStep();
    ASSERT_EQ (browser.getStep(), Step::Replace);
    EXPECT_TRUE (browser.auditAccessibleTexts().isEmpty());
    EXPECT_EQ (browser.getOkButton().getTitle(), "Replace");
}
