/*
 * Draws and drives a chromatic tuner overlay for the editor, with its toggle icon. Opening the
 * tuner asks the processor to start capturing, resets the pitch tracker and starts a timer; each
 * tick feeds the tracker, corrects its result for the chosen reference pitch and hands it to the
 * overlay. The overlay keeps that reading, eases its needle towards it, words it for screen
 * readers and paints it, either over skin artwork or as plain vector shapes. Closing undoes this
 * and returns keyboard focus to the editor. The processor's atomic open flag is the shared state
 * that decides whether ticking goes on.
 */
#include "editor/EditorPalette.h"
#include "editor/KeyAccessibility.h"
#include "editor/TarnfellEditor.h"

#include "framework/ControlParameterIndex.h"
#include "framework/Palette.h"
#include "presets/PresetBrowser.h"
#include "processor/TarnfellProcessor.h"

#include <cmath>

namespace
{
const juce::String noNoteText ("No note. Play a string.");
const juce::String soundHelp ("Sound through: you keep hearing the amp while the tuner is open. Silenced: the amp goes "
                              "quiet, with a short fade, while the tuner is open. Remembered between sessions.");
const juce::String pitchHelp ("The tuner's reference pitch: the A above middle C, in hertz. 440 is standard; "
                              "remembered between sessions.");

// In hertz; stepReference() clamps to this range, both ends included.
constexpr int lowestReference = 430, highestReference = 450;
// Least time between two announcements made by setReading(), so that a wavering note does not
// flood a screen reader.
constexpr double announcementGapMs = 1000.0;

// Indexed by pitch class together with sharpNotes: entry 1 is "C" here and true there, which reads
// as C sharp. The two tables must stay in step.
const char* const noteNames[] = { "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" };
constexpr bool sharpNotes[] = { false, true, false, true, false, false, true, false, true, false, true, false };

// The second modulo keeps negative notes inside the tables, since % keeps the sign in C++: -1
// gives -1, then 11, which is "B". Note 69 gives 9, "A".
int pitchClass (int note) { return ((note % 12) + 12) % 12; }

const juce::Colour scaleInk { 0xfff2e2be };

// Without a glyph strip the plain font takes the rectangle's height, and a wider text would lose its last
// characters ("440" would read "44"): such a text is drawn lower instead.
void drawTunerText (juce::Graphics& g, const qv::Skin& skin, const juce::String& text, juce::Rectangle<float> area,
                    int justification, float pixelScale, juce::Colour colour)
{
    if (skin.glyphs == nullptr)
    {
        // The extra 2% is a margin against rounding. A text measuring 60 in an area 50 wide and 30
        // high is drawn 25 high, around the same centre.
        const float width = qv::plainFont (area.getHeight()).getStringWidthFloat (text) * 1.02f;
        if (width > area.getWidth())
            area = area.withSizeKeepingCentre (area.getWidth(), area.getHeight() * area.getWidth() / width);
    }
    drawFittedGlyphText (g, skin, text, area, justification, pixelScale, colour);
}

// Takes its angle in degrees, whereas juce::Path::addCentredArc() takes radians; callers that draw
// both must convert.
void drawRadialLine (juce::Graphics& g, juce::Point<float> pivot, float angleDegrees, float from, float to, float thickness)
{
    g.drawLine ({ TarnfellEditor::pointOnCircle (pivot, from, angleDegrees),
                  TarnfellEditor::pointOnCircle (pivot, to, angleDegrees) }, thickness);
}
} // namespace

TarnfellEditor::TunerIcon::TunerIcon()
    : juce::Button ("Tuner")
{
}

