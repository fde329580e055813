#include "BrowserTestSupport.h"

using Step = tf::PresetBrowser::Step;
using Slot = tf::PresetBrowser::Slot;

// Keyboard focus needs a window: these cases skip themselves headless and run under xvfb-run.
namespace
{
struct OnScreenBrowser : BrowserFixture
{
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display; the suite runs these under xvfb-run";
        browser.setOpaque (true);
        browser.addToDesktop (0);
        browser.setVisible (true);
        browser.toFront (true);
        pump();
    }

    void TearDown() override
    {
        if (browser.isOnDesktop())
            browser.removeFromDesktop();
    }

    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
};
} // namespace

TEST_F (OnScreenBrowser, TheNameFieldKeepsTheFocusThroughChipsAndChangeMessages)
{
    for (int i = 0; i < 7; ++i)
        makeFolder ("DIR " + juce::String (i));
    browser.setWide (true);
    browser.open();
    browser.openRow (rowOf ("DIR 0"));
    browser.openStep (Step::Save);
    pump();
    ASSERT_TRUE (browser.getNameField().hasKeyboardFocus (false));

    browser.getFolderChip (2)->onClick();
    EXPECT_TRUE (browser.getNameField().hasKeyboardFocus (false)) << "a chip click";
    browser.getFolderChip (9)->onClick();
    EXPECT_TRUE (browser.getNameField().hasKeyboardFocus (false)) << "an arrow chip click";
    processor.sendChangeMessage();
    processor.dispatchPendingMessages();
    EXPECT_TRUE (browser.getNameField().hasKeyboardFocus (false)) << "a change message";

    // A failed save relays out too.
    browser.getNameField().setText ("", false);
    browser.confirmStep();
    EXPECT_EQ (browser.getMessage(), "TYPE A NAME");
    EXPECT_TRUE (browser.getNameField().hasKeyboardFocus (false));

    browser.openStep (Step::Delete);
    EXPECT_EQ (browser.getStep(), Step::Save) << "nothing loaded: Delete does not open";
}

TEST_F (OnScreenBrowser, ArrowKeysWalkTheListAndFocusFollowsTheLoad)
{
    fillFolder ("LONG", 30);
    browser.setWide (true);
    browser.open();
    browser.openRow (rowOf ("LONG"));
    pump();
    const auto folderSlot = slotOf (Slot::folderLine, rowOf ("LONG"));
    EXPECT_TRUE (browser.getSlotButton (folderSlot)->hasKeyboardFocus (false));

    browser.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    const auto firstPreset = slotOf (Slot::presetLine, rowOf ("LONG"), 0);
    EXPECT_TRUE (browser.getSlotButton (firstPreset)->hasKeyboardFocus (false));
    EXPECT_EQ (browser.focusedSlotIndex(), firstPreset);

    browser.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser.focusedSlotTitle(), "TONE 001, preset, in LONG");
    browser.getSlotButton (browser.focusedSlotIndex())->onClick();
    EXPECT_EQ (browser.getLoaded().name, "TONE 001");
    EXPECT_EQ (browser.focusedSlotTitle(), "TONE 001, preset, loaded, in LONG");

    browser.openStep (Step::Delete);
    EXPECT_TRUE (browser.getCancelButton().hasKeyboardFocus (false));
    browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_EQ (browser.focusedSlotTitle(), "TONE 001, preset, loaded, in LONG") << "back on the loaded preset";
}
