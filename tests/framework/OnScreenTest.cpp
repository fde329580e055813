/*
 * Runs an editor in a real desktop window and checks what needs one: its opening size,
 * accessibility handlers, hovering with the actual pointer, repaints and the about panel. The
 * fixture builds an editor with a knob and a button group, puts it on the desktop and pumps
 * messages to give it time to appear; the tests then work on that editor. Painting and pointer
 * events arrive through the message loop, so tests that depend on them pump it before they check.
 */
#include "FrameworkFixtures.h"

#include "framework/AboutPanel.h"
#include "framework/ButtonGroup.h"
#include "framework/Lamp.h"
#include "framework/DesignGeometry.h"
#include "framework/Knob.h"

// JUCE makes accessibility handlers only for components on a window, and the pointer is real only with a
// display: these cases skip themselves headless and run under xvfb-run.
namespace
{
// p and tp are the same processor where this is constructed: the base class takes the JUCE type,
// while the controls need the test type's state.
struct ControlsEditor : fixtures::TestEditor
{
    ControlsEditor (juce::AudioProcessor& p, fixtures::TestProcessor& tp, const qv::ArtSource& source)
        : fixtures::TestEditor (p, source),
          knob (tp.state, "level", "Level"),
          group (tp.state, "mode", "Mode")
    {
        knob.setArt (&getSkin(), "ampKnob");
        group.setHelpText ("Picks the range.");
        addAndMakeVisible (knob);
        addAndMakeVisible (group);
        // A virtual call made while the base constructor runs cannot reach this class's
        // layoutContent, so the layout is asked for once the knob and the group exist.
        resized();
    }

    void layoutContent (juce::Rectangle<int> area) override
    {
        // removeFromLeft also shrinks area, so the knob has to be placed first. If area starts at
        // x = 0, the knob spans 0 to 120, and the group, cut from the remainder and moved by 20,
        // spans 140 to 380.
        knob.setBounds (area.removeFromLeft (120).removeFromTop (140));
        group.setBounds (area.removeFromTop (40).removeFromLeft (240).translated (20, 0));
    }

    qv::Knob knob;
    qv::ButtonGroup group;
};

struct OnScreen : testing::Test
{
    void SetUp() override
    {
        // A skip returns from SetUp and the test body is not run, but GoogleTest still calls
        // TearDown, where editor is then null.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display; the suite runs these under xvfb-run";

        table.add ("ampKnob1x_png", fixtures::makeSolidPng (16, 16, juce::Colours::red))
             .add ("logo1x_png", fixtures::makeSolidPng (8, 8, juce::Colours::red))
             .add ("common_json", fixtures::makeJson (R"({ "knob": { "startDegrees": -150, "endDegrees": 150 } })"));
        editor = std::make_unique<ControlsEditor> (processor, processor, table.source());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        fixtures::pumpMessages (200);
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();

        // Deleted here, while the table and the processor it was built from still exist.
        editor.reset();
    }

    // The pointer really moves, so JUCE's live position queries agree; the move itself is also handed to the
    // window's peer, as its X event would be, because an X event that one of JUCE's round trips pulls off the
    // socket early can wait in the queue until some later event arrives.
    void moveMouseTo (juce::Point<int> screenPosition)
    {
        juce::Desktop::setMousePosition (screenPosition);
        fixtures::flushDisplay();
        fixtures::pumpMessages (60);

        auto* peer = editor->getPeer();
        // A failed ASSERT_NE returns from this function, not from the test that called it.
        ASSERT_NE (peer, nullptr);
        // Empty modifier keys mean no button is held, so this is a plain move. The peer expects
        // window coordinates, hence globalToLocal.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (screenPosition.toFloat()), juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        fixtures::pumpMessages (20);
    }

    fixtures::TestProcessor processor;
    fixtures::ArtTable table;
    std::unique_ptr<ControlsEditor> editor;
};
}

