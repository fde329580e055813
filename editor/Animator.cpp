#include "editor/TarnfellEditor.h"

double (*animationClockOverride)() = nullptr;

double animationNow()
{
    if (animationClockOverride != nullptr)
        return animationClockOverride();
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void TarnfellEditor::Animator::timerCallback()
{
    if (callback)
        callback();
}

// Restarting a running timer would reset its countdown; a running animator keeps its phase.
void TarnfellEditor::startIfIdle (Animator& animator, int hz)
{
    if (! animator.isTimerRunning())
        animator.startTimerHz (hz);
}

void TarnfellEditor::IrWatch::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (callback)
        callback();
}
