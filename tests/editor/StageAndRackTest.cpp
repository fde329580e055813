/*
 * Drives the editor by hand, tick by tick or gesture by gesture, and checks what its stage and
 * rack pages would show. The stage animation tests get their editor from stageWith, which stops
 * its timer, then pass one output peak per tick through tickWith and compare the frame that comes
 * back. The rack tests store a meter level, drag a unit or press a key, and read the result from
 * the editor's own state. Ticks and swaps carry state forward, so the order of steps inside a test
 * matters.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/PageTestSupport.h"

#include "engine/Choices.h"

#include <gtest/gtest.h>

using editortest::setParameter;
using pagetest::GestureCounter;

namespace
{
// Amplitude, not power: 20 dB is a factor of ten, so -20 dB gives 0.1 and 0 dB gives 1.
float linear (float db) { return std::pow (10.0f, db / 20.0f); }

// One stage tick with the given output peak; a level of -200 dB stands for silence.
int tickWith (TarnfellEditor& editor, TarnfellProcessor& processor, float peakDb)
{
    // The peak has to be in place before the tick that uses it. Silence is stored as an exact
    // zero, since linear (-200) would still leave 1e-10.
    processor.outputPeak.store (peakDb <= -200.0f ? 0.0f : linear (peakDb));
    editor.wobbinTick();
    return editor.wobbinFrame;
}

std::unique_ptr<TarnfellEditor> stageWith (TarnfellProcessor& processor, int cab)
{
    setParameter (processor, "cab", (float) cab);
    auto editor = editortest::artEditor (processor);
    editor->setSize (1152, 768);
    editor->stageAnimator.stopTimer();       // the test ticks
    // Levels, counters and the pending peak all start from zero, so nothing that happened while
    // the editor was built reaches the first tick of a test.
    editor->stageLevel = editor->stageSlowLevel = 0.0f;
    editor->nodTicks = editor->restTicks = 0;
    processor.outputPeak.exchange (0.0f);
    return editor;
}
} // namespace

TEST (Stage, TheTornCabinetShowsItsFramesByLoudnessWithAHold)
{
    // The level rises at once but falls by no more than about 1.94 dB a tick, a factor of 0.8. So
    // -5 then -7 is judged at -6.94, and the run at -15 passes -8.94, -10.88, -12.81 and -14.75
    // before it settles. The rows approach a threshold from a chosen side, because a frame is held
    // at a loudness that would not be enough to enter it.
    const struct { std::vector<float> peaks; std::vector<int> frames; const char* what; } cases[] = {
        { { -200.0f, -200.0f }, { 1, 1 }, "silence shows the quiet torn frame" },
        { { -5.0f, -7.0f }, { 3, 3 }, "-6.94 dB holds frame 3" },
        { { -10.0f, -7.0f }, { 2, 2 }, "-7 dB reached from below is frame 2" },
        { { -7.0f, -15.0f, -15.0f, -15.0f, -15.0f, -15.0f, -15.0f }, { 2, 2, 2, 2, 2, 2, 2 }, "frame 2 holds down to -16 dB" },
        { { -17.0f, -17.0f }, { 1, 1 }, "-17 dB" },
        { { -3.0f, -200.0f, -200.0f, -200.0f }, { 3, 3, 3, 2 }, "a decay from -3 dB: -4.94 and -6.88 hold, -8.82 drops" },
    };
    for (const auto& c : cases)
    {
        // A fresh pair for each row: the frame shown depends on the ticks before it.
        TarnfellProcessor processor;
        const auto editor = stageWith (processor, CabChoice::torn);
        for (size_t i = 0; i < c.peaks.size(); ++i)
            EXPECT_EQ (tickWith (*editor, processor, c.peaks[i]), c.frames[i]) << c.what << ", tick " << i;
    }
}

TEST (Stage, OtherCabinetsNodOnceOnAnAttackAndRestBeforeTheNext)
{
    TarnfellProcessor processor;
    const auto editor = stageWith (processor, CabChoice::open1x12);
    std::vector<int> frames;
    // From a slow level of zero the first -10 dB tick is already an attack, and its nod shows
    // frame 4 for three ticks. The rest of the run brings the slow level close enough to -10 dB
    // that -2 dB later stands more than 6 dB above it.
    for (int i = 0; i < 30; ++i)
        frames.push_back (tickWith (*editor, processor, -10.0f));
    EXPECT_EQ (std::vector<int> (frames.begin(), frames.begin() + 4), (std::vector<int> { 4, 4, 4, 0 }));
    EXPECT_EQ (std::count (frames.begin(), frames.end(), 4), 3) << "the slow level follows a steady signal";

    // An attack more than 6 dB above the slow level nods again.
    EXPECT_EQ (tickWith (*editor, processor, -2.0f), 4);
    EXPECT_EQ (tickWith (*editor, processor, -2.0f), 4);
    EXPECT_EQ (tickWith (*editor, processor, -2.0f), 4);
    EXPECT_EQ (tickWith (*editor, processor, -2.0f), 0);
    // During the four-tick rest no attack nods.
    EXPECT_EQ (tickWith (*editor, processor, 6.0f), 0);
    // Four rest ticks less the one just spent.
    EXPECT_EQ (editor->restTicks, 3);
}

TEST (Stage, TheStageTimersRunOnlyWhereTheyShow)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    // Intervals are in milliseconds; 0 stands for a timer that must be stopped.
    const struct { int page; int stage; int meter; } pages[] = { { 0, 66, 25 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 25 } };
    for (const auto& p : pages)
    {
        // Raised again before each page change, so the zero expected below can only come from
        // setPage.
        editor->stageLevel = 0.5f;
        editor->setPage (p.page);
        EXPECT_EQ (editor->stageAnimator.isTimerRunning() ? editor->stageAnimator.getTimerInterval() : 0, p.stage) << p.page;
        EXPECT_EQ (editor->meterAnimator.isTimerRunning() ? editor->meterAnimator.getTimerInterval() : 0, p.meter) << p.page;
        if (p.stage == 0)
        {
            EXPECT_EQ (editor->stageLevel, 0.0f);
        }
    }
}

TEST (RackPage, TheNeedleFollowsTheRackMeterPastASmallDeadBand)
{
    // The scale is linear, -29 + 57 * level degrees, with a stop at 31: 60 / 57 lands exactly on
    // the stop, and 3 would otherwise give 142.
    EXPECT_FLOAT_EQ (TarnfellEditor::needleAngle (0.0f), -29.0f);
    EXPECT_FLOAT_EQ (TarnfellEditor::needleAngle (1.0f), 28.0f);
    EXPECT_FLOAT_EQ (TarnfellEditor::needleAngle (60.0f / 57.0f), 31.0f);
    EXPECT_FLOAT_EQ (TarnfellEditor::needleAngle (3.0f), 31.0f);

    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    editor->setPage (3);
    processor.rackMeterLevel.store (4.3506156232f);
    editor->rackMeterTick();
    EXPECT_NEAR (editor->meterShown, 1.0f, 1.0e-6);
    processor.rackMeterLevel.store ((float) ((1.0 + 0.0009) * 4.3506156232));
    editor->rackMeterTick();
    EXPECT_NEAR (editor->meterShown, 1.0f, 1.0e-6) << "a change under 0.001 is not shown";
    // The dead band is measured from the 1.0 still on show, not from the last reading. That
    // reading was 1.0009, only 0.0002 away, yet the needle moves; slow drift therefore cannot go
    // unnoticed.
    processor.rackMeterLevel.store ((float) ((1.0 + 0.0011) * 4.3506156232));
    editor->rackMeterTick();
    EXPECT_NEAR (editor->meterShown, 1.0011f, 1.0e-5);
}

TEST (RackPage, AUnitDroppedOnTheOtherSlotSwapsTheLoopOrder)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    editor->setSize (1152, 768);
    editor->setPage (3);
    GestureCounter gestures (*processor.apvts.getParameter ("loopOrder"));
    const auto& art = editor->getSkin().description;
    const auto slot1 = art.getRect ("rackSlot1", {}), slot2 = art.getRect ("rackSlot2", {});

    // The reverb (slot 1 at order 0) with its centre exactly on slot 2's top-left corner: a hit.
    editor->startRackDrag (0);
    // The drag is an offset from the unit's own slot, so target minus slot centre puts the unit's
    // centre on the target. A juce::Rectangle contains its left and top edges, which makes this
    // corner a hit.
    editor->dragRackUnit (slot2.getPosition() - slot1.getCentre());
    EXPECT_TRUE (editor->dropRackUnit());
    EXPECT_EQ (editor->loopOrderIndex, 1);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // Now the reverb sits in slot 2; onto slot 1's right edge is no hit, nor its own slot, nor between.
    const juce::Point<float> misses[] = { { slot1.getRight(), slot1.getCentreY() }, slot2.getCentre(),
                                          { slot1.getCentreX(), (slot1.getBottom() + slot2.getY()) * 0.5f } };
    // A rectangle excludes its right edge, and the unit's own slot means an offset of zero. A miss
    // still has to end the drag, while the order stays as it was.
    for (const auto& to : misses)
    {
        editor->startRackDrag (0);
        editor->dragRackUnit (to - slot2.getCentre());
        EXPECT_FALSE (editor->dropRackUnit()) << to.toString();
        EXPECT_EQ (editor->draggedRackUnit, -1);
        EXPECT_EQ (editor->loopOrderIndex, 1);
    }
    // Still one: a missed drop opens no gesture, so the host is told of no change.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_FALSE (editor->dropRackUnit()) << "nothing is dragged";

    // Keys: Return and Space swap; Down only from slot 1, Up only from slot 2.
    EXPECT_TRUE (editor->reverbUnitGrip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Each accepted key flips the order that the next check starts from: 1 to 0, back to 1, then 0
    // after the last Down.
    EXPECT_EQ (editor->loopOrderIndex, 0);
    EXPECT_TRUE (editor->delayUnitGrip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (editor->loopOrderIndex, 1);
    EXPECT_FALSE (editor->delayUnitGrip.keyPressed (juce::KeyPress (juce::KeyPress::upKey))) << "the delay is in slot 1";
    EXPECT_FALSE (editor->reverbUnitGrip.keyPressed (juce::KeyPress (juce::KeyPress::downKey))) << "the reverb is in slot 2";
    EXPECT_TRUE (editor->delayUnitGrip.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (editor->loopOrderIndex, 0);
}

TEST (Stage, TheMicrophoneCableFollowsItsPoints)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    const auto& art = editor->getSkin().description;
    // Expected heights are built from the art's own points, so the test still holds when the cable
    // is moved there.
    const auto point = [&] (int i) { return art.getRect ("stageMicCable1x12Line" + juce::String (i), {}).getPosition(); };
    const auto p0 = point (0), p1 = point (1), p3 = point (3);

    // The fallback of -1 differs from a real point's height, so a failed lookup would not pass for
    // a result.
    EXPECT_FLOAT_EQ (editor->micCableHeight ("1x12", p0.x - 50.0f, -1.0f), p0.y) << "before the first point";
    EXPECT_FLOAT_EQ (editor->micCableHeight ("1x12", p1.x, -1.0f), p1.y) << "on a point";
    EXPECT_FLOAT_EQ (editor->micCableHeight ("1x12", (p0.x + p1.x) * 0.5f, -1.0f), (p0.y + p1.y) * 0.5f) << "between";
    EXPECT_FLOAT_EQ (editor->micCableHeight ("1x12", p3.x + 50.0f, -1.0f), p3.y) << "past the last";
    EXPECT_FLOAT_EQ (editor->micCableHeight ("Direct", 500.0f, 123.0f), 123.0f) << "no points: the fallback";
}
