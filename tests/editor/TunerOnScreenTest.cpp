#include "tests/editor/OnScreenFixture.h"

// JUCE makes accessibility handlers only for components on a window, and gives the keyboard focus only to a
// focused window: these cases skip themselves headless and run under xvfb-run, alone.
namespace
{
struct TunerOnScreen : editortest::EditorOnWindow
{
    void SetUp() override
    {
        if (! open (0, { 1152, 768 }))
            return;
        fixtures::pumpMessages (200);
        // Without a window manager the window takes the keyboard only when asked.
        editor->getPeer()->grabFocus();
        fixtures::flushDisplay();
        if (! waitFor ([this] { return editor->getPeer()->isFocused(); }))
            GTEST_SKIP() << "the display never gave the window the keyboard";
    }
};
} // namespace

TEST_F (TunerOnScreen, OpensWithTheFocusSpeaksThroughItsReadoutAndHandsTheFocusBack)
{
    auto& overlay = *editor->tunerOverlay;
    editor->tunerIcon->triggerClick();
    EXPECT_TRUE (waitFor ([&] { return overlay.hasKeyboardFocus (true); }));
    ASSERT_TRUE (overlay.isShowing());
    EXPECT_TRUE (overlay.isKeyboardFocusContainer());

    auto* handler = overlay.readout.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getTitle(), juce::String ("Tuner reading"));
    EXPECT_EQ (handler->getDescription(), juce::String ("No note. Play a string."));
    ASSERT_NE (overlay.getAccessibilityHandler(), nullptr);
    EXPECT_EQ (overlay.getAccessibilityHandler()->getDescription(),
               juce::String ("Chromatic guitar tuner, A = 440 hertz. Escape closes it."));

    // The keys are reached from the keyboard inside the overlay.
    for (auto* key : { &overlay.lowerKey, &overlay.raiseKey })
    {
        ASSERT_NE (key->getAccessibilityHandler(), nullptr);
        EXPECT_EQ (key->getAccessibilityHandler()->getHelp(), key->getHelpText());
    }

    ASSERT_NE (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_TRUE (juce::Component::getCurrentlyFocusedComponent()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (waitFor ([&] { return editor->hasKeyboardFocus (false); }));

    editor->tunerIcon->triggerClick();
    fixtures::pumpMessages (30);
    EXPECT_TRUE (overlay.isVisible());
    editor->tunerIcon->triggerClick();
    fixtures::pumpMessages (30);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (processor.tuner.open.load());
}