void TarnfellEditor::TunerIcon::paintButton (juce::Graphics& g, bool over, bool down)
{
    // The editor pointer supplies the skin, so nothing can be drawn until it is set.
    if (editor == nullptr)
        return;

    const auto bounds = getLocalBounds().toFloat();
    if (const auto* icon = editor->getSkin().findImage ("tunerIcon"))
    {
        icon->draw (g, bounds, editor->getSkin().getPixelScale (g), juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        // Without an icon image, a small dial is drawn instead: a disc, an arc one radian to
        // either side of the top, a centre mark and a tilted needle.
        const auto face = bounds.reduced (1.0f);
        g.setColour (juce::Colour (0xf2140f0b).brighter (down || over ? 0.25f : 0.0f));
        g.fillEllipse (face);
        g.setColour (EditorPalette::ink.withAlpha (0.7f));
        g.drawEllipse (face.reduced (2.0f), 1.5f);
        const auto centre = face.getCentre().translated (0.0f, face.getHeight() * 0.18f);
        const float radius = face.getWidth() * 0.32f;
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, -1.0f, 1.0f, true);
        g.strokePath (arc, juce::PathStrokeType (1.5f));
        g.setColour (qv::Palette::good);
        drawRadialLine (g, centre, 0.0f, radius - 3.0f, radius + 2.0f, 2.0f);
        g.setColour (EditorPalette::ink);
        drawRadialLine (g, centre, 20.0f, 0.0f, radius, 1.5f);
    }

    // The three overlays below are independent and can stack: press or hover, tuner open (the
    // toggle state), and keyboard focus.
    if (down || over)
    {
        g.setColour (juce::Colours::white.withAlpha (down ? 0.18f : 0.08f));
        g.fillEllipse (bounds.reduced (2.0f));
    }
    if (getToggleState())
    {
        g.setColour (qv::Palette::accent);
        g.drawEllipse (bounds.reduced (1.0f), 2.5f);
    }
    if (hasKeyboardFocus (false))
    {
        g.setColour (EditorPalette::ink.withAlpha (0.9f));
        g.drawEllipse (bounds.reduced (0.5f), 2.0f);
    }
}

