#include "editor/TarnfellEditor.h"

// The chorus lever's brush and the pedals' drag and swap belong to the pedal board's own work; these keep the
// page drawn, laid out and reachable until then.

bool TarnfellEditor::leverHitTest (juce::Point<float>) const
{
    return true;
}

bool TarnfellEditor::swapPedals (int, int)
{
    return false;
}

void TarnfellEditor::startSwing()
{
    if (! brushState.ready || leverAnimator.isTimerRunning())
        return;
    brushState.lastTime = animationNow();
    startIfIdle (leverAnimator, 60);
}

void TarnfellEditor::swingTick()
{
    if (page != 1 || ! brushState.ready)
        leverAnimator.stopTimer();
}

float TarnfellEditor::leverAngle() const
{
    return 0.0f;
}

void TarnfellEditor::updatePedalTitles() {}

void TarnfellEditor::dragPedal (float designDx)
{
    if (draggedPedal < 0)
        return;
    pedalDragX = designDx;
    layoutArt();
    repaint();
}

void TarnfellEditor::endPedalDrag()
{
    draggedPedal = -1;
    pedalDragX = 0.0f;
    layoutArt();
    repaint();
}

void TarnfellEditor::initBrush()
{
    brushState.ready = false;
}
