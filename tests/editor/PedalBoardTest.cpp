/*
 * Tests the reordering of the three pedals by mouse, by direct drag calls and by arrow keys, and
 * then the chorus lever with its swinging bristles. An order is a number from 0 to 5 held in the
 * pedalOrder parameter, and the table of rows here is what the editor's swaps are checked against.
 * Most tests open a real editor through pedalsPage, act on its grips or drag methods, and read
 * back the parameter and the editor's fields. The spring test replaces the clock and calls the
 * ticks itself, so its results do not depend on how fast the machine runs.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PageTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using fixtures::pumpMessages;
using editortest::setParameter;
using pagetest::FakeClock;
using pagetest::GestureCounter;

namespace
{
// The six orders, the pedal the signal meets first on the left: 0 Plenk, 1 Sorvo, 2 Dravo.
const std::array<std::array<int, 3>, 6> orders { { { 0, 1, 2 }, { 1, 0, 2 }, { 0, 2, 1 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } } };

// Swaps two pedals in row n and looks up the number of the resulting row. The -1 holds a's place,
// for otherwise both pedals would become the same number in the second step. For n = 0, a = 0, b =
// 2 the row goes from 0 1 2 to -1 1 2, then -1 1 0, then 2 1 0, which is order 5. All permutations
// are in the table, so the search finds one for valid input.
int orderAfterSwap (int n, int a, int b)
{
    auto row = orders[(size_t) n];
    std::replace (row.begin(), row.end(), a, -1);
    std::replace (row.begin(), row.end(), b, a);
    std::replace (row.begin(), row.end(), -1, b);
    return (int) (std::find (orders.begin(), orders.end(), row) - orders.begin());
}

// Place in the signal, counted from 0: in order 3, which is 1 2 0, pedal 0 is at position 2.
int positionOf (int n, int pedal)
{
    const auto& row = orders[(size_t) n];
    return (int) (std::find (row.begin(), row.end(), pedal) - row.begin());
}

std::unique_ptr<TarnfellEditor> pedalsPage (TarnfellProcessor& processor)
{
    auto editor = editortest::artEditor (processor);
    editor->setSize (1152, 768);     // scale 1, whatever size an earlier editor left
    editor->setPage (1);
    // The mouse tests use distances between design rectangles as pixels of mouse travel, which is
    // right only at scale 1.
    EXPECT_FLOAT_EQ (editor->getDesignScale(), 1.0f);
    return editor;
}

// The index is the pedal's number, not its place on the board, so the same grip comes back
// whatever the order.
TarnfellEditor::UnitGrip& gripOf (TarnfellEditor& editor, int pedal)
{
    TarnfellEditor::UnitGrip* grips[] = { &editor.plenkGrip, &editor.sorvoGrip, &editor.dravoGrip };
    return *grips[pedal];
}

// Press, drag by dx in steps and release, as the mouse does.
void dragGrip (juce::Component& grip, float dx)
{
    // Positions are relative to the grip. It stays at rest while its pedal is dragged, so the last
    // step really is dx away from the press.
    const juce::Point<float> start (10.0f, 10.0f);
    grip.mouseDown (fixtures::mouseEventFor (grip, start, juce::ModifierKeys::leftButtonModifier, start));
    for (int step = 1; step <= 4; ++step)
        grip.mouseDrag (fixtures::mouseEventFor (grip, start + juce::Point<float> (dx * (float) step / 4.0f, 3.0f),
                                                 juce::ModifierKeys::leftButtonModifier, start, true));
    // The button is already up in the release event, hence the empty modifiers.
    grip.mouseUp (fixtures::mouseEventFor (grip, start + juce::Point<float> (dx, 3.0f), juce::ModifierKeys(), start, true));
}

int pedalOrderOf (TarnfellProcessor& processor)
{
    // The parameter is stored as a float, so it is rounded to the nearest order rather than cut
    // off.
    return juce::roundToInt (processor.apvts.getRawParameterValue ("pedalOrder")->load());
}
} // namespace

TEST (PedalBoard, EverySwapGivesTheOrderWithThoseTwoPlacesExchanged)
{
    for (int n = 0; n < 6; ++n)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                if (a != b)
                {
                    EXPECT_EQ (TarnfellEditor::swappedPedalOrder (n, a, b), orderAfterSwap (n, a, b)) << n << " " << a << " " << b;
                    // Which of the two pedals is named first must make no difference.
                    EXPECT_EQ (TarnfellEditor::swappedPedalOrder (n, a, b), TarnfellEditor::swappedPedalOrder (n, b, a));
                }
    // Literal results that do not pass through the table: 0 1 2 becomes 2 1 0, 1 0 2 and 0 2 1.
    EXPECT_EQ (TarnfellEditor::swappedPedalOrder (0, 0, 2), 5);
    EXPECT_EQ (TarnfellEditor::swappedPedalOrder (0, 0, 1), 1);
    EXPECT_EQ (TarnfellEditor::swappedPedalOrder (0, 1, 2), 2);
}

TEST (PedalBoard, APedalDroppedOnAnotherSwapsTheTwoInOneGesture)
{
    for (int n = 0; n < 6; ++n)
        for (int dragged = 0; dragged < 3; ++dragged)
            for (int target = 0; target < 3; ++target)
            {
                if (target == dragged)
                    continue;
                SCOPED_TRACE (juce::String (n) + ": " + juce::String (dragged) + " onto " + juce::String (target));
                TarnfellProcessor processor;
                setParameter (processor, "pedalOrder", (float) n);
                const auto editor = pedalsPage (processor);
                // Attached after the order is set, so that it counts the gestures of the drag
                // alone.
                GestureCounter gestures (*processor.apvts.getParameter ("pedalOrder"));

                // Centre to centre, which lands the dragged pedal squarely on the target even
                // where the two differ in width.
                const float dx = editor->pedalRect (target, false).getCentreX() - editor->pedalRect (dragged, false).getCentreX();
                dragGrip (gripOf (*editor, dragged), dx);
                EXPECT_EQ (pedalOrderOf (processor), orderAfterSwap (n, dragged, target));
                EXPECT_EQ (gestures.begins, 1);
                EXPECT_EQ (gestures.ends, 1);
                // Both drag fields must be back at rest after the drop, or the pedal would go on
                // being drawn as dragged.
                EXPECT_EQ (editor->draggedPedal, -1);
                EXPECT_FLOAT_EQ (editor->pedalDragX, 0.0f);
                EXPECT_EQ (gripOf (*editor, dragged).getBounds(), editor->pixelRect (editor->pedalRect (dragged, false)))
                    << "the grip stands at the pedal's new place";
            }
}

TEST (PedalBoard, ADropOnNoPedalChangesNothingAndTheDragStaysOnTheBoard)
{
    TarnfellProcessor processor;
    const auto editor = pedalsPage (processor);
    GestureCounter gestures (*processor.apvts.getParameter ("pedalOrder"));
    // Measured at order 0. They serve the whole test because the order is put back to 0 after the
    // one swap.
    const auto comp = editor->pedalRect (0, false), chorus = editor->pedalRect (1, false), fuzz = editor->pedalRect (2, false);
    ASSERT_GT (comp.getX(), chorus.getRight()) << "the compressor stands right of the chorus at order 0";

    // The chorus's centre exactly on the compressor's left edge hits; on its right edge it does not.
    editor->beginPedalDrag (1);
    // A pedal reaches from its left edge up to, but not including, its right edge. Pedals 1 and 0
    // trade places here, which turns order 0 into order 1.
    editor->dragPedal (comp.getX() - chorus.getCentreX());
    EXPECT_TRUE (editor->endPedalDrag());
    EXPECT_EQ (pedalOrderOf (processor), 1);
    setParameter (processor, "pedalOrder", 0.0f);
    // Read after the swap and the reset, so that the later check sees only what the missed drops
    // add.
    const int begins = gestures.begins;

    editor->beginPedalDrag (2);
    // This asks for half a fuzz's width more than the board allows. The drag stops where the
    // fuzz's right edge meets the compressor's.
    editor->dragPedal (comp.getRight() - fuzz.getCentreX());
    EXPECT_FLOAT_EQ (editor->pedalDragX, comp.getRight() - fuzz.getWidth() - fuzz.getX()) << "held at the rightmost place";
    editor->dragPedal (-5000.0f);
    EXPECT_FLOAT_EQ (editor->pedalDragX, 0.0f) << "the fuzz already stands at the leftmost place";
    // Puts the fuzz's centre in the middle of the gap between its own right edge and the chorus,
    // where no pedal is hit.
    editor->dragPedal ((fuzz.getRight() + chorus.getX()) * 0.5f - fuzz.getCentreX());
    EXPECT_FALSE (editor->endPedalDrag()) << "between two pedals";
    EXPECT_EQ (pedalOrderOf (processor), 0);
    EXPECT_EQ (gestures.begins, begins);
    EXPECT_EQ (editor->dravoGrip.getBounds(), editor->pixelRect (fuzz)) << "the pedal went back";

    // The compressor has the rightmost place at order 0, so its drag can run only from the fuzz's
    // x up to 0.
    editor->beginPedalDrag (0);
    editor->dragPedal (-5000.0f);
    EXPECT_FLOAT_EQ (editor->pedalDragX, fuzz.getX() - comp.getX());
    editor->dragPedal (5000.0f);
    EXPECT_FLOAT_EQ (editor->pedalDragX, 0.0f);
    // Held at 0 it is dropped on its own place, which is no swap. The second call finds no drag
    // and must return false as well.
    EXPECT_FALSE (editor->endPedalDrag());
    EXPECT_FALSE (editor->endPedalDrag()) << "nothing is dragged";
}

// On the board the signal runs from right to left: at order 0 the first pedal stands rightmost.
// Left therefore means one place later.
TEST (PedalBoard, LeftAndRightMoveAPedalLaterAndEarlierInTheSignal)
{
    for (int n = 0; n < 6; ++n)
        for (int pedal = 0; pedal < 3; ++pedal)
            for (const int key : { juce::KeyPress::leftKey, juce::KeyPress::rightKey })
            {
                TarnfellProcessor processor;
                setParameter (processor, "pedalOrder", (float) n);
                const auto editor = pedalsPage (processor);
                const int position = positionOf (n, pedal);
                // For example, in order 3 (1 2 0) pedal 1 is at position 0. Left takes it to
                // position 1, where pedal 2 stands, and the swap gives 2 1 0, order 5.
                const int newPosition = position + (key == juce::KeyPress::leftKey ? 1 : -1);
                const bool handled = gripOf (*editor, pedal).keyPressed (juce::KeyPress (key));
                // A pedal at the end of the row must refuse the key and leave the order alone.
                EXPECT_EQ (handled, newPosition >= 0 && newPosition <= 2) << n << " " << pedal;
                const int expected = handled ? orderAfterSwap (n, pedal, orders[(size_t) n][(size_t) newPosition]) : n;
                EXPECT_EQ (pedalOrderOf (processor), expected) << n << " " << pedal;
                EXPECT_FALSE (gripOf (*editor, pedal).keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
            }
}

TEST (PedalBoard, TheGripsSayWhereEachPedalStandsInTheSignal)
{
    TarnfellProcessor processor;
    const auto editor = pedalsPage (processor);
    const char* const names[] = { "Plenk", "Sorvo", "Dravo" };
    const char* const words[] = { "first", "second", "third" };
    for (int n = 0; n < 6; ++n)
    {
        // The editor is already open, so the titles have to follow the parameter and not just be
        // right at the start.
        setParameter (processor, "pedalOrder", (float) n);
        for (int pedal = 0; pedal < 3; ++pedal)
        {
            const juce::String name = names[pedal], word = words[positionOf (n, pedal)];
            EXPECT_EQ (gripOf (*editor, pedal).getTitle(), name + " pedal, " + word + " of 3");
            EXPECT_EQ (gripOf (*editor, pedal).getDescription(),
                       "The " + name + " pedal, " + word + " in the signal before the amp. Left and Right swap it with the pedal beside it.");
        }
    }
}

TEST (PedalBoard, TheLeverTurnsWithTheSpeedAndTakesTheMouseOnItsPixels)
{
    TarnfellProcessor processor;
    const auto editor = pedalsPage (processor);
    const struct { float speed, degrees; } angles[] = { { 0.0f, -45.0f }, { 5.0f, 0.0f }, { 10.0f, 45.0f } };
    for (const auto& a : angles)
    {
        // The three points lie on a straight line, 9 degrees for each unit of speed either side of
        // 5.
        setParameter (processor, "chorusSpeed", a.speed);
        EXPECT_NEAR (editor->leverAngle(), a.degrees, 1.0e-4) << a.speed;
    }

    // Upright at speed 5: the lever's axis runs straight up from the pivot.
    setParameter (processor, "chorusSpeed", 5.0f);
    // The pivot in the art knows nothing of the pedal order, so the chorus's offset is added. The
    // helper below adds the design area's corner too, because the hit test takes points in the
    // editor's coordinates.
    const auto pivot = editor->getSkin().description.getRect ("pedalsChorusLeverPivot", {}).getPosition()
                       + juce::Point<float> (editor->pedalOffset (1, true), 0.0f);
    const auto at = [&] (float dx, float dy) { return juce::Point<float> (pivot.x + dx, pivot.y + dy) + editor->getDesignArea().getPosition().toFloat(); };
    // Negative y is up. A point 60 above the pivot is on the lever, and one 30 to the side of that
    // is off it.
    EXPECT_TRUE (editor->leverHitTest (at (0.0f, -60.0f)));
    EXPECT_FALSE (editor->leverHitTest (at (30.0f, -60.0f)));

    // Turned to 45 degrees the same point of the lever lies up and to the right.
    setParameter (processor, "chorusSpeed", 10.0f);
    // The same 60 along the axis after the turn, about 42.4 right and 42.4 up.
    EXPECT_TRUE (editor->leverHitTest (at (60.0f * std::sin (juce::MathConstants<float>::pi / 4.0f),
                                           -60.0f * std::cos (juce::MathConstants<float>::pi / 4.0f))));
    EXPECT_FALSE (editor->leverHitTest (at (0.0f, -60.0f)));
}

TEST (PedalBoard, TheBristlesSwingAfterTheLeverOnADampedSpring)
{
    // Made before the editor and so destroyed after it, which keeps the test's time in force for
    // the editor's whole life.
    FakeClock clock (20.0);
    TarnfellProcessor processor;
    const auto editor = pedalsPage (processor);
    auto& b = editor->brushState;
    ASSERT_TRUE (b.ready);
    b.size = 1.0f;
    b.lipRadius = 10.0f;

    // A one-radian step from rest.
    setParameter (processor, "chorusSpeed", 10.0f);
    const float target = juce::degreesToRadians (editor->leverAngle());
    // Stops the swing the change of speed may have begun. startSwing does not restart one that is
    // running, and the step has to begin from the angle and velocity set here.
    editor->leverAnimator.stopTimer();
    b.angle = target - 1.0f;
    b.velocity = 0.0f;
    editor->startSwing();
    ASSERT_TRUE (editor->leverAnimator.isTimerRunning());
    EXPECT_EQ (editor->leverAnimator.getTimerInterval(), 16);

    float overshoot = 0.0f;
    int settledAt = -1;
    for (int tick = 1; tick <= 120 && settledAt < 0; ++tick)
    {
        // Time moves only here, and the tick is called directly without waiting for the timer's 16
        // ms.
        clock.advanceMs (1000.0 / 60.0);
        editor->swingTick();
        overshoot = juce::jmax (overshoot, b.angle - target);
        if (! editor->leverAnimator.isTimerRunning())
            settledAt = tick;
    }
    // With the constants used further down, the natural frequency is the root of 355.30576, 18.85
    // rad/s, and the damping ratio 16.9646 / (2 x 18.85) = 0.45. Such a spring overshoots a step
    // of one by about 0.205.
    EXPECT_GE (overshoot, 0.18f);
    EXPECT_LE (overshoot, 0.22f);
    // 55 ticks of 1/60 s are about 0.92 s. Angle and velocity are then compared exactly, because
    // settling has to end on the target and not merely near it.
    EXPECT_EQ (settledAt, 55);
    EXPECT_EQ (b.angle, target);
    EXPECT_EQ (b.velocity, 0.0f);

    // A stalled thread: 0.2 s between ticks counts as 0.05 s in 1/240-s steps.
    b.angle = target - 1.0f;
    editor->startSwing();
    clock.advanceMs (200.0);
    editor->swingTick();
    float angle = target - 1.0f, velocity = 0.0f;
    // 0.05 s x 240 = 12 steps. The velocity is advanced first and the angle then uses the new
    // velocity; the other order would follow a different path.
    for (int i = 0; i < 12; ++i)
    {
        velocity += ((target - angle) * 355.30576f - velocity * 16.9646f) / 240.0f;
        angle += velocity / 240.0f;
    }
    EXPECT_NEAR (b.angle, angle, 1.0e-4);

    // A second change mid-swing keeps the running timer and its clock.
    const double lastTime = b.lastTime;
    setParameter (processor, "chorusSpeed", 2.0f);
    EXPECT_TRUE (editor->leverAnimator.isTimerRunning());
    EXPECT_EQ (b.lastTime, lastTime);

    // A change made on another page leaves the bristles at rest at the new angle.
    editor->setPage (0);
    setParameter (processor, "chorusSpeed", 8.0f);
    // Coming back to the page must not set off a swing for a change that happened out of sight.
    // Speed 8 puts the lever at 27 degrees.
    editor->setPage (1);
    EXPECT_FALSE (editor->leverAnimator.isTimerRunning());
    EXPECT_FLOAT_EQ (b.angle, juce::degreesToRadians (editor->leverAngle()));
}
