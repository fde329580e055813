#include "editor/EditorPalette.h"
#include "editor/KeyAccessibility.h"
#include "editor/TarnfellEditor.h"

#include "processor/TarnfellProcessor.h"

TarnfellEditor::TunerIcon::TunerIcon()
    : juce::Button ("Tuner")
{
}

void TarnfellEditor::TunerIcon::paintButton (juce::Graphics& g, bool, bool)
{
    if (editor == nullptr)
        return;
    if (const auto* icon = editor->getSkin().findImage ("tunerIcon"))
        icon->draw (g, getLocalBounds().toFloat(), editor->getSkin().getPixelScale (g), juce::RectanglePlacement::stretchToFit);

    if (hasKeyboardFocus (false))
    {
        g.setColour (EditorPalette::ink.withAlpha (0.85f));
        g.drawRoundedRectangle (1.5f, 1.5f, (float) juce::jmax (getWidth() - 3, 0), (float) juce::jmax (getHeight() - 3, 0), 4.0f, 2.0f);
    }
}

std::unique_ptr<juce::AccessibilityHandler> TarnfellEditor::TunerIcon::createAccessibilityHandler()
{
    return createKeyAccessibilityHandler (*this);
}

//==============================================================================
TarnfellEditor::TunerOverlay::TunerOverlay (TarnfellEditor& owner)
    : editor (owner),
      soundKeys (owner.processor.apvts, "tuneSilence", "Tuner sound", [this] { repaint(); })
{
    setTitle ("Tuner");
    for (auto* key : soundKeys.keys)
    {
        key->onStateChange = [this] { repaint(); };
        addAndMakeVisible (*key);
    }
}

// The reading itself (note, cents, needle) is drawn by the tuner's own display; the panel stands meanwhile.
void TarnfellEditor::TunerOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.35f));
    const auto panel = editor.pixelRectF (editor.getSkin().description.getRect ("tunerPanel", { 276.0f, 134.0f, 600.0f, 500.0f }));
    if (const auto* art = editor.getSkin().findImage ("tunerPanel"))
        art->draw (g, panel, editor.getSkin().getPixelScale (g), juce::RectanglePlacement::stretchToFit);
    else
    {
        g.setColour (EditorPalette::tunerPanel);
        g.fillRoundedRectangle (panel, 12.0f * editor.getDesignScale());
    }
}

void TarnfellEditor::TunerOverlay::resized()
{
    const char* const keyArt[] = { "tunerThrough", "tunerSilenced" };
    for (int i = 0; i < soundKeys.keys.size() && i < 2; ++i)
        soundKeys.keys[i]->setBounds (editor.pixelRect (editor.getSkin().description.getRect (keyArt[i], {})));
}

void TarnfellEditor::openTuner()
{
    if (tunerOverlay == nullptr)
        return;
    processor.tuner.open.store (true);
    tunerOverlay->setVisible (true);
    tunerOverlay->toFront (false);
    if (tunerIcon != nullptr)
    {
        tunerIcon->toFront (false);
        tunerIcon->setToggleState (true, juce::dontSendNotification);
    }
    startIfIdle (tunerAnimator, 40);
    repaint();
}

void TarnfellEditor::closeTuner()
{
    processor.tuner.open.store (false);
    tunerAnimator.stopTimer();
    if (tunerOverlay != nullptr)
        tunerOverlay->setVisible (false);
    if (tunerIcon != nullptr)
        tunerIcon->setToggleState (false, juce::dontSendNotification);
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void TarnfellEditor::tunerTick()
{
    if (tunerOverlay != nullptr)
        tunerOverlay->repaint();
}
