/*
 * Shows which impulse response is loaded and lets the user choose another. A click on the strip's
 * load key opens an asynchronous file chooser, and a regular file chosen there goes to the
 * processor. When irChanged runs, it copies the processor's IR info into the editor, sets any
 * short-lived message, may switch the cab choice, and repaints. The strip's paint asks
 * irStatusText for the words, which ranks a current message above the name and the name above an
 * error. Message times are in milliseconds, while animationNow() is multiplied by 1000 to match.
 */
#include "editor/EditorPalette.h"
#include "editor/TarnfellEditor.h"

#include "engine/Choices.h"
#include "processor/TarnfellProcessor.h"

#include <filesystem>

namespace
{
bool nonEmpty (juce::Rectangle<float> r) noexcept     { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

// Lower-case letters fail this test, so the caller has to convert to upper case first.
bool isDisplayable (juce::juce_wchar c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' || c == '+' || c == '-' || c == '.';
}

// Widened to whole pixels, as the key's bounds must be.
juce::Rectangle<int> wholePixels (juce::Rectangle<float> r)
{
    return r.getSmallestIntegerContainer();
}
} // namespace

TarnfellEditor::IrStrip::IrStrip (TarnfellEditor& owner)
    : editor (owner)
{
    setTitle ("IR");
    setDescription ("The impulse response loaded as the cab");
    setHelpText ("The impulse response the IR cab uses: its name, from the file. Choose IR under Cab to hear it.");

    loadKey.setTitle ("Load IR");
    loadKey.setDescription ("Load IR");
    loadKey.setHelpText ("Loads an impulse response (a WAV, AIFF or FLAC file, mono or stereo, any sample rate) as the cab, in place of the cabinet, speaker and microphone, and chooses IR under Cab. It is kept inside the session, so the file is not needed again. Up to one second is used, and its level is matched to the 1x12.");
    loadKey.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    loadKey.setMouseClickGrabsKeyboardFocus (false);
    // The strip paints the key's pressed and hover looks itself, so a change in the key's state
    // must repaint the strip.
    loadKey.onStateChange = [this] { repaint(); };
    loadKey.onClick = [this] { editor.chooseIrFile(); };
    addAndMakeVisible (loadKey);
}

// Needs both the image and a rect with some area. artRect divides by that rect's width, so call it
// only when this returns true.
bool TarnfellEditor::IrStrip::hasArt() const
{
    return editor.getSkin().findImage ("irStrip") != nullptr && nonEmpty (editor.getSkin().description.getRect ("irStrip", {}));
}

// Maps a skin rect into the strip's own coordinates, with one scale for both axes taken from the
// width. With a skin strip 692 wide at x 100 and a component 346 wide, the scale is 0.5, and a
// rect at x 628 lands at 264.
juce::Rectangle<float> TarnfellEditor::IrStrip::artRect (const juce::String& name) const
{
    const auto& art = editor.getSkin().description;
    const auto strip = art.getRect ("irStrip", {});
    const float k = (float) getWidth() / strip.getWidth();
    const auto r = art.getRect (name, {});
    return { (r.getX() - strip.getX()) * k, (r.getY() - strip.getY()) * k, r.getWidth() * k, r.getHeight() * k };
}

void TarnfellEditor::IrStrip::paint (juce::Graphics& g)
{
    const auto& skin = editor.getSkin();
    const float pixelScale = skin.getPixelScale (g);
    const auto text = editor.irStatusText();
    // The text is dimmed only when there is no message, no name and no error, the case that reads
    // "NO IR".
    const bool dim = editor.irMessage.isEmpty() && editor.irInfo.name.isEmpty() && editor.irInfo.error.isEmpty();
    const auto textColour = EditorPalette::irWindowText.withAlpha (dim ? 0.45f : 1.0f);
    const auto bounds = getLocalBounds().toFloat();

    if (hasArt())
    {
        skin.findImage ("irStrip")->draw (g, bounds, pixelScale, juce::RectanglePlacement::stretchToFit);
        const float k = (float) getWidth() / skin.description.getRect ("irStrip", {}).getWidth();
        const auto window = artRect ("irName");
        {
            // The clip keeps the text inside the window, and the saved state lifts it again before
            // the key's tint is drawn.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (wholePixels (window.reduced (3.0f * k)));
            drawFittedGlyphText (g, skin, text, window.reduced (12.0f * k, 8.0f * k),
                                 juce::Justification::centredLeft, pixelScale, textColour);
        }
        // The strip image is the only drawing of the key here, so pressing darkens it and hovering
        // lightens it with a translucent layer.
        if (loadKey.isDown() || loadKey.isOver())
        {
            g.setColour (loadKey.isDown() ? juce::Colours::black.withAlpha (0.28f) : juce::Colours::white.withAlpha (0.08f));
            g.fillRoundedRectangle (artRect ("irLoad").reduced (2.0f * k), 5.0f * k);
        }
        return;
    }

    // The plain look is drawn on a grid 692 units wide and scaled by width alone; at 346 pixels
    // every measure is halved.
    const float c = (float) getWidth() / 692.0f;
    const auto box = [c] (float x, float y, float w, float h) { return juce::Rectangle<float> (x * c, y * c, w * c, h * c); };

    g.setColour (EditorPalette::irStrip);
    g.fillRoundedRectangle (bounds.reduced (1.0f), 6.0f * c);
    g.setColour (EditorPalette::irPlate);
    g.drawRoundedRectangle (bounds.reduced (1.0f), 6.0f * c, 2.0f * c);

    g.setColour (EditorPalette::irPlate.withAlpha (0.8f));
    // The dots are centred 10 units in from either end, at 10 and 682, and the 3.5 is their
    // radius.
    for (const float x : { 10.0f - 3.5f, 682.0f - 3.5f })
        g.fillEllipse (x * c, (21.5f - 3.5f) * c, 7.0f * c, 7.0f * c);

    drawFittedGlyphText (g, skin, "IR", box (16, 12, 40, 26), juce::Justification::centred, pixelScale, EditorPalette::irPlate);

    const auto window = box (62, 7, 452, 36);
    g.setColour (EditorPalette::irWindow);
    g.fillRoundedRectangle (window, 4.0f * c);
    g.setColour (EditorPalette::irPlate);
    g.drawRoundedRectangle (window, 4.0f * c, 1.5f * c);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (wholePixels (window.reduced (4.0f * c)));
        drawFittedGlyphText (g, skin, text, window.reduced (12.0f * c, 8.0f * c), juce::Justification::centredLeft,
                             pixelScale, textColour);
    }

