#include "editor/EditorPalette.h"
#include "tests/editor/OnScreenFixture.h"

// JUCE makes accessibility handlers only for components on a window, and the focus moves only on a focused
// window: these cases skip themselves headless and run under xvfb-run.
namespace
{
struct OnScreenEditor : editortest::EditorOnWindow
{
    void SetUp() override
    {
        if (! open (juce::ComponentPeer::windowHasTitleBar))
            return;
        editor->toFront (true);

        // XSetInputFocus is asynchronous under a bare X server.
        editor->getPeer()->grabFocus();
        if (! waitFor ([this] { return editor->getPeer()->isFocused(); }))
            GTEST_SKIP() << "the window never took the focus";
        // The window's focus event can arrive later still, and hands the focus to the editor when it does.
        waitFor ([] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; });
        fixtures::pumpMessages (50);
    }

    std::vector<juce::Component*> tabStops()
    {
        std::vector<juce::Component*> stops;
        for (auto* c : editor->createKeyboardFocusTraverser()->getAllComponents (editor.get()))
            stops.push_back (c);
        return stops;
    }
};
} // namespace

// Every stop of every page: on screen, with a handler, a title, the right role and checked state, and real
// Tab presses follow the list.
TEST_F (OnScreenEditor, TabWalksEveryPageThroughDescribedControls)
{
    for (int page = 0; page < 4; ++page)
    {
        SCOPED_TRACE (page);
        editor->setPage (page);
        fixtures::pumpMessages (30);
        const auto stops = tabStops();
        ASSERT_GT (stops.size(), 4u);

        for (auto* c : stops)
        {
            SCOPED_TRACE (c->getTitle() + " / " + c->getName());
            EXPECT_TRUE (c->isShowing()) << "no hidden control in the walk";
            auto* handler = c->getAccessibilityHandler();
            ASSERT_NE (handler, nullptr);
            EXPECT_TRUE (handler->getTitle().isNotEmpty());

            if (auto* key = dynamic_cast<TarnfellEditor::Key*> (c))
            {
                const auto role = key->getRadioGroupId() != 0 ? juce::AccessibilityRole::radioButton
                                : key->isToggleable() ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button;
                EXPECT_EQ (handler->getRole(), role);
                EXPECT_EQ (handler->getCurrentState().isChecked(), key->isToggleable() && key->getToggleState());
                EXPECT_EQ (handler->getHelp(), key->getHelpText());
                EXPECT_EQ (handler->getDescription(), key->getDescription());
            }
        }

        stops.front()->grabKeyboardFocus();
        fixtures::pumpMessages (10);
        for (size_t i = 1; i < stops.size(); ++i)
        {
            editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
            fixtures::pumpMessages (5);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (focused == editor.get())
            {
                // A late focus message of the X server gave the window the focus: walk that step again.
                stops[i - 1]->grabKeyboardFocus();
                editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
                fixtures::pumpMessages (5);
                focused = juce::Component::getCurrentlyFocusedComponent();
            }
            ASSERT_EQ (focused, stops[i]) << i << " " << stops[i]->getTitle() << " but " << (focused ? focused->getTitle() + "/" + focused->getName() + "/" + typeid (*focused).name() : juce::String ("none"))
                                          << " after " << stops[i - 1]->getTitle() << "/" << typeid (*stops[i - 1]).name();
        }
    }
}

// The ring is drawn on a key reached by the keyboard, and a click on another key leaves the focus where it was.
TEST_F (OnScreenEditor, TheFocusRingMarksTheKeyReachedByTheKeyboard)
{
    editor->setPage (3);
    auto& key = editor->rackSwitch;
    ASSERT_TRUE (key.isShowing());
    key.grabKeyboardFocus();
    fixtures::pumpMessages (10);
    ASSERT_TRUE (key.hasKeyboardFocus (false));

    const auto image = key.createComponentSnapshot (key.getLocalBounds(), false, 1.0f);
    const auto ring = EditorPalette::ink.withAlpha (0.85f);
    const auto onRing = fixtures::pixel (image, 1, image.getHeight() / 2);
    EXPECT_NEAR (onRing.getAlpha(), ring.getAlpha(), 1);
    EXPECT_TRUE (fixtures::near (onRing.withAlpha ((juce::uint8) 255), ring.withAlpha ((juce::uint8) 255), 2)) << onRing.toDisplayString (true);
    EXPECT_EQ (fixtures::pixel (image, image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 0);

    // The window itself may still take the focus from a late message of the X server; the clicked key never does.
    auto& other = editor->reverbSwitch;
    bool otherFocused = false;
    other.onStateChange = [&] { otherFocused = otherFocused || other.hasKeyboardFocus (false); };
    const auto centre = other.getScreenBounds().getCentre().toFloat();
    auto* peer = editor->getPeer();
    const auto local = peer->globalToLocal (centre);
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now + 20);
    fixtures::pumpMessages (30);
    EXPECT_FALSE (otherFocused || other.hasKeyboardFocus (false)) << "a click does not take the focus";
    EXPECT_TRUE (processor.apvts.getParameter ("reverbOn")->getValue() > 0.5f) << "but it clicks";
}
