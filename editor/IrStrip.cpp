#include "editor/EditorPalette.h"
#include "editor/TarnfellEditor.h"

#include "processor/TarnfellProcessor.h"

TarnfellEditor::IrStrip::IrStrip (TarnfellEditor& owner)
    : editor (owner)
{
    loadKey.setTitle ("Load IR");
    loadKey.onStateChange = [this] { repaint(); };
    loadKey.onClick = [this]
    {
        editor.fileChooser = std::make_unique<juce::FileChooser> ("Load an impulse response", juce::File(),
                                                                 "*.wav;*.aif;*.aiff;*.flac");
        editor.fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                         [this] (const juce::FileChooser& chooser)
                                         {
                                             const auto file = chooser.getResult();
                                             if (file.existsAsFile())
                                                 editor.processor.loadIrFile (file);
                                         });
    };
    addAndMakeVisible (loadKey);
}

bool TarnfellEditor::IrStrip::hasArt() const
{
    const auto r = editor.getSkin().description.getRect ("irStrip", {});
    return editor.getSkin().findImage ("irStrip") != nullptr && r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

void TarnfellEditor::IrStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float s = editor.getDesignScale();

    if (hasArt())
        editor.getSkin().findImage ("irStrip")->draw (g, bounds, editor.getSkin().getPixelScale (g), juce::RectanglePlacement::stretchToFit);
    else
    {
        g.setColour (EditorPalette::irStrip);
        g.fillRoundedRectangle (bounds, 4.0f * s);
        g.setColour (EditorPalette::irPlate);
        g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f * s, 1.0f);
        g.setColour (EditorPalette::irLoadKey);
        g.fillRect (loadKey.getBounds().toFloat());
    }

    const auto& info = editor.irInfo;
    const auto text = editor.irMessage.isNotEmpty() ? editor.irMessage
                                                    : info.error.isNotEmpty() ? info.error
                                                    : info.name.isNotEmpty() ? info.name : juce::String ("NO IR LOADED");
    const bool dim = editor.irMessage.isEmpty() && info.error.isEmpty() && info.name.isEmpty();
    auto window = editor.pixelRectF (editor.getSkin().description.getRect ("irName", {})) - getPosition().toFloat();
    if (! (window.getWidth() > 0.0f && window.getHeight() > 0.0f))
        window = bounds.withTrimmedLeft (bounds.getWidth() * 0.25f).reduced (6.0f * s);
    drawFittedGlyphText (g, editor.getSkin(), text, window, juce::Justification::centred, editor.getSkin().getPixelScale (g),
                         EditorPalette::irWindowText.withAlpha (dim ? 0.45f : 1.0f));
}

void TarnfellEditor::IrStrip::resized()
{
    auto load = editor.pixelRect (editor.getSkin().description.getRect ("irLoad", {})) - getPosition();
    if (load.isEmpty())
        load = getLocalBounds().withWidth (getWidth() / 5);
    loadKey.setBounds (load);
}

void TarnfellEditor::irWatchFired()
{
    irChanged();
}

void TarnfellEditor::irChanged()
{
    const int oldSize = irInfo.cabinetSize;
    irInfo = processor.getIrInfo();
    irStrip->loadKey.setDescription ("Load an impulse response. Now: " + (irInfo.name.isNotEmpty() ? irInfo.name : juce::String ("none")));

    if (processor.irJustLoaded.exchange (false) && cabKeys.attachment != nullptr)
        cabKeys.attachment->setValueAsCompleteGesture (5.0f);

    if (irInfo.error.isNotEmpty() && irInfo.error != lastIrError)
    {
        irMessage = irInfo.error;
        irMessageUntil = animationNow() * 1000.0 + 3000.0;
        startIfIdle (irMessageAnimator, 4);
    }
    lastIrError = irInfo.error;

    if (cabKeys.selected == 5 && irInfo.cabinetSize != oldSize)
    {
        if (ampDown)
            startAmpSlide();
        layoutArt();
    }
    irStrip->repaint();
    repaint();
}

void TarnfellEditor::irMessageTick()
{
    if (animationNow() * 1000.0 >= irMessageUntil)
    {
        irMessage.clear();
        irMessageAnimator.stopTimer();
    }
    irStrip->repaint();
}