std::unique_ptr<juce::AccessibilityHandler> TarnfellEditor::TunerIcon::createAccessibilityHandler()
{
    return createKeyAccessibilityHandler (*this);
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> TarnfellEditor::TunerOverlay::Readout::createAccessibilityHandler()
{
    // The readout has no painting here; it exists to carry the reading as a description that
    // assistive technology can read as static text.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

// soundGroup and soundKeys both control the same parameter, "tuneSilence". Both start hidden, and
// resized() shows the one that suits the current skin.
TarnfellEditor::TunerOverlay::TunerOverlay (TarnfellEditor& owner)
    : editor (owner),
      soundGroup (owner.processor.apvts, "tuneSilence", "Tuner sound"),
      soundKeys (owner.processor.apvts, "tuneSilence", "Tuner sound", [this] { repaint(); })
{
    readout.setTitle ("Tuner reading");
    readout.setDescription (noNoteText);
    // Lets clicks pass through to the overlay, as the readout lies over part of the panel.
    readout.setInterceptsMouseClicks (false, false);

    soundGroup.setHelpText (soundHelp);
    addChildComponent (soundGroup);
    for (auto* key : soundKeys.keys)
    {
        key->setHelpText (soundHelp);
        key->onStateChange = [this] { repaint(); };
        addChildComponent (*key);
    }

    auto* referenceParameter = owner.processor.apvts.getParameter ("tuneRef");
    for (auto* key : { &lowerKey, &raiseKey })
    {
        key->setHelpText (pitchHelp);
        qv::setControlParameterIndex (*key, referenceParameter);
        // A held key starts repeating after 450 ms and then steps every 90 ms.
        key->setRepeatSpeed (450, 90);
        key->onStateChange = [this] { repaint(); };
        addAndMakeVisible (*key);
    }
    lowerKey.onClick = [this] { stepReference (-1); };
    raiseKey.onClick = [this] { stepReference (1); };

    setTitle ("Tuner");
    setWantsKeyboardFocus (true);
    // Keeps Tab traversal among the overlay's own controls while it holds the focus.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // Without the parameter there is no attachment, and stepReference() then changes nothing.
    if (referenceParameter != nullptr)
    {
        // The one place here where the reference is written, whether the change comes from the
        // keys, the host or a restored state. It also refreshes the spoken descriptions, which
        // quote the value.
        refAttachment = std::make_unique<juce::ParameterAttachment> (*referenceParameter, [this] (float v)
        {
            reference = juce::roundToInt (v);
            const auto t = "A = " + juce::String (reference) + " hertz";
            setDescription ("Chromatic guitar tuner, " + t + ". Escape closes it.");
            lowerKey.setDescription ("Lower the reference pitch. Now " + t);
            raiseKey.setDescription ("Raise the reference pitch. Now " + t);
            repaint();
        }, owner.processor.apvts.undoManager);
        // Runs the callback once now, so that the number and the descriptions are right before the
        // first change.
        refAttachment->sendInitialUpdate();
    }

    addAndMakeVisible (readout);
    readout.setBounds (0, 0, 1, 1);
}

// Moves the reference by one hertz through the parameter and leaves the member alone; the
// attachment's callback brings the new value back. At 450 a step up clamps to 450 again, so no
// gesture is sent to the host.
void TarnfellEditor::TunerOverlay::stepReference (int direction)
{
    const int r = juce::jlimit (lowestReference, highestReference, reference + direction);
    if (r != reference && refAttachment != nullptr)
        refAttachment->setValueAsCompleteGesture ((float) r);
}

// Needs both the image and a rectangle with an area, because the rectangle places the panel and
// decides which clicks count as outside it. This choice selects the layout in resized() as well as
// the painter, so the two agree.
bool TarnfellEditor::TunerOverlay::hasTunerArt() const
{
    const auto& skin = editor.getSkin();
    const auto r = skin.description.getRect ("tunerPanel", {});
    return skin.findImage ("tunerPanel") != nullptr && r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

// In design units, not pixels; callers convert it with pixelRect() or pixelRectF().
juce::Rectangle<float> TarnfellEditor::TunerOverlay::panelRect() const
{
    return hasTunerArt() ? editor.getSkin().description.getRect ("tunerPanel", {})
                         : juce::Rectangle<float> (176.0f, 124.0f, 800.0f, 440.0f);
}

// Also lifts the freeze set by showFrozenReading(), so live readings resume. The reference pitch
// is kept, as it belongs to the parameter.
void TarnfellEditor::TunerOverlay::clearReading()
{
    frozen = false;
    reading = {};
    levelDb = -120.0f;
    shownCents = 0.0f;
    announcedText.clear();
}

// Speaks at once, without checking the gap, and records the text and the time that setReading()
// compares with. animationNow() is scaled by 1000 to match the gap in milliseconds.
void TarnfellEditor::TunerOverlay::announce (const juce::String& text)
{
    announcedText = text;
    announcedAtMs = animationNow() * 1000.0;
    readout.setDescription (text);
    if (auto* handler = readout.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    if (onAnnounce)
        onAnnounce (text);
}

// Words the reading in whole cents: note 70 at -12.4 gives "A sharp, 12 cents flat", and note 69
// at 2 gives "A, in tune". The text changes only when the rounded value does, which limits how
// often there is something new to announce.
juce::String TarnfellEditor::TunerOverlay::readingText() const
{
    if (! reading.hasNote)
        return noNoteText;

    const int index = pitchClass (reading.note);
    juce::String text (noteNames[index]);
    if (sharpNotes[index])
        text << " sharp";
    const int c = juce::roundToInt (reading.cents);
    if (std::abs (c) <= 3)
        return text + ", in tune";
    return text + ", " + juce::String (std::abs (c)) + (c < 0 ? " cents flat" : " cents sharp");
}

void TarnfellEditor::TunerOverlay::setReading (const PitchTracker::Reading& newReading, float newLevelDb)
{
    reading = newReading;
    levelDb = newLevelDb;

    // With no note the needle eases back to the centre instead of jumping.
    const float target = reading.hasNote ? reading.cents : 0.0f;
    // Each call covers 40% of the remaining distance: from 0 towards 20 the needle shows 8, then
    // 12.8, then 15.68. Its speed therefore depends on how often this is called. The snap below
    // ends the approach, which would otherwise only creep closer.
    shownCents += 0.4f * (target - shownCents);
    if (std::abs (target - shownCents) <= 0.05f)
        shownCents = target;

    const auto text = readingText();
    // A text that comes too early is dropped, not queued. A later call compares again, so what is
    // spoken is the reading of that moment and not a stale one.
    if (text != announcedText && animationNow() * 1000.0 - announcedAtMs >= announcementGapMs)
        announce (text);
    repaint();
}

// Holds a given reading on screen: while frozen is set, tunerTick() passes no new readings to the
// overlay. clearReading() ends this.
void TarnfellEditor::TunerOverlay::showFrozenReading (const PitchTracker::Reading& newReading, float newLevelDb)
{
    frozen = true;
    setReading (newReading, newLevelDb);
}

bool TarnfellEditor::TunerOverlay::keyPressed (const juce::KeyPress& key)
{
    // Returning false for other keys lets them travel on to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    editor.closeTuner();
    return true;
}

void TarnfellEditor::TunerOverlay::mouseDown (const juce::MouseEvent& e)
{
    // A click on the dimmed area around the panel closes the tuner. Clicks on the keys go to those
    // child components and do not arrive here.
    if (! editor.pixelRect (panelRect()).contains (e.getPosition()))
        editor.closeTuner();
}

void TarnfellEditor::TunerOverlay::resized()
{
    const auto p = panelRect();
    const bool art = hasTunerArt();
    const auto& description = editor.getSkin().description;

    // Exactly one of the two sound controls is shown: the keys lie over switches painted in the
    // artwork, the group serves the plain panel.
    soundGroup.setVisible (! art);
    for (auto* key : soundKeys.keys)
        key->setVisible (art);

    if (art)
    {
        // The order must match the parameter's choices, as paintWithArt() does: index 0 is sound
        // through, index 1 is silenced.
        const char* const keyArt[] = { "tunerThrough", "tunerSilenced" };
        for (int i = 0; i < soundKeys.keys.size() && i < 2; ++i)
            soundKeys.keys[i]->setBounds (editor.pixelRect (description.getRect (keyArt[i], {})));
        lowerKey.setBounds (editor.pixelRect (description.getRect ("tunerPitchDown", {})));
        raiseKey.setBounds (editor.pixelRect (description.getRect ("tunerPitchUp", {})));
    }
    else
    {
        soundGroup.setBounds (editor.pixelRect ({ p.getX() + 400.0f, p.getY() + 18.0f, 370.0f, 48.0f }));
        lowerKey.setBounds (editor.pixelRect ({ p.getX() + 600.0f, p.getY() + 372.0f, 40.0f, 40.0f }));
        raiseKey.setBounds (editor.pixelRect ({ p.getX() + 730.0f, p.getY() + 372.0f, 40.0f, 40.0f }));
    }
    // An offset from the panel's corner in both layouts, so the readout follows a skin's own panel
    // position.
    readout.setBounds (editor.pixelRect ({ p.getX() + 60.0f, p.getY() + 290.0f, 680.0f, 130.0f }));
}

void TarnfellEditor::TunerOverlay::paint (juce::Graphics& g)
{
    // A mostly opaque dark veil over the editor, which stays faintly visible behind the panel.
    g.fillAll (juce::Colour (0xb0090705));

    // Up to 3 cents either way counts as in tune. The colour uses the actual reading and not the
    // eased needle value, so it can change before the needle arrives.
    const juce::Colour noteColour = ! reading.hasNote ? qv::Palette::textDim
                                  : std::abs (reading.cents) <= 3.0f ? qv::Palette::good
                                                                     : qv::Palette::warning;
    const juce::Colour textColour = reading.hasNote ? noteColour : qv::Palette::textDim.withAlpha (0.5f);

    if (hasTunerArt())
        paintWithArt (g, noteColour, textColour);
    else
        paintPlain (g, noteColour, textColour);
}

// Places each part by a named rectangle from the skin description and multiplies literal sizes by
// the design scale, so the picture keeps its proportions when the editor is resized.
void TarnfellEditor::TunerOverlay::paintWithArt (juce::Graphics& g, juce::Colour noteColour, juce::Colour textColour)
{
    const auto& skin = editor.getSkin();
    const auto& description = skin.description;
    const float s = editor.getDesignScale();
    const float pixelScale = skin.getPixelScale (g);
    auto rectOf = [&] (const char* name) { return editor.pixelRectF (description.getRect (name, {})); };
    auto text = [&] (const juce::String& t, juce::Rectangle<float> area, int justification, juce::Colour colour)
    {
        drawTunerText (g, skin, t, area, justification, pixelScale, colour);
    };

    if (const auto* panel = skin.findImage ("tunerPanel"))
        panel->draw (g, editor.pixelRectF (panelRect()), pixelScale, juce::RectanglePlacement::stretchToFit);
    // The lit image is drawn over the panel, so the panel image must come first.
    const char* lit = soundKeys.selected == 1 ? "tunerSilencedLit" : "tunerThroughLit";
    if (const auto* image = skin.findImage (lit))
        image->draw (g, rectOf (lit), pixelScale, juce::RectanglePlacement::stretchToFit);

    for (int i = 0; i < soundKeys.keys.size(); ++i)
    {
        const auto* key = soundKeys.keys[i];
        const bool down = key->isDown();
        // A pressed key is shaded even if selected; hovering brightens only the key that is not
        // selected, as that is the one a click would change.
        if (! down && ! (key->isOver() && i != soundKeys.selected))
            continue;
        g.setColour (down ? juce::Colours::black.withAlpha (0.25f) : juce::Colours::white.withAlpha (0.08f));
        g.fillRoundedRectangle (key->getBounds().toFloat().reduced (6.0f * s), 5.0f * s);
    }

    // The scale: "tunerScale" holds the radius, the needle's length and the half-angle in degrees.
    const auto pivot = rectOf ("tunerPivot").getPosition();
    const auto scale = description.getRect ("tunerScale", {});
    // The two lengths scale with the editor, but the half-angle is in degrees and must not.
    const float radius = scale.getX() * s, needleLength = scale.getY() * s, halfAngle = scale.getWidth();

    g.setColour (scaleInk);
    // Eleven marks, 10 cents apart. With a half-angle of 50, mark 0 sits at -50 degrees, mark 5 at
    // 0 and mark 10 at 50; the centre one is longer and thicker.
    for (int i = 0; i <= 10; ++i)
    {
        const bool centre = i == 5;
        drawRadialLine (g, pivot, -halfAngle + (float) i * halfAngle / 5.0f, radius - (centre ? 22.0f : 14.4f) * s,
                        radius, (centre ? 4.0f : 3.0f) * s);
    }
    for (const float side : { -1.0f, 1.0f })
    {
        const auto at = pointOnCircle (pivot, radius - 7.0f * s, side * (halfAngle + 8.0f));
        text (side < 0.0f ? "-" : "+", juce::Rectangle<float> (22.0f * s, 22.0f * s).withCentre (at),
              juce::Justification::centred, scaleInk.withAlpha (0.9f));
    }

    g.setColour (noteColour.withAlpha (reading.hasNote ? 1.0f : 0.35f));
    // The clamp keeps the needle on the scale, whose ends stand for 50 cents either way.
    drawRadialLine (g, pivot, juce::jlimit (-50.0f, 50.0f, shownCents) / 50.0f * halfAngle, 16.0f * s, needleLength, 3.5f * s);

    const int index = pitchClass (reading.note);
    text (reading.hasNote ? juce::String (noteNames[index]) : juce::String ("-"),
          rectOf ("tunerNote").reduced (14.0f * s, 12.0f * s), juce::Justification::centred, textColour);
    // The word stays faintly visible when it does not apply, like an unlit lamp, so the layout
    // does not change between notes.
    text ("SHARP", rectOf ("tunerSharp").reduced (12.0f * s, 7.0f * s), juce::Justification::centredLeft,
          qv::Palette::warning.withAlpha (reading.hasNote && sharpNotes[index] ? 1.0f : 0.16f));

    const int c = juce::roundToInt (reading.cents);
    // Adds a plus sign from 1 upwards; negative numbers bring their own minus, and 0 stands bare.
    // The number comes straight from the reading, so it may lead the eased needle.
    text (! reading.hasNote ? juce::String ("--") : c >= 1 ? "+" + juce::String (c) : juce::String (c),
          rectOf ("tunerCents").reduced (14.0f * s, 8.0f * s), juce::Justification::centredRight, textColour);
    text (juce::String (reference), rectOf ("tunerPitch").reduced (6.0f * s, 4.0f * s), juce::Justification::centred,
          qv::Palette::warning);

    for (auto* key : { &lowerKey, &raiseKey })
    {
        const auto bounds = key->getBounds().toFloat();
        const bool down = key->isDown();
        if (down || key->isOver())
        {
            g.setColour (down ? juce::Colours::black.withAlpha (0.25f) : juce::Colours::white.withAlpha (0.1f));
            g.fillRoundedRectangle (bounds.reduced (5.0f * s), 3.0f * s);
        }
        // The sign takes the middle half of the key and drops by one design unit while the key is
        // pressed.
        const auto middle = bounds.reduced (bounds.getWidth() * 0.25f, bounds.getHeight() * 0.25f)
                                .translated (0.0f, down ? s : 0.0f);
        text (key == &lowerKey ? "-" : "+", middle, juce::Justification::centred, EditorPalette::irPlate);
    }
}

// Art without the tuner's panel: the same reading drawn in vector form on the design rectangle's panel.
void TarnfellEditor::TunerOverlay::paintPlain (juce::Graphics& g, juce::Colour noteColour, juce::Colour textColour)
{
    const auto& skin = editor.getSkin();
    const float s = editor.getDesignScale();
    const float pixelScale = skin.getPixelScale (g);
    const auto p = panelRect();
    // Takes offsets from the panel's top left corner in design units and returns pixels, so the
    // literal positions below all move with the panel.
    auto at = [&] (float x, float y, float w, float h) { return editor.pixelRectF ({ p.getX() + x, p.getY() + y, w, h }); };
    auto text = [&] (const juce::String& t, juce::Rectangle<float> area, int justification, juce::Colour colour)
    {
        drawTunerText (g, skin, t, area, justification, pixelScale, colour);
    };

    const auto panel = editor.pixelRectF (p);
    g.setColour (EditorPalette::tunerPanel);
    g.fillRoundedRectangle (panel, 14.0f * s);
    g.setColour (EditorPalette::ink);
    g.drawRoundedRectangle (panel.reduced (1.5f * s), 14.0f * s, 2.0f * s);
    text ("TUNER", at (28, 20, 200, 40), juce::Justification::centredLeft, EditorPalette::ink);

    const float halfAngle = 58.0f, radius = 160.0f * s;
    // A rectangle without size, used only to convert a point to pixels.
    const auto pivot = at (400, 300, 0, 0).getPosition();
    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, juce::degreesToRadians (-halfAngle),
                       juce::degreesToRadians (halfAngle), true);
    g.setColour (EditorPalette::ink);
    g.strokePath (arc, juce::PathStrokeType (2.0f * s));
    for (int cents = -50; cents <= 50; cents += 10)
        drawRadialLine (g, pivot, (float) cents / 50.0f * halfAngle, radius - (cents == 0 ? 22.0f : 14.0f) * s, radius,
                        (cents == 0 ? 4.0f : 2.5f) * s);
    for (const float side : { -1.0f, 1.0f })
        text (side < 0.0f ? "-" : "+",
              juce::Rectangle<float> (22.0f * s, 22.0f * s).withCentre (pointOnCircle (pivot, radius + 16.0f * s, side * halfAngle)),
              juce::Justification::centred, EditorPalette::ink.withAlpha (0.9f));

    g.setColour (noteColour.withAlpha (reading.hasNote ? 1.0f : 0.35f));
    // At 25 cents sharp the needle stands at 25 / 50 * 58 = 29 degrees. The hub is painted after
    // it and covers the end at the pivot.
    drawRadialLine (g, pivot, juce::jlimit (-50.0f, 50.0f, shownCents) / 50.0f * halfAngle, 0.0f, 150.0f * s, 3.5f * s);
    g.setColour (EditorPalette::ink);
    g.fillEllipse (juce::Rectangle<float> (18.0f * s, 18.0f * s).withCentre (pivot));

    const int index = pitchClass (reading.note);
    text (reading.hasNote ? juce::String (noteNames[index]) : juce::String ("-"), at (40, 110, 130, 110),
          juce::Justification::centred, textColour);
    text ("SHARP", at (52, 236, 118, 40), juce::Justification::centredLeft,
          qv::Palette::warning.withAlpha (reading.hasNote && sharpNotes[index] ? 1.0f : 0.16f));

    const int c = juce::roundToInt (reading.cents);
    text (! reading.hasNote ? juce::String ("--") : c >= 1 ? "+" + juce::String (c) : juce::String (c),
          at (630, 110, 130, 70), juce::Justification::centredRight, textColour);
    text ("CENTS", at (630, 184, 130, 24), juce::Justification::centredRight, EditorPalette::ink.withAlpha (0.7f));
    text (juce::String (reference), at (645, 372, 80, 40), juce::Justification::centred, qv::Palette::warning);
    text ("PITCH", at (645, 344, 80, 24), juce::Justification::centred, EditorPalette::ink.withAlpha (0.7f));

    // The plus and minus keys are painted by the overlay, which is why their state changes trigger
    // its repaint in the constructor.
    for (auto* key : { &lowerKey, &raiseKey })
    {
        const auto bounds = key->getBounds().toFloat();
        const bool down = key->isDown();
        g.setColour (EditorPalette::ink.withAlpha (down ? 0.6f : key->isOver() ? 0.9f : 0.8f));
        g.fillEllipse (bounds.reduced (2.0f * s));
        text (key == &lowerKey ? "-" : "+", bounds.reduced (bounds.getWidth() * 0.25f).translated (0.0f, down ? s : 0.0f),
              juce::Justification::centred, EditorPalette::irPlate);
    }
}

//==============================================================================
void TarnfellEditor::openTuner()
{
    // Opening an already visible tuner does nothing, so the capture and the reading are not reset
    // midway.
    if (tunerOverlay == nullptr || tunerOverlay->isVisible())
        return;

    if (browser != nullptr)
        browser->close();

    // The reset first: a push that sees the capture open has its filters restart from rest.
    processor.tuner.resetRequest.store (true, std::memory_order_release);
    // The release order makes the reset request visible to a thread that reads this flag with
    // acquire and finds it true.
    processor.tuner.open.store (true, std::memory_order_release);
    // Hands the tracker the current write position as its starting point, so it begins from this
    // opening and not from an earlier one.
    tunerState.tracker.reset (processor.tuner.writeCount.load (std::memory_order_acquire));

    tunerOverlay->clearReading();
    // Must follow clearReading(), which empties the announced text. This also starts the
    // one-second gap, so the first detected note may be shown before it is spoken.
    tunerOverlay->announce (noNoteText);
    tunerOverlay->repaint();

    tunerOverlay->setBounds (getLocalBounds());
    tunerOverlay->setVisible (true);
    tunerOverlay->toFront (false);
    if (tunerIcon != nullptr)
    {
        // The overlay has just been raised over everything, so the icon is raised after it to stay
        // visible and clickable.
        tunerIcon->toFront (false);
        // No notification, because the toggle only mirrors the state here and must not act as a
        // click.
        tunerIcon->setToggleState (true, juce::dontSendNotification);
    }
    // The overlay needs the focus for Escape to reach keyPressed(). JUCE expects a component to be
    // on screen before it grabs the focus.
    if (tunerOverlay->isShowing())
        tunerOverlay->grabKeyboardFocus();
    startIfIdle (tunerAnimator, 40);
}

void TarnfellEditor::closeTuner()
{
    // The capture and the timer are stopped before the visibility check, so they end even when no
    // overlay is showing. Calling this twice is harmless.
    processor.tuner.open.store (false, std::memory_order_release);
    tunerAnimator.stopTimer();
    if (tunerOverlay == nullptr || ! tunerOverlay->isVisible())
        return;

    tunerOverlay->setVisible (false);
    if (tunerIcon != nullptr)
        tunerIcon->setToggleState (false, juce::dontSendNotification);
    // The hidden overlay can no longer receive keys, so the editor takes the focus back.
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

// Timer step: checks the capture flag, advances the tracker, then corrects the reading and passes
// it on.
void TarnfellEditor::tunerTick()
{
    // A restored session closes the capture behind the editor's back.
    if (! processor.tuner.open.load (std::memory_order_acquire))
    {
        closeTuner();
        return;
    }

    auto& tracker = tunerState.tracker;
    // Runs even while the overlay is frozen, so the tracker keeps up with the capture and only the
    // display stands still.
    tracker.update (processor.tuner);
    if (tunerOverlay == nullptr || tunerOverlay->frozen)
        return;

    // The tracker works against A = 440 Hz; another reference moves the note and the cents.
    auto reading = tracker.getReading();
    const int reference = tunerOverlay->reference;
    if (reading.hasNote && reading.frequency > 0.0f && reference != 440)
    {
        // Position in semitones with note 69 at the reference. For 440 Hz against a reference of
        // 442 it is about 68.92, which rounds to note 69 and gives about -7.9 cents. The guard
        // above keeps zero out of the logarithm.
        const float position = 12.0f * std::log2 (reading.frequency / (float) reference) + 69.0f;
        reading.note = (int) std::lround (position);
        // Measured from the nearest note, so the value lies within 50 cents either way; the clamp
        // holds that range against rounding at the edges.
        reading.cents = juce::jlimit (-50.0f, 50.0f, (position - (float) reading.note) * 100.0f);
    }
    tunerOverlay->setReading (reading, tracker.getLevelDb());
}