    // The same box as in resized(), which sets the clickable area; change both together or clicks
    // will miss the drawn key.
    auto key = box (528, 7, 150, 36);
    auto keyColour = EditorPalette::irLoadKey;
    if (loadKey.isDown())
    {
        // A pressed key moves down one grid unit as well as darkening.
        key = key.translated (0.0f, c);
        keyColour = keyColour.darker (0.3f);
    }
    else if (loadKey.isOver())
        keyColour = keyColour.brighter (0.15f);
    g.setColour (keyColour);
    g.fillRoundedRectangle (key, 5.0f * c);
    g.setColour (EditorPalette::irPlate);
    g.drawRoundedRectangle (key, 5.0f * c, 2.0f * c);
    drawFittedGlyphText (g, skin, "LOAD", key.reduced (10.0f * c, 8.0f * c), juce::Justification::centred, pixelScale,
                         EditorPalette::ink);
}

void TarnfellEditor::IrStrip::resized()
{
    if (hasArt())
    {
        loadKey.setBounds (wholePixels (artRect ("irLoad")));
        return;
    }
    const float c = (float) getWidth() / 692.0f;
    loadKey.setBounds (wholePixels ({ 528.0f * c, 7.0f * c, 150.0f * c, 36.0f * c }));
}

// Keeps displayable characters and turns each run of others into one space, so "my_room (2)"
// becomes "MY ROOM 2". The result is empty when nothing can be shown, and the caller must handle
// that.
juce::String TarnfellEditor::irDisplayName (const juce::String& name)
{
    juce::String shown;
    for (const auto c : name.toUpperCase())
    {
        if (isDisplayable (c))
            shown << juce::String::charToString (c);
        else if (shown.isNotEmpty() && ! shown.endsWithChar (' '))
            shown << " ";
    }
    shown = shown.trim();
    if (shown.length() > 30)
        shown = shown.substring (0, 30).trim();
    return shown;
}

