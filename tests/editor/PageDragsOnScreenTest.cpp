#include "tests/editor/OnScreenFixture.h"
#include "tests/editor/PageTestSupport.h"

#include <gtest/gtest.h>

// Drags through the window's own mouse path: hit tests, the held component and the drag offsets as a user's
// pointer produces them.
namespace
{
struct PageDragsOnScreen : editortest::EditorOnWindow
{
    void SetUp() override
    {
        if (open (0, { 1152, 768 }))
            fixtures::pumpMessages (50);
    }

    void mouse (juce::Point<float> at, bool buttonDown)
    {
        time += 20;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                             buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        fixtures::pumpMessages (5);
    }

    // From a point in design pixels, by an offset, in six steps.
    void drag (juce::Point<float> from, juce::Point<float> by)
    {
        const auto start = editor->pixelRectF ({ from.x, from.y, 0.0f, 0.0f }).getPosition();
        mouse (start, false);
        mouse (start, true);
        for (int step = 1; step <= 6; ++step)
            mouse (start + by * ((float) step / 6.0f), true);
        mouse (start + by, false);
        mouse (start + by + juce::Point<float> (0.0f, 1.0f), false);
    }

    int choice (const char* id) { return juce::roundToInt (processor.apvts.getRawParameterValue (id)->load()); }

    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (PageDragsOnScreen, APedalDraggedOntoAnotherSwapsThem)
{
    editor->setPage (1);
    fixtures::pumpMessages (20);
    pagetest::GestureCounter gestures (*processor.apvts.getParameter ("pedalOrder"));
    const auto comp = editor->pedalRect (0, false), fuzz = editor->pedalRect (2, false);
    // The compressor's body between its lamp and its footswitch, onto the fuzz.
    drag ({ comp.getCentreX(), comp.getY() + 0.62f * comp.getHeight() }, { fuzz.getCentreX() - comp.getCentreX(), 10.0f });
    EXPECT_EQ (choice ("pedalOrder"), 5);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (PageDragsOnScreen, ARackUnitDraggedOntoTheOtherSlotSwapsTheLoop)
{
    editor->setPage (3);
    fixtures::pumpMessages (20);
    const auto& art = editor->getSkin().description;
    const auto slot1 = art.getRect ("rackSlot1", {}), slot2 = art.getRect ("rackSlot2", {});
    // The reverb's plate window, clear of its switch and knobs.
    drag ({ slot1.getX() + 0.3f * slot1.getWidth(), slot1.getCentreY() }, { 0.0f, slot2.getCentreY() - slot1.getCentreY() });
    EXPECT_EQ (choice ("loopOrder"), 1);
    drag ({ slot1.getX() + 0.3f * slot1.getWidth(), slot1.getCentreY() }, { 0.0f, 20.0f });
    EXPECT_EQ (choice ("loopOrder"), 1) << "a short drag springs back";
}

TEST_F (PageDragsOnScreen, TheMicrophoneDraggedUpMovesBackAndAcrossMovesOut)
{
    editor->setPage (2);
    editor->setAmpDown (true, false);
    fixtures::pumpMessages (20);
    ASSERT_TRUE (editor->micGrip.isVisible());
    pagetest::GestureCounter distance (*processor.apvts.getParameter ("micDistance"));

    // An opaque point of the microphone, found through its own hit test.
    const auto bounds = editor->micGrip.getBounds().toFloat();
    juce::Point<float> grab;
    for (float y = bounds.getCentreY(); y < bounds.getBottom() && grab.isOrigin(); y += 2.0f)
        if (editor->micHitTest ({ bounds.getCentreX(), y }))
            grab = { bounds.getCentreX(), y };
    ASSERT_FALSE (grab.isOrigin());

    const auto area = editor->getDesignArea().toFloat();
    drag ({ grab.x - area.getX(), grab.y - area.getY() }, { 45.0f, -68.0f });
    // The drag begins at its first step, a sixth of the way, and counts from there; the pointer moves in whole
    // pixels, so within one.
    EXPECT_NEAR (editor->normalisedValue ("micDistance"), (68.0f - 68.0f / 6.0f) / 120.0f, 1.0f / 120.0f);
    EXPECT_NEAR (editor->normalisedValue ("micPosition"), (45.0f - 45.0f / 6.0f) / 180.0f, 1.0f / 180.0f);
    EXPECT_EQ (distance.begins, 1);
    EXPECT_EQ (distance.ends, 1);
}