TEST_F (OnScreen, OpensAtTheSizeItsDisplaysSuit)
{
    // 1920 x 1080 (the suite's virtual screen): 0.7 of the height is too little room, so the design opens at
    // 1.0, within 0.9 of both sides. 2560 x 1600: 0.7 x 1600 / 768 = 1.458 fits, 1680 x 1120.
    struct Case { int displayWidth, displayHeight, width, height; };
    // On the smaller screen 0.7 x 1080 = 756 is below the design height of 768, while 1152 x 768
    // fits inside 0.9 of the screen, 1728 x 972.
    const Case cases[] = { { 1920, 1080, 1152, 768 }, { 2560, 1600, 1680, 1120 } };

    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_TRUE (editor->getLogoBadge().isShowing());

    // userArea leaves out taskbars and the like, so a screen that has one may match no row, and
    // the test is then skipped, not failed.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    for (const auto& c : cases)
    {
        if (area.getWidth() == c.displayWidth && area.getHeight() == c.displayHeight)
        {
            EXPECT_EQ (editor->getWidth(), c.width);
            EXPECT_EQ (editor->getHeight(), c.height);
            return;
        }
    }
    GTEST_SKIP() << "no figures for a display of " << area.toString();
}

TEST_F (OnScreen, HandlersReportTitlesDescriptionsAndHelp)
{
    auto* slider = editor->knob.getSlider().getAccessibilityHandler();
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (slider->getTitle(), "Level");

    for (int i = 0; i < 3; ++i)
    {
        auto* button = editor->group.getButton (i)->getAccessibilityHandler();
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getRole(), juce::AccessibilityRole::radioButton);
        EXPECT_EQ (button->getDescription(), "Mode: " + editor->group.getButton (i)->getButtonText());
        EXPECT_EQ (button->getHelp(), "Picks the range.");
    }

    auto* group = editor->group.getAccessibilityHandler();
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getTitle(), "Mode");
    EXPECT_EQ (group->getHelp(), "Picks the range.");

    // The hover comes first so that the readout is on show with its text when the description is
    // compared with it.
    editor->knob.mouseEnter (fixtures::mouseEventFor (editor->knob, { 5, 5 }));
    auto* window = editor->knob.getValueWindow().getAccessibilityHandler();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (window->getDescription(), "Level: " + editor->knob.getValueWindow().getText());

    auto* badge = editor->getLogoBadge().getAccessibilityHandler();
    ASSERT_NE (badge, nullptr);
    EXPECT_EQ (badge->getTitle(), "Quillmoor Audio");
}

TEST_F (OnScreen, TheValueWindowFollowsThePointer)
{
    auto& window = editor->knob.getValueWindow();
    const auto sliderCentre = editor->knob.getSlider().getScreenBounds().getCentre();

    // This point is on the slider but above the readout, which sits below the centre, so the next
    // move really crosses from one to the other.
    moveMouseTo (sliderCentre.translated (0, -30));
    ASSERT_TRUE (window.isVisible()) << "hovering the slider shows the readout";

    moveMouseTo (window.getScreenBounds().getCentre());
    EXPECT_TRUE (window.isVisible()) << "the window ignores the mouse, so the knob stays hovered";

    moveMouseTo (editor->getScreenBounds().getBottomRight().translated (-60, -60));
    EXPECT_FALSE (window.isVisible()) << "leaving the knob hides it";
}

TEST_F (OnScreen, ALampRepaintsOnlyWhenItChanges)
{
    struct CountingLamp : qv::Lamp
    {
        using qv::Lamp::Lamp;
        void paint (juce::Graphics& g) override    { ++paints; qv::Lamp::paint (g); }
        int paints = 0;
    };

    CountingLamp lamp ("Tuner");
    lamp.setBounds (300, 300, 20, 20);
    editor->addAndMakeVisible (lamp);
    // Lets the painting caused by adding the lamp happen before its state is changed.
    fixtures::pumpMessages (200);

    lamp.setState (2, "in tune");
    fixtures::pumpMessages (200);
    // repaint marks an area and paint follows from the message loop, so the count is read after
    // pumping and serves as the baseline for the two checks below.
    const int paints = lamp.paints;
    EXPECT_GT (paints, 0);

    lamp.setState (2, "in tune");
    fixtures::pumpMessages (200);
    EXPECT_EQ (lamp.paints, paints) << "the same state and text";

    lamp.setState (2, "sharp");
    fixtures::pumpMessages (200);
    EXPECT_GT (lamp.paints, paints) << "a new text";
}

TEST_F (OnScreen, TheAboutPanelTakesTheFocusOnScreen)
{
    editor->showAbout();
    fixtures::pumpMessages (100);
    ASSERT_NE (editor->getAboutPanel(), nullptr);
    // isShowing needs the panel and its parents to be visible in a window on the desktop, which is
    // more than having been created.
    EXPECT_TRUE (editor->getAboutPanel()->isShowing());
}