juce::String TarnfellEditor::irStatusText() const
{
    // The time is tested here too, so an expired message stops showing even before the timer has
    // cleared it.
    if (irMessage.isNotEmpty() && irMessageUntil > animationNow() * 1000.0)
        return irMessage;
    if (irInfo.name.isNotEmpty())
    {
        const auto shown = irDisplayName (irInfo.name);
        // A name with no displayable characters still shows that something is loaded.
        return shown.isNotEmpty() ? shown : juce::String ("IR");
    }
    if (irInfo.error == "IR ERROR")
        return "IR ERROR";
    if (irInfo.error.isNotEmpty())
        return "CANNOT LOAD";
    return "NO IR";
}

void TarnfellEditor::irWatchFired()
{
    irChanged();
}

void TarnfellEditor::irChanged()
{
    // The old name and size must be saved before irInfo is overwritten, since the checks below
    // compare against them.
    const auto previousName = irInfo.name;
    const int previousSize = irInfo.cabinetSize;
    irInfo = processor.getIrInfo();
    const double now = animationNow() * 1000.0;

    // A finished load counts even when it failed the same way as the last one: two bad files in a row both show.
    const bool newLoadFinished = irInfo.finishedLoads != irLoadsSeen;
    irLoadsSeen = irInfo.finishedLoads;

    // An unchanged error with no newly finished load is old news and does not start the message
    // again.
    if (irInfo.error.isNotEmpty() && (irInfo.error != lastIrError || newLoadFinished))
    {
        irMessage = irInfo.error == "IR ERROR" ? "IR ERROR" : "CANNOT LOAD";
        irMessageUntil = now + 2500.0;
    }
    else if (irInfo.truncated && irInfo.name.isNotEmpty() && irInfo.name != previousName)
    {
        irMessage = "CUT TO 1 S";
        irMessageUntil = now + 1500.0;
    }
    lastIrError = irInfo.error;

    // irMessageTick clears the message on the first tick at or after its end, so it can stay set
    // up to about a quarter of a second longer.
    if (irMessage.isNotEmpty())
        irMessageAnimator.startTimer (250);

    // exchange comes first so that the flag is used up even when the cab need not change. One load
    // switches the cab at most once, and a later choice by the user stands.
    if (processor.irJustLoaded.exchange (false) && cabKeys.attachment != nullptr && cabKeys.selected != CabChoice::ir)
        cabKeys.attachment->setValueAsCompleteGesture ((float) CabChoice::ir);

    irStrip->loadKey.setDescription ("Load an impulse response. Now: " + (irInfo.name.isNotEmpty() ? irInfo.name : juce::String ("none")));

    // The info and messages are already stored by now; only layout and repainting wait until the
    // editor is fully built.
    if (! constructed)
        return;

    // A new cabinet size can call for other cab art, but it matters to the layout only while the
    // IR cab is the selected one.
    if (cabKeys.selected == CabChoice::ir && irInfo.cabinetSize != previousSize)
    {
        if (ampDown)
            startAmpSlide();
        if (artMode)
            layoutArt();
    }
    irStrip->repaint();
    repaint();
}

void TarnfellEditor::irMessageTick()
{
    if (! (irMessageUntil > animationNow() * 1000.0))
    {
        irMessage.clear();
        irMessageAnimator.stopTimer();
    }
    irStrip->repaint();
}

// One folder shared by all editors in the process, empty until a file has been chosen.
juce::File& TarnfellEditor::lastIrFolder()
{
    static juce::File folder;
    return folder;
}

juce::File TarnfellEditor::irChooserStartFolder()
{
    return lastIrFolder().isDirectory() ? lastIrFolder()
                                        : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void TarnfellEditor::chooseIrFile()
{
    // The chooser is held in a member because it must outlive this call while its dialog is open.
    // The safe pointer turns null if the editor is deleted before the user answers.
    fileChooser = std::make_unique<juce::FileChooser> ("Load an impulse response (WAV, AIFF or FLAC)", irChooserStartFolder(),
                                                       "*.wav;*.wave;*.aif;*.aiff;*.flac", true);
    juce::Component::SafePointer<TarnfellEditor> safe (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& chooser) { irFileChosen (safe, chooser.getResult()); });
}

// Only a regular file goes to the loader: a FIFO or a device would block its one worker thread.
void TarnfellEditor::irFileChosen (juce::Component::SafePointer<TarnfellEditor> editor, const juce::File& file)
{
    // A cancelled dialog gives an empty file.
    if (editor == nullptr || file == juce::File())
        return;

    // With an error code the check reports failure as false instead of throwing.
    std::error_code error;
    if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
        return;

    lastIrFolder() = file.getParentDirectory();
    editor->processor.loadIrFile (file);
}
